// A battalion's eyes and trigger (`CBattalionFire`): the threat check that picks the most
// attractive enemy and engages it, the best-target score, the weapon fire with its target list
// and shooters, area fire at a fixed point, the computer's combat manoeuvre, the known contacts
// and the entity messages about them, and the developer shot traces. It keeps nothing between
// ticks that is saved: every saved value lives in the brain's state; the traces are display only.
// Every draw that can change the game reseeds the simulation generator first, so both peers of a
// network game agree. The contacts keep the order they arrived in: the simulation never sorts
// them by anything a peer's screen decides.
#pragma once

#include "Base/Maths.h"

#include <cstdint>
#include <vector>

class CBR_Battalion;
class CEnt;
class CGE_Battalion;
struct TWeaponParams;

// One developer shot trace: where a shot flew from and to, and when.
struct TShotTrace
{
    TVec3 from;
    TVec3 to;
    float time = 0.0f;
};

// What the combat manoeuvre decided.
struct TManoeuvreResult
{
    float delay = 0.0f;   // seconds until the next evaluation
    bool ordered = false; // a move was ordered
};

// One enemy of a weapon's target list and its weight (its share of the shots).
struct TFireTarget
{
    CEnt* entity = nullptr;
    float weight = 0.0f;
};

class CBattalionFire
{
public:
    // Game seconds between two threat checks.
    static constexpr float kThreatCheckSeconds = 60.0f;
    // A unit fires with at most this many shooters, fewer as it loses men.
    static constexpr int32_t kMaxShooters = 4;
    // A weapon shares its shots among at most this many targets.
    static constexpr int32_t kMaxFireTargets = 4;
    // Seconds after a first shooter's shot before the next counts as the first of an engagement.
    static constexpr float kFirstShotSeconds = 900.0f;
    // The arm that only fires at what its contacts report, and the garrison that never pursues.
    static constexpr int32_t kArtilleryArm = 0;
    static constexpr int32_t kGarrisonArm = 12;
    // The animation the unit's model plays when it opens fire.
    static constexpr const char* kFireAnimation = "FIRE";

    // The threat check of an idle, moving, deploying, holding or fortifying unit: true when it
    // engaged an enemy (at most one check a minute).
    bool ThreatCheck(CBR_Battalion& unit);
    // The enemy battalion with the highest score among those the unit sees or, spotted by its
    // side, reaches with its weapons; or (inReach) among those it reaches and may fire at. Null
    // for none.
    CEnt* BestTarget(CBR_Battalion& unit, bool inReach) const;
    // Whether the unit's own eyes make out `candidate`: its vision radius reaches the circle the
    // candidate shows itself within (its show radius).
    bool Sees(const CBR_Battalion& unit, const CEnt& candidate) const;
    // Whether the unit may fire at `target` (see CanSee): an attack holds its fire, and closes in,
    // while it may not.
    bool CanFireAt(const CBR_Battalion& unit, const CEnt& target) const;
    // The unit was hit by `shooterId`: when its vision reaches the circle the firer's firing shows
    // it within, the firer is spotted (seen by the enemy) as by the world's contact check.
    void SpotFirer(const CBR_Battalion& unit, int32_t shooterId) const;
    // One due shot of weapon `weapon` (0..4) at the targets in its range.
    void FireWeapon(CBR_Battalion& unit, int32_t weapon);
    // One due salvo of weapon `weapon` at the ground around `point`.
    void FireArea(CBR_Battalion& unit, int32_t weapon, const TVec2& point);
    // The computer's manoeuvre in a fight at the running game's tick; the delay until the next
    // evaluation.
    TManoeuvreResult CombatManoeuvre(CBR_Battalion& unit);
    // The same at game tick `tick`, which seeds its draws with the unit's node id.
    TManoeuvreResult CombatManoeuvreAt(CBR_Battalion& unit, uint32_t tick);
    // True when `target` is a known contact, alive, and engaged no less than the unit.
    bool ContactTest(const CBR_Battalion& unit, const CEnt& target) const;
    // Start of every Update: drops contacts that are gone or out of their reach; the others keep
    // their order of arrival.
    void PruneContacts(CBR_Battalion& unit);
    // The entity messages a battalion answers (7, 8, 9, 12, 13); `message` holds the leading
    // words {class, kind, parameter, target}, `senderId` the node id of the sender.
    void ReceiveMessage(CBR_Battalion& unit, const int32_t* message, int32_t senderId);
    // Drops the traces older than their flight time and draws the rest (developer drawing).
    void UpdateShotTraces(float now);
    // The developer line from the unit to the contact messages 12 and 13 pick, while one is set.
    void DrawContactLine(const CBR_Battalion& unit) const;

    // The weighted list weapon `weapon` of the unit fires at, heaviest first (stable on ties):
    // the enemies it may fire at within the weapon's range + the unit's radius, the current
    // attack target first while the head command attacks or assaults.
    std::vector<TFireTarget> BuildTargetList(const CBR_Battalion& unit, const TWeaponParams& weapon) const;

    // The score of a candidate of arm preference `preference` with `ratio` of its men at
    // `distance`: a preferred arm scores more when near and strong, an avoided one (a negative
    // preference) always less than a preferred one, and less the farther and stronger it is.
    static float TargetScore(float preference, float ratio, float distance);
    // The shooters of a unit: ceil(4 x men / maxMen); 0 without men or a maximum.
    static int32_t ShooterCount(int32_t men, int32_t maxMen);
    // The radius area fire scatters over at `distance` from its point: 2.8 x sqrt(d) + 65.
    static float DispersionRadius(float distance);
    // How long a developer trace of a shot over `distance` stays: 0.027 s a unit, the distance
    // held to 300..5000.
    static float TraceFlightTime(float distance);

    const std::vector<TShotTrace>& ShotTraces() const { return m_traces; }

private:
    // Step 7 of the threat check: stop, take the enemy as the target and attack it, chasing it
    // unless `noPursuit`.
    static void Engage(CBR_Battalion& unit, const CEnt& enemy, bool noPursuit);
    // One shot of shooter `shooter` (1..n) at a unit, or (no target) at the ground at `to`; true
    // when the projectile manager took it.
    bool Shoot(CBR_Battalion& unit, const TWeaponParams& weapon, int32_t shooter, const CEnt* target, const TVec3& to);
    // Hands the n shots out over the list, each to the heaviest target; returns the first target
    // shot at, or null.
    CEnt* HandOutShots(CBR_Battalion& unit, const TWeaponParams& weapon, std::vector<TFireTarget>& list, int32_t shots);
    // Whether a candidate may be fired at: the unit sees it, or its side has spotted it; guns
    // fire at a spotted enemy beyond their own sight only when ordered to, when a contact reports
    // it or when it fired on them.
    bool CanSee(const CBR_Battalion& unit, const CGE_Battalion& self, const CEnt& candidate) const;

    std::vector<TShotTrace> m_traces;
};
