// Fuzzes the goals manager's saved-game section: any bytes as the saved game (its header, then
// the section). A section that does not read back leaves the manager as it was; one that does
// holds only numbers.
#include "Base/Setup.h"
#include "Game/GoalsMgr.h"
#include "Game/SaveStream.h"
#include "SavedGameInput.h"

#include <cmath>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static CSetup setup;
    CSaveStream in;
    if (!OpenSavedGameInput("goals", data, size, in))
        return 0;
    CGoalsMgr goals(setup);
    goals.objectivePoints = 1.5f;
    goals.initialBalance = -2.5f;
    if (goals.Load(in) != 0)
    {
        if (goals.objectivePoints != 1.5f || goals.initialBalance != -2.5f || !goals.firstTick || goals.goalsRead)
            __builtin_trap();
        return 0;
    }
    for (float value : {goals.objectivePoints, goals.offensivePoints, goals.defensivePoints, goals.initialBalance})
        if (!std::isfinite(value))
            __builtin_trap();
    if (!goals.goals.empty())
        __builtin_trap();
    return 0;
}
