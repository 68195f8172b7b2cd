#include "Game/Ent/Brain/BR_Battalion.h"

#include "Game/Ent/Ent.h"
#include "Game/GameWorld.h"

CBR_Battalion::CBR_Battalion()
{
    typeCode = BRAIN_BATTALION;
}

CBR_Battalion::~CBR_Battalion() = default;

bool CBR_Battalion::Attach(CEnt* ownerEnt, int32_t flag)
{
    return CBrain::Attach(ownerEnt, flag);
}

void CBR_Battalion::Update() {}

void CBR_Battalion::ReceiveMessage(const int32_t* message)
{
    (void)message;
}

void CBR_Battalion::ReceiveNodeMessage(TNodeMsg& msg)
{
    CBrain::ReceiveNodeMessage(msg);
}

void CBR_Battalion::ReceiveOrder(const TOD_Command& command)
{
    (void)command;
}

void CBR_Battalion::StartCommand(const TOD_Command& command)
{
    (void)command;
}

void CBR_Battalion::RefreshMarkers() {}

void CBR_Battalion::OutOfPlay() {}

void CBR_Battalion::AfterLoad() {}

void CBR_Battalion::Stop() {}

void CBR_Battalion::OnMotorBlocked() {}

CEnt* CBR_Battalion::FormationGroup() const
{
    return nullptr;
}

bool CBR_Battalion::IsResting() const
{
    return false;
}

void CBR_Battalion::RecordAttack(uint32_t shooterId, float time, float resumeTime)
{
    (void)shooterId;
    (void)time;
    (void)resumeTime;
}

void CBR_Battalion::Flee() {}

void CBR_Battalion::SetState(int32_t newState, int32_t newActivity)
{
    state.previousState = state.state;
    state.state = newState;
    state.activity = newActivity;
}

bool CBR_Battalion::PrepareOrder(const TOD_Command& command)
{
    (void)command;
    return false;
}

void CBR_Battalion::SetTarget(float x, float y)
{
    state.destination = {x, y};
}

void CBR_Battalion::HoldHere() {}

bool CBR_Battalion::InReach(const CEnt& target, bool close) const
{
    (void)target;
    (void)close;
    return false;
}

void CBR_Battalion::ChargeTaskCost(const CEnt& target)
{
    (void)target;
}

void CBR_Battalion::ReleaseKeptBridge() {}

void CBR_Battalion::AddUnitMsg(const char* key) const
{
    if (CGE_Battalion* unit = Unit())
        unit->AddUnitMsg(key);
}

float CBR_Battalion::GetTaskProgress() const
{
    return 0.0f;
}

CGE_Battalion* CBR_Battalion::Unit() const
{
    return owner ? dynamic_cast<CGE_Battalion*>(owner->gameEntity.get()) : nullptr;
}

float CBR_Battalion::Now()
{
    return g_pGameWorld ? g_pGameWorld->gameTime : 0.0f;
}

float CBR_Battalion::Step()
{
    return g_pGameWorld ? g_pGameWorld->gameStep : 0.0f;
}

const char* BattalionStateName(int32_t state)
{
    static const char* const kNames[BST_COUNT] = {
        "IDLE",         "MOVE",          "MOVE_DEPLOY",     "MOVE_AUTOATTACK",    "MOVE_ATTACK",
        "MOVE_ASSAULT", "MOVE_ATTACK_RANGE", "AUTOATTACK",  "ATTACK",             "ASSAULT",
        "ATTACK_RANGE", "MOVE_PLANTMINE", "PLANTMINE",      "MOVE_REMOVEMINE",    "REMOVEMINE",
        "HOLDING",      "FORTIFYING",    "FLEE",            "MOVE_SABOTAGE",      "SABOTAGING",
        "MOVE_REPAIR",  "REPAIRING",     "MOVE_BRIDGE",     "BUILDING_BRIDGE",    "ATTACK_FIXEDPOS",
        "FALLING",      "ATTACKANY_STATIONARY", "COVERING", "STANDBY"};
    return state >= 0 && state < BST_COUNT ? kNames[state] : "UNKNOWN";
}
