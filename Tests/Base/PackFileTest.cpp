/*
 * Builds small packs with CPackWriter in temporary folders and reads them back through CPackFile
 * and the data file functions. OpenDataFile takes no pack argument and works on g_pPackFile, so a
 * test that reads through a pack must set that pointer and put the former one back. The cases
 * cover name lookup, positioned and interleaved reads, the choice between pack and loose files,
 * writing, path helpers and the refusal of damaged packs. Paths are relative to the working
 * folder, which the tests move into their own temporary folder.
 */
#include "Base/PackFile.h"
#include "Base/DataFile.h"
#include "Base/LittleEndian.h"
#include "Base/PackFormat.h"
#include "Base/PackWriter.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>

namespace
{
using TestSupport::CScopedWorkingFolder;
using TestSupport::CTempFolder;

std::vector<uint8_t> Bytes(std::string_view s)
{
    return {s.begin(), s.end()};
}

// Makes test bytes that depend on their position: byte i is (i * 7 + 3) modulo 256, so byte 0 is
// 3, byte 1 is 10 and byte 100 is 191. As 7 is odd, the pattern repeats only after 256 bytes, and
// a read from a slightly wrong offset gives a visible mismatch.
std::string Counting(size_t n)
{
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i)
        s[i] = static_cast<char>(i * 7 + 3);
    return s;
}

// A working folder with a small DATA.PACK, opened as the program's pack for the test's lifetime.
class PackFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        CPackWriter writer;
        // Names are added without the leading DATA/ that the lookups use, and with mixed case in
        // file names and extensions so that the tests can check how case is treated.
        writer.AddFile("SOUND/GlobalSounds.DTB", Bytes("[ .DIR \"DATA/SOUND/\" ]"));
        writer.AddFile("SOUND/FX/Click.wav", Bytes(Counting(300)));
        writer.AddFile("WORLD/01_FirstLight.BAT", Bytes("[ .NAME \"First Light\" ]"));
        writer.AddFile("WORLD/02_TheCrossroads.bat", Bytes("[ .NAME \"Crossroads\" ]"));
        writer.AddFile("Readme.txt", Bytes("root file"));
        std::string error;
        ASSERT_TRUE(writer.Write(m_folder.Path() + "/DATA.PACK", &error)) << error;
        m_previous = g_pPackFile;
        g_pPackFile = &m_pack;
        // Opened by its bare name, which works because m_cwd has already made the temporary folder
        // the working folder.
        ASSERT_EQ(m_pack.Open("DATA.PACK"), 0) << m_pack.LastError();
        ASSERT_TRUE(m_pack.IsOpen());
    }
    void TearDown() override { g_pPackFile = m_previous; }

    // Returns the whole entry as text, or "<missing>" when it cannot be opened, so that a test can
    // compare both outcomes with one string. The buffer is sized from GetDataFileSize before the
    // read.
    std::string ReadAll(const char* path, bool looseFallback = false)
    {
        TDataFile file;
        file.looseFallback = looseFallback;
        if (OpenDataFile(path, file) != 0)
            return "<missing>";
        std::string s(GetDataFileSize(file), '\0');
        EXPECT_EQ(ReadDataFile(file, s.size(), s.data()), 0);
        return s;
    }

    // The order of these members matters: m_cwd is initialised from the path of m_folder, so the
    // folder must come first. Destruction runs the other way, and the pack and the working folder
    // are let go before the folder itself.
    CTempFolder m_folder;
    CScopedWorkingFolder m_cwd{m_folder.Path()};
    CPackFile m_pack;
    CPackFile* m_previous = nullptr;
};

TEST_F(PackFixture, LookupUpperCasesFoldersAndIgnoresCaseOfFileNames)
{
    // Beyond the case rules, the table holds a folder name with one letter too many, which must
    // not match by its beginning, and paths of four and zero characters, which are shorter than
    // the skipped prefix and must simply not be found.
    const struct
    {
        const char* path;
        bool found;
    } cases[] = {
        {"DATA/SOUND/GlobalSounds.DTB", true},
        {"DATA/sound/globalsounds.dtb", true},
        {"XXXX/SOUND/GlobalSounds.DTB", true}, // the first five characters are never compared
        {"DATA/SOUND/FX/CLICK.WAV", true},
        {"DATA/readme.TXT", true},
        {"DATA/SOUND/Missing.DTB", false},
        {"DATA/SOUNDS/GlobalSounds.DTB", false},
        {"DATA", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(m_pack.FindPackFile(c.path) != nullptr, c.found) << c.path;
}

TEST_F(PackFixture, ReadsUnscrambleByPositionWithinTheEntry)
{
    const std::string expected = Counting(300);
    EXPECT_EQ(ReadAll("DATA/SOUND/FX/Click.wav"), expected);

    TDataFile file;
    ASSERT_EQ(OpenDataFile("DATA/SOUND/FX/Click.wav", file), 0);
    // Two reads of ten bytes must equal one read of twenty from the start. If the key restarted
    // with each read, bytes 10 to 19 would come out differently in the two buffers.
    char two[20], one[20];
    ASSERT_EQ(ReadDataFile(file, 10, two), 0);
    ASSERT_EQ(ReadDataFile(file, 10, two + 10), 0);
    ASSERT_EQ(RewindDataFile(file), 0);
    ASSERT_EQ(ReadDataFile(file, 20, one), 0);
    EXPECT_EQ(std::string(two, 20), std::string(one, 20));
    EXPECT_EQ(std::string(one, 20), expected.substr(0, 20));
}

TEST_F(PackFixture, InterleavedEntriesEachContinueAtTheirOwnPosition)
{
    TDataFile a, b;
    ASSERT_EQ(OpenDataFile("DATA/SOUND/FX/Click.wav", a), 0);
    ASSERT_EQ(OpenDataFile("DATA/WORLD/01_FirstLight.BAT", b), 0);
    char first[5], other[6], second[5];
    // Both handles read from the same pack, so the position has to be kept per handle. After b has
    // taken six bytes from another entry, a must go on at its own byte 5, which makes its two
    // parts equal the first ten bytes of the pattern.
    ASSERT_EQ(ReadDataFile(a, 5, first), 0);
    ASSERT_EQ(ReadDataFile(b, 6, other), 0);
    ASSERT_EQ(ReadDataFile(a, 5, second), 0);
    EXPECT_EQ(std::string(first, 5) + std::string(second, 5), Counting(10));
    EXPECT_EQ(std::string(other, 6), "[ .NAM");
}

TEST_F(PackFixture, SeekAndSkipMoveWithinTheEntry)
{
    TDataFile file;
    ASSERT_EQ(OpenDataFile("DATA/SOUND/FX/Click.wav", file), 0);
    char c;
    ASSERT_EQ(SeekDataFile(file, 100), 0);
    ASSERT_EQ(ReadDataFile(file, 1, &c), 0);
    EXPECT_EQ(c, Counting(300)[100]);
    // The seek and the one-byte read leave the position at 101, so skipping 9 lands on byte 110.
    ASSERT_EQ(SkipDataFile(file, 9), 0);
    ASSERT_EQ(ReadDataFile(file, 1, &c), 0);
    EXPECT_EQ(c, Counting(300)[110]);
    EXPECT_EQ(file.error, 0);
}

TEST_F(PackFixture, ReadsNeverPassTheEntryEnd)
{
    TDataFile file;
    ASSERT_EQ(OpenDataFile("DATA/readme.txt", file), 0);
    char buffer[64];
    // The entry "root file" holds 9 bytes. A read of 10 is refused as a whole with result 1 and
    // sets the error flag. A seek to 10 and a skip by -1 are refused too.
    EXPECT_EQ(ReadDataFile(file, 10, buffer), 1);
    EXPECT_EQ(file.error, 1);
    EXPECT_EQ(SeekDataFile(file, 10), 1);
    EXPECT_EQ(SkipDataFile(file, -1), 1);
}

TEST_F(PackFixture, LooseFilesAreReachedOnlyWithTheFallbackFlag)
{
    m_folder.Write("DATA/WORLD/99_Custom.bat", "[ .NAME \"mine\" ]");
    EXPECT_EQ(ReadAll("DATA/WORLD/99_Custom.bat"), "<missing>");
    EXPECT_EQ(ReadAll("DATA/WORLD/99_Custom.bat", true), "[ .NAME \"mine\" ]");
    // A file in the pack is taken from the pack even when the fallback is allowed.
    m_folder.Write("DATA/WORLD/01_FirstLight.BAT", "loose copy");
    EXPECT_EQ(ReadAll("DATA/WORLD/01_FirstLight.BAT", true), "[ .NAME \"First Light\" ]");
    TDataFile skip;
    // With usePack at 0 the disk copy is taken although the pack has the same name. The lower-case
    // path still finds the mixed-case file, and the size of 10 is that of "loose copy", not of the
    // pack entry.
    skip.usePack = 0;
    ASSERT_EQ(OpenDataFile("data/world/01_firstlight.bat", skip), 0);
    EXPECT_EQ(GetDataFileSize(skip), 10u);
}

TEST_F(PackFixture, ExistsAndListingSeeThePackAndTheDisk)
{
    // Nothing loose exists yet, so the answer depends on the last argument, which decides whether
    // the pack is searched.
    EXPECT_TRUE(DataFileExists("DATA/WORLD/", "02_thecrossroads.BAT", true));
    EXPECT_FALSE(DataFileExists("DATA/WORLD/", "02_thecrossroads.BAT", false));
    m_folder.Write("DATA/WORLD/01_FirstLight.BAT", "loose copy");
    m_folder.Write("DATA/WORLD/NOTES.TXT", "x");
    std::filesystem::create_directories(m_folder.Path() + "/DATA/WORLD/SUB.BAT");
    std::vector<std::string> names;
    // 01_FirstLight.BAT is now both in the pack and on the disk and is listed twice, so a caller
    // that wants unique names must remove the duplicates. The folder SUB.BAT matches the pattern
    // but is not listed while the pack is open.
    ListDataFolder("DATA/WORLD/*.BAT", names);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"01_FirstLight.BAT", "01_FirstLight.BAT", "02_TheCrossroads.bat"}));

    m_pack.Close();
    names.clear();
    // With the pack closed the names come from the disk alone, and here the folder SUB.BAT is
    // listed along with the file.
    ListDataFolder("DATA/WORLD/*.BAT", names);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"01_FirstLight.BAT", "SUB.BAT"}));
}

TEST(DataFile, SizeOfAHalfReadLooseFileRewindsIt)
{
    CTempFolder folder;
    CScopedWorkingFolder cwd(folder.Path());
    folder.Write("Data/Notes.TXT", "0123456789");
    TDataFile file;
    ASSERT_EQ(OpenDataFile("DATA/NOTES.txt", file), 0);
    char buffer[5];
    ASSERT_EQ(ReadDataFile(file, 5, buffer), 0);
    // Asking for the size moves a loose file back to its start, so the next five bytes are "01234"
    // again and not "56789". Code that needs the size in the middle of a file must restore its
    // position.
    EXPECT_EQ(GetDataFileSize(file), 10u);
    ASSERT_EQ(ReadDataFile(file, 5, buffer), 0);
    EXPECT_EQ(std::string(buffer, 5), "01234");
    EXPECT_EQ(ReadDataFile(file, 11, buffer), 1);
    EXPECT_EQ(file.error, 1);
    EXPECT_EQ(OpenDataFile(nullptr, file), 1);
}

TEST(DataFile, WritesCreateFoldersAndFormatAnyLength)
{
    CTempFolder folder;
    CScopedWorkingFolder cwd(folder.Path());
    TDataFile file;
    // The OUTPUT folder does not exist beforehand; opening for writing creates it.
    ASSERT_EQ(OpenDataFileForWrite("OUTPUT/Log.txt", file), 0);
    const std::string longText(25000, 'x');
    // The formatted result is 25002 characters long and must arrive uncut. The null text that
    // follows returns 1 and adds nothing, as the exact comparison of the file shows.
    EXPECT_EQ(WriteDataFormat(file, "%s|%d", longText.c_str(), 7), 0);
    EXPECT_EQ(WriteDataText(file, nullptr), 1);
    CloseDataFile(file);
    EXPECT_EQ(TestSupport::ReadFile(folder.Path() + "/OUTPUT/Log.txt"), longText + "|7");
    TDataFile reader;
    ASSERT_EQ(OpenDataFile("OUTPUT/Log.txt", reader), 0);
    // A handle opened for reading refuses to write and returns 1.
    EXPECT_EQ(WriteDataText(reader, "no"), 1);
}

TEST(DataFile, DirAliasesIgnoreCase)
{
    EXPECT_STREQ(FindDirAlias("dir_world"), "DATA/WORLD/");
    EXPECT_STREQ(FindDirAlias("DIR_CURSORS"), "DATA/GRAPHICS/CURSORS/");
    EXPECT_STREQ(FindDirAlias("DIR_DW_SPRITES"), "../DATA WORK/GRAPHICS/SPRITES/");
    EXPECT_EQ(FindDirAlias("DIR_NOWHERE"), nullptr);
    // One letter longer than a known alias, so the whole name has to match and not just its
    // beginning.
    EXPECT_EQ(FindDirAlias("DIR_WORLDS"), nullptr);
}

TEST(DataFile, JoinStopsAt255Characters)
{
    EXPECT_EQ(JoinDataPath("DATA/", "A.DTB"), "DATA/A.DTB");
    // The joined text would have 305 characters, the folder's 5 and the name's 300, and is cut to
    // 255.
    EXPECT_EQ(JoinDataPath("DATA/", std::string(300, 'n')).size(), 255u);
}

TEST(PackFile, MissingPackIsNoFailure)
{
    CTempFolder folder;
    CScopedWorkingFolder cwd(folder.Path());
    CPackFile pack;
    // Success here does not mean that a pack is in use: with no file present, Open returns 0 and
    // IsOpen stays false, so callers must ask IsOpen.
    EXPECT_EQ(pack.Open("DATA.PACK"), 0);
    EXPECT_FALSE(pack.IsOpen());
}

TEST(PackFile, WriterOutputReadsBackByteIdentical)
{
    CTempFolder source, target;
    source.Write("SETUP/Setup.DTB", "[ .FULLSCREEN NO .VERTSYNC YES ]");
    source.Write("GRAPHICS/FONTS/Font00.bin", Counting(5000));
    // An empty file has to survive as an entry of its own with size 0, and LoadDataFile must
    // report it as found, not as missing.
    source.Write("GRAPHICS/Empty.bin", "");
    CPackWriter writer;
    std::string error;
    ASSERT_TRUE(writer.AddFolderTree(source.Path(), &error)) << error;
    ASSERT_TRUE(writer.Write(target.Path() + "/DATA.PACK", &error)) << error;

    CScopedWorkingFolder cwd(target.Path());
    CPackFile pack;
    // There is no fixture in this test, so the pack pointer that LoadDataFile goes through is
    // replaced by hand and put back at the end.
    CPackFile* previous = g_pPackFile;
    g_pPackFile = &pack;
    ASSERT_EQ(pack.Open("DATA.PACK"), 0) << pack.LastError();
    for (const char* path : {"SETUP/Setup.DTB", "GRAPHICS/FONTS/Font00.bin", "GRAPHICS/Empty.bin"})
    {
        std::vector<uint8_t> bytes;
        EXPECT_TRUE(LoadDataFile(("DATA/" + std::string(path)).c_str(), bytes)) << path;
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), TestSupport::ReadFile(source.Path() + "/" + path));
    }
    // The folders are stored upper-case.
    EXPECT_STREQ(pack.Folders()[pack.Folders()[0].firstSubfolder].name, "GRAPHICS");
    g_pPackFile = previous;
}

// A pack of two folders and two files, as bytes, with the offsets of its tables.
struct TPackBytes
{
    std::string bytes;
    size_t folders = 0, files = 0;
};

// Builds a valid pack to damage. The offsets follow from the header: it takes 20 bytes, the length
// of the name block is at byte 8 and the folder count at byte 12. Folder records are 24 bytes
// each, so with two folders the file table starts 48 bytes after the folder table.
TPackBytes SmallPack()
{
    CTempFolder folder;
    CPackWriter writer;
    writer.AddFile("A.TXT", Bytes("alpha"));
    writer.AddFile("SUB/B.TXT", Bytes("bravo"));
    std::string error;
    writer.Write(folder.Path() + "/DATA.PACK", &error);
    TPackBytes pack{TestSupport::ReadFile(folder.Path() + "/DATA.PACK")};
    const uint8_t* p = reinterpret_cast<const uint8_t*>(pack.bytes.data());
    pack.folders = 20 + ReadU32LE(p + 8);
    pack.files = pack.folders + 24 * ReadU32LE(p + 12);
    return pack;
}

// Overwrites four bytes in little-endian order and leaves the length alone. The caller must keep
// at + 4 within the text.
void Poke(std::string& bytes, size_t at, uint32_t value)
{
    WriteU32LE(reinterpret_cast<uint8_t*>(bytes.data()) + at, value);
}

TEST(PackFile, DamagedPacksAreRefusedWithAReason)
{
    const struct
    {
        const char* name;
        std::function<void(TPackBytes&)> damage;
        // A piece of text that the reader's error must contain, which proves that the intended
        // check refused the pack and not an earlier one. Null marks the undamaged control case,
        // which has to open.
        const char* reason;
    } cases[] = {
        {"intact", [](TPackBytes&) {}, nullptr},
        {"bad magic", [](TPackBytes& p) { p.bytes[0] = 'Z'; }, "magic"},
        {"version 2", [](TPackBytes& p) { Poke(p.bytes, 4, 2); }, "version 2"},
        {"zero folders", [](TPackBytes& p) { Poke(p.bytes, 12, 0); }, "no folders"},
        {"zero files", [](TPackBytes& p) { Poke(p.bytes, 16, 0); }, "no files"},
        {"truncated header", [](TPackBytes& p) { p.bytes.resize(12); }, "header"},
        {"huge name block", [](TPackBytes& p) { Poke(p.bytes, 8, 0x7FFFFFFF); }, "exceeds the file"},
        {"huge file count", [](TPackBytes& p) { Poke(p.bytes, 16, 0x10000000); }, "exceeds the file"},
        {"folder name outside", [](TPackBytes& p) { Poke(p.bytes, p.folders, 5000); }, "name outside"},
        {"subfolder run too long", [](TPackBytes& p) { Poke(p.bytes, p.folders + 8, 3); }, "subfolders beyond"},
        {"subfolder start overflows", [](TPackBytes& p) { Poke(p.bytes, p.folders + 4, 0xFFFFFFFF); },
         "subfolders beyond"},
        {"file run too long", [](TPackBytes& p) { Poke(p.bytes, p.folders + 16, 9); }, "files beyond"},
        {"parent outside", [](TPackBytes& p) { Poke(p.bytes, p.folders + 24 + 20, 7); }, "parent outside"},
        {"file name outside", [](TPackBytes& p) { Poke(p.bytes, p.files, 0xFFFFFFF0); }, "name outside"},
        {"entry beyond the end", [](TPackBytes& p) { Poke(p.bytes, p.files + 8, 11); }, "beyond the end"},
        {"entry offset wraps", [](TPackBytes& p) { Poke(p.bytes, p.files + 4, 0xFFFFFFFF); }, "beyond the end"},
        {"folder index outside", [](TPackBytes& p) { Poke(p.bytes, p.files + 12, 2); }, "folder outside"},
        {"data cut short", [](TPackBytes& p) { p.bytes.pop_back(); }, "beyond the end"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A fresh pack for each case, so that one kind of damage never carries over into the next.
        TPackBytes pack = SmallPack();
        c.damage(pack);
        CTempFolder folder;
        folder.Write("DATA.PACK", pack.bytes);
        CPackFile reader;
        const int result = reader.Open((folder.Path() + "/DATA.PACK").c_str());
        if (!c.reason)
        {
            EXPECT_EQ(result, 0) << reader.LastError();
            continue;
        }
        EXPECT_EQ(result, 1);
        EXPECT_FALSE(reader.IsOpen());
        EXPECT_NE(reader.LastError().find(c.reason), std::string::npos) << reader.LastError();
    }
}

TEST(PackFile, ScrambleKeyDependsOnlyOnPosition)
{
    std::vector<uint8_t> whole(10000, 0x5A), pieces = whole;
    PackFormat::Scramble(whole.data(), whole.size(), 0);
    // Scrambles the same bytes in pieces of 777, handing over the position of each piece; the last
    // one starts at 9324 and has 676 bytes. The result must equal a single pass, which is what
    // lets reads start anywhere in an entry.
    for (size_t at = 0; at < pieces.size(); at += 777)
        PackFormat::Scramble(pieces.data() + at, std::min<size_t>(777, pieces.size() - at), at);
    EXPECT_EQ(whole, pieces);
    // The scrambling is a plain exclusive or with the key byte, so applying it a second time at
    // the same position restores the data.
    for (size_t i = 0; i < whole.size(); i += 101)
        EXPECT_EQ(whole[i], 0x5A ^ PackFormat::KeyByte(i)) << i;
}
} // namespace
