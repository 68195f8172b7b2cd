// The brain of a battalion (`CBR_Battalion`), the fighting unit the players command. Orders reach
// it through ReceiveOrder: it prepares them (legs, road routes, the firing point of a ranged
// attack), queues them in its command queue and starts the head, which sets its motor going and
// its state. Each tick a 29-state machine watches the motor, the target and the timers of holding,
// fortifying, mining, sabotage, repair and bridge building, fires the weapons through its fire
// module, and logs what the player should read as unit messages. Every change of state goes
// through SetState, which charges the activity's supplies. Deterministic: the orders, the world
// and the game time decide everything, so both peers of a network game agree. Saved whole.
#pragma once

#include "Game/Ent/Brain/BattalionBrainState.h"
#include "Game/Ent/Brain/BattalionFire.h"
#include "Game/Ent/Brain/Brain.h"
#include "Game/Ent/GE_Battalion.h"

#include <cstdint>

class CGE_Battalion;
class TOD_Command;

class CBR_Battalion final : public CBrain, public IBattalionBrainLink
{
public:
    CBR_Battalion();
    ~CBR_Battalion() override;

    bool Attach(CEnt* ownerEnt, int32_t flag) override;
    void Update() override;
    void ReceiveMessage(const int32_t* message) override;
    void ReceiveNodeMessage(TNodeMsg& msg) override;
    void ReceiveOrder(const TOD_Command& command) override;
    void StartCommand(const TOD_Command& command) override;
    void RefreshMarkers() override;
    void OutOfPlay() override;
    void Save(CSaveStream& stream) override;
    void Load(CSaveStream& stream) override;
    void AfterLoad() override;
    int32_t StateValue() const override { return state.state; }
    void Stop() override;
    void OnMotorBlocked() override;
    CEnt* FormationGroup() const override;

    // IBattalionBrainLink.
    bool IsResting() const override;
    int32_t ActivityValue() const override { return state.activity; }
    void RecordAttack(uint32_t shooterId, float time, float resumeTime) override;
    void Flee() override;

    // The only way the state changes: charges the new activity's supplies, places or clears the
    // fire marker, notes the time the unit fell idle.
    void SetState(int32_t newState, int32_t newActivity);
    // Prepares an order; true when it was handled here and must not be queued.
    bool PrepareOrder(const TOD_Command& command);
    void SetTarget(float x, float y);
    void HoldHere();
    // The target within the unit's reach (assault reach when `close`).
    bool InReach(const CEnt& target, bool close) const;
    // Charges the immediate cost of a sabotage or repair and sets the continuous use.
    void ChargeTaskCost(const CEnt& target);
    void ReleaseKeptBridge();
    // Adds a unit message (a "UNITMSG_" key) to the battalion's log.
    void AddUnitMsg(const char* key) const;
    // 0..1: the share of a sabotage, repair or bridge done.
    float GetTaskProgress() const;

    // The owner's game entity, or null.
    CGE_Battalion* Unit() const;
    // The game time and the tick's step.
    static float Now();
    static float Step();

    TBattalionBrainState state;
    CBattalionFire fire;
};
