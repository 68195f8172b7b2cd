// The movement component of an entity (`CMotor`): battalions and explorers walk with it, one tick
// at a time, straight to a point or along a road route, with their speed and acceleration, side
// steps around friends and stops at enemies. Air groups fly with `CMO_AirGroup`. `CreateMotor`
// gives the motor of a saved or scripted kind (0 ground, 1 air group).
#pragma once

#include "Base/Maths.h"
#include "Game/Route.h"

#include <cstdint>
#include <memory>

class CEnt;
class CSaveStream;
struct TDtbNode;
struct TDtbReadCtx;

class CMotor
{
public:
    CMotor() = default;
    virtual ~CMotor() = default;
    CMotor(const CMotor&) = delete;
    CMotor& operator=(const CMotor&) = delete;

    // Stores the owner; 1 when the MOTOR block is missing.
    virtual int32_t Attach(CEnt* ownerEnt, const TDtbNode* block, const TDtbReadCtx* ctx);
    // Sets the acceleration and takes the owner's model link once every component exists.
    virtual int32_t AfterInit();
    virtual void Update();
    // Called after the owner was moved by others.
    virtual void SyncPosition();
    virtual void DebugDraw() const {}
    virtual void Save(CSaveStream& stream);
    // Takes the owner's model representation again (after a load or a change of looks).
    virtual void RefreshReprLink();
    virtual void Load(CSaveStream& stream);

    // The point the owner stands on at creation.
    void SetStandPoint(float x, float y);

    CEnt* owner = nullptr;
    int32_t kind = 0;
    int32_t state = 0;
    float position[2] = {0, 0};
    float lastMark[2] = {0, 0};
    float standPoint[2] = {0, 0};
    uint8_t standPointFree = 0;
    float speed = 0.0f;
    float desiredSpeed = 0.0f;
    TVec3 velocity;
    float acceleration = 0.0f;
    uint8_t keepSpeed = 0;
    uint8_t skipAcceleration = 0;
    uint8_t avoiding = 0;
    uint8_t onRoute = 0;
    float odometer = 0.0f;
    float moveTarget[2] = {0, 0};
    TRoute route;
    int32_t edgesPassed = 0;
    int32_t edgeIndex = 0;
    int32_t pointIndex = 0;
    int32_t step = 1;
    int32_t endIndex = 0;
    int32_t pointsPassed = 0;
    uint8_t isExplorer = 0;
    uint8_t edgeChanged = 0;
    void* modelRepr = nullptr;
    float startDelay = 0.0f;
    float waitUntil = 0.0f;
    uint8_t waiting = 0;
    int32_t bridgeId = 0;
};

// The motor of a kind: 0 ground, 1 air group; null for any other kind.
std::unique_ptr<CMotor> CreateMotor(int32_t kind);
