#include "Game/Ent/Brain/BattalionFire.h"

#include "Base/Maths.h"
#include "Base/Node.h"
#include "Base/Random.h"
#include "DevTools/DebugDrawMgr.h"
#include "Game/DataTables.h"
#include "Game/Ent/Brain/BR_Battalion.h"
#include "Game/Ent/Brain/BR_Group.h"
#include "Game/Ent/Brain/CommandCtr.h"
#include "Game/Ent/Ent.h"
#include "Game/Ent/GE_Battalion.h"
#include "Game/Ent/Repr/ReprCtr.h"
#include "Game/Game.h"
#include "Game/GameWorld.h"
#include "Game/Logistics/TerrainAttr.h"
#include "Game/Logistics/TerrainMap.h"
#include "Game/Order.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
constexpr float kTwoPi = 6.2831855f;
// Every shot carries one shooter's worth of fire; the shooters count the unit's strength.
constexpr float kShotStrength = 1.0f;
// At or below this daylight of the game hour a unit that is not holding shoots worse.
constexpr float kNightDaylight = 0.5f;
// The candidate score: P x (r + kRatioBias) / (d + kScoreDistancePad), or for an avoided arm
// P x (r + kRatioBias) x (d + kScoreDistancePad).
constexpr float kRatioBias = 0.1f;
constexpr float kScoreDistancePad = 1000.0f;
// A weapon's weight of a candidate: kWeightScale x (r + 0.1) x V / (d x d + kWeightPad / V).
constexpr float kWeightScale = 1000000.0f;
constexpr float kWeightPad = 10000.0f;
// Area fire: the generator's seed range and the scatter 2.8 x sqrt(d) + 65.
constexpr int64_t kAreaSeedModulus = 32000;
constexpr float kDispersionFactor = 2.8f;
constexpr float kDispersionBase = 65.0f;
// The combat manoeuvre: its seed range, the jitter of an anchor in a fortress and in the open,
// the flank distance (u + 1.5) x 300, the share of the way from the target to a flank point, the
// crowding radius of a trial point, the goal's scale and the delay (u + 0.25) x 1080.
constexpr uint32_t kManoeuvreSeedModulus = 2333;
constexpr float kFortressAnchorChance = 0.4f;
constexpr float kFortressJitter = 25.0f;
constexpr float kOpenAnchorChance = 0.9f;
constexpr float kFlankReverseChance = 0.85f;
constexpr float kOpenJitter = 250.0f;
constexpr float kFlankBase = 1.5f;
constexpr float kFlankDistance = 300.0f;
constexpr float kTrialShare = 0.7f;
constexpr float kTrialShareSpread = 0.2f;
constexpr float kCrowdRadius = 250.0f;
constexpr float kEvenBalance = 0.25f;
constexpr float kGoalScale = 150.0f;
constexpr float kDelayBias = 0.25f;
constexpr float kDelaySeconds = 1080.0f;
// The terrain bytes a manoeuvre may end on: plain, city, or both.
constexpr uint8_t kGoalBytes[] = {FL_PLAIN, FL_CITY, FL_PLAIN | FL_CITY};
// Developer traces: at most this many kept, their flight 0.027 s a unit over 300..5000 units,
// drawn as an arc of this many segments rising to this share of their length.
constexpr size_t kMaxTraces = 64;
constexpr float kTraceSecondsPerUnit = 0.027f;
constexpr float kTraceMinDistance = 300.0f;
constexpr float kTraceMaxDistance = 5000.0f;
constexpr int32_t kTraceSegments = 8;
constexpr float kTraceArcHeight = 0.15f;
constexpr uint32_t kTraceColour = 0xFFFFC040u;
constexpr uint32_t kContactLineColour = 0xFFFF4040u;

CEnt* EntityById(int32_t id)
{
    return g_pNodeRegistry && id >= 0 ? g_pNodeRegistry->GetEntity(id) : nullptr;
}

CGE_Battalion* BattalionOf(const CEnt* entity)
{
    return entity && entity->kind == ENT_BATTALION ? BattalionRules(entity->gameEntity.get()) : nullptr;
}

CBR_Battalion* BrainOf(const CEnt* entity)
{
    return entity ? AsBattalionBrain(entity->brain.get()) : nullptr;
}

// In play and not destroyed.
bool Alive(const CEnt& entity)
{
    return !entity.dead && !entity.removed && entity.gameEntity && !entity.gameEntity->destroyed;
}

bool Armoured(const CEnt& entity)
{
    const CGE_Battalion* unit = BattalionOf(&entity);
    return unit && unit->arm && unit->arm->armoured;
}

// The tank arms (tank, light, heavy and super-heavy tank) aim their models, not the unit.
bool AimsTurret(int32_t arm)
{
    return arm == 6 || arm == 8 || arm == 9 || arm == 10;
}

const TWeaponParams* WeaponOf(const TArmParams* arm, int32_t slot)
{
    return arm && slot >= 0 && slot < arm->weaponCount && slot < kMaxArmWeapons ? arm->weapons[slot] : nullptr;
}

// How engaged a unit is: contacts are kept and accepted by it. The size class of the game
// entity: a contact of another class is no battalion's contact.
float EngagementValue(const CGE_Battalion& unit)
{
    return static_cast<float>(unit.magnitude);
}

float VisionRadius(const CEnt& owner, const CGE_Battalion& unit)
{
    if (owner.vision)
        return owner.vision->radius;
    return unit.arm ? unit.arm->visionRadius : 0.0f;
}

// The enemy battalions within `range` of the unit (none for no range: the grid would read the
// whole map), in the logic grid's order.
std::vector<CEnt*> EnemiesWithin(CEnt& owner, float range)
{
    if (!owner.vision || !(range > 0.0f))
        return {};
    return owner.vision->FindEnemiesInRadius(range);
}

float FortressAt(const TVec2& point)
{
    return g_pGameWorld && g_pGameWorld->fortressZones ? g_pGameWorld->fortressZones->GetValueAt(point) : 0.0f;
}

float GroundAt(float x, float y, float fallback)
{
    const CTerrainMap* map = g_pGameWorld ? g_pGameWorld->TerrainMap() : nullptr;
    return map ? map->GroundHeightAt(x, y) : fallback;
}

// The daylight of the game hour (the same table the world lights the map by).
float Daylight()
{
    const int32_t hour = g_pGameWorld ? g_pGameWorld->date.hour : 12;
    return g_dataTables.visionHour[std::clamp(hour, 0, kHourCount - 1)];
}

// An artillery unit that moved less than its minimum idle time ago does not fire yet.
bool StillSettling(const CBR_Battalion& unit)
{
    return CBR_Battalion::Now() - unit.state.lastMovementTime < unit.state.artilleryMinIdle;
}

// Whether the unit's head command attacks or assaults its target.
bool HeadAttacks(const CBR_Battalion& unit)
{
    if (!unit.commandCtr || unit.commandCtr->Commands().empty())
        return false;
    const uint32_t code = unit.commandCtr->Commands().front()->command;
    return code == CMD_ATTACK || code == CMD_ATTACK_NOT_PURSUE || code == CMD_ASSAULT;
}

// Whether the straight line between two entities is free for the unit's movement (no terrain
// attribute map: nothing blocks).
bool LineFree(const CEnt& from, const CEnt& to, const CGE_Battalion& unit)
{
    if (!g_pGameWorld || !g_pGameWorld->terrainAttr)
        return true;
    return g_pGameWorld->terrainAttr->IsSegmentFree({from.position.x, from.position.y}, {to.position.x, to.position.y},
                                                    static_cast<uint8_t>(unit.GetTerrainMask()), false, nullptr);
}

// How many battalions of `side` other than `excluded` stand within the crowding radius.
size_t FriendsNear(const CEnt& excluded, int32_t side, const TVec2& point)
{
    std::vector<CEnt*> found;
    if (g_pGameWorld && g_pGameWorld->logicGrid)
        g_pGameWorld->logicGrid->FindUnitsInRadius(&excluded, kCrowdRadius, ENT_BATTALION, side, true, point.x, point.y,
                                                   found);
    return found.size();
}

bool HeavierFirst(const TFireTarget& a, const TFireTarget& b)
{
    return a.weight > b.weight;
}

// The anchor a manoeuvre moves about: a spot in the unit's fortress, the less crowded of its two
// flanks, or a spot in the open around it.
TVec2 ManoeuvreAnchor(const CEnt& owner, const CGE_Battalion& self, const TVec3& target, float balance, CRandom& random)
{
    const TVec2 at{owner.position.x, owner.position.y};
    if (random.Next01() > kFortressAnchorChance && FortressAt(at) > 0.0f)
    {
        const float dx = random.NextSigned() * kFortressJitter;
        return {at.x + dx, at.y + random.NextSigned() * kFortressJitter};
    }
    if (balance > 0.0f && random.Next01() > kOpenAnchorChance)
    {
        const float dx = random.NextSigned() * kOpenJitter;
        return {at.x + dx, at.y + random.NextSigned() * kOpenJitter};
    }
    float sign = owner.Id() % 2 == 0 ? 1.0f : -1.0f;
    if (random.Next01() > kFlankReverseChance)
        sign = -sign;
    const TVec2 toward = Vec2NormalizedOr({target.x - at.x, target.y - at.y}, {1.0f, 0.0f});
    const float reach = (random.Next01() + kFlankBase) * kFlankDistance;
    const float share = kTrialShare + kTrialShareSpread * random.Next01();
    TVec2 trial[2];
    for (int32_t k = 0; k < 2; ++k)
    {
        const float s = (k == 0 ? sign : -sign) * reach;
        const TVec2 flank{at.x - toward.y * s, at.y + toward.x * s};
        trial[k] = {target.x + (flank.x - target.x) * share, target.y + (flank.y - target.y) * share};
    }
    const bool first = FriendsNear(owner, self.side, trial[0]) < FriendsNear(owner, self.side, trial[1]) ||
                       FortressAt(trial[0]) > 0.0f;
    return first ? trial[0] : trial[1];
}
} // namespace

float CBattalionFire::TargetScore(float preference, float ratio, float distance)
{
    const float strength = preference * (ratio + kRatioBias);
    return preference < 0.0f ? strength * (distance + kScoreDistancePad) : strength / (distance + kScoreDistancePad);
}

int32_t CBattalionFire::ShooterCount(int32_t men, int32_t maxMen)
{
    if (men <= 0 || maxMen <= 0)
        return 0;
    const int64_t shooters = (int64_t{kMaxShooters} * men + maxMen - 1) / maxMen;
    return static_cast<int32_t>(std::min<int64_t>(shooters, kMaxShooters));
}

float CBattalionFire::DispersionRadius(float distance)
{
    return kDispersionFactor * std::sqrt(std::max(distance, 0.0f)) + kDispersionBase;
}

float CBattalionFire::TraceFlightTime(float distance)
{
    return kTraceSecondsPerUnit * std::clamp(distance, kTraceMinDistance, kTraceMaxDistance);
}

bool CBattalionFire::ThreatCheck(CBR_Battalion& unit)
{
    TBattalionBrainState& s = unit.state;
    const float now = CBR_Battalion::Now();
    if (now - s.lastThreatCheck < kThreatCheckSeconds)
        return false;
    s.lastThreatCheck = now;
    const CGE_Battalion* self = unit.Unit();
    if (!self || !unit.owner)
        return false;
    const bool computer = self->aiControlled != 0;
    const bool noPursuit = !computer || self->armIndex == kGarrisonArm || s.holdLevel > HOLD_NONE;
    const CEnt* enemy = BestTarget(unit, false);
    if (!enemy)
        return false;
    const bool inReach = unit.InReach(*enemy, false);
    if (noPursuit && !inReach)
        return false;
    if (s.formationMode == FORMATION_REGIMENT || s.formationMode == FORMATION_OTHER_GROUP)
    {
        if (computer)
        {
            // A regiment fights as one: its leader's threat becomes the regiment's attack.
            CBR_Group* group = s.ledByGroup && s.group && s.group->brain ? s.group->brain->AsGroup() : nullptr;
            if (group && group->TakeOverEngagement(*enemy))
                return true;
            // Out of reach the formation decides; in reach the unit fights where it stands.
            if (inReach)
                Engage(unit, *enemy, true);
            return true;
        }
        if (s.ledByGroup && s.group)
        {
            // The group brain's own members (also those that joined or left in play), the same
            // on every peer.
            if (const auto* group = s.group->brain ? s.group->brain->AsGroup() : nullptr)
                for (CEnt* entity : group->Members())
                    if (CBR_Battalion* member = BrainOf(entity))
                        Engage(*member, *enemy, noPursuit);
            return true;
        }
        Engage(unit, *enemy, noPursuit);
        return true;
    }
    if (!inReach && !LineFree(*unit.owner, *enemy, *self))
        return false;
    if (computer)
    {
        // The strategic brain decides where a computer's independent unit goes; an enemy already
        // in its reach it fights where it stands, without pursuit, as a player's unit does.
        s.noPursuit = s.holdLevel > HOLD_NONE ? 1 : 0;
        if (!inReach)
            return false;
        Engage(unit, *enemy, true);
        return true;
    }
    Engage(unit, *enemy, noPursuit);
    return true;
}

void CBattalionFire::Engage(CBR_Battalion& unit, const CEnt& enemy, bool noPursuit)
{
    unit.Stop();
    unit.state.target = enemy.Id();
    unit.state.noPursuit = noPursuit ? 1 : 0;
    if (noPursuit)
        unit.SetState(BST_AUTOATTACK, ACT_ATTACK);
    else
        unit.SetState(BST_MOVE_AUTOATTACK, ACT_MOVE);
}

CEnt* CBattalionFire::BestTarget(CBR_Battalion& unit, bool inReach) const
{
    const CGE_Battalion* self = unit.Unit();
    if (!self || !self->arm || !unit.owner)
        return nullptr;
    // In a fight: the enemies its weapons reach that it may fire at. Looking for a threat: what its
    // eyes make out, and the enemies its side has spotted within the reach of its weapons.
    std::vector<CEnt*> candidates;
    if (!inReach && unit.owner->vision)
        candidates = unit.owner->vision->FindEnemiesInSight();
    for (CEnt* candidate : EnemiesWithin(*unit.owner, self->ContactReach()))
        if (std::find(candidates.begin(), candidates.end(), candidate) == candidates.end())
            candidates.push_back(candidate);
    const bool artillery = self->armIndex == kArtilleryArm;
    CEnt* best = nullptr;
    float bestScore = std::numeric_limits<float>::lowest();
    for (CEnt* candidate : candidates)
    {
        const CGE_Battalion* other = BattalionOf(candidate);
        if (!other || !other->arm || !Alive(*candidate))
            continue;
        if (inReach ? !unit.InReach(*candidate, false) || !CanSee(unit, *self, *candidate)
                    : !Sees(unit, *candidate) && (other->unspotted || !unit.InReach(*candidate, false)))
            continue;
        // Guns take up only what a contact reports, or the spotted enemy that fires on them.
        if (artillery && !ContactTest(unit, *candidate) &&
            !(candidate->Id() == unit.state.threatSource && !other->unspotted))
            continue;
        const float score = TargetScore(g_dataTables.armVsArmPreference[self->armIndex][other->armIndex],
                                        other->MenShare(), Distance2D(unit.owner->position, candidate->position));
        if (score > bestScore)
        {
            best = candidate;
            bestScore = score;
        }
    }
    return best;
}

bool CBattalionFire::Sees(const CBR_Battalion& unit, const CEnt& candidate) const
{
    const CGE_Battalion* self = unit.Unit();
    if (!self || !unit.owner || !candidate.gameEntity)
        return false;
    const float reach = VisionRadius(*unit.owner, *self) + candidate.gameEntity->radius;
    return reach > 0.0f && DistanceSq2D(unit.owner->position, candidate.position) <= reach * reach;
}

bool CBattalionFire::CanSee(const CBR_Battalion& unit, const CGE_Battalion& self, const CEnt& candidate) const
{
    if (Sees(unit, candidate))
        return true;
    // Beyond its own sight a unit fires only at an enemy its side has spotted.
    if (candidate.gameEntity->unspotted)
        return false;
    if (self.armIndex != kArtilleryArm)
        return true;
    // Guns shell a spotted enemy beyond their own sight when they were ordered to, when a contact
    // reports it, or when it is the enemy that fired on them.
    const int32_t id = candidate.Id();
    const bool ordered = id == unit.state.target && (unit.state.state == BST_ATTACK_RANGE || HeadAttacks(unit));
    return ordered || id == unit.state.threatSource || ContactTest(unit, candidate);
}

bool CBattalionFire::CanFireAt(const CBR_Battalion& unit, const CEnt& target) const
{
    const CGE_Battalion* self = unit.Unit();
    return self && target.gameEntity && CanSee(unit, *self, target);
}

void CBattalionFire::SpotFirer(const CBR_Battalion& unit, int32_t shooterId) const
{
    CEnt* shooter = EntityById(shooterId);
    const CGE_Battalion* firer = BattalionOf(shooter);
    const CGE_Battalion* self = unit.Unit();
    if (!firer || !self || !unit.owner || !Alive(*shooter) || firer->side == self->side)
        return;
    // Flashes and noise show the firer as far as its firing shows it, without the slow easing of
    // the radius the grid files it by.
    const float reach = VisionRadius(*unit.owner, *self) + firer->WantedShowRadius();
    if (DistanceSq2D(unit.owner->position, shooter->position) <= reach * reach)
        SendNodeMessage(shooterId, MSGSC_ALL, MSG_SEENBYENEMY, -1, unit.owner);
}

std::vector<TFireTarget> CBattalionFire::BuildTargetList(const CBR_Battalion& unit, const TWeaponParams& weapon) const
{
    std::vector<TFireTarget> list;
    const CGE_Battalion* self = unit.Unit();
    if (!self || !unit.owner)
        return list;
    const TMiscParams& misc = g_dataTables.misc;
    const float v = misc.valFactorDistance;
    const int32_t ordered = HeadAttacks(unit) ? unit.state.target : -1;
    for (CEnt* candidate : EnemiesWithin(*unit.owner, weapon.value2 + self->radius))
    {
        const CGE_Battalion* other = BattalionOf(candidate);
        if (!other || !Alive(*candidate) || !CanSee(unit, *self, *candidate))
            continue;
        const bool isOrdered = candidate->Id() == ordered;
        const bool armoured = Armoured(*candidate);
        const float d = Distance2D(unit.owner->position, candidate->position);
        float weight = 0.0f;
        if ((!armoured || weapon.armourEfficiency > 0.0f) && d >= weapon.minRange)
        {
            weight = kWeightScale * (other->MenShare() + kRatioBias) * v / (d * d + kWeightPad / v);
            if (candidate->Id() == unit.state.target)
                weight *= misc.valFactorSpecifiedObjetive;
            if (armoured && d <= self->antiArmourRange + self->radius)
                weight *= misc.valFactorApVsArmour;
            if (!std::isfinite(weight))
                weight = 0.0f;
        }
        const TFireTarget entry{candidate, weight};
        if (isOrdered)
            list.insert(list.begin(), entry);
        else
            list.push_back(entry);
    }
    std::stable_sort(list.begin(), list.end(), HeavierFirst);
    return list;
}

void CBattalionFire::FireWeapon(CBR_Battalion& unit, int32_t weapon)
{
    const CGE_Battalion* self = unit.Unit();
    const TWeaponParams* w = self ? WeaponOf(self->arm, weapon) : nullptr;
    if (!w || !unit.owner || self->effectiveness < g_dataTables.misc.effectivenessToDontShoot)
        return;
    const int32_t shots = ShooterCount(self->men, self->maxMen);
    std::vector<TFireTarget> list = BuildTargetList(unit, *w);
    if (shots <= 0 || list.empty() || StillSettling(unit))
        return;
    const CEnt* first = HandOutShots(unit, *w, list, shots);
    if (!first)
        return;
    // Tanks aim their turrets (their models' business); the other arms turn to face the enemy.
    if (!AimsTurret(self->armIndex))
        unit.owner->FaceEntity(*first);
    else if (unit.owner->reprCtr)
        unit.owner->reprCtr->AimAt(first->position);
}

CEnt* CBattalionFire::HandOutShots(CBR_Battalion& unit, const TWeaponParams& weapon, std::vector<TFireTarget>& list,
                                   int32_t shots)
{
    if (list.size() > static_cast<size_t>(kMaxFireTargets))
        list.resize(kMaxFireTargets);
    float total = 0.0f;
    for (const TFireTarget& target : list)
        total += target.weight;
    CEnt* first = nullptr;
    for (int32_t i = 0; i < shots; ++i)
    {
        TFireTarget& target = list.front();
        if (Shoot(unit, weapon, i + 1, target.entity, target.entity->position) && !first)
            first = target.entity;
        const float share = total / static_cast<float>(shots - i);
        target.weight -= share;
        total -= share;
        std::stable_sort(list.begin(), list.end(), HeavierFirst);
    }
    return first;
}

void CBattalionFire::FireArea(CBR_Battalion& unit, int32_t weapon, const TVec2& point)
{
    const CGE_Battalion* self = unit.Unit();
    const TWeaponParams* w = self ? WeaponOf(self->arm, weapon) : nullptr;
    if (!w || !unit.owner || self->effectiveness < g_dataTables.misc.effectivenessToDontShoot || StillSettling(unit))
        return;
    CEnt& owner = *unit.owner;
    const int32_t shots = ShooterCount(self->men, self->maxMen);
    const float seed = CBR_Battalion::Now() * 0.1f + static_cast<float>(owner.Id());
    CRandom& random = SimRandom();
    random.Seed(static_cast<uint32_t>(static_cast<int64_t>(seed) % kAreaSeedModulus));
    const float spread = DispersionRadius(std::hypot(point.x - owner.position.x, point.y - owner.position.y));
    for (int32_t i = 1; i <= shots; ++i)
    {
        const float u = random.Next01();
        const float r = u * u * spread;
        const float a = random.Next01() * kTwoPi;
        const float x = point.x + r * std::cos(a), y = point.y + r * std::sin(a);
        Shoot(unit, *w, i, nullptr, {x, y, GroundAt(x, y, owner.position.z)});
    }
    owner.FacePoint(point.x, point.y);
}

bool CBattalionFire::Shoot(CBR_Battalion& unit, const TWeaponParams& weapon, int32_t shooter, const CEnt* target,
                           const TVec3& to)
{
    CGE_Battalion* self = unit.Unit();
    CProjectileMgr* projectiles = g_pGameWorld ? g_pGameWorld->projectiles.get() : nullptr;
    if (!self || !projectiles || (target && Armoured(*target) && !(weapon.armourEfficiency > 0.0f)))
        return false;
    TBattalionBrainState& s = unit.state;
    const CEnt& owner = *unit.owner;
    // A gun cannot lay on what stands nearer than its nearest range.
    if (weapon.minRange > 0.0f && DistanceSq2D(owner.position, to) < weapon.minRange * weapon.minRange)
        return false;
    const float now = CBR_Battalion::Now();
    TShotDesc shot;
    shot.weapon = weapon.weapon;
    shot.effectiveness = self->effectiveness;
    if (s.holdLevel == HOLD_NONE && Daylight() <= kNightDaylight)
        shot.effectiveness *= g_dataTables.misc.factorEfficiencyShootNight;
    shot.strength = kShotStrength;
    shot.shooterId = static_cast<uint32_t>(owner.Id());
    shot.targetId = target ? static_cast<uint32_t>(target->Id()) : TShotDesc::kAreaTarget;
    shot.firstShot = shooter == 1 && now >= s.firstShotTime ? 1 : 0;
    shot.side = static_cast<uint32_t>(self->side);
    shot.from[0] = owner.position.x;
    shot.from[1] = owner.position.y;
    shot.from[2] = owner.position.z;
    shot.to[0] = to.x;
    shot.to[1] = to.y;
    shot.to[2] = to.z;
    shot.mode = static_cast<uint32_t>(shooter);
    if (projectiles->Fire(shot, nullptr, weapon.textKey.text) == CProjectileMgr::kRefused)
        return false;
    if (shooter == 1)
        s.firstShotTime = now + kFirstShotSeconds;
    if (!s.fireAnimStarted)
    {
        s.fireAnimStarted = 1;
        if (owner.reprCtr)
            owner.reprCtr->SetAnimation(kFireAnimation, "");
    }
    self->firedUntil = now + g_dataTables.showTimeFire;
    if (m_traces.size() >= kMaxTraces)
        m_traces.erase(m_traces.begin());
    m_traces.push_back({owner.position, to, now});
    return true;
}

TManoeuvreResult CBattalionFire::CombatManoeuvre(CBR_Battalion& unit)
{
    return CombatManoeuvreAt(unit, CurrentGameTick());
}

TManoeuvreResult CBattalionFire::CombatManoeuvreAt(CBR_Battalion& unit, uint32_t tick)
{
    TManoeuvreResult result;
    CRandom& random = SimRandom();
    const uint32_t id = unit.owner ? static_cast<uint32_t>(unit.owner->Id()) : 0u;
    random.Seed(tick * id % kManoeuvreSeedModulus);
    const CGE_Battalion* self = unit.Unit();
    const CEnt* target = EntityById(unit.state.target);
    const CGE_Battalion* enemy = BattalionOf(target);
    if (self && self->arm && enemy && unit.state.holdLevel == HOLD_NONE && self->armIndex != kGarrisonArm)
    {
        const CEnt& owner = *unit.owner;
        const CStrategicBrain* strategic = g_pGameWorld ? g_pGameWorld->strategicBrain.get() : nullptr;
        const float threat = strategic ? strategic->ThreatAt(target->position, owner.position, self->side) : 0.5f;
        const float rT = enemy->MenShare(), rU = self->MenShare();
        const float balance = 2.0f * (1.0f - threat) * rT / (rT + rU + 0.01f);
        const TVec2 anchor = ManoeuvreAnchor(owner, *self, target->position, balance, random);
        const TVec3 toward = Vec3NormalizedOr(Vec3Sub(target->position, owner.position), {});
        const float tactic = g_dataTables.armVsArmTacticDist[self->armIndex][0];
        const float k = (balance - kEvenBalance) * (1.0f + random.Next01()) * tactic * kGoalScale;
        const TVec2 goal{anchor.x + toward.x * k, anchor.y + toward.y * k};
        const uint8_t cell = g_pGameWorld && g_pGameWorld->terrainAttr
                                 ? g_pGameWorld->terrainAttr->grid.GetByteAt(goal.x, goal.y)
                                 : TCellFlagGrid::kDefaultOutside;
        if (std::find(std::begin(kGoalBytes), std::end(kGoalBytes), cell) != std::end(kGoalBytes))
        {
            std::unique_ptr<TOD_Command> move = NewCmdMove(static_cast<uint32_t>(owner.Id()), goal.x, goal.y, 1, 0);
            move->sequence = ++g_orderSequence;
            // A unit in its regiment's formation manoeuvres through its group (when the group
            // has a brain to take it).
            CEnt* group = unit.state.group;
            if (unit.state.formationMode == FORMATION_REGIMENT && group && group->brain)
            {
                move->entity = static_cast<uint32_t>(group->Id());
                group->brain->ReceiveOrder(*move);
            }
            else
                unit.ReceiveOrder(*move);
            result.ordered = true;
        }
    }
    result.delay = (random.Next01() + kDelayBias) * kDelaySeconds;
    return result;
}

bool CBattalionFire::ContactTest(const CBR_Battalion& unit, const CEnt& target) const
{
    const std::vector<uint32_t>& contacts = unit.state.contacts;
    const CGE_Battalion* self = unit.Unit();
    const CGE_Battalion* other = BattalionOf(&target);
    if (!self || !other || !Alive(target))
        return false;
    if (std::find(contacts.begin(), contacts.end(), static_cast<uint32_t>(target.Id())) == contacts.end())
        return false;
    return EngagementValue(*other) >= EngagementValue(*self);
}

void CBattalionFire::PruneContacts(CBR_Battalion& unit)
{
    std::vector<uint32_t>& contacts = unit.state.contacts;
    const CGE_Battalion* self = unit.Unit();
    if (contacts.empty() || !self || !unit.owner)
        return;
    const TVec3 at = unit.owner->position;
    std::erase_if(contacts,
                  [&](uint32_t id)
                  {
                      const CEnt* contact = EntityById(static_cast<int32_t>(id));
                      const CGE_Battalion* other = BattalionOf(contact);
                      if (!other || !Alive(*contact) || EngagementValue(*other) != EngagementValue(*self))
                          return true;
                      const float reach = other->ContactReach();
                      return DistanceSq2D(contact->position, at) > reach * reach;
                  });
}

void CBattalionFire::ReceiveMessage(CBR_Battalion& unit, const int32_t* message, int32_t senderId)
{
    if (!message)
        return;
    TBattalionBrainState& s = unit.state;
    const float now = CBR_Battalion::Now();
    switch (message[1])
    {
    case MSG_SEENBYENEMY:
        if (CGE_Battalion* self = unit.Unit())
        {
            self->ResetDiscovery();
            self->spottedPulse = 1;
            self->spottedStamp = now + CGameEntity::kSpottedSeconds;
            self->seenUntil = now + g_dataTables.showTimeSeen;
        }
        break;
    case MSG_SEENBYEXPLORER:
        // Only an entity that may be shown at all is revealed on the map.
        if (unit.owner && unit.owner->reprCtr && unit.owner->gameEntity && unit.owner->gameEntity->visible)
            unit.owner->reprCtr->ReceiveMessage(message);
        break;
    case MSG_IEAR_NOTIFY:
    {
        // A contact report: one a contact interval, six at most, each sender once.
        const bool known =
            std::find(s.contacts.begin(), s.contacts.end(), static_cast<uint32_t>(senderId)) != s.contacts.end();
        if (senderId < 0 || known || s.contacts.size() >= static_cast<size_t>(kMaxKnownContacts) ||
            now < s.nextContactTime)
            break;
        s.contacts.push_back(static_cast<uint32_t>(senderId));
        s.nextContactTime = now + CGameWorld::kContactSeconds;
        break;
    }
    case MSG_IEAR_SELECTENEMY:
        if (message[2] >= 0 && static_cast<size_t>(message[2]) < s.contacts.size())
            s.debugLineTarget = static_cast<int32_t>(s.contacts[static_cast<size_t>(message[2])]);
        break;
    case MSG_IEAR_UNSELECTENEMY:
        s.debugLineTarget = -1;
        break;
    default:
        break;
    }
}

void CBattalionFire::UpdateShotTraces(float now)
{
    std::erase_if(m_traces, [now](const TShotTrace& trace)
                  { return now - trace.time > TraceFlightTime(Distance2D(trace.from, trace.to)); });
    if (!g_pDebugDrawMgr || !g_pDebugDrawMgr->Option(DBGOPT_BRAIN_DRAWING))
        return;
    for (const TShotTrace& trace : m_traces)
    {
        const float height = kTraceArcHeight * Distance2D(trace.from, trace.to);
        TVec3 last = trace.from;
        for (int32_t k = 1; k <= kTraceSegments; ++k)
        {
            const float t = static_cast<float>(k) / static_cast<float>(kTraceSegments);
            const TVec3 next{trace.from.x + (trace.to.x - trace.from.x) * t,
                             trace.from.y + (trace.to.y - trace.from.y) * t,
                             trace.from.z + (trace.to.z - trace.from.z) * t + 4.0f * height * t * (1.0f - t)};
            g_pDebugDrawMgr->AddDebugLine3D(last, next, kTraceColour);
            last = next;
        }
    }
}

void CBattalionFire::DrawContactLine(const CBR_Battalion& unit) const
{
    const CEnt* contact = EntityById(unit.state.debugLineTarget);
    if (contact && unit.owner && g_pDebugDrawMgr && g_pDebugDrawMgr->Option(DBGOPT_BRAIN_DRAWING))
        g_pDebugDrawMgr->AddDebugLine3D(unit.owner->position, contact->position, kContactLineColour);
}
