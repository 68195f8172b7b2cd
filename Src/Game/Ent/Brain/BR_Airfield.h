// The brain of an airfield (`CBR_Airfield`): when the airfield enters play it makes its two air
// groups (group numbers 0 and 1, from the script of its side; a neutral airfield makes none and
// logs it) and adds them to the battle world, which owns them; it keeps them, in group number
// order, by node id, so a group that left play gives no group rather than a dangling one. Each
// tick it applies the flight rule: it announces (notice and sound) when flying becomes possible,
// blinks the panel's stop sign while it is not, and once a game hour writes the local side's
// planes shot down into the world's message history. It answers the panel's side and plane counts.
// Its saved section lists exactly two groups; anything else is damage and fails the stream.
#pragma once

#include "Game/Ent/Brain/Brain.h"

#include <cstdint>
#include <string>
#include <vector>

class CGE_Airfield;
class CItfElem;

class CBR_Airfield final : public CBrain
{
public:
    // Every airfield makes two air groups, and a saved airfield lists exactly these two.
    static constexpr int32_t kAirGroupCount = 2;
    // Game seconds between two loss reports.
    static constexpr float kReportSeconds = 3600.0f;
    // The stop sign blinks: shown for this many milliseconds of every second.
    static constexpr uint32_t kStopSignOnMs = 601;
    // The longest loss line written into the message history.
    static constexpr size_t kMaxLossLine = 100;
    // The panel item of the stop sign, and the sound of flying becoming possible.
    static constexpr const char* kStopSignName = "___AIRFIELD_STOP_SIGN";
    static constexpr const char* kFlightSound = "PLANES_LAUNCH_AVAILABLE";

    CBR_Airfield();

    // Stores the owner and, inside a battle world, makes the two air groups; true when flag is 0.
    // A group whose script cannot be read is left out (logged); the airfield stands all the same.
    bool Attach(CEnt* ownerEnt, int32_t flag) override;
    // The flight notice, the stop sign and the hourly loss report (see the file's head).
    void Update() override;
    // Answers the panel's data requests: FACTION and the plane totals and remainders.
    void ReceiveNodeMessage(TNodeMsg& msg) override;
    // The base section, then the airfield's: report time, loss counters and the groups' ids.
    void Save(CSaveStream& stream) override;
    // Reads what Save wrote; a group count other than two, a node id that no node can have, a
    // negative loss counter or a report time that is no number fails the stream and keeps the brain.
    void Load(CSaveStream& stream) override;
    // Links its groups again: a saved game lists them before the airfield, so they were read
    // before they could find it.
    void AfterLoad() override;

    // The weather rule of take-offs: the weather in force is CLEAR (weather switched off in the
    // set-up counts as CLEAR, a world without weather schedule as FOG).
    static bool WeatherAllowsFlight();
    // Whether the weather schedule has run its first update (true without a world or a schedule):
    // before it, the weather answers FOG whatever the schedule says.
    static bool WeatherScheduleStarted();
    // The flight rule: CLEAR weather (weather switched off in the set-up counts as CLEAR, a world
    // without weather schedule as FOG) and a game hour of 5 to 15.
    static bool CanFlyNow();

    // How many air groups the airfield lists (some may have left play).
    int32_t AirGroupCount() const { return static_cast<int32_t>(airGroupIds.size()); }
    // The air group of number `number` while it is an air-group entity; else null.
    CEnt* AirGroup(int32_t number) const;
    // The number of `group` at this airfield; -1 when it is not one of its groups.
    int32_t IndexOf(const CEnt& group) const;
    // Makes `group` this airfield's group `number` (0 or more) and binds it to the airfield.
    void AdoptAirGroup(CEnt& group, int32_t number);
    // Looks the stop sign up on the airfield panel's screen and keeps it; false when there is none.
    bool BindStopSign();
    // The panel's stop sign while it still exists; else null.
    CItfElem* StopSign() const;
    // The owner's airfield game entity; null without one.
    CGE_Airfield* Airfield() const;

    // The loss lines the report would write now, fighters, then transporters, then bombers.
    std::vector<std::string> LossLines() const;

    // The node ids of the air groups by group number; -1 for a number without a group.
    std::vector<int32_t> airGroupIds;
    uint32_t spare = 0;
    // The stop sign's node id; -1 until the panel has one.
    int32_t stopSignId = -1;
    uint8_t flyingPossible = 0;
    uint8_t started = 0;
    float nextReportTime = 0.0f;
    // Planes of the local side shot down since the last report: fighters, bombers, transporters.
    int32_t shotDown[3] = {0, 0, 0};

private:
    // Shows the stop sign while flying is impossible, 601 ms of every second; hidden otherwise.
    void UpdateStopSign();
    // Writes and clears the loss lines when the report is due (the local side's airfield only).
    void ReportLosses();
};

// The script of the air groups of an airfield of `side`: "AirGroup_USA" for the Allies,
// "AirGroup_GER" for the Axis; null for any other side, which has no air groups.
const char* AirGroupScript(int32_t side);
