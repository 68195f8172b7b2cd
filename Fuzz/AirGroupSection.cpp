// Fuzzes the air group brain's saved section: any bytes as the saved game (its header, then the
// section); an input of odd length is read in the oldest save layout that still loads, one of even
// length in the current one. A section that loads holds a state, status, mission and drop phase in
// range, at most 36 planes, texts ending inside their fields, no home (no entity holds the id
// here), in flight a loss clock no earlier than a flight sets it, and no more falling crates or
// parachutists than a drop makes, each still in the air with an alpha of 0 to 1; written again
// and read back it loads the same. A damaged section fails the stream.
#include "AlliedSetup.h"
#include "Game/Ent/Brain/BR_AirGroup.h"
#include "Game/SaveStream.h"
#include "SavedGameInput.h"

#include <cstdint>
#include <cstring>

namespace
{
bool Terminated(const char* text, size_t size)
{
    return std::memchr(text, '\0', size) != nullptr;
}

bool SoundDrops(const CBR_AirGroup& group)
{
    if (group.fallingDrops.size() > static_cast<size_t>(CBR_AirGroup::kMaxFallingDrops))
        return false;
    for (const TFallingDrop& drop : group.fallingDrops)
        if ((drop.kind != TFallingDrop::KIND_CRATE && drop.kind != TFallingDrop::KIND_PARACHUTIST) ||
            !(drop.alpha >= 0.0f && drop.alpha <= 1.0f))
            return false;
    return true;
}

bool Sound(const CBR_AirGroup& group)
{
    const int32_t planes = group.fighters + group.bombers + group.transporters;
    const bool flying =
        group.state >= CBR_AirGroup::ST_GOING_TO_TARGET && group.state <= CBR_AirGroup::ST_RETURNING_TO_BASE;
    return group.state >= CBR_AirGroup::ST_IN_BASE_REFUELING && group.state <= CBR_AirGroup::ST_RETURNING_TO_BASE &&
           group.missionStatus >= 0 && group.missionStatus <= CBR_AirGroup::STATUS_GROUNDED && group.mission >= 0 &&
           group.mission < CBR_AirGroup::kMissionCount && planes >= 0 && planes <= CBR_AirGroup::kMaxPlanes &&
           (group.dropPhase == CBR_AirGroup::DROP_SUPPLIES || group.dropPhase == CBR_AirGroup::DROP_PARATROOPERS ||
            group.dropPhase == CBR_AirGroup::DROP_NONE) &&
           group.bombsOnBoard >= 0 && group.suppliesOnBoard >= 0 && group.paratroopersOnBoard >= 0 &&
           Terminated(group.arrivalText, sizeof group.arrivalText) &&
           Terminated(group.launchHourText, sizeof group.launchHourText) &&
           Terminated(group.groupName, sizeof group.groupName) &&
           Terminated(group.countdownText, sizeof group.countdownText) && !group.HomeAirfield() &&
           (!flying || group.nextLossTime >= CBR_AirGroup::kLossTestSeconds) && SoundDrops(group);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    UseAlliedSetup();
    CBR_AirGroup group;
    {
        CSaveStream in;
        if (!OpenSavedGameInput("airgroup", data, size, in))
            return 0;
        in.version = size % 2 != 0 ? kOldestSaveLayoutVersion : kSaveLayoutVersion;
        group.Load(in);
        if (in.Failed())
            return 0;
    }
    if (!Sound(group))
        __builtin_trap();
    {
        CSaveStream out;
        if (out.OpenWrite("R.DAT", nullptr, SIDE_ALLIES) != 0)
            return 0;
        group.Save(out);
        if (out.Close() != 0)
            return 0;
    }
    CBR_AirGroup again;
    CSaveStream in;
    if (in.OpenRead("R.DAT") != 0)
        return 0;
    again.Load(in);
    if (in.Failed() || again.state != group.state || again.fighters != group.fighters ||
        again.bombers != group.bombers || again.transporters != group.transporters ||
        again.nextLossTime != group.nextLossTime || again.fallingDrops.size() != group.fallingDrops.size() ||
        std::strcmp(again.groupName, group.groupName) != 0)
        __builtin_trap();
    return 0;
}
