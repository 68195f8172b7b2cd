// The demo patch as the build makes it beside the run folder: the built patcher's bytes, then
// the archive of Data/Patch/1.2's manifest: version "1.2", the game program built recording 1.2
// as its one loose file and the manifest's data files scrambled for the pack. Its data: the string table
// keeps every row of the packed one under a name in another letter case and adds the new
// battle's loading tips, and its text files end their lines as the game's data files do.
#include "ArchiveView.h"
#include "Base/PackFormat.h"
#include "Base/StringTables.h"
#include "PatchManifest.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <strings.h>
#include <vector>

namespace
{
using namespace PatchBuildTest;
namespace fs = std::filesystem;

std::string PatchSourceDir()
{
    return TestSupport::SourceDir() + "/Data/Patch/1.2";
}

TPatchManifest DemoManifest()
{
    TPatchManifest manifest;
    std::string error;
    EXPECT_TRUE(ReadPatchManifest(TestSupport::ReadFile(PatchSourceDir() + "/Patch.DTB"), "Patch.DTB", manifest, error))
        << error;
    return manifest;
}

TEST(DemoPatch, IsTheBuiltPatcherWithTheManifestsFilesAppended)
{
    const TPatchManifest manifest = DemoManifest();
    const std::string patchPath = TestSupport::RunDir() + "/../VelmarraPatch_1.2";
    const std::vector<uint8_t> file = ReadBytes(patchPath);
    const std::vector<uint8_t> patcher = ReadBytes(TestSupport::RunDir() + "/../Utils/Patcher/Patcher");
    ASSERT_FALSE(patcher.empty()) << "the patcher is built";
    TArchiveView view;
    ASSERT_TRUE(ReadArchiveView(file, view)) << patchPath;

    EXPECT_EQ(view.headerOffset, patcher.size());
    EXPECT_TRUE(std::equal(patcher.begin(), patcher.end(), file.begin())) << "the patcher's bytes come first";
    EXPECT_NE(fs::status(patchPath).permissions() & fs::perms::owner_exec, fs::perms::none);
    EXPECT_EQ(view.magic, "TXRV");
    EXPECT_EQ(view.version, 1u);
    EXPECT_EQ(view.patchVersion, "1.2");
    ASSERT_EQ(view.entries.size(), manifest.entries.size());
    EXPECT_EQ(view.looseCount, 1u) << "the game program";
    EXPECT_TRUE(ReadBytes(TestSupport::RunDir() + "/velmarra") != view.Data(file, view.entries[0]))
        << "the patch brings a game program of its own, not the one it patches";
    for (size_t i = 0; i < view.entries.size(); ++i)
    {
        const TArchiveEntry& entry = view.entries[i];
        SCOPED_TRACE(entry.path);
        EXPECT_EQ(entry.path, manifest.entries[i].path);
        const bool loose = manifest.entries[i].loose;
        EXPECT_EQ(entry.kind, loose ? 0 : 1);
        std::vector<uint8_t> data = view.Data(file, entry);
        if (!loose)
            PackFormat::Scramble(data.data(), data.size(), 0);
        const std::string source =
            (loose ? TestSupport::RunDir() + "/../patched-program" : PatchSourceDir()) + "/" + entry.path;
        EXPECT_EQ(data, ReadBytes(source)) << "from " << source;
    }
}

TEST(DemoPatchData, TheStringTableKeepsEveryPackedRowAndAddsTheNewBattlesTips)
{
    const TPatchManifest manifest = DemoManifest();
    const TPatchManifestEntry* table = nullptr;
    for (const TPatchManifestEntry& entry : manifest.entries)
        if (strcasecmp(entry.path.c_str(), kTranslatedStringsPath) == 0)
            table = &entry;
    ASSERT_NE(table, nullptr) << "the patch replaces the packed table";
    EXPECT_NE(table->path, kTranslatedStringsPath) << "named in another letter case";

    CStringTables packed, patched;
    packed.ParseTranslatedStrings(TestSupport::ReadFile(TestSupport::SourceDir() + "/Data/" + kTranslatedStringsPath));
    patched.ParseTranslatedStrings(TestSupport::ReadFile(PatchSourceDir() + "/" + table->path));
    ASSERT_FALSE(packed.CsvEntries().empty());
    for (const CStringTables::TEntry& row : packed.CsvEntries())
    {
        const char* text = patched.Translate(row.key, nullptr);
        ASSERT_NE(text, nullptr) << row.key.text;
        EXPECT_STREQ(text, packed.Translate(row.key, nullptr)) << row.key.text;
    }
    // The loading screen counts its tips up to the first missing number: the new ones follow on.
    auto tips = [](const CStringTables& tables)
    {
        int32_t n = 0;
        TNameKey key;
        MakeNumberedNameKey(key, "ADV", nullptr, 3, n);
        while (tables.Translate(key, nullptr))
            MakeNumberedNameKey(key, "ADV", nullptr, 3, ++n);
        return n;
    };
    EXPECT_EQ(tips(patched), tips(packed) + 2);
}

TEST(DemoPatchData, TextFilesEndEveryLineWithCrLf)
{
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(PatchSourceDir()))
    {
        if (!entry.is_regular_file())
            continue;
        const std::string text = TestSupport::ReadFile(entry.path().string());
        SCOPED_TRACE(entry.path().string());
        EXPECT_FALSE(text.empty());
        EXPECT_EQ(text.back(), '\n');
        for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1))
            ASSERT_TRUE(at > 0 && text[at - 1] == '\r') << "a bare line feed at byte " << at;
    }
}
} // namespace
