/*
 * Tests the 32-byte name keys, the running checksum, the asterisk key and value text, and two
 * small string helpers. Keys are built by each maker and then checked for their text and for zeros
 * behind it, which wordwise equality relies on. Checksums run through an accumulator of sum and
 * rotation that is passed from call to call, so the order of the data matters. Tests that need
 * files write them to a temporary folder.
 */
#include "Base/NameKey.h"
#include "Base/Checksum.h"
#include "Base/TextHelpers.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
// The scan is bounded, so a key without a terminator gives a length of 32 and passes here with
// nothing to check. The caller therefore tests byte 31 separately.
bool TailIsZero(const TNameKey& key)
{
    const size_t n = ::strnlen(key.text, 32);
    for (size_t i = n; i < 32; ++i)
        if (key.text[i] != 0)
            return false;
    return true;
}

TEST(NameKey, MakersUpperCaseCutAt31AndZeroFill)
{
    const std::string forty(40, 'q');
    // Bytes after the first zero must not reach the key, or two fields with the same name would
    // give unequal keys.
    const uint8_t fieldWithJunk[32] = {'m', 'u', 'z', 'z', 'l', 'e', 0, 'j', 'u', 'n', 'k'};
    uint8_t fullField[32];
    // No terminator anywhere: the maker must stop by itself after 31 characters and not read on
    // past the field.
    std::memset(fullField, 'a', sizeof(fullField));
    struct TCase
    {
        const char* name;
        TNameKey key;
        std::string expected;
    } cases[] = {
        {"Plain", MakeNameKey("abc"), "ABC"},
        {"OnlyLettersChangeCase", MakeNameKey("ctrl_x-9 é"), "CTRL_X-9 é"},
        {"FortyCharactersKeep31", MakeNameKey(forty.c_str()), std::string(31, 'Q')},
        {"NullIsAllZero", MakeNameKey(nullptr), ""},
        {"ViewEndsAtItsLength", MakeNameKey(std::string_view("tiger tank", 5)), "TIGER"},
        {"ViewEndsAtAZeroInside", MakeNameKey(std::string_view("ab\0cd", 5)), "AB"},
        {"FieldEndsAtItsFirstZero", MakeNameKeyFromField(fieldWithJunk), "MUZZLE"},
        {"FieldWithoutZeroKeeps31", MakeNameKeyFromField(fullField), std::string(31, 'A')},
        {"Numbered",
         []
         {
             TNameKey k;
             // The last two arguments are the digit count and the number, so 7 in two digits
             // becomes "07". A null second part is simply left out, as in the next row.
             MakeNumberedNameKey(k, "break_mark", "_", 2, 7);
             return k;
         }(),
         "BREAK_MARK_07"},
        {"NumberedWithoutSecond",
         []
         {
             TNameKey k;
             MakeNumberedNameKey(k, "adv", nullptr, 3, 12);
             return k;
         }(),
         "ADV012"},
        {"NumberedCutAt31",
         []
         {
             TNameKey k;
             // 26 letters and "ABCDE" fill the 31 characters, so the number is lost altogether.
             // Numbered names with a long base can therefore collide.
             MakeNumberedNameKey(k, "abcdefghijklmnopqrstuvwxyz", "abcdef", 4, 1234);
             return k;
         }(),
         "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDE"},
        {"Formatted",
         []
         {
             TNameKey k;
             FormatNameKey(k, "weather_%s_%s", "snow", "night");
             return k;
         }(),
         "WEATHER_SNOW_NIGHT"},
        {"FormattedLongIsCut",
         []
         {
             TNameKey k;
             FormatNameKey(k, "%s%s", "0123456789012345678901234567890123", "zz");
             return k;
         }(),
         "0123456789012345678901234567890"},
        {"FormattedThenNumbered",
         []
         {
             TNameKey k;
             // The digit count and number come before the format here, and the number is appended
             // after the formatted text.
             FormatNameKeyVa(k, 2, 3, "%s_group_", "text");
             return k;
         }(),
         "TEXT_GROUP_03"},
    };
    for (const TCase& c : cases)
    {
        EXPECT_EQ(NameKeyText(c.key), c.expected) << c.name;
        // Equality compares the whole key, so stray bytes behind the text would make two equal
        // names differ.
        EXPECT_TRUE(TailIsZero(c.key)) << c.name;
        EXPECT_EQ(c.key.text[31], 0) << c.name;
    }
}

TEST(NameKey, EqualityIsWordwiseAfterMaking)
{
    EXPECT_TRUE(NameKeyEquals(MakeNameKey("abc"), MakeNameKey("ABC")));
    EXPECT_FALSE(NameKeyEquals(MakeNameKey("abc"), MakeNameKey("abcd")));
    const std::string a = std::string(31, 'k') + "one", b = std::string(31, 'k') + "two";
    EXPECT_TRUE(MakeNameKey(a.c_str()) == MakeNameKey(b.c_str())) << "names that differ after 31 characters collide";
    TNameKey dirty = MakeNameKey("abc");
    dirty.text[30] = 'Z'; // not zero-filled: a raw copy never equals a made key
    EXPECT_FALSE(dirty == MakeNameKey("abc"));
}

TEST(NameKey, AppendXOnlyBelow31Characters)
{
    char shortText[32] = "ICON";
    AppendNameKeyX(shortText);
    EXPECT_STREQ(shortText, "ICONX");
    char full[32];
    // 31 letters and a terminator fill the buffer. An X would take the terminator's place, so the
    // text must stay as it is.
    std::memset(full, 'A', 31);
    full[31] = 0;
    AppendNameKeyX(full);
    EXPECT_EQ(std::strlen(full), 31u);
}

// Each whole little-endian word, then each leftover byte, is rotated right by the running count
// and added to the sum, and the count goes up by one. For the bytes 2, 2, 4 that is 2, then 2 >> 1
// = 1, then 4 >> 2 = 1: a sum of 4 and a rotation of 3.
TEST(Checksum, WordsThenTrailingBytesRotateRightOneStepEach)
{
    struct TCase
    {
        const char* name;
        std::string bytes;
        uint32_t sum;
        uint32_t rotation;
    } cases[] = {
        {"Empty", "", 0, 0},
        {"OneWord", std::string("\x01\x00\x00\x00", 4), 1, 1},
        {"FiveBytes", std::string("\x04\x03\x02\x01\x01", 5), 0x01020304u + 0x80000000u, 2},
        {"SecondWordRotatedByOne", std::string("\x00\x00\x00\x00\x03\x00\x00\x00", 8), 0x80000001u, 2},
        {"ThreeLoneBytes", std::string("\x02\x02\x04", 3), 2 + 1 + 1, 3},
    };
    for (const TCase& c : cases)
    {
        TChecksum acc;
        AddChecksum(acc, c.bytes.data(), c.bytes.size());
        EXPECT_EQ(acc.sum, c.sum) << c.name;
        EXPECT_EQ(acc.rotation, c.rotation) << c.name;
    }
}

TEST(Checksum, RotationWrapsAt32AndCarriesAcrossFiles)
{
    // Words 0 to 31 use up the rotations 0 to 31. The 33rd starts over at 0, so its 1 is added
    // unshifted and the count ends at 1.
    std::string words(33 * 4, '\0');
    words[32 * 4] = 1; // the 33rd word is rotated by 0 again
    TChecksum acc;
    AddChecksum(acc, words.data(), words.size());
    EXPECT_EQ(acc.sum, 1u);
    EXPECT_EQ(acc.rotation, 1u);

    TestSupport::CTempFolder folder;
    const std::string a = folder.Write("a.bin", "first");
    const std::string b = folder.Write("b.bin", "second!");
    TChecksum ab, ba, whole;
    ChecksumFile(ab, a.c_str());
    ChecksumFile(ab, b.c_str());
    ChecksumFile(ba, b.c_str());
    ChecksumFile(ba, a.c_str());
    // Two calls, not one over the joined text: leftover bytes are summed at the end of each call.
    // "first" is a word and one byte, whereas twelve joined bytes would be three words and a
    // different sum.
    AddChecksum(whole, "first", 5);
    AddChecksum(whole, "second!", 7);
    EXPECT_EQ(ab.sum, whole.sum);
    EXPECT_NE(ab.sum, ba.sum) << "the order of the files counts";

    TChecksum missing;
    // A file that cannot be opened leaves both the sum and the rotation as they were.
    ChecksumFile(missing, (folder.Path() + "/nothing.bin").c_str());
    ChecksumFilePath(missing, folder.Path() + "/", "nothing.bin");
    EXPECT_EQ(missing.sum, 0u);
    EXPECT_EQ(missing.rotation, 0u);
}

// A file longer than the blocks it is read in, with bytes past its last whole word, sums as its
// bytes do at once.
TEST(Checksum, AFileOfManyBlocksSumsAsItsBytesAtOnce)
{
    TestSupport::CTempFolder folder;
    std::string bytes(200003, '\0');
    // The product alone repeats every 256 bytes; the slowly growing second term breaks that
    // pattern, so a block read twice or skipped is likely to show. The size is 50000 words and
    // three bytes.
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 7 + i / 251);
    const std::string path = folder.Write("big.bin", bytes);
    // Both start from the same non-zero state, so reading the file has to continue the accumulator
    // and not reset it.
    TChecksum fromFile{5, 3}, direct{5, 3};
    ChecksumFile(fromFile, path.c_str());
    AddChecksum(direct, bytes.data(), bytes.size());
    EXPECT_EQ(fromFile.sum, direct.sum);
    EXPECT_EQ(fromFile.rotation, direct.rotation);
}

TEST(Checksum, BattleFileIsReadFromTheWorldFolder)
{
    TestSupport::CTempFolder folder;
    folder.Write("DATA/WORLD/01_Test.BAT", "[ .NAME x ]");
    // The battle file is looked up by name relative to the working folder, under DATA/WORLD, so
    // the working folder has to be set before the call.
    TestSupport::CScopedWorkingFolder cwd(folder.Path());
    TChecksum byName, direct;
    ChecksumBattleFile("01_Test.BAT", byName);
    AddChecksum(direct, "[ .NAME x ]", 11);
    EXPECT_EQ(byName.sum, direct.sum);
    EXPECT_EQ(byName.rotation, direct.rotation);
}

TEST(KeyValueText, LinesOfAsteriskKeyAndValue)
{
    CKeyValueText table;
    table.SetText("*Altura  12\r\n"
                  "not an entry\r\n"
                  "*File\r\n"
                  "  *Indented\r\n"
                  "*Name Dejavu Sans\r\n"
                  "*Last");
    ASSERT_EQ(table.Parse(), 0);
    struct TCase
    {
        const char* key;
        // One space after the key is taken as the separator and the rest of the line is the value:
        // the second space before 12 stays, and so does the one inside "Dejavu Sans".
        const char* value;
    } cases[] = {{"Altura", " 12"}, {"File", ""}, {"Name", "Dejavu Sans"}, {"Last", ""}};
    // The plain line and the indented one are dropped, while the last entry counts although no
    // line break follows it.
    ASSERT_EQ(table.Count(), 4);
    for (const TCase& c : cases)
    {
        int32_t i = table.Find(c.key);
        ASSERT_GE(i, 0) << c.key;
        EXPECT_STREQ(table.Value(i), c.value) << c.key;
    }
    EXPECT_EQ(table.Find("altura"), -1) << "keys are case-sensitive";
    EXPECT_EQ(table.Find("Indented"), -1) << "a line must begin with the asterisk";
}

TEST(KeyValueText, LoadNeedsAFileWithBytes)
{
    TestSupport::CTempFolder folder;
    CKeyValueText table;
    table.path = folder.Write("empty.txt", "");
    // Load returns 0 for success and 1 for failure, and an empty file counts as a failure just
    // like a missing one.
    EXPECT_EQ(table.Load(), 1);
    table.path = folder.Path() + "/missing.txt";
    EXPECT_EQ(table.Load(), 1);
    table.path = folder.Write("font.txt", "*Size 14");
    ASSERT_EQ(table.Load(), 0);
    // Load brings in the text; the entries are looked up after Parse has run.
    table.Parse();
    ASSERT_EQ(table.Find("Size"), 0);
    EXPECT_STREQ(table.Value(0), "14");
}

TEST(TextHelpers, AppendStringStaysWithinItsCapacity)
{
    struct TCase
    {
        const char* start;
        size_t capacity;
        const char* source;
        const char* expected;
    } cases[] = {
        {"ab", 8, "cd", "abcd"},
        {"ab", 5, "cdef", "abcd"},
        {"abcd", 5, "x", "abcd"},
        {"", 1, "x", ""},
    };
    for (const TCase& c : cases)
    {
        char buffer[16] = {};
        std::strcpy(buffer, c.start);
        // Everything behind the terminator is marked, so a write beyond the capacity is seen even
        // when the visible text is right.
        std::memset(buffer + std::strlen(c.start) + 1, '#', sizeof(buffer) - std::strlen(c.start) - 1);
        AppendString(buffer, c.capacity, c.source);
        EXPECT_STREQ(buffer, c.expected) << c.start << "+" << c.source;
        for (size_t i = c.capacity; i < sizeof(buffer); ++i)
            EXPECT_EQ(buffer[i], '#') << "nothing written past the capacity, at " << i;
    }
    EXPECT_EQ(DupString(nullptr), nullptr);
    EXPECT_STREQ(DupString("Valmont").get(), "Valmont");
}
} // namespace
