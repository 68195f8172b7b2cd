/*
 * Checks how a key is turned into display text by CStringTables, which holds one table read from
 * CSV text and one read from a parsed DTB tree. The tests fill the tables from literal strings, a
 * temporary folder or the program's own data, then translate keys built by MakeNameKey. Results
 * are checked against literals, or against a plain scan of both tables that serves as the
 * reference for the indexed lookup. The last test covers the separate language functions, which
 * map names and codes to indices.
 */
#include "Base/StringTables.h"
#include "Base/Dtb.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Passes no read context, so a missing key shows only as a null result. The text belongs to the
// tables and must not be used after they are refilled or freed.
const char* Lookup(const CStringTables& tables, const char* key)
{
    return tables.Translate(MakeNameKey(key), nullptr);
}

TEST(StringTables, CsvCellsShiftOverEmptyFields)
{
    CStringTables tables;
    // When a row has two texts after the key, the second wins, as KEY_TWO shows. An empty field
    // doesn't count as a cell, so KEY_THREE's text moves up to the first text position and is
    // still found. Spaces around a text are kept.
    ASSERT_EQ(tables.ParseTranslatedStrings("KEY_ONE;First text\r\n"
                                            "KEY_TWO;Spanish;English wins\r\n"
                                            "KEY_THREE;;Shifted left\r\n"
                                            "KEY_ALONE\r\n"
                                            "KEY_QUOTED;\"Semicolons; kept\"\r\n"
                                            "key_lower;  spaced  text \r\n"
                                            "// a comment line\r\n"
                                            "KEY_ONE;Later duplicate\r\n"),
              0);
    struct TCase
    {
        const char* key;
        const char* text;
    } cases[] = {
        {"KEY_ONE", "First text"}, {"KEY_TWO", "English wins"},        {"KEY_THREE", "Shifted left"},
        {"KEY_ALONE", nullptr},    {"KEY_QUOTED", "Semicolons; kept"}, {"KEY_LOWER", "  spaced  text "},
        {"Key_One", "First text"},
    };
    for (const TCase& c : cases)
    {
        const char* got = Lookup(tables, c.key);
        if (c.text)
            EXPECT_STREQ(got, c.text) << c.key;
        else
            EXPECT_EQ(got, nullptr) << c.key;
    }
    // Eight rows give six entries: KEY_ALONE and the comment row add none, while the second
    // KEY_ONE row keeps an entry of its own even though lookup stops at the first.
    EXPECT_EQ(tables.CsvEntries().size(), 6u) << "the row with only a key is skipped";
}

TEST(StringTables, KeysLongerThan31CharactersCollideAndTheFirstWins)
{
    // The stem alone fills the 31 characters a key keeps, so both suffixes are cut off and the two
    // rows end up with equal keys.
    const std::string stem(31, 'K');
    CStringTables tables;
    tables.ParseTranslatedStrings(stem + "_FIRST;one\r\n" + stem + "_SECOND;two\r\n");
    EXPECT_STREQ(Lookup(tables, (stem + "_SECOND").c_str()), "one");
}

TEST(StringTables, CsvOverridesDtbAndMissingKeysSetTheErrorFlag)
{
    CStringTables tables;
    tables.ParseTranslatedStrings("SHARED;from the csv\r\n");
    CDtbReader reader;
    ASSERT_EQ(reader.ParseText("[ .A ( \"SHARED\" \"from the dtb\" ) .B ( \"DTB_ONLY\" \"only here\" ) ]"), 0);
    ASSERT_EQ(tables.ReadStringsDtb(reader.Root()), 0);
    EXPECT_STREQ(Lookup(tables, "shared"), "from the csv");
    EXPECT_STREQ(Lookup(tables, "DTB_ONLY"), "only here");

    int32_t error = 0;
    TDtbReadCtx ctx{"test", "test", "", &error, 1, 0};
    EXPECT_EQ(tables.Translate(MakeNameKey("NOWHERE"), &ctx), nullptr);
    EXPECT_EQ(error, 1);
    // Cleared by hand so that the next check proves a successful lookup leaves the flag alone.
    error = 0;
    EXPECT_NE(tables.Translate(MakeNameKey("SHARED"), &ctx), nullptr);
    EXPECT_EQ(error, 0);
}

TEST(StringTables, MalformedDtbTablesAreRefused)
{
    struct TCase
    {
        const char* name;
        const char* text;
        // Counts the entry being read when the fault was met: in ValueInsteadOfList, .A gives one
        // and .B adds a second before its plain value is refused.
        size_t entries;
    } cases[] = {
        {"EmptyRoot", "[ ]", 0},
        {"ValueInsteadOfList", "[ .A ( \"OK\" \"fine\" ) .B plain ]", 2},
        {"KeyWithoutText", "[ .A ( \"ALONE\" ) ]", 1},
        {"TextIsAList", "[ .A ( \"K\" ( x ) ) ]", 1},
    };
    for (const TCase& c : cases)
    {
        CDtbReader reader;
        // The texts are well formed as DTB, so parsing must succeed; the refusal has to come from
        // ReadStringsDtb.
        ASSERT_EQ(reader.ParseText(c.text), 0) << c.name;
        CStringTables tables;
        EXPECT_EQ(tables.ReadStringsDtb(reader.Root()), 1) << c.name;
        EXPECT_EQ(tables.DtbEntries().size(), c.entries) << c.name << ": entries read so far stay";
    }
}

TEST(StringTables, LoadsBothFilesFromTheDataFolder)
{
    TestSupport::CTempFolder folder;
    folder.Write("DATA/INTERFACE/TranslatedStrings.CSV", "HELLO;Hello from the csv\r\n");
    folder.Write("DATA/INTERFACE/Strings.DTB", "[ .S ( \"BYE\" \"Goodbye\" ) ]\r\n");
    // The loaders take no path and look under the current folder, so this must come before them.
    TestSupport::CScopedWorkingFolder cwd(folder.Path());
    CStringTables tables;
    ASSERT_EQ(tables.LoadTranslatedStrings(), 0);
    ASSERT_EQ(tables.LoadStringsDtb(), 0);
    g_pStringTables = &tables;
    EXPECT_STREQ(TranslateString(MakeNameKey("hello"), nullptr), "Hello from the csv");
    EXPECT_STREQ(TranslateString(MakeNameKey("bye"), nullptr), "Goodbye");
    // The global points at a local object, so it is cleared before that object dies. The checks
    // above are EXPECTs, which carry on after a failure, so this line is still reached.
    g_pStringTables = nullptr;
}

TEST(StringTables, MissingFilesFail)
{
    TestSupport::CTempFolder folder;
    TestSupport::CScopedWorkingFolder cwd(folder.Path());
    CStringTables tables;
    EXPECT_NE(tables.LoadTranslatedStrings(), 0);
    EXPECT_NE(tables.LoadStringsDtb(), 0);
}

// Every key the program's own data names resolves to English text.
TEST(StringTables, ShippedTablesLoadAndTranslateTheLoadingTips)
{
    TestSupport::CScopedWorkingFolder cwd(TestSupport::SourceDir() + "/Data");
    CStringTables tables;
    ASSERT_EQ(tables.LoadTranslatedStrings(), 0);
    ASSERT_EQ(tables.LoadStringsDtb(), 0);
    for (const char* key : {"ADV000", "ADV001", "ADV019", "Allies", "Axis", "Neutral", "GARRISON_UNIT",
                            "PARATROOPER_UNIT", "ALLIED_AIRFIELD", "AXIS_AIRFIELD"})
    {
        const char* text = Lookup(tables, key);
        // Must be an ASSERT: building a std::string from a null text below would be undefined.
        ASSERT_NE(text, nullptr) << key;
        EXPECT_GT(std::string(text).size(), 3u) << key;
    }
}

// The lookup by definition: the first entry of the key that has a text, the CSV table before the
// DTB one.
const char* ScanBothTables(const CStringTables& tables, const TNameKey& key)
{
    for (const auto* table : {&tables.CsvEntries(), &tables.DtbEntries()})
        for (const CStringTables::TEntry& entry : *table)
            if (entry.text && NameKeyEquals(entry.key, key))
                return entry.text.get();
    return nullptr;
}

// Every key of the tables and a few absent ones give the very text (or null) the scan gives.
void ExpectIndexAgreesWithTheScan(const CStringTables& tables, const char* name)
{
    size_t keys = 0;
    for (const auto* table : {&tables.CsvEntries(), &tables.DtbEntries()})
        for (const CStringTables::TEntry& entry : *table)
        {
            // Compares pointers, not characters, so the index must return the same entry's text as
            // the scan; equal wording from a duplicate would fail.
            EXPECT_EQ(tables.Translate(entry.key, nullptr), ScanBothTables(tables, entry.key))
                << name << ": " << NameKeyText(entry.key);
            ++keys;
        }
    // Empty tables would pass the loop above without checking anything.
    EXPECT_GT(keys, 0u) << name;
    // Includes near misses of real keys, such as ADV and ADV0000 around ADV000, which a prefix
    // match would wrongly accept, and a key of exactly 31 characters.
    for (const char* missing : {"NOWHERE", "", "ADV", "ADV0000", "ALLIES_", "A_KEY_OF_THIRTY_ONE_CHARACTERS_"})
    {
        int32_t error = 0;
        TDtbReadCtx ctx{"test", "test", "", &error, 1, 0};
        const TNameKey key = MakeNameKey(missing);
        EXPECT_EQ(tables.Translate(key, &ctx), ScanBothTables(tables, key)) << name << ": " << missing;
        EXPECT_EQ(error != 0, ScanBothTables(tables, key) == nullptr) << name << ": " << missing;
    }
}

TEST(StringTables, IndexedLookupGivesWhatAScanOfBothTablesGives)
{
    CStringTables shipped;
    {
        TestSupport::CScopedWorkingFolder cwd(TestSupport::SourceDir() + "/Data");
        ASSERT_EQ(shipped.LoadTranslatedStrings(), 0);
        ASSERT_EQ(shipped.LoadStringsDtb(), 0);
    }
    ExpectIndexAgreesWithTheScan(shipped, "shipped");

    // Duplicates within and across the tables, a key cut at 31 characters, and a DTB entry
    // without a text before one with a text.
    const std::string stem(31, 'Q');
    CStringTables crafted;
    crafted.ParseTranslatedStrings("DUP;first\r\nDUP;second\r\nboth;csv\r\n" + stem + "_A;cut one\r\n" + stem +
                                   "_B;cut two\r\nALONE\r\n");
    CDtbReader reader;
    ASSERT_EQ(reader.ParseText("[ .A ( \"GAP\" ) .B ( \"GAP\" \"after the gap\" ) .C ( \"BOTH\" \"dtb\" ) ]"), 0);
    // The result is 1, yet reading goes on past the textless GAP entry: the second GAP and BOTH
    // are still found below.
    EXPECT_EQ(crafted.ReadStringsDtb(reader.Root()), 1) << "the entry without a text is malformed";
    ExpectIndexAgreesWithTheScan(crafted, "crafted");
    EXPECT_STREQ(Lookup(crafted, "DUP"), "first");
    EXPECT_STREQ(Lookup(crafted, "GAP"), "after the gap");
    EXPECT_STREQ(Lookup(crafted, "BOTH"), "csv");
    EXPECT_STREQ(Lookup(crafted, (stem + "_B").c_str()), "cut one");

    // Reading a table again replaces what the index gives; freeing empties it.
    crafted.ParseTranslatedStrings("DUP;replaced\r\n");
    EXPECT_STREQ(Lookup(crafted, "DUP"), "replaced");
    // The new CSV text no longer has this key, so the DTB entry it used to hide now answers; the
    // DTB table itself is untouched by the CSV read.
    EXPECT_STREQ(Lookup(crafted, "BOTH"), "dtb");
    EXPECT_EQ(Lookup(crafted, (stem + "_A").c_str()), nullptr);
    crafted.loaded = 1;
    crafted.Free();
    EXPECT_EQ(Lookup(crafted, "GAP"), nullptr);
}

TEST(Languages, NamesAndCodesLookUpWithoutRegardToCase)
{
    // Unknown or null text gives 0, which is also the index of the language with code 1033, so a
    // caller can't tell a failed lookup from that language. Names and codes are separate lookups:
    // "1036" gives 3 as a code but 0 as a name.
    struct TCase
    {
        const char* text;
        int32_t byName;
        int32_t byCode;
    } cases[] = {{"german", 2, 0}, {"ITALIAN", 4, 0}, {"1036", 0, 3},
                 {"1034", 0, 1},   {"KLINGON", 0, 0}, {nullptr, 0, 0}};
    for (const TCase& c : cases)
    {
        EXPECT_EQ(LanguageFromName(c.text), c.byName) << (c.text ? c.text : "null");
        EXPECT_EQ(LanguageFromCode(c.text), c.byCode) << (c.text ? c.text : "null");
    }
    EXPECT_STREQ(LanguageSuffix(3), "_FR");
    EXPECT_STREQ(LanguageCode(0), "1033");
    // One past index 4, the highest the cases above return; the answer is null rather than a
    // fallback name.
    EXPECT_EQ(LanguageName(5), nullptr);
}
} // namespace
