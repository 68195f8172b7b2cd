// The battle list of the battle selection on small loose battle files: what an entry shows, the
// any-battle entries of the joining player, a battle whose header does not read, the sort by each
// column (strict, stable, flipping, any-battle entries pinned, marks kept), and Favourites.DAT:
// its round trip, the case-blind match, and damaged files that keep the names read before the
// damage.
#include "Modes/BattleList.h"
#include "Base/PackFile.h"
#include "Base/Setup.h"
#include "Modes/Favourites.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace
{
// Builds the text of a battle file with the fields the list shows. The intro text is derived from
// the name, so a value carried over from another battle can be recognised. A null author leaves
// the line out, which makes the list fall back to its default.
std::string Battle(const char* name, int size, bool online, const char* author)
{
    std::string text = std::string("[\r\n    .NAME \"") + name + "\"\r\n    .SIZE " + std::to_string(size) +
                       "\r\n    .ONLINE " + (online ? "TRUE" : "FALSE") + "\r\n";
    if (author)
        text += std::string("    .AUTHOR \"") + author + "\"\r\n";
    return text + "    .INTRO_TEXT \"About " + name + "\"\r\n]\r\n";
}

class BattleListFixture : public testing::Test
{
protected:
    BattleListFixture()
    {
        // The loose files of the temporary folder alone: no pack.
        m_previousPack = std::exchange(g_pPackFile, nullptr);
    }
    ~BattleListFixture() override { g_pPackFile = m_previousPack; }

    void WriteBattle(const std::string& file, const std::string& text) { m_folder.Write("DATA/WORLD/" + file, text); }

    // The shown names from the first row on.
    std::vector<std::string> Shown() const
    {
        std::vector<std::string> names;
        for (int32_t row = 0; row < m_list.Count(); ++row)
            names.push_back(m_list.Entry(row).shownName);
        return names;
    }

    // The files are read through one scratch set-up, so what one battle leaves there could show up
    // in the next. Several tests list a battle without an author after one that has it, to catch
    // just that.
    void Build(bool joining, const std::vector<std::string>& files) { m_list.BuildFrom(joining, files, m_scratch); }

    TestSupport::CTempFolder m_folder;
    TestSupport::CScopedWorkingFolder m_cwd{m_folder.Path()};
    CPackFile* m_previousPack = nullptr;
    CSetup m_scratch;
    CBattleList m_list;
};

TEST_F(BattleListFixture, EntriesShowTheFileNameWithoutExtensionAndTheHeader)
{
    WriteBattle("Ridge.BAT", Battle("The Long Ridge", 3, true, "Mara"));
    WriteBattle("Ford.BAT", Battle("Ford", 1, false, nullptr));
    Build(false, {"Ridge.BAT", "Ford.BAT"});
    ASSERT_EQ(m_list.Count(), 2);
    EXPECT_EQ(m_list.FirstRealIndex(), 0);
    const TBattleEntry& ridge = m_list.Entry(0);
    EXPECT_EQ(ridge.shownName, "Ridge") << "the file name, whatever the NAME";
    EXPECT_EQ(ridge.battleName, "The Long Ridge");
    EXPECT_EQ(ridge.introText, "About The Long Ridge");
    EXPECT_STREQ(ridge.sizeText, "3");
    EXPECT_EQ(ridge.online, 1);
    EXPECT_EQ(ridge.author, "Mara");
    EXPECT_EQ(m_list.Entry(1).author, "Quenvar") << "the default author";
    // Without sorting or skipped files, index and row are the same; the test of unreadable headers
    // shows them apart.
    EXPECT_EQ(m_list.Entry(1).index, 1);
}

TEST_F(BattleListFixture, JoiningListsTheAnyBattleEntriesFirst)
{
    WriteBattle("Ford.BAT", Battle("Ford", 1, false, nullptr));
    Build(true, {"Ford.BAT"});
    ASSERT_EQ(m_list.Count(), 3);
    // The two any-battle entries take rows 0 and 1, so the first real battle stands at row 2. Code
    // that walks the real battles has to start from FirstRealIndex and not from 0.
    EXPECT_EQ(m_list.FirstRealIndex(), 2);
    EXPECT_EQ(m_list.Entry(0).fileName, kAnyBattleKey);
    EXPECT_EQ(m_list.Entry(1).fileName, kAnyBattleNoPasswordKey);
    EXPECT_TRUE(m_list.IsAnyBattle(1));
    EXPECT_FALSE(m_list.IsAnyBattle(2));
    EXPECT_EQ(m_list.Entry(2).index, 2);
    m_list.SetMarked(0, true);
    EXPECT_FALSE(m_list.IsMarked(0)) << "an any-battle entry takes no mark";
}

TEST_F(BattleListFixture, BattleWhoseHeaderDoesNotReadIsLeftOutNotListedWithThePreviousValues)
{
    WriteBattle("Good.BAT", Battle("Good", 4, true, "Ann"));
    // The name's closing quote is missing, so the header itself cannot be read.
    WriteBattle("Broken.BAT", "[\r\n    .NAME \"Broken\r\n");
    WriteBattle("Next.BAT", Battle("Next", 2, false, nullptr));
    // Name and size are read before the bad points value, so there is enough to list the battle.
    WriteBattle("LateFault.BAT", "[\r\n    .NAME \"Late\"\r\n    .SIZE 5\r\n    .OBJETIVE_POINTS ( a b )\r\n]\r\n");
    Build(false, {"Good.BAT", "Broken.BAT", "Missing.BAT", "Next.BAT", "LateFault.BAT"});
    EXPECT_EQ(Shown(), (std::vector<std::string>{"Good", "Next", "LateFault"}));
    EXPECT_EQ(m_list.Entry(2).battleName, "Late") << "a fault past the header keeps the battle";
    EXPECT_EQ(m_list.Entry(2).size, 5);
    ASSERT_EQ(m_list.Skipped().size(), 2u);
    // rfind with position 0 looks at the start alone, so this checks that the message begins with
    // the file's name and leaves the reason after it open.
    EXPECT_EQ(m_list.Skipped()[0].rfind("Broken.BAT: ", 0), 0u) << m_list.Skipped()[0];
    EXPECT_EQ(m_list.Skipped()[1].rfind("Missing.BAT: ", 0), 0u) << m_list.Skipped()[1];
    EXPECT_EQ(m_list.Entry(1).author, "Quenvar");
    // Next.BAT is fourth in the names passed to BuildFrom, place 3, but stands in row 1 because
    // the two files before it were skipped.
    EXPECT_EQ(m_list.Entry(1).index, 3) << "the index counts the listing's place";
}

TEST_F(BattleListFixture, BuildListsTheLooseBattleFiles)
{
    WriteBattle("Ford.BAT", Battle("Ford", 1, false, nullptr));
    m_folder.Write("DATA/WORLD/Notes.txt", "not a battle");
    m_list.Build(false, m_scratch);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"Ford"}));
}

// The sort fixture: names, sizes, online flags and authors with ties and case-only differences.
class BattleSortFixture : public BattleListFixture
{
protected:
    void SetUp() override
    {
        WriteBattle("bravo.BAT", Battle("b", 2, false, "smith"));
        WriteBattle("Alpha.BAT", Battle("a", 3, true, "Jones"));
        WriteBattle("charlie.BAT", Battle("c", 2, true, "SMITH"));
        WriteBattle("ALPHA2.BAT", Battle("a2", 1, false, "jones"));
        // Neither names nor sizes are in order here, so every sort by them has work to do. The
        // ties are meant: bravo and charlie share size 2, and the authors form two pairs that
        // differ only in case.
        Build(m_joining, {"bravo.BAT", "Alpha.BAT", "charlie.BAT", "ALPHA2.BAT"});
        ASSERT_EQ(m_list.Count(), m_joining ? 6 : 4);
    }
    // Sorts, keeping a mirror of the rows that follows each reported swap: it must end as the list.
    void Sort(int32_t column)
    {
        // The copy is taken before sorting and changed by the callback alone. A caller that keeps
        // its own rows beside the list can rely on the same thing: applying the reported swaps in
        // turn gives the new order.
        std::vector<std::string> mirror = Shown();
        m_list.Sort(column, [&mirror](int32_t a, int32_t b) { std::swap(mirror[a], mirror[b]); });
        EXPECT_EQ(mirror, Shown()) << "the swaps reported are the swaps made";
    }
    std::vector<std::string> RealShown() const
    {
        std::vector<std::string> all = Shown();
        return {all.begin() + m_list.FirstRealIndex(), all.end()};
    }

    // Set by a derived fixture's constructor, which runs before SetUp reads it to choose the kind
    // of list.
    bool m_joining = false;
};

TEST_F(BattleSortFixture, SortTable)
{
    using TNames = std::vector<std::string>;
    struct TStep
    {
        int32_t column;
        bool ascending;
        TNames order;
    };
    // Each step sorts the order the previous step left, so the rows cannot be read on their own.
    // Sorting the same column again flips the direction. Online, for example, starts from Alpha,
    // bravo, charlie, ALPHA2 and moves charlie up beside Alpha. Author descending swaps the two
    // pairs but not the names inside them, so it is a stable sort the other way and not a reversed
    // list.
    const TStep steps[] = {
        {BATTLECOL_NAME, true, {"Alpha", "ALPHA2", "bravo", "charlie"}},
        {BATTLECOL_NAME, false, {"charlie", "bravo", "ALPHA2", "Alpha"}},
        {BATTLECOL_NAME, true, {"Alpha", "ALPHA2", "bravo", "charlie"}},
        // Another column starts ascending; sizes 2 and 2 keep their order (bravo before charlie).
        {BATTLECOL_SIZE, true, {"ALPHA2", "bravo", "charlie", "Alpha"}},
        {BATTLECOL_SIZE, false, {"Alpha", "bravo", "charlie", "ALPHA2"}},
        // Online first, the offline ones keeping their order.
        {BATTLECOL_ONLINE, true, {"Alpha", "charlie", "bravo", "ALPHA2"}},
        // Authors differing only in case are equal: each pair keeps its order.
        {BATTLECOL_AUTHOR, true, {"Alpha", "ALPHA2", "charlie", "bravo"}},
        {BATTLECOL_AUTHOR, false, {"charlie", "bravo", "Alpha", "ALPHA2"}},
    };
    for (const TStep& step : steps)
    {
        SCOPED_TRACE(testing::Message() << "column " << step.column << (step.ascending ? " up" : " down"));
        Sort(step.column);
        EXPECT_EQ(m_list.SortColumn(), step.column);
        EXPECT_EQ(m_list.Ascending(), step.ascending);
        EXPECT_EQ(Shown(), step.order);
    }
}

TEST_F(BattleSortFixture, NamesDifferingOnlyInCaseKeepTheirOrder)
{
    WriteBattle("same.BAT", Battle("x", 1, false, nullptr));
    // On a file system that ignores case both names lead to one file, so the checks below compare
    // the names from the listing and not what the files contain.
    WriteBattle("SAME.BAT", Battle("y", 1, false, nullptr));
    Build(false, {"SAME.BAT", "same.BAT"});
    ASSERT_EQ(m_list.Count(), 2);
    Sort(BATTLECOL_NAME);
    EXPECT_EQ(m_list.Entry(0).fileName, "SAME.BAT");
    Sort(BATTLECOL_NAME);
    // The second sort runs downwards, and equal names must still not change places.
    EXPECT_EQ(m_list.Entry(0).fileName, "SAME.BAT");
}

TEST_F(BattleSortFixture, MarksFollowTheirBattlesAndFavouritesSortFirst)
{
    // By name the list is Alpha, ALPHA2, bravo, charlie. The favourites sort then lifts ALPHA2 and
    // charlie to the top in that same order, and sorting again puts them last, still in order.
    m_list.MarkNames({"charlie.BAT", "ALPHA2.BAT"});
    Sort(BATTLECOL_NAME);
    Sort(BATTLECOL_FAVOURITE);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"ALPHA2", "charlie", "Alpha", "bravo"}));
    for (int32_t row = 0; row < m_list.Count(); ++row)
        EXPECT_EQ(m_list.IsMarked(row), row < 2) << m_list.Entry(row).shownName;
    Sort(BATTLECOL_FAVOURITE);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"Alpha", "bravo", "ALPHA2", "charlie"}));
    EXPECT_EQ(m_list.MarkedNames(), (std::vector<std::string>{"ALPHA2.BAT", "charlie.BAT"})) << "in list order";
}

class BattleSortJoiningFixture : public BattleSortFixture
{
protected:
    BattleSortJoiningFixture() { m_joining = true; }
};

TEST_F(BattleSortJoiningFixture, AnyBattleEntriesStayFirst)
{
    m_list.MarkNames({"bravo.BAT"});
    // Each column is sorted twice so that both directions are tried: a plain descending sort could
    // carry the any-battle entries to the bottom.
    for (int32_t column = 0; column < BATTLECOL_COUNT; ++column)
        for (int twice = 0; twice < 2; ++twice)
        {
            Sort(column);
            EXPECT_EQ(m_list.Entry(0).fileName, kAnyBattleKey);
            EXPECT_EQ(m_list.Entry(1).fileName, kAnyBattleNoPasswordKey);
        }
    Sort(BATTLECOL_NAME);
    EXPECT_EQ(RealShown(), (std::vector<std::string>{"Alpha", "ALPHA2", "bravo", "charlie"}));
    EXPECT_EQ(m_list.MarkedNames(), (std::vector<std::string>{"bravo.BAT"})) << "never the any-battle entries";
}

TEST_F(BattleSortJoiningFixture, FavouriteNamesMatchWithoutRegardToCaseAndOnlyRealBattles)
{
    // Three kinds of name: one that differs from its battle only in case, one that must not mark
    // an any-battle entry, and one that matches nothing and is dropped without a trace.
    m_list.MarkNames({"CHARLIE.bat", "anybattle", "Nowhere.BAT"});
    EXPECT_EQ(m_list.MarkedNames(), (std::vector<std::string>{"charlie.BAT"}));
    EXPECT_FALSE(m_list.IsMarked(0));
    m_list.MarkNames({});
    EXPECT_TRUE(m_list.MarkedNames().empty()) << "reading clears the marks first";
}

// --- Favourites.DAT ---

std::vector<uint8_t> U32(uint32_t v)
{
    return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
            static_cast<uint8_t>(v >> 24)};
}

std::vector<uint8_t> Bytes(std::initializer_list<std::vector<uint8_t>> parts)
{
    std::vector<uint8_t> out;
    for (const auto& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

// One stored name: its length without the final zero, the characters, then the zero. "One" takes 4
// + 3 + 1 = 8 bytes.
std::vector<uint8_t> Record(const std::string& name)
{
    std::vector<uint8_t> out = U32(static_cast<uint32_t>(name.size()));
    out.insert(out.end(), name.begin(), name.end());
    out.push_back(0);
    return out;
}

TEST(Favourites, EncodeWritesTheCountAndTerminatedRecordsLittleEndian)
{
    const std::vector<uint8_t> bytes = EncodeFavourites({"Ab.BAT", ""});
    // An empty name is still a full record, a length of 0 followed by its terminator, and it must
    // survive the way back.
    EXPECT_EQ(bytes, Bytes({U32(2), U32(6), {'A', 'b', '.', 'B', 'A', 'T', 0}, U32(0), {0}}));
    EXPECT_EQ(DecodeFavourites(bytes.data(), bytes.size()), (std::vector<std::string>{"Ab.BAT", ""}));
    const std::string longest(kMaxFavouriteName, 'x'), tooLong(kMaxFavouriteName + 1, 'y');
    // The middle name is left out and the count must shrink with it; otherwise the reader would
    // look for a third record.
    const std::vector<uint8_t> bounded = EncodeFavourites({longest, tooLong, "z"});
    EXPECT_EQ(DecodeFavourites(bounded.data(), bounded.size()), (std::vector<std::string>{longest, "z"}))
        << "a name the reader would refuse is not written";
}

TEST(Favourites, DamagedFilesKeepTheNamesReadBeforeTheDamage)
{
    using TNames = std::vector<std::string>;
    struct TCase
    {
        const char* what;
        std::vector<uint8_t> bytes;
        TNames names;
    };
    const std::string longName(256, 'L');
    // The reader takes records until the count is reached or one fails, and nothing after a bad
    // record is used: "Three" is lost behind the name of 256. The count is an upper limit, so 5
    // with two records gives two, and 0 gives none although one follows. A length of 0xFFFFFFFF
    // would wrap to 0 if the terminator were added in 32 bits. A zero inside a name ends it there,
    // leaving "ab". The empty case may pass a null pointer with size 0.
    const TCase cases[] = {
        {"empty file", {}, {}},
        {"short count", {2, 0}, {}},
        {"count above the records", Bytes({U32(5), Record("One"), Record("Two")}), {"One", "Two"}},
        {"length above 255", Bytes({U32(3), Record("One"), Record(longName), Record("Three")}), {"One"}},
        {"length beyond the bytes left", Bytes({U32(2), Record("One"), U32(40), {'a', 'b', 0}}), {"One"}},
        {"terminator missing at the end", Bytes({U32(2), Record("One"), U32(3), {'T', 'w', 'o'}}), {"One"}},
        {"length cut short", Bytes({U32(2), Record("One"), {7, 0}}), {"One"}},
        {"huge length", Bytes({U32(2), Record("One"), U32(0xFFFFFFFFu)}), {"One"}},
        {"zero inside a name", Bytes({U32(1), U32(5), {'a', 'b', 0, 'c', 'd', 0}}), {"ab"}},
        {"count zero", Bytes({U32(0), Record("One")}), {}},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(DecodeFavourites(c.bytes.data(), c.bytes.size()), c.names) << c.what;
}

TEST(Favourites, FileRoundTripInTheWorkingFolder)
{
    TestSupport::CTempFolder folder;
    TestSupport::CScopedWorkingFolder cwd(folder.Path());
    EXPECT_TRUE(ReadFavouritesFile().empty()) << "no file: no marks";
    ASSERT_EQ(WriteFavouritesFile({"Ford.BAT", "Ridge.BAT"}), 0);
    // The count takes 4 bytes; each record adds 4 for the length, the name and a zero: 8 + 1 for
    // "Ford.BAT" and 9 + 1 for "Ridge.BAT", 31 in all.
    EXPECT_EQ(TestSupport::ReadFile(folder.Path() + "/Favourites.DAT").size(), 4u + 4 + 9 + 4 + 10);
    EXPECT_EQ(ReadFavouritesFile(), (std::vector<std::string>{"Ford.BAT", "Ridge.BAT"}));
}
} // namespace
