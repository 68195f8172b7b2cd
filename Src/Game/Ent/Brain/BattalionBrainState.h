// The battalion brain's state (`TBattalionBrainState`): the state machine's codes, the activity
// codes it charges, the formation modes, and every field the brain keeps between ticks, in the
// order its saved section writes them. Plain data: the brain, its orders, its fire and its saved
// section all read and write these fields; nothing here acts.
#pragma once

#include "Base/Maths.h"
#include "Game/Route.h"

#include <cstdint>
#include <vector>

class CEnt;

// The 29 states of a battalion, in code order.
enum EBattalionState : int32_t
{
    BST_IDLE = 0,
    BST_MOVE,
    BST_MOVE_DEPLOY,
    BST_MOVE_AUTOATTACK,
    BST_MOVE_ATTACK,
    BST_MOVE_ASSAULT,
    BST_MOVE_ATTACK_RANGE,
    BST_AUTOATTACK,
    BST_ATTACK,
    BST_ASSAULT,
    BST_ATTACK_RANGE,
    BST_MOVE_PLANTMINE,
    BST_PLANTMINE,
    BST_MOVE_REMOVEMINE,
    BST_REMOVEMINE,
    BST_HOLDING,
    BST_FORTIFYING,
    BST_FLEE,
    BST_MOVE_SABOTAGE,
    BST_SABOTAGING,
    BST_MOVE_REPAIR,
    BST_REPAIRING,
    BST_MOVE_BRIDGE,
    BST_BUILDING_BRIDGE,
    BST_ATTACK_FIXEDPOS,
    BST_FALLING,
    BST_ATTACKANY_STATIONARY,
    BST_COVERING,
    BST_STANDBY,
    BST_COUNT
};

// The unit activity states of the data tables: they pick the attack, defence and supply-cost
// modifiers of the unit.
enum EUnitActivity : int32_t
{
    ACT_NONE = 0,
    ACT_ATTACK,
    ACT_MOVE,
    ACT_HOLDING,
    ACT_FORTIFYING,
    ACT_MINE,
    ACT_UNMINE,
    ACT_REPAIR,
    ACT_SABOTAGE,
    ACT_FLEE,
    ACT_BOMBING,
    ACT_COVERING,
    ACT_BUILDING,
};

// How a battalion stands to a group.
enum EFormationMode : int32_t
{
    FORMATION_INDEPENDENT = 0,
    FORMATION_REGIMENT = 1,
    FORMATION_OTHER_GROUP = 2,
    FORMATION_DETACHED = 3,
};

// The hold levels.
enum EHoldLevel : int32_t
{
    HOLD_NONE = 0,
    HOLD_HELD = 1,
    HOLD_FORTIFIED = 2,
};

inline constexpr int32_t kBattalionWeapons = 5;
inline constexpr int32_t kMaxKnownContacts = 6;
// The point and position that mean "none".
inline constexpr float kNoPointValue = -1.0e9f;

// The states' names, for display and the logs.
const char* BattalionStateName(int32_t state);

// One falling paratrooper piece: where it is and the two further points of its fall; the fall
// divisor is set when the drop begins and is not saved (a loaded piece falls with 1.0).
struct TFallingPiece
{
    TVec3 position;
    TVec3 start;
    TVec3 end;
    float fallDivisor = 1.0f;
};

struct TBattalionBrainState
{
    CEnt* group = nullptr;
    CEnt* homeGroup = nullptr;
    uint8_t ledByGroup = 0;
    float nextDecisionTime = 0.0f;
    float nextCombatEvalTime = 0.0f;
    int32_t formationMode = FORMATION_INDEPENDENT;
    int32_t state = BST_IDLE;
    int32_t previousState = BST_IDLE;
    int32_t activity = ACT_NONE;
    int32_t holdLevel = HOLD_NONE;
    float holdProgress = 0.0f;
    float holdResumeTime = 0.0f;
    uint32_t formationLogic = 0;
    float idleSince = 0.0f;
    int32_t target = -1;
    uint8_t noPursuit = 0;
    float weaponTimers[kBattalionWeapons] = {};
    uint8_t fireAnimStarted = 0;
    int32_t threatSource = -1;
    float threatLogic = 0.0f;
    float lastThreatCheck = -60.0f;
    float firstShotTime = -900.0f;
    float artilleryMinIdle = 0.0f;
    float lastMovementTime = 0.0f;
    TVec3 lastPosition{kNoPointValue, kNoPointValue, kNoPointValue};
    uint8_t forcedMove = 1;
    TVec2 destination{kNoPointValue, kNoPointValue};
    float headingAtDestination = 0.0f;
    float arrivalDistanceSq = 0.0f;
    uint8_t fleeReferenceSet = 0;
    TVec2 storedFleePoint{kNoPointValue, kNoPointValue};
    TVec2 fleePoint{kNoPointValue, kNoPointValue};
    TVec2 lastPassableFleePoint{kNoPointValue, kNoPointValue};
    TVec2 fleeReferencePoint{kNoPointValue, kNoPointValue};
    float fleeReferenceTime = 0.0f;
    TRoute route;
    CEnt* minefield = nullptr;
    float minefieldDensityAtStart = 0.0f;
    float taskTimer = 0.0f; // sabotage or repair
    std::vector<uint32_t> contacts;
    int32_t debugLineTarget = -1;
    float nextContactTime = 0.0f;
    float contactLogic = 0.0f;
    uint8_t contactLogicFlag = 1;
    CEnt* coveredUnit = nullptr;
    TVec2 bridgeEnds[2] = {{kNoPointValue, kNoPointValue}, {kNoPointValue, kNoPointValue}};
    int32_t keptBridge = -1;
    float bridgeTimer = 0.0f;
    // Only while FALLING.
    std::vector<TFallingPiece> fallingPieces;
    TVec2 landingPoint{kNoPointValue, kNoPointValue};
    CEnt* droppedBy = nullptr;
};
