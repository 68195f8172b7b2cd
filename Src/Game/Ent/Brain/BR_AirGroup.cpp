// The air group's set-up, pools, mission, target, launch times, launch and panel buttons.
#include "Game/Ent/Brain/BR_AirGroup.h"

#include "Base/NameKey.h"
#include "Base/Node.h"
#include "Base/Setup.h"
#include "Base/StringTables.h"
#include "Game/DataTables.h"
#include "Game/Ent/Brain/BR_Airfield.h"
#include "Game/Ent/Ent.h"
#include "Game/Ent/GE_Airfield.h"
#include "Game/Ent/MO_AirGroup.h"
#include "Game/Ent/Repr/Repr_AirGroup.h"
#include "Game/GameWorld.h"
#include "Game/Itf/EntItfCtr.h"
#include "Game/Itf/MultiSelection.h"
#include "Game/Logistics/TerrainMap.h"
#include "Game/WeatherMgr.h"
#include "Graphics/DrawBlocks.h"
#include "Graphics/Visual2D.h"
#include "Graphics/World/GRWorld.h"
#include "Interface/ItfEvent.h"
#include "Interface/ItfNames.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
// The sub-panel blocks that mark each mission, and the launch buttons, by mission.
constexpr const char* kMissionBlocks[CBR_AirGroup::kMissionCount] = {
    "___BLOCK_MISSION_ATTACK", "___BLOCK_MISSION_SUPPLIES", "___BLOCK_MISSION_PARATROOPERS"};
constexpr const char* kLaunchButtons[CBR_AirGroup::kMissionCount] = {
    "___BUTTON_LAUNCH_ATTACK", "___BUTTON_LAUNCH_SUPPLIES", "___BUTTON_LAUNCH_PARACH"};
// The planes of the default attack load, each type.
constexpr int32_t kDefaultLoad = 18;
// Game seconds the planner's clock starts behind, so a computer group plans at once.
constexpr float kPlanningInterval = 10800.0f;
// How far the target sprite stands beside the target, and the click area's half size.
constexpr float kSpriteBeside = 1000.0f;
// Half of CAirGroupMarkers::kClickSize; if only one of the two changes, the target's click box is
// no longer centred on the target.
constexpr float kClickHalfSize = 750.0f;
// The arrival text's font, and how far above the target it stands on the screen.
constexpr int32_t kArrivalFont = 4;
constexpr int32_t kArrivalLabelRise = -24;

// The date's clock set to h:m:s, its seconds of day to match.
void SetClock(TDate& date, uint32_t hour, uint32_t minute, uint32_t second)
{
    date.hour = hour;
    date.minute = minute;
    date.second = second;
    // Both forms of the clock must agree: 6:30:00 gives (6 x 60 + 30) x 60 = 23400.
    date.secondsOfDay = static_cast<float>((hour * 60 + minute) * 60 + second);
}

// The clock of a date as seconds of its day.
uint32_t ClockSeconds(const TDate& date)
{
    return (date.hour * 60 + date.minute) * 60 + date.second;
}
} // namespace

int32_t BombsPerBomber()
{
    // A table value of 0 or less counts as 1, because AssignPlanes divides by the result; the two
    // functions below keep the same floor.
    return std::max(1, g_dataTables.misc.bombsPerBomber);
}

int32_t SuppliesPerTransporter()
{
    return std::max(1, g_dataTables.misc.suppliesPerTransporter);
}

int32_t PlanesPerParatrooper()
{
    return std::max(1, g_dataTables.misc.planesPerParatrooper);
}

CBR_AirGroup::CBR_AirGroup()
{
    typeCode = BRAIN_AIRGROUP;
    SetClock(dailyLaunchDate, kFirstLaunchHour, 0, 0);
}

CBR_AirGroup::~CBR_AirGroup()
{
    if (!m_arrivalLabel)
        return;
    // The label leaves the world's overlays before it is destroyed, or the world would be left
    // pointing at a freed text.
    if (g_pGRWorld)
        g_pGRWorld->RemoveOverlay(m_arrivalLabel);
    if (g_pDrawBlockMgr)
        TVisual2DDeleter{g_pDrawBlockMgr}(m_arrivalLabel);
}

void CBR_AirGroup::ShowArrivalLabel(bool shown)
{
    // A group whose markers are not shown turns a request to show into a hide, and hiding never
    // creates the label.
    if (!shown || !markersShown)
    {
        if (m_arrivalLabel)
            m_arrivalLabel->SetVisible(false);
        return;
    }
    if (!g_pGRWorld || !g_pDrawBlockMgr)
        return;
    // Made at the first showing and reused for later flights, with only its text and place
    // renewed.
    if (!m_arrivalLabel)
        m_arrivalLabel = g_pDrawBlockMgr->CreateText(kArrivalFont, MAPLAYER_LABELS, nullptr);
    if (!m_arrivalLabel)
        return;
    m_arrivalLabel->SetText(arrivalText);
    m_arrivalLabel->SetVisible(true);
    const TVec3& at = markerPositions[MARKER_TEXT];
    g_pGRWorld->SetOverlay(m_arrivalLabel, at.x, at.y, at.z, 0, kArrivalLabelRise);
}

float CBR_AirGroup::Now()
{
    return g_pGameWorld ? g_pGameWorld->gameTime : 0.0f;
}

const TDate& CBR_AirGroup::Today()
{
    // Static because a reference is returned: it must outlive the call when there is no world.
    static const TDate kNoDate;
    return g_pGameWorld ? g_pGameWorld->date : kNoDate;
}

float CBR_AirGroup::GroundAt(float x, float y)
{
    const CTerrainMap* map = g_pGameWorld ? g_pGameWorld->TerrainMap() : nullptr;
    return map ? map->GroundHeightAt(x, y) : 0.0f;
}

int32_t CBR_AirGroup::CurrentWeather()
{
    const bool effectsOn = WeatherEffectsOn();
    if (!g_pGameWorld || !g_pGameWorld->weather)
        return effectsOn ? WEATHER_FOG : WEATHER_CLEAR;
    return g_pGameWorld->weather->GetCurrentWeather(effectsOn);
}

bool CBR_AirGroup::Attach(CEnt* ownerEnt, int32_t flag)
{
    const bool attached = CBrain::Attach(ownerEnt, flag);
    SetClock(dailyLaunchDate, kFirstLaunchHour, 0, 0);
    mission = MISSION_ATTACK;
    // Zeroed, not released: nothing goes back to an airfield's pools here.
    fighters = bombers = transporters = 0;
    bombsOnBoard = suppliesOnBoard = paratroopersOnBoard = 0;
    weatherMemo = WEATHER_CLEAR;
    dropPhase = DROP_NONE;
    nextAlertTime = 0.0f;
    lastPlanningTime = Now() - kPlanningInterval;
    for (uint8_t& shown : markerVisible)
        shown = 0;
    UpdateTexts();
    return attached;
}

void CBR_AirGroup::AttachToAirfield(CEnt& airfield, int32_t number)
{
    // Set before the planes are drawn: FillDefault at the end reaches the airfield through
    // Pools(), which looks it up by this id.
    homeAirfieldId = airfield.Id();
    groupNumber = number;
    UpdateTexts();
    if (!owner)
        return;
    // The group's panel (made with the entity, before it joined an airfield) links the airfield.
    if (owner->itfCtr)
        owner->itfCtr->linkedId = homeAirfieldId;
    owner->SetPositionOnGround(airfield.position.x, airfield.position.y);
    if (owner->gameEntity && airfield.gameEntity)
    {
        owner->gameEntity->SetFaction(airfield.gameEntity->side);
        owner->gameEntity->country = airfield.gameEntity->country;
    }
    markersShown = owner->gameEntity && owner->gameEntity->ownSide ? 1 : 0;
    // Only placed here; Launch sets their shown flags.
    for (int32_t marker : {MARKER_RING_HOME, MARKER_SPRITE_HOME, MARKER_CLICK_HOME})
        markerPositions[marker] = airfield.position;
    ShowInFlight(false);
    // The old counts are dropped without going to a pool, then FillDefault draws from the new
    // airfield. It loads planes only for an attack mission and in state ST_IN_BASE_READY.
    fighters = bombers = transporters = 0;
    FillDefault();
}

CEnt* CBR_AirGroup::HomeAirfield() const
{
    // Tested before the cast, which would turn -1 into 4294967295 and look up a meaningless id.
    if (homeAirfieldId < 0)
        return nullptr;
    CEnt* airfield = FindEntityById(static_cast<uint32_t>(homeAirfieldId));
    // An id that names some other kind of entity counts as having no home.
    return airfield && airfield->kind == ENT_AIRFIELD ? airfield : nullptr;
}

CGE_Airfield* CBR_AirGroup::Pools() const
{
    CEnt* airfield = HomeAirfield();
    // Null when there is no airfield, or when its game entity is missing or of another class; the
    // callers test for it.
    return airfield ? dynamic_cast<CGE_Airfield*>(airfield->gameEntity.get()) : nullptr;
}

CMO_AirGroup* CBR_AirGroup::Motor() const
{
    return owner ? dynamic_cast<CMO_AirGroup*>(owner->motor.get()) : nullptr;
}

CRepr_AirGroup* CBR_AirGroup::Planes()
{
    if (owner && owner->reprCtr)
        if (auto* shown = dynamic_cast<CRepr_AirGroup*>(owner->reprCtr->Slot(RSLOT_AIRGROUP)))
            return shown;
    // The fallback when the entity has no air group representation. It is made once and kept, so
    // later calls return the same planes and the result is not null.
    if (!m_ownPlanes)
    {
        m_ownPlanes = std::make_unique<CRepr_AirGroup>();
        m_ownPlanes->owner = owner;
    }
    return m_ownPlanes.get();
}

void CBR_AirGroup::ShowInFlight(bool shown) const
{
    if (!owner || !owner->reprCtr)
        return;
    for (int32_t slot : {RSLOT_AIRGROUP, RSLOT_ICON})
        if (CRepr* repr = owner->reprCtr->Slot(slot))
            repr->SetEnabled(shown ? 1 : 0);
}

void CBR_AirGroup::SetPanelBlock(int32_t blockId)
{
    panelBlockId = blockId;
    // A newly linked panel gets the marks of the current mission at once.
    UpdateMissionButtons();
}

void CBR_AirGroup::SendToPanel(int32_t command, const char* item) const
{
    TItfMsgData data;
    data.command = command;
    data.name = MakeNameKey(item);
    SendNodeMessage(panelBlockId, MSGSC_INTERFACE, MSG_INTERFACE, owner ? owner->Id() : -1, &data);
}

void CBR_AirGroup::UpdateMissionButtons() const
{
    if (panelBlockId < 0)
        return;
    // Every block gets a message, so the mark of the former mission is switched off as well.
    for (int32_t m = 0; m < kMissionCount; ++m)
        SendToPanel(m == mission ? ITFCMD_ACTIVATE : ITFCMD_DEACTIVATE, kMissionBlocks[m]);
}

void CBR_AirGroup::SetLaunchButton(bool enabled) const
{
    // Nothing is sent unless the home airfield is the single selected entity, so a group based
    // elsewhere leaves the button alone.
    if (panelBlockId < 0 || !AirfieldSelected())
        return;
    SendToPanel(enabled ? ITFCMD_ACTIVATE : ITFCMD_DEACTIVATE, kLaunchButtons[mission]);
}

bool CBR_AirGroup::AirfieldSelected() const
{
    const CEnt* home = HomeAirfield();
    return home && g_pMultiSelection && g_pMultiSelection->GetSingleEntity() == home;
}

void CBR_AirGroup::RefreshLaunchButton() const
{
    // An attack needs bombers, so fighters alone leave the button off. The other missions need
    // transporters and a group that is ready in its base.
    if (mission == MISSION_ATTACK)
        SetLaunchButton(bombers > 0);
    else
        SetLaunchButton(state == ST_IN_BASE_READY && transporters > 0);
}

void CBR_AirGroup::ChangeMission(int32_t value)
{
    // Choosing the current mission again is not ignored: the group is emptied, loses its target
    // and is loaded afresh.
    if (value < 0 || value >= kMissionCount || state != ST_IN_BASE_READY)
        return;
    // Every plane goes back with its cargo, whatever the old mission loaded: bombers held in a
    // supply mission, transporters that carry no paratrooper.
    if (CGE_Airfield* pools = Pools())
    {
        pools->fightersRemaining += fighters;
        pools->bombersRemaining += bombers;
        pools->transportersRemaining += transporters;
        pools->bombsCapacity += bombsOnBoard;
        pools->suppliesCapacity += suppliesOnBoard;
        pools->paratroopers += paratroopersOnBoard;
    }
    // Cleared only after the pools have taken the counts back; the other order would lose the
    // planes and their cargo.
    fighters = bombers = transporters = 0;
    bombsOnBoard = suppliesOnBoard = paratroopersOnBoard = 0;
    // The emptied group keeps no target: the new mission is aimed afresh.
    ClearTarget();
    // Changed between the return and the refill: FillDefault and both button updates below read
    // it. Only an attack is filled by default, so the other missions start with no planes.
    mission = value;
    FillDefault();
    RefreshLaunchButton();
    UpdateMissionButtons();
}

void CBR_AirGroup::AssignPlanes(int32_t type, int32_t count)
{
    CGE_Airfield* pools = Pools();
    if (state != ST_IN_BASE_READY || count <= 0 || !pools)
        return;
    // kMaxPlanes limits the three types together. Should the room or a pool be negative, the
    // max(0, ...) around each minimum below moves nothing rather than a negative count.
    const int32_t room = kMaxPlanes - (fighters + bombers + transporters);
    int32_t moved = 0;
    if (type == PLANE_FIGHTER)
    {
        moved = std::max(0, std::min({count, pools->fightersRemaining, room}));
        pools->fightersRemaining -= moved;
        fighters += moved;
    }
    else if (type == PLANE_BOMBER)
    {
        // Only bombers that can be fully armed go: with 4 bombs each and 30 in store, armed is 7,
        // so at most 7 bombers leave the pool and take 28 bombs.
        const int32_t armed = std::max(0, pools->bombsCapacity) / BombsPerBomber();
        moved = std::max(0, std::min({count, pools->bombersRemaining, room, armed}));
        const int32_t bombs = std::min(moved * BombsPerBomber(), std::max(0, pools->bombsCapacity));
        pools->bombersRemaining -= moved;
        pools->bombsCapacity -= bombs;
        bombers += moved;
        bombsOnBoard += bombs;
    }
    else if (type == PLANE_TRANSPORTER && mission != MISSION_PARATROOPERS)
    {
        moved = std::max(0, std::min({count, pools->transportersRemaining, room}));
        if (mission == MISSION_SUPPLIES)
        {
            // Whole loads only: at 10 supplies each, 45 in store let 4 transporters go with 40.
            moved = std::min(moved, std::max(0, pools->suppliesCapacity) / SuppliesPerTransporter());
            const int32_t supplies = moved * SuppliesPerTransporter();
            pools->suppliesCapacity -= supplies;
            suppliesOnBoard += supplies;
        }
        pools->transportersRemaining -= moved;
        transporters += moved;
    }
    else if (type == PLANE_TRANSPORTER)
    {
        // Unlike the other branches, a request beyond the pool is refused outright instead of
        // being cut down.
        if (count > pools->transportersRemaining || pools->paratroopers <= 0)
            return;
        moved = std::max(0, std::min(count, room));
        // Division rounds down and the pool caps it: at 3 planes per paratrooper, 7 planes carry
        // 2. All 7 still join the group.
        const int32_t troops = std::min(moved / PlanesPerParatrooper(), pools->paratroopers);
        pools->transportersRemaining -= moved;
        pools->paratroopers -= troops;
        transporters += moved;
        paratroopersOnBoard += troops;
    }
    if (moved > 0)
        SetLaunchButton(true);
}

void CBR_AirGroup::ReleasePlanes(int32_t type, int32_t count)
{
    CGE_Airfield* pools = Pools();
    if (state != ST_IN_BASE_READY || count <= 0 || !pools)
        return;
    // How many planes of the released type stay in the group; the end of the method acts only when
    // it reaches 0.
    int32_t left = 0;
    if (type == PLANE_FIGHTER)
    {
        const int32_t n = std::min(count, fighters);
        fighters -= n;
        pools->fightersRemaining += n;
        left = fighters;
    }
    else if (type == PLANE_BOMBER)
    {
        const int32_t n = std::min(count, bombers);
        bombers -= n;
        // The bombs go back with their planes; the last bomber takes whatever is left.
        const int32_t bombs = bombers == 0 ? bombsOnBoard : std::min(n * BombsPerBomber(), bombsOnBoard);
        bombsOnBoard -= bombs;
        pools->bombersRemaining += n;
        pools->bombsCapacity += bombs;
        left = bombers;
    }
    else if (type == PLANE_TRANSPORTER)
    {
        if (mission == MISSION_PARATROOPERS && paratroopersOnBoard <= 0)
            return;
        const int32_t n = std::min(count, transporters);
        transporters -= n;
        pools->transportersRemaining += n;
        if (mission == MISSION_PARATROOPERS)
        {
            // Whole paratroopers only: at 3 planes each, releasing 2 planes returns none, while
            // releasing the last transporter returns everyone still on board.
            const int32_t troops =
                transporters == 0 ? paratroopersOnBoard : std::min(n / PlanesPerParatrooper(), paratroopersOnBoard);
            paratroopersOnBoard -= troops;
            pools->paratroopers += troops;
        }
        else
        {
            const int32_t supplies =
                transporters == 0 ? suppliesOnBoard : std::min(n * SuppliesPerTransporter(), suppliesOnBoard);
            suppliesOnBoard -= supplies;
            pools->suppliesCapacity += supplies;
        }
        left = transporters;
    }
    else
        return;
    if (left > 0)
        return;
    // The released type is at 0 here, so this sum is the planes of the other types; while one
    // remains, the target is kept.
    const int32_t others = fighters + bombers + transporters;
    if (others < 1)
        ClearTarget();
    RefreshLaunchButton();
}

void CBR_AirGroup::FillDefault()
{
    if (mission != MISSION_ATTACK)
        return;
    // Bombers go first because both calls share the room of kMaxPlanes: when it runs short, the
    // fighters are cut.
    AssignPlanes(PLANE_BOMBER, kDefaultLoad);
    AssignPlanes(PLANE_FIGHTER, kDefaultLoad);
}

void CBR_AirGroup::SetPlaneCount(int32_t type, int32_t count)
{
    const int32_t have = type == PLANE_FIGHTER ? fighters : type == PLANE_BOMBER ? bombers : transporters;
    const int32_t wanted = std::clamp(count, 0, kMaxPlanes);
    // Only the difference is asked for: from 5 planes, a count of 8 assigns 3 and a count of 2
    // releases 3. AssignPlanes may move fewer, so the count is a wish and not a guarantee.
    if (wanted > have)
        AssignPlanes(type, wanted - have);
    else if (wanted < have)
        ReleasePlanes(type, have - wanted);
}

void CBR_AirGroup::ShowTargetMarkers(bool shown)
{
    const uint8_t on = shown && markersShown ? 1 : 0;
    for (int32_t marker : {MARKER_RING_TARGET, MARKER_SPRITE_TARGET, MARKER_CLICK_TARGET})
        markerVisible[marker] = on;
    // An order arrives between updates: the target shows at once, not at the next update.
    m_markers.Sync(*this);
}

void CBR_AirGroup::ClearTarget()
{
    // missionTarget keeps its old coordinates; this flag says whether they count.
    targetSet = 0;
    oneShotArmed = 0;
    launchTime = 0.0f;
    ShowTargetMarkers(false);
}

void CBR_AirGroup::RefreshMarkers()
{
    const bool onGround = state == ST_IN_BASE_REFUELING || state == ST_IN_BASE_READY;
    // In the air a one-shot target is hidden, while a daily or cyclic group keeps its target on
    // show for the next flight.
    ShowTargetMarkers(targetSet && (onGround || periodic || cyclic));
}

void CBR_AirGroup::SetTarget(float x, float y)
{
    if (fighters + bombers + transporters <= 0)
        return;
    missionTarget[0] = x;
    missionTarget[1] = y;
    // In flight only missionTarget changes: flightTarget keeps the goal of the flight under way
    // until Launch copies the new one.
    if (state == ST_IN_BASE_REFUELING || state == ST_IN_BASE_READY)
    {
        flightTarget[0] = x;
        flightTarget[1] = y;
    }
    targetSet = 1;
    oneShotArmed = 1;
    const float ground = GroundAt(x, y);
    markerPositions[MARKER_RING_TARGET] = {x, y, ground};
    // The box grows from its corner: a target at x = 10000 puts it at 9250, so it covers 9250 to
    // 10750.
    markerPositions[MARKER_CLICK_TARGET] = {x - kClickHalfSize, y - kClickHalfSize, ground};
    markerPositions[MARKER_SPRITE_TARGET] = {x + kSpriteBeside, y, ground};
    ShowTargetMarkers(true);
    // Must follow the arming above: LaunchTimeTail times a launch only for an armed or cyclic
    // group and otherwise sets the time to 0.
    if (periodic)
        ScheduleDailyLaunch();
    else
        ResetNextLaunch();
}

void CBR_AirGroup::ComputeLaunchTime()
{
    const TDate& now = Today();
    // Picks the latest of now, the scheduled date and the end of refuelling, then moves it out of
    // the night.
    TDate at = TDate::IsBefore(now, nextLaunchDate) ? nextLaunchDate : now;
    if (TDate::IsBefore(at, refuelEndDate))
        at = refuelEndDate;
    // A time of 17:00 or later moves to the first launch hour of the next day, and one up to 4:59
    // to that hour of the same day; 16:59 stays as it is.
    if (at.hour >= 17)
    {
        at.AddDays(1);
        SetClock(at, kFirstLaunchHour, 0, 0);
    }
    else if (at.hour <= 4)
        SetClock(at, kFirstLaunchHour, 0, 0);
    // launchTime runs on the game clock in seconds, so the gap between the two dates is added to
    // Now().
    launchTime = Now() + static_cast<float>(TDate::SecondsBetween(at, now));
    UpdateCountdown();
}

void CBR_AirGroup::LaunchTimeTail()
{
    const bool onGround = state == ST_IN_BASE_REFUELING || state == ST_IN_BASE_READY;
    if ((oneShotArmed || cyclic) && onGround)
        ComputeLaunchTime();
    else
        launchTime = 0.0f;
}

void CBR_AirGroup::ScheduleDailyLaunch()
{
    const TDate& now = Today();
    TDate daily = now;
    SetClock(daily, dailyLaunchDate.hour, dailyLaunchDate.minute, 0);
    // Strictly later: with the launch at 6:30, 6:30:00 still means today and 6:30:01 means
    // tomorrow.
    if (ClockSeconds(now) > ClockSeconds(daily))
        daily.AddDays(1);
    dailyLaunchDate = daily;
    // Without a daily launch only dailyLaunchDate moves on, and the launch below is timed from the
    // nextLaunchDate already held.
    if (periodic)
        nextLaunchDate = daily;
    LaunchTimeTail();
}

void CBR_AirGroup::ResetNextLaunch()
{
    // A scheduled date of now sets no delay of its own, so ComputeLaunchTime is left with
    // refuelling and the night hours.
    nextLaunchDate = Today();
    LaunchTimeTail();
}

bool CBR_AirGroup::IsLaunchDue() const
{
    // A launchTime of 0 passes the time test, so it is the armed, cyclic and target flags that
    // hold back a group with no launch timed. The group's state is not tested here.
    return (oneShotArmed || cyclic) && targetSet && HasPlanes() && launchTime <= Now() && InLaunchHours() &&
           CBR_Airfield::WeatherAllowsFlight();
}

bool CBR_AirGroup::InLaunchHours()
{
    const uint32_t hour = Today().hour;
    // Both ends count, so the last hour stays open until its 59th minute is over.
    return hour >= static_cast<uint32_t>(kFirstLaunchHour) && hour <= static_cast<uint32_t>(kLastLaunchHour);
}

void CBR_AirGroup::SetLaunchHour(int32_t hour)
{
    // The hour wraps round, so stepping past either end of the launch hours lands on the other.
    if (hour > kLastLaunchHour)
        hour = kFirstLaunchHour;
    else if (hour < kFirstLaunchHour)
        hour = kLastLaunchHour;
    SetClock(dailyLaunchDate, static_cast<uint32_t>(hour), dailyLaunchDate.minute, 0);
    // Arming follows the daily switch: with it off, the scheduling below sets launchTime to 0
    // unless the group is cyclic.
    oneShotArmed = periodic;
    ScheduleDailyLaunch();
    UpdateTexts();
}

void CBR_AirGroup::TogglePeriodic()
{
    periodic = periodic ? 0 : 1;
    // Armed before the launch is timed: a daily launch switched on after a flight waits for its
    // hour instead of taking off at once.
    oneShotArmed = periodic;
    if (periodic)
        ScheduleDailyLaunch();
    else
        ResetNextLaunch();
    // Worked out from the selection at this moment; the next marker Sync paints it.
    targetRingAlpha = CAirGroupMarkers::TargetRingAlpha(periodic != 0, AirfieldSelected());
    UpdateTexts();
}

void CBR_AirGroup::ToggleCyclic()
{
    cyclic = cyclic ? 0 : 1;
    // On the way to the target the markers are left as Launch set them.
    if (state == ST_IN_BASE_REFUELING || state == ST_IN_BASE_READY || state == ST_RETURNING_TO_BASE)
        RefreshMarkers();
    // The daily schedule comes before the cyclic one. Otherwise a time is set only for a group on
    // the ground that has a target and is armed or cyclic.
    if (periodic)
        ScheduleDailyLaunch();
    else if (targetSet && (oneShotArmed || cyclic) && (state == ST_IN_BASE_REFUELING || state == ST_IN_BASE_READY))
        ComputeLaunchTime();
    else
        launchTime = 0.0f;
}

void CBR_AirGroup::UpdateCountdown()
{
    const float now = Now();
    secondsToLaunch = launchTime > now ? static_cast<int32_t>(launchTime - now) : 0;
    const bool onGround = state == ST_IN_BASE_REFUELING || state == ST_IN_BASE_READY;
    // Dashes replace the texts only; secondsToLaunch above still holds the real count.
    if (onGround && !CBR_Airfield::WeatherAllowsFlight())
    {
        std::snprintf(countdownHoursText, sizeof countdownHoursText, "--");
        std::snprintf(countdownMinutesText, sizeof countdownMinutesText, "--");
        std::snprintf(countdownText, sizeof countdownText, "--:--");
        return;
    }
    // Seconds are dropped: 7265 gives 02:01. From 100 hours on, the hours stay at 99 while the
    // minutes go on running.
    const int32_t hours = std::clamp(secondsToLaunch / 3600, 0, 99);
    const int32_t minutes = std::clamp((secondsToLaunch / 60) % 60, 0, 59);
    std::snprintf(countdownHoursText, sizeof countdownHoursText, "%02d", hours);
    std::snprintf(countdownMinutesText, sizeof countdownMinutesText, "%02d", minutes);
    std::snprintf(countdownText, sizeof countdownText, "%02d:%02d", hours, minutes);
}

void CBR_AirGroup::UpdateTexts()
{
    // The remainder keeps the number to two digits whatever the date holds.
    std::snprintf(launchHourText, sizeof launchHourText, "%02d", static_cast<int32_t>(dailyLaunchDate.hour % 100));
    std::snprintf(launchMinuteText, sizeof launchMinuteText, "%02d",
                  static_cast<int32_t>(dailyLaunchDate.minute % 100));
    const char* word = TranslateString(MakeNameKey("GROUP"), nullptr);
    // groupNumber counts from 0, so the first group is shown as 1.
    std::snprintf(groupName, sizeof groupName, "%s %d", word ? word : "<INVALID>", groupNumber + 1);
}

void CBR_AirGroup::Launch()
{
    if (!HasPlanes())
        return;
    const float now = Now();
    if (CRepr_AirGroup* planes = Planes())
        planes->CreatePlanes(fighters, bombers, transporters);
    ShowInFlight(true);
    EnterState(ST_GOING_TO_TARGET);
    missionStatus = STATUS_FLYING_OUT;
    if (CMO_AirGroup* motor = Motor())
        motor->FlyTo(missionTarget[0], missionTarget[1]);
    flightTarget[0] = missionTarget[0];
    flightTarget[1] = missionTarget[1];
    if (mission == MISSION_ATTACK)
        bombersAtLaunch = bombers;
    nextLossTime = now + kLossTestSeconds;
    const CEnt* home = HomeAirfield();
    // The distance is measured from the home airfield, else from the group's own position, else
    // from the map's zero point.
    const float hx = home ? home->position.x : (owner ? owner->position.x : 0.0f);
    const float hy = home ? home->position.y : (owner ? owner->position.y : 0.0f);
    const float distance = std::hypot(missionTarget[0] - hx, missionTarget[1] - hy);
    arrivalTime = now + CMO_AirGroup::kSecondsPerUnit * distance + 1.0f;
    // Set before ShowArrivalLabel, which places the label at this marker's position.
    markerPositions[MARKER_TEXT] = {missionTarget[0], missionTarget[1], GroundAt(missionTarget[0], missionTarget[1])};
    markerVisible[MARKER_TEXT] = markersShown;
    ShowArrivalLabel(true);
    for (int32_t marker : {MARKER_RING_HOME, MARKER_SPRITE_HOME, MARKER_CLICK_HOME})
        markerVisible[marker] = markersShown;
    // Kept last: it ends in a marker Sync, which also brings the home flags set just above to the
    // screen.
    ShowTargetMarkers(false);
}
