// The run folder's DATA.PACK, as the build made it, holds every file of Data/DATA byte for byte.
#include "Base/DataFile.h"
#include "Base/PackFile.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
// Walks the source tree and asks for each regular file through LoadDataFile while g_pPackFile
// points at a local reader. The earlier pointer is put back at the end, since the reader dies with
// the test.
TEST(DataPack, HoldsEveryDataSourceByteForByte)
{
    namespace fs = std::filesystem;
    const std::string pack = TestSupport::RunDir() + "/DATA.PACK";
    if (!fs::exists(pack))
        GTEST_SKIP() << "no DATA.PACK at " << pack;
    // "DATA.PACK" is opened by a relative name, so the run folder must be current first.
    TestSupport::CScopedWorkingFolder cwd(TestSupport::RunDir());
    CPackFile reader;
    CPackFile* previous = g_pPackFile;
    g_pPackFile = &reader;
    ASSERT_EQ(reader.Open("DATA.PACK"), 0) << reader.LastError();
    const fs::path root = fs::path(TestSupport::SourceDir()) / "Data" / "DATA";
    size_t checked = 0;
    for (const auto& entry : fs::recursive_directory_iterator(root))
    {
        if (!entry.is_regular_file())
            continue;
        // A source file Data/DATA/A/B.TXT is asked for as DATA/A/B.TXT, with forward slashes on
        // each platform.
        const std::string path = "DATA/" + fs::relative(entry.path(), root).generic_string();
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(LoadDataFile(path.c_str(), bytes)) << path;
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), TestSupport::ReadFile(entry.path().string())) << path;
        ++checked;
    }
    // An empty source tree would otherwise pass without comparing anything.
    EXPECT_GT(checked, 0u);
    g_pPackFile = previous;
}
} // namespace
