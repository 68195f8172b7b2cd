// The answers of the score detail screen: its widgets ask their owner for the score by data id
// (SCORE_OBJETIVE .. SCORE_AXIS_DIRECT_VICTORY) and get integers or texts made from the goals
// manager's score record. In a network game the other side's unit values stay hidden ("???").
// The answerer keeps the texts it hands out: each stays valid until its data id is answered
// again or the answerer goes. Pure otherwise: it reads only the figures it is given.
#pragma once

#include "Base/NameTables.h"
#include "Game/GoalsMgr.h"

#include <array>
#include <cstdint>
#include <string>

struct TItfMsgData;

// What the score detail shows and who looks at it.
struct TScoreFigures
{
    TGoalsScore score;      // both sides' totals, unit values by arm class, places, the balance
    float objective = 0.0f; // the objective score of the offensive side
    float offensive = 0.0f; // the balance at which the offensive side wins outright
    float defensive = 0.0f; // the balance at which the other side wins outright
    int32_t offensiveSide = SIDE_NEUTRAL;
    int32_t localSide = SIDE_ALLIES;
    bool online = false; // a network game: the other side's unit values are not told
};

// The figures of a running battle's goals manager.
TScoreFigures ScoreFiguresOf(const CGoalsMgr& goals, int32_t offensiveSide, int32_t localSide, bool online);

class CScoreAnswers
{
public:
    // The score detail's data ids; Answer knows them and no other.
    static constexpr size_t kAnswerCount = 24;

    // Answers the data request in `data` (its data id) from the figures: the value word and the
    // answered word are set. False, and `data` untouched, for a data id the screen does not show.
    bool Answer(const TScoreFigures& figures, TItfMsgData& data);

private:
    std::array<std::string, kAnswerCount> m_texts;
};
