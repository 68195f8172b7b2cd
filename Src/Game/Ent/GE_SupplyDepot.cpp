/*
 * Keeps a depot in step with the ground it stands on. Init fills it from the data tables, and each
 * Update asks the domination grid who holds the depot's position, hands it over through TakeSide
 * when that differs, then runs the shared blocking check and ring expiry. Save and Load walk the
 * same fields in the same order, so a change to one needs the same change to the other.
 */
#include "Game/Ent/GE_SupplyDepot.h"

#include "Base/Dtb.h"
#include "Base/Setup.h"
#include "Game/DataTables.h"
#include "Game/DominationGrid.h"
#include "Game/Ent/Ent.h"
#include "Game/GameWorld.h"
#include "Game/SaveStream.h"

#include <cstdio>

int32_t CGE_SupplyDepot::Init(CEnt* ownerEnt, const TDtbNode* block, const TDtbReadCtx* ctx)
{
    const int32_t result = CGameEntity::Init(ownerEnt, block, ctx);
    if (owner)
        owner->name = HolderText("SUPPLY_DEPOT");
    if (const TDtbNode* box = block ? FindDtbChild(block, "BOXSIZE", ctx, false) : nullptr)
        boxSize = GetDtbFloat(box, ctx);
    capacity = static_cast<float>(g_dataTables.supply.capacitySupplyDepot);
    // Due at once: the first Update at game time 0 or later already checks the blocking.
    nextBlockCheck = 0.0f;
    // Without a setup supplies count as used.
    const bool suppliesOn = !g_pSetup || g_pSetup->dev.useSupplies;
    supplies = suppliesOn && InsidePlayingArea() ? capacity : 0.0f;
    ClearRing();
    return result;
}

void CGE_SupplyDepot::Update()
{
    CGameEntity::Update();
    const CDominationGrid* domination = g_pGameWorld ? g_pGameWorld->dominationGrid.get() : nullptr;
    // Without a grid or an owner the ground reads as neutral, so a held depot is handed to the
    // neutral side.
    const int32_t ground =
        domination && owner ? domination->GetSideAt(owner->position.x, owner->position.y) : SIDE_NEUTRAL;
    // As with settlements, only a change of the ground's holder moves the depot.
    if (ground != side)
        TakeSide(ground);
    UpdateBlockingAndRing(HolderGameTime());
}

int32_t CGE_SupplyDepot::GetInfoText(TInfoTextRequest& request) const
{
    // The shared items come first; for others this clears valid and returns 0, which lets the
    // supply state or the base answer.
    if (AnswerHolderInfo(request))
        return 1;
    if (request.item != INFO_SUPPLIED_STR)
        return CGameEntity::GetInfoText(request);
    std::snprintf(request.text, sizeof request.text, "%s", HolderText(SupplyStateKey()));
    request.valid = 1;
    return 1;
}

void CGE_SupplyDepot::Save(CSaveStream& stream)
{
    CGameEntity::Save(stream);
    stream.WriteMarker();
    stream.WriteU32(RoadNodeIndex());
    stream.WriteF32(boxSize);
    stream.WriteU8(blocked);
    stream.WriteF32(nextBlockCheck);
    stream.WriteF32(supplies);
    stream.WriteF32(capacity);
    stream.WriteU32(savedWords[0]);
    stream.WriteU32(savedWords[1]);
    SaveRing(stream);
    stream.WriteMarker();
}

void CGE_SupplyDepot::Load(CSaveStream& stream)
{
    CGameEntity::Load(stream);
    if (stream.Failed())
        return;
    stream.ReadMarker();
    const uint32_t nodeIndex = stream.ReadU32();
    const float box = stream.ReadF32();
    const uint8_t savedBlocked = stream.ReadU8() != 0 ? 1 : 0;
    const float blockCheck = stream.ReadF32();
    const float savedSupplies = stream.ReadF32();
    const float savedCapacity = stream.ReadF32();
    const uint32_t wordA = stream.ReadU32();
    const uint32_t wordB = stream.ReadU32();
    // Everything stays in locals until ReadTail has read the ring and the closing marker and
    // checked them.
    TLoadedRing loaded;
    TRoadNode* node = nullptr;
    if (!ReadTail(stream, nodeIndex, savedSupplies, savedCapacity, loaded, node))
        return;
    roadNode = node;
    boxSize = box;
    blocked = savedBlocked;
    nextBlockCheck = blockCheck;
    supplies = savedSupplies;
    capacity = savedCapacity;
    savedWords[0] = wordA;
    savedWords[1] = wordB;
    TakeRing(loaded.tail, loaded.head, loaded.records);
}
