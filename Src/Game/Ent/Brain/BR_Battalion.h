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
#include "Game/Ent/Brain/BattalionPartners.h"
#include "Game/Ent/Brain/Brain.h"
#include "Game/Ent/GE_Battalion.h"
#include "Graphics/Visual/Visual.h"

#include <cstdint>
#include <memory>
#include <vector>

class CGE_Battalion;
class TOD_Command;

class CBR_Battalion final : public CBrain, public IBattalionBrainLink
{
public:
    CBR_Battalion();
    ~CBR_Battalion() override;

    bool Attach(CEnt* ownerEnt, int32_t flag) override;
    void Update() override;
    CBR_Battalion* AsBattalion() override { return this; }
    const CBR_Battalion* AsBattalion() const override { return this; }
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
    CEnt* LeadingGroup() const override;
    // The unit's place after its entity's Init: destination and heading at destination.
    void SetHome(float x, float y, float heading) override;
    // A unit made on ground its movement may not enter moves to the nearest free spot, which
    // becomes its home.
    void AfterCreation() override;

    // IBattalionBrainLink.
    bool IsResting() const override;
    int32_t ActivityValue() const override { return state.activity; }
    void RecordAttack(uint32_t shooterId, float time, float resumeTime) override;
    void Flee() override;

    // The only way the state changes: charges the new activity's supplies, places or clears the
    // fire marker, notes the time the unit fell idle.
    void SetState(int32_t newState, int32_t newActivity);
    // Takes an order for the unit: its legs, formation, preparation, the stationary head, the
    // queue.
    void OnOrder(const TOD_Command& order);
    // Prepares an order; true when it was handled here and must not be queued. A move with legs
    // is cut by OnOrder before it gets here.
    bool PrepareOrder(TOD_Command& command);
    // Starts a command (the queue's head, or one that does not wait in the queue).
    void ProcessOrder(const TOD_Command& command);
    // The point of the current move, and the heading toward it from the unit.
    void SetTarget(float x, float y);
    // The unit stays where it stands: its destination is its place.
    void HoldHere();
    // The target within the unit's reach (assault reach when `close`).
    bool InReach(const CEnt& target, bool close) const;
    // Charges the immediate cost of a sabotage or repair and sets the continuous use.
    void ChargeTaskCost(const CEnt& target);
    // Lets go of the temporary bridge the unit keeps; queued moves over it are cut back.
    void ReleaseKeptBridge();
    // Joins a group (within its gathering distance, on passable ground); false when refused.
    bool JoinGroup(CEnt& group);
    // Leaves the group; false while the group has fewer than 2 members or there is none.
    bool LeaveGroup();
    // Makes `point` (shifted by the formation when asked) the unit's flee point when the unit
    // may enter it; false, and nothing changed, for a point it may not enter.
    bool SetFleePosition(const TVec2& point, bool withOffset);
    // Dims or brightens the fire marker of an artillery bombing (the unit panel's highlight).
    void SetFireMarkerHighlight(bool on);
    // Adds a unit message (a "UNITMSG_" key) to the battalion's log.
    void AddUnitMsg(const char* key) const;
    // 0..1: the share of a sabotage, repair or bridge done.
    float GetTaskProgress() const;
    // Paratroopers that `airGroup` dropped come down under their parachutes: the unit falls
    // (FALLING) with one piece a model of its group, each hanging kFallHeight above where its
    // model stands and sinking at a pace of its own, and lands where it stands now.
    void StartFalling(CEnt* airGroup);
    // The brain kind of paratroopers that fight outside the command hierarchy (landed from the
    // air or placed by the briefing): a paratrooper battalion that no unit lists under it.
    bool IsParatrooperKind() const;
    // How high above its landing spot a piece starts its fall: what the parachutists seen last
    // in the air still have to come down when the drop's units are made.
    static constexpr float kFallHeight = 787.5f;
    // The slowest piece's fall factor and the fastest's: a piece lands after kFallHeight x its
    // factor / 2.25 game seconds.
    static constexpr float kSlowestFall = 1.0f;
    static constexpr float kFastestFall = 0.5f;

    // The owner's game entity, or null.
    CGE_Battalion* Unit() const;
    // The game time and the tick's step.
    static float Now();
    static float Step();

    // The squared distance at which a road move ends: a column's units stop one behind the other.
    float RoadArrivalDistanceSq() const;
    // Whether the unit's movement may enter the point (its terrain mask on the attribute grid).
    bool Passable(const TVec2& point) const;
    // The partners this brain works with (the running battle's unless replaced).
    void SetPartners(IBattalionPartners& partners) { m_partners = &partners; }
    // The fire marker of an artillery bombing, or null.
    CVisual* FireMarker() const { return m_fireMarker.Get(); }
    // The marker style the queue's markers and the entity's first representation take.
    int32_t MarkerStyle() const { return m_markerStyle; }
    // A unit whose main weapon fires indirectly (a battery: artillery, motorised artillery).
    bool FiresIndirectly() const;
    // Where a computer's battalion in its regiment's formation chases `target`: on the line from
    // its group's position through the target, kChaseDistance beyond it for a unit on the
    // target's side of the group, as far short of it otherwise; the target itself when the group
    // stands on it.
    static TVec2 ChasePoint(const TVec2& group, const TVec2& target, const TVec2& unit);
    static constexpr float kChaseDistance = 1000.0f;
    // A chase point this far from the last goal is a new chase (the brain log tells it).
    static constexpr float kChaseLogStep = 500.0f;

    TBattalionBrainState state;
    CBattalionFire fire;

private:
    // Update's steps and the states' handlers.
    void UpdateHold(float step);
    void UpdateFleePoint();
    void CheckKeptBridge();
    void UpdateState(float now, float step);
    void UpdateIdle(float now);
    bool AutoHold(float now);
    void UpdateMove();
    void UpdateAutoAttack(float now);
    void UpdateAttack(float now);
    void UpdateAttackRange();
    void UpdatePlantMine(float step);
    void UpdateRemoveMine(float step);
    void UpdateFlee();
    void UpdateSabotage(float now, float step);
    void UpdateRepair(float step);
    void UpdateBuildBridge(float step);
    void UpdateFalling(float step);
    // Fires every weapon whose next shot is due (at the fixed fire point for a bombing).
    void FireWeapons(float now, float step);
    // The computer's combat manoeuvre when due; true when it ordered a move (the tick ends).
    bool CombatManoeuvre(float now);

    // The legs the route planner cuts a move into, from `start`, numbered and flagged to follow
    // each other (the first one appended as the move was); none when there is no way there.
    void CutIntoLegs(const TOD_Command& command, const TVec2& start,
                     std::vector<std::unique_ptr<TOD_Command>>& legs) const;
    // Prepares an order and puts it in the queue (the stationary head gives way).
    void QueueOrder(TOD_Command& command);
    // A road move's route between the road points nearest its start and its point, attached
    // with the point moved to the route's end; a straight move when there is no route.
    void PlanRoadMove(TOD_Command& command, const TVec2& start) const;
    // Starts a SABOTAGE or REPAIR at its target, or drops it when the target is gone or far.
    void StartTask(const TOD_Command& command);
    // The group the unit belongs to, or null when it has none or it is gone.
    CEnt* FormationGroupEntity() const;
    // The head command is removed, the unit goes IDLE and logs `key` (none for null).
    void EndTask(const char* key);
    // The head command is removed when it is an attack: an attack that ended does not restart.
    void DropAttackHead();
    // Walks straight to the point when the motor can move, else stops it.
    void Walk(const TVec2& point);
    // Follows the command's route, or walks to its point without one.
    void Go(const TOD_Command& command);
    // Stops the motor without calling back into this brain.
    void StopMotor();
    bool MotorIdle() const;
    // The unit's place on the map plane.
    TVec2 Position() const;
    // The squared distance between two points of the map plane.
    static float DistanceSq(const TVec2& a, const TVec2& b);
    // The living, not destroyed entity of a node id, or null.
    static CEnt* LiveEntity(int32_t id);
    // The attack target as a battalion, or null (target -1) when it is gone.
    CEnt* AttackTarget();
    // The minefield and covered unit, or null when they are gone.
    CEnt* Minefield();
    CEnt* CoveredUnit();
    // The head command's code, 0 with an empty queue.
    uint32_t HeadCode() const;
    // current strength / full strength; 0 without a full strength.
    float StrengthRatio() const;
    // A unit of arm 0.
    bool IsArtillery() const;
    // Whether the computer plays the unit.
    bool ComputerControlled() const;
    // A computer's unit shot at within the last threat-check interval: it looks for the shooter
    // even on a forced march.
    bool ComputerUnderFire(float now) const;
    // Gives the unit one of its own orders (next sequence number).
    void OrderSelf(TOD_Command& command);
    void PlaceFireMarker(const TVec2& point);
    void HideFireMarker();
    void UpdateMarkerStyle();
    // Hands the activity and the hold and fortify modes to the looks: status model and icons.
    void ShowActivity() const;
    // Hangs the group's models at the falling pieces, one model a piece.
    void HangFallingPieces() const;
    // The brain log line of a state change or an order.
    void Log(const char* text) const;

    IBattalionPartners* m_partners = &BattalionPartners();
    CGPointer_Visual m_fireMarker;
    uint8_t m_fireMarkerBright = 1;
    int32_t m_markerStyle = 0;
    // The node ids of the minefield and the covered unit, checked against their pointers at
    // each use (a deleted entity leaves its pointer behind).
    int32_t m_minefieldId = -1;
    int32_t m_coveredUnitId = -1;
    int32_t m_groupId = -1;
};
