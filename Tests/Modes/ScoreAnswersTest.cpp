// The score detail's answers: integers and texts from the score record, hidden unit values of
// the other side online.
#include "Modes/ScoreAnswers.h"
#include "Interface/ItfEvent.h"
#include "Interface/ItfNames.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// A battle where the Axis attack: Allies 57.9 (foot 30.6, guns 12.2, armour 5.1), Axis 41.5
// (foot 20, guns 9.9, armour 11.6); places held Allies 1/3 cities, 2/5 towns, 4/9 villages.
TScoreFigures Figures(bool online, int32_t localSide)
{
    TScoreFigures f;
    TSideScore& allies = f.score.sides[SIDE_ALLIES];
    // The fractions tell cutting off from rounding: 57.9 must be answered as 57 and 41.5 as 41.
    // The Allied classes add up to only 47.9, so an answer that summed them instead of reading the
    // total would fail.
    allies.totalScore = 57.9f;
    // Indices 1, 2 and 3 are read back through the INFANTRY, ARTILLERY and TANKS ids; index 0 is
    // not set here.
    allies.classScore[1] = 30.6f, allies.classScore[2] = 12.2f, allies.classScore[3] = 5.1f;
    allies.cityCount = 1, allies.townCount = 2, allies.villageCount = 4;
    TSideScore& axis = f.score.sides[SIDE_AXIS];
    axis.totalScore = 41.5f;
    axis.classScore[1] = 20.0f, axis.classScore[2] = 9.9f, axis.classScore[3] = 11.6f;
    axis.cityCount = 2, axis.townCount = 3, axis.villageCount = 5;
    // Each total is the sum of both sides' places, for example 4 + 5 = 9 villages.
    f.score.citiesTotal = 3, f.score.townsTotal = 5, f.score.villagesTotal = 9;
    // The Axis total less the Allied one, 41.5 - 57.9. The expected answer is -16, so a negative
    // figure is cut towards zero; rounding down would give -17.
    f.score.balance = -16.4f;
    f.objective = 40.0f;
    f.offensive = 120.0f;
    f.defensive = -120.0f;
    // Decides who gets which of the two limits above: the Axis attack, so their direct victory
    // answers 120 and the Allied one -120.
    f.offensiveSide = SIDE_AXIS;
    f.localSide = localSide;
    f.online = online;
    return f;
}

// What the answer to one data id holds: answered, and the integer or the text.
struct TAsked
{
    // An unanswered request leaves the other two fields at their defaults, so a test has to look
    // at this flag before it trusts a 0 or an empty text.
    bool answered = false;
    int32_t integer = 0;
    std::string text;
};

// Sends one request through `answers` and copies the result out, so that the returned text no
// longer depends on later requests. It counts as answered only when the return value and the flag
// in the request both say so.
TAsked Ask(CScoreAnswers& answers, const TScoreFigures& figures, const char* dataId)
{
    TItfMsgData data = MakeItfDataRequest(FindDataId(dataId));
    TAsked asked;
    asked.answered = answers.Answer(figures, data) && data.data.answered != 0;
    // The kind of the id picks the member of `value` to read; an integer answer must not be read
    // as a text.
    if (asked.answered && DataIdKind(data.data.dataId) == DATAKIND_TEXT)
        asked.text = data.data.value.text;
    else if (asked.answered)
        asked.integer = data.data.value.i;
    return asked;
}

// One data id with its expected answers. `single` also tells the kind: when it is set, `integer`
// is not compared and its 0 is only a filler.
struct TScoreCase
{
    const char* dataId;
    int32_t integer;
    const char* single;     // text in single player (null: an integer id)
    const char* onlineAxis; // text online, seen by the Axis player
};

TEST(ScoreAnswers, EachDataIdAnswersItsFigureAndHidesTheOtherSidesUnitsOnline)
{
    const TScoreCase cases[] = {
        {"SCORE_OBJETIVE", 40, nullptr, nullptr},
        {"SCORE_CURRENT", -16, nullptr, nullptr},
        {"SCORE_ALLIES", 57, nullptr, nullptr},
        {"SCORE_AXIS", 41, nullptr, nullptr},
        {"SCORE_ALLIES_INFANTRY", 0, "30", "???"},
        {"SCORE_ALLIES_ARTILLERY", 0, "12", "???"},
        {"SCORE_ALLIES_TANKS", 0, "5", "???"},
        {"SCORE_AXIS_INFANTRY", 0, "20", "20"},
        {"SCORE_AXIS_ARTILLERY", 0, "9", "9"},
        {"SCORE_AXIS_TANKS", 0, "11", "11"},
        {"SCORE_ALLIES_CITIES", 1, nullptr, nullptr},
        {"SCORE_ALLIES_TOWNS", 2, nullptr, nullptr},
        {"SCORE_ALLIES_VILLAGES", 4, nullptr, nullptr},
        {"SCORE_AXIS_CITIES", 2, nullptr, nullptr},
        {"SCORE_AXIS_TOWNS", 3, nullptr, nullptr},
        {"SCORE_AXIS_VILLAGES", 5, nullptr, nullptr},
        {"SCORE_ALLIES_CITIES_PROP", 0, "1 / 3", "1 / 3"},
        {"SCORE_ALLIES_TOWNS_PROP", 0, "2 / 5", "2 / 5"},
        {"SCORE_ALLIES_VILLAGES_PROP", 0, "4 / 9", "4 / 9"},
        {"SCORE_AXIS_CITIES_PROP", 0, "2 / 3", "2 / 3"},
        {"SCORE_AXIS_TOWNS_PROP", 0, "3 / 5", "3 / 5"},
        {"SCORE_AXIS_VILLAGES_PROP", 0, "5 / 9", "5 / 9"},
        // The first of the pair goes to the attacker, here the Axis.
        {"SCORE_ALLIES_DIRECT_VICTORY", -120, nullptr, nullptr},
        {"SCORE_AXIS_DIRECT_VICTORY", 120, nullptr, nullptr},
    };
    CScoreAnswers answers;
    // The offline figures are seen from the Allied side and still show the Axis units ("20", "9",
    // "11"), which proves that hiding needs an online game and not just another side.
    const TScoreFigures single = Figures(false, SIDE_ALLIES);
    const TScoreFigures online = Figures(true, SIDE_AXIS);
    for (const TScoreCase& c : cases)
    {
        SCOPED_TRACE(c.dataId);
        const TAsked offline = Ask(answers, single, c.dataId);
        const TAsked seen = Ask(answers, online, c.dataId);
        ASSERT_TRUE(offline.answered);
        ASSERT_TRUE(seen.answered);
        // Ties the row to the real kind of the id. Without it a row of the wrong kind would
        // compare the field that Ask left at its default, and a 0 or an empty text could pass
        // unnoticed.
        EXPECT_EQ(DataIdKind(FindDataId(c.dataId)), c.single ? DATAKIND_TEXT : DATAKIND_INT);
        if (c.single)
        {
            EXPECT_EQ(offline.text, c.single);
            EXPECT_EQ(seen.text, c.onlineAxis);
        }
        else
        {
            EXPECT_EQ(offline.integer, c.integer);
            EXPECT_EQ(seen.integer, c.integer);
        }
    }
}

// The reverse of the table's online column: with the local side switched, the hidden texts switch
// too, so hiding follows `localSide` and is not fixed to the Allies.
TEST(ScoreAnswers, TheAlliedPlayerOnlineSeesHisOwnUnitsAndNotTheAxisOnes)
{
    CScoreAnswers answers;
    const TScoreFigures figures = Figures(true, SIDE_ALLIES);
    EXPECT_EQ(Ask(answers, figures, "SCORE_ALLIES_TANKS").text, "5");
    EXPECT_EQ(Ask(answers, figures, "SCORE_AXIS_TANKS").text, "???");
    // Totals and places are no secret.
    EXPECT_EQ(Ask(answers, figures, "SCORE_AXIS").integer, 41);
}

TEST(ScoreAnswers, OtherDataIdsAreLeftUnanswered)
{
    CScoreAnswers answers;
    const TScoreFigures figures = Figures(false, SIDE_ALLIES);
    for (const char* other : {"END_GAME_REMAINING_TIME", "SUPPLIES_REMAININGTIME", "TOTALSUPPLIES", "NAME"})
    {
        SCOPED_TRACE(other);
        EXPECT_FALSE(Ask(answers, figures, other).answered);
    }
    // An id of -1 must be refused as well, with the flag in the request still 0.
    TItfMsgData outside = MakeItfDataRequest(-1);
    EXPECT_FALSE(answers.Answer(figures, outside));
    EXPECT_EQ(outside.data.answered, 0);
}

TEST(ScoreAnswers, ATextStaysValidUntilItsDataIdIsAskedAgain)
{
    CScoreAnswers answers;
    TScoreFigures figures = Figures(false, SIDE_ALLIES);
    TItfMsgData first = MakeItfDataRequest(FindDataId("SCORE_ALLIES_CITIES_PROP"));
    ASSERT_TRUE(answers.Answer(figures, first));
    // Both texts are compared only after the second request. If all ids shared one buffer, this
    // answer would turn the first text from "1 / 3" into "2 / 3".
    TItfMsgData other = MakeItfDataRequest(FindDataId("SCORE_AXIS_CITIES_PROP"));
    ASSERT_TRUE(answers.Answer(figures, other));
    EXPECT_STREQ(first.data.value.text, "1 / 3");
    EXPECT_STREQ(other.data.value.text, "2 / 3");
}
} // namespace
