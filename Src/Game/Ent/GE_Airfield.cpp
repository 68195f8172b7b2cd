/*
 * Fills an airfield from its side's set-up record, holds its paratroopers to what that side has
 * left, and saves and restores its counts. Init takes the full numbers and starts the remaining
 * planes equal to them. Each Update lowers the paratroopers to the limit worked out from the
 * set-up and the world's tally. After a load the counts come from the stream, while AfterLoad
 * fetches the brain pointer again from the owner.
 */
#include "Game/Ent/GE_Airfield.h"

#include "Base/Setup.h"
#include "Game/Ent/Ent.h"
#include "Game/EntTraces.h"
#include "Game/GameWorld.h"
#include "Game/SaveStream.h"

#include <algorithm>
#include <cmath>

namespace
{
// The set-up's airfield record of a side; null outside the table or without a set-up.
const TAirfieldData* AirfieldDataOf(int32_t side)
{
    if (!g_pSetup || side < 0 || side >= static_cast<int32_t>(std::size(g_pSetup->battle.airfields)))
        return nullptr;
    return &g_pSetup->battle.airfields[side];
}
} // namespace

int32_t CGE_Airfield::Init(CEnt* ownerEnt, const TDtbNode* block, const TDtbReadCtx* ctx)
{
    const int32_t result = CGameEntity::Init(ownerEnt, block, ctx);
    areaRadius = kAreaRadius;
    brain = owner ? owner->brain.get() : nullptr;
    if (const TAirfieldData* data = AirfieldDataOf(side))
    {
        // The chained assignments start each remaining count at its full count, so the debug line
        // of a new airfield with 12 fighters reads 12/12.
        fighters = fightersRemaining = data->fighters;
        bombers = bombersRemaining = data->bombers;
        transporters = transportersRemaining = data->transporters;
        bombsCapacity = data->bombsCapacity;
        suppliesCapacity = data->suppliesCapacity;
        paratroopers = data->paratroopers;
    }
    return result;
}

void CGE_Airfield::DebugDraw(CEntTraceLines& lines) const
{
    CGameEntity::DebugDraw(lines);
    if (!lines.Option(ENTOPT_AIRFIELDS))
        return;
    lines.Line("Fighters: %i/%i Bombers: %i/%i Transporters: %i/%i", fightersRemaining, fighters, bombersRemaining,
               bombers, transportersRemaining, transporters);
    lines.Line("Paratroopers: %i", paratroopers);
}

int32_t CGE_Airfield::ParatroopersLeftForSide() const
{
    const TAirfieldData* data = AirfieldDataOf(side);
    if (!data)
        return 0;
    // Just the Allies and the Axis index the world's tally; for another side, or without a world,
    // nothing counts as used. With 300 in the set-up and 120 placed, 180 are left.
    const int64_t used =
        g_pGameWorld && (side == SIDE_ALLIES || side == SIDE_AXIS) ? g_pGameWorld->paratroopers[side] : 0;
    return static_cast<int32_t>(std::clamp<int64_t>(data->paratroopers - used, 0, INT32_MAX));
}

void CGE_Airfield::Update()
{
    CGameEntity::Update();
    // The count can fall here but not rise: 250 with 180 left for the side becomes 180, while 100
    // stays 100.
    paratroopers = std::max(0, std::min(paratroopers, ParatroopersLeftForSide()));
}

void CGE_Airfield::AfterLoad()
{
    brain = owner ? owner->brain.get() : nullptr;
}

void CGE_Airfield::Save(CSaveStream& stream)
{
    CGameEntity::Save(stream);
    stream.WriteMarker();
    stream.WriteF32(areaRadius);
    // Load reads the nine counts back by position, so this order and its pointer list must change
    // together.
    for (int32_t count : {fighters, bombers, transporters, fightersRemaining, bombersRemaining, transportersRemaining,
                          bombsCapacity, suppliesCapacity, paratroopers})
        stream.WriteU32(static_cast<uint32_t>(count));
    stream.WriteMarker();
}

void CGE_Airfield::Load(CSaveStream& stream)
{
    CGameEntity::Load(stream);
    stream.ReadMarker();
    const float savedRadius = stream.ReadF32();
    int32_t counts[9] = {};
    // The values go into locals first and are judged together, so one bad count leaves none of
    // these fields half replaced. A stored count above INT32_MAX turns negative in the cast and is
    // refused as well.
    bool sound = std::isfinite(savedRadius) && savedRadius >= 0.0f;
    for (int32_t& count : counts)
    {
        count = static_cast<int32_t>(stream.ReadU32());
        sound = sound && count >= 0;
    }
    stream.ReadMarker();
    if (!sound)
    {
        stream.error = 1;
        return;
    }
    areaRadius = savedRadius;
    int32_t* fields[9] = {&fighters,          &bombers,          &transporters,
                          &fightersRemaining, &bombersRemaining, &transportersRemaining,
                          &bombsCapacity,     &suppliesCapacity, &paratroopers};
    for (size_t i = 0; i < std::size(fields); ++i)
        *fields[i] = counts[i];
    RefreshCircle();
}
