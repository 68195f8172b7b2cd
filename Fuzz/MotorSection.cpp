// Fuzzes an entity's motor and vision sections: any bytes as the saved game (its header, then
// motor and vision sections in turn), read in a world whose road network is a chain of four
// nodes with traced edges; an input of odd length is read in the oldest save layout that still
// loads, one of even length in the current one. A section read is sound: a known state and step,
// a route edge that exists, no more edges passed than reached; the motor then runs a few ticks
// over its route without leaving the polylines. A section that fails gives no component.
#include "Base/NameTables.h"
#include "Base/Setup.h"
#include "ChainRoads.h"
#include "Game/Ent/Ent.h"
#include "Game/GameWorld.h"
#include "Game/SaveStream.h"
#include "SavedGameInput.h"

#include <algorithm>
#include <cstdint>
#include <memory>

namespace
{
// A world holding only a road network: four nodes along x, 1000 apart, joined in a chain, each
// edge traced in three points.
CGameWorld& ChainWorld()
{
    static CSetup setup;
    static CGameWorld world(setup);
    static const bool made = []
    {
        InitNameTables();
        world.roads = std::make_unique<CRoadNetwork>();
        LoadChainRoads(*world.roads);
        world.gameStep = 0.05f;
        return true;
    }();
    (void)made;
    return world;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CGameWorld& world = ChainWorld();
    CSaveStream in;
    if (!OpenSavedGameInput("motor", data, size, in))
        return 0;
    in.version = size % 2 != 0 ? kOldestSaveLayoutVersion : kSaveLayoutVersion;
    CEnt owner;
    owner.kind = ENT_BATTALION;
    while (!in.Failed())
    {
        std::unique_ptr<CMotor> motor = LoadMotorSection(in, &owner);
        if (in.Failed())
        {
            if (motor)
                __builtin_trap();
            break;
        }
        if (motor)
        {
            const bool onRoute = motor->state == MOTOR_ROUTE;
            if (motor->state < MOTOR_IDLE || motor->state > MOTOR_ROUTE || (motor->step != 1 && motor->step != -1) ||
                (onRoute && static_cast<size_t>(motor->edgeIndex) >= motor->route.edges.size()) ||
                motor->edgesPassed < 0 || motor->edgesPassed > std::max(motor->edgeIndex, 0) || motor->edgeChanged > 1)
                __builtin_trap();
            for (int tick = 0; tick < 8; ++tick)
            {
                world.gameTime += world.gameStep;
                motor->Update();
            }
        }
        std::unique_ptr<CVision> vision = LoadVisionSection(in, &owner);
        if (in.Failed() && vision)
            __builtin_trap();
        if (vision)
            vision->Update();
    }
    return 0;
}
