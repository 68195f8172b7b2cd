// A battalion's eyes and trigger (`CBattalionFire`): the threat check that picks the most
// attractive enemy and engages it, the best-target score, the weapon fire with its target list
// and shooters, area fire at a fixed point, the computer's combat manoeuvre, the known contacts
// and the entity messages about them, and the developer shot traces. It keeps nothing between
// ticks that is saved: every saved value lives in the brain's state; the traces are display only.
// Every draw that can change the game reseeds the simulation generator first, so both peers of a
// network game agree.
#pragma once

#include "Base/Maths.h"

#include <cstdint>
#include <vector>

class CBR_Battalion;
class CEnt;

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

class CBattalionFire
{
public:
    // The threat check of an idle, moving, deploying, holding or fortifying unit: true when it
    // engaged an enemy (at most one check a minute).
    bool ThreatCheck(CBR_Battalion& unit);
    // The enemy battalion with the highest score within the unit's vision radius, or (inReach)
    // within its range against soft targets + its radius; null for none.
    CEnt* BestTarget(CBR_Battalion& unit, bool inReach) const;
    // One due shot of weapon `weapon` (0..4) at the targets in its range.
    void FireWeapon(CBR_Battalion& unit, int32_t weapon);
    // One due salvo of weapon `weapon` at the ground around `point`.
    void FireArea(CBR_Battalion& unit, int32_t weapon, const TVec2& point);
    // The computer's manoeuvre in a fight; the delay until the next evaluation.
    TManoeuvreResult CombatManoeuvre(CBR_Battalion& unit);
    // True when `target` is a known contact, alive, and engaged no less than the unit.
    bool ContactTest(const CBR_Battalion& unit, const CEnt& target) const;
    // Start of every Update: drops contacts that are gone or out of their reach.
    void PruneContacts(CBR_Battalion& unit);
    // The entity messages a battalion answers (7, 8, 9, 12, 13); `message` holds the leading
    // words {class, kind, parameter, target}, `senderId` the node id of the sender.
    void ReceiveMessage(CBR_Battalion& unit, const int32_t* message, int32_t senderId);
    // Drops the traces older than their flight time and draws the rest (developer drawing).
    void UpdateShotTraces(float now);

    const std::vector<TShotTrace>& ShotTraces() const { return m_traces; }

private:
    std::vector<TShotTrace> m_traces;
};
