// The life of a structure that can be blown up and repaired (`CBR_Structure`), shared by the
// bridge and bunker brains: intact, destroyed, under repair. A demolition charge laid by an
// engineer goes off at its firing time; the structure then falls (its explosions land on points
// drawn from the game time, so every peer sees the same), and engineers' repair work (the game
// entity's integrity against its maximum) brings it back. The kinds add what a fall and a repair
// do to the world. It also keeps the battle's tally of structures blown and repaired, of mine hits
// and of temporary bridges laid, which the developer views print, and finds the side of the
// battalion at work on a structure. Game thread only.
#pragma once

#include "Base/Maths.h"
#include "Game/Ent/Brain/Brain.h"

#include <cstdint>
#include <string>
#include <vector>

// How many bridges and bunkers fell and were repaired, how many mine hits were fired and how many
// temporary bridges engineers laid, since the program started.
struct TStructureTally
{
    uint32_t bridgesBlown = 0;
    uint32_t bridgesRepaired = 0;
    uint32_t bunkersBlown = 0;
    uint32_t bunkersRepaired = 0;
    uint32_t mineHits = 0;
    uint32_t tempBridgesLaid = 0;
};

TStructureTally& StructureTally();

// The side of the first battalion of the running world's list whose brain is in the task state
// `task` (sabotaging or repairing) on the structure; -1 when none is.
int32_t WorkingSide(const CEnt& structure, int32_t task);

enum EStructureState : int32_t
{
    STRUCTURE_INTACT = 0,
    STRUCTURE_DESTROYED = 1,
    STRUCTURE_REPAIRING = 2,
};

class CBR_Structure : public CBrain
{
public:
    // The explosions of a fall: how many, and how far each lands from the structure per axis.
    static constexpr int32_t kExplosions = 20;
    static constexpr float kExplosionSpread = 100.0f;
    static constexpr const char* kExplosionEffect = "ExpGun155";
    // The integrity a fallen structure keeps: any repair work beyond it starts the repair.
    static constexpr float kFallenIntegrity = 0.001f;
    // The map icon of each state.
    static constexpr int32_t kIconIntact = 1;
    static constexpr int32_t kIconDestroyed = 2;
    static constexpr int32_t kIconRepairing = 3;

    // Intact, unarmed, the intact icon, the IDLE animation; true when flag is 0.
    bool Attach(CEnt* ownerEnt, int32_t flag) override;
    // Fires an armed charge that is due, follows the repair work, shows the countdown.
    void Update() override;
    int32_t StateValue() const override { return state; }

    // Lays a demolition charge at `now` that goes off at `fireAt`; false (nothing laid) unless the
    // structure stands intact: a fallen structure has nothing left to blow up.
    bool Arm(float now, float fireAt);
    // The share of the countdown still to run (CRepr_Bar::GetTimeFraction) at `now`.
    float CountdownFraction(float now) const;

    int32_t state = STRUCTURE_INTACT;
    float firingTime = 0.0f;
    float chargeStart = 0.0f;
    uint8_t armed = 0;
    int32_t mapIcon = kIconIntact;
    // Whether the countdown bar shows (set every update).
    uint8_t countdownShown = 0;
    // Where the last fall's explosions went off.
    std::vector<TVec3> explosions;
    // The animation last played ("" before any).
    std::string animation;

protected:
    // The fall itself: state, icon, animation, integrity, the explosions; then Fallen.
    void Demolish(float now);
    // What the kind's fall does to the world around it.
    virtual void Fallen() = 0;
    // Engineers began to repair the fallen structure.
    virtual void RepairBegun() {}
    // What the kind's repair gives back.
    virtual void Repaired() {}

private:
    void Play(const char* name);
    void FinishRepair();
};
