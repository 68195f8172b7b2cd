// Fuzzes the group brain's saved record: any bytes as the saved game (its header, then sections in
// turn), each loaded into the brain of an Allied regiment with a registry of three battalions for
// its references to name. A sound record gives a brain of a level 0..2 and a formation -1..6,
// whose members and independents are battalions of the registry, each once and never in both
// lists, with finite numbers throughout; the brain then saves again. A damaged record fails the
// stream and leaves the brain as it was.
#include "AlliedSetup.h"
#include "Game/Ent/Brain/BR_Group.h"
#include "Game/Ent/Ent.h"
#include "Game/SaveStream.h"
#include "SavedGameInput.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

namespace
{
// The regiment that owns the brain, beside the registry's three Allied battalions.
CEnt& Regiment()
{
    static CEnt regiment;
    regiment.kind = ENT_REGIMENT;
    return regiment;
}

bool Known(const TAlliedBattalions& stage, int32_t id)
{
    for (const std::unique_ptr<CEnt>& unit : stage.units)
        if (unit->Id() == id)
            return true;
    return false;
}

void CheckIds(const TAlliedBattalions& stage, const std::vector<int32_t>& ids, const std::vector<int32_t>& other)
{
    for (size_t i = 0; i < ids.size(); ++i)
    {
        if (!Known(stage, ids[i]) ||
            std::find(ids.begin() + static_cast<std::ptrdiff_t>(i) + 1, ids.end(), ids[i]) != ids.end() ||
            std::find(other.begin(), other.end(), ids[i]) != other.end())
            __builtin_trap();
    }
}

void CheckBrain(const TAlliedBattalions& stage, const CBR_Group& brain)
{
    if (brain.Level() < CBR_Group::LEVEL_GROUP || brain.Level() > CBR_Group::LEVEL_REGIMENT)
        __builtin_trap();
    if (brain.FormationIndex() < -1 || brain.FormationIndex() > FORMATION_CUSTOM)
        __builtin_trap();
    CheckIds(stage, brain.MemberIds(), brain.IndependentIds());
    CheckIds(stage, brain.IndependentIds(), brain.MemberIds());
    if (!std::isfinite(brain.CommandRadiusSq()) || brain.CommandRadiusSq() < 0.0f ||
        !std::isfinite(brain.CustomScale()))
        __builtin_trap();
    for (const CBR_Group::TSlot& slot : brain.Slots())
        if (!std::isfinite(slot.custom.x) || !std::isfinite(slot.custom.y))
            __builtin_trap();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TAlliedBattalions& stage = AlliedBattalions();
    CSaveStream in;
    if (!OpenSavedGameInput("group-brain", data, size, in))
        return 0;
    while (!in.Failed())
    {
        CBR_Group brain;
        brain.owner = &Regiment();
        brain.Load(in);
        if (in.Failed())
        {
            if (!brain.MemberIds().empty() || brain.Level() != CBR_Group::LEVEL_GROUP)
                __builtin_trap();
            break;
        }
        CheckBrain(stage, brain);
        CSaveStream out;
        if (out.OpenWrite("OUT.DAT", "fuzz", SIDE_ALLIES) == 0)
            brain.Save(out);
    }
    return 0;
}
