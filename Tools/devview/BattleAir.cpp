/*
 * Compares the air groups, airfields and supply parcels of a world with what was last noted of
 * them under their ids, and prints the differences. Start fills the notes without printing, so it
 * has to run before the first AfterTick. AfterTick then prints what changed, refreshes the notes
 * and adds the planes lost to the hour's sums, which PrintHour prints and sets back to zero. Each
 * helper keeps its own last value, so a marker or landing line does not depend on a change of
 * state.
 */
#include "BattleAir.h"

#include "Base/NameTables.h"
#include "Game/Ent/Brain/BR_AirGroup.h"
#include "Game/Ent/Brain/BR_Airfield.h"
#include "Game/Ent/Brain/BR_SupplyParcel.h"
#include "Game/Ent/Ent.h"
#include "Game/Ent/EntKinds.h"
#include "Game/GameWorld.h"

#include <cmath>
#include <cstdio>
#include <iterator>
#include <memory>
#include <string>

namespace
{
const char* SideName(int32_t side)
{
    return side == SIDE_ALLIES ? "Allies" : side == SIDE_AXIS ? "Axis" : "Neutral";
}
} // namespace

const char* BattleView::CAirLog::StateName(int32_t state)
{
    static const char* const kNames[] = {"REFUELING", "READY", "GOING_TO_TARGET", "BOMBING", "RETURNING"};
    // The state number is the place in the table, so 2 gives GOING_TO_TARGET, and 5 or -1 gives
    // UNKNOWN. The names must stay in the order of the state values.
    return state >= 0 && state < static_cast<int32_t>(std::size(kNames)) ? kNames[state] : "UNKNOWN";
}

void BattleView::CAirLog::Start(const CGameWorld& world)
{
    // The kind is tested before the cast, and a missing brain casts to null, so such an entity
    // falls through all three branches. Only parcels already down are noted; one still in the air
    // is left out so that its landing gets printed later.
    for (const std::unique_ptr<CEnt>& entity : world.entities)
        if (const auto* group =
                entity->kind == ENT_AIRGROUP ? dynamic_cast<const CBR_AirGroup*>(entity->brain.get()) : nullptr)
        {
            m_states[entity->Id()] = group->state;
            m_dropsInTheAir[entity->Id()] = group->DropInTheAir();
            // The text is noted even when nothing shows, so an empty entry later on can only mean
            // a group that was not there at the start.
            m_markers[entity->Id()] = MarkerText(*group);
        }
        else if (entity->kind == ENT_SUPPLY_PARCEL && entity->gameEntity && entity->gameEntity->destroyed)
            m_parcelsLanded.insert(entity->Id());
        else if (const auto* airfield =
                     entity->kind == ENT_AIRFIELD ? dynamic_cast<const CBR_Airfield*>(entity->brain.get()) : nullptr)
            m_counters[entity->Id()] = {airfield->shotDown[0], airfield->shotDown[1], airfield->shotDown[2]};
}

void BattleView::CAirLog::AfterTick(const CGameWorld& world, uint32_t tick)
{
    for (const std::unique_ptr<CEnt>& entity : world.entities)
    {
        const int32_t side = entity->gameEntity ? entity->gameEntity->side : SIDE_NEUTRAL;
        if (const auto* group =
                entity->kind == ENT_AIRGROUP ? dynamic_cast<const CBR_AirGroup*>(entity->brain.get()) : nullptr)
        {
            // A group not seen at the start starts ready on the ground.
            const auto seen = m_states.try_emplace(entity->Id(), CBR_AirGroup::ST_IN_BASE_READY).first;
            // A group can enter several states in one tick. The line starts from the state last
            // noted and adds each one entered, as in "READY -> GOING_TO_TARGET -> BOMBING".
            if (!group->statesEntered.empty())
            {
                std::string passage = StateName(seen->second);
                for (int32_t entered : group->statesEntered)
                    passage += std::string(" -> ") + StateName(entered);
                // Floor comes first because "%.0f" alone would round: 1234.7 prints as 1234, not
                // 1235.
                std::printf("air tick %u %s group %d %s at %.0f %.0f fighters %d bombers %d transporters %d\n", tick,
                            SideName(side), group->groupNumber, passage.c_str(), std::floor(entity->position.x),
                            std::floor(entity->position.y), group->fighters, group->bombers, group->transporters);
                seen->second = group->state;
            }
            // Both run on every tick, with or without a change of state, because each finds its
            // own change against its own note.
            PrintMarkers(*entity, *group, tick);
            PrintParatroopersLanded(*entity, *group, tick);
        }
        else if (entity->kind == ENT_SUPPLY_PARCEL)
            PrintParcelLanded(*entity, tick);
        else if (const auto* airfield =
                     entity->kind == ENT_AIRFIELD ? dynamic_cast<const CBR_Airfield*>(entity->brain.get()) : nullptr)
        {
            const std::array<int32_t, 3> now = {airfield->shotDown[0], airfield->shotDown[1], airfield->shotDown[2]};
            // An airfield not seen before gets three zeros here, so everything its counters
            // already hold is taken as new.
            std::array<int32_t, 3>& last = m_counters[entity->Id()];
            // Losses are booked under the airfield's side, and other sides have no row in
            // m_losses. A counter going from 5 to 7 adds 2; one going from 7 to 1 adds 1.
            for (size_t type = 0; type < now.size() && (side == SIDE_ALLIES || side == SIDE_AXIS); ++type)
                // A counter below the last seen was emptied by the hourly report: all it holds is new.
                m_losses[side][type] += now[type] >= last[type] ? now[type] - last[type] : now[type];
            // Noted for every side, so an airfield that goes from neutral to a side does not bring
            // its older counts along.
            last = now;
        }
    }
}

// Builds one text that serves both as the printed line and as the value compared, so any change in
// its wording or rounding also changes when a line is printed. The home ring's position is fetched
// but left out; the target's is part of the text, so a target ring moving to another whole
// coordinate counts as a change.
std::string BattleView::CAirLog::MarkerText(const CBR_AirGroup& group)
{
    const CAirGroupMarkers& markers = group.Markers();
    TVec2 home, target;
    std::string line = markers.RingShown(0, home) ? "home on" : "home off";
    char at[64] = "target off";
    if (markers.RingShown(1, target))
        std::snprintf(at, sizeof at, "target on at %.0f %.0f", std::floor(target.x), std::floor(target.y));
    return line + " " + at + (markers.FallingShown() > 0 ? " falling yes" : " falling no");
}

void BattleView::CAirLog::PrintMarkers(const CEnt& entity, const CBR_AirGroup& group, uint32_t tick)
{
    const std::string line = MarkerText(group);
    std::string& last = m_markers[entity.Id()];
    // A group first met during the run has an empty note. While all its markers are off it returns
    // without storing, so no line announces that nothing shows; the first marker to appear is then
    // printed.
    if (line == last || (last.empty() && line == "home off target off falling no"))
        return;
    last = line;
    const int32_t side = entity.gameEntity ? entity.gameEntity->side : SIDE_NEUTRAL;
    std::printf("air tick %u %s group %d markers %s\n", tick, SideName(side), group.groupNumber, line.c_str());
}

void BattleView::CAirLog::PrintParatroopersLanded(const CEnt& entity, const CBR_AirGroup& group, uint32_t tick)
{
    // A group without a note starts as having no drop in the air, so it cannot be reported as
    // landed on the tick it is first seen. The landing is the step from true to false, which is
    // why the old value is read before it is overwritten.
    const auto last = m_dropsInTheAir.try_emplace(entity.Id(), false).first;
    const bool landed = last->second && !group.DropInTheAir();
    last->second = group.DropInTheAir();
    if (!landed)
        return;
    const int32_t side = entity.gameEntity ? entity.gameEntity->side : SIDE_NEUTRAL;
    std::printf("air tick %u %s group %d paratroopers landed %zu units", tick, SideName(side), group.groupNumber,
                group.landedUnitIds.size());
    // The count printed before comes from the id list itself, while an id that finds no entity is
    // passed over here, so there can be fewer names than units.
    for (int32_t id : group.landedUnitIds)
        if (const CEnt* unit = FindEntityById(static_cast<uint32_t>(id)))
            std::printf(" \"%s\" at %.0f %.0f", unit->name.c_str(), std::floor(unit->position.x),
                        std::floor(unit->position.y));
    std::printf("\n");
}

void BattleView::CAirLog::PrintParcelLanded(const CEnt& entity, uint32_t tick)
{
    const auto* parcel = dynamic_cast<const CBR_SupplyParcel*>(entity.brain.get());
    // The insert stands last on purpose: it is reached only once the parcel is down, and it fails
    // for an id already held, which keeps each landing to one line. Placed earlier, it would mark
    // a falling parcel as landed.
    if (!parcel || !entity.gameEntity || !entity.gameEntity->destroyed || !m_parcelsLanded.insert(entity.Id()).second)
        return;
    const int32_t side = entity.gameEntity->side;
    std::printf("air tick %u %s supplies landed at %.0f %.0f handed on %.0f\n", tick, SideName(side),
                std::floor(entity.position.x), std::floor(entity.position.y), static_cast<double>(parcel->handedOn));
}

void BattleView::CAirLog::PrintHour(const CGameWorld& world)
{
    std::printf("air losses");
    for (int32_t side : {SIDE_ALLIES, SIDE_AXIS})
    {
        std::printf(" %s fighters %d bombers %d transporters %d", side == SIDE_ALLIES ? "allies" : "axis",
                    m_losses[side][CBR_AirGroup::PLANE_FIGHTER], m_losses[side][CBR_AirGroup::PLANE_BOMBER],
                    m_losses[side][CBR_AirGroup::PLANE_TRANSPORTER]);
        // Cleared as soon as they are printed, so a second call without a tick between shows
        // zeros.
        for (int32_t& count : m_losses[side])
            count = 0;
    }
    std::printf("\n");
    size_t falling = 0, records = 0;
    int32_t sprites = 0;
    for (const std::unique_ptr<CEnt>& entity : world.entities)
        if (const auto* group =
                entity->kind == ENT_AIRGROUP ? dynamic_cast<const CBR_AirGroup*>(entity->brain.get()) : nullptr)
        {
            records += group->fallingDrops.size();
            // Landed drops still count as records: five records with two landed print as falling 3
            // records 5.
            for (const TFallingDrop& drop : group->fallingDrops)
                falling += drop.kind != TFallingDrop::KIND_LANDED ? 1 : 0;
            sprites += group->Markers().DropSprites();
        }
    std::printf("air drops falling %zu records %zu sprites %d\n", falling, records, sprites);
}
