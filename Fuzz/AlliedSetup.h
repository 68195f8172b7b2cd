// What the brain and entity fuzz targets run under: the name tables read and a set-up of the
// process whose local player plays the Allies, made once; and, for the brains whose saved records
// name other units, a node registry holding three Allied battalions.
#pragma once

#include "Base/NameTables.h"
#include "Base/Node.h"
#include "Base/Setup.h"
#include "Game/Ent/Ent.h"
#include "Game/Ent/GameEntity.h"

#include <memory>

inline void UseAlliedSetup()
{
    static CSetup setup;
    static const bool ready = []
    {
        InitNameTables();
        setup.profile.localSide = SIDE_ALLIES;
        g_pSetup = &setup;
        return true;
    }();
    (void)ready;
}

struct TAlliedBattalions
{
    CNodeRegistry registry;
    std::unique_ptr<CEnt> units[3];
};

// The Allied set-up and the registry of three Allied battalions, made on the first call.
inline TAlliedBattalions& AlliedBattalions()
{
    static TAlliedBattalions stage;
    static const bool made = []
    {
        UseAlliedSetup();
        g_pNodeRegistry = &stage.registry;
        for (std::unique_ptr<CEnt>& unit : stage.units)
        {
            unit = std::make_unique<CEnt>();
            unit->kind = ENT_BATTALION;
            unit->gameEntity = std::make_unique<CGameEntity>(unit.get());
            unit->gameEntity->side = SIDE_ALLIES;
        }
        return true;
    }();
    (void)made;
    return stage;
}
