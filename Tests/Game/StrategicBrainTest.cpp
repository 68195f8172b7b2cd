// The strategic brain's tables: six rows of eleven values per side read from StrategicBrain.DTB,
// converted as the brain uses them, the errors that stop the world from starting, and the threat
// it samples along a line from the domination strengths.
#include "Game/Ent/Brain/StrategicBrain.h"

#include "Base/NameTables.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <utility>

namespace
{
// Six rows whose values tell their row and column apart: row r, column c holds r * 100 + c.
std::string Table(const char* name, int32_t rows = kStrategicRows, const char* order = "MOVE",
                  const char* badValue = nullptr)
{
    // The text follows the format InitFromText parses: a named block in braces holding one
    // parenthesised list per row. Since each number encodes its own place, a value read from the
    // wrong row or column shows up at once: row 5, column 7 is 507.
    std::string text = std::string(".") + name + "\n{\n";
    for (int32_t r = 0; r < rows; ++r)
    {
        text += "    .ROW (";
        for (int32_t c = 1; c <= kStrategicColumns; ++c)
        {
            // Column 10 takes a command name, not a number. Row 0 holds ATTACK whatever the caller
            // passes, so one table can carry two different orders; badValue replaces only row 1,
            // column 5.
            if (c == 10)
                text += std::string(" ") + (r == 0 ? "ATTACK" : order);
            else if (c == 5 && r == 1 && badValue)
                text += std::string(" ") + badValue;
            else
                text += " " + std::to_string(r * 100 + c);
        }
        text += " )\n";
    }
    return text + "}\n";
}

// Puts the two side blocks into one bracketed list, the whole text InitFromText takes. Either
// argument may be empty to leave that side's block out.
std::string File(const std::string& allies, const std::string& axis)
{
    return "[\n" + allies + axis + "]\n";
}

TEST(StrategicBrain, ConstructionZeroesEverything)
{
    const CStrategicBrain brain;
    for (int32_t side = 0; side < 2; ++side)
        for (const TStrategicRow& row : brain.Table(side).rows)
        {
            EXPECT_EQ(row.preferredFactor, 0.0f);
            EXPECT_EQ(row.baseDelay, 0.0f);
            EXPECT_EQ(row.order, 0);
        }
    // Three factors are read although there are only two tables.
    for (int32_t side = 0; side < 3; ++side)
        EXPECT_EQ(brain.StrategicFactor(side), 0.0f);
    EXPECT_EQ(brain.NextRevaluationTime(), 0.0f);
}

TEST(StrategicBrain, ScalesTheColumnsAndLooksUpTheOrders)
{
    CStrategicBrain brain;
    // CHARGE goes into rows 1 to 5 of the Axis table only. The load must still return 0, so an
    // unknown order name is not an error.
    ASSERT_EQ(brain.InitFromText(File(Table("BRAIN_ALLIES"), Table("BRAIN_AXIS", 6, "CHARGE")), 1234.5f), 0)
        << brain.LastError();
    for (int32_t side = 0; side < 2; ++side)
        for (int32_t r = 0; r < kStrategicRows; ++r)
        {
            const TStrategicRow& row = brain.Table(side).rows[r];
            // Columns 1 to 7 arrive unchanged, 8 and 9 are scaled by 0.1 and 11 by 60. For row 5
            // the base is 500, so conditionThreshold is 508 * 0.1 = 50.8 and baseDelay is 511 * 60
            // = 30660.
            const float base = static_cast<float>(r * 100);
            EXPECT_FLOAT_EQ(row.preferredFactor, base + 1);
            EXPECT_FLOAT_EQ(row.column2, base + 2);
            EXPECT_FLOAT_EQ(row.distanceWeight, base + 3);
            EXPECT_FLOAT_EQ(row.column4, base + 4);
            EXPECT_FLOAT_EQ(row.enemyPresenceWeight, base + 5);
            EXPECT_FLOAT_EQ(row.ownPresenceWeight, base + 6);
            EXPECT_FLOAT_EQ(row.distanceScale, base + 7);
            EXPECT_FLOAT_EQ(row.conditionThreshold, (base + 8) * 0.1f);
            EXPECT_FLOAT_EQ(row.categoryWeight, (base + 9) * 0.1f);
            EXPECT_FLOAT_EQ(row.baseDelay, (base + 11) * 60.0f);
        }
    EXPECT_EQ(brain.Table(0).rows[0].order, 2); // ATTACK
    EXPECT_EQ(brain.Table(0).rows[1].order, 6); // MOVE
    EXPECT_EQ(brain.Table(1).rows[0].order, 2);
    EXPECT_EQ(brain.Table(1).rows[1].order, 41); // a name the command table lacks: none
    // The time handed to InitFromText becomes the next revaluation time as it stands.
    EXPECT_EQ(brain.NextRevaluationTime(), 1234.5f);
    EXPECT_EQ(brain.HoldingSide(), 2);
}

TEST(StrategicBrain, AnAbsentBlockIsNoErrorAndKeepsItsTable)
{
    CStrategicBrain brain;
    ASSERT_EQ(brain.InitFromText(File("", Table("BRAIN_AXIS")), 60.0f), 0) << brain.LastError();
    // The Allies table keeps the zeros it was constructed with, while row 5, column 1 of the Axis
    // table reads 501.
    EXPECT_EQ(brain.Table(0).rows[0].preferredFactor, 0.0f);
    EXPECT_FLOAT_EQ(brain.Table(1).rows[5].preferredFactor, 501.0f);
}

// One faulty Allies table and what the load must report about it.
struct TBadTables
{
    const char* name;
    std::string allies;
    // Looked for anywhere in the error text, so it need not include the file name or the line
    // number.
    const char* fault;
    // True where the block has the right shape and only a value is bad. The rows are then still
    // converted and the test checks them.
    bool alliesRowsRead;
};

TEST(StrategicBrain, AnErrorInTheAlliesTableFailsAndLeavesTheAxisTableUnread)
{
    // Shape faults (a wrong row count, a short row, a plain value in place of the block) are told
    // apart from a bad value inside a well-formed row. The "5x" case shows that a number must fill
    // the whole value: a leading digit is not enough.
    const TBadTables cases[] = {
        {"five rows", Table("BRAIN_ALLIES", 5), "BRAIN_ALLIES must hold exactly 6 rows", false},
        {"seven rows", Table("BRAIN_ALLIES", 7), "must hold exactly 6 rows", false},
        {"a word for a number", Table("BRAIN_ALLIES", 6, "MOVE", "many"), "value 5 is not a number", true},
        {"trailing letters", Table("BRAIN_ALLIES", 6, "MOVE", "5x"), "value 5 is not a number", true},
        {"a list for a number", Table("BRAIN_ALLIES", 6, "MOVE", "( 1 )"), "value 5 is not a number", true},
        {"a short row", ".BRAIN_ALLIES { .R ( 1 2 ) .R ( 1 ) .R ( 1 ) .R ( 1 ) .R ( 1 ) .R ( 1 ) }\n",
         "a row must list 11 values", false},
        {"a value for the block", ".BRAIN_ALLIES 6\n", "must hold exactly 6 rows", false},
    };
    for (const TBadTables& c : cases)
    {
        CStrategicBrain brain;
        EXPECT_EQ(brain.InitFromText(File(c.allies, Table("BRAIN_AXIS")), 30.0f), 1) << c.name;
        const std::string& error = brain.LastError();
        // A result of 0 from rfind with start 0 means the error begins with this prefix.
        EXPECT_EQ(error.rfind("DATA/SCRIPTS/DATATABLES/StrategicBrain.DTB line ", 0), 0u) << error;
        EXPECT_NE(error.find(c.fault), std::string::npos) << c.name << ": " << error;
        // The Axis block is valid in every case, so zeros here show that reading stopped at the
        // Allies error.
        for (const TStrategicRow& row : brain.Table(1).rows)
            EXPECT_EQ(row.preferredFactor, 0.0f) << c.name;
        // Every row is converted even when a value fails; the failed value counts as 0.
        if (c.alliesRowsRead)
        {
            // Row 5 comes after the bad value in row 1, so 507 shows the conversion carried on
            // past it.
            EXPECT_FLOAT_EQ(brain.Table(0).rows[5].distanceScale, 507.0f) << c.name;
            EXPECT_EQ(brain.Table(0).rows[1].enemyPresenceWeight, 0.0f) << c.name;
        }
        // A table error still sets the time, unlike a text that cannot be parsed at all.
        EXPECT_EQ(brain.NextRevaluationTime(), 30.0f) << c.name;
    }
}

TEST(StrategicBrain, AnErrorInTheAxisTableFailsAfterTheAlliesTableIsRead)
{
    CStrategicBrain brain;
    EXPECT_EQ(brain.InitFromText(File(Table("BRAIN_ALLIES"), Table("BRAIN_AXIS", 4)), 0.0f), 1);
    EXPECT_FLOAT_EQ(brain.Table(0).rows[2].preferredFactor, 201.0f);
    // Four rows were supplied, yet row 2 stays 0: the row count is checked before any row is
    // stored.
    EXPECT_EQ(brain.Table(1).rows[2].preferredFactor, 0.0f);
}

TEST(StrategicBrain, AFileThatCannotBeReadLeavesTheTablesAndTheTimeUntouched)
{
    CStrategicBrain brain;
    ASSERT_EQ(brain.InitFromText(File(Table("BRAIN_ALLIES"), ""), 10.0f), 0);
    // The block and the list are never closed, so parsing fails before any table or the time is
    // touched; both keep the values of the first load.
    EXPECT_NE(brain.InitFromText("[ .BRAIN_ALLIES { ", 99.0f), 0);
    EXPECT_NE(brain.LastError().find("StrategicBrain.DTB: cannot be parsed"), std::string::npos) << brain.LastError();
    EXPECT_FLOAT_EQ(brain.Table(0).rows[0].preferredFactor, 1.0f);
    EXPECT_EQ(brain.NextRevaluationTime(), 10.0f);

    // An empty working folder makes Init fail at reading the file, before there is any text to
    // parse.
    TestSupport::CTempFolder empty;
    TestSupport::CScopedWorkingFolder cwd(empty.Path());
    EXPECT_EQ(brain.Init(99.0f), 1);
    EXPECT_EQ(brain.LastError(), "DATA/SCRIPTS/DATATABLES/StrategicBrain.DTB: cannot be read");
    EXPECT_EQ(brain.NextRevaluationTime(), 10.0f);
}

// Domination strengths by 2500-unit cell, counting the cells asked for.
class CFakeDomination final : public IDominationSource
{
public:
    void StrengthsAt(float x, float y, int32_t& allies, int32_t& axis) const override
    {
        ++asked;
        // Floor, not truncation, keeps negative coordinates in their own cell: x = -1 falls in
        // cell -1, where a plain cast would give 0. Using find leaves absent cells out of the map,
        // and they count as 0 for both sides.
        const auto it =
            cells.find({static_cast<int32_t>(std::floor(x / 2500.0f)), static_cast<int32_t>(std::floor(y / 2500.0f))});
        allies = it == cells.end() ? 0 : it->second.first;
        axis = it == cells.end() ? 0 : it->second.second;
    }

    int64_t SideStrengthIn(const TRectF&, int32_t) const override { return 0; }

    // Cell column and row, mapped to the strengths of the Allies and then the Axis.
    std::map<std::pair<int32_t, int32_t>, std::pair<int32_t, int32_t>> cells;
    // Mutable because StrengthsAt is const but has to count its calls.
    mutable int32_t asked = 0;
};

class StrategicThreat : public testing::Test
{
protected:
    StrategicThreat()
    {
        // The cell west of the origin is the start's alone, the one east of it the end's alone.
        domination.cells[{-1, 0}] = {0, 50};
        domination.cells[{0, 0}] = {0, 10};
        domination.cells[{1, 0}] = {30, 0};
        // The brain keeps a pointer to the fixture's own grid. The grid is declared first, so it
        // is destroyed after the brain.
        brain.domination = &domination;
    }

    CFakeDomination domination;
    CStrategicBrain brain;
};

// The result is the asked side's share of all strength sampled: Allies 30 of 30 + 10 gives 0.75.
// Had the start been sampled too, its Axis 50 + 10 would have made it 30 of 100.
TEST_F(StrategicThreat, AShortLineSamplesOnlyItsEndFourCells)
{
    // 2800 + 500 units of line: one step covers it, so the only sample is the end point.
    EXPECT_FLOAT_EQ(brain.ThreatAt({0.0f, 0.0f, 0.0f}, {2800.0f, 0.0f, 0.0f}, SIDE_ALLIES), 0.75f);
    EXPECT_EQ(domination.asked, 4);
}

TEST_F(StrategicThreat, ALongLineSamplesEveryStepAndTheEnd)
{
    // 10500 units: samples at t = 0, 0.32, 0.64 and then the end itself.
    const float share = brain.ThreatAt({0.0f, 0.0f, 0.0f}, {10000.0f, 0.0f, 0.0f}, SIDE_ALLIES);
    // Four samples of four cells each. The Allies total 30 + 30 = 60 and the Axis 50 + 10 + 10 =
    // 70, hence 60 of 130.
    EXPECT_EQ(domination.asked, 16);
    // The start's cells now count (Axis 50 + 10), the second sample's (Axis 10, Allies 30) and
    // the third's (Allies 30); the end's cells are empty.
    EXPECT_FLOAT_EQ(share, 60.0f / 130.0f);
}

TEST_F(StrategicThreat, EachSideReadsItsOwnShareAndOtherSidesReadTheAxis)
{
    const TVec3 from{0.0f, 0.0f, 0.0f}, to{2800.0f, 0.0f, 0.0f};
    // The Axis holds 10 of the 40 sampled, and a neutral asker is given the same figure.
    EXPECT_FLOAT_EQ(brain.ThreatAt(from, to, SIDE_AXIS), 0.25f);
    EXPECT_FLOAT_EQ(brain.ThreatAt(from, to, SIDE_NEUTRAL), 0.25f);
}

TEST_F(StrategicThreat, NothingStandingOrNoGridReadsAnEvenShare)
{
    // No strength at all would mean dividing 0 by 0, so the answer is an even 0.5; a null grid
    // gives the same.
    EXPECT_FLOAT_EQ(brain.ThreatAt({50000.0f, 50000.0f, 0.0f}, {51000.0f, 50000.0f, 0.0f}, SIDE_ALLIES), 0.5f);
    brain.domination = nullptr;
    EXPECT_FLOAT_EQ(brain.ThreatAt({0.0f, 0.0f, 0.0f}, {2800.0f, 0.0f, 0.0f}, SIDE_ALLIES), 0.5f);
}

TEST_F(StrategicThreat, ALineThatIsNoNumberOrLongerThanAnyMapIsNotSampled)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FLOAT_EQ(brain.ThreatAt({nan, 0.0f, 0.0f}, {2800.0f, 0.0f, 0.0f}, SIDE_ALLIES), 0.5f);
    EXPECT_FLOAT_EQ(brain.ThreatAt({0.0f, 0.0f, 0.0f}, {1.0e30f, 0.0f, 0.0f}, SIDE_ALLIES), 0.5f);
    // No cell was asked for, so both lines are turned away before sampling starts. Stepping along
    // 1e30 units would otherwise take an enormous number of samples.
    EXPECT_EQ(domination.asked, 0);
}
} // namespace
