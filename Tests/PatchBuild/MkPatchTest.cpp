// The patch builder. Its manifest reader refuses every path that would leave the installation
// or clash with the pack, as the patcher would, and names the fault. Its writer lays the archive
// out field by field: the program's bytes kept in front, the trailer naming the header, the
// entries loose first with their data following the directory in order and without gaps, pack
// files stored byte for byte as DATA.PACK stores the same file, loose files as they are. Offsets
// past 32 bits and texts past their fields are refused, and a failed build leaves nothing behind.
#include "ArchiveView.h"
#include "Base/PackFile.h"
#include "Base/PackFormat.h"
#include "Base/PackWriter.h"
#include "PatchFileWriter.h"
#include "PatchManifest.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{
using namespace PatchBuildTest;
namespace fs = std::filesystem;

std::vector<uint8_t> Bytes(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

// The text lists .PACK before .LOOSE, so the order expected below can only come from the reader
// moving the loose files to the front while keeping the order inside both lists. The comment line
// and the CRLF line ends must not disturb it.
TEST(PatchManifest, ReadsTheVersionAndPutsTheLooseFilesFirstInTheirOrder)
{
    const std::string text =
        "// a comment\r\n{\r\n .PACK ( \"DATA/WORLD/a.bat\" \"DATA/x.csv\" )\r\n"
        " .VERSION \"1.1b\"\r\n .LOOSE ( \"velmarra\" \"DATA/GRAPHICS/TERRAIN/Forests.DAT\" )\r\n}\r\n";
    TPatchManifest manifest;
    std::string error;
    ASSERT_TRUE(ReadPatchManifest(text, "test", manifest, error)) << error;
    EXPECT_EQ(manifest.version, "1.1b");
    ASSERT_EQ(manifest.entries.size(), 4u);
    const TPatchManifestEntry expected[] = {{"velmarra", true},
                                            {"DATA/GRAPHICS/TERRAIN/Forests.DAT", true},
                                            {"DATA/WORLD/a.bat", false},
                                            {"DATA/x.csv", false}};
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(manifest.entries[i].path, expected[i].path);
        EXPECT_EQ(manifest.entries[i].loose, expected[i].loose) << expected[i].path;
    }
    EXPECT_EQ(manifest.LooseCount(), 2u);
}

// Each row is a manifest body with its fault and a piece of the message the reader must give for
// it. Looking for that piece, and not just for a failure, keeps a row from passing because another
// rule refused it with a different message.
TEST(PatchManifest, RefusesWhatThePatcherWouldRefuseNamingTheFault)
{
    struct TCase
    {
        const char* name;
        std::string body; // inside the manifest's block
        const char* fault;
    };
    const std::string longPath(256, 'a');
    // The long version has 64 digits, one more than fits beside the closing NUL in a 64-byte
    // field. The rows with a repeated path spell it in two letter cases, so that comparison has to
    // ignore case, while "data/WORLD/a.bat" shows that the "DATA/" prefix must be in capitals.
    const TCase cases[] = {
        {"no version", ".PACK ( \"DATA/a.bat\" )", "VERSION"},
        {"a version past its field", ".VERSION \"" + std::string(64, '9') + "\" .PACK ( \"DATA/a.bat\" )", "VERSION"},
        {"no file at all", ".VERSION \"1.1\"", "at least one file"},
        {"an unknown keyword", ".VERSION \"1.1\" .LOSE ( \"velmarra\" )", ".LOSE"},
        {"a list given twice", ".VERSION \"1.1\" .PACK ( \"DATA/a\" ) .pack ( \"DATA/b\" )", ".PACK is given twice"},
        {"a version across lines", ".VERSION \"1.1\nVersion=9\" .PACK ( \"DATA/a\" )", "printable ASCII"},
        {"a version with a tab", ".VERSION \"1.1\t2\" .PACK ( \"DATA/a\" )", "printable ASCII"},
        {"a version with a delete byte", ".VERSION \"1.1\x7f\" .PACK ( \"DATA/a\" )", "printable ASCII"},
        {"a version beyond ASCII", ".VERSION \"1.1\xc3\xa9\" .PACK ( \"DATA/a\" )", "printable ASCII"},
        {"a list that is a value", ".VERSION \"1.1\" .LOOSE \"velmarra\"", "list of paths"},
        {"a block in a list", ".VERSION \"1.1\" .PACK ( { .A 1 } )", "paths only"},
        {"an absolute loose path", ".VERSION \"1.1\" .LOOSE ( \"/usr/bin/velmarra\" )", "absolute"},
        {"a parent part", ".VERSION \"1.1\" .LOOSE ( \"OUTPUT/../../x\" )", "\"..\""},
        {"a dot part", ".VERSION \"1.1\" .LOOSE ( \"DATA/./velmarra\" )", "\".\""},
        {"an empty part", ".VERSION \"1.1\" .LOOSE ( \"DATA//x\" )", "empty part"},
        {"a trailing slash", ".VERSION \"1.1\" .LOOSE ( \"DATA/\" )", "empty part"},
        {"a backslash", ".VERSION \"1.1\" .LOOSE ( \"DATA\\\\x\" )", "backslash"},
        {"a loose path with a line break", ".VERSION \"1.1\" .LOOSE ( \"evil\nname\" )", "printable ASCII"},
        {"a loose path with an escape", ".VERSION \"1.1\" .LOOSE ( \"evil\x1b[31m\" )", "printable ASCII"},
        {"a pack path beyond ASCII", ".VERSION \"1.1\" .PACK ( \"DATA/WORLD/\xc3\xa9.bat\" )", "printable ASCII"},
        {"the pack as a loose file", ".VERSION \"1.1\" .LOOSE ( \"Data.Pack\" )", "data pack"},
        {"the pack's temporary file", ".VERSION \"1.1\" .LOOSE ( \"DATA.PACK_NEW\" )", "data pack"},
        {"a loose path past its field", ".VERSION \"1.1\" .LOOSE ( \"" + longPath + "\" )", "longer than 255"},
        {"a pack path outside DATA/", ".VERSION \"1.1\" .PACK ( \"WORLD/a.bat\" )", "begins \"DATA/\""},
        {"a pack path in lower case", ".VERSION \"1.1\" .PACK ( \"data/WORLD/a.bat\" )", "begins \"DATA/\""},
        {"a pack path without a file", ".VERSION \"1.1\" .PACK ( \"DATA/\" )", "names a file"},
        {"a pack folder", ".VERSION \"1.1\" .PACK ( \"DATA/WORLD/\" )", "empty part"},
        {"a pack path climbing out", ".VERSION \"1.1\" .PACK ( \"DATA/../velmarra\" )", "\"..\""},
        {"one pack path twice", ".VERSION \"1.1\" .PACK ( \"DATA/WORLD/a.bat\" \"DATA/world/A.BAT\" )", "twice"},
        {"one loose path twice", ".VERSION \"1.1\" .LOOSE ( \"velmarra\" \"VELMARRA\" )", "twice"},
        {"an unclosed list", ".VERSION \"1.1\" .PACK ( \"DATA/a.bat\"", "in a list"},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        TPatchManifest manifest;
        std::string error;
        // The body gets its outer braces here. For the unclosed list this puts the block's "}"
        // where another path or ")" is due, so the reader meets it while still in the list.
        EXPECT_FALSE(ReadPatchManifest("{ " + c.body + " }", "Patch.DTB", manifest, error));
        EXPECT_NE(error.find(c.fault), std::string::npos) << error;
        EXPECT_EQ(error.rfind("Patch.DTB: ", 0), 0u) << error;
        // A refusal must hand back no entries even when good paths came before the fault, as in
        // the rows where a path is repeated.
        EXPECT_TRUE(manifest.entries.empty());
    }
}

// A loose path and a pack path may name the same file: one is beside the pack, one inside it.
TEST(PatchManifest, TheSamePathLooseAndPackedIsNoClash)
{
    TPatchManifest manifest;
    std::string error;
    EXPECT_TRUE(ReadPatchManifest("{ .VERSION \"1.1\" .LOOSE ( \"DATA/WORLD/a.bat\" ) .PACK ( \"DATA/WORLD/a.bat\" ) }",
                                  "test", manifest, error))
        << error;
}

// BuildPatchDirectory is given sizes, not file contents, so files of gigabytes can be tried
// without making them. Three limits are tried from both sides: the last value that fits, then the
// first that does not.
TEST(PatchDirectory, RefusesOffsetsPast32BitsTextsPastTheirFieldsAndLooseFilesAfterPackFiles)
{
    // The header takes 80 bytes and each entry 268, so two entries end at 616, where the first
    // file's data begins. Offsets count from the header.
    const uint64_t directoryEnd = 80 + 268 * 2;
    struct TCase
    {
        const char* name;
        std::string version;
        std::vector<TPatchEntryInfo> entries;
        bool accepted;
    };
    // In the first row the data end at 616 + 0x80000000 + (0x7FFFFFFF - 616) = 0xFFFFFFFF, which
    // still fits 32 bits; one byte more gives 0x100000000 and is refused. A path has 256 bytes and
    // the version 64, NUL included, so 255 and 63 characters are the longest accepted.
    const TCase cases[] = {
        {"data ending at the last 32-bit offset",
         "1.1",
         {{"velmarra", true, 0x80000000u}, {"DATA/a", false, 0x7FFFFFFFu - directoryEnd}},
         true},
        {"data ending one byte past it",
         "1.1",
         {{"velmarra", true, 0x80000000u}, {"DATA/a", false, 0x80000000u - directoryEnd}},
         false},
        {"one file past 4 GiB", "1.1", {{"velmarra", true, 0x100000000ull}, {"DATA/a", false, 1}}, false},
        {"a path filling its field but its NUL", "1.1", {{std::string(255, 'a'), true, 1}, {"DATA/a", false, 1}}, true},
        {"a path without room for its NUL", "1.1", {{std::string(256, 'a'), true, 1}, {"DATA/a", false, 1}}, false},
        {"a version filling its field but its NUL", std::string(63, '1'), {{"velmarra", true, 1}}, true},
        {"a version without room for its NUL", std::string(64, '1'), {{"velmarra", true, 1}}, false},
        {"a loose file after a pack file", "1.1", {{"DATA/a", false, 1}, {"velmarra", true, 1}}, false},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> directory;
        std::string error;
        EXPECT_EQ(BuildPatchDirectory(c.version, c.entries, directory, error), c.accepted) << error;
        if (c.accepted)
            EXPECT_EQ(directory.size(), 80 + 268 * c.entries.size());
        else
            EXPECT_FALSE(error.empty());
    }
}

// A manifest of one loose file and three pack files (one of them empty, one long enough for the
// scrambling key to turn over), their sources in a folder of their own, and a stand-in program.
class PatchWriter : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The program is 256 bytes running from 255 down to 0, so it holds each byte value once,
        // NUL included, and an archive laid behind it starts at offset 256.
        for (size_t i = 0; i < 256; ++i)
            program.push_back(static_cast<uint8_t>(255 - i));
        programPath = folder.Write("Patcher", std::string(program.begin(), program.end()));
        fs::permissions(programPath, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
        std::string battle;
        for (size_t i = 0; i < 256 * 13 * 2 + 77; ++i)
            battle.push_back(static_cast<char>('A' + i % 23));
        // The first text is split because "E" is a hex digit: written in one piece, the escape
        // would run on and read as \x7FE, which does not fit a char.
        sources = {{"velmarra", "\x7F"
                                "ELF the game program"},
                   {"DATA/WORLD/15_Test.bat", battle},
                   {"DATA/INTERFACE/Empty.csv", ""},
                   {"DATA/INTERFACE/translatedstrings.csv", "KEY;text;text\r\n"}};
        for (const auto& [path, bytes] : sources)
            folder.Write("src/" + path, bytes);
        manifest.version = "1.1";
        // The entries stand in the same order as the sources, since the tests use one index for
        // both. The loose file also has to come first, because BuildPatchDirectory refuses a loose
        // entry after a pack entry.
        manifest.entries = {{"velmarra", true},
                            {"DATA/WORLD/15_Test.bat", false},
                            {"DATA/INTERFACE/Empty.csv", false},
                            {"DATA/INTERFACE/translatedstrings.csv", false}};
    }

    // Writes the patch file and reads it back; fails the test when either step fails.
    void Build(const std::string& onto, std::vector<uint8_t>& file, TArchiveView& view)
    {
        std::string error;
        // A fatal assertion returns only from this helper, not from the test that called it.
        // Callers therefore wrap Build in ASSERT_NO_FATAL_FAILURE, or they would go on with a view
        // that was never filled.
        ASSERT_TRUE(WritePatchFile(manifest, {folder.Path() + "/src"}, onto, OutPath(), error)) << error;
        file = ReadBytes(OutPath());
        ASSERT_TRUE(ReadArchiveView(file, view));
    }

    std::string OutPath() const { return folder.Path() + "/VelmarraPatch_1.1"; }

    TestSupport::CTempFolder folder;
    std::vector<uint8_t> program;
    std::string programPath;
    std::vector<std::pair<std::string, std::string>> sources;
    TPatchManifest manifest;
};

// With these sources the parts add up to 256 bytes of program, 1152 of header and directory, 6769
// of data and 4 of trailer, 8181 in all.
TEST_F(PatchWriter, OntoAProgramKeepsItsBytesAndLaysTheArchiveOutAfterThem)
{
    std::vector<uint8_t> file;
    TArchiveView view;
    ASSERT_NO_FATAL_FAILURE(Build(programPath, file, view));

    EXPECT_TRUE(std::equal(program.begin(), program.end(), file.begin())) << "the program's bytes come first";
    EXPECT_EQ(view.headerOffset, program.size()) << "the trailer names the header right after the program";
    EXPECT_EQ(view.magic, "TXRV");
    EXPECT_EQ(view.version, 1u);
    EXPECT_EQ(view.count, 4u);
    EXPECT_EQ(view.looseCount, 1u);
    EXPECT_EQ(view.patchVersion, "1.1");
    EXPECT_TRUE(view.versionTerminated);
    // The version's field starts 16 bytes into the header and ends at 80. "1.1" takes three bytes,
    // so bytes 19 to 79 must be zero.
    for (size_t i = 16 + 3; i < 80; ++i)
        EXPECT_EQ(file[view.headerOffset + i], 0) << "the version's field is NUL-filled at " << i;

    // The data follow the directory in entry order without gaps, and the trailer ends the file.
    uint64_t expected = 80 + 268 * 4;
    // Offsets count from the header, so the first file is at 1152 and not at 1408, its place in
    // the whole file. The second follows at 1173, and the empty third file shares offset 7906 with
    // the fourth.
    for (size_t i = 0; i < view.entries.size(); ++i)
    {
        const TArchiveEntry& entry = view.entries[i];
        SCOPED_TRACE(entry.path);
        EXPECT_EQ(entry.path, manifest.entries[i].path);
        EXPECT_TRUE(entry.pathTerminated);
        EXPECT_EQ(entry.kind, i == 0 ? 0 : 1) << "loose 0, pack 1";
        EXPECT_EQ(entry.offset, expected);
        EXPECT_EQ(entry.size, sources[i].second.size());
        expected += entry.size;
    }
    EXPECT_EQ(file.size(), program.size() + expected + 4);

    const fs::perms permissions = fs::status(OutPath()).permissions();
    EXPECT_NE(permissions & fs::perms::owner_exec, fs::perms::none) << "the patch program runs";
    EXPECT_FALSE(fs::exists(OutPath() + ".part"));
}

TEST_F(PatchWriter, PackFilesAreStoredAsDataPackStoresThemAndLooseFilesAsTheyAre)
{
    std::vector<uint8_t> file;
    TArchiveView view;
    ASSERT_NO_FATAL_FAILURE(Build(programPath, file, view));

    // The same files packed by the game's pack writer: each pack entry's stored bytes are the
    // archive's bytes for that file.
    CPackWriter writer;
    // Index 0 is the loose file and stays out. substr(5) cuts "DATA/" off, as the pack writer is
    // given paths from the pack's root, while FindPackFile below is given the full path.
    for (size_t i = 1; i < sources.size(); ++i)
        writer.AddFile(sources[i].first.substr(5), Bytes(sources[i].second));
    const std::string packPath = folder.Make("DATA.PACK");
    std::string error;
    ASSERT_TRUE(writer.Write(packPath, &error)) << error;
    const std::vector<uint8_t> packBytes = ReadBytes(packPath);
    CPackFile pack;
    ASSERT_EQ(pack.Open(packPath.c_str()), 0) << pack.LastError();

    EXPECT_EQ(view.Data(file, view.entries[0]), Bytes(sources[0].second)) << "a loose file as it is";
    for (size_t i = 1; i < view.entries.size(); ++i)
    {
        SCOPED_TRACE(view.entries[i].path);
        TPackFileEntry* entry = pack.FindPackFile(view.entries[i].path);
        ASSERT_NE(entry, nullptr);
        // An entry's dataOffset counts from the start of the pack's data, so DataStart is added to
        // reach its place in the raw file. Taking the raw bytes and not going through ReadEntry is
        // what lets the stored form be compared.
        const uint8_t* stored = packBytes.data() + pack.DataStart() + entry->dataOffset;
        EXPECT_EQ(view.Data(file, view.entries[i]), std::vector<uint8_t>(stored, stored + entry->size));
        // Equal stored bytes alone would not show that they are right, so the entry is also read
        // through the pack, between acquire and release, and must give the source back.
        std::vector<uint8_t> read(entry->size);
        pack.AcquireEntry(*entry);
        ASSERT_EQ(pack.ReadEntry(*entry, read.size(), read.data()), 0);
        pack.ReleaseEntry(*entry);
        EXPECT_EQ(read, Bytes(sources[i].second)) << "the pack reads the file back";
    }
}

// An empty program path asks for the archive alone. With nothing in front, offsets from the header
// are also offsets in the file, and its size is 7921 + 4 = 7925 bytes.
TEST_F(PatchWriter, AloneTheArchiveStartsTheFileAndTheTrailerNamesOffsetZero)
{
    std::vector<uint8_t> file;
    TArchiveView view;
    ASSERT_NO_FATAL_FAILURE(Build("", file, view));
    EXPECT_EQ(view.headerOffset, 0u);
    EXPECT_EQ(std::string(file.begin(), file.begin() + 4), "TXRV");
    EXPECT_EQ(view.count, 4u);
    EXPECT_EQ(view.Data(file, view.entries[0]), Bytes(sources[0].second));
    uint64_t end = 80 + 268 * 4;
    for (const TArchiveEntry& entry : view.entries)
        end += entry.size;
    EXPECT_EQ(file.size(), end + 4);
}

TEST_F(PatchWriter, EachFileComesFromTheFirstSourceFolderThatHoldsIt)
{
    // Only this one file is in the first folder, though the second holds a "velmarra" too. The new
    // text must win for it, and the other three entries must still be found in the second folder.
    folder.Write("first/velmarra", "the newer program");
    std::string error;
    ASSERT_TRUE(WritePatchFile(manifest, {folder.Path() + "/first", folder.Path() + "/src"}, "", OutPath(), error))
        << error;
    const std::vector<uint8_t> file = ReadBytes(OutPath());
    TArchiveView view;
    ASSERT_TRUE(ReadArchiveView(file, view));
    EXPECT_EQ(view.Data(file, view.entries[0]), Bytes("the newer program"));
    EXPECT_EQ(view.entries[1].size, sources[1].second.size()) << "the others from the second folder";
}

TEST_F(PatchWriter, AFailedBuildLeavesAnEarlierPatchAsItWasAndNoTemporaryFile)
{
    folder.Write("VelmarraPatch_1.1", "the earlier patch");
    struct TCase
    {
        const char* name;
        std::string program;
        std::string missingSource;
        const char* fault;
    };
    // The order matters: a removed source is not put back, so the row that needs the sources
    // complete runs first. Swapped, the missing program would be tried with a source gone as well,
    // and the message could name the other fault.
    const TCase cases[] = {
        {"a missing program", folder.Path() + "/NoPatcher", "", "NoPatcher"},
        {"a missing source", programPath, "src/DATA/INTERFACE/Empty.csv", "no source for DATA/INTERFACE/Empty.csv"},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // With an empty missingSource the path would be the temporary folder itself, and remove
        // throws on a folder that is not empty.
        if (!c.missingSource.empty())
            fs::remove(folder.Path() + "/" + c.missingSource);
        std::string error;
        EXPECT_FALSE(WritePatchFile(manifest, {folder.Path() + "/src"}, c.program, OutPath(), error));
        EXPECT_NE(error.find(c.fault), std::string::npos) << error;
        EXPECT_EQ(TestSupport::ReadFile(OutPath()), "the earlier patch");
        EXPECT_FALSE(fs::exists(OutPath() + ".part"));
    }
}
} // namespace
