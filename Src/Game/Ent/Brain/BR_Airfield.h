// The brain of an airfield (`CBR_Airfield`), so far the part its panel and its air groups need:
// when the airfield enters play it makes its two air groups (group numbers 0 and 1, from the
// script of its side) and adds them to the battle world, which owns them; it keeps them, in group
// number order, by node id, so a group that left play, or an id of a damaged saved game, gives no group rather than a
// dangling one. It saves the loss counters and the report time the hourly loss report will use.
// The flight rule, the stop sign and the loss report are still to come.
#pragma once

#include "Game/Ent/Brain/Brain.h"

#include <cstdint>
#include <vector>

class CBR_Airfield final : public CBrain
{
public:
    // Every airfield makes two air groups.
    static constexpr int32_t kAirGroupCount = 2;
    // The most air groups a saved airfield may list; more is damage.
    static constexpr uint32_t kMaxSavedAirGroups = 16;
    // Game seconds between two loss reports.
    static constexpr float kReportSeconds = 3600.0f;

    CBR_Airfield();

    // Stores the owner and, inside a battle world, makes the two air groups; true when flag is 0.
    // A group whose script cannot be read is left out (logged); the airfield stands all the same.
    bool Attach(CEnt* ownerEnt, int32_t flag) override;
    // The base section, then the airfield's: report time, loss counters and the groups' ids.
    void Save(CSaveStream& stream) override;
    // Reads what Save wrote; a group count above kMaxSavedAirGroups is damage and fails the stream.
    void Load(CSaveStream& stream) override;

    // The flight rule: CLEAR weather (or weather switched off) and a game hour of 5 to 15.
    static bool CanFlyNow();

    // How many air groups the airfield lists (some may have left play).
    int32_t AirGroupCount() const { return static_cast<int32_t>(airGroupIds.size()); }
    // The air group of number `number` while it is an air-group entity; else null.
    CEnt* AirGroup(int32_t number) const;
    // The number of `group` at this airfield; -1 when it is not one of its groups.
    int32_t IndexOf(const CEnt& group) const;
    // Makes `group` this airfield's group `number` (0 or more) and binds it to the airfield.
    void AdoptAirGroup(CEnt& group, int32_t number);

    // The node ids of the air groups by group number; -1 for a number without a group.
    std::vector<int32_t> airGroupIds;
    uint32_t spare = 0;
    float nextReportTime = 0.0f;
    // Planes of the local side shot down since the last report: fighters, bombers, transporters.
    int32_t shotDown[3] = {0, 0, 0};
};

// The script of the air groups of an airfield of `side`: "AirGroup_USA" for the Allies,
// "AirGroup_GER" for the Axis; null for any other side, which has no air groups.
const char* AirGroupScript(int32_t side);
