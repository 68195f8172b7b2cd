/*
 * Runs one battalion as a state machine. On a tick it tidies the contacts in `fire`, refreshes the
 * cover from holding, checks the bridge it keeps, updates the command queue and then runs the
 * handler of the current state. Handlers steer the owner's motor, shoot through `fire`, and reach
 * the regiment, minefields, bridges and air drops through `m_partners`. A handler whose order is
 * done takes it off the head of `commandCtr` and falls back to idle, and idle starts the next one.
 * State changes here pass through SetState, which also settles supplies, the fire marker and the
 * log.
 */
#include "Game/Ent/Brain/BR_Battalion.h"

#include "Base/Color.h"
#include "Base/Setup.h"
#include "Game/DataTables.h"
#include "Game/Ent/Brain/CommandCtr.h"
#include "Game/Ent/Ent.h"
#include "Game/Ent/Repr/ReprCtr.h"
#include "Game/Ent/Repr/Repr_3DGroup.h"
#include "Game/GameWorld.h"
#include "Game/Logistics/TerrainMap.h"
#include "Graphics/Visual/VI_Area.h"
#include "Graphics/World/GRWorld.h"
#include "Graphics/World/VisualizationMgr.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
// The fire marker: its decal, its radius and its colours (alpha, red, green, blue).
constexpr const char* kFireMarkerTexture = "TargetBombing.dds";
constexpr float kFireMarkerRadius = 500.0f;
constexpr float kFireMarkerBright[4] = {0.7f, 0.9f, 0.9f, 0.9f};
constexpr float kFireMarkerDim[4] = {0.5f, 0.7f, 0.7f, 0.7f};
// A unit of the formation mode 1 farther than this (squared) from its place walks back to it.
constexpr float kDeployReturnDistanceSq = 2500.0f;
// The mine density laid or cleared per man and game second.
constexpr float kMinesPerManSecond = 0.00001f;
// How fast paratrooper pieces sink, units per game second.
constexpr float kFallSpeed = 2.25f;
// The least share of its strength a sabotage or repair works with.
constexpr float kLeastTaskShare = 0.05f;
// The evaluation timers of a new brain: they run at once.
constexpr float kFirstThreatCheck = -60.0f;
constexpr float kFirstShot = -900.0f;
// The style value of the first representation of a unit in a formation and of any other unit.
constexpr int32_t kLeadStyleFormed = 14;
constexpr int32_t kLeadStyleAlone = 27;

// Without a set-up the supply rules apply; only a loaded profile with suppliesUsed at 0 switches
// the charges off.
bool SuppliesCharged()
{
    return !g_pSetup || g_pSetup->profile.suppliesUsed != 0;
}

// One axis is enough, height included, and the tolerance holds per axis: a shift of 0.001 in x
// counts as movement, while rounding noise below 0.00001 does not.
bool Moved(const TVec3& now, const TVec3& before)
{
    constexpr float kMoved = 0.00001f;
    return std::fabs(now.x - before.x) >= kMoved || std::fabs(now.y - before.y) >= kMoved ||
           std::fabs(now.z - before.z) >= kMoved;
}
} // namespace

CBR_Battalion::CBR_Battalion()
{
    typeCode = BRAIN_BATTALION;
    state.lastThreatCheck = kFirstThreatCheck;
    state.firstShotTime = kFirstShot;
}

// The battalion's game entity holds a plain link back to this brain, so it is cleared here; left
// in place it would point at a destroyed object.
CBR_Battalion::~CBR_Battalion()
{
    if (CGE_Battalion* unit = Unit())
        unit->SetBrainLink(nullptr);
    KillQueueVisual(m_fireMarker.Get());
}

// The answer is the base class's. Without an owner the rest is skipped, because the command queue,
// the links and the starting destination all need one.
bool CBR_Battalion::Attach(CEnt* ownerEnt, int32_t flag)
{
    const bool attached = CBrain::Attach(ownerEnt, flag);
    if (!owner)
        return attached;
    commandCtr = CreateCommandCtr(*this);
    if (CGE_Battalion* unit = Unit())
    {
        unit->SetBrainLink(this);
        unit->SetMotor(owner->motor.get());
        // Garrisons stay where they stand: they never chase a target.
        if (unit->armIndex == CGE_Battalion::kGarrisonArm)
            state.noPursuit = 1;
        if (IsArtillery())
            state.artilleryMinIdle = g_dataTables.misc.artilleryMinIdleTimeToShoot;
    }
    // The unit's own place is its first destination, so code that compares against or walks to the
    // destination before the first order does not use the map's origin.
    state.destination = Position();
    state.headingAtDestination = owner->heading;
    UpdateMarkerStyle();
    return attached;
}

// Changes only the remembered goal and heading; it neither moves the unit nor gives an order.
void CBR_Battalion::SetHome(float x, float y, float heading)
{
    state.destination = {x, y};
    state.headingAtDestination = heading;
}

// Attach stored the spot where the unit was created. When that spot was blocked and the owner was
// shifted, the remembered goal would be the blocked place, so it is taken again from the new
// position.
void CBR_Battalion::AfterCreation()
{
    if (MoveOwnerOffBlockedTerrain())
        SetHome(owner->position.x, owner->position.y, owner->heading);
}

// A plain message carries no entity, hence the -1 for the seer; ReceiveNodeMessage can supply one.
void CBR_Battalion::ReceiveMessage(const int32_t* message)
{
    fire.ReceiveMessage(*this, message, -1);
}

void CBR_Battalion::ReceiveNodeMessage(TNodeMsg& msg)
{
    // The words keep the layout of the plain message, because both kinds end in the same handler
    // of `fire`; a change of this order must be made there too.
    const int32_t words[4] = {msg.scope, msg.kind, msg.param, msg.target};
    // A sighting carries the entity that saw the unit, a contact report the entity reporting it.
    const bool fromEntity = msg.kind == MSG_SEENBYENEMY || msg.kind == MSG_IEAR_NOTIFY;
    // The data pointer is read as an entity for these two kinds only. For any other kind it may
    // point to something else, so the cast must stay behind this test.
    const CEnt* seer = fromEntity ? static_cast<const CEnt*>(msg.data) : nullptr;
    fire.ReceiveMessage(*this, words, seer ? seer->Id() : -1);
}

// The order markers show only when the unit is in play, is not hidden on the map and its marker
// style is switched on. A unit without a representation controller counts as not hidden.
void CBR_Battalion::RefreshMarkers()
{
    if (!commandCtr || !owner)
        return;
    const CGameEntity* entity = owner->gameEntity.get();
    const bool alive = entity && !entity->destroyed && !owner->removed;
    // An enemy hidden by the fog of war does not show where it is going.
    const bool shown = !owner->reprCtr || !owner->reprCtr->shownHidden;
    // The view shows or hides each marker style's markers (all of them without a view).
    const bool styleShown = !g_pVisualizationMgr || g_pVisualizationMgr->MarkerStyleShown(m_markerStyle);
    commandCtr->SetVisible(alive && shown && styleShown);
}

// Leaves both groups by pointer and by id, so no later lookup finds the old one. The mode is reset
// before the style is worked out from it. RefreshMarkers is called as well because
// UpdateMarkerStyle refreshes only when the style changes, and here the visibility may change
// without it.
void CBR_Battalion::OutOfPlay()
{
    Stop();
    state.group = nullptr;
    state.homeGroup = nullptr;
    m_groupId = -1;
    state.formationMode = FORMATION_INDEPENDENT;
    UpdateMarkerStyle();
    RefreshMarkers();
}

void CBR_Battalion::AfterLoad()
{
    if (CGE_Battalion* unit = Unit())
    {
        unit->SetBrainLink(this);
        unit->SetMotor(owner->motor.get());
    }
    // Ids are taken from the restored pointers so that later lookups can check one against the
    // other; see Minefield and CoveredUnit. With ids left at -1 those lookups would drop the links
    // at their first use.
    m_minefieldId = state.minefield ? state.minefield->Id() : -1;
    m_coveredUnitId = state.coveredUnit ? state.coveredUnit->Id() : -1;
    m_groupId = state.group ? state.group->Id() : -1;
    // The marker and the hanging pieces are pictures derived from the state, so they are built
    // again for a unit that was shelling a point or still in the air.
    if (state.state == BST_ATTACK_FIXEDPOS)
        PlaceFireMarker(state.destination);
    if (state.state == BST_FALLING)
        HangFallingPieces();
    UpdateMarkerStyle();
}

// Inside the regiment's formation the regiment side decides what a blocked unit does. Elsewhere
// the unit stops; whether it was fleeing is read before Stop, so that a state change in there
// cannot lose the answer.
void CBR_Battalion::OnMotorBlocked()
{
    if (state.formationMode == FORMATION_REGIMENT)
    {
        m_partners->UnitBlocked(*this);
        return;
    }
    const bool fleeing = state.state == BST_FLEE;
    Stop();
    // A fleeing unit keeps fleeing where it was stopped.
    if (fleeing)
        SetState(BST_FLEE, ACT_FLEE);
}

// Answers the group in both formation modes, its own regiment's and another group's. LeadingGroup
// is narrower: only a unit in regiment mode that is also led by its group gets one.
CEnt* CBR_Battalion::FormationGroup() const
{
    if (state.formationMode != FORMATION_REGIMENT && state.formationMode != FORMATION_OTHER_GROUP)
        return nullptr;
    return FormationGroupEntity();
}

CEnt* CBR_Battalion::LeadingGroup() const
{
    if (state.formationMode != FORMATION_REGIMENT || !state.ledByGroup)
        return nullptr;
    return FormationGroupEntity();
}

bool CBR_Battalion::IsResting() const
{
    return state.state == BST_IDLE && MotorIdle();
}

// Besides naming the shooter as the threat, this sets the moment before which UpdateIdle will not
// resume an interrupted hold or fortification. Each new attack overwrites that moment.
void CBR_Battalion::RecordAttack(uint32_t shooterId, float time, float resumeTime)
{
    (void)time;
    state.threatSource = static_cast<int32_t>(shooterId);
    // An interrupted hold or fortification resumes once the attacks stop.
    state.holdResumeTime = resumeTime;
    fire.SpotFirer(*this, state.threatSource);
}

// Switches state and activity and charges the supplies of the new activity. The charge comes first
// because it compares with the old activity: going from one state to another with the same
// activity costs nothing extra. Repair and sabotage leave supplies and consumption rate untouched,
// and the range test keeps the cost table from being read outside its rows.
void CBR_Battalion::SetState(int32_t newState, int32_t newActivity)
{
    CGE_Battalion* unit = Unit();
    if (newActivity != state.activity && SuppliesCharged() && newActivity != ACT_REPAIR &&
        newActivity != ACT_SABOTAGE && unit && newActivity >= 0 && newActivity < kActivityStateCount)
    {
        const float ratio = StrengthRatio();
        const float use = unit->arm ? unit->arm->param5 : 0.0f;
        const float* costs = g_dataTables.suppliesCosts[newActivity];
        // The first cost is paid once, scaled by the arm's use and by strength: use 2, cost 10 and
        // half strength take 10 supplies. The clamp keeps the stock between empty and full. The
        // second cost becomes the running consumption rate.
        unit->supplies = std::clamp(unit->supplies - use * costs[0] * ratio, 0.0f, unit->supplyCapacity);
        unit->consumptionRate = costs[1] * use * ratio;
    }
    // The marker is placed at the stored destination, so a caller must set the destination before
    // it asks for this state. Entering any other state hides the marker.
    if (newState == BST_ATTACK_FIXEDPOS)
        PlaceFireMarker(state.destination);
    else
        HideFireMarker();
    // The time is reset even when the unit was idle already; AutoHold counts its waiting time from
    // here.
    if (newState == BST_IDLE)
        state.idleSince = Now();
    if (newState != state.state)
        Log(BattalionStateName(newState));
    state.previousState = state.state;
    state.state = newState;
    state.activity = newActivity;
}

// The flag is kept even while no marker exists. Placing a marker sets it to bright again, so a
// dimmed marker does not stay dim at its next use.
void CBR_Battalion::SetFireMarkerHighlight(bool on)
{
    m_fireMarkerBright = on ? 1 : 0;
    if (auto* marker = static_cast<CVI_Area*>(m_fireMarker.Get()))
        marker->colour = SetFloatColor(on ? kFireMarkerBright : kFireMarkerDim);
}

// The marker is made at first use and then only moved and shown again. The handle is asked each
// time, so a marker that no longer exists is replaced by a new one; without a graphics world
// nothing is drawn.
void CBR_Battalion::PlaceFireMarker(const TVec2& point)
{
    auto* marker = static_cast<CVI_Area*>(m_fireMarker.Get());
    if (!marker)
    {
        if (!g_pGRWorld)
            return;
        TAreaDesc desc;
        desc.radius = kFireMarkerRadius;
        desc.currentRadius = kFireMarkerRadius;
        desc.centre = point;
        desc.texture = kFireMarkerTexture;
        marker = g_pGRWorld->CreateAreaAt(desc);
        m_fireMarker.Set(marker);
    }
    marker->SetPosition2D(point);
    marker->visible = 1;
    SetFireMarkerHighlight(true);
}

void CBR_Battalion::HideFireMarker()
{
    if (CVisual* marker = m_fireMarker.Get())
        marker->visible = 0;
}

// The tests run in order: a unit that is not the local side's gets the style for others whatever
// its formation; then come own units acting alone or led by their group; the rest are formed.
// Formation mode and `ledByGroup` must be set before the call.
void CBR_Battalion::UpdateMarkerStyle()
{
    const int32_t formerStyle = m_markerStyle;
    const CGE_Battalion* unit = Unit();
    if (!unit || unit->side != LocalSide())
        m_markerStyle = kMarkerStyleOther;
    else if (state.formationMode == FORMATION_INDEPENDENT || state.formationMode == FORMATION_DETACHED ||
             state.ledByGroup)
        m_markerStyle = kMarkerStyleIndependent;
    else
        m_markerStyle = kMarkerStyleFormed;
    // This looks at the mode alone and not at `ledByGroup`: a unit in regiment mode led by its
    // group has independent markers but still the formed lead style, 14.
    const bool formed = state.formationMode == FORMATION_REGIMENT || state.formationMode == FORMATION_OTHER_GROUP;
    if (owner && owner->reprCtr)
        owner->reprCtr->SetLeadStyle(formed ? kLeadStyleFormed : kLeadStyleAlone);
    // The markers follow the switch of their new style.
    if (m_markerStyle != formerStyle)
        RefreshMarkers();
}

// Needs an owner, which Update has checked. It runs last in the tick, so the status model and
// icons show the state the handlers have just chosen.
void CBR_Battalion::ShowActivity() const
{
    CReprCtr* looks = owner->reprCtr.get();
    if (!looks)
        return;
    const auto task = static_cast<uint32_t>(state.activity);
    looks->SetStatusModel(task, state.holdLevel == HOLD_FORTIFIED ? 1 : 0, state.holdLevel == HOLD_HELD ? 1 : 0);
    looks->UpdateStatusIcons(task);
}

// The points keep the order of the pieces, which StartFalling took from the group's models one by
// one.
void CBR_Battalion::HangFallingPieces() const
{
    if (!owner || !owner->reprCtr)
        return;
    std::vector<TVec3> points;
    points.reserve(state.fallingPieces.size());
    for (const TFallingPiece& piece : state.fallingPieces)
        points.push_back(piece.position);
    owner->reprCtr->HangGroupAt(points);
}

// The share lies between 0 and 1. Sabotage and bridge building measure time, so 15 of 60 seconds
// give 0.25, and a task time of zero reads as complete. Repair shows the target's integrity
// instead, so it starts above 0 on a half-broken target.
float CBR_Battalion::GetTaskProgress() const
{
    const TMiscParams& misc = g_dataTables.misc;
    switch (state.state)
    {
    case BST_SABOTAGING:
        return misc.sabotageTime > 0.0f ? std::clamp(state.taskTimer / misc.sabotageTime, 0.0f, 1.0f) : 1.0f;
    case BST_REPAIRING:
    {
        const CEnt* target = LiveEntity(state.target);
        const CGameEntity* entity = target ? target->gameEntity.get() : nullptr;
        if (!entity || entity->maxIntegrity <= 0.0f)
            return 0.0f;
        return std::clamp(entity->integrity / entity->maxIntegrity, 0.0f, 1.0f);
    }
    case BST_BUILDING_BRIDGE:
        return misc.buildTime > 0.0f ? std::clamp(state.bridgeTimer / misc.buildTime, 0.0f, 1.0f) : 1.0f;
    default:
        return 0.0f;
    }
}

void CBR_Battalion::Update()
{
    CGE_Battalion* unit = Unit();
    if (!owner || !unit || unit->destroyed)
        return;
    const float now = Now(), step = Step();
    state.fireAnimStarted = 0;
    fire.UpdateShotTraces(now);
    fire.PruneContacts(*this);
    fire.DrawContactLine(*this);
    UpdateFleePoint();
    // The comparison must come before the position is stored below; the other way round the unit
    // would appear not to have moved.
    if (Moved(owner->position, state.lastPosition))
        state.lastMovementTime = now;
    state.lastPosition = owner->position;

    UpdateHold(step);
    // The limit is compared as a squared distance, so a value of 10000 means 100 units. The
    // reference point survives while the unit flees and is dropped once it is farther away than
    // that in another state.
    if (state.fleeReferenceSet && state.state != BST_FLEE &&
        DistanceSq(Position(), state.fleeReferencePoint) > g_dataTables.flee.refreshFleePosDistSq)
        state.fleeReferenceSet = 0;
    CheckKeptBridge();
    // The queue is updated before the state's handler, so an order that starts here is already
    // worked on in the same tick.
    if (commandCtr)
        commandCtr->Update();
    UpdateState(now, step);
    ShowActivity();
}

// Cover is derived afresh each tick from the level and its progress. Losing the level therefore
// sets the protection to 0 in the same tick, with no other cleanup.
void CBR_Battalion::UpdateHold(float step)
{
    CGE_Battalion* unit = Unit();
    const THoldFortifyParams& hold = g_dataTables.holdFortify;
    // Foxholes and works stay where they were dug: a unit that marches off leaves them, their cover
    // and the badge behind.
    if (state.holdLevel != HOLD_NONE && !MotorIdle())
    {
        state.holdLevel = HOLD_NONE;
        state.holdProgress = 0.0f;
    }
    if (state.holdLevel == HOLD_HELD)
    {
        unit->ownProtection = state.holdProgress * hold.holdFortress;
        if (state.holdProgress < 1.0f)
        {
            // Progress is a share of the hold time: ticks of 0.5 seconds and a hold time of 10 add
            // 0.05 each, so a full hold takes 20 ticks. A hold time of zero completes it at once.
            state.holdProgress = hold.holdTime > 0.0f ? state.holdProgress + step / hold.holdTime : 1.0f;
            if (state.holdProgress >= 1.0f)
            {
                state.holdProgress = 1.0f;
                // Progress grows in any state as long as the motor rests, but only a unit that was
                // busy holding goes idle and reports it; one that is shooting meanwhile keeps its
                // state.
                if (state.state == BST_HOLDING)
                {
                    SetState(BST_IDLE, ACT_NONE);
                    AddUnitMsg("UNITMSG_HOLD");
                }
            }
        }
    }
    else if (state.holdLevel == HOLD_FORTIFIED)
        unit->ownProtection = state.holdProgress * hold.fortifyFortress;
    else
        unit->ownProtection = 0.0f;
}

// A negative number means no bridge is kept. The unit may stand near either end or the middle:
// with ends at 0 and 200 along x and a limit of 100, a unit 50 beside the middle keeps the bridge,
// and only one beyond the limit from all three points gives it up.
void CBR_Battalion::CheckKeptBridge()
{
    if (state.keptBridge < 0)
        return;
    const float most = g_dataTables.misc.maxDistToKeepBridge;
    const float mostSq = most * most;
    const TVec2 at = Position();
    const TVec2 middle{(state.bridgeEnds[0].x + state.bridgeEnds[1].x) * 0.5f,
                       (state.bridgeEnds[0].y + state.bridgeEnds[1].y) * 0.5f};
    if (DistanceSq(at, state.bridgeEnds[0]) > mostSq && DistanceSq(at, state.bridgeEnds[1]) > mostSq &&
        DistanceSq(at, middle) > mostSq)
        ReleaseKeptBridge();
}

// Runs one step of the current state. A handler may change the state, and the new one gets its
// first step in the next tick. A state without a case does nothing here and waits for another call
// to change it.
void CBR_Battalion::UpdateState(float now, float step)
{
    switch (state.state)
    {
    case BST_IDLE:
        UpdateIdle(now);
        break;
    case BST_MOVE:
        UpdateMove();
        break;
    case BST_MOVE_DEPLOY:
        // The threat check goes first: when it answers true it has taken over, and the switch to
        // idle must not overwrite its reaction.
        if (!fire.ThreatCheck(*this) && MotorIdle())
            SetState(BST_IDLE, ACT_NONE);
        break;
    case BST_MOVE_AUTOATTACK:
    case BST_AUTOATTACK:
        UpdateAutoAttack(now);
        break;
    case BST_MOVE_ATTACK:
    case BST_MOVE_ASSAULT:
        // In the moving states a resting motor means the march is over without a fight, so the
        // order ends. That is why UpdateAttack leaves the moving state whenever it stops the motor
        // and wants to keep the order.
        if (MotorIdle())
            EndTask(nullptr);
        else
            UpdateAttack(now);
        break;
    case BST_ATTACK:
    case BST_ASSAULT:
        UpdateAttack(now);
        break;
    case BST_MOVE_ATTACK_RANGE:
    case BST_ATTACK_RANGE:
        UpdateAttackRange();
        break;
    case BST_MOVE_PLANTMINE:
        if (MotorIdle())
        {
            AddUnitMsg("UNITMSG_PLANTING_MINE");
            SetState(BST_PLANTMINE, ACT_MINE);
        }
        break;
    case BST_PLANTMINE:
        UpdatePlantMine(step);
        break;
    case BST_MOVE_REMOVEMINE:
    case BST_REMOVEMINE:
        UpdateRemoveMine(step);
        break;
    case BST_HOLDING:
        fire.ThreatCheck(*this);
        break;
    case BST_FORTIFYING:
        if (!fire.ThreatCheck(*this))
        {
            const float time = g_dataTables.holdFortify.fortifyTime;
            // A threat answered in this tick only pauses the work and keeps its progress. With a
            // fortify time of zero the value jumps to 2, which is past 1 and so completes the
            // works at once.
            state.holdProgress = time > 0.0f ? state.holdProgress + step / time : 2.0f;
            if (state.holdProgress > 1.0f)
            {
                state.holdProgress = 1.0f;
                state.holdLevel = HOLD_FORTIFIED;
                SetState(BST_IDLE, ACT_NONE);
                AddUnitMsg("UNITMSG_FORTIFIED");
            }
        }
        break;
    case BST_FLEE:
        UpdateFlee();
        break;
    case BST_MOVE_SABOTAGE:
    case BST_MOVE_REPAIR:
        if (MotorIdle())
        {
            // Read before the queue moves on, because starting the next order may change the state
            // and the message below would then name the wrong task.
            const bool sabotage = state.state == BST_MOVE_SABOTAGE;
            if (commandCtr)
                commandCtr->PopHead();
            // With no task behind the move there is nothing left to do.
            if (!commandCtr || !commandCtr->StartHead())
                SetState(BST_IDLE, ACT_NONE);
            AddUnitMsg(sabotage ? "UNITMSG_SABOTAGING" : "UNITMSG_REPAIRING");
        }
        break;
    case BST_SABOTAGING:
        UpdateSabotage(now, step);
        break;
    case BST_REPAIRING:
        UpdateRepair(step);
        break;
    case BST_BUILDING_BRIDGE:
        UpdateBuildBridge(step);
        break;
    case BST_ATTACK_FIXEDPOS:
    case BST_ATTACKANY_STATIONARY:
        FireWeapons(now, step);
        break;
    case BST_COVERING:
        if (!CoveredUnit())
            EndTask("UNITMSG_ALLY_DEAD");
        else
            FireWeapons(now, step);
        break;
    case BST_FALLING:
        UpdateFalling(step);
        break;
    default:
        break;
    }
}

// The order of the steps is their priority: a waiting order, a threat, the computer's own
// decision, an interrupted hold, the way back into formation, and last the automatic hold. Each
// step that finds work ends the tick's idling.
void CBR_Battalion::UpdateIdle(float now)
{
    if (commandCtr && commandCtr->StartHead())
        return;
    if (fire.ThreatCheck(*this))
        return;
    if (ComputerControlled() && (state.formationMode != FORMATION_REGIMENT || state.ledByGroup) &&
        now >= state.nextDecisionTime)
    {
        CEnt* group = FormationGroupEntity();
        // A unit in its regiment's formation does not decide for itself. When the group leads its
        // units, the group is the one that decides, with this unit only triggering it; otherwise
        // the owner decides.
        CEnt& decider = state.ledByGroup && group ? *group : *owner;
        // Decide answers the seconds until the next decision. If it left orders in the queue, the
        // handler stops here and the orders start at the next idle tick.
        state.nextDecisionTime = now + m_partners->Decide(decider);
        if (commandCtr && commandCtr->Count() > 0)
            return;
    }
    if (state.holdLevel > HOLD_NONE)
    {
        // The work resumes where it was broken off: a hold stopped at 0.4 goes on from 0.4 once
        // the resume time has passed. A unit with a hold level neither walks back into formation
        // nor holds anew, since the branch returns either way.
        if (state.holdProgress < 1.0f && now >= state.holdResumeTime)
        {
            if (state.holdLevel == HOLD_FORTIFIED)
            {
                AddUnitMsg("UNITMSG_FORTIFYING");
                SetState(BST_FORTIFYING, ACT_FORTIFYING);
            }
            else
            {
                AddUnitMsg("UNITMSG_HOLDING");
                SetState(BST_HOLDING, ACT_HOLDING);
            }
        }
        return;
    }
    if (state.formationMode == FORMATION_REGIMENT && !state.ledByGroup && commandCtr && commandCtr->Count() == 0)
    {
        if (const CEnt* group = FormationGroupEntity())
        {
            const TVec2 offset = m_partners->FormationOffset(*this);
            const TVec2 place{group->position.x + offset.x, group->position.y + offset.y};
            // The limit is 50 units: an offset of 30 by 40 gives exactly 2500 and the unit stays,
            // so small drifts do not set it marching.
            if (DistanceSq(Position(), place) > kDeployReturnDistanceSq)
            {
                Walk(place);
                if (state.state != BST_MOVE_DEPLOY)
                    AddUnitMsg("UNITMSG_RETURN_TO_DEPLOY");
                SetState(BST_MOVE_DEPLOY, ACT_MOVE);
                return;
            }
        }
    }
    AutoHold(now);
}

// After enough idle time a unit either steps away from crowding neighbours of its side or orders
// itself to hold. True means it did one of the two; a moving unit, a garrison or one idle too
// briefly gets false, which also keeps it from picking a second spot while it walks.
bool CBR_Battalion::AutoHold(float now)
{
    const CGE_Battalion* unit = Unit();
    if (!MotorIdle() || unit->armIndex == CGE_Battalion::kGarrisonArm ||
        now - state.idleSince < g_dataTables.misc.idleTimeToHold)
        return false;
    const float radius = g_dataTables.misc.adjacencyRadius;
    std::vector<CEnt*> crowd;
    if (g_pGameWorld && g_pGameWorld->logicGrid && radius > 0.0f && !state.ledByGroup)
        g_pGameWorld->logicGrid->FindUnitsInRadius(owner, radius, ENT_BATTALION, unit->side, true, owner->position.x,
                                                   owner->position.y, crowd);
    if (!crowd.empty())
    {
        TVec2 centre{};
        for (const CEnt* other : crowd)
        {
            centre.x += other->position.x / static_cast<float>(crowd.size());
            centre.y += other->position.y / static_cast<float>(crowd.size());
        }
        const TVec2 at = Position();
        const float length = std::sqrt(DistanceSq(at, centre));
        // The fallback direction serves a unit standing exactly on the centre, where the division
        // below would be by zero; the Axis steps toward larger y, others toward smaller.
        TVec2 away{0.0f, unit->side == SIDE_AXIS ? 1.0f : -1.0f};
        if (length > 0.0f)
            away = {(at.x - centre.x) / length, (at.y - centre.y) / length};
        // The spot lies on the line from the crowd's centre through the unit, one unit beyond the
        // radius. With one neighbour at (0, 0), the unit at (30, 40) and a radius of 100, it is
        // (60.6, 80.8). Several neighbours may be spread out, so the spot is still tested for
        // battalions nearby.
        const TVec2 spot{centre.x + away.x * (radius + 1.0f), centre.y + away.y * (radius + 1.0f)};
        const bool free = !g_pGameWorld->logicGrid->AnyBattalionInRadius(owner, radius, unit->side, spot.x, spot.y);
        if (Passable(spot) && free)
        {
            if (state.formationMode == FORMATION_REGIMENT)
            {
                // Without leaving the formation the unit would be sent back to its place by
                // UpdateIdle as soon as it had moved away.
                state.formationMode = FORMATION_DETACHED;
                UpdateMarkerStyle();
            }
            Walk(spot);
            return true;
        }
    }
    TOD_Command hold;
    hold.command = CMD_HOLD;
    OrderSelf(hold);
    return true;
}

void CBR_Battalion::UpdateMove()
{
    const CMotor* motor = owner->motor.get();
    // A forced march passes threats by. After a long enough way on a route the flag is cleared and
    // the unit answers threats again; artillery keeps its forced march to the end.
    if (state.forcedMove && motor && motor->state == MOTOR_ROUTE &&
        motor->odometer > g_dataTables.motor.roadDistToNoForcedMove && !IsArtillery())
        state.forcedMove = 0;
    // The strategic brain's marches are forced; under fire a computer's unit answers all the same.
    if ((!state.forcedMove || ComputerUnderFire(Now())) && fire.ThreatCheck(*this))
        return;
    // A stopped motor counts as arrival even short of the goal, so a blocked or finished walk
    // cannot leave the unit in this state. The next order starts at once, without an idle tick
    // between two legs.
    const bool arrived = MotorIdle() || DistanceSq(Position(), state.destination) <= state.arrivalDistanceSq;
    if (!arrived)
        return;
    StopMotor();
    if (commandCtr)
        commandCtr->PopHead();
    if (!commandCtr || !commandCtr->StartHead())
        SetState(BST_IDLE, ACT_NONE);
}

// Handles both the chase and the shooting. In reach with leave to fire, the unit stops and shoots;
// otherwise it closes in, if it may. An attack order ends with the target, but the engagement may
// also have begun without any order, hence DropAttackHead.
void CBR_Battalion::UpdateAutoAttack(float now)
{
    CEnt* target = AttackTarget();
    if (!target)
    {
        StopMotor();
        DropAttackHead();
        SetState(BST_IDLE, ACT_NONE);
        return;
    }
    if (InReach(*target, false) && fire.CanFireAt(*this, *target))
    {
        if (state.state != BST_AUTOATTACK)
        {
            AddUnitMsg("UNITMSG_ATTACKING");
            SetState(BST_AUTOATTACK, ACT_ATTACK);
        }
        if (!MotorIdle())
            StopMotor();
        if (CombatManoeuvre(now))
            return;
        FireWeapons(now, Step());
        return;
    }
    const TVec2 goal{target->position.x, target->position.y};
    const CTerrainAttrMap* attr = g_pGameWorld ? g_pGameWorld->terrainAttr.get() : nullptr;
    const CGE_Battalion* unit = Unit();
    TVec2 out{};
    // The chase needs a straight line that the unit's kind of terrain allows; a unit that may not
    // pursue, or whose line is blocked, gives up. Without a terrain map the line counts as free.
    const bool lineFree = !attr || const_cast<CTerrainAttrMap*>(attr)->IsSegmentFree(
                                       Position(), goal, static_cast<uint8_t>(unit->GetTerrainMask()), false, &out);
    if (state.noPursuit || !lineFree)
    {
        StopMotor();
        DropAttackHead();
        SetState(BST_IDLE, ACT_NONE);
        return;
    }
    if (state.state != BST_MOVE_AUTOATTACK)
        SetState(BST_MOVE_AUTOATTACK, ACT_MOVE);
    // A computer's battalion in its regiment's formation closes in from its own side of the fight:
    // it aims at its chase point, and stays where it is when that point cannot be reached.
    TVec2 aim = goal;
    if (ComputerControlled() && state.formationMode == FORMATION_REGIMENT && !state.ledByGroup)
        if (const CEnt* group = FormationGroupEntity())
        {
            aim = ChasePoint({group->position.x, group->position.y}, goal, Position());
            // A chase that starts, or turns to the other side of the target, is logged.
            if (DistanceSq(aim, state.destination) > kChaseLogStep * kChaseLogStep)
            {
                char line[160];
                std::snprintf(line, sizeof line, "CHASE %s from its regiment's side, toward ( %.0f, %.0f )",
                              target->name.c_str(), static_cast<double>(aim.x), static_cast<double>(aim.y));
                Log(line);
            }
            if (!Passable(aim))
            {
                if (!MotorIdle())
                    StopMotor();
                return;
            }
        }
    // A new goal only when the target moved or the motor stopped: a walk is logged.
    if (MotorIdle() || DistanceSq(aim, state.destination) > 1.0f)
    {
        // The goal is remembered here so that the next tick compares with it: a shift of up to one
        // unit does not start a new walk while the motor still runs.
        state.destination = aim;
        Walk(aim);
    }
}

// Puts the goal on the line from group to target, kChaseDistance before or behind the target. With
// the group at (0, 0) and the target at (100, 0), a unit at (20, 0) aims beyond the target and one
// at (-5, 0) aims short of it. A group standing on its target gives no direction, so the target
// itself is the answer.
TVec2 CBR_Battalion::ChasePoint(const TVec2& group, const TVec2& target, const TVec2& unit)
{
    const TVec2 line{target.x - group.x, target.y - group.y};
    const float length = std::sqrt(line.x * line.x + line.y * line.y);
    if (!(length > 0.0f))
        return target;
    const TVec2 along{line.x / length, line.y / length};
    // A unit on the target's side of its group goes round beyond the target; one level with the
    // group or behind it stays short of it.
    const float ahead = along.x * (unit.x - group.x) + along.y * (unit.y - group.y);
    const float reach = ahead > 0.0f ? kChaseDistance : -kChaseDistance;
    return {target.x + along.x * reach, target.y + along.y * reach};
}

// Serves attack and assault alike; they differ in states, activities, messages and the reach test.
// Without any target, or with one it cannot engage yet, the unit marches to the stored
// destination.
void CBR_Battalion::UpdateAttack(float now)
{
    const bool assault = state.state == BST_ASSAULT || state.state == BST_MOVE_ASSAULT;
    const int32_t moving = assault ? BST_MOVE_ASSAULT : BST_MOVE_ATTACK;
    CEnt* target = AttackTarget();
    if (!target)
    {
        target = fire.BestTarget(*this, true);
        if (!target)
        {
            if (state.state != moving)
            {
                Walk(state.destination);
                SetState(moving, ACT_MOVE);
            }
            return;
        }
        // The substitute is stored by id, so the next tick goes on with it instead of choosing
        // again.
        state.target = target->Id();
    }
    const bool inReach = InReach(*target, assault);
    // Guns in reach of a target nobody has spotted stay where they are: the player's wait for
    // it to be spotted, the computer's give the attack up and decide again.
    if (inReach && FiresIndirectly() && !fire.CanFireAt(*this, *target))
    {
        if (!MotorIdle())
            StopMotor();
        // A waiting player's unit must leave the moving state: its motor is now idle, and
        // UpdateState would end the order in the next tick.
        if (ComputerControlled())
            EndTask(nullptr);
        else if (state.state == moving)
            SetState(assault ? BST_ASSAULT : BST_ATTACK, assault ? ACT_MOVE : ACT_ATTACK);
        return;
    }
    // Any other unit closes in on a target it may not fire at yet (not seen, not spotted) as on one
    // out of its reach.
    if (!inReach || !fire.CanFireAt(*this, *target))
    {
        if (state.state != moving)
        {
            Walk(state.destination);
            SetState(moving, ACT_MOVE);
        }
        return;
    }
    if (CombatManoeuvre(now))
        return;
    if (state.state == BST_MOVE_ATTACK)
    {
        AddUnitMsg("UNITMSG_ATTACKING");
        SetState(BST_ATTACK, ACT_ATTACK);
    }
    else if (state.state == BST_MOVE_ASSAULT)
    {
        AddUnitMsg("UNITMSG_ASSAULTING");
        SetState(BST_ASSAULT, ACT_MOVE);
    }
    if (!MotorIdle())
        StopMotor();
    FireWeapons(now, Step());
}

// This attack does not chase. On the march being out of range only means going on; once the unit
// shoots, a target that leaves the range ends the order, as does a lost target.
void CBR_Battalion::UpdateAttackRange()
{
    CEnt* target = AttackTarget();
    const bool inRange = target && InReach(*target, false);
    if (!target || (state.state == BST_ATTACK_RANGE && !inRange))
    {
        DropAttackHead();
        SetState(BST_IDLE, ACT_NONE);
        return;
    }
    if (state.state == BST_MOVE_ATTACK_RANGE)
    {
        if (!inRange)
            return;
        StopMotor();
        AddUnitMsg("UNITMSG_ATTACKING");
        SetState(BST_ATTACK_RANGE, ACT_ATTACK);
    }
    FireWeapons(Now(), Step());
}

// Only computer units that act for themselves or are led by their group get here, and not before
// the delay of the last evaluation has run out. True means a manoeuvre was ordered and the caller
// must not fire in this tick.
bool CBR_Battalion::CombatManoeuvre(float now)
{
    if (!ComputerControlled() || (state.formationMode == FORMATION_REGIMENT && !state.ledByGroup) ||
        now < state.nextCombatEvalTime)
        return false;
    const TManoeuvreResult result = fire.CombatManoeuvre(*this);
    state.nextCombatEvalTime = now + result.delay;
    return result.ordered;
}

// Each weapon keeps the time of its next shot, so the rate of fire does not depend on the tick
// length. At time 10 with a step of 0.5 and an interval of 0.2, an old timer is raised to 9.5 and
// shots fall at 9.5, 9.7 and 9.9; the next is due at 10.1.
void CBR_Battalion::FireWeapons(float now, float step)
{
    const CGE_Battalion* unit = Unit();
    if (!unit->arm)
        return;
    const int32_t count = std::min(unit->arm->weaponCount, kBattalionWeapons);
    for (int32_t weapon = 0; weapon < count; ++weapon)
    {
        const TWeaponParams* params = unit->arm->weapons[weapon];
        const float interval = params ? params->cadence : 0.0f;
        float& next = state.weaponTimers[weapon];
        // A shot due long ago fires only for the span of this tick.
        next = std::max(next, now - step);
        while (next <= now)
        {
            // Shelling a point aims at the stored destination; the other states leave the choice
            // of target to `fire`.
            if (state.state == BST_ATTACK_FIXEDPOS)
                fire.FireArea(*this, weapon, state.destination);
            else
                fire.FireWeapon(*this, weapon);
            // A weapon without an interval fires once a tick, not without end.
            if (!(interval > 0.0f))
            {
                next = now + std::max(step, 0.0f);
                break;
            }
            next += interval;
        }
    }
}

// The field is laid at the first tick of work and then grows denser. 500 men add 0.005 a second,
// so an empty field is full after 200 seconds. Running out of supplies ends the order but leaves
// the density reached so far.
void CBR_Battalion::UpdatePlantMine(float step)
{
    CEnt* field = Minefield();
    if (!field)
    {
        field = m_partners->LayMinefield(*this);
        state.minefield = field;
        m_minefieldId = field ? field->Id() : -1;
        if (!field)
        {
            EndTask("UNITMSG_CANCELLED");
            return;
        }
    }
    const CGE_Battalion* unit = Unit();
    if (!(unit->supplies > 0.0f))
    {
        EndTask("UNITMSG_OUT_OF_SUPPLIES");
        return;
    }
    float density = m_partners->MineDensity(*field);
    if (density < 1.0f)
    {
        density = std::min(1.0f, density + static_cast<float>(unit->men) * step * kMinesPerManSecond);
        m_partners->SetMineDensity(*field, density);
    }
    if (density >= 1.0f)
    {
        // The full field is forgotten, so the next planting order lays a new one instead of
        // finding this one complete.
        state.minefield = nullptr;
        m_minefieldId = -1;
        EndTask("UNITMSG_MINES_PLANTED");
    }
}

// Walks to the field, then thins it at the same rate per man as planting. A field that vanishes on
// the way or during the work cancels the order.
void CBR_Battalion::UpdateRemoveMine(float step)
{
    CEnt* field = Minefield();
    if (!field)
    {
        StopMotor();
        EndTask("UNITMSG_CANCELLED");
        return;
    }
    if (state.state == BST_MOVE_REMOVEMINE)
    {
        if (MotorIdle())
        {
            state.minefieldDensityAtStart = m_partners->MineDensity(*field);
            AddUnitMsg("UNITMSG_REMOVING_MINES");
            SetState(BST_REMOVEMINE, ACT_UNMINE);
        }
        return;
    }
    float density = m_partners->MineDensity(*field);
    if (density > 0.0f)
    {
        density = std::max(0.0f, density - static_cast<float>(Unit()->men) * step * kMinesPerManSecond);
        m_partners->SetMineDensity(*field, density);
    }
    if (density <= 0.0f)
    {
        // The entity is destroyed while the local pointer is still in use, and only then are the
        // stored pointer and id dropped.
        if (field->gameEntity)
            field->gameEntity->Destroy(0);
        state.minefield = nullptr;
        m_minefieldId = -1;
        EndTask("UNITMSG_MINES_REMOVED");
    }
}

void CBR_Battalion::UpdateFlee()
{
    if (!MotorIdle())
        return;
    if (commandCtr)
        commandCtr->PopHead();
    // Flight may consist of several legs, and the next one starts without an idle tick. HeadCode
    // answers CMD_NONE without a queue, so `commandCtr` exists inside this branch.
    if (HeadCode() == CMD_MOVE_FLEE)
    {
        commandCtr->StartHead();
        return;
    }
    // The goal of the flight is replaced by the place where it ended, and the flee reference is
    // cleared so that a later flight starts afresh.
    state.destination = Position();
    SetState(BST_IDLE, ACT_NONE);
    state.fleeReferenceSet = 0;
}

void CBR_Battalion::UpdateSabotage(float now, float step)
{
    CEnt* target = LiveEntity(state.target);
    if (!target || (target->brain && target->brain->IsDown()))
    {
        EndTask("UNITMSG_CANCELLED");
        return;
    }
    const TMiscParams& misc = g_dataTables.misc;
    // Strength sets the pace: at 30 percent a second counts as 0.3, while a unit at 2 percent
    // still works at 0.05, so the task comes to an end however few men are left.
    state.taskTimer += step * std::max(StrengthRatio(), kLeastTaskShare);
    if (state.taskTimer < misc.sabotageTime)
        return;
    // The target does not fall now; it is armed with the present time and the time of its
    // destruction, and the unit is free to leave.
    m_partners->ArmSabotage(*target, now, now + misc.sabotageDestructTime);
    EndTask("UNITMSG_SABOTAGE_DONE");
}

void CBR_Battalion::UpdateRepair(float step)
{
    CEnt* target = LiveEntity(state.target);
    CGameEntity* entity = target ? target->gameEntity.get() : nullptr;
    if (!entity)
    {
        EndTask("UNITMSG_CANCELLED");
        return;
    }
    const float time = g_dataTables.misc.repairTime;
    const float share = time > 0.0f ? step * std::max(StrengthRatio(), kLeastTaskShare) / time : 1.0f;
    // Repair is damage with a negative sign. With 200 integrity, a repair time of 40 and half
    // strength, one second gives a share of 0.0125 and restores 2.5. A repair time of zero asks
    // for the full integrity at once.
    entity->ApplyDamage(-share * entity->maxIntegrity);
    if (entity->integrity >= entity->maxIntegrity)
        EndTask("UNITMSG_REPAIRS_DONE");
}

void CBR_Battalion::UpdateBuildBridge(float step)
{
    state.bridgeTimer += step;
    if (state.bridgeTimer < g_dataTables.misc.buildTime)
        return;
    // The bridge's number is kept, and from now on CheckKeptBridge watches the unit's distance to
    // it. Unlike sabotage and repair, the building time does not depend on strength.
    state.keptBridge = m_partners->BuildBridge(state.bridgeEnds[0], state.bridgeEnds[1]);
    AddUnitMsg("UNITMSG_BRIDGE_DONE");
    EndTask(nullptr);
}

// Gives each model of the group its own piece, high above its place on the ground; without models
// a single piece falls at the unit's position. The pieces must be complete before they are hung up
// at the end, and the landing point is fixed now for UpdateFalling.
void CBR_Battalion::StartFalling(CEnt* airGroup)
{
    if (!owner)
        return;
    const CTerrainMap* map = g_pGameWorld ? g_pGameWorld->TerrainMap() : nullptr;
    const TVec2 at = Position();
    std::vector<TVec2> spots;
    if (const CRepr_3DGroup* group = owner->reprCtr ? owner->reprCtr->Group() : nullptr)
        for (int32_t i = 0; i < group->ModelCount(); ++i)
            spots.push_back({at.x + group->Member(i).offset.x, at.y + group->Member(i).offset.y});
    if (spots.empty())
        spots.push_back(at);
    // The factors spread the landings evenly over the pieces, the same on every peer and without
    // drawing from the simulation's generator.
    constexpr uint32_t kPaces = 16;
    state.fallingPieces.clear();
    for (size_t i = 0; i < spots.size(); ++i)
    {
        const TVec2& spot = spots[i];
        const float ground = map ? map->GroundHeightAt(spot.x, spot.y) : 0.0f;
        // Since 7 and 16 share no factor, 16 pieces in a row get 16 different paces. With id 5 the
        // first three get 5, 12 and 3. Pace 0 yields the fastest divisor and 15 the slowest.
        const uint32_t pace = (static_cast<uint32_t>(i) * 7u + static_cast<uint32_t>(owner->Id())) % kPaces;
        TFallingPiece piece;
        piece.end = {spot.x, spot.y, ground};
        piece.start = {spot.x, spot.y, ground + kFallHeight};
        piece.position = piece.start;
        piece.fallDivisor =
            kFastestFall + (kSlowestFall - kFastestFall) * static_cast<float>(pace) / static_cast<float>(kPaces - 1);
        state.fallingPieces.push_back(piece);
    }
    state.landingPoint = at;
    state.droppedBy = airGroup;
    HoldHere();
    SetState(BST_FALLING, ACT_NONE);
    HangFallingPieces();
}

// True for a unit whose script name begins with the paratrooper prefix and that no entity lists as
// a child. It searches the children of all entities, so its cost grows with the world.
bool CBR_Battalion::IsParatrooperKind() const
{
    constexpr const char* kParatrooperScript = "Batallion_Paratrooper_";
    if (!owner || owner->scriptName.rfind(kParatrooperScript, 0) != 0 || !g_pGameWorld)
        return false;
    const int32_t id = owner->Id();
    for (const std::unique_ptr<CEnt>& other : g_pGameWorld->entities)
        if (other && std::find(other->childIds.begin(), other->childIds.end(), id) != other->childIds.end())
            return false;
    return true;
}

// Each piece sinks by 2.25 units a second over its divisor: 1.5 for a divisor of 1.5. It is
// stopped at the ground below it. One piece still in the air keeps the whole unit falling, while
// an empty list counts as landed.
void CBR_Battalion::UpdateFalling(float step)
{
    const CTerrainMap* map = g_pGameWorld ? g_pGameWorld->TerrainMap() : nullptr;
    bool landed = true;
    for (TFallingPiece& piece : state.fallingPieces)
    {
        const float ground = map ? map->GroundHeightAt(piece.position.x, piece.position.y) : 0.0f;
        if (piece.position.z <= ground)
            continue;
        const float divisor = piece.fallDivisor > 0.0f ? piece.fallDivisor : 1.0f;
        piece.position.z = std::max(ground, piece.position.z - kFallSpeed * step / divisor);
        landed = landed && piece.position.z <= ground;
    }
    HangFallingPieces();
    if (!landed)
        return;
    // Landing happens once, after the last piece is down: effectiveness is capped, the unit is set
    // on the remembered point, and the air group is told before its pointer is cleared.
    Unit()->LimitEffectiveness(g_dataTables.misc.paratroopersInitialEffectiveness);
    owner->SetPositionOnGround(state.landingPoint.x, state.landingPoint.y);
    state.fallingPieces.clear();
    m_partners->DropComplete(state.droppedBy, *this);
    state.droppedBy = nullptr;
    SetState(BST_IDLE, ACT_NONE);
}

// The finished order leaves the queue first; UpdateIdle then starts the one behind it in a later
// tick. A null key ends the task silently.
void CBR_Battalion::EndTask(const char* key)
{
    if (commandCtr)
        commandCtr->PopHead();
    SetState(BST_IDLE, ACT_NONE);
    if (key)
        AddUnitMsg(key);
}

// Automatic attacks can run while the queue's head is some other order, so only an attack order is
// removed.
void CBR_Battalion::DropAttackHead()
{
    const uint32_t head = HeadCode();
    if (head == CMD_ATTACK || head == CMD_ATTACK_NOT_PURSUE || head == CMD_ASSAULT || head == CMD_ATTACK_RANGE)
        commandCtr->PopHead();
}

void CBR_Battalion::StopMotor()
{
    if (owner && owner->motor)
        owner->motor->StopMoving();
}

// A unit without a motor counts as idle, so states that wait for the end of a march do not wait
// forever.
bool CBR_Battalion::MotorIdle() const
{
    return !owner || !owner->motor || owner->motor->state == MOTOR_IDLE;
}

TVec2 CBR_Battalion::Position() const
{
    return owner ? TVec2{owner->position.x, owner->position.y} : TVec2{};
}

// Targets are kept by id and looked up at each use, so one that has left play gives null rather
// than a dangling pointer. A negative id means none, and a destroyed entity counts as gone even
// while it can still be found.
CEnt* CBR_Battalion::LiveEntity(int32_t id)
{
    if (id < 0)
        return nullptr;
    CEnt* entity = EntityOfId(static_cast<uint32_t>(id));
    if (!entity || (entity->gameEntity && entity->gameEntity->destroyed))
        return nullptr;
    return entity;
}

// A target of another kind is translated into a battalion at each call, while `state.target` keeps
// the original id. When nothing is left to attack the id is reset, so callers need only test for
// null.
CEnt* CBR_Battalion::AttackTarget()
{
    CEnt* target = LiveEntity(state.target);
    if (target && target->kind != ENT_BATTALION)
        target = m_partners->BattalionOf(*target, *this);
    if (!target || (target->gameEntity && target->gameEntity->destroyed))
    {
        state.target = -1;
        return nullptr;
    }
    return target;
}

// The field counts only while its id still resolves to the very entity stored in the state. The
// stored pointer is compared, not followed, so it may be out of date; on a mismatch both are
// cleared. Whoever sets one must set the other.
CEnt* CBR_Battalion::Minefield()
{
    CEnt* field = LiveEntity(m_minefieldId);
    if (field != state.minefield || !field)
    {
        state.minefield = nullptr;
        m_minefieldId = -1;
        return nullptr;
    }
    return field;
}

// Keeps the same rule of matching id and pointer as Minefield; UpdateState ends the covering order
// when this gives null.
CEnt* CBR_Battalion::CoveredUnit()
{
    CEnt* covered = LiveEntity(m_coveredUnitId);
    if (covered != state.coveredUnit || !covered)
    {
        state.coveredUnit = nullptr;
        m_coveredUnitId = -1;
        return nullptr;
    }
    return covered;
}

uint32_t CBR_Battalion::HeadCode() const
{
    return commandCtr && commandCtr->Count() > 0 ? commandCtr->Commands().front()->command : CMD_NONE;
}

float CBR_Battalion::StrengthRatio() const
{
    const CGE_Battalion* unit = Unit();
    return unit ? unit->MenShare() : 0.0f;
}

// Decided by the first weapon alone: a value1 of exactly 0 marks it. IsArtillery asks for the arm
// instead, so the two can differ for the same unit.
bool CBR_Battalion::FiresIndirectly() const
{
    const CGE_Battalion* unit = Unit();
    const TWeaponParams* main = unit && unit->arm && unit->arm->weaponCount > 0 ? unit->arm->weapons[0] : nullptr;
    return main && main->value1 == 0.0f;
}

bool CBR_Battalion::IsArtillery() const
{
    const CGE_Battalion* unit = Unit();
    return unit && unit->armIndex == 0;
}

bool CBR_Battalion::ComputerControlled() const
{
    const CGE_Battalion* unit = Unit();
    return unit && unit->aiControlled;
}

// The limit counts as still under fire. UpdateMove uses this to let a computer's unit react to
// threats even on a forced march.
bool CBR_Battalion::ComputerUnderFire(float now) const
{
    const CGE_Battalion* unit = Unit();
    // A unit never shot at keeps its attack time at 0.
    return unit && unit->aiControlled && unit->lastAttacked > 0.0f &&
           now - unit->lastAttacked <= CBattalionFire::kThreatCheckSeconds;
}

// One common bit of the terrain byte and the unit's mask blocks the point: byte 6 with mask 4 is
// blocked, with mask 1 it is free. Without a map or a unit each point passes.
bool CBR_Battalion::Passable(const TVec2& point) const
{
    const CTerrainAttrMap* attr = g_pGameWorld ? g_pGameWorld->terrainAttr.get() : nullptr;
    const CGE_Battalion* unit = Unit();
    if (!attr || !unit)
        return true;
    return (attr->grid.GetByteAt(point.x, point.y) & unit->GetTerrainMask()) == 0;
}

void CBR_Battalion::AddUnitMsg(const char* key) const
{
    if (CGE_Battalion* unit = Unit())
        unit->AddUnitMsg(key);
    Log(key);
}

void CBR_Battalion::Log(const char* text) const
{
    if (owner)
        BrainLog().Write(Now(), owner->Id(), owner->name.c_str(), text);
}

float CBR_Battalion::DistanceSq(const TVec2& a, const TVec2& b)
{
    const float dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy;
}

// Null without an owner, and the answer is looked up at each call, so callers outside a running
// Update must test it.
CGE_Battalion* CBR_Battalion::Unit() const
{
    return owner ? BattalionRules(owner->gameEntity.get()) : nullptr;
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
    // The names stand in the order of the state values. A new state needs its name at the same
    // position: a missing one would leave a null entry at the end and shift the names after the
    // gap.
    static const char* const kNames[BST_COUNT] = {"IDLE",
                                                  "MOVE",
                                                  "MOVE_DEPLOY",
                                                  "MOVE_AUTOATTACK",
                                                  "MOVE_ATTACK",
                                                  "MOVE_ASSAULT",
                                                  "MOVE_ATTACK_RANGE",
                                                  "AUTOATTACK",
                                                  "ATTACK",
                                                  "ASSAULT",
                                                  "ATTACK_RANGE",
                                                  "MOVE_PLANTMINE",
                                                  "PLANTMINE",
                                                  "MOVE_REMOVEMINE",
                                                  "REMOVEMINE",
                                                  "HOLDING",
                                                  "FORTIFYING",
                                                  "FLEE",
                                                  "MOVE_SABOTAGE",
                                                  "SABOTAGING",
                                                  "MOVE_REPAIR",
                                                  "REPAIRING",
                                                  "MOVE_BRIDGE",
                                                  "BUILDING_BRIDGE",
                                                  "ATTACK_FIXEDPOS",
                                                  "FALLING",
                                                  "ATTACKANY_STATIONARY",
                                                  "COVERING",
                                                  "STANDBY"};
    return state >= 0 && state < BST_COUNT ? kNames[state] : "UNKNOWN";
}
