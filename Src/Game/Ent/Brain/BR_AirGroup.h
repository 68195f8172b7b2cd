// The brain of an air group (`CBR_AirGroup`): one of an airfield's two groups. It borrows planes
// and their cargo from the airfield's pools, waits on the ground for a launch time between 05:00
// and 16:59 in clear weather, flies to its target, bombs it or drops a supply parcel or
// paratroopers there, flies home, refuels for a game hour and gives the planes back, losing
// planes on the way by a test that grows with the distance from home. It changes only by
// executed orders (value indices 1-7, AIR_ATTACK) and its own tick, so every peer agrees; every
// draw comes from SimRandom() reseeded from the group's position and the game time. The panel's
// commands only submit orders; the sub-panel link is the interface's (a block's node id, never
// saved). The plane records are the AIRGROUP representation's; a group whose script shows none
// keeps them in a representation of its own. The markers are kept as positions and shown flags,
// which the marker visuals follow after each update and after a load.
#pragma once

#include "Base/Date.h"
#include "Base/Maths.h"
#include "Game/Ent/Brain/AirGroupMarkers.h"
#include "Game/Ent/Brain/Brain.h"

#include <cstdint>
#include <memory>
#include <vector>

class CRepr_AirGroup;
class CMO_AirGroup;
class CGE_Airfield;
class CV2D_Text;
struct TItfMsgData;

// The data tables' cargo values, at least 1: each divides a count.
int32_t BombsPerBomber();
int32_t SuppliesPerTransporter();
int32_t PlanesPerParatrooper();

// One stick of bombs walking across the target (attack mission, while bombing).
struct TBombStick
{
    uint8_t active = 0;
    float bombsLeft = 0.0f;
    float offset[2] = {0.0f, 0.0f};    // from the mission target
    float direction[2] = {0.0f, 0.0f}; // unit vector the stick walks along
};

// One crate or parachutist falling from a plane to the ground, saved with its group so that a
// loaded game shows it falling on. A record lives only while it falls: the update that lands it
// removes it, and its sprite goes with it.
struct TFallingDrop
{
    enum EKind : int32_t
    {
        KIND_CRATE = 0,
        KIND_PARACHUTIST = 1,
        KIND_LANDED = 3,
    };
    int32_t kind = KIND_CRATE;
    TVec3 start, end;
    float startTime = 0.0f, endTime = 0.0f;
    // Where it is now, and its alpha (parachutists 0.6 to 1).
    TVec3 position;
    float alpha = 1.0f;
    // The group's running number of the drop, rising in the order the records are made: the
    // marker visuals pair each record with its sprite by it.
    uint32_t serial = 0;

    // Moves it along its fall to game time `now` (from start to end between its two times); once
    // the end time has come it has landed.
    void FallTo(float now);
};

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
    ~CBR_AirGroup() override;

    // The value indices of the value orders.
    static constexpr uint32_t kValuePeriodic = 1;
    static constexpr uint32_t kValueCyclic = 2;
    static constexpr uint32_t kValueFighters = 3;
    static constexpr uint32_t kValueBombers = 4;
    static constexpr uint32_t kValueTransporters = 5;
    static constexpr uint32_t kValueLaunchHour = 6;
    // The launch hours a player may set.
    static constexpr int32_t kFirstLaunchHour = 5;
    static constexpr int32_t kLastLaunchHour = 16;
    // Game seconds between loss tests and between alerts; refuelling time.
    static constexpr float kLossTestSeconds = 120.0f;
    static constexpr float kAlertSeconds = 120.0f;
    static constexpr float kRefuelSeconds = 3600.0f;
    // The particle system that bursts where a plane is shot down.
    static constexpr const char* kShotDownEffect = "ExpGun155";
    // Draws a landing point gets before the nearest free cell is taken.
    static constexpr int32_t kLandingDraws = 64;
    // Parachutists shown per battalion; crates per transporter.
    static constexpr int32_t kParachutistsPerUnit = 24;
    static constexpr int32_t kCratesPerTransporter = 3;
    static constexpr int32_t kBombStickCount = 6;
    // Weapon "BOMB" (index 11) fires the bombs.
    static constexpr uint32_t kBombWeapon = 11;
    // The status shown on the panel.
    enum EStatus : int32_t
    {
        STATUS_REFUELING = 0,
        STATUS_READY = 1,
        STATUS_FLYING_OUT = 2,
        STATUS_BOMBING = 3,
        STATUS_DROPPING_SUPPLIES = 4,
        STATUS_DROPPING_PARATROOPERS = 5,
        STATUS_RETURNING = 6,
        STATUS_GROUNDED = 7,
    };
    // The drop under way.
    enum EDropPhase : int32_t
    {
        DROP_SUPPLIES = 0,
        DROP_PARATROOPERS = 1,
        DROP_NONE = 3,
    };
    // The marker visuals: home and target ring, sprite and click area, and the arrival text.
    enum EMarker : int32_t
    {
        MARKER_RING_HOME = 0,
        MARKER_RING_TARGET = 1,
        MARKER_SPRITE_HOME = 2,
        MARKER_SPRITE_TARGET = 3,
        MARKER_TEXT = 4,
        MARKER_CLICK_HOME = 5,
        MARKER_CLICK_TARGET = 6,
    };
    static constexpr int32_t kMarkerCount = 7;

    // Stores the owner; launch time 05:00, the texts, weather CLEAR, no drop, the planner's clock.
    bool Attach(CEnt* ownerEnt, int32_t flag) override;
    // Falling drops, drop completion, enemy visibility, the states, alerts, the launch button and
    // the computer's planner, in that order.
    void Update() override;
    // The status the airfield panel shows (EStatus, 0-7): what the group is doing for the player,
    // finer than the flight state (a raid, a supply drop and a paratrooper drop differ).
    int32_t StateValue() const override { return missionStatus; }
    // Executed orders go straight to StartCommand: an air group has no command queue.
    void ReceiveOrder(const TOD_Command& command) override;
    // AIR_ATTACK sets the target; the value orders of indices 1-7 change the group; others are
    // ignored, as are orders the state does not allow.
    void StartCommand(const TOD_Command& command) override;
    // Interface messages of its sub-panel: its commands become value orders, its data queries
    // are answered; the rest goes to the base.
    void ReceiveNodeMessage(TNodeMsg& msg) override;
    // A landed parcel of this group: the target markers again.
    void RefreshMarkers() override;
    // The base section, then the group's in a fixed order.
    void Save(CSaveStream& stream) override;
    // Shows the markers again when the group is the local side's, links the home airfield
    // (LinkHome, which makes the marker visuals and the falling records' sprites) and, for a
    // group without a plane representation, makes its planes again.
    void AfterLoad() override;
    // Takes its number from the home airfield's list and makes the marker visuals; nothing while
    // the home is not read yet (the airfield's own after-load step calls it again).
    void LinkHome();
    // Reads what Save wrote; out-of-range values, over 36 planes, texts longer than their fields,
    // more falling records than a drop makes or a home id that names no airfield fail the stream.
    // A group in flight whose section holds no loss clock (an older save's 0) takes its next loss
    // test 120 s after the load; a save made before the falling records were kept has none.
    void Load(CSaveStream& stream) override;
    // The planes of each type and the bombs, supplies and paratroopers on board.
    void SyncChecksum(TChecksum& acc) const override;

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
    // Takes mission `value` (0..2; other values are ignored; only while ready on the ground):
    // every plane goes back to the airfield with its cargo, the target is cleared, the attack
    // mission takes its default load, and the sub-panel shows the mission.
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
    // The most crates or parachutists in the air at once: a battalion's parachutists for every
    // plane of a full group (a drop ends before the group can fly the next).
    static constexpr int32_t kMaxFallingDrops = kParachutistsPerUnit * kMaxPlanes;

    // Moves up to `count` planes of `type` (with their cargo) from the airfield's pools into the
    // group; only while ready on the ground.
    void AssignPlanes(int32_t type, int32_t count);
    // Gives up to `count` planes of `type` (with their cargo) back to the airfield; only while
    // ready on the ground.
    void ReleasePlanes(int32_t type, int32_t count);
    // Aims the group at a map point (ignored while it has no plane) and schedules the launch.
    void SetTarget(float x, float y);
    // Takes off toward the mission target; nothing for a group with no plane.
    void Launch();
    // The attack mission's default load: up to 18 bombers, then up to 18 fighters.
    void FillDefault();

    // Sets the launch hour (5..16) and reschedules.
    void SetLaunchHour(int32_t hour);
    void TogglePeriodic();
    void ToggleCyclic();
    // The weather index in force as flight sees it: CLEAR with the weather switched off, FOG
    // without a weather schedule.
    static int32_t CurrentWeather();
    // Launch time from the next launch date and the refuel end date, moved into 05:00-16:59.
    void ComputeLaunchTime();
    // The daily launch date at the set hour, today or tomorrow; then the launch time.
    void ScheduleDailyLaunch();
    // The next launch date is now; then the launch time.
    void ResetNextLaunch();
    // A launch is armed (or cyclic), a target is set, the group has planes, its time has come
    // within 05:00-16:59 and the weather allows.
    bool IsLaunchDue() const;
    // Whether the game hour is one a launch may fall in (05:00 to 16:59).
    static bool InLaunchHours();
    // Whether the group holds any plane.
    bool HasPlanes() const { return fighters + bombers + transporters > 0; }
    // The launch button of the mission, sent only while a panel is linked and the home airfield
    // is the single selected entity.
    void SetLaunchButton(bool enabled) const;
    // Whether the home airfield is the single selected entity (its panel shows this group).
    bool AirfieldSelected() const;
    // Active for an attack with bombers, or for a ready group with transporters.
    void RefreshLaunchButton() const;
    // The losses of one tick in flight (see the class comment).
    void UpdateLosses();
    // Tells every battalion of another side in the group's vision that it is being watched.
    void AlertEnemies();
    // Makes a paratrooper battalion of `country` at the nearest free cell near the point; null
    // when the country has none or the script cannot be read.
    CEnt* CreateParatrooperUnit(int32_t country, float x, float y);
    // The plane records: the AIRGROUP representation's, else the group's own.
    CRepr_AirGroup* Planes();
    // The airfield's game entity holding the pools; null without one.
    CGE_Airfield* Pools() const;
    // The group's motor; null without one.
    CMO_AirGroup* Motor() const;
    // A battalion of the group's drop is on the ground: the drop is complete once none is left
    // in the air (one destroyed on its way down no longer counts).
    void UnitLanded(const CEnt& unit);
    bool DropInTheAir() const;
    // The group's name text ("%s %d").
    const char* GroupName() const { return groupName; }
    // The visuals of the markers and falling drops.
    const CAirGroupMarkers& Markers() const { return m_markers; }

    // The computer's choice of a mission, every three game hours while ready (planner).
    void PlanMission();
    // Assigns the planes of mission `m`, then sets the target and launches; only while ready in
    // flight weather with the point on the map.
    void StartComputerMission(int32_t m, int32_t count, float x, float y);

    int32_t state = ST_IN_BASE_READY;
    // The states the group entered during its last update, in order (several when it refuels
    // and the planner launches it at once); not saved.
    std::vector<int32_t> statesEntered;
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

    int32_t missionStatus = STATUS_READY;
    int32_t bombersAtLaunch = 0;
    float flightTarget[2] = {0.0f, 0.0f};
    TVec3 markerPositions[kMarkerCount];
    uint8_t markerVisible[kMarkerCount] = {};
    TBombStick bombSticks[kBombStickCount];
    char arrivalText[8] = "00:00";
    char launchHourText[3] = "05";
    char launchMinuteText[3] = "00";
    char countdownHoursText[3] = "00";
    char countdownMinutesText[3] = "00";
    char groupName[48] = "";
    TDate dailyLaunchDate;
    TDate nextLaunchDate;
    TDate refuelEndDate;
    int32_t secondsToLaunch = 0;
    uint32_t spare = 0;
    uint8_t periodic = 0, cyclic = 0, oneShotArmed = 0;
    float refuelEndTime = 0.0f;
    float launchTime = 0.0f;
    float arrivalTime = 0.0f;
    char countdownText[8] = "00:00";
    int32_t weatherMemo = 4;
    float nextAlertTime = 0.0f;
    float dropHeading = 0.0f;
    // The crates and parachutists still in the air, in the order they were made.
    std::vector<TFallingDrop> fallingDrops;
    // The serial the next falling record takes (not saved: a load numbers the records afresh).
    uint32_t nextDropSerial = 0;
    int32_t dropPhase = DROP_NONE;
    float dropTime = 0.0f;
    int32_t unitsToLand = 0;
    TVec3 dropCentre;
    // Game seconds of the next loss test in flight; saved, so a loaded flight loses planes on
    // the schedule it had.
    float nextLossTime = 0.0f;
    // The group belongs to the local side: its markers show (not saved: a load takes it from the
    // game entity again).
    uint8_t markersShown = 0;
    // The target ring's alpha, set when the periodic launch is toggled (not saved).
    float targetRingAlpha = CAirGroupMarkers::kTargetRingColour[0];
    // The node id of the last supply parcel dropped; -1 for none (not saved).
    int32_t lastParcelId = -1;
    // Bombs the sticks let fall (not saved).
    uint32_t bombsDropped = 0;
    // The battalions of the last drop still coming down, and those of it on the ground (not
    // saved: a unit loaded in its fall still tells its group when it lands, and a group loaded
    // after its drop forgets the drop).
    std::vector<int32_t> fallingUnitIds;
    std::vector<int32_t> landedUnitIds;

private:
    // The state machine's steps.
    void UpdateOnGround(bool refuelling);
    void ArriveAtTarget();
    void UpdateBombing();
    void TurnHome();
    void Land();
    void Refuelled();
    // Takes state `next` and notes it among the states entered this update.
    void EnterState(int32_t next);
    // Drop steps of the arrival.
    void DropSupplies();
    void DropParatroopers();
    void FinishDrop();
    // A random landing point in the square around the drop centre, free of forest, river and
    // impassable ground: kLandingDraws draws, then the nearest free cell.
    TVec2 LandingPoint();
    // The index of the next alive transporter after `from` (cycling); -1 when none is alive.
    int32_t NextAliveTransporter(int32_t from);
    // The target is cleared: no target, no launch, target markers hidden.
    void ClearTarget();
    void ShowTargetMarkers(bool shown);
    // The launch-time tail shared by the schedules.
    void LaunchTimeTail();
    // The countdown texts from the seconds to launch.
    void UpdateCountdown();
    // The hour and minute texts from the daily launch date; the group name.
    void UpdateTexts();
    // Seconds of the game's clock now, and its date.
    static float Now();
    static const TDate& Today();
    // Ground height under a point (0 without a map).
    static float GroundAt(float x, float y);
    // Shows or hides the two in-flight representations.
    void ShowInFlight(bool shown) const;
    // Sends one interface command naming `item` to the linked sub-panel.
    void SendToPanel(int32_t command, const char* item) const;
    // Answers a data query of the sub-panel; false when the identifier is not the group's.
    bool AnswerData(TItfMsgData& data) const;
    // Turns a sub-panel command into the value order it stands for; false when none.
    bool SubmitPanelCommand(int32_t command) const;
    // Sets the count of a plane type by assigning or releasing the difference.
    void SetPlaneCount(int32_t type, int32_t count);

    // Shows the arrival text over the target while the markers are shown, else hides it.
    void ShowArrivalLabel(bool shown);

    std::unique_ptr<CRepr_AirGroup> m_ownPlanes;
    CAirGroupMarkers m_markers;
    // The arrival text's label, made once a graphic world shows it.
    CV2D_Text* m_arrivalLabel = nullptr;
};
