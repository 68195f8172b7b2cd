// The behaviour component of an entity (`CBrain`): the base of every brain. The entity calls it
// each tick, hands it its messages and its executed orders, and saves and loads it. The base
// answers every operation with nothing; the kinds' brains override what they act on.
// `CreateBrain` gives the brain of an entity kind, or none.
#pragma once

#include <cstdint>
#include <memory>

class CEnt;
class CSaveStream;
class TOD_Command;
struct TNodeMsg;

class CBrain
{
public:
    CBrain() = default;
    virtual ~CBrain() = default;
    CBrain(const CBrain&) = delete;
    CBrain& operator=(const CBrain&) = delete;

    // Stores the owner; true when flag is 0.
    virtual bool Attach(CEnt* ownerEnt, int32_t flag);
    virtual void Update() {}
    // A message's leading words {class, kind, parameter, target}.
    virtual void ReceiveMessage(const int32_t* message) { (void)message; }
    // A node message routed to the brain by its entity: the base hands its leading words to
    // ReceiveMessage; brains that read the message's data override it.
    virtual void ReceiveNodeMessage(TNodeMsg& msg);
    virtual void ReceiveOrder(const TOD_Command& command) { (void)command; }
    virtual void RefreshMarkers() {}
    // The entity was taken out of play: stop and reset.
    virtual void OutOfPlay() {}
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
    virtual void Save(CSaveStream& stream);
    virtual void AfterLoad() {}
    virtual void Load(CSaveStream& stream);

    CEnt* owner = nullptr;
    uint32_t typeCode = 0;
};

// The brain of an entity kind; null for kinds without one.
std::unique_ptr<CBrain> CreateBrain(int32_t kind);
