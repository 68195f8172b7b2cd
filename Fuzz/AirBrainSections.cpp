// Fuzzes the airfield's and the air group's saved sections: any bytes as the saved game (its
// header, then sections in turn), read alternately as an airfield brain's section and as an air
// group brain's. A sound airfield section lists exactly kAirGroupCount groups, none of which
// resolves to an entity here (no entity holds the ids); a sound air group section holds a mission
// of 0..2 and no sub-panel link. A damaged section fails the stream.
#include "AlliedSetup.h"
#include "Game/Ent/Brain/BR_AirGroup.h"
#include "Game/Ent/Brain/BR_Airfield.h"
#include "Game/SaveStream.h"
#include "SavedGameInput.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    UseAlliedSetup();
    CSaveStream in;
    if (!OpenSavedGameInput("airbrains", data, size, in))
        return 0;
    for (int section = 0; !in.Failed(); ++section)
    {
        if (section % 2 == 0)
        {
            CBR_Airfield airfield;
            airfield.Load(in);
            if (in.Failed())
                break;
            if (airfield.AirGroupCount() != CBR_Airfield::kAirGroupCount)
                __builtin_trap();
            for (int32_t number = -1; number <= airfield.AirGroupCount(); ++number)
                if (airfield.AirGroup(number))
                    __builtin_trap();
            continue;
        }
        CBR_AirGroup group;
        group.Load(in);
        if (in.Failed())
            break;
        if (group.mission < 0 || group.mission >= CBR_AirGroup::kMissionCount || group.panelBlockId != -1 ||
            group.HomeAirfield())
            __builtin_trap();
        group.UpdateMissionButtons();
    }
    return 0;
}
