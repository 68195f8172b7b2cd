// The battle view's air log (--log-air): from the states and markers the groups hold and the
// airfields' shot-down counters when the run starts (a loaded game's included), after every
// tick, a line for each air group whose state changed ("air tick N Allies group 0 READY ->
// GOING_TO_TARGET at X Y fighters F bombers B transporters T") and for each group whose marker
// visuals changed ("air tick N Allies group 0 markers home on target on at X Y falling no": the
// rings shown, and whether crates or parachutists are falling), for each paratrooper drop whose
// last battalion comes down ("air tick N Axis group 1 paratroopers landed 2 units "NAME" at X Y
// ...": the battalions on the ground) and each supply parcel that lands ("air tick N Axis
// supplies landed at X Y handed on S": what the places around took), and after each hour line
// the planes each side lost in the hour, read from the airfields' shot-down counters (whose
// hourly report empties them, which the log allows for), with the falling drops held at that
// moment. The lines depend only on the world, so two runs of one battle print the same.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>

class CBR_AirGroup;
class CEnt;
class CGameWorld;

namespace BattleView
{
class CAirLog
{
public:
    // Notes each air group's state and markers and each airfield's counters of planes shot down
    // before the first tick, so a loaded game's group in flight is logged from where it was and
    // the planes lost before its save are not counted again in its first hour.
    void Start(const CGameWorld& world);
    // Prints the state changes of the tick and counts the tick's losses.
    void AfterTick(const CGameWorld& world, uint32_t tick);
    // "air losses allies fighters F bombers B transporters T axis ..." for the hour; the
    // counts start again. Then "air drops falling F records R sprites S": over all groups, the
    // crates and parachutists still in the air, the falling records held and their sprites.
    void PrintHour(const CGameWorld& world);

    // The name of an air group state ("REFUELING", "READY", "GOING_TO_TARGET", "BOMBING",
    // "RETURNING"); "UNKNOWN" for any other value.
    static const char* StateName(int32_t state);

private:
    // "home on|off target on at X Y|off falling yes|no": what the group's marker visuals show.
    static std::string MarkerText(const CBR_AirGroup& group);
    // "air tick T SIDE group N markers " and the marker text when it changed since the last tick.
    void PrintMarkers(const CEnt& entity, const CBR_AirGroup& group, uint32_t tick);
    // The paratrooper units a group's drop left on the ground, when the drop landed this tick.
    void PrintParatroopersLanded(const CEnt& entity, const CBR_AirGroup& group, uint32_t tick);
    // A parcel that landed since the last tick, and what it handed on.
    void PrintParcelLanded(const CEnt& entity, uint32_t tick);

    // The last state seen of each air group, by node id.
    std::map<int32_t, int32_t> m_states;
    // Whether each air group had troops of its drop in the air at the last tick, by node id.
    std::map<int32_t, bool> m_dropsInTheAir;
    // The parcels seen landed, by node id.
    std::set<int32_t> m_parcelsLanded;
    // The last marker line printed of each air group, by node id.
    std::map<int32_t, std::string> m_markers;
    // The last counters seen of each airfield, by node id: fighters, bombers, transporters.
    std::map<int32_t, std::array<int32_t, 3>> m_counters;
    // The hour's losses by side (Allies, Axis) and plane type.
    int32_t m_losses[2][3] = {};
};
} // namespace BattleView
