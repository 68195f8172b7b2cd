// The brain of an air group (`CBR_AirGroup`), so far the part its panel needs: the airfield it
// belongs to and its group number there, its mission (0 attack, 1 supplies, 2 paratroopers), the
// target the player chose, and the link to the airfield panel's sub-panel block that shows it.
// The mission and the target change only by executed orders (COMM_SET_VALUE 7, AIR_ATTACK), so
// every peer agrees; the panel's commands only submit those orders. The sub-panel link belongs
// to the interface: it is a block's node id (a block that is gone is skipped), never saved and
// never part of the simulation. The flights, planes and cargo are still to come.
#pragma once

#include "Game/Ent/Brain/Brain.h"

#include <cstdint>

class CBR_AirGroup final : public CBrain
{
public:
    enum EMission : int32_t
    {
        MISSION_ATTACK = 0,
        MISSION_SUPPLIES = 1,
        MISSION_PARATROOPERS = 2,
    };
    static constexpr int32_t kMissionCount = 3;
    // The value index of the value orders that names the mission.
    static constexpr uint32_t kValueMission = 7;

    CBR_AirGroup();

    // Executed orders go straight to StartCommand: an air group has no command queue.
    void ReceiveOrder(const TOD_Command& command) override;
    // AIR_ATTACK sets the target; COMM_SET_VALUE 7 changes the mission; others are ignored.
    void StartCommand(const TOD_Command& command) override;
    // Interface messages of its sub-panel: a mission toggle becomes a COMM_SET_VALUE order, and
    // the mission flags and the group number are answered; the rest goes to the base.
    void ReceiveNodeMessage(TNodeMsg& msg) override;
    // The base section, then mission, airfield, group number and target.
    void Save(CSaveStream& stream) override;
    // Reads what Save wrote; a mission outside 0..2 is damage and fails the stream.
    void Load(CSaveStream& stream) override;

    // Joins `airfield` as its group `number`: the group stands where the airfield is and takes
    // its side and country.
    void AttachToAirfield(CEnt& airfield, int32_t number);
    // The airfield the group belongs to while it is an airfield entity; else null.
    CEnt* HomeAirfield() const;
    // Links the sub-panel block of node id `blockId` (-1 for none) and marks the mission on it.
    void SetPanelBlock(int32_t blockId);
    // Activates the linked sub-panel's block of the current mission and deactivates the other
    // two ("___BLOCK_MISSION_ATTACK", "___BLOCK_MISSION_SUPPLIES", "___BLOCK_MISSION_PARATROOPERS");
    // nothing without a link.
    void UpdateMissionButtons() const;
    // Takes mission `value` (0..2; other values are ignored) and marks it on the sub-panel.
    void ChangeMission(int32_t value);

    // The group's states, as saved; a new group is ready on the ground.
    enum EState : int32_t
    {
        ST_IN_BASE_REFUELING = 0,
        ST_IN_BASE_READY = 1,
        ST_GOING_TO_TARGET = 2,
        ST_BOMBING = 3,
        ST_RETURNING_TO_BASE = 4,
    };
    // The plane types, in the order of the pools and the counters.
    enum EPlaneType : int32_t
    {
        PLANE_FIGHTER = 0,
        PLANE_BOMBER = 1,
        PLANE_TRANSPORTER = 2,
    };
    // The most planes one group flies.
    static constexpr int32_t kMaxPlanes = 36;

    // Moves up to `count` planes of `type` (with their cargo) from the airfield's pools into the
    // group; only while ready on the ground.
    void AssignPlanes(int32_t type, int32_t count);
    // Gives up to `count` planes of `type` (with their cargo) back to the airfield; only while
    // ready on the ground.
    void ReleasePlanes(int32_t type, int32_t count);
    // Aims the group at a map point (ignored while it has no plane) and schedules the launch.
    void SetTarget(float x, float y);
    // Takes off toward the mission target.
    void Launch();
    // The attack mission's default load: up to 18 bombers, then up to 18 fighters.
    void FillDefault();

    // The computer's choice of a mission, every three game hours while ready (planner).
    void PlanMission();
    // Assigns the planes of mission `m`, then sets the target and launches; only while ready in
    // flight weather with the point on the map.
    void StartComputerMission(int32_t m, int32_t count, float x, float y);

    int32_t state = ST_IN_BASE_READY;
    int32_t fighters = 0, bombers = 0, transporters = 0;
    int32_t bombsOnBoard = 0, suppliesOnBoard = 0, paratroopersOnBoard = 0;
    // Game seconds of the computer planner's last decision.
    float lastPlanningTime = 0.0f;
    int32_t mission = MISSION_ATTACK;
    int32_t homeAirfieldId = -1;
    int32_t groupNumber = 0;
    float missionTarget[2] = {0.0f, 0.0f};
    uint8_t targetSet = 0;
    int32_t panelBlockId = -1;

    // The computer planner's scores of a candidate target; -1 (or less) for a candidate that
    // does not qualify. Distances from the group count as at least 1.
    // Other battalions of the candidate's side within 1000 of it, plus 1 / its distance.
    float ScoreAttackTarget(const CEnt& candidate) const;
    // An own settlement short of supplies in the playable area: the supplies its side's
    // battalions around it miss.
    float ScoreSupplyTarget(const CEnt& candidate) const;
    // A settlement in the playable area with battalions around it: with `flag` 1 one not of the
    // group's side, its value times its distance; with flag 0 one not of the enemy's side,
    // (25 per battalion of its side + its value) / its distance.
    float ScoreParatrooperTarget(const CEnt& candidate, int32_t flag) const;
};
