// The rules side of a group, division or regiment (`CGE_Group`, entity kinds 1-3): it has no
// numbers of its own but sums up its members: the slowest counting member sets its speed, its
// effectiveness is the average of all members, its firepower and the terrain it may not enter
// come from the counting members. A member counts unless it is a battalion that does not march
// in the group's formation. The members come from the group's brain through `IGroupBrainLink`; without a
// link they are the units the battle file placed under the group. It answers the regiment's
// formation items and, for the panel, the sums over every battalion under the group: its men,
// strength, supplies, speed, arms and battalion count. A division or regiment is seen by the other
// side exactly while one of its battalions is. Game thread only.
#pragma once

#include "Game/Ent/GameEntity.h"

#include <cstdint>
#include <initializer_list>
#include <vector>

class CEnt;
struct TItfDeployGraph;

// The panel items a group answers besides the base's.
enum EGroupInfo : int32_t
{
    INFO_DEPLOYMENT = 70,
    INFO_DEPLOY_GRAPH,
    INFO_DEPLOY_DIST,
    INFO_DEPLOY_TYPE,
    INFO_NUM_BATTALIONS,
    INFO_CHILDSHAVE_ARTILLERY,
    INFO_CHILDSHAVE_TANKS,
    INFO_CHILDSHAVE_ENGINEERS,
    INFO_DEPLOY_SQUARE,
    INFO_DEPLOY_COLUMN,
    INFO_DEPLOY_DEFENSE,
    INFO_DEPLOY_VANGUARD,
    INFO_DEPLOY_OFFENSIVE,
    INFO_DEPLOY_SUPPORT,
};

// What a group reads of its brain; the group brain implements it and hands itself over through
// CGE_Group::SetBrainLink.
class IGroupBrainLink
{
public:
    // A visit of one member: true stops the visit.
    using TMemberVisit = bool (*)(CEnt& member, void* context);

    virtual ~IGroupBrainLink() = default;
    // The group's members, in the brain's order.
    virtual void ListMembers(std::vector<CEnt*>& out) const = 0;
    // Hands `visit` each of ListMembers' members in turn until it returns true; true when it did.
    // A brain overrides it to walk its members without a list: the group's speed and sighting
    // visit them at every tick. The visit may not change the membership.
    virtual bool VisitMembers(TMemberVisit visit, void* context) const;
    // A regiment's formation index (0..6), or any other value when it has none.
    virtual int32_t FormationIndex() const = 0;
    // A regiment's distance between its deployed battalions.
    virtual float DeploymentDistance() const = 0;
    // A regiment's formation picture; null when it has none.
    virtual const TItfDeployGraph* DeploymentGraph() const = 0;
};

class CGE_Group final : public CGameEntity
{
public:
    // The speed of a group none of whose members count: no member holds it back.
    static constexpr float kUnboundSpeed = 3.4028235e38f;
    static constexpr size_t kNameBytes = 30;

    CGE_Group* AsGroup() override { return this; }
    const CGE_Group* AsGroup() const override { return this; }

    // The base keywords; the battalion-count text starts empty.
    int32_t Init(CEnt* ownerEnt, const TDtbNode* block, const TDtbReadCtx* ctx) override;
    // A division or regiment is seen while any battalion under it is: it is spotted and unspotted
    // with its units (an enemy one shows or hides under the fog of war with them); a group keeps
    // the base's rule.
    void Update() override;
    // 0 without members; else the least speed of the counting members.
    float GetSpeed() const override;
    // The average effectiveness of every member; 0 without members.
    float GetValueA() const override;
    // The summed firepower of the counting members.
    float GetValueB() const override;
    // The terrain flags any counting member may not enter.
    uint32_t GetTerrainMask() const override;
    // Keeps the byte and hands it to every member.
    void SetFlag22(uint8_t value) override;
    // The formation items (regiments), the sums over the battalions under the group (every group
    // kind), the rest through the base; 1 when answered.
    int32_t GetInfoText(TInfoTextRequest& request) const override;

    // The brain the members and the formation come from (null: the entity tree's children).
    void SetBrainLink(const IGroupBrainLink* link) { m_brain = link; }
    const IGroupBrainLink* BrainLink() const { return m_brain; }
    // The live members, from the brain or the entity tree.
    std::vector<CEnt*> Members() const;
    // The battalions in play under the group, each once: down its members and the units placed
    // under it, through its regiments (a division) and the units of a selection (a group).
    std::vector<const CEnt*> Battalions() const;
    // Whether a member counts for speed, firepower and terrain: anything but a battalion that
    // does not march in the group's formation (independent or detached).
    static bool MemberCounts(const CEnt& member);

    // The text of the battalion count, rebuilt at every request.
    mutable char nameText[kNameBytes] = {};

private:
    // The formation index of a regiment's brain; -1 for other kinds or without a brain.
    int32_t Formation() const;
    // Whether a battalion under the group has one of the unit types.
    bool AnyBattalionOfType(std::initializer_list<int32_t> types) const;
    // The sums over the battalions for the panel items that measure the group; 0 for the others.
    int32_t AnswerTally(TInfoTextRequest& request) const;
    // Fills `out` (emptied first) with the live members, as Members() lists them.
    void ListMembers(std::vector<CEnt*>& out) const;
    // Hands `visit` each of ListMembers' members in turn, without a list, until it returns
    // true; true when it did.
    template <typename TVisit> bool VisitMembers(TVisit& visit) const;

    // How deep the battalion walk goes below the group: division, regiment, battalion and one
    // more for a group placed under a unit.
    static constexpr int32_t kMaxTreeDepth = 4;

    // Fills `out` (emptied first) with Battalions()' list.
    void ListBattalions(std::vector<const CEnt*>& out) const;
    // Whether a battalion of Battalions()' list is seen by the enemy; the walk stops at the
    // first one.
    bool AnyBattalionSeen() const;
    // Hands `visit` the battalions in play under `unit` (itself when it is one) that the walk has
    // not met, in Battalions()' order, until it returns true; true when it did.
    template <typename TVisit> bool WalkBattalions(const CEnt& unit, int32_t depth, TVisit& visit) const;
    // Starts a battalion walk: no unit is marked as met by it yet.
    static void StartWalk();

    const IGroupBrainLink* m_brain = nullptr;
    // The number of the running battalion walk: a unit whose mark holds it was met in this walk.
    // Walks never nest (a visit only reads), so one count serves every group; 64 bits never
    // come round to a mark left from an earlier walk.
    static inline uint64_t s_walkNumber = 0;
};
