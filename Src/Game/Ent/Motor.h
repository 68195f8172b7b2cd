// The movement component of an entity (`CMotor`): battalions and explorers walk with it, one tick
// at a time, straight to a point or along a road route, with their speed and acceleration, side
// steps around friends and stops at enemies. Air groups fly with `CMO_AirGroup`. `CreateMotor`
// gives the motor of a saved or scripted kind (0 ground, 1 air group).
// The motor reads the running world (g_pGameWorld: its clock, terrain, attribute grid, logic grid
// and roads) and works without one: no ground means no step. It owns its copy of the route; the
// owner, its brain and its model are referenced, never owned. A stop never recurses: the brain's
// own stop comes back through StopMoving, which never calls the brain. A damaged saved section
// sets the stream's error and leaves the motor as it was.
#pragma once

#include "Game/Route.h"

#include <cstdint>
#include <memory>
#include <vector>

class CEnt;
class CBrain;
class CSaveStream;
struct TDtbNode;
struct TDtbReadCtx;
struct TRoadEdge;
struct TRoadNode;

// The motor's kinds, as saved.
enum EMotorKind : int32_t
{
    MOTOR_GROUND = 0,
    MOTOR_AIRGROUP = 1,
};

// The motor's states, as saved.
enum EMotorState : int32_t
{
    MOTOR_IDLE = 0,
    MOTOR_WALK = 1,  // straight to moveTarget
    MOTOR_ROUTE = 2, // along the route
};

// The animations the motor plays on the owner's model.
inline constexpr const char* kWalkAnimation = "WALK";
inline constexpr const char* kIdleAnimation = "IDLE";

// What the motor asks of the owner's model: the representation that shows the entity as a 3D
// model plays its named animations through it.
class CAnimatedModel
{
public:
    virtual ~CAnimatedModel() = default;
    // Plays the named animation ("WALK", "IDLE").
    virtual void PlayAnimation(const char* name) = 0;
};

class CMotor
{
public:
    // The acceleration the post-create set-up gives, world units per game second squared.
    static constexpr float kAcceleration = 0.0077160494f;
    // A computer-controlled battalion stops for enemies within this share of COLLISION_RADIUS_ENEMY.
    static constexpr float kComputerEnemyFactor = 0.4f;
    // Steps and side steps shorter than this count as none.
    static constexpr float kTinyLength = 0.00001f;
    // The eight relocation points lie this far apart in angle (45 degrees).
    static constexpr float kRelocationAngleStep = 0.7853982f;
    static constexpr int32_t kRelocationPoints = 8;
    // The developer drawing's colours (ARGB) and circle segments.
    static constexpr uint32_t kDebugWalkColour = 0xFF00C000u;
    static constexpr uint32_t kDebugAvoidColour = 0xFFFF0000u;
    static constexpr uint32_t kDebugCircleColour = 0xFF808080u;
    static constexpr uint32_t kDebugEnemyColour = 0xFFFF8000u;
    static constexpr int32_t kDebugCircleSegments = 20;

    CMotor() = default;
    virtual ~CMotor() = default;
    CMotor(const CMotor&) = delete;
    CMotor& operator=(const CMotor&) = delete;

    // Stores the owner; 1 when the MOTOR block is missing.
    virtual int32_t Attach(CEnt* ownerEnt, const TDtbNode* block, const TDtbReadCtx* ctx);
    // Sets the acceleration and takes the owner's model link once every component exists.
    virtual int32_t AfterInit();
    // The tick: speed toward the game entity's speed, then a step of the walk or the route.
    virtual void Update();
    // Called after the owner was moved: a battalion notes whether it may stand there, and one
    // that walked straight onto ground it may not enter is stopped.
    virtual void SyncPosition();
    // A battalion's developer drawing: the line to its target while moving, its collision circle
    // (red while side-stepping) and its enemy circle.
    virtual void DebugDraw() const;
    // Writes the kind and the motor's fields (the section after the entity's present flag).
    virtual void Save(CSaveStream& stream);
    // Takes the owner's model representation again (after a load or a change of looks).
    virtual void RefreshReprLink();
    // Reads what Save wrote after the kind; a damaged section sets the stream's error and
    // leaves the motor as it was.
    virtual void Load(CSaveStream& stream);

    // The point the owner stands on at creation.
    void SetStandPoint(float x, float y);

    // Follows a road route from its start point; a route without edges (or whose first point
    // is not on the road network) does not start and the motor keeps its state.
    void StartRoute(const TRoute& newRoute);
    // Walks straight to the point; unless forced, a unit that does not stand on free ground
    // stops instead. The point goes to the motors' log.
    void WalkLogged(bool force, float x, float y);
    // Stops where the owner may stand: a battalion's brain stops its unit (and comes back through
    // StopMoving); any other owner stops moving at once.
    void Stop();
    // The stop a brain enters from its own stop: idles and relocates, never calls the brain.
    void StopMoving();
    // Stops at once: idle, no delay, the IDLE animation.
    void SetIdle();

    // The game entity's speed, or its formation group's for a battalion in formation.
    float DesiredSpeed() const;

    CEnt* owner = nullptr;
    int32_t kind = MOTOR_GROUND;
    int32_t state = MOTOR_IDLE;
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
    CAnimatedModel* modelRepr = nullptr;
    float startDelay = 0.0f;
    float waitUntil = 0.0f;
    uint8_t waiting = 0;
    int32_t bridgeId = 0;

protected:
    // Places the owner at (x, y, z), then re-files it in the logic grid and syncs the motor.
    void PlaceOwner(float x, float y, float z);
    // Reads the motor's own fields into `read` (the section's body); false when they are damaged.
    static bool ReadFields(CSaveStream& stream, CMotor& read);
    // Copies the loaded fields of another motor.
    void TakeFields(const CMotor& other);

private:
    // The brain of a battalion owner, or null.
    CBrain* BattalionBrain() const;
    bool IsBattalion() const;
    // One step toward moveTarget; true when the target counts as reached (or cannot be stepped to).
    bool TakeStep();
    // The side step around friendly units that stand in the way of a walk along (wx, wy); true
    // when it replaced `next`.
    bool SideStep(float next[2], float wx, float wy);
    // Whether a battalion of the other side stands within the enemy collision radius of the point.
    bool EnemyNear(float x, float y) const;
    // Whether the owner's terrain mask forbids the cell under the point.
    bool CellBlocked(float x, float y, uint32_t mask) const;
    // The next point of the route, the next edge when this one is done, idle after the last.
    void AdvanceRoutePoint();
    // Sets step, pointIndex (unless `first`), endIndex and bridgeId for the current edge.
    void EnterEdge(bool first);
    // The road edge of the route's edge `index`, or null when the road network does not hold it.
    const TRoadEdge* RouteEdge(int32_t index) const;
    // Whether pointIndex names a point of the current edge's polyline.
    bool PointOnEdge() const;
    // The resting point of a stop: standPoint, or the first free of eight points around the owner.
    void Relocate();
    void PlayAnimation(const char* name) const;

    std::vector<CEnt*> m_near;  // the side step's scratch list
    uint8_t m_relocating = 0;   // a stop places the owner: its sync does not stop again
    uint8_t m_stopping = 0;     // a stop waits for the brain's stop
    uint32_t m_movingStops = 0; // StopMoving calls, to tell whether a brain stopped the motor
};

// The motor of a kind: 0 ground, 1 air group; null for any other kind.
std::unique_ptr<CMotor> CreateMotor(int32_t kind);

// Writes the motor section of an entity: u8 present, then the motor's Save.
void SaveMotorSection(CSaveStream& stream, CMotor* motor);
// Reads the motor section: none for present 0, else the motor of the saved kind attached to
// `owner` with its fields and its model link. A damaged section (an unknown kind, a bad field)
// sets the stream's error and gives none.
std::unique_ptr<CMotor> LoadMotorSection(CSaveStream& stream, CEnt* owner);
