// The air group's tick: the states of a flight, the bomb sticks, the drops, the losses and the
// alerts. Every draw reseeds SimRandom() from the group's position and the game time.
#include "Base/NameKey.h"
#include "Base/Node.h"
#include "Base/Random.h"
#include "Base/StringTables.h"
#include "Game/DataTables.h"
#include "Game/Ent/Brain/BR_AirGroup.h"
#include "Game/Ent/Brain/BR_Airfield.h"
#include "Game/Ent/Brain/BR_Battalion.h"
#include "Game/Ent/Brain/BR_SupplyParcel.h"
#include "Game/Ent/Ent.h"
#include "Game/Ent/GE_Airfield.h"
#include "Game/Ent/GE_Battalion.h"
#include "Game/Ent/GE_SupplyParcel.h"
#include "Game/Ent/MO_AirGroup.h"
#include "Game/Ent/Repr/Repr_AirGroup.h"
#include "Game/GameWorld.h"
#include "Game/Logistics/TerrainAttr.h"
#include "Game/ProjectileMgr.h"
#include "Game/ShotDesc.h"
#include "Graphics/World/GRWorld.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>

namespace
{
// Ground a paratrooper may not land on.
constexpr uint8_t kNoLanding = FL_FOREST | FL_DEEP_FOREST | FL_RIVER_TRANS | FL_NOTRANS;
// Half the side of the square paratroopers land in, and the crates' landing radius.
constexpr float kLandingSquare = 350.0f;
// An integer, because DropSupplies() scales the raw integer draw by it and caps the result one
// below, so a crate lands 0 to 1499 units from the drop's centre.
constexpr int32_t kCrateRadius = 1500;
// The spread of the crates' and parachutists' landing times.
constexpr float kCrateSpread = 200.0f;
constexpr float kParachutistSpread = 350.0f;
// How far below its plane a crate or parachutist appears.
constexpr float kDropBelowPlane = 120.0f;
// The range within which an enemy group's planes are shown.
constexpr float kEnemyShowRange = 37500.0f;
// Draws of a loss test's victim before the test is skipped.
constexpr int32_t kVictimDraws = 1000;
// The bomb's projectile when the weapon table names none.
constexpr const char* kBombProjectile = "BOMB_BLAST";
constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
// The country of an entity without one.
constexpr int32_t kNoCountry = 8;

// Seeds SimRandom() with the group's truncated coordinates and the game time.
void SeedFromPosition(const TVec3& p, float now)
{
    // Each term is truncated before the sum: position (10.9, 20.9, 5.0) at time 100.7 gives 5 + 20
    // + 10 + 100 = 135. Two calls at the same place and time restart the same sequence, so the
    // number and order of draws after a seeding decide the outcome.
    const int32_t seed =
        static_cast<int32_t>(p.z) + static_cast<int32_t>(p.y) + static_cast<int32_t>(p.x) + static_cast<int32_t>(now);
    SimRandom().Seed(static_cast<uint32_t>(seed));
}

// Does not clamp f; FallTo() keeps it within 0 to 1 before calling.
float Lerp(float a, float b, float f)
{
    return a + (b - a) * f;
}
} // namespace

// Places the drop on the straight line from start to end by the share of its time that has passed.
// The position is worked out afresh from the two ends, so a long gap between updates adds no
// error. Update() erases the drop once it is marked landed.
void TFallingDrop::FallTo(float now)
{
    const float span = endTime - startTime;
    // An end time at or before the start counts as landed at once, which also avoids dividing by
    // zero. That can happen because the landing times are scattered around dropTime and a short
    // fall may put one before the release.
    const float f = span > 0.0f ? std::clamp((now - startTime) / span, 0.0f, 1.0f) : 1.0f;
    position = {Lerp(start.x, end.x, f), Lerp(start.y, end.y, f), Lerp(start.z, end.z, f)};
    if (f >= 1.0f)
        kind = KIND_LANDED;
}

// Runs one tick in a fixed order. Drops and planes move first, then the state switch acts on them,
// and the weather is remembered only after the switch because UpdateOnGround() compares it with
// the last tick's. The markers come last so that they show the result of the steps before them.
void CBR_AirGroup::Update()
{
    if (!owner)
        return;
    // Holds only the states entered since this update began, so they have to be read before the
    // next one.
    statesEntered.clear();
    const float now = Now();
    // A range test on the state numbers, so the flying states must stay contiguous and in this
    // order. It is taken before the switch: a group that launches in this tick has its planes
    // updated from the next one.
    const bool flying = state >= ST_GOING_TO_TARGET && state <= ST_RETURNING_TO_BASE;
    if (flying)
    {
        // Done ahead of the switch, so the AllFinished() test in the bombing state sees the planes
        // as this tick left them.
        if (CRepr_AirGroup* planes = Planes())
            planes->UpdatePlanes();
        for (int32_t marker : {MARKER_RING_HOME, MARKER_SPRITE_HOME, MARKER_CLICK_HOME})
            markerPositions[marker] = owner->position;
    }
    // 1. Falling crates and parachutists; the landed ones are gone.
    for (TFallingDrop& drop : fallingDrops)
        drop.FallTo(now);
    std::erase_if(fallingDrops, [](const TFallingDrop& drop) { return drop.kind == TFallingDrop::KIND_LANDED; });
    // 2. The drop reaches the ground.
    if (dropPhase != DROP_NONE && now >= dropTime)
        FinishDrop();
    // 3. An enemy group shows only near its flight target.
    const CGameEntity* entity = owner->gameEntity.get();
    // The distance is measured on the map, without height. TurnHome() moves flightTarget to the
    // home airfield, so on the way back the planes show near their base and not near the place
    // they bombed. Over the target the last answer stays in force.
    if (entity && !entity->ownSide && (state == ST_GOING_TO_TARGET || state == ST_RETURNING_TO_BASE))
        ShowInFlight(std::hypot(owner->position.x - flightTarget[0], owner->position.y - flightTarget[1]) <=
                     kEnemyShowRange);
    // 4. The states.
    switch (state)
    {
    case ST_IN_BASE_REFUELING:
        // The status is refreshed before the refuelling check, so Refuelled() has the last word on
        // it. A group that becomes ready here is tested for launch on the next update at the
        // earliest.
        UpdateOnGround(true);
        if (refuelEndTime <= now)
            Refuelled();
        break;
    case ST_IN_BASE_READY:
        UpdateOnGround(false);
        if (IsLaunchDue())
        {
            // A purely cyclic group takes its bombers again for each round, since Refuelled() gave
            // them back to the airfield after an attack. If none can be had, the break leaves the
            // switch without launching, and the group stays ready and tries again on the next
            // update.
            if (cyclic && !oneShotArmed)
            {
                AssignPlanes(PLANE_BOMBER, bombersAtLaunch);
                if (bombers <= 0)
                    break;
            }
            Launch();
            if (periodic)
            {
                // The date moves on by one day from the planned launch, not from the present
                // moment, so a late start does not shift the daily hour.
                dailyLaunchDate.AddDays(1);
                nextLaunchDate = dailyLaunchDate;
            }
            // A daily launch stays armed for tomorrow's flight; a single one is spent.
            oneShotArmed = periodic;
        }
        break;
    case ST_GOING_TO_TARGET:
    {
        const float left = std::max(0.0f, arrivalTime - now);
        // Held to 99:59 so the text always fits.
        const int32_t minutes = std::clamp(static_cast<int32_t>(left / 60.0f), 0, 99 * 60 + 59);
        // Shows hours and minutes, dropping the seconds: 3725 seconds left are 62 whole minutes,
        // shown as "01:02".
        std::snprintf(arrivalText, sizeof arrivalText, "%02d:%02d", minutes / 60, minutes % 60);
        ShowArrivalLabel(markerVisible[MARKER_TEXT] != 0);
        UpdateLosses();
        // Without a motor the group counts as arrived, so the flight goes on to its next state
        // instead of waiting for an arrival that nothing would report.
        const CMO_AirGroup* motor = Motor();
        if (!motor || motor->flightState == FLIGHT_ARRIVED)
            ArriveAtTarget();
        break;
    }
    case ST_BOMBING:
    {
        if (mission == MISSION_ATTACK)
            UpdateBombing();
        // The stay over the target lasts as long as the planes' manoeuvres, not as long as the
        // bombs. With no planes to wait for, the group turns home at once.
        const CRepr_AirGroup* planes = Planes();
        if (!planes || planes->AllFinished())
            TurnHome();
        break;
    }
    case ST_RETURNING_TO_BASE:
    {
        // Losses are tested on the way out and on the way back, but not over the target.
        UpdateLosses();
        const CMO_AirGroup* motor = Motor();
        if (!motor || motor->flightState == FLIGHT_ARRIVED)
            Land();
        break;
    }
    default:
        break;
    }
    // 5. The weather seen.
    weatherMemo = CurrentWeather();
    // 6. Fighters alert the enemies below.
    if (state >= ST_GOING_TO_TARGET && fighters > 0 && now >= nextAlertTime)
    {
        AlertEnemies();
        // Counted from now and not from the last due time, so a group that was long on the ground
        // sends one alert and does not catch up on the missed ones.
        nextAlertTime = now + kAlertSeconds;
    }
    // 7. The panel's launch button.
    if (AirfieldSelected())
        RefreshLaunchButton();
    // 8. The computer plans its own missions.
    if (entity && entity->aiControlled)
        PlanMission();
    // 9. The markers and falling sprites follow what the update left.
    m_markers.Sync(*this);
}

// Shared by the two ground states. Bad weather replaces either status with grounded, but the state
// itself does not change, so refuelling runs on.
void CBR_AirGroup::UpdateOnGround(bool refuelling)
{
    const bool flightWeather = CBR_Airfield::WeatherAllowsFlight();
    const int32_t status = refuelling ? STATUS_REFUELING : STATUS_READY;
    missionStatus = flightWeather ? status : STATUS_GROUNDED;
    // The weather turned: a launch that waited for it is timed again.
    const bool couldFly = weatherMemo == WEATHER_CLEAR;
    // weatherMemo still holds the previous tick's weather here. The launch time is therefore
    // computed once, on the tick the sky clears, and not again on each clear tick.
    if (!couldFly && flightWeather && (cyclic || oneShotArmed))
        ComputeLaunchTime();
    UpdateCountdown();
}

// Changes and records the state only; the callers set missionStatus themselves.
void CBR_AirGroup::EnterState(int32_t next)
{
    state = next;
    statesEntered.push_back(next);
}

// Makes the group ready and gives the planes that carried the load back to the airfield: bombers
// after an attack, transporters otherwise. Fighters stay with the group, and the target is kept as
// long as planes remain.
void CBR_AirGroup::Refuelled()
{
    EnterState(ST_IN_BASE_READY);
    missionStatus = CBR_Airfield::WeatherAllowsFlight() ? STATUS_READY : STATUS_GROUNDED;
    CGE_Airfield* pools = Pools();
    if (mission == MISSION_ATTACK)
    {
        // The bombers come back without bombs: they were spent over the target.
        if (pools)
            pools->bombersRemaining += bombers;
        bombers = 0;
        bombsOnBoard = 0;
        if (fighters + transporters < 1)
            ClearTarget();
        SetLaunchButton(false);
        FillDefault();
        return;
    }
    // A paratrooper group with nobody on board stops here and keeps its transporters and its
    // target; only its state and status have changed.
    if (mission == MISSION_PARATROOPERS && paratroopersOnBoard <= 0)
        return;
    if (pools)
        pools->transportersRemaining += transporters;
    transporters = 0;
    suppliesOnBoard = 0;
    paratroopersOnBoard = 0;
    if (fighters < 1)
        ClearTarget();
    SetLaunchButton(false);
    FillDefault();
}

// Begins the time over the target. The mission decides what happens next: supplies and
// paratroopers are released in this one call, while an attack only prepares the sticks that
// UpdateBombing() then works through tick by tick.
void CBR_AirGroup::ArriveAtTarget()
{
    const float now = Now();
    EnterState(ST_BOMBING);
    missionStatus = mission == MISSION_ATTACK     ? STATUS_BOMBING
                    : mission == MISSION_SUPPLIES ? STATUS_DROPPING_SUPPLIES
                                                  : STATUS_DROPPING_PARATROOPERS;
    for (TBombStick& stick : bombSticks)
        stick = TBombStick{};
    dropHeading = owner->heading;
    SeedFromPosition(owner->position, now);
    // Both draws are made even when there are no planes to use them, and their order matters:
    // swapping them would change the manoeuvre flown from the same position and time.
    const int32_t manoeuvre = SimRandom().Next() % CRepr_AirGroup::kManoeuvreCount;
    const uint8_t mirrored = static_cast<uint8_t>(SimRandom().Next() & 1);
    if (CRepr_AirGroup* planes = Planes())
        planes->StartManoeuvres(manoeuvre, mirrored);
    markerVisible[MARKER_TEXT] = 0;
    ShowArrivalLabel(false);
    // The load counts as spent on arrival. UpdateBombing() does not read bombsOnBoard; how many
    // bombs fall depends on the number of bombers and on chance.
    if (mission == MISSION_ATTACK)
        bombsOnBoard = 0;
    else if (mission == MISSION_SUPPLIES)
        DropSupplies();
    else
        DropParatroopers();
}

// Searches in a circle, beginning after the given plane and trying that plane last, so repeated
// calls share the drops among the transporters. With four planes and from = 2 the order is 3, 0,
// 1, 2; from = -1 starts at plane 0. A lone transporter is returned again and again, and -1 means
// there is none.
int32_t CBR_AirGroup::NextAliveTransporter(int32_t from)
{
    const CRepr_AirGroup* planes = Planes();
    const int32_t count = planes ? planes->PlaneCount() : 0;
    for (int32_t step = 1; step <= count; ++step)
    {
        const int32_t index = (from + step) % count;
        const CRepr_AirGroup::TPlane& plane = planes->Plane(index);
        if (plane.alive && plane.type == PLANE_TRANSPORTER)
            return index;
    }
    return -1;
}

// The supplies travel in one parcel entity. The crates are separate falling drops that carry no
// load, and FinishDrop() has nothing to do for them but end the phase.
void CBR_AirGroup::DropSupplies()
{
    const float now = Now();
    const TVec3 at = owner->position;
    CRepr_AirGroup* planes = Planes();
    const float height = planes ? planes->FlightAltitude() : at.z;
    // StartFall() receives its address to report the length of the fall. If there is no parcel or
    // no parcel brain it stays 0, and the drop phase ends on the next update.
    float fall = 0.0f;
    const int32_t side = owner->gameEntity ? owner->gameEntity->side : SIDE_NEUTRAL;
    const int32_t country = owner->gameEntity ? owner->gameEntity->country : kNoCountry;
    CEnt* parcel =
        g_pGameWorld ? g_pGameWorld->CreateEntity("SupplyParcel", 0.0f, side, country, {at.x, at.y}) : nullptr;
    if (parcel)
    {
        lastParcelId = parcel->Id();
        if (parcel->gameEntity && owner->gameEntity)
        {
            CGameEntity& parcelEntity = *parcel->gameEntity;
            parcelEntity.side = owner->gameEntity->side;
            parcelEntity.ownSide = owner->gameEntity->ownSide;
            parcelEntity.aiControlled = owner->gameEntity->aiControlled;
            parcelEntity.country = owner->gameEntity->country;
            // The load is held at zero or more before the cast, because a negative count would
            // turn into a huge unsigned one.
            if (auto* load = dynamic_cast<CGE_SupplyParcel*>(&parcelEntity))
                load->word = static_cast<uint32_t>(std::max(0, suppliesOnBoard));
        }
        if (auto* brain = dynamic_cast<CBR_SupplyParcel*>(parcel->brain.get()))
            brain->StartFall(height, owner, &fall);
    }
    suppliesOnBoard = 0;
    dropPhase = DROP_SUPPLIES;
    dropTime = now + std::max(0.0f, fall);
    dropCentre = at;
    // Seeding again after the parcel is made keeps the crates' places independent of draws taken
    // earlier in the tick.
    SeedFromPosition(at, now);
    int32_t source = -1;
    for (int32_t i = 0; i < kCratesPerTransporter * transporters; ++i)
    {
        source = NextAliveTransporter(source);
        TFallingDrop crate;
        crate.kind = TFallingDrop::KIND_CRATE;
        // A source of 0 or more also proves that planes is not null, since NextAliveTransporter()
        // finds nothing without it. With no transporter alive the crate starts from the group's
        // own position.
        crate.start = source >= 0 ? planes->Plane(source).position : at;
        crate.start.z -= kDropBelowPlane;
        const float angle = SimRandom().Next01() * kTwoPi;
        // The cap matters only when the draw equals kMax, which would otherwise give the full
        // 1500. The radius is drawn evenly, not by area, so crates lie denser near the centre.
        const float radius =
            static_cast<float>(std::min(SimRandom().Next() * kCrateRadius / CRandom::kMax, kCrateRadius - 1));
        const float x = dropCentre.x + radius * std::sin(angle);
        const float y = dropCentre.y + radius * std::cos(angle);
        crate.end = {x, y, GroundAt(x, y)};
        crate.startTime = now;
        crate.endTime = dropTime + SimRandom().NextSigned() * kCrateSpread;
        crate.position = crate.start;
        crate.serial = nextDropSerial++;
        fallingDrops.push_back(crate);
    }
}

void CBR_AirGroup::DropParatroopers()
{
    const float now = Now();
    const TVec3 at = owner->position;
    const int32_t perUnit = PlanesPerParatrooper();
    // Rounds up, so a part load still lands a whole unit: 5 transporters at 2 planes per unit give
    // (5 + 1) / 2 = 3 units. The number is fixed here, and transporters lost on the way home do
    // not reduce it.
    unitsToLand = (transporters + perUnit - 1) / perUnit;
    if (unitsToLand <= 0)
        return;
    CRepr_AirGroup* planes = Planes();
    const float height = planes ? planes->FlightAltitude() : at.z;
    dropPhase = DROP_PARATROOPERS;
    // The fall is timed by the height above the ground under the group. It cannot be negative,
    // even where the ground is higher than the flight altitude.
    dropTime = now + std::max(0.0f, (height - GroundAt(at.x, at.y)) * CBR_SupplyParcel::kFallSecondsPerUnit);
    dropCentre = at;
    SeedFromPosition(at, now);
    int32_t source = -1;
    for (int32_t i = 0; i < kParachutistsPerUnit * unitsToLand; ++i)
    {
        source = NextAliveTransporter(source);
        TFallingDrop man;
        man.kind = TFallingDrop::KIND_PARACHUTIST;
        man.start = source >= 0 ? planes->Plane(source).position : at;
        man.start.z -= kDropBelowPlane;
        // The draws run in the order alpha, x, y, landing time for each man; adding or moving one
        // changes the places of all the men after it.
        man.alpha = 0.6f + 0.4f * SimRandom().Next01();
        const float x = dropCentre.x + SimRandom().NextSigned() * kLandingSquare;
        const float y = dropCentre.y + SimRandom().NextSigned() * kLandingSquare;
        man.end = {x, y, GroundAt(x, y)};
        man.startTime = now;
        man.endTime = dropTime + SimRandom().NextSigned() * kParachutistSpread;
        man.position = man.start;
        man.serial = nextDropSerial++;
        fallingDrops.push_back(man);
    }
}

// Tries random points in the landing square and takes the first on open ground. Without a terrain
// map the first point is accepted. It does not seed the generator, so successive units get
// different points from the sequence FinishDrop() started.
TVec2 CBR_AirGroup::LandingPoint()
{
    const CTerrainAttrMap* attributes = g_pGameWorld ? g_pGameWorld->terrainAttr.get() : nullptr;
    for (int32_t draw = 0; draw < kLandingDraws; ++draw)
    {
        const float x = dropCentre.x + SimRandom().NextSigned() * kLandingSquare;
        const float y = dropCentre.y + SimRandom().NextSigned() * kLandingSquare;
        if (!attributes || (attributes->grid.GetByteAt(x, y) & kNoLanding) == 0)
            return {x, y};
    }
    // When the draws run out the centre of the drop is used, and if that is blocked too, the
    // search for a free cell starts from it and writes its result back into the same variable.
    TVec2 nearest{dropCentre.x, dropCentre.y};
    if (attributes && (attributes->grid.GetByteAt(nearest.x, nearest.y) & kNoLanding) != 0)
        attributes->FindNearestFreeCell(nearest, kNoLanding, nearest);
    return nearest;
}

void CBR_AirGroup::FinishDrop()
{
    if (dropPhase == DROP_PARATROOPERS && owner)
    {
        const float now = Now();
        // The product is taken to 64 bits because it can exceed 32; the seed keeps the low half.
        // Time 10000 at x = 500000 gives 5,000,000,000, which becomes 705,032,704.
        SimRandom().Seed(static_cast<uint32_t>(std::abs(static_cast<int64_t>(now * owner->position.x)) & 0xFFFFFFFFu));
        const int32_t country = owner->gameEntity ? owner->gameEntity->country : kNoCountry;
        // Both lists describe the latest paratrooper drop only; units of an earlier one are no
        // longer followed.
        fallingUnitIds.clear();
        landedUnitIds.clear();
        for (int32_t i = 0; i < unitsToLand; ++i)
        {
            const TVec2 point = LandingPoint();
            CEnt* unit = CreateParatrooperUnit(country, point.x, point.y);
            if (!unit)
                continue;
            // The troops come down under their parachutes before they can fight.
            if (CBR_Battalion* brain = unit->brain ? unit->brain->AsBattalion() : nullptr)
            {
                // Listed before the fall starts, because UnitLanded() ignores a unit whose id is
                // not in this list.
                fallingUnitIds.push_back(unit->Id());
                brain->StartFalling(owner);
            }
            else
                landedUnitIds.push_back(unit->Id());
        }
    }
    dropPhase = DROP_NONE;
}

// True while a unit of the last drop is still coming down. Units are kept by id and looked up each
// time, so one that was removed or destroyed in the air no longer counts.
bool CBR_AirGroup::DropInTheAir() const
{
    for (int32_t id : fallingUnitIds)
        if (const CEnt* unit = FindEntityById(static_cast<uint32_t>(id));
            unit && !unit->removed && !(unit->gameEntity && unit->gameEntity->destroyed))
            return true;
    return false;
}

// Moves the unit from the falling list to the landed one. A unit of another group, or a second
// report for the same unit, changes nothing.
void CBR_AirGroup::UnitLanded(const CEnt& unit)
{
    const auto falling = std::find(fallingUnitIds.begin(), fallingUnitIds.end(), unit.Id());
    if (falling == fallingUnitIds.end())
        return;
    fallingUnitIds.erase(falling);
    landedUnitIds.push_back(unit.Id());
}

CEnt* CBR_AirGroup::CreateParatrooperUnit(int32_t country, float x, float y)
{
    // Only these three countries have paratroopers. For others, including an entity without a
    // country, no unit is made and FinishDrop() passes on to the next.
    const char* script = country == 1   ? "Batallion_Paratrooper_GER"
                         : country == 2 ? "Batallion_Paratrooper_GB"
                         : country == 7 ? "Batallion_Paratrooper_USA"
                                        : nullptr;
    if (!script || !g_pGameWorld)
        return nullptr;
    const TVec2 at = g_pGameWorld->terrainAttr ? g_pGameWorld->terrainAttr->FindFreePlacement({x, y}) : TVec2{x, y};
    const int32_t side = owner && owner->gameEntity ? owner->gameEntity->side : SIDE_NEUTRAL;
    CEnt* unit = g_pGameWorld->CreateEntity(script, 0.0f, side, country, at);
    if (!unit)
        return nullptr;
    const char* name = TranslateString(MakeNameKey("PARATROOPER_UNIT"), nullptr);
    unit->name = name ? name : "PARATROOPER_UNIT";
    if (unit->gameEntity)
    {
        // The troops fight for the group's side, whatever their script's country would give.
        unit->gameEntity->SetFaction(side);
        unit->gameEntity->country = country;
        unit->gameEntity->SetFlag22(0);
        if (auto* battalion = BattalionRules(unit->gameEntity.get()))
        {
            battalion->effectiveness = g_dataTables.misc.paratroopersInitialEffectiveness;
            // The table value is scaled by 10000 to the battalion's own measure, so 0.5 in the
            // table becomes 5000.
            battalion->supplies = g_dataTables.misc.paratroopersInitialSupplies * 10000.0f;
        }
    }
    return unit;
}

// Opens at most one new bomb stick per tick, then moves the open sticks along and fires a bomb
// whenever a stick's countdown passes a whole number.
void CBR_AirGroup::UpdateBombing()
{
    const float now = Now();
    const float step = g_pGameWorld ? g_pGameWorld->gameStep : 0.0f;
    const float radius = g_dataTables.misc.airgroupBombingRadius;
    const TVec3 at = owner->position;
    SimRandom().Seed(static_cast<uint32_t>(std::abs(static_cast<int64_t>(at.x * now * 0.00217f) % 25235)));
    CRandom& random = SimRandom();
    // The chance grows with the bombers and the length of the step: 5 bombers and a step of 1 give
    // 0.06. When all sticks are in use the loop finds no free one and nothing is opened.
    if (random.Next01() < static_cast<float>(bombers) * step * 0.012f)
        for (TBombStick& stick : bombSticks)
        {
            if (stick.active)
                continue;
            stick.active = 1;
            // Integer arithmetic gives whole numbers from 2 to 7, and 8 only when the draw equals
            // kMax.
            stick.bombsLeft = static_cast<float>(random.Next() * 6 / CRandom::kMax + 2);
            const float r = random.Next01();
            // Squaring the draw gathers the sticks near the target: 0.5 gives 1.125 bombing radii,
            // while the limit is 4.5.
            const float length = r * r * radius * 4.5f;
            const float a = random.Next01() * kTwoPi;
            stick.offset[0] = length * std::cos(a);
            stick.offset[1] = length * std::sin(a);
            const float b = random.Next01() * kTwoPi;
            stick.direction[0] = std::cos(b);
            stick.direction[1] = std::sin(b);
            break;
        }
    CProjectileMgr* projectiles = g_pGameWorld ? g_pGameWorld->projectiles.get() : nullptr;
    for (TBombStick& stick : bombSticks)
    {
        if (!stick.active)
            continue;
        const float target = stick.bombsLeft - step / 30.0f;
        // A stick with 3 bombs and a step of 3 has a target of 2.9, so the whole part falls from 3
        // to 2 and the first bomb goes at once. The next two follow when the count drops below 2
        // and below 1. A step long enough to pass several whole numbers fires several bombs.
        while (static_cast<int32_t>(stick.bombsLeft) > static_cast<int32_t>(target))
        {
            stick.bombsLeft -= 1.0f;
            // Each bomb lands 0.3325 to 1.2825 bombing radii further along the stick's line, with
            // a small scatter on both axes.
            const float advance = (random.Next01() + 0.35f) * radius * 0.95f;
            stick.offset[0] += stick.direction[0] * advance + random.NextSigned() * 0.041f * radius;
            stick.offset[1] += stick.direction[1] * advance + random.NextSigned() * 0.041f * radius;
            ++bombsDropped;
            if (!projectiles)
                continue;
            TShotDesc shot;
            shot.Init();
            shot.weapon = kBombWeapon;
            shot.effectiveness = 1.0f;
            shot.strength = 1.0f;
            shot.shooterId = static_cast<uint32_t>(owner->Id());
            shot.side = static_cast<uint32_t>(owner->gameEntity ? owner->gameEntity->side : SIDE_NEUTRAL);
            shot.from[0] = at.x;
            shot.from[1] = at.y;
            shot.from[2] = at.z;
            // The impact point is counted from the mission's target, not from the planes, which
            // only supply the point the shot starts from.
            shot.to[0] = missionTarget[0] + stick.offset[0];
            shot.to[1] = missionTarget[1] + stick.offset[1];
            shot.to[2] = GroundAt(shot.to[0], shot.to[1]);
            const TNameKey& bomb = g_dataTables.weapons[kBombWeapon].textKey;
            projectiles->Fire(shot, nullptr, bomb.IsEmpty() ? kBombProjectile : bomb.text);
        }
        // Puts back the exact count, because the loop above took off whole bombs to count them.
        stick.bombsLeft = target;
        if (stick.bombsLeft <= 0.0f)
            stick.active = 0;
    }
}

void CBR_AirGroup::TurnHome()
{
    // Sticks that still have bombs end here; nothing more falls once the group has turned.
    for (TBombStick& stick : bombSticks)
        stick = TBombStick{};
    EnterState(ST_RETURNING_TO_BASE);
    missionStatus = STATUS_RETURNING;
    if (mission == MISSION_ATTACK)
        RefreshMarkers();
    // Restarted because no losses are tested over the target; otherwise the loop in UpdateLosses()
    // would make up for all that time at once.
    nextLossTime = Now() + kLossTestSeconds;
    if (const CEnt* home = HomeAirfield())
    {
        flightTarget[0] = home->position.x;
        flightTarget[1] = home->position.y;
    }
    if (CMO_AirGroup* motor = Motor())
        motor->FlyTo(flightTarget[0], flightTarget[1]);
}

void CBR_AirGroup::Land()
{
    const float now = Now();
    // The end of refuelling is kept twice: as game time, which Update() tests, and as a date,
    // whose seconds are carried over into the next day by Normalize().
    refuelEndTime = now + kRefuelSeconds;
    refuelEndDate = Today();
    refuelEndDate.secondsOfDay += kRefuelSeconds;
    refuelEndDate.Normalize();
    if (cyclic && !periodic)
        nextLaunchDate = Today();
    EnterState(ST_IN_BASE_REFUELING);
    if (cyclic || oneShotArmed)
        ComputeLaunchTime();
    missionStatus = CBR_Airfield::WeatherAllowsFlight() ? STATUS_REFUELING : STATUS_GROUNDED;
    ShowInFlight(false);
}

// Tests for a shot-down plane once per kLossTestSeconds and catches up on overdue tests. A group
// down to one plane is left alone, so this never removes the last one.
void CBR_AirGroup::UpdateLosses()
{
    const float now = Now();
    int32_t n = fighters + (mission == MISSION_ATTACK ? bombers : transporters);
    if (n <= 1)
        return;
    CRepr_AirGroup* planes = Planes();
    const CEnt* home = HomeAirfield();
    // Seeded once before the loop, so that several overdue tests in one update get different
    // draws.
    SeedFromPosition(owner->position, now);
    CRandom& random = SimRandom();
    while (nextLossTime < now)
    {
        const TVec3 from = home ? home->position : owner->position;
        const float dx = owner->position.x - from.x, dy = owner->position.y - from.y, dz = owner->position.z - from.z;
        const double d = std::sqrt(static_cast<double>(dx * dx + dy * dy + dz * dz));
        const double big = d + 100000.0;
        const double a = fighters + 5.0;
        const double b = (n - fighters) + 5.0;
        const double r = random.Next01();
        // A score, not a probability: a plane is lost when it exceeds 1. With 4 fighters and 4
        // bombers the last factor is 1; 200,000 units from home the score is about 1.64 * r * r,
        // so r must exceed about 0.78. Below about 115,400 units this group loses nothing. With no
        // fighters and 8 bombers the factor rises to about 1.77.
        const double chance = 1e-8 * std::pow(big, 1.5) * r * r * (std::sqrt(a) + b) / (a + std::sqrt(b));
        if (chance > 1.0 && planes && planes->PlaneCount() > 0)
        {
            const int32_t count = planes->PlaneCount();
            int32_t victim = -1;
            for (int32_t draw = 0; draw < kVictimDraws && victim < 0; ++draw)
            {
                // Capped in case the draw is exactly 1, which would point past the last plane.
                // Dead planes are drawn too, hence the repeated tries.
                const int32_t index = std::min(static_cast<int32_t>(random.Next01() * count), count - 1);
                const CRepr_AirGroup::TPlane& plane = planes->Plane(index);
                if (plane.alive && (plane.type != PLANE_FIGHTER || fighters > 1))
                    victim = index;
            }
            // The return leaves further overdue tests for the next update, as only one period is
            // added.
            if (victim < 0)
            {
                nextLossTime += kLossTestSeconds;
                return;
            }
            // Read before the plane is removed, as the index need not mean the same plane
            // afterwards.
            const int32_t type = planes->Plane(victim).type;
            TVec3 where;
            planes->RemovePlane(victim, &where);
            // Indexed by plane type, so the order must match the PLANE_ values.
            int32_t* counts[3] = {&fighters, &bombers, &transporters};
            --*counts[type];
            --n;
            if (CEnt* airfield = HomeAirfield())
                if (auto* brain = dynamic_cast<CBR_Airfield*>(airfield->brain.get()))
                    ++brain->shotDown[type];
            // What the lost plane carried is lost with it.
            bombsOnBoard = std::min(bombsOnBoard, bombers * BombsPerBomber());
            // Rounded up as in DropParatroopers(): with 2 planes per unit, 4 transporters carry 2
            // units, 3 still carry 2, and 2 carry only 1.
            if (mission == MISSION_PARATROOPERS)
                paratroopersOnBoard =
                    std::min(paratroopersOnBoard, (transporters + PlanesPerParatrooper() - 1) / PlanesPerParatrooper());
            else
                suppliesOnBoard = std::min(suppliesOnBoard, transporters * SuppliesPerTransporter());
            if (g_pGRWorld)
                g_pGRWorld->CreateParticleSys(kShotDownEffect, where);
            if (n <= 1)
            {
                nextLossTime += kLossTestSeconds;
                return;
            }
        }
        nextLossTime += kLossTestSeconds;
    }
}

void CBR_AirGroup::AlertEnemies()
{
    if (!owner || !owner->vision)
        return;
    const std::vector<CEnt*> enemies = owner->vision->FindEnemiesInRadius(owner->vision->radius);
    // The group's entity goes along with the message, so the receiver can tell who was seen.
    for (CEnt* enemy : enemies)
        SendNodeMessage(enemy->Id(), MSGSC_ALL, MSG_SEENBYENEMY, -1, owner);
}
