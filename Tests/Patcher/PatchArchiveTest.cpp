/*
 * Checks how a patch archive is read: which archives are accepted, with which contents, and which
 * are turned away with which text. A test builds a whole archive with MakeArchive, overwrites
 * fields in place by their offset and hands the bytes to a CPatchArchive, where the header has to
 * be read before the directory. Refusals arrive as CPatchError, and its text is what gets
 * compared. The damage table relies on StandardArchive's order: entries 0 and 1 are loose files, 2
 * and 3 belong to the pack.
 */
#include "Patcher/PatchArchive.h"
#include "PatchFixtures.h"
#include "Patcher/PatchError.h"

#include <gtest/gtest.h>

#include <functional>

using namespace PatchFixtures;

namespace
{
// Its 13 bytes push the archive's header away from the start of the file, so an offset counted
// from the wrong base shows up as 13 bytes off.
const std::string kImage = "program image";

std::vector<uint8_t> Bytes(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

// The text ReadPatchHeader and ReadDirectory stop with; "" when the archive is accepted.
std::string Refusal(const std::string& bytes)
{
    // Only CPatchError becomes text; an exception of another type leaves the function and fails
    // the test by itself. The header step may already throw, and then the directory is not read.
    try
    {
        CPatchArchive archive;
        archive.ReadPatchHeaderFromMemory(Bytes(bytes));
        archive.ReadDirectory();
        return "";
    }
    catch (const CPatchError& error)
    {
        return error.what();
    }
}

std::string StandardArchive()
{
    // The result is 1197 bytes long: 13 of image, 80 of header, 4 entries of 268 (1072), 28 of
    // data and the 4 byte trailer. Counted from the header, the data starts at 1152.
    return MakeArchive("1.1", {{"velmarra", "new program"}, {"tools/readme.txt", "notes"}},
                       {{"DATA/WORLD/15_TheFerry.bat", "ferry"}, {"DATA/interface/translatedstrings.csv", "strings"}},
                       kImage);
}
} // namespace

TEST(PatchArchive, ReadsHeaderDirectoryAndEachEntrysBytes)
{
    CPatchArchive archive;
    archive.ReadPatchHeaderFromMemory(Bytes(StandardArchive()));
    EXPECT_EQ(archive.Header().version, "1.1");
    // This offset comes from the trailer, the last four bytes of the file, and counts from the
    // file's start.
    EXPECT_EQ(archive.Header().offset, kImage.size());
    archive.ReadDirectory();
    ASSERT_EQ(archive.Entries().size(), 4u);
    EXPECT_EQ(archive.Header().looseCount, 2u);
    const TPatchEntry& program = archive.Entries()[0];
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(archive.EntryBytes(program)), program.size), "new program");
    const TPatchEntry& ferry = archive.Entries()[2];
    EXPECT_EQ(ferry.kind, PATCH_ENTRY_PACK);
    std::string stored(reinterpret_cast<const char*>(archive.EntryBytes(ferry)), ferry.size);
    // EntryBytes hands pack data out as it is stored. MakeArchive scrambled it from position 0,
    // and scrambling it again from the same position restores the plain bytes.
    PackFormat::Scramble(reinterpret_cast<uint8_t*>(stored.data()), stored.size(), 0);
    EXPECT_EQ(stored, "ferry");
}

TEST(PatchArchive, LooseDataIsReadAtItsOffsetNotByOrder)
{
    std::string bytes = MakeArchive("1.1", {{"a", "AAAA"}, {"b", "BB"}}, {}, kImage);
    // Swap the two files' data: b's two bytes first, then a's four.
    const size_t dataStart = kImage.size() + 80 + 268 * 2;
    // The data begins at file offset 13 + 80 + 536 = 629. Six bytes replace six, so the trailer
    // behind them does not move.
    bytes.replace(dataStart, 6, "BBAAAA");
    // Entry offsets count from the header, so the image's length is left out: a's data now lies at
    // 618 and b's at 616. The sizes stay as MakeArchive wrote them.
    PutU32(bytes, EntryField(kImage.size(), 0, 256), 80 + 268 * 2 + 2);
    PutU32(bytes, EntryField(kImage.size(), 1, 256), 80 + 268 * 2);
    CPatchArchive archive;
    archive.ReadPatchHeaderFromMemory(Bytes(bytes));
    archive.ReadDirectory();
    const auto& entries = archive.Entries();
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(archive.EntryBytes(entries[0])), 4), "AAAA");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(archive.EntryBytes(entries[1])), 2), "BB");
}

TEST(PatchArchive, MissingPatchFileNamesThePath)
{
    CPatchArchive archive;
    try
    {
        archive.ReadPatchHeader("/nonexistent/PatchFileInTest");
        // Reached only when nothing was thrown; without it the test would pass although the
        // missing file went unreported.
        FAIL();
    }
    catch (const CPatchError& error)
    {
        EXPECT_STREQ(error.what(), "Could not open the patch file: '/nonexistent/PatchFileInTest'");
    }
}

struct TDamage
{
    // Printed when a case fails, because the generated test names carry only an index.
    const char* what;
    // Edits a fresh standard archive in place, and may also change its length.
    std::function<void(std::string&)> damage;
    const char* refusal;
};

class PatchArchiveRefusal : public testing::TestWithParam<TDamage>
{
};

TEST_P(PatchArchiveRefusal, IsRefusedWithItsText)
{
    std::string bytes = StandardArchive();
    GetParam().damage(bytes);
    EXPECT_EQ(Refusal(bytes), GetParam().refusal) << GetParam().what;
}

// Read from kImage, which stands earlier in this source file and is therefore already constructed
// at this point.
const size_t kH = kImage.size();
const char* const kBad = PatchTexts::kCorrupted;

// Replaces the path of entry `entry` by `path`.
std::function<void(std::string&)> Path(size_t entry, std::string path)
{
    // The captures are copies because the returned function runs long after Path has returned.
    // Padding to 256 bytes keeps the field's width, so the entries behind it stay in place; a path
    // of 256 characters leaves no terminating zero.
    return [entry, path](std::string& bytes)
    {
        std::string field = path;
        field.resize(256, '\0');
        bytes.replace(EntryField(kH, entry, 0), 256, field);
    };
}

// Replaces the patch version text by `version`.
std::function<void(std::string&)> Version(std::string version)
{
    return [version](std::string& bytes)
    {
        std::string field = version;
        field.resize(64, '\0');
        // The version text sits 16 bytes into the header, behind the magic and three 32 bit
        // numbers.
        bytes.replace(kH + 16, 64, field);
    };
}

// The numbers behind some rows: a header offset of 1114 (1197 - 83) leaves 79 bytes before the
// trailer, one too few for a header. An appended "tail" takes the trailer's place and reads as
// offset 0x6C696174. Entry 3's data starts at 1173, so a size of 1000 would end at 2173, past the
// archive's 1180 bytes. "VELMARRA" repeats entry 0 because case does not count, and "velmarra_NEW"
// is the temporary name that belongs to entry 0.
INSTANTIATE_TEST_SUITE_P(
    Fields, PatchArchiveRefusal,
    testing::Values(
        TDamage{"magic", [](std::string& b) { b[kH] = 'X'; }, kBad},
        TDamage{"archive version 2", [](std::string& b) { PutU32(b, kH + 4, 2); }, "Incorrect patcher version"},
        TDamage{"loose count above the entry count", [](std::string& b) { PutU32(b, kH + 12, 5); }, kBad},
        TDamage{"header past the end", [](std::string& b) { PutU32(b, b.size() - 4, static_cast<uint32_t>(b.size())); },
                kBad},
        TDamage{"header running into the trailer",
                [](std::string& b) { PutU32(b, b.size() - 4, static_cast<uint32_t>(b.size() - 4 - 79)); }, kBad},
        TDamage{"file shorter than a header", [](std::string& b) { b = b.substr(0, 10); }, kBad},
        TDamage{"entries past the end", [](std::string& b) { PutU32(b, kH + 8, 100); }, kBad},
        TDamage{"entry count whose directory overflows 32 bits",
                [](std::string& b)
                {
                    // 268 bytes times this count does not fit in 32 bits, so the bound on the
                    // directory's size must not be worked out in that width.
                    PutU32(b, kH + 8, 0xFFFFFFFFu);
                    PutU32(b, kH + 12, 0);
                },
                kBad},
        TDamage{"bytes appended after the archive", [](std::string& b) { b += "tail"; }, kBad},
        TDamage{"data past the end", [](std::string& b) { PutU32(b, EntryField(kH, 3, 260), 1000); }, kBad},
        TDamage{"data offset inside the directory", [](std::string& b) { PutU32(b, EntryField(kH, 1, 256), 80); },
                kBad},
        TDamage{"data offset and size overflowing 32 bits",
                [](std::string& b)
                {
                    // 0xFFFFFFF0 + 0x20 is 0x100000010; cut to 32 bits that is 0x10, which would
                    // look like data ending well inside the archive.
                    PutU32(b, EntryField(kH, 3, 256), 0xFFFFFFF0u);
                    PutU32(b, EntryField(kH, 3, 260), 0x20);
                },
                kBad},
        TDamage{"pack kind among the loose entries", [](std::string& b) { b[EntryField(kH, 1, 264)] = 1; }, kBad},
        TDamage{"loose kind among the pack entries", [](std::string& b) { b[EntryField(kH, 2, 264)] = 0; }, kBad},
        TDamage{"unknown kind", [](std::string& b) { b[EntryField(kH, 2, 264)] = 7; }, kBad},
        TDamage{"path filling its field", Path(0, std::string(256, 'a')), kBad},
        TDamage{"version filling its field", [](std::string& b) { b.replace(kH + 16, 64, std::string(64, '9')); },
                kBad},
        TDamage{"version with a line break", Version("1.2\nInstall Path=/tmp/elsewhere"), kBad},
        TDamage{"version with a carriage return", Version("1.2\r"), kBad},
        TDamage{"version with a tab", Version("1.2\tb"), kBad},
        TDamage{"version with an escape byte", Version("\x1b[2J1.2"), kBad},
        TDamage{"version with a delete byte", Version("1.2\x7f"), kBad},
        TDamage{"version beyond ASCII", Version("1.2\xc3\xa9"), kBad}, TDamage{"empty version", Version(""), kBad},
        TDamage{"absolute loose path", Path(0, "/etc/passwd"), kBad},
        TDamage{"loose path to the parent", Path(0, "../velmarra"), kBad},
        TDamage{"loose path through the parent", Path(1, "tools/../../x"), kBad},
        TDamage{"loose path with a dot part", Path(1, "./velmarra2"), kBad},
        TDamage{"loose path with an empty part", Path(1, "tools//x"), kBad},
        TDamage{"loose path ending in a slash", Path(1, "tools/"), kBad},
        TDamage{"loose path with a backslash", Path(1, "tools\\x"), kBad},
        TDamage{"loose path with a line break", Path(1, "evil\nname"), kBad},
        TDamage{"loose path with an escape byte", Path(1, "evil\x1b[31m"), kBad},
        TDamage{"loose path with a delete byte", Path(1, "tools/x\x7f"), kBad},
        TDamage{"loose path beyond ASCII", Path(1, "tools/\xc3\xa9t\xc3\xa9"), kBad},
        TDamage{"empty loose path", Path(1, ""), kBad},
        TDamage{"loose path naming the pack", Path(1, "data.pack"), kBad},
        TDamage{"loose path naming the pack's temporary", Path(1, "DATA.PACK_NEW"), kBad},
        TDamage{"loose path twice", Path(1, "VELMARRA"), kBad},
        TDamage{"loose path naming another's temporary", Path(1, "velmarra_NEW"), kBad},
        TDamage{"pack path outside DATA/", Path(2, "WORLD/x.bat"), kBad},
        TDamage{"pack path naming the root", Path(2, "DATA/"), kBad},
        TDamage{"pack path naming a folder", Path(2, "DATA/WORLD/"), kBad},
        TDamage{"pack path through the parent", Path(2, "DATA/../x.bat"), kBad},
        TDamage{"pack path with a backslash", Path(2, "DATA/WORLD\\x.bat"), kBad},
        TDamage{"pack path with a tab", Path(2, "DATA/WORLD/x\t.bat"), kBad},
        TDamage{"pack path with a carriage return", Path(3, "DATA/interface/x\r"), kBad},
        TDamage{"pack path beyond ASCII", Path(2, "DATA/WORLD/\xe9.bat"), kBad}),
    [](const testing::TestParamInfo<TDamage>& info) { return "Case" + std::to_string(info.index); });

// The header alone already refuses a version text that the patcher's question would show.
TEST(PatchArchive, TheHeaderRefusesAVersionTextBeforeTheDirectoryIsRead)
{
    for (const char* version : {"", "1.2\x1b[2J", "1.2\nInstall Path=/tmp/elsewhere", "1.2\xc3\xa9"})
    {
        std::string bytes = StandardArchive();
        Version(version)(bytes);
        CPatchArchive archive;
        std::string refusal;
        try
        {
            // No ReadDirectory follows, so the refusal can only come from the header step.
            archive.ReadPatchHeaderFromMemory(Bytes(bytes));
        }
        catch (const CPatchError& error)
        {
            refusal = error.what();
        }
        EXPECT_EQ(refusal, kBad) << version;
        // The refused text must not stay behind in the header either, where a caller that caught
        // the error could still show it.
        EXPECT_EQ(archive.Header().version, "") << version;
    }
}

TEST(PatchArchive, AcceptsTheUndamagedArchive)
{
    EXPECT_EQ(Refusal(StandardArchive()), "");
    // The lower limits: without an image the trailer holds 0, and the single empty file starts and
    // ends at 348 (80 + 268), exactly where the archive ends.
    EXPECT_EQ(Refusal(MakeArchive("1.1", {}, {{"DATA/x", ""}}, "")), "") << "L = 0, empty file, no image";
    std::string spaced = StandardArchive();
    // Space and '~' are the first and last printable ASCII characters, so both ends of the allowed
    // range are tried.
    Version("1.2 beta ~!")(spaced);
    EXPECT_EQ(Refusal(spaced), "") << "every printable character, the space among them";
    EXPECT_EQ(Refusal(MakeArchive("1.1", {{"read me ~!.txt", "x"}}, {{"DATA/a b/c~.bat", "y"}}, kImage)), "")
        << "paths of printable characters, spaces among them";
}
