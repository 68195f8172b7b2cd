// What a battalion brain asks of the brains and managers around it (`IBattalionPartners`): its
// group brain (formation places, release, stops), the minefield it lays or clears, the bridge or
// bunker it sabotages, the temporary bridges it builds, the air group that dropped it and the
// strategic brain's next decision for a computer-controlled unit. `CBattalionPartners` is the
// running battle's answer to each of them: the group brain answers for a unit's group;
// a minefield's density is its game entity's (kept here by node id for an entity that is no
// minefield), a sabotage arms the bridge's or bunker's brain (and, for a bridge, tells the
// strategic brain's ledger the side that laid it), temporary bridges are the world's bridge
// manager's slots. A decision is the running world's strategic brain's (none without a
// world: no orders, asked again in 3000 s).
// Every answer depends only on the world and the game time, so both peers agree.
#pragma once

#include "Base/Maths.h"

#include <cstdint>
#include <map>

class CBR_Battalion;
class CEnt;

class IBattalionPartners
{
public:
    virtual ~IBattalionPartners() = default;

    // The group's answer when an order for the unit itself arrives: true when the group let the
    // unit go (it is no longer led by its group).
    virtual bool ReleaseFromGroup(CBR_Battalion& unit) = 0;
    // The unit in formation stopped on its own.
    virtual void UnitStopped(CBR_Battalion& unit) = 0;
    // The unit in formation was blocked by an enemy in its way.
    virtual void UnitBlocked(CBR_Battalion& unit) = 0;
    // The unit's offset from its group's point in the formation (0, 0 without a group).
    virtual TVec2 FormationOffset(const CBR_Battalion& unit) const = 0;
    // The unit's index in its group's member list, counted from 0.
    virtual int32_t MemberIndex(const CBR_Battalion& unit) const = 0;
    // Adds the unit to the group; false when the group refuses it (too far, bad ground).
    virtual bool AddMember(CEnt& group, CBR_Battalion& unit) = 0;
    // Takes the unit out of its group; false while the group has fewer than 2 members.
    virtual bool RemoveMember(CBR_Battalion& unit) = 0;
    // The battalion that stands for a target that is not a battalion (a group), near the unit.
    virtual CEnt* BattalionOf(CEnt& target, const CBR_Battalion& unit) = 0;

    // A new minefield laid at the unit's place for its side, with its density at 0.0001; null
    // when none could be made.
    virtual CEnt* LayMinefield(CBR_Battalion& unit) = 0;
    // A minefield's mine density, 0..1.
    virtual float MineDensity(const CEnt& field) const = 0;
    virtual void SetMineDensity(CEnt& field, float density) = 0;

    // Arms a sabotaged bridge or bunker: sabotaged at `now`, destroyed at `destructTime`.
    virtual void ArmSabotage(CEnt& target, float now, float destructTime) = 0;

    // Builds a temporary bridge between the two ends; its id (0 or more), or -1 when none.
    virtual int32_t BuildBridge(const TVec2& from, const TVec2& to) = 0;
    // Releases a temporary bridge the unit kept.
    virtual void ReleaseBridge(int32_t bridge) = 0;

    // The air group that dropped the unit learns that the drop is complete.
    virtual void DropComplete(CEnt* airGroup, CBR_Battalion& unit) = 0;

    // The strategic brain's decision for `decider` (the unit or its group), which may queue
    // orders for it: the seconds until the next decision.
    virtual float Decide(CEnt& decider) = 0;
};

class CBattalionPartners final : public IBattalionPartners
{
public:
    // Seconds until a computer-controlled unit asks again.
    static constexpr float kDecisionDelay = 3000.0f;
    // The density of a fresh minefield, and of one laid before this brain knew it.
    static constexpr float kFreshDensity = 0.0001f;
    static constexpr float kFullDensity = 1.0f;

    bool ReleaseFromGroup(CBR_Battalion& unit) override;
    void UnitStopped(CBR_Battalion& unit) override;
    void UnitBlocked(CBR_Battalion& unit) override;
    TVec2 FormationOffset(const CBR_Battalion& unit) const override;
    int32_t MemberIndex(const CBR_Battalion& unit) const override;
    bool AddMember(CEnt& group, CBR_Battalion& unit) override;
    bool RemoveMember(CBR_Battalion& unit) override;
    CEnt* BattalionOf(CEnt& target, const CBR_Battalion& unit) override;
    // A "MineField" entity of the unit's side and country, put into the running world.
    CEnt* LayMinefield(CBR_Battalion& unit) override;
    float MineDensity(const CEnt& field) const override;
    void SetMineDensity(CEnt& field, float density) override;
    // Lays the charge on the target's bridge or bunker brain (refused when it is no standing
    // structure), notes a bridge's in the strategic brain's ledger with the side of the battalion
    // sabotaging it, and writes the sabotage to the brain log.
    void ArmSabotage(CEnt& target, float now, float destructTime) override;
    int32_t BuildBridge(const TVec2& from, const TVec2& to) override;
    void ReleaseBridge(int32_t bridge) override;
    void DropComplete(CEnt* airGroup, CBR_Battalion& unit) override;
    float Decide(CEnt& decider) override;

private:
    std::map<int32_t, float> m_densities; // by node id, for fields whose entity is no minefield
};

// The partners every battalion of the running battle works with.
IBattalionPartners& BattalionPartners();
