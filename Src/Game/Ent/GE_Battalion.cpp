/*
 * Runs the rules of one battalion: its men, effectiveness, supplies, protection and visible
 * radius, and its answers to the info panel. Init ties it to an arm record and that arm's weapons.
 * Update moves the values on by the game step, supplies before effectiveness, because starvation
 * is judged from the stock just computed. Fire enters through TakeFire, which hands losses for
 * itself and its neighbours to ApplyLoss; that takes men, lowers effectiveness and may end in
 * DestroyStep, GiveUp or flight. Save and Load walk the same fields in one shared order.
 */
#include "Game/Ent/GE_Battalion.h"

#include "Base/Dtb.h"
#include "Base/FrameClock.h"
#include "Base/NameKey.h"
#include "Base/Node.h"
#include "Base/StringTables.h"
#include "Game/BattleGrid.h"
#include "Game/DataTables.h"
#include "Game/Ent/Ent.h"
#include "Game/Ent/GE_InfoAnswers.h"
#include "Game/Ent/Motor.h"
#include "Game/EntTraces.h"
#include "Game/GameWorld.h"
#include "Game/GoalsMgr.h"
#include "Game/Logistics/SupplyNetwork.h"
#include "Game/Logistics/TerrainMap.h"
#include "Game/SaveStream.h"
#include "Game/ShotRules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <strings.h>

namespace
{
// The terrain flags each arm class may not enter: artillery, the foot arms, the vehicles, the
// garrison.
constexpr uint32_t kTerrainMaskByClass[kArmCount] = {92, 64, 64, 64, 64, 88, 88, 88, 88, 88, 88, 88, 0};
// Loss markers float this high above their point.
constexpr float kLossMarkerHeight = 100.0f;
// A loss below this share of the maximum men shows the small marker.
constexpr float kSmallLossShare = 0.008f;
// The longest remaining time the panel shows, in seconds (99999 hours less a second): its text
// still fits the kept 12 bytes.
constexpr double kMaxRemainingSeconds = 359999999.0;

// Without a world the clock reads 0 and Step gives 0 too, so the changes scaled by the step come
// to nothing.
float Now()
{
    return g_pGameWorld ? g_pGameWorld->gameTime : 0.0f;
}

float Step()
{
    return g_pGameWorld ? g_pGameWorld->gameStep : 0.0f;
}

// The arm whose long name matches, any case; -1 when none.
int32_t ArmFromName(const char* name)
{
    // A null name ends the loop before the compare and gives -1, which Init turns into a failure.
    for (int32_t i = 0; name && i < kArmCount; ++i)
        if (strcasecmp(g_NameTables.arms[i].name, name) == 0)
            return i;
    return -1;
}

CGE_Battalion* BattalionOf(CEnt* entity)
{
    // The kind is checked before the rules object is asked for, so callers can pass a null entity
    // or one of another kind and need only test the result.
    return entity && entity->kind == ENT_BATTALION ? BattalionRules(entity->gameEntity.get()) : nullptr;
}

// A float of a saved block; one that is not a number sets the stream's error and gives `fallback`.
float ReadFinite(CSaveStream& stream, float fallback)
{
    // The value is read before it is judged, so the stream moves on by one float either way and
    // the fields behind it stay aligned.
    const float v = stream.ReadF32();
    if (std::isfinite(v))
        return v;
    stream.error = 1;
    return fallback;
}

const TWeaponParams* WeaponOf(const TArmParams* arm, int32_t slot)
{
    // The null past the last weapon is what ends the loops over slots in Init and GetValueB. A
    // null pointer inside the table would end them as well.
    return arm && slot >= 0 && slot < arm->weaponCount && slot < kMaxArmWeapons ? arm->weapons[slot] : nullptr;
}
} // namespace

int32_t CGE_Battalion::Init(CEnt* ownerEnt, const TDtbNode* block, const TDtbReadCtx* ctx)
{
    int32_t result = CGameEntity::Init(ownerEnt, block, ctx);
    // The owner's motor is made before its game entity.
    if (ownerEnt)
        SetMotor(ownerEnt->motor.get());
    // After a base failure or an unknown arm name the steps that need an arm are skipped, but the
    // supply settings further down are still filled.
    if (result == 0)
    {
        armIndex = ArmFromName(FindDtbString(block, "ARM", ctx));
        if (armIndex < 0)
            result = 1;
    }
    if (result == 0)
    {
        arm = &g_dataTables.arms[armIndex];
        // The minimum starts at the largest float so that the first weapon replaces it. Weapons
        // reaching 800 and 2500 give a minimum of 800 and a maximum of 2500.
        minWeaponRange = 3.4028235e38f;
        maxWeaponRange = antiArmourRange = 0.0f;
        for (int32_t slot = 0; const TWeaponParams* weapon = WeaponOf(arm, slot); ++slot)
        {
            minWeaponRange = std::min(minWeaponRange, weapon->value2);
            maxWeaponRange = std::max(maxWeaponRange, weapon->value2);
            // Weapons with no armour efficiency do not count here: if the one reaching 2500 has 0
            // and the one reaching 800 has 0.4, the anti-armour range is 800.
            if (weapon->armourEfficiency > 0.0f)
                antiArmourRange = std::max(antiArmourRange, weapon->value2);
            // Applies to arm 0 alone; the test for a negative value keeps the first matching slot
            // when several match.
            if (armIndex == 0 && firstIndirectWeapon < 0 && weapon->value1 == 0.0f)
                firstIndirectWeapon = slot;
        }
        armValue = arm->param8;
        maxMen = men = arm->strength;
    }
    const TSupplyParams& supply = g_dataTables.supply;
    requestThreshold = supply.unitRequestMaxPerc;
    deliveryDelayMin = supply.supplyDeliverDelayMin;
    deliveryDelayMax = supply.supplyDeliverDelayMax;
    requestInterval = static_cast<float>(supply.unitRequestInterval);
    // Zero makes the first supply check due as soon as the clock has passed 0.
    nextRequestTime = 0.0f;
    supplies = supplyCapacity;
    if (result == 0)
    {
        // A battalion counts for its side's score; the world clears this for its garrisons.
        flag22 = 1;
        // Sets the radius straight to its target; easing would need many ticks to grow from the
        // starting value.
        UpdateShowRadius(false);
        // The history has to exist before the next call, since AddUnitMsg drops its text without
        // one.
        messages = std::make_unique<CMessageHistory>();
        AddUnitMsg("READY");
    }
    return result;
}

float CGE_Battalion::MenShare() const
{
    // A maximum of 0 gives a share of 0 instead of a division by zero; 300 men of 400 give 0.75.
    return maxMen > 0 ? static_cast<float>(men) / static_cast<float>(maxMen) : 0.0f;
}

bool CGE_Battalion::IsMoving() const
{
    return m_motor && m_motor->state != 0;
}

TVec2 CGE_Battalion::Position2D() const
{
    return owner ? TVec2{owner->position.x, owner->position.y} : TVec2{};
}

void CGE_Battalion::Update()
{
    CGameEntity::Update();
    const float now = Now(), step = Step();
    if (spottedPulse && now < spottedStamp)
        spottedPulse = 0;
    UpdateShowRadius(true);
    UpdateStandingBonus(step);
    UpdateSupplies(now, step);
    UpdateProtection();
    // May destroy the battalion, so it runs before the indicators, whose adjacency marker depends
    // on the destroyed flag.
    UpdateEffectiveness(now, step);
    RefreshIndicators();
    // Comes last so that the score sees this tick's finished values; units whose flag22 is cleared
    // are left out.
    if (flag22 && g_pGameWorld && g_pGameWorld->goals)
        g_pGameWorld->goals->AddUnitScore(*this);
}

float CGE_Battalion::WantedShowRadius() const
{
    const float now = Now();
    // The 0.2 keeps a battered unit visible: the root is about 1.10 at full strength and still
    // about 0.45 with almost no men. Moving, firing and having been seen each multiply the result,
    // so they add up when they coincide.
    float target = std::sqrt(MenShare() + 0.2f) * kShowRadiusBase;
    if (IsMoving())
        target *= g_dataTables.showRadiusMove;
    if (now < firedUntil)
        target *= g_dataTables.showRadiusFire;
    if (now < seenUntil)
        target *= g_dataTables.showRadiusSeen;
    return target;
}

void CGE_Battalion::UpdateShowRadius(bool smooth)
{
    const float target = WantedShowRadius();
    float next = target;
    if (smooth)
    {
        const float change = kShowRadiusRate * Step();
        // Shrinking is eased when the radius is more than 1 above the target; within that last
        // unit it snaps to the target. Growth is eased all the way, and neither direction
        // overshoots.
        if (radius > target + 1.0f)
            next = std::max(target, radius - change);
        else if (radius < target)
            next = std::min(target, radius + change);
    }
    if (std::fabs(next - radius) <= 0.00001f)
        return;
    // The new radius is stored before the logic grid is told, because the grid is handed this
    // entity again for the changed reach. The early return above spares that work while nothing
    // moves.
    radius = next;
    if (owner && g_pGameWorld && g_pGameWorld->logicGrid)
        g_pGameWorld->logicGrid->UpdateEntity(*owner);
}

void CGE_Battalion::UpdateStandingBonus(float step)
{
    // The bonus builds while the unit stands and drains while it moves, held between 0 and
    // kMaxStandingBonus. It drains step by step, so a short move does not cost all of it.
    if (IsMoving())
        standingBonus = std::max(0.0f, standingBonus - kStandingShrink * step);
    else
        standingBonus = std::min(kMaxStandingBonus, standingBonus + kStandingGrowth * step);
}

void CGE_Battalion::UpdateSupplies(float now, float step)
{
    // A computer-led battalion uses three quarters of the normal rate: 8 units where another would
    // use 10.
    const float use = step * consumptionRate * (aiControlled ? 0.75f : 1.0f);
    supplies = std::clamp(supplies - use, 0.0f, supplyCapacity);
    CSupplyNetwork* network = g_pGameWorld ? g_pGameWorld->supplies.get() : nullptr;
    supplyAccess = network && owner ? network->GetAccessibility(side, owner->position.x, owner->position.y) : 0.0f;
    // While a delivery is under way no request is made. When its time comes the amount is added,
    // and whatever exceeds the capacity is lost.
    if (deliveryPending)
    {
        if (now >= deliveryTime)
        {
            deliveryPending = 0;
            supplies = std::clamp(supplies + deliveryAmount, 0.0f, supplyCapacity);
        }
    }
    else if (nextRequestTime < now)
    {
        // The threshold is a percentage: 2000 of 5000 is 40, which asks for the missing 3000 if
        // the threshold is 50. A threshold of 0 never asks, since the stock cannot fall below 0.
        if (supplies / supplyCapacity * 100.0f < requestThreshold)
        {
            if (network && owner)
                network->Request(owner, supplyCapacity - supplies, supplyCapacity);
        }
        else if (requestThreshold != 0.0f && supplyAccess <= 0.0f)
            ++unansweredRequests;
        // The next check is counted from the old due time and not from now, so a late tick does
        // not shift the rhythm of later checks.
        lastRequestTime = now;
        nextRequestTime += requestInterval;
    }
    // The second target list is dropped once the last supply check is more than kSecondListSeconds
    // old.
    if (now - lastRequestTime > kSecondListSeconds)
        secondTargets.clear();
}

void CGE_Battalion::UpdateProtection()
{
    // Without fortress zones the last value stays in place and still enters the combined share.
    if (g_pGameWorld && g_pGameWorld->fortressZones)
        fortressValue = g_pGameWorld->fortressZones->GetValueAt(Position2D(), m_fortressMemo);
    protection = CombinedProtection(fortressValue, ownProtection);
}

float CGE_Battalion::CombinedProtection(float fortress, float own)
{
    // With a factor of 0.5, a fortress value of 0.4 and an own share of 0.3 add up to 0.5 before
    // the clamp. A sum that is not finite counts as no protection.
    const float share = fortress * g_dataTables.misc.fortressInFortressFactor + own;
    return std::isfinite(share) ? std::clamp(share, 0.0f, kMaxProtection) : 0.0f;
}

void CGE_Battalion::UpdateEffectiveness(float now, float step)
{
    const TMiscParams& misc = g_dataTables.misc;
    // A starving unit loses effectiveness at a flat rate; a supplied one recovers a part of what
    // it lacks, so recovery slows as it nears 1.
    if (supplies <= kStarvingSupplies)
        effectiveness -= step * misc.effectivenessDownrateFactor;
    else
    {
        float rate = misc.effectivenessRateFactor;
        // The rest rate needs both a resting brain and enough time since the last attack. TakeFire
        // stamps lastAttacked even for shots that hurt nobody, so mere fire holds the better rate
        // back.
        if (m_brain && m_brain->IsResting() && now - lastAttacked > misc.unharmedTimeToRest)
            rate = misc.restEffectivenessRateFactor;
        // Activity values other than 0 and 2 cut the recovery to a quarter, whichever rate was
        // picked.
        if (m_brain && m_brain->ActivityValue() != 0 && m_brain->ActivityValue() != 2)
            rate *= 0.25f;
        // At 0.5 effectiveness, with a step of 0.1 and a rate of 0.01, the gain is 0.5 * 0.1 *
        // 0.01 * 4.5 = 0.00225.
        effectiveness += (1.0f - effectiveness) * step * rate * 4.5f;
    }
    if (effectiveness <= 0.0f)
    {
        DestroyStep();
        effectiveness = 0.0f;
    }
    effectiveness = std::min(effectiveness, 1.0f);
}

void CGE_Battalion::Reset()
{
    CGameEntity::Reset();
    showRangeCircle = 0;
    RefreshIndicators();
}

void CGE_Battalion::RefreshIndicators()
{
    RefreshCircle();
    adjacencyMarker = !adjacentBattalions.empty() && !destroyed ? 1 : 0;
    // Both flags are cleared first, so a unit that is not on the player's own side shows neither
    // the warning nor the tint.
    supplyWarning = supplyTinted = 0;
    if (ownSide)
    {
        // One reason is enough: no access to supply, a counted unanswered request, or less than a
        // fifth of the capacity in stock.
        supplyWarning = supplyAccess == 0.0f || unansweredRequests > 0 || supplies < 0.2f * supplyCapacity ? 1 : 0;
        // The tint blinks with the frame clock: on for 250 ms, off for 250 ms.
        if (supplyWarning && (g_frameClock.totalMilliseconds / 250) % 2 == 0)
        {
            // Red and green add up to 2 and cross at half stock: an empty unit gets red 2 and
            // green 0, a quarter gives 1.5 and 0.5, a half gives 1 and 1.
            const float f = supplies / supplyCapacity;
            const float t = 2.0f * (f - 0.5f);
            const float red = f <= 0.5f ? 2.0f * (1.0f - f) : 1.0f - t;
            const float green = f <= 0.5f ? 2.0f * f : 1.0f + t;
            supplyTint[0] = red;
            supplyTint[1] = green;
            supplyTint[2] = 0.0f;
            supplyTint[3] = 1.0f;
            supplyTinted = 1;
        }
    }
    // Called with false as well, so that the off half of the blink and the end of the warning take
    // the tint away.
    if (owner && owner->reprCtr)
        owner->reprCtr->ApplySupplyTint(supplyTinted != 0, supplyTint);
    if (owner && owner->reprCtr)
        owner->reprCtr->ShowIndicators(adjacencyMarker != 0, supplyWarning != 0, supplyAccess == 0.0f);
}

void CGE_Battalion::DestroyStep()
{
    // Starvation, heavy losses and GiveUp all lead here; the check lets them call without asking
    // first whether the unit is already gone.
    if (destroyed)
        return;
    ClearTargetLists();
    // A corpse is in contact with nobody: the world stops asking who stands around it.
    adjacentBattalions.clear();
    Destroy(0);
}

void CGE_Battalion::GiveUp()
{
    if (destroyed || broken)
        return;
    effectiveness = 0.0f;
    // Once broken is set, ApplyLoss no longer touches effectiveness and a second GiveUp does
    // nothing.
    broken = 1;
    DestroyStep();
}

void CGE_Battalion::ClearTargetLists()
{
    targets.clear();
    secondTargets.clear();
}

void CGE_Battalion::LimitEffectiveness(float value)
{
    // Can lower the value but not raise it: a limit of 0.5 turns 0.8 into 0.5 and leaves 0.3
    // alone.
    effectiveness = std::min(effectiveness, value);
}

void CGE_Battalion::AddUnitMsg(const char* key)
{
    if (!messages || !key)
        return;
    const char* text = TranslateString(MakeNameKey(key), nullptr);
    TDate date;
    date.SetDefault();
    // A key without a translation still adds an entry, with empty text; GetInfoText skips such
    // lines when it lists the history.
    messages->Add(text ? text : "", g_pGameWorld ? g_pGameWorld->date : date,
                  static_cast<uint32_t>(g_frameClock.totalMilliseconds));
}

float CGE_Battalion::AreaFalloff(float distance, float blastRadius)
{
    if (!(blastRadius > 0.0f))
        return 0.0f;
    // Full effect reaches to half the radius and then falls in a straight line to 0 at the edge.
    // For a radius of 100, a distance of 40 gives 1, 75 gives 0.5 and 100 gives 0.
    const float half = blastRadius * 0.5f;
    if (distance < half)
        return 1.0f;
    const float share = 1.0f - (distance - half) / half;
    // Beyond the blast (or at a distance that is not a number) the shot does nothing.
    return share > 0.0f ? std::min(share, 1.0f) : 0.0f;
}

void CGE_Battalion::TakeFire(const TShotDesc& shot)
{
    CShotRules* rules = g_pGameWorld ? g_pGameWorld->shotRules.get() : nullptr;
    float c = rules && owner ? rules->ComputeShotCasualties(*owner, shot) : 0.0f;
    if (!std::isfinite(c))
        c = 0.0f;
    const float now = Now();
    lastAttacked = now;
    const TVec2 position = Position2D();
    // The battle grid gets the share of the maximum men, taken before any area falloff: 5
    // casualties for a maximum of 500 are 0.01.
    if (g_pGameWorld && g_pGameWorld->battleGrid)
        g_pGameWorld->battleGrid->AddCasualties({shot.from[0], shot.from[1]}, position, side,
                                                maxMen > 0 ? c / static_cast<float>(maxMen) : 0.0f);
    const float resume = now + g_dataTables.holdFortify.timeToReanudateWhenAttacked;
    // The brains of this unit and of its neighbours learn of the shooter before the casualty
    // check, so a shot that costs no men still alerts them.
    if (m_brain)
        m_brain->RecordAttack(shot.shooterId, now, resume);
    for (CEnt* entity : adjacentBattalions)
        if (CGE_Battalion* other = BattalionOf(entity); other && other->m_brain)
            other->m_brain->RecordAttack(shot.shooterId, now, resume);
    // Past this point the shot rules are known to exist, since without them the casualties were 0;
    // the neighbour loop relies on that.
    if (!(c > 0.0f))
        return;
    // A weapon number outside the table becomes -1. An area shot then has a blast of 0 and does no
    // harm, and an aimed one still costs men but no effectiveness.
    const int32_t weapon = shot.weapon < static_cast<uint32_t>(kWeaponCount) ? static_cast<int32_t>(shot.weapon) : -1;
    const TVec2 hit = {shot.to[0], shot.to[1]};
    if (shot.IsAreaShot())
    {
        // An area shot is weakened by the distance from its point of impact to this unit, and the
        // neighbours take no share of it here.
        const float blast = weapon >= 0 ? g_dataTables.weapons[weapon].value8 : 0.0f;
        c *= AreaFalloff(std::hypot(hit.x - position.x, hit.y - position.y), blast);
    }
    else
        for (CEnt* entity : adjacentBattalions)
        {
            CGE_Battalion* other = BattalionOf(entity);
            if (!other || other->destroyed)
                continue;
            // The neighbours are served before this unit: if it were hit first and died,
            // DestroyStep would empty the list and they would escape their share.
            float share = rules->ComputeShotCasualties(*entity, shot) * g_dataTables.misc.adjacencyDamage;
            other->ApplyLoss(std::isfinite(share) ? share : 0.0f, hit, weapon, true, false);
        }
    if (!destroyed)
        ApplyLoss(c, hit, weapon, false, !shot.IsAreaShot());
}

void CGE_Battalion::TakeDamage(float amount)
{
    // Damage without a weapon has an impact of 0, so it costs men but leaves effectiveness alone
    // unless the losses destroy the unit.
    ApplyLoss(std::isfinite(amount) ? amount : 0.0f, Position2D(), -1, false, false);
}

void CGE_Battalion::ApplyLoss(float amount, const TVec2& hitPoint, int32_t weapon, bool adjacent, bool aimed)
{
    // Nothing heals through a loss.
    if (!(amount > 0.0f) || destroyed)
        return;
    // The credit is the unused part of the last man counted as lost. A loss it covers takes no man
    // and shows no marker, but still lowers effectiveness below.
    if (amount <= casualtyCredit)
        casualtyCredit -= amount;
    else
    {
        const float x = amount - casualtyCredit;
        // A loss of all the men or more costs them all (and never overflows the count).
        const int32_t n = x >= static_cast<float>(std::max(men, 0)) ? std::max(men, 0) : static_cast<int32_t>(x);
        men = std::max(0, men - (n + 1));
        // With a credit of 0.3, a loss of 2.5 leaves 2.2: three men fall and the credit becomes
        // 0.8. Fractions thus carry over and are not lost between small hits.
        casualtyCredit = 1.0f - (x - std::floor(x));
        // Falling to the minimum share wipes out the remaining men too, so a destroyed unit does
        // not keep a handful of survivors.
        if (MenShare() <= g_dataTables.misc.minUnitsPercToLive)
        {
            men = 0;
            casualtyCredit = 0.0f;
            DestroyStep();
        }
        TLossMarker marker;
        marker.count = -(n + 1);
        const float share = maxMen > 0 ? amount / static_cast<float>(maxMen) : 1.0f;
        // Gives 0 for a small and 1 for a large loss of the unit hit, 2 and 3 for the same on a
        // neighbour. With 500 men at most, the line lies at a loss of 4.
        marker.kind = (share < kSmallLossShare ? 0 : 1) + (adjacent ? 2 : 0);
        const TVec3 at = owner ? owner->position : TVec3{};
        if (aimed)
        {
            const CTerrainMap* map = g_pGameWorld ? g_pGameWorld->TerrainMap() : nullptr;
            marker.position = {hitPoint.x, hitPoint.y, map ? map->GroundHeightAt(hitPoint.x, hitPoint.y) : at.z};
        }
        else
            marker.position = {at.x + (hitPoint.x - at.x) * 0.2f, at.y + (hitPoint.y - at.y) * 0.2f, at.z};
        marker.position.z += kLossMarkerHeight;
        if (g_pGameWorld && g_pGameWorld->shotRules)
            g_pGameWorld->shotRules->ShowLossMarker(marker);
    }
    if (!destroyed && !broken)
    {
        const float before = effectiveness;
        const float impact = weapon >= 0 && weapon < kWeaponCount ? g_dataTables.weapons[weapon].value5 : 0.0f;
        const float ratio = amount / static_cast<float>(men + maxMen + 1);
        // The power of 0.35 makes small losses weigh heavily. Losing 10 of 500 men gives a ratio
        // of 10/990, about 0.20 after the power; with full effectiveness and an impact of 1 the
        // drop is about 0.041.
        effectiveness -= (0.02f + effectiveness) * std::pow(ratio, 0.35f) * impact * 0.2f;
        const float toFlee = g_dataTables.flee.effectivenessToFlee;
        if (effectiveness <= 0.0f)
            GiveUp();
        else if (before >= toFlee && effectiveness < toFlee && armIndex != kGarrisonArm && m_brain)
            m_brain->Flee();
    }
    // The capacity shrinks with the men, and stock above it is lost. It is kept above 0 because
    // the supply shares elsewhere divide by it.
    supplyCapacity = MenShare() * kFullCapacity;
    if (supplyCapacity <= 0.0f)
        supplyCapacity = 1.0f;
    supplies = std::min(supplies, supplyCapacity);
}

float CGE_Battalion::GetSpeed() const
{
    if (!arm)
        return 0.0f;
    // On a route neither terrain nor neighbours slow the unit.
    if (m_motor && m_motor->onRoute)
        return arm->speed;
    const CTerrainAttrMap* attributes = g_pGameWorld ? g_pGameWorld->terrainAttr.get() : nullptr;
    const TVec2 at = Position2D();
    const uint8_t cell = attributes ? attributes->grid.GetByteAt(at.x, at.y) : TCellFlagGrid::kDefaultOutside;
    // An arm speed of 10 on ground worth 0.5, with an adjacency factor of 0.5, comes to 2.5.
    float f = arm->speedByTerrain[cell];
    if (!adjacentBattalions.empty())
        f *= g_dataTables.motor.speedMultAdjacency;
    // Ground with a factor of 0 still allows a tenth of the speed, so a unit standing on it can
    // get off.
    if (f == 0.0f)
        f = 0.1f;
    return f * arm->speed;
}

float CGE_Battalion::GetValueB() const
{
    float damage = 0.0f;
    for (int32_t slot = 0; const TWeaponParams* weapon = WeaponOf(arm, slot); ++slot)
        damage += weapon->power;
    // 500 men at 0.8 effectiveness with weapon powers of 2 and 3 give 500 * 0.8 * 5 = 2000.
    return static_cast<float>(men) * effectiveness * damage;
}

uint32_t CGE_Battalion::GetTerrainMask() const
{
    // The arm record's class code picks the mask; a unit without an arm may go anywhere.
    return arm && arm->arm < static_cast<uint32_t>(kArmCount) ? kTerrainMaskByClass[arm->arm] : 0;
}

void CGE_Battalion::Save(CSaveStream& stream)
{
    // The fields carry no names in the stream, so a field added or moved here needs the same
    // change at the same place in Load. The target lists are not written.
    CGameEntity::Save(stream);
    stream.WriteMarker();
    stream.WriteU8(broken);
    stream.WriteU32(static_cast<uint32_t>(armIndex));
    stream.WriteU32(static_cast<uint32_t>(maxMen));
    stream.WriteU32(static_cast<uint32_t>(men));
    for (float v : {casualtyCredit, effectiveness, brainValues[0], brainValues[1], brainValues[2], supplies,
                    supplyCapacity, supplyAccess})
        stream.WriteF32(v);
    stream.WriteU8(deliveryPending);
    for (float v : {deliveryAmount, deliveryTime, consumptionRate, nextRequestTime, lastRequestTime, requestInterval})
        stream.WriteF32(v);
    stream.WriteU32(static_cast<uint32_t>(unansweredRequests));
    for (float v : {requestThreshold, deliveryDelayMin, deliveryDelayMax})
        stream.WriteF32(v);
    stream.WriteString(remainingTimeText);
    for (float v : {minWeaponRange, maxWeaponRange, antiArmourRange, standingBonus})
        stream.WriteF32(v);
    stream.WriteU8(keptByte);
    stream.WriteU8(spottedPulse);
    for (float v : {spottedStamp, armValue, contactStamp, alertStamp})
        stream.WriteF32(v);
    stream.WriteU32(static_cast<uint32_t>(firstIndirectWeapon));
    // The count goes ahead of the ids, and a null entry is still written as -1 so that the two
    // agree.
    stream.WriteU32(static_cast<uint32_t>(adjacentBattalions.size()));
    for (const CEnt* entity : adjacentBattalions)
        stream.WriteNodeRef(entity ? entity->Id() : -1);
    stream.WriteU8(showRangeCircle);
    for (float v : {firedUntil, seenUntil, protection, fortressValue, ownProtection, lastAttacked})
        stream.WriteF32(v);
    // The show radius eases towards its target tick by tick: a loaded game needs where it stood.
    stream.WriteF32(radius);
    // An empty history is written when there is none, because Load reads one in any case.
    if (messages)
        messages->Save(stream);
    else
        CMessageHistory().Save(stream);
    stream.WriteMarker();
}

void CGE_Battalion::Load(CSaveStream& stream)
{
    CGameEntity::Load(stream);
    // The owner's motor section comes before its game entity's.
    if (owner)
        SetMotor(owner->motor.get());
    stream.ReadMarker();
    broken = stream.ReadU8();
    armIndex = static_cast<int32_t>(stream.ReadU32());
    maxMen = static_cast<int32_t>(stream.ReadU32());
    men = static_cast<int32_t>(stream.ReadU32());
    // An arm outside the table, or men outside 0 .. maximum, is damage: the unit keeps no arm
    // and no men rather than reading past the tables.
    if (armIndex < -1 || armIndex >= kArmCount || maxMen < 0 || men < 0 || men > maxMen)
    {
        stream.error = 1;
        armIndex = -1;
        maxMen = men = 0;
    }
    // The arm is saved as an index and turned back into a pointer here, so the record comes from
    // the tables now loaded.
    arm = armIndex >= 0 ? &g_dataTables.arms[armIndex] : nullptr;
    casualtyCredit = std::clamp(ReadFinite(stream, 0.0f), 0.0f, 1.0f);
    effectiveness = std::clamp(ReadFinite(stream, 1.0f), 0.0f, 1.0f);
    for (float& v : brainValues)
        v = ReadFinite(stream, 0.0f);
    supplies = ReadFinite(stream, 0.0f);
    supplyCapacity = ReadFinite(stream, kFullCapacity);
    // Restores the rule that the capacity is above 0 before the stock is clamped to it and later
    // divided by it.
    if (!(supplyCapacity > 0.0f))
        supplyCapacity = 1.0f;
    supplies = std::clamp(supplies, 0.0f, supplyCapacity);
    supplyAccess = ReadFinite(stream, 0.0f);
    deliveryPending = stream.ReadU8();
    for (float* v :
         {&deliveryAmount, &deliveryTime, &consumptionRate, &nextRequestTime, &lastRequestTime, &requestInterval})
        *v = ReadFinite(stream, 0.0f);
    unansweredRequests = static_cast<int32_t>(stream.ReadU32());
    for (float* v : {&requestThreshold, &deliveryDelayMin, &deliveryDelayMax})
        *v = ReadFinite(stream, 0.0f);
    // The buffer is zeroed and one byte fewer is read than it holds, so the text ends in a null
    // even when the block fills it.
    std::memset(remainingTimeText, 0, sizeof remainingTimeText);
    if (stream.ReadBlock(remainingTimeText, kTextBytes - 1) == CSaveStream::kNone)
        remainingTimeText[0] = 0;
    for (float* v : {&minWeaponRange, &maxWeaponRange, &antiArmourRange, &standingBonus})
        *v = ReadFinite(stream, 0.0f);
    keptByte = stream.ReadU8();
    spottedPulse = stream.ReadU8();
    for (float* v : {&spottedStamp, &armValue, &contactStamp, &alertStamp})
        *v = ReadFinite(stream, 0.0f);
    firstIndirectWeapon = static_cast<int32_t>(stream.ReadU32());
    // Checked because it is a slot number into the weapon table; -1 stands for no such weapon.
    if (firstIndirectWeapon < -1 || firstIndirectWeapon >= kMaxArmWeapons)
    {
        stream.error = 1;
        firstIndirectWeapon = -1;
    }
    const uint32_t count = stream.ReadCount(4);
    adjacentBattalions.clear();
    // The loop also stops when the stream fails, so a damaged count does not keep it reading.
    for (uint32_t i = 0; i < count && !stream.Failed(); ++i)
    {
        const uint32_t id = stream.ReadU32();
        CNode* node =
            g_pNodeRegistry && id != CSaveStream::kNone ? g_pNodeRegistry->GetNode(static_cast<int32_t>(id)) : nullptr;
        // A unit that no longer exists is simply not adjacent; the logic grid refills the list.
        if (CEnt* entity = dynamic_cast<CEnt*>(node))
            adjacentBattalions.push_back(entity);
    }
    showRangeCircle = stream.ReadU8();
    for (float* v : {&firedUntil, &seenUntil, &protection, &fortressValue, &ownProtection, &lastAttacked})
        *v = ReadFinite(stream, 0.0f);
    // A game saved before the share was capped is brought under the cap.
    protection = std::clamp(protection, 0.0f, kMaxProtection);
    radius = std::max(ReadFinite(stream, 0.0f), 0.0f);
    messages = std::make_unique<CMessageHistory>();
    if (messages->Load(stream) != 0)
        stream.error = 1;
    stream.ReadMarker();
}

int32_t CGE_Battalion::GetInfoText(TInfoTextRequest& request) const
{
    char* out = request.text;
    const size_t size = sizeof request.text;
    const int32_t item = request.item;
    // Picks weapon slot 1 for the second weapon's items and slot 0 for all others, which lets each
    // pair of cases below share its code.
    const bool second = item == INFO_WEAPON_2_NAME || item == INFO_WEAPON_2_RANGE || item == INFO_WEAPON_2_DAMAGE ||
                        item == INFO_WEAPON_2_AP;
    const TWeaponParams* weapon = WeaponOf(arm, second ? 1 : 0);
    const float motorSpeed = m_motor ? m_motor->speed : 0.0f;
    switch (item)
    {
    case INFO_NUM_UNITS:
        std::snprintf(out, size, "%d", men);
        return 1;
    case INFO_NUM_UNITS_PERC:
        std::snprintf(out, size, "%.3f", MenShare());
        return 1;
    case INFO_MAX_UNITS:
        std::snprintf(out, size, "%d", maxMen);
        return 1;
    case INFO_UNITS_PROPORTION_STR:
        std::snprintf(out, size, "%d/%d", men, maxMen);
        return 1;
    case INFO_ARM:
        std::snprintf(out, size, "%d", armIndex);
        return 1;
    case INFO_EFECTIVENESS_PERC:
        std::snprintf(out, size, "%.3f", effectiveness);
        return 1;
    case INFO_VELOCITY_PERC:
        std::snprintf(out, size, "%.3f", arm && arm->speed != 0.0f ? motorSpeed / arm->speed : 0.0f);
        return 1;
    case INFO_SUPPLYRATE_PERC:
        // With an access of 0.8 the panel shows 0.800, then 0.400 after one unanswered request and
        // 0.000 from the second on.
        std::snprintf(out, size, "%.3f",
                      unansweredRequests == 0   ? supplyAccess
                      : unansweredRequests == 1 ? supplyAccess * 0.5f
                                                : 0.0f);
        return 1;
    case INFO_SUPPLIES_PERC:
        std::snprintf(out, size, "%.3f", supplies / supplyCapacity);
        return 1;
    case INFO_SUPPLIES_REMAININGTIME:
        if (consumptionRate > 0.0f)
        {
            // The division is clamped as a double before the cast, since a tiny rate would
            // overflow the 32-bit seconds. A stock of 5000 used at 1 per second gives 5000
            // seconds, shown as 1:23:20.
            const auto seconds = static_cast<uint32_t>(std::clamp(
                static_cast<double>(supplies) / static_cast<double>(consumptionRate), 0.0, kMaxRemainingSeconds));
            std::snprintf(remainingTimeText, sizeof remainingTimeText, "%u:%02u:%02u", std::min(seconds / 3600, 99999u),
                          seconds / 60 % 60, seconds % 60);
        }
        else
            std::snprintf(remainingTimeText, sizeof remainingTimeText, "--");
        // The text is built in the member first, so Save writes the remaining time that was last
        // asked for.
        std::snprintf(out, size, "%s", remainingTimeText);
        return 1;
    case INFO_WEAPON_1_NAME:
    case INFO_WEAPON_2_NAME:
        std::snprintf(out, size, "%s", weapon ? (weapon->displayName ? weapon->displayName : "") : "--");
        return 1;
    case INFO_WEAPON_1_RANGE:
    case INFO_WEAPON_2_RANGE:
        if (weapon)
            std::snprintf(out, size, "%d", static_cast<int32_t>(weapon->value2));
        else
            std::snprintf(out, size, "--");
        return 1;
    case INFO_WEAPON_1_DAMAGE:
    case INFO_WEAPON_2_DAMAGE:
        if (weapon)
            std::snprintf(out, size, "%0.1f", weapon->power);
        else
            std::snprintf(out, size, "--");
        return 1;
    case INFO_WEAPON_1_AP:
    case INFO_WEAPON_2_AP:
        if (weapon)
            std::snprintf(out, size, "%d%%", static_cast<int32_t>(weapon->armourEfficiency * 100.0f));
        else
            std::snprintf(out, size, "--");
        return 1;
    case INFO_SPEED_STR:
        return AnswerSpeed(request, motorSpeed);
    case INFO_DISPLAY_NAME:
        std::snprintf(out, size, "%s", arm && arm->displayName ? arm->displayName : "");
        return 1;
    case INFO_DISPLAY_NAME_DETAIL:
    {
        const char* detail = arm && side >= 0 && side < kSideCount ? arm->detailText[side] : nullptr;
        std::snprintf(out, size, "%s", detail ? detail : "");
        return 1;
    }
    case INFO_HISTORYMESSAGES:
    {
        out[0] = 0;
        const char* const* lines = messages ? messages->GetOrdered() : nullptr;
        for (int32_t i = 0; lines && i < CMessageHistory::kEntries; ++i)
            if (lines[i] && lines[i][0])
            {
                // Each line is added behind the text so far, with a line break before all but the
                // first. The space left is passed on each time, so a long history is cut off at
                // the end of the buffer.
                const size_t used = std::strlen(out);
                std::snprintf(out + used, size - used, "%s%s", used ? "\n" : "", lines[i]);
            }
        return 1;
    }
    default:
        return CGameEntity::GetInfoText(request);
    }
}

void CGE_Battalion::DebugDraw(CEntTraceLines& lines) const
{
    CGameEntity::DebugDraw(lines);
    // This shows the stock itself, where INFO_SUPPLIES_PERC gives its share of the capacity.
    if (lines.Option(ENTOPT_SUPPLIES))
        lines.Line("Supplies: %.1f", static_cast<double>(supplies));
}
