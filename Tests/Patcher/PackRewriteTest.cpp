/*
 * Applies patch archives to a scratch installation and reads the pack and the loose files back to
 * see what changed and what did not. The fixture writes the standard game anew for each of its
 * tests; a test may alter it, hands an archive to Apply and then looks at the result. The
 * installation on disk is the state these steps share, so the old state has to be copied before
 * Apply. A last test checks folder lookups and a cycle of parents on a pack held in memory.
 */
#include "Patcher/PackRewrite.h"
#include "PatchFixtures.h"
#include "Patcher/PatchError.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace PatchFixtures;

namespace
{
// An installation of the standard game with a patch archive beside it, applied directly.
class PackRewrite : public testing::Test
{
protected:
    void SetUp() override { m_install.WriteStandardGame(); }

    // Applies an archive; the refusal's text, or "" when it was applied.
    std::string Apply(const std::string& archiveBytes, std::vector<uint32_t>* progress = nullptr)
    {
        // A refusal while reading the header and one while applying both end up as text here. An
        // exception of another type is not caught and fails the test.
        try
        {
            CPatchArchive archive;
            archive.ReadPatchHeaderFromMemory(std::vector<uint8_t>(archiveBytes.begin(), archiveBytes.end()));
            TApplyHooks hooks;
            if (progress)
                hooks.progress = [progress](uint32_t percent) { progress->push_back(percent); };
            ApplyPatch(m_install.Folder() + "/", archive, hooks);
            return "";
        }
        catch (const CPatchError& error)
        {
            return error.what();
        }
    }

    std::unique_ptr<CPackFile> OpenPack() const
    {
        auto pack = std::make_unique<CPackFile>();
        EXPECT_EQ(pack->Open(m_install.PackPath().c_str()), 0) << pack->LastError();
        return pack;
    }

    // Every file of the standard pack reads back with its bytes, except those in `changed`.
    void ExpectStandardFiles(CPackFile& pack, const std::map<std::string, std::string>& changed = {}) const
    {
        // The skip compares spelling exactly, so a replaced file must be named in `changed` as the
        // standard pack spells it, or its old bytes would be expected too. Names the standard pack
        // lacks are files the patch added.
        for (const auto& [path, bytes] : CInstallation::StandardPack())
            if (!changed.count(path))
                EXPECT_EQ(ReadPackEntry(pack, "DATA/" + path), bytes) << path;
        for (const auto& [path, bytes] : changed)
            EXPECT_EQ(ReadPackEntry(pack, "DATA/" + path), bytes) << path;
    }

    uint32_t FolderIndex(const CPackFile& pack, const std::string& name) const
    {
        for (const TPackFolder& folder : pack.Folders())
            if (name == folder.name)
                return folder.index;
        ADD_FAILURE() << "no folder " << name;
        return 0;
    }

    CInstallation m_install;
};
} // namespace

TEST_F(PackRewrite, LooseOnlyPatchReplacesTheProgramAndKeepsThePackByteIdentical)
{
    const std::string before = TestSupport::ReadFile(m_install.PackPath());
    ASSERT_EQ(Apply(MakeArchive("1.1", {{"velmarra", "new program"}}, {})), "");
    EXPECT_EQ(TestSupport::ReadFile(m_install.PackPath()), before);
    EXPECT_EQ(TestSupport::ReadFile(m_install.Folder() + "/velmarra"), "new program");
}

TEST_F(PackRewrite, PackOnlyPatchReplacesAndAddsFilesAndLeavesLooseFiles)
{
    ASSERT_EQ(
        Apply(MakeArchive("1.1", {}, {{"DATA/SETUP/Setup.DTB", "new setup"}, {"DATA/WORLD/15_TheFerry.bat", "ferry"}})),
        "");
    EXPECT_EQ(TestSupport::ReadFile(m_install.Folder() + "/velmarra"), "old program");
    auto pack = OpenPack();
    ExpectStandardFiles(*pack, {{"SETUP/Setup.DTB", "new setup"}, {"WORLD/15_TheFerry.bat", "ferry"}});
    EXPECT_EQ(pack->Files().size(), CInstallation::StandardPack().size() + 1);
}

// FindPackFile ignores letter case, so finding the entry says nothing about its spelling; the name
// is compared separately. The unchanged file count shows that no second entry was added beside the
// old one.
TEST_F(PackRewrite, AnotherLetterCaseReplacesTheFileUnderItsOldName)
{
    ASSERT_EQ(Apply(MakeArchive("1.1", {}, {{"DATA/interface/TRANSLATEDSTRINGS.csv", "new strings"}})), "");
    auto pack = OpenPack();
    EXPECT_EQ(pack->Files().size(), CInstallation::StandardPack().size());
    TPackFileEntry* entry = pack->FindPackFile("DATA/INTERFACE/TranslatedStrings.CSV");
    ASSERT_NE(entry, nullptr);
    EXPECT_STREQ(entry->name, "TranslatedStrings.CSV");
    ExpectStandardFiles(*pack, {{"INTERFACE/TranslatedStrings.CSV", "new strings"}});
}

TEST_F(PackRewrite, NewFileIsAppendedToItsFolderAndLaterFoldersMoveUp)
{
    auto old = OpenPack();
    // This and the folder list are copies, since the old pack is let go before the patch is
    // applied and references into it would dangle.
    const TPackFolder interfaceBefore = old->Folders()[FolderIndex(*old, "INTERFACE")];
    std::vector<TPackFolder> foldersBefore = old->Folders();
    old.reset();

    ASSERT_EQ(Apply(MakeArchive("1.1", {}, {{"DATA/INTERFACE/ITF_NEW.DTB", "new screen"}})), "");
    auto pack = OpenPack();
    const TPackFolder& itf = pack->Folders()[FolderIndex(*pack, "INTERFACE")];
    EXPECT_EQ(itf.firstFile, interfaceBefore.firstFile);
    EXPECT_EQ(itf.fileCount, interfaceBefore.fileCount + 1);
    EXPECT_STREQ(pack->Files()[itf.firstFile + itf.fileCount - 1].name, "ITF_NEW.DTB");
    for (const TPackFolder& before : foldersBefore)
    {
        const TPackFolder& after = pack->Folders()[before.index];
        // A folder moves when its files began at or after the end of INTERFACE's old range. If
        // that range were files 3 and 4, a folder starting at 5 would move to 6 and one starting
        // at 0 would stay. INTERFACE is left out by index, because with an empty range it would
        // count as later than itself.
        const bool later =
            before.index != itf.index && before.firstFile >= interfaceBefore.firstFile + interfaceBefore.fileCount;
        EXPECT_EQ(after.firstFile, before.firstFile + (later ? 1 : 0)) << before.name;
    }
    // Data offsets follow: each file's data starts where the one before ended.
    uint32_t offset = 0;
    for (const TPackFileEntry& file : pack->Files())
    {
        EXPECT_EQ(file.dataOffset, offset) << file.name;
        offset += file.size;
    }
    ExpectStandardFiles(*pack, {{"INTERFACE/ITF_NEW.DTB", "new screen"}});
}

TEST_F(PackRewrite, NewFileInAnEmptyFolderKeepsThatFoldersFirstFile)
{
    // DATA with A (two files), EMPTY (none, first file 2) and B (one file).
    const std::vector<TRawFolder> folders = {
        {"DATA", 1, 3, 0, 0}, {"A", 0, 0, 0, 2, 0}, {"EMPTY", 0, 0, 2, 0, 0}, {"B", 0, 0, 2, 1, 0}};
    const std::string raw = MakeRawPack(folders, {{"a1", "one", 1}, {"a2", "two", 1}, {"b1", "three", 3}});
    std::FILE* f = std::fopen(m_install.PackPath().c_str(), "wb");
    std::fwrite(raw.data(), 1, raw.size(), f);
    std::fclose(f);

    ASSERT_EQ(Apply(MakeArchive("1.1", {}, {{"DATA/empty/first.txt", "first"}})), "");
    auto pack = OpenPack();
    // EMPTY and B both start at file 2 before the patch. The new file takes place 2, so EMPTY must
    // stay there while B moves to 3; moving each folder that starts at or after 2 would push EMPTY
    // past its own file.
    EXPECT_EQ(pack->Folders()[2].firstFile, 2u);
    EXPECT_EQ(pack->Folders()[2].fileCount, 1u);
    EXPECT_EQ(pack->Folders()[3].firstFile, 3u);
    EXPECT_EQ(ReadPackEntry(*pack, "DATA/EMPTY/first.txt"), "first");
    EXPECT_EQ(ReadPackEntry(*pack, "DATA/A/a2"), "two");
    EXPECT_EQ(ReadPackEntry(*pack, "DATA/B/b1"), "three");
}

// One pair of entries names a new file and the other an old one, each in two letter cases. The
// pack grows by one file, and the later bytes win in both pairs.
TEST_F(PackRewrite, OnePathTwiceTakesTheLaterBytesOnce)
{
    ASSERT_EQ(Apply(MakeArchive("1.1", {},
                                {{"DATA/WORLD/15_TheFerry.bat", "first"},
                                 {"DATA/world/15_theferry.BAT", "second"},
                                 {"DATA/SETUP/Setup.DTB", "a"},
                                 {"DATA/SETUP/setup.dtb", "b"}})),
              "");
    auto pack = OpenPack();
    EXPECT_EQ(pack->Files().size(), CInstallation::StandardPack().size() + 1);
    ExpectStandardFiles(*pack, {{"WORLD/15_TheFerry.bat", "second"}, {"SETUP/Setup.DTB", "b"}});
}

// The loose file and Setup.DTB are valid and come before the bad path, so a patcher that wrote
// while still looking up folders would change them and fail the comparison.
TEST_F(PackRewrite, MissingFolderStopsBeforeAnythingIsWritten)
{
    const auto before = m_install.Files();
    EXPECT_EQ(Apply(MakeArchive("1.1", {{"velmarra", "new program"}},
                                {{"DATA/SETUP/Setup.DTB", "new"}, {"DATA/WORLD/NOPE/x.bat", "x"}})),
              "ERROR, no se ha encontrado el directorio: NOPE en el directorio: DATA/WORLD/");
    EXPECT_EQ(m_install.Files(), before);
}

TEST_F(PackRewrite, ReplacedLooseFileKeepsItsModeAndNewFilesLandInTheirFolders)
{
    ::chmod((m_install.Folder() + "/velmarra").c_str(), 0750);
    // The archive spells this path "tools/README.TXT". A match by exact case would leave a fourth
    // file next to the pack, the program and this one.
    m_install.WriteFile("Tools/readme.txt", "old notes");
    ASSERT_EQ(Apply(MakeArchive("1.1", {{"velmarra", "new program"}, {"tools/README.TXT", "notes"}}, {})), "");
    struct stat st;
    ASSERT_EQ(::stat((m_install.Folder() + "/velmarra").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0750u);
    // The existing folder and file are found without regard to case; nothing is added beside them.
    EXPECT_EQ(TestSupport::ReadFile(m_install.Folder() + "/Tools/readme.txt"), "notes");
    EXPECT_EQ(m_install.Files().size(), 3u);
}

TEST_F(PackRewrite, LooseFileOutsideTheInstallationOrInPlaceOfAFolderIsRefused)
{
    TestSupport::CTempFolder outside;
    // By its text, "link/evil" stays inside the installation, but the link leads to another
    // folder. The refusal therefore has to depend on where the path really ends up.
    std::filesystem::create_directory_symlink(outside.Path(), m_install.Folder() + "/link");
    const auto before = m_install.Files();
    EXPECT_EQ(Apply(MakeArchive("1.1", {{"link/evil", "x"}}, {})),
              "Could not patch the file: '" + m_install.Folder() + "/link/evil'");
    EXPECT_EQ(m_install.Files(), before);
    EXPECT_TRUE(std::filesystem::is_empty(outside.Path()));
    EXPECT_EQ(Apply(MakeArchive("1.1", {{"missing/x", "x"}}, {})).rfind("Could not patch the file: '", 0), 0u);
    std::filesystem::create_directory(m_install.Folder() + "/OUTPUT");
    EXPECT_EQ(Apply(MakeArchive("1.1", {{"output", "x"}}, {})),
              "Could not patch the file: '" + m_install.Folder() + "/output'");
    EXPECT_EQ(m_install.Files(), before);
}

TEST_F(PackRewrite, ProgressIsTheShareOfDataWrittenAndFullForEmptyData)
{
    std::vector<uint32_t> progress;
    ASSERT_EQ(Apply(MakeArchive("1.1", {}, {{"DATA/SETUP/Setup.DTB", "new setup"}}), &progress), "");
    // Progress is reported once for each file of the merged pack, not just for the one the patch
    // brought, because the files that stay are counted too.
    ASSERT_EQ(progress.size(), CInstallation::StandardPack().size());
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_EQ(progress.back(), 100u);

    // With no data at all, a share of the total would be a division by zero. The two old files and
    // the new one must each report 100.
    m_install.WritePack({{"EMPTY.TXT", ""}, {"WORLD/NONE.BAT", ""}});
    progress.clear();
    ASSERT_EQ(Apply(MakeArchive("1.1", {}, {{"DATA/WORLD/ALSO.BAT", ""}}), &progress), "");
    EXPECT_EQ(progress, (std::vector<uint32_t>{100, 100, 100}));
}

TEST(PackFolderPath, WalksParentsAndStopsAtACycle)
{
    // Folders 0 to 3 form a tree, with C under A under DATA. X and Y, at 4 and 5, name each other
    // as parent, so walking up from X never reaches the root and has to be cut off.
    const std::string raw = MakeRawPack({{"DATA", 1, 2, 0, 0},
                                         {"A", 3, 1, 0, 0, 0},
                                         {"B", 0, 0, 0, 1, 0},
                                         {"C", 0, 0, 1, 0, 1},
                                         {"X", 0, 0, 0, 0, 5},
                                         {"Y", 0, 0, 0, 0, 4}},
                                        {{"f", "", 2}});
    CPackFile pack;
    ASSERT_EQ(pack.OpenMemory(std::vector<uint8_t>(raw.begin(), raw.end()), "raw"), 0) << pack.LastError();
    std::string path;
    ASSERT_TRUE(GetPackFolderPath(pack, path, 0));
    EXPECT_EQ(path, "DATA/");
    ASSERT_TRUE(GetPackFolderPath(pack, path, 3));
    EXPECT_EQ(path, "DATA/A/C/");
    EXPECT_FALSE(GetPackFolderPath(pack, path, 4));
    EXPECT_THROW(CPackMerge merge(pack), CPatchError);
    // Only the folder part is looked up, without regard to case; the pack has no file named
    // "file", and none is needed.
    EXPECT_EQ(FindPackFolder(pack, "DATA/a/c/file"), 3u);
    EXPECT_EQ(FindPackFolder(pack, "DATA/file"), 0u);
}
