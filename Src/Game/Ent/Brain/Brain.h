// The behaviour component of an entity (`CBrain`): the base of every brain. The entity calls it
// each tick, hands it its messages and its executed orders, and saves and loads it. The base
// answers every operation with nothing; the kinds' brains override what they act on. A brain
// owns its entity's command queue (none until the entity gives it one) and deletes it with
// itself. `CreateBrain` gives the brain of an entity kind, or none; `OpenBrainLog` opens the
// developer brain log when the set-up asks for it.
#pragma once

#include <cstdint>
#include <memory>

class CBR_Battalion;
class CBR_Group;
class CCommandCtr;
class CEnt;
class CMotorLog;
class CSaveStream;
class CSetup;
class TOD_Command;
struct TChecksum;
struct TNodeMsg;

// The brain type codes the factory writes (what an entity's saved section records).
enum EBrainType : uint32_t
{
    BRAIN_BATTALION = 0,
    BRAIN_GROUP = 1,
    BRAIN_MINEFIELD = 2,
    BRAIN_AIRFIELD = 3,
    BRAIN_AIRGROUP = 4,
    BRAIN_BUNKER = 5,
    BRAIN_BRIDGE = 6,
    BRAIN_EXPLORER = 7,
    BRAIN_SUPPLY_PARCEL = 8,
};

class CBrain
{
public:
    CBrain();
    // Deletes the command queue.
    virtual ~CBrain();
    CBrain(const CBrain&) = delete;
    CBrain& operator=(const CBrain&) = delete;

    // Stores the owner; true when flag is 0.
    virtual bool Attach(CEnt* ownerEnt, int32_t flag);
    // The panel block an airfield or air group offers its panel; none for the others.
    virtual void* PanelBlock() { return nullptr; }
    // Once per world tick.
    virtual void Update() {}
    // Every frame, paused or not: the looks the brain keeps follow the view's switches.
    virtual void FollowView() {}
    // A bridge's answer whether it is down; false for the others.
    virtual bool IsDown() const { return false; }
    // A message's leading words {class, kind, parameter, target}.
    virtual void ReceiveMessage(const int32_t* message) { (void)message; }
    // Each executed game order addressed to the entity.
    virtual void ReceiveOrder(const TOD_Command& command) { (void)command; }
    // Refreshes the markers the command queue shows.
    virtual void RefreshMarkers() {}
    // The entity was taken out of play: stop and reset.
    virtual void OutOfPlay() {}
    // Begins a command: the queue's head, or a command that does not wait in the queue.
    virtual void StartCommand(const TOD_Command& command) { (void)command; }
    // A hook with one value, for brains that are told a number.
    virtual void Notify(int32_t value) { (void)value; }
    // A hook with two values, for brains that are told a pair.
    virtual void NotifyPair(int32_t first, int32_t second)
    {
        (void)first;
        (void)second;
    }
    // The developer drawing of the brain's state.
    virtual void DebugDraw() {}
    // This brain as a battalion's, or null for another kind's: the per-tick loops ask this in
    // place of a run-time type search.
    virtual CBR_Battalion* AsBattalion() { return nullptr; }
    virtual const CBR_Battalion* AsBattalion() const { return nullptr; }
    // This brain as a group's (a division, regiment or other group), or null for another kind's.
    virtual CBR_Group* AsGroup() { return nullptr; }
    virtual const CBR_Group* AsGroup() const { return nullptr; }
    // Adds the brain's own simulation state to the synchronisation checksum; nothing for the
    // brains whose state the entity's position and strength already cover.
    virtual void SyncChecksum(TChecksum& acc) const { (void)acc; }
    // Writes the base section (with the queue); the kinds write theirs behind it.
    virtual void Save(CSaveStream& stream);
    virtual void AfterLoad() {}
    // Rebuilds what the command queue draws (its flags), when there is a queue.
    virtual void DrawQueuedOrders();
    // A battalion's and a group's hook when their unit's orders were reset.
    virtual void OrdersReset() {}
    // A hook no brain answers yet.
    virtual void Refresh() {}
    // Right after the world made the unit from its battle-file block: a battalion standing where
    // its movement may not go moves to the nearest free spot; a group moves itself, then each
    // member's brain does the same. Nothing for the other brains.
    virtual void AfterCreation() {}
    // Reads the base section: a queue of the kind the save's side had, turned into the kind
    // this peer shows with its commands kept.
    virtual void Load(CSaveStream& stream);

    // A node message routed to the brain by its entity: the base hands its leading words to
    // ReceiveMessage; brains that read the message's data override it.
    virtual void ReceiveNodeMessage(TNodeMsg& msg);
    // A regiment's formation chosen from its battalions' unit types at creation.
    virtual void SetFormation(int32_t formation) { (void)formation; }
    // A battalion's home: where it was placed and how it faced.
    virtual void SetHome(float x, float y, float heading)
    {
        (void)x;
        (void)y;
        (void)heading;
    }
    // The brain's state value: a battalion's state (28 standby), a bridge's or bunker's state
    // (0 usable); 0 for the base.
    virtual int32_t StateValue() const { return 0; }
    // Stops the unit (a battalion clears its commands); a brain stops its motor through
    // CMotor::StopMoving, never CMotor::Stop, which calls back here.
    virtual void Stop() {}
    // Clears the two movement counters; the motor calls it when a move starts or stops.
    virtual void ClearMoveCounters() {}
    // The motor met an enemy in its way and did not step.
    virtual void OnMotorBlocked() {}
    // The group whose speed the unit walks at while it moves in its formation; null otherwise.
    virtual CEnt* FormationGroup() const { return nullptr; }
    // The group that takes the player's changes to the unit's moves: its group while the unit
    // leads that group's formation; null otherwise.
    virtual CEnt* LeadingGroup() const { return nullptr; }

    CEnt* owner = nullptr;
    uint32_t typeCode = 0;
    std::unique_ptr<CCommandCtr> commandCtr;

protected:
    // Moves the owner, when it stands on terrain its game entity may not enter, to the centre of
    // the nearest cell it may; true when it moved.
    bool MoveOwnerOffBlockedTerrain();
};

// The brain of an entity kind with its type code set (the owner is set by Attach); null for a
// kind outside 1..20 and for the kinds without a brain (and those whose brain is still to come).
std::unique_ptr<CBrain> CreateBrain(int32_t kind);

// The developer brain log, open while the set-up asks for it.
CMotorLog& BrainLog();
// Closes the brain log, then opens OUTPUT/BrainLog.txt when BRAIN_FILELOG is on, unless logs are
// for network games only and `localGame` says this game is local. 0, or 1 when the file could not
// be made.
int32_t OpenBrainLog(const CSetup& setup, bool localGame);

// The battalion brain of an entity's brain part; null without one or for another kind.
inline CBR_Battalion* AsBattalionBrain(CBrain* brain)
{
    return brain ? brain->AsBattalion() : nullptr;
}
inline const CBR_Battalion* AsBattalionBrain(const CBrain* brain)
{
    return brain ? brain->AsBattalion() : nullptr;
}
