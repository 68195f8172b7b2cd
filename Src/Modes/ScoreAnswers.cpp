#include "Modes/ScoreAnswers.h"

#include "Base/Maths.h"
#include "Interface/ItfEvent.h"
#include "Interface/ItfNames.h"

#include <cstdio>
#include <cstring>
#include <iterator>

namespace
{
// What a data id of the screen shows.
enum EScoreValue : int32_t
{
    SCOREVAL_OBJECTIVE,      // integer
    SCOREVAL_CURRENT,        // integer: the balance
    SCOREVAL_TOTAL,          // integer: the side's score
    SCOREVAL_UNITS,          // text "%d": the side's unit value of one arm class
    SCOREVAL_PLACES,         // integer: the cities, towns or villages the side holds
    SCOREVAL_PLACES_PROP,    // text "%d / %d": held of all
    SCOREVAL_DIRECT_VICTORY, // integer: the outright-victory balance of the side
};

// The kinds of places, in the order of the score record.
enum EPlaceKind : int32_t
{
    PLACE_CITY,
    PLACE_TOWN,
    PLACE_VILLAGE,
};

struct TScoreAnswer
{
    const char* dataId;
    EScoreValue value;
    int32_t side;
    int32_t detail; // the arm class of SCOREVAL_UNITS, the place kind of the places
};

constexpr int32_t kFoot = 1, kGuns = 2, kArmour = 3;

constexpr TScoreAnswer kAnswers[] = {
    {"SCORE_OBJETIVE", SCOREVAL_OBJECTIVE, SIDE_NEUTRAL, 0},
    {"SCORE_CURRENT", SCOREVAL_CURRENT, SIDE_NEUTRAL, 0},
    {"SCORE_ALLIES", SCOREVAL_TOTAL, SIDE_ALLIES, 0},
    {"SCORE_AXIS", SCOREVAL_TOTAL, SIDE_AXIS, 0},
    {"SCORE_ALLIES_INFANTRY", SCOREVAL_UNITS, SIDE_ALLIES, kFoot},
    {"SCORE_ALLIES_ARTILLERY", SCOREVAL_UNITS, SIDE_ALLIES, kGuns},
    {"SCORE_ALLIES_TANKS", SCOREVAL_UNITS, SIDE_ALLIES, kArmour},
    {"SCORE_AXIS_INFANTRY", SCOREVAL_UNITS, SIDE_AXIS, kFoot},
    {"SCORE_AXIS_ARTILLERY", SCOREVAL_UNITS, SIDE_AXIS, kGuns},
    {"SCORE_AXIS_TANKS", SCOREVAL_UNITS, SIDE_AXIS, kArmour},
    {"SCORE_ALLIES_CITIES", SCOREVAL_PLACES, SIDE_ALLIES, PLACE_CITY},
    {"SCORE_ALLIES_TOWNS", SCOREVAL_PLACES, SIDE_ALLIES, PLACE_TOWN},
    {"SCORE_ALLIES_VILLAGES", SCOREVAL_PLACES, SIDE_ALLIES, PLACE_VILLAGE},
    {"SCORE_AXIS_CITIES", SCOREVAL_PLACES, SIDE_AXIS, PLACE_CITY},
    {"SCORE_AXIS_TOWNS", SCOREVAL_PLACES, SIDE_AXIS, PLACE_TOWN},
    {"SCORE_AXIS_VILLAGES", SCOREVAL_PLACES, SIDE_AXIS, PLACE_VILLAGE},
    {"SCORE_ALLIES_CITIES_PROP", SCOREVAL_PLACES_PROP, SIDE_ALLIES, PLACE_CITY},
    {"SCORE_ALLIES_TOWNS_PROP", SCOREVAL_PLACES_PROP, SIDE_ALLIES, PLACE_TOWN},
    {"SCORE_ALLIES_VILLAGES_PROP", SCOREVAL_PLACES_PROP, SIDE_ALLIES, PLACE_VILLAGE},
    {"SCORE_AXIS_CITIES_PROP", SCOREVAL_PLACES_PROP, SIDE_AXIS, PLACE_CITY},
    {"SCORE_AXIS_TOWNS_PROP", SCOREVAL_PLACES_PROP, SIDE_AXIS, PLACE_TOWN},
    {"SCORE_AXIS_VILLAGES_PROP", SCOREVAL_PLACES_PROP, SIDE_AXIS, PLACE_VILLAGE},
    {"SCORE_ALLIES_DIRECT_VICTORY", SCOREVAL_DIRECT_VICTORY, SIDE_ALLIES, 0},
    {"SCORE_AXIS_DIRECT_VICTORY", SCOREVAL_DIRECT_VICTORY, SIDE_AXIS, 0},
};
static_assert(std::size(kAnswers) == CScoreAnswers::kAnswerCount);

// The places of one kind a side holds.
int32_t HeldPlaces(const TSideScore& side, int32_t kind)
{
    if (kind == PLACE_CITY)
        return side.cityCount;
    return kind == PLACE_TOWN ? side.townCount : side.villageCount;
}

// The places of one kind on the map.
int32_t AllPlaces(const TGoalsScore& score, int32_t kind)
{
    if (kind == PLACE_CITY)
        return score.citiesTotal;
    return kind == PLACE_TOWN ? score.townsTotal : score.villagesTotal;
}

// The integer a row shows (rows of text answer with none).
int32_t IntegerOf(const TScoreAnswer& row, const TScoreFigures& figures)
{
    const TSideScore& side = figures.score.sides[row.side];
    switch (row.value)
    {
    case SCOREVAL_OBJECTIVE:
        return TruncToInt32(figures.objective);
    case SCOREVAL_CURRENT:
        return TruncToInt32(figures.score.balance);
    case SCOREVAL_TOTAL:
        return TruncToInt32(side.totalScore);
    case SCOREVAL_PLACES:
        return HeldPlaces(side, row.detail);
    case SCOREVAL_DIRECT_VICTORY:
        return TruncToInt32(row.side == figures.offensiveSide ? figures.offensive : figures.defensive);
    default:
        return 0;
    }
}

// The text a row shows: a unit value ("???" for the other side online) or held of all places.
void TextOf(const TScoreAnswer& row, const TScoreFigures& figures, std::string& out)
{
    const TSideScore& side = figures.score.sides[row.side];
    char text[32];
    if (row.value == SCOREVAL_UNITS)
    {
        if (figures.online && row.side != figures.localSide)
            std::snprintf(text, sizeof text, "???");
        else
            std::snprintf(text, sizeof text, "%d", TruncToInt32(side.classScore[row.detail]));
    }
    else
        std::snprintf(text, sizeof text, "%d / %d", HeldPlaces(side, row.detail), AllPlaces(figures.score, row.detail));
    out = text;
}
} // namespace

TScoreFigures ScoreFiguresOf(const CGoalsMgr& goals, int32_t offensiveSide, int32_t localSide, bool online)
{
    TScoreFigures figures;
    figures.score = goals.Score();
    figures.objective = goals.objectivePoints;
    figures.offensive = goals.offensivePoints;
    figures.defensive = goals.defensivePoints;
    figures.offensiveSide = offensiveSide;
    figures.localSide = localSide;
    figures.online = online;
    return figures;
}

bool CScoreAnswers::Answer(const TScoreFigures& figures, TItfMsgData& data)
{
    const char* name = DataIdName(data.data.dataId);
    for (size_t i = 0; i < kAnswerCount; ++i)
    {
        const TScoreAnswer& row = kAnswers[i];
        if (std::strcmp(row.dataId, name) != 0)
            continue;
        if (row.value == SCOREVAL_UNITS || row.value == SCOREVAL_PLACES_PROP)
        {
            TextOf(row, figures, m_texts[i]);
            data.data.value.text = m_texts[i].c_str();
        }
        else
            data.data.value.i = IntegerOf(row, figures);
        data.data.answered = 1;
        return true;
    }
    return false;
}
