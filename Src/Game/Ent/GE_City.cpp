/*
 * Runs a settlement: its starting stock and structure, its change of hands and what the player is
 * told of it. The road node drives ownership: Update compares the node's side with its own and
 * passes a difference to ChangeOwner, before blocking and the ring are brought up to date and the
 * score is counted. Init fills the fields from the block, the settlement's kind and the supply
 * table. Save and Load carry them in one fixed order, and Load commits them only once ReadTail has
 * succeeded.
 */
#include "Game/Ent/GE_City.h"

#include "Base/Date.h"
#include "Base/Dtb.h"
#include "Base/FrameClock.h"
#include "Base/Setup.h"
#include "Game/DataTables.h"
#include "Game/Ent/Ent.h"
#include "Game/Ent/EntKinds.h"
#include "Game/Ent/GE_Battalion.h"
#include "Game/GameWorld.h"
#include "Game/Logistics/RoadNetwork.h"
#include "Game/SaveStream.h"
#include "Sound/SoundMgr.h"

#include <cstdio>

namespace
{
// What a settlement of each kind starts with: structure points, its spare values, its capacity.
struct TSettlementKind
{
    int32_t health;
    float spareValue;
    int32_t TSupplyParams::*capacity;
};

// Any kind but town and village gets the city row, so a settlement without an owner, which Init
// passes as ENT_CITY, starts with 200 points. The capacity is a pointer to a member: the row only
// names the field, and the amount is looked up in the tables when Init runs.
TSettlementKind KindRow(int32_t kind)
{
    if (kind == ENT_TOWN)
        return {100, 50.0f, &TSupplyParams::capacityTown};
    if (kind == ENT_VILLAGE)
        return {50, 10.0f, &TSupplyParams::capacityVillage};
    return {200, 250.0f, &TSupplyParams::capacityCity};
}

float OptionalFloat(const TDtbNode* block, const char* keyword, const TDtbReadCtx* ctx, float fallback)
{
    const TDtbNode* node = block ? FindDtbChild(block, keyword, ctx, false) : nullptr;
    return node ? GetDtbFloat(node, ctx) : fallback;
}

float Share(float part, float whole)
{
    return whole != 0.0f ? part / whole : 0.0f;
}
} // namespace

int32_t CGE_City::Init(CEnt* ownerEnt, const TDtbNode* block, const TDtbReadCtx* ctx)
{
    const int32_t result = CGameEntity::Init(ownerEnt, block, ctx);
    boxSize = OptionalFloat(block, "BOXSIZE", ctx, 1000.0f);
    inPlayingArea = InsidePlayingArea() ? 1 : 0;
    if (result == 0)
    {
        const float fortressValue = OptionalFloat(block, "FORTRESS_VAL", ctx, 0.0f);
        fortressRadius = OptionalFloat(block, "FORTRESS_RAD", ctx, 0.0f);
        // A settlement outside the playing area makes no zone, but fortressRadius still keeps the
        // value read from the block.
        if (owner && InsidePlayingArea() && g_pGameWorld && g_pGameWorld->fortressZones)
            fortressZone =
                g_pGameWorld->fortressZones->Add({owner->position.x, owner->position.y}, fortressRadius, fortressValue);
    }
    const TSettlementKind row = KindRow(owner ? owner->kind : ENT_CITY);
    maxHealth = row.health;
    capacity = static_cast<float>(g_dataTables.supply.*row.capacity);
    for (float& value : values)
        value = row.spareValue;
    nextBlockCheck = 0.0f;
    health = maxHealth;
    // Without a setup, supplies count as switched on; the stock then starts full inside the
    // playing area and at 0 outside it.
    const bool suppliesOn = !g_pSetup || g_pSetup->dev.useSupplies;
    supplies = suppliesOn && InsidePlayingArea() ? capacity : 0.0f;
    ClearRing();
    return result;
}

void CGE_City::Update()
{
    CGameEntity::Update();
    // Only a change of the node's holder moves the settlement: a neutral place on a neutral node
    // stays as it is.
    if (roadNode && roadNode->side != side)
        ChangeOwner(roadNode->side);
    UpdateBlockingAndRing(HolderGameTime());
    // Tested after the possible change of owner, so a place taken in this update already scores
    // for its new side, and a neutral one scores nothing.
    if ((side == SIDE_ALLIES || side == SIDE_AXIS) && owner && g_pGameWorld && g_pGameWorld->goals)
        g_pGameWorld->goals->AddCityScore(*owner);
}

void CGE_City::ChangeOwner(int32_t newSide)
{
    TakeSide(newSide);
    const char* name = owner ? owner->name.c_str() : "";
    // The log entry is left out during the battle's first clock hour, while the notice and the
    // sound below are not held back by it.
    if (CMessageHistory* log = g_pGameWorld ? g_pGameWorld->MessageLog() : nullptr; log && !InStartHour())
    {
        char text[CMessageHistory::kCapacity + 1];
        std::snprintf(text, sizeof text, "%s %s", name, HolderText("HAS_BEEN_CONQUERED"));
        log->Add(text, g_pGameWorld->date, static_cast<uint32_t>(g_frameClock.totalMilliseconds));
    }
    if (g_pGameWorld && (newSide == SIDE_ALLIES || newSide == SIDE_AXIS))
        g_pGameWorld->ShowNotice(newSide == SIDE_ALLIES ? NOTICE_CONQUER_ALLIES : NOTICE_CONQUER_AXIS, name);
    if (g_pSoundMgr)
    {
        const char* sound = newSide == LocalSide() ? "CITY_CONQUERED" : "CITY_LOST";
        g_pSoundMgr->PlayGlobalSound(g_pSoundMgr->FindGlobalSound(MakeNameKey(sound)), TSoundVec{});
    }
}

bool CGE_City::InStartHour()
{
    if (!g_pGameWorld)
        return false;
    TDate start;
    // A missing setup or a start time that does not parse falls back to the default date, so there
    // is something to compare with in every case.
    if (!g_pSetup || start.Parse(g_pSetup->battle.timeStart.c_str()) != 0)
        start.SetDefault();
    // Compares calendar fields, not elapsed time: with a start at 06:50 the answer is true up to
    // 06:59 and false from 07:00, only ten minutes later.
    const TDate& now = g_pGameWorld->date;
    return now.year == start.year && now.month == start.month && now.day == start.day && now.hour == start.hour;
}

int32_t CGE_City::GetInfoText(TInfoTextRequest& request) const
{
    // The holder items are answered first, so a case below is reached only for an item that
    // AnswerHolderInfo declines.
    if (AnswerHolderInfo(request))
        return 1;
    switch (request.item)
    {
    case INFO_SUPPLIED_STR:
    {
        const char* key = producer ? (IsProducing() ? "PRODUCING" : "PRODUCTION_HALTED") : SupplyStateKey();
        std::snprintf(request.text, sizeof request.text, "%s", HolderText(key));
        request.valid = 1;
        return 1;
    }
    // A settlement spends no supplies of its own: none run out.
    case INFO_SUPPLIES_REMAININGTIME:
        std::snprintf(request.text, sizeof request.text, "--");
        request.valid = 1;
        return 1;
    case INFO_HEALTH_PERC:
        // Prints a fraction, not a percentage: 150 of 200 points gives 0.750, and a maximum of 0
        // gives 0.000 instead of a division by zero.
        std::snprintf(request.text, sizeof request.text, "%.3f",
                      Share(static_cast<float>(health), static_cast<float>(maxHealth)));
        request.valid = 1;
        return 1;
    default:
        return CGameEntity::GetInfoText(request);
    }
}

void CGE_City::Save(CSaveStream& stream)
{
    CGameEntity::Save(stream);
    stream.WriteMarker();
    // The node goes out as an index, since a pointer means nothing in a later run; on load
    // ReadTail receives that index and gives back the node.
    stream.WriteU32(RoadNodeIndex());
    stream.WriteU32(static_cast<uint32_t>(maxHealth));
    stream.WriteU32(static_cast<uint32_t>(health));
    stream.WriteU32(savedWord);
    stream.WriteU32(static_cast<uint32_t>(fortressZone));
    stream.WriteF32(fortressRadius);
    stream.WriteF32(boxSize);
    stream.WriteU32(static_cast<uint32_t>(producingSide));
    stream.WriteU8(blocked);
    stream.WriteF32(nextBlockCheck);
    stream.WriteU8(producer);
    stream.WriteU32(savedWordB);
    stream.WriteF32(supplies);
    stream.WriteF32(capacity);
    stream.WriteF32(productionPerGeneration);
    stream.WriteF32(savedFloat);
    SaveRing(stream);
    stream.WriteMarker();
}

void CGE_City::Load(CSaveStream& stream)
{
    CGameEntity::Load(stream);
    if (stream.Failed())
        return;
    stream.ReadMarker();
    // Everything is read into locals, in the order Save wrote it, so a failure reported by
    // ReadTail leaves the settlement's own fields as they were, though the base part is already
    // loaded by then.
    const uint32_t nodeIndex = stream.ReadU32();
    const auto savedMaxHealth = static_cast<int32_t>(stream.ReadU32());
    const auto savedHealth = static_cast<int32_t>(stream.ReadU32());
    const uint32_t word = stream.ReadU32();
    const auto zone = static_cast<int32_t>(stream.ReadU32());
    const float radius = stream.ReadF32();
    const float box = stream.ReadF32();
    const auto baseSide = static_cast<int32_t>(stream.ReadU32());
    const uint8_t savedBlocked = stream.ReadU8() != 0 ? 1 : 0;
    const float blockCheck = stream.ReadF32();
    const uint8_t savedProducer = stream.ReadU8() != 0 ? 1 : 0;
    const uint32_t wordB = stream.ReadU32();
    const float savedSupplies = stream.ReadF32();
    const float savedCapacity = stream.ReadF32();
    const float production = stream.ReadF32();
    const float savedF = stream.ReadF32();
    TLoadedRing loaded;
    TRoadNode* node = nullptr;
    if (!ReadTail(stream, nodeIndex, savedSupplies, savedCapacity, loaded, node))
        return;
    roadNode = node;
    // Not saved: the settlement's place decides it, as at its creation.
    inPlayingArea = InsidePlayingArea() ? 1 : 0;
    maxHealth = savedMaxHealth;
    health = savedHealth;
    savedWord = word;
    fortressZone = zone;
    fortressRadius = radius;
    boxSize = box;
    producingSide = baseSide;
    blocked = savedBlocked;
    nextBlockCheck = blockCheck;
    producer = savedProducer;
    savedWordB = wordB;
    supplies = savedSupplies;
    capacity = savedCapacity;
    productionPerGeneration = production;
    savedFloat = savedF;
    TakeRing(loaded.tail, loaded.head, loaded.records);
}
