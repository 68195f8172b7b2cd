// The brain of the command entities above the battalion (`CBR_Group`): groups (also the player's
// multiselection groups), divisions and regiments. It keeps the members with their leader first,
// passes every order for the group on to its members at their places in a formation, lets
// members that stray beyond the command radius go independent, answers the group commands
// (group / ungroup, leader, reunify, formation, multiselection, the explorer's route and its
// deployment) and draws its command radius. Members are kept as node ids and found again at each
// use, so a deleted entity is never touched. Deterministic: orders, the world and the game time
// decide everything. Game thread only.
#pragma once

#include "Base/Maths.h"
#include "Game/Ent/Brain/Brain.h"
#include "Game/Ent/GE_Group.h"
#include "Graphics/Visual/Visual.h"
#include "Interface/DeployGraphLayout.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class CBR_Battalion;
class CEnt;
class CSaveStream;
class TOD_Command;

class CBR_Group final : public CBrain, public IGroupBrainLink
{
public:
    enum ELevel : int32_t
    {
        LEVEL_GROUP = 0,
        LEVEL_DIVISION = 1,
        LEVEL_REGIMENT = 2,
    };
    // The custom formation keeps the offsets of this many members.
    static constexpr size_t kCustomSlots = 4;
    // The brain log's word for a unit that left its group.
    static constexpr const char* kIndependizedKey = "INDEPENDIZED";
    // The message an explorer sends its division when it is back.
    static constexpr int32_t kExplorerBackMessage = 14;
    // The entity script of the scout a division sends out.
    static constexpr const char* kExplorerScript = "Explorer";

    // One of the first members' places: its id and its offset in the custom formation (forward,
    // side from the leader).
    struct TSlot
    {
        int32_t member = -1;
        TVec2 custom;
    };

    CBR_Group();
    ~CBR_Group() override;

    CBR_Group* AsGroup() override { return this; }
    const CBR_Group* AsGroup() const override { return this; }

    // Level, command radius and the explorer flag by the owner's kind.
    bool Attach(CEnt* ownerEnt, int32_t flag) override;
    void Update() override;
    // Message 14: the explorer is back, another may go.
    void ReceiveMessage(const int32_t* message) override;
    // Every order for the group: group commands to StartCommand, the rest to the members.
    void ReceiveOrder(const TOD_Command& command) override;
    // Every member forgets the group; the lists empty.
    void OutOfPlay() override;
    // The group commands, by code.
    void StartCommand(const TOD_Command& command) override;
    void Save(CSaveStream& stream) override;
    // Reads what Save wrote; a damaged record fails the stream and leaves the brain as it was.
    void Load(CSaveStream& stream) override;
    // Hands itself to the group's game entity again.
    void AfterLoad() override;
    // Moves the group off ground its game entity may not enter, then every member's brain does
    // the same.
    void AfterCreation() override;
    // A regiment's formation (0..5): each member's offset from the table, then re-placed.
    void SetFormation(int32_t formation) override;

    // IGroupBrainLink.
    void ListMembers(std::vector<CEnt*>& out) const override;
    bool VisitMembers(TMemberVisit visit, void* context) const override;
    int32_t FormationIndex() const override { return m_formation; }
    float DeploymentDistance() const override;
    // A regiment's formation record: each member's offset from the leader (forward, side), the
    // leader first, at most eight; null without members. Valid until the next call.
    const TItfDeployGraph* DeploymentGraph() const override;

    // --- members ---
    // The battle file's children join at creation: a regiment its battalions, a division its
    // regiments, each group becoming the child's home; then the leader acts as leader.
    void AdoptChildren(const std::vector<int32_t>& childIds);
    // Appends a member (a regiment keeps its members by descending rank), re-elects the leader
    // and applies the formation again; false for a member already there.
    bool AddMember(CEnt& member);
    // Takes a member out (not to the independents); false when it is none.
    bool RemoveMember(CEnt& member);
    // A member died: out of the members or the independents; an emptied group takes an
    // independent back or, a division or regiment, leaves play.
    void MemberDied(CEnt& member);
    // The leader lets `member` go: the first member still in formation leads; false when there is
    // none. True for a member that does not lead.
    bool ReleaseLeader(CEnt& member);
    // Index in the members, -1 when absent.
    int32_t FindChild(const CEnt& entity) const;
    // How many member battalions are of the unit type.
    int32_t CountChildrenOfUnitType(int32_t unitType) const;
    // Independent members, or (a division) a regiment that has some.
    bool HasActiveUnits() const;
    // The leader's last queued position (a division asks its first regiment); false without one.
    bool GetTargetPosition(TVec2& out) const;
    // The member nearest to the point (a division: the nearest of its regiments' nearest).
    CEnt* NearestMember(const TVec2& point) const;
    // A member's offset from the group's point, turned to the leader's heading.
    TVec2 FormationOffset(const CEnt& member) const;
    // Hides and drops every route marker, empties the route.
    void ClearPathMarkers();
    // A computer's regiment takes over its leader's fight with `enemy`: every member that is no
    // battery, holds no ground and does not run is ordered to attack it (one that fights it
    // already goes on).
    // False when the group does not fight as one (another level, the player's, or no member fit
    // to attack): its members then fight for themselves.
    bool TakeOverEngagement(const CEnt& enemy);

    // The point a member takes for an order at `target`: its offset from the group's point held
    // between the separations (a member on the group's point gets a bearing from its id).
    static TVec2 SlotPoint(const TVec2& target, const TVec2& memberAt, const TVec2& groupAt, uint32_t memberId,
                           float maxSeparation, float minSeparation);
    // The table offset of member k (1..3) of `count` members (2..4) in formation 0..5, times
    // the spacing; (0, 0) outside the table.
    static TVec2 TableOffset(int32_t formation, size_t count, size_t k);
    // The formation's spacing; 0 outside 0..5.
    static float FormationSpacing(int32_t formation);
    // The rank of a unit type; 0 outside the table.
    static int32_t UnitRank(int32_t unitType);

    int32_t Level() const { return m_level; }
    CEnt* Leader() const;
    std::vector<CEnt*> Members() const;
    std::vector<CEnt*> Independents() const;
    const std::vector<int32_t>& MemberIds() const { return m_members; }
    const std::vector<int32_t>& IndependentIds() const { return m_independents; }
    int32_t ParentId() const { return m_parent; }
    int32_t HomeDivisionId() const { return m_homeDivision; }
    float CommandRadiusSq() const { return m_radiusSq; }
    bool MayDeployExplorer() const { return m_mayDeployExplorer != 0; }
    const std::vector<TVec3>& RoutePoints() const { return m_route; }
    const std::array<TSlot, kCustomSlots>& Slots() const { return m_slots; }
    bool FleeTargetSet() const { return m_fleeSet != 0; }
    TVec2 FleePoint() const { return m_fleePoint; }
    float CustomScale() const { return m_customScale; }
    // The command circle round the local group while it is selected and the view shows command
    // radii near the ground; hidden otherwise.
    void UpdateRadiusVisual();
    // Whether the command circle was made (shown or hidden).
    bool HasRadiusVisual() const { return m_radiusVisual.Get() != nullptr; }

private:
    // Update's steps.
    void CheckIndependence();
    void CheckDeadMembers();
    // Order distribution.
    void PassOnSlots(const TOD_Command& command, float maxSeparation, float minSeparation);
    void PassOnUnchanged(const TOD_Command& command);
    void PassOnRoute(const TOD_Command& command);
    // Passes on the planned legs in the order buffer as the command's own (its sequence, forced
    // march, and append from the second leg on), then empties the buffer.
    void PassOnLegs(const TOD_Command& command);
    // A regiment's attack whose straight way from `from` is blocked: the legs of the route its
    // move there would take, up to where the target lies in the open, then the attack; dropped
    // (and logged) when no route reaches the target.
    void PassOnAttackRoute(const TOD_Command& command, const TVec2& from);
    // A road move: the members stand in a column along the road through the goal, the leader at
    // its head, `minSeparation` apart; false (nothing passed on) when no road lies near the goal.
    bool PassOnRoadStretch(const TOD_Command& command, float minSeparation);
    // Keeps the order's point and the heading from `start` to it, which turns the formation.
    void NoteOrderPoint(const TVec2& start, const TVec2& point);
    // The group commands.
    void GroupUngroup();
    void ChangeLeader(int32_t id);
    void Reunify();
    void Deployment(const TOD_Command& command);
    void CreateMultiselection(const TOD_Command& command);
    // The group's members become the listed battalions of its side (each once; the group itself,
    // other kinds, other sides and gone entities are skipped).
    void TakeMembers(const std::vector<uint32_t>& ids);
    void AddRoutePoint(const TVec2& point, bool restart);
    void DeployExplorer();
    void ModifyFleePoint(const TOD_Command& command);
    // Leader and formation after a change of members.
    void SetLeading(CEnt* member, bool on) const;
    void ApplyFormation();
    void StopAll() const;
    void SelectOwner() const;
    void MembersChanged();
    // The group entity goes where it stands for its members: a division and a group at their
    // centre on the ground, a regiment on its leader.
    void PlaceAtMembers();
    // Whether the group is one of the player's multiselection slots.
    bool IsMultiselection() const;
    // Whether the group's game entity belongs to the local side.
    bool IsLocal() const;
    // The group's place on the map plane.
    TVec2 Position() const;
    // The regiment brain of a member, or null.
    static CBR_Group* GroupBrainOf(const CEnt* entity);
    static CBR_Battalion* BattalionBrainOf(const CEnt* entity);
    static float DistanceSq(const TVec2& a, const TVec2& b);
    static TVec2 Flat(const TVec3& p);
    // A line of the brain log for the entity, when the log is open.
    static void Log(const CEnt* entity, const char* text);
    // The live entity of an id, or null (gone, destroyed or out of play).
    static CEnt* Live(int32_t id);
    // The terrain flags a member (or the group) may not enter, as the attribute map's byte.
    static uint8_t ForbiddenFlags(const CEnt& entity);
    // Whether the straight segment is free of the entity's forbidden flags (true without a map).
    static bool SegmentFree(const CEnt& entity, const TVec2& from, const TVec2& to);
    // Links a battalion or regiment to this group (home too when asked) or clears its link.
    void Link(CEnt& member, bool home) const;
    void Unlink(CEnt& member) const;
    void ReorderByRank();

    int32_t m_level = LEVEL_GROUP;
    int32_t m_parent = -1;
    int32_t m_homeDivision = -1;
    int32_t m_formation = -1;
    float m_customScale = 0.0f;
    std::array<TSlot, kCustomSlots> m_slots{};
    std::vector<TVec3> m_route;
    std::vector<std::unique_ptr<CGPointer_Visual>> m_markers;
    uint8_t m_mayDeployExplorer = 0;
    std::vector<int32_t> m_members;
    std::vector<int32_t> m_independents;
    float m_radiusSq = 0.0f;
    CGPointer_Visual m_radiusVisual;
    uint8_t m_local = 0;
    uint8_t m_fleeSet = 0;
    TVec2 m_fleePoint;
    TVec2 m_lastOrderPoint;
    float m_lastOrderValue = 0.0f;
    std::vector<std::unique_ptr<TOD_Command>> m_orderBuffer;
    // Each member's offset from the leader (forward, side), in the order of the members.
    std::vector<TVec2> m_offsets;
    // The formation record handed to the panel's graph, filled at each request.
    mutable TItfDeployGraph m_deployGraph;
};
