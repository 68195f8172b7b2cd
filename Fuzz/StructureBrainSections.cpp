// Fuzzes the saved sections of the bridge, bunker, minefield and explorer brains: any bytes as
// the saved game (its header, then sections in turn), read in turn as each kind's section. A
// sound structure section holds a state of 0..2 and times that are numbers; a sound minefield
// section an exhausted flag of 0 or 1 and a time that is a number; a sound explorer section a
// route of finite points no longer than kMaxRoutePoints and an index within it (or one past its
// end). A damaged section fails the stream.
#include "AlliedSetup.h"
#include "Game/Ent/Brain/BR_Bridge.h"
#include "Game/Ent/Brain/BR_Bunker.h"
#include "Game/Ent/Brain/BR_Explorer.h"
#include "Game/Ent/Brain/BR_Minefield.h"
#include "Game/SaveStream.h"
#include "SavedGameInput.h"

#include <cmath>
#include <cstdint>

namespace
{
void CheckStructure(const CBR_Structure& structure)
{
    if (structure.state < STRUCTURE_INTACT || structure.state > STRUCTURE_REPAIRING ||
        !std::isfinite(structure.firingTime) || !std::isfinite(structure.chargeStart) || structure.armed > 1)
        __builtin_trap();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    UseAlliedSetup();
    CSaveStream in;
    if (!OpenSavedGameInput("structurebrains", data, size, in))
        return 0;
    for (int section = 0; !in.Failed(); ++section)
    {
        switch (section % 4)
        {
        case 0:
        {
            CBR_Bridge bridge;
            bridge.Load(in);
            if (!in.Failed())
                CheckStructure(bridge);
            break;
        }
        case 1:
        {
            CBR_Bunker bunker;
            bunker.Load(in);
            if (!in.Failed())
                CheckStructure(bunker);
            break;
        }
        case 2:
        {
            CBR_Minefield field;
            field.Load(in);
            if (!in.Failed() && (field.exhausted < 0 || field.exhausted > 1 || !std::isfinite(field.nextHitTime)))
                __builtin_trap();
            break;
        }
        default:
        {
            CBR_Explorer explorer;
            explorer.Load(in);
            if (in.Failed())
                break;
            const auto& route = explorer.Route();
            if (route.size() > CBR_Explorer::kMaxRoutePoints || explorer.currentIndex < 0 ||
                explorer.currentIndex > static_cast<int32_t>(route.size()) + 1)
                __builtin_trap();
            for (const TVec3& point : route)
                if (!std::isfinite(point.x) || !std::isfinite(point.y) || !std::isfinite(point.z))
                    __builtin_trap();
            // With no owner the explorer thinks and rebuilds nothing, but must not fail.
            explorer.Update();
            explorer.AfterLoad();
            break;
        }
        }
    }
    return 0;
}
