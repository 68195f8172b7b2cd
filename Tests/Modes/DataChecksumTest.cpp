/*
 * Tests which data files and set-up switches go into the data checksum, and how a build number
 * follows from a file's write time. The checksum tests build a small DATA tree in a temporary
 * working folder, take a base checksum, then change one thing at a time and compare.
 * ComputeDataChecksum is run both on loose files, while g_pPackFile is null, and on a pack opened
 * through that global. The build number tests feed in fixed times, first directly and then through
 * a real file.
 */
#include "Modes/DataChecksum.h"
#include "Base/PackFile.h"
#include "Base/PackWriter.h"
#include "Base/Setup.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

namespace
{
TEST(DataChecksum, ChoosesFilesByExtensionAndSkipsThreeByName)
{
    // The skipped names carry extensions that otherwise count: Forests.DAT is out while
    // Settings.DAT is in. Only the last extension matters, so archive.DTB.bak fails, and a bare
    // DTB has none.
    const std::pair<const char*, bool> cases[] = {
        {"01_FirstLight.BAT", true},   {"tank.model", true},    {"walk.Anim", true},
        {"Setup.DTB", true},           {"Settings.DAT", true},  {"hills.trnf", true},
        {"SetupDev.DTB", false},       {"setupdev.dtb", false}, {"Forests.DAT", false},
        {"GRTerrainVerts.DAT", false}, {"notes.txt", false},    {"DTB", false},
        {"archive.DTB.bak", false},    {".DTB", true},
    };
    for (auto [name, expected] : cases)
        EXPECT_EQ(IsChecksummedDataName(name), expected) << name;
}

// A small data tree in a temporary working folder.
class DataTree : public testing::Test
{
protected:
    DataTree() : m_inTree(m_tree.Path()) {}
    // The open pack is global, so it is closed here; left open, it would make the next test's
    // loose checksum read the pack.
    ~DataTree() override
    {
        delete g_pPackFile;
        g_pPackFile = nullptr;
    }

    void WriteTree()
    {
        m_tree.Write("DATA/SETUP/Setup.DTB", "[ .FULLSCREEN NO ]");
        m_tree.Write("DATA/SETUP/SetupDev.DTB", "[ .MODO_INICIAL MODE_SPLASH ]");
        m_tree.Write("DATA/WORLD/01_FirstLight.BAT", "battle");
        m_tree.Write("DATA/WORLD/Forests.DAT", "trees");
        m_tree.Write("DATA/WORLD/GRTerrainVerts.DAT", "verts");
        m_tree.Write("DATA/README.txt", "not data");
    }

    // Declared before m_inTree, whose constructor takes this folder's path; members are built in
    // order of declaration.
    TestSupport::CTempFolder m_tree;
    TestSupport::CScopedWorkingFolder m_inTree;
    CSetup m_setup;
};

TEST_F(DataTree, LooseChecksumFollowsChecksummedFilesAndSwitchesOnly)
{
    WriteTree();
    const uint32_t base = ComputeDataChecksum(m_setup);
    const std::pair<const char*, bool> edits[] = {
        {"DATA/SETUP/Setup.DTB", true},    {"DATA/WORLD/01_FirstLight.BAT", true},   {"DATA/SETUP/SetupDev.DTB", false},
        {"DATA/WORLD/Forests.DAT", false}, {"DATA/WORLD/GRTerrainVerts.DAT", false}, {"DATA/README.txt", false},
    };
    for (auto [file, changes] : edits)
    {
        SCOPED_TRACE(file);
        const std::string before = TestSupport::ReadFile(m_tree.Path() + "/" + file);
        m_tree.Write(file, before + "!");
        EXPECT_EQ(ComputeDataChecksum(m_setup) != base, changes);
        // Each file is put back so that the next row differs from the base by one edit only.
        m_tree.Write(file, before);
    }
    // Every edited file has been rewritten by now, so an equal sum also shows that write times do
    // not count.
    EXPECT_EQ(ComputeDataChecksum(m_setup), base);

    m_setup.dev.enemyFog = !m_setup.dev.enemyFog;
    EXPECT_NE(ComputeDataChecksum(m_setup), base);
    // Switched back first, so that the next difference can come from checkSync alone.
    m_setup.dev.enemyFog = !m_setup.dev.enemyFog;
    m_setup.net.checkSync = 0;
    EXPECT_NE(ComputeDataChecksum(m_setup), base);
}

TEST_F(DataTree, LooseChecksumDoesNotDependOnTheOrderFilesWereCreated)
{
    m_tree.Write("DATA/WORLD/A.BAT", "first");
    m_tree.Write("DATA/WORLD/B.BAT", "second");
    m_tree.Write("DATA/WORLD/C.BAT", "third");
    const uint32_t forward = ComputeDataChecksum(m_setup);

    TestSupport::CTempFolder other;
    other.Write("DATA/WORLD/C.BAT", "third");
    other.Write("DATA/WORLD/B.BAT", "second");
    other.Write("DATA/WORLD/A.BAT", "first");
    TestSupport::CScopedWorkingFolder inOther(other.Path());
    EXPECT_EQ(ComputeDataChecksum(m_setup), forward);
}

TEST_F(DataTree, PackChecksumReadsThePackNotTheLooseFiles)
{
    WriteTree();
    // Packs the DATA folder as it stands at the call and leaves the new pack open in g_pPackFile,
    // so later checksums read it too. DATA.PACK lies beside DATA, not in it, and so never packs
    // itself.
    auto packChecksum = [&]
    {
        CPackWriter writer;
        std::string error;
        EXPECT_TRUE(writer.AddFolderTree(m_tree.Path() + "/DATA", &error)) << error;
        EXPECT_TRUE(writer.Write(m_tree.Path() + "/DATA.PACK", &error)) << error;
        delete g_pPackFile;
        g_pPackFile = new CPackFile;
        EXPECT_EQ(g_pPackFile->Open("DATA.PACK"), 0);
        return ComputeDataChecksum(m_setup);
    };
    const uint32_t base = packChecksum();
    EXPECT_NE(base, 0u);

    // A loose file beside the open pack is not summed.
    m_tree.Write("DATA/WORLD/Loose.BAT", "loose");
    EXPECT_EQ(ComputeDataChecksum(m_setup), base);

    const std::pair<const char*, bool> edits[] = {{"DATA/WORLD/01_FirstLight.BAT", true},
                                                  {"DATA/SETUP/SetupDev.DTB", false}};
    // Loose.BAT must go before repacking: the base pack was made without it, and with it inside
    // even the SetupDev.DTB row would differ from the base.
    for (auto [file, changes] : edits)
    {
        SCOPED_TRACE(file);
        ::remove((m_tree.Path() + "/DATA/WORLD/Loose.BAT").c_str());
        const std::string before = TestSupport::ReadFile(m_tree.Path() + "/" + file);
        m_tree.Write(file, before + "!");
        EXPECT_EQ(packChecksum() != base, changes);
        m_tree.Write(file, before);
    }
}

TEST(BuildNumber, CountsWholeSecondsSinceTheBuildEpoch)
{
    struct TCase
    {
        int64_t seconds;
        uint32_t nanoseconds;
        uint32_t expected;
    };
    // The fraction is dropped after subtracting: 1704067200 - 1210150245.625 = 493916954.375,
    // which gives 493916954. A time before the epoch gives 0 rather than wrapping round.
    const TCase cases[] = {
        {1210150245, 625000000, 0}, // the epoch itself
        {1210150246, 625000000, 1}, // one second on
        {1210150246, 124999999, 0}, // half a second on
        {1704067200, 0, 493916954}, // 2024-01-01 00:00:00 UTC
        {1000000000, 0, 0},         // before the epoch
    };
    for (const TCase& c : cases)
        EXPECT_EQ(BuildNumberFromWriteTime({c.seconds, c.nanoseconds}), c.expected) << c.seconds;
}

TEST(BuildNumber, ComesFromTheFilesLastWriteAndIsZeroWithoutTheFile)
{
    TestSupport::CTempFolder folder;
    const std::string path = folder.Write("velmarra", "program");
    // Access time first, then the last write, which is the one that counts here.
    const timespec times[2] = {{1704067200, 0}, {1704067200, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    EXPECT_EQ(ComputeBuildNumber(path), 493916954u);
    EXPECT_EQ(ComputeBuildNumber(folder.Path() + "/missing"), 0u);
    EXPECT_EQ(ComputeBuildNumber(""), 0u);
}
} // namespace
