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
    virtual void ReceiveMessage(const int32_t* message) { (void)message; }
    virtual void ReceiveOrder(const TOD_Command& command) { (void)command; }
    virtual void RefreshMarkers() {}
    // The entity was taken out of play: stop and reset.
    virtual void OutOfPlay() {}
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
