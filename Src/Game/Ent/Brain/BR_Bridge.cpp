/*
 * Carries out what the loss and repair of a road bridge mean for the rest of the world: the units
 * standing on it, the routes leading over it and the record of who did it. Fallen, RepairBegun and
 * Repaired override hooks of the structure base, and each reaches the strategic brain's records
 * through Ledger(), skipping that step when it gives null. Save and Load carry three fields beyond
 * the base record; the map icon is worked out again from the loaded state.
 */
#include "Game/Ent/Brain/BR_Bridge.h"

#include "Base/NameTables.h"
#include "Game/Ent/Brain/BattalionBrainState.h"
#include "Game/Ent/Brain/CommandCtr.h"
#include "Game/Ent/Ent.h"
#include "Game/GameWorld.h"
#include "Game/LogicGrid.h"
#include "Game/Logistics/RoadNetwork.h"
#include "Game/SaveStream.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace
{
CBridgeLedger* Ledger()
{
    return g_pGameWorld && g_pGameWorld->strategicBrain ? &g_pGameWorld->strategicBrain->Bridges() : nullptr;
}

// "blown by the Axis", "repaired by the Allies", "... by nobody known".
void LogDeed(const CEnt& bridge, const char* deed, int32_t side)
{
    // A text longer than 95 characters is cut to fit. The side's name is looked up only for a side
    // of 0 or more, so a negative side never reaches the name table.
    char text[96];
    std::snprintf(text, sizeof text, "%s by %s%s", deed, side < 0 ? "nobody known" : "the ",
                  side < 0 ? "" : g_SideNames.Name(side));
    BrainLog().Write(g_pGameWorld ? g_pGameWorld->gameTime : 0.0f, bridge.Id(), bridge.name.c_str(), text);
}
} // namespace

CBR_Bridge::CBR_Bridge()
{
    typeCode = BRAIN_BRIDGE;
}

void CBR_Bridge::Fallen()
{
    ++StructureTally().bridgesBlown;
    if (!g_pGameWorld || !owner)
        return;
    if (CBridgeLedger* ledger = Ledger())
    {
        // The fall is entered before the log line is written, because the log takes the side that
        // blew the bridge from the ledger's record.
        ledger->Fell(owner->Id(), g_pGameWorld->gameTime);
        LogDeed(*owner, "blown", ledger->Record(owner->Id()).blownBy);
    }
    if (g_pGameWorld->logicGrid)
    {
        // The search fills a list of its own and is finished before the first unit is destroyed.
        std::vector<CEnt*> onBridge;
        g_pGameWorld->logicGrid->FindUnitsInRadius(owner, kBlastRadius, ENT_BATTALION, -1, true, owner->position.x,
                                                   owner->position.y, onBridge);
        for (CEnt* unit : onBridge)
            if (unit->gameEntity && !unit->gameEntity->destroyed)
                unit->gameEntity->Destroy(0);
    }
    // Queued road moves across the bridge end before it.
    const TRoadNode* node = nullptr;
    if (g_pGameWorld->roads)
        for (const auto& candidate : g_pGameWorld->roads->Nodes())
            if (candidate->entity == owner)
                node = candidate.get();
    // A bridge that is no node of the road network has no number to cut routes by, so the
    // battalions are left alone.
    if (!node)
        return;
    for (const auto& entity : g_pGameWorld->entities)
        if (entity->kind == ENT_BATTALION && !entity->removed && entity->gameEntity && !entity->gameEntity->destroyed &&
            entity->brain && entity->brain->commandCtr)
            entity->brain->commandCtr->CutRoutesAtBridge(static_cast<uint32_t>(node->number));
}

void CBR_Bridge::RepairBegun()
{
    if (CBridgeLedger* ledger = owner ? Ledger() : nullptr)
        ledger->RepairBegun(owner->Id(), WorkingSide(*owner, BST_REPAIRING));
}

void CBR_Bridge::Repaired()
{
    ++StructureTally().bridgesRepaired;
    if (CBridgeLedger* ledger = owner ? Ledger() : nullptr)
    {
        // The world pointer needs no test here: Ledger() gives null without a world.
        ledger->Repaired(owner->Id(), g_pGameWorld->gameTime);
        LogDeed(*owner, "repaired", ledger->Record(owner->Id()).repairedBy);
    }
}

void CBR_Bridge::Save(CSaveStream& stream)
{
    CBrain::Save(stream);
    stream.WriteMarker();
    stream.WriteU32(static_cast<uint32_t>(state));
    stream.WriteF32(firingTime);
    stream.WriteU8(armed);
    stream.WriteMarker();
}

void CBR_Bridge::Load(CSaveStream& stream)
{
    CBrain::Load(stream);
    stream.ReadMarker();
    const uint32_t savedState = stream.ReadU32();
    const float savedFiring = stream.ReadF32();
    const uint8_t savedArmed = stream.ReadU8();
    stream.ReadMarker();
    // The state is compared unsigned, so a saved -1 arrives as 4294967295 and is refused by the
    // same test as any state that is too large.
    if (stream.Failed() || savedState > STRUCTURE_REPAIRING || !std::isfinite(savedFiring) || savedArmed > 1)
    {
        stream.error = 1;
        return;
    }
    state = static_cast<int32_t>(savedState);
    firingTime = savedFiring;
    armed = savedArmed;
    chargeStart = 0.0f;
    mapIcon = state == STRUCTURE_INTACT ? kIconIntact : state == STRUCTURE_DESTROYED ? kIconDestroyed : kIconRepairing;
}
