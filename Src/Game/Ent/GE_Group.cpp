/*
 * Derives a group's speed, averages, terrain limits and panel answers from the units below it. Two
 * traversals serve this: VisitMembers goes one level down, through the brain link or else the
 * owner's childIds, while WalkBattalions descends through nested units and yields battalions in
 * play. The second relies on one static walk number shared by all groups, so StartWalk must run
 * before each descent and a visitor must not start another. GetInfoText handles the formation
 * items itself, tries AnswerTally for the rest, and falls back to CGameEntity when that returns 0.
 */
#include "Game/Ent/GE_Group.h"

#include "Base/NameKey.h"
#include "Base/StringTables.h"
#include "Game/Ent/Brain/BR_Battalion.h"
#include "Game/Ent/Ent.h"
#include "Game/Ent/EntKinds.h"
#include "Game/Ent/GE_Battalion.h"
#include "Game/Ent/GE_InfoAnswers.h"
#include "Game/Ent/Motor.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>

namespace
{
constexpr int32_t kArtilleryType = 0;
constexpr int32_t kEngineerType = 2;
constexpr int32_t kTankType = 6;
constexpr int32_t kLightTankType = 8;
constexpr int32_t kHeavyTankType = 9;
constexpr int32_t kSuperHeavyTankType = 10;

// The formation each DEPLOY_* button item stands for.
struct TDeployItem
{
    int32_t item;
    int32_t formation;
};
constexpr TDeployItem kDeployItems[] = {
    {INFO_DEPLOY_SQUARE, FORMATION_SQUARE},     {INFO_DEPLOY_COLUMN, FORMATION_AHEAD},
    {INFO_DEPLOY_DEFENSE, FORMATION_DEFENSE},   {INFO_DEPLOY_VANGUARD, FORMATION_VANGUARD},
    {INFO_DEPLOY_OFFENSIVE, FORMATION_OFFENSE}, {INFO_DEPLOY_SUPPORT, FORMATION_SUPPORT},
};

// How deep the walk down a group goes: a selection of divisions, their regiments, battalions.

const char* TranslatedOr(const char* key, const char* fallback)
{
    const char* text = TranslateString(MakeNameKey(key), nullptr);
    return text ? text : fallback;
}

// Stricter than the lookup in VisitMembers: an entity still registered but marked dead or removed
// also gives null, as does a missing registry.
CEnt* LiveEntity(int32_t id)
{
    CEnt* entity = g_pNodeRegistry ? g_pNodeRegistry->GetEntity(id) : nullptr;
    return entity && !entity->dead && !entity->removed ? entity : nullptr;
}

// Visitors of WalkBattalions use gameEntity without a null check; this test, made before each
// visit, is what allows it.
bool InPlay(const CEnt& battalion)
{
    return battalion.gameEntity && !battalion.gameEntity->destroyed;
}

// A battalion's own answer to a panel item.
TInfoTextRequest BattalionAnswer(const CEnt& battalion, int32_t item)
{
    TInfoTextRequest request;
    request.item = item;
    battalion.gameEntity->GetInfoText(request);
    return request;
}

// Reads the number back out of the answer's text, so it is only as precise as that text; strtof
// gives 0 when the text holds no number.
float RealAnswer(const CEnt& battalion, int32_t item)
{
    return std::strtof(BattalionAnswer(battalion, item).text, nullptr);
}

float CurrentSpeed(const CEnt& battalion)
{
    return battalion.motor ? battalion.motor->speed : 0.0f;
}
} // namespace

int32_t CGE_Group::Init(CEnt* ownerEnt, const TDtbNode* block, const TDtbReadCtx* ctx)
{
    const int32_t result = CGameEntity::Init(ownerEnt, block, ctx);
    nameText[0] = '\0';
    return result;
}

void CGE_Group::Update()
{
    // An object without an owner or of another kind takes the base step; a division or regiment
    // returns without running it.
    if (!owner || (owner->kind != ENT_DIVISION && owner->kind != ENT_REGIMENT))
    {
        CGameEntity::Update();
        return;
    }
    // A division or regiment is never sighted as such: its battalions are.
    const uint8_t wanted = AnyBattalionSeen() ? 0 : 1;
    // SetUnspotted is called only when the state changes, not at every tick.
    if (unspotted != wanted)
        SetUnspotted(wanted);
}

std::vector<CEnt*> CGE_Group::Members() const
{
    std::vector<CEnt*> members;
    ListMembers(members);
    return members;
}

// The default for a brain without its own walk: it copies the list, skips null entries and stops
// at the first visit that returns true.
bool IGroupBrainLink::VisitMembers(TMemberVisit visit, void* context) const
{
    std::vector<CEnt*> members;
    ListMembers(members);
    for (CEnt* member : members)
        if (member && visit(*member, context))
            return true;
    return false;
}

void CGE_Group::ListMembers(std::vector<CEnt*>& out) const
{
    out.clear();
    auto collect = [&out](CEnt& member)
    {
        out.push_back(&member);
        return false;
    };
    VisitMembers(collect);
}

template <typename TVisit> bool CGE_Group::VisitMembers(TVisit& visit) const
{
    // The lambda captures nothing, so it converts to the plain function pointer of TMemberVisit,
    // and the real visitor travels as the void pointer. For that reason a visitor passed here must
    // not be a const object: its address would not convert.
    if (m_brain)
        return m_brain->VisitMembers(
            [](CEnt& member, void* context) { return (*static_cast<TVisit*>(context))(member); }, &visit);
    if (!owner || !g_pNodeRegistry)
        return false;
    // Children that left the registry (deleted entities) are no members any more.
    for (int32_t id : owner->childIds)
        if (CEnt* child = g_pNodeRegistry->GetEntity(id); child && visit(*child))
            return true;
    return false;
}

// A battalion without a battalion brain does not count, while a member of another kind counts
// whatever its state.
bool CGE_Group::MemberCounts(const CEnt& member)
{
    if (member.kind != ENT_BATTALION)
        return true;
    // Marching in its regiment's or another group's formation: the same battalions whose motors
    // walk at the group's speed.
    const auto* brain = AsBattalionBrain(member.brain.get());
    return brain &&
           (brain->state.formationMode == FORMATION_REGIMENT || brain->state.formationMode == FORMATION_OTHER_GROUP);
}

float CGE_Group::GetSpeed() const
{
    bool anyMember = false;
    float speed = kUnboundSpeed;
    auto slowest = [&anyMember, &speed](const CEnt& member)
    {
        // Set before the counting test, so a group whose members all march on their own gets
        // kUnboundSpeed and only an empty one gets 0. With counting members at 4 and 2.5 and a
        // detached one at 1, the result is 2.5.
        anyMember = true;
        if (member.gameEntity && MemberCounts(member))
            speed = std::min(speed, member.gameEntity->GetSpeed());
        return false;
    };
    VisitMembers(slowest);
    return anyMember ? speed : 0.0f;
}

float CGE_Group::GetValueA() const
{
    const std::vector<CEnt*> members = Members();
    if (members.empty())
        return 0.0f;
    float sum = 0.0f;
    for (const CEnt* member : members)
        sum += member->gameEntity ? member->gameEntity->GetValueA() : 0.0f;
    // The divisor is every member, including one without a gameEntity that added 0: 0.8, 0.6 and
    // such a member give 1.4 / 3, about 0.467.
    return sum / static_cast<float>(members.size());
}

float CGE_Group::GetValueB() const
{
    float sum = 0.0f;
    for (const CEnt* member : Members())
        if (member->gameEntity && MemberCounts(*member))
            sum += member->gameEntity->GetValueB();
    return sum;
}

// The masks are joined with OR, so one counting member's restriction binds the whole group: 0x1
// and 0x4 give 0x5.
uint32_t CGE_Group::GetTerrainMask() const
{
    uint32_t mask = 0;
    for (const CEnt* member : Members())
        if (member->gameEntity && MemberCounts(*member))
            mask |= member->gameEntity->GetTerrainMask();
    return mask;
}

// Members that do not count for speed receive the value too, and a member that is itself a
// CGE_Group hands it further down.
void CGE_Group::SetFlag22(uint8_t value)
{
    flag22 = value;
    for (const CEnt* member : Members())
        if (member->gameEntity)
            member->gameEntity->SetFlag22(value);
}

int32_t CGE_Group::Formation() const
{
    if (!owner || owner->kind != ENT_REGIMENT || !m_brain)
        return -1;
    return m_brain->FormationIndex();
}

std::vector<const CEnt*> CGE_Group::Battalions() const
{
    std::vector<const CEnt*> out;
    ListBattalions(out);
    return out;
}

void CGE_Group::ListBattalions(std::vector<const CEnt*>& out) const
{
    out.clear();
    StartWalk();
    const auto collect = [&out](const CEnt& battalion)
    {
        out.push_back(&battalion);
        return false;
    };
    if (owner)
        WalkBattalions(*owner, 0, collect);
}

// Builds no list and ends at the first sighted battalion, which matters because Update calls it at
// every step of a division or regiment.
bool CGE_Group::AnyBattalionSeen() const
{
    StartWalk();
    const auto seen = [](const CEnt& battalion) { return battalion.gameEntity->SeenByEnemy(); };
    return owner && WalkBattalions(*owner, 0, seen);
}

template <typename TVisit> bool CGE_Group::WalkBattalions(const CEnt& unit, int32_t depth, TVisit& visit) const
{
    // A unit met before in this walk (under two parents) is walked once.
    if (unit.groupWalkMark == s_walkNumber)
        return false;
    // The mark is set before going down, so even a loop in the parent links ends: the second
    // meeting returns at once.
    unit.groupWalkMark = s_walkNumber;
    // Tested before the depth limit, so a battalion at depth 4 is still visited while a group at
    // depth 4 is not opened.
    if (unit.kind == ENT_BATTALION)
        return InPlay(unit) && visit(unit);
    if (depth >= kMaxTreeDepth || unit.kind < ENT_GROUP || unit.kind > ENT_REGIMENT)
        return false;
    // The group's members first, then the units placed under it. A unit of both lists is walked
    // once: its visit as a member marked it.
    auto walk = [this, depth, &visit](const CEnt& child) { return WalkBattalions(child, depth + 1, visit); };
    // The walk lambda passes on the original visitor rather than itself, so each level reuses the
    // same WalkBattalions instantiation. Passing the lambda instead would create a new type per
    // level without end.
    if (const auto* rules = unit.gameEntity ? unit.gameEntity->AsGroup() : nullptr; rules && rules->VisitMembers(walk))
        return true;
    for (int32_t id : unit.childIds)
        if (const CEnt* child = LiveEntity(id); child && walk(*child))
            return true;
    return false;
}

// Raising the number makes every older mark stale at once, so no unit has to be cleared between
// walks.
void CGE_Group::StartWalk()
{
    ++s_walkNumber;
}

bool CGE_Group::AnyBattalionOfType(std::initializer_list<int32_t> types) const
{
    for (const CEnt* battalion : Battalions())
        if (std::find(types.begin(), types.end(), battalion->gameEntity->UnitType()) != types.end())
            return true;
    return false;
}

int32_t CGE_Group::AnswerTally(TInfoTextRequest& request) const
{
    constexpr int32_t kTallyItems[] = {INFO_NUM_UNITS,
                                       INFO_MAX_UNITS,
                                       INFO_NUM_UNITS_PERC,
                                       INFO_UNITS_PROPORTION_STR,
                                       INFO_EFECTIVENESS_PERC,
                                       INFO_SUPPLYRATE_PERC,
                                       INFO_SUPPLIES_PERC,
                                       INFO_VELOCITY_PERC,
                                       INFO_SPEED_STR,
                                       INFO_SUPPLIES_REMAININGTIME,
                                       INFO_ARM,
                                       INFO_NUM_BATTALIONS};
    // Leaving early spares other items the battalion walk and tells GetInfoText to ask the base
    // class.
    if (std::find(std::begin(kTallyItems), std::end(kTallyItems), request.item) == std::end(kTallyItems))
        return 0;
    const std::vector<const CEnt*> battalions = Battalions();
    int32_t men = 0, maxMen = 0;
    float effectiveness = 0.0f, supplyRate = 0.0f, supplies = 0.0f, capacity = 0.0f;
    // The group moves at its slowest battalion's pace, and runs short when its first one does.
    const CEnt* slowest = nullptr;
    const CEnt* firstShort = nullptr;
    double shortestTime = 0.0;
    std::map<int32_t, int32_t> arms;
    for (const CEnt* battalion : battalions)
    {
        const auto* rules = BattalionRules(battalion->gameEntity.get());
        if (!rules)
            continue;
        men += rules->men;
        maxMen += rules->maxMen;
        effectiveness += rules->effectiveness;
        supplyRate += RealAnswer(*battalion, INFO_SUPPLYRATE_PERC);
        supplies += rules->supplies;
        capacity += rules->supplyCapacity;
        ++arms[rules->armIndex];
        // Compares the motors' current speeds, not their possible ones; a battalion without a
        // motor counts as 0. On a tie the battalion met first stays.
        if (!slowest || CurrentSpeed(*battalion) < CurrentSpeed(*slowest))
            slowest = battalion;
        if (rules->consumptionRate > 0.0f)
        {
            // Time left is supplies over consumption: 30 at a rate of 2 lasts 15, 100 at a rate of
            // 5 lasts 20, so the first one is kept. A battalion that consumes nothing is passed
            // over, which also avoids dividing by zero.
            const double time = static_cast<double>(rules->supplies) / static_cast<double>(rules->consumptionRate);
            if (!firstShort || time < shortestTime)
            {
                firstShort = battalion;
                shortestTime = time;
            }
        }
    }
    const float count = static_cast<float>(battalions.size());
    char* out = request.text;
    const size_t size = sizeof request.text;
    switch (request.item)
    {
    case INFO_NUM_UNITS:
        return AnswerInt(request, men);
    case INFO_MAX_UNITS:
        return AnswerInt(request, maxMen);
    case INFO_NUM_UNITS_PERC:
        return AnswerReal(request, maxMen > 0 ? static_cast<float>(men) / static_cast<float>(maxMen) : 0.0f);
    case INFO_UNITS_PROPORTION_STR:
        std::snprintf(out, size, "%d/%d", men, maxMen);
        return 1;
    case INFO_EFECTIVENESS_PERC:
        return AnswerReal(request, count > 0.0f ? effectiveness / count : 0.0f);
    case INFO_SUPPLYRATE_PERC:
        return AnswerReal(request, count > 0.0f ? supplyRate / count : 0.0f);
    case INFO_SUPPLIES_PERC:
        // A pooled share, not an average of shares: 50 of 100 and 10 of 300 give 60 / 400 = 0.150,
        // where averaging would give about 0.267.
        return AnswerReal(request, capacity > 0.0f ? supplies / capacity : 0.0f);
    case INFO_VELOCITY_PERC:
        return AnswerReal(request, slowest ? RealAnswer(*slowest, INFO_VELOCITY_PERC) : 0.0f);
    case INFO_SPEED_STR:
        std::snprintf(out, size, "%s", slowest ? BattalionAnswer(*slowest, INFO_SPEED_STR).text : "0.0km/h");
        return 1;
    case INFO_SUPPLIES_REMAININGTIME:
        // Without a consuming battalion there is no time to show, and the text is "--".
        std::snprintf(out, size, "%s",
                      firstShort ? BattalionAnswer(*firstShort, INFO_SUPPLIES_REMAININGTIME).text : "--");
        return 1;
    case INFO_ARM:
    {
        // The arm most of its battalions have; the lowest arm index on a tie.
        int32_t arm = -1, most = 0;
        // The map runs in ascending index order and only a strictly larger count replaces the
        // choice, which settles ties: three battalions each of arms 2 and 5 answer 2. Without
        // battalions the answer stays -1.
        for (const auto& [index, n] : arms)
            if (n > most)
            {
                arm = index;
                most = n;
            }
        return AnswerInt(request, arm);
    }
    case INFO_NUM_BATTALIONS:
    {
        const auto n = static_cast<int32_t>(battalions.size());
        // The text is cut to the size of nameText, its terminator included, before it is copied to
        // the request; a long translation loses its end.
        std::snprintf(nameText, sizeof nameText, "%d %s", n,
                      n == 1 ? TranslatedOr("BATTALION", "BATTALION") : TranslatedOr("BATTALIONS", "BATTALIONS"));
        std::snprintf(out, size, "%s", nameText);
        return 1;
    }
    default:
        return 0;
    }
}

int32_t CGE_Group::GetInfoText(TInfoTextRequest& request) const
{
    const bool regiment = owner && owner->kind == ENT_REGIMENT;
    char* out = request.text;
    const size_t size = sizeof request.text;
    switch (request.item)
    {
    case INFO_DEPLOYMENT:
        if (!regiment)
            return 0;
        std::snprintf(out, size, "%s", FormationDisplayName(Formation()));
        return 1;
    case INFO_DEPLOY_GRAPH:
        // Written for every kind of group, so a request never keeps a picture left from an earlier
        // answer.
        request.deployGraph = regiment && m_brain ? m_brain->DeploymentGraph() : nullptr;
        return request.deployGraph ? 1 : 0;
    case INFO_DEPLOY_DIST:
        // The text is filled even for a group or division, but the result of 0 then marks it as
        // unanswered.
        AnswerReal(request, regiment && m_brain ? m_brain->DeploymentDistance() : 1.0f);
        return regiment ? 1 : 0;
    case INFO_DEPLOY_TYPE:
        AnswerInt(request, Formation());
        return regiment ? 1 : 0;
    case INFO_CHILDSHAVE_ARTILLERY:
        return AnswerInt(request, AnyBattalionOfType({kArtilleryType}) ? 1 : 0);
    case INFO_CHILDSHAVE_TANKS:
        return AnswerInt(request,
                         AnyBattalionOfType({kTankType, kHeavyTankType, kLightTankType, kSuperHeavyTankType}) ? 1 : 0);
    case INFO_CHILDSHAVE_ENGINEERS:
        return AnswerInt(request, AnyBattalionOfType({kEngineerType}) ? 1 : 0);
    case INFO_DEPLOY_SQUARE:
    case INFO_DEPLOY_COLUMN:
    case INFO_DEPLOY_DEFENSE:
    case INFO_DEPLOY_VANGUARD:
    case INFO_DEPLOY_OFFENSIVE:
    case INFO_DEPLOY_SUPPORT:
    {
        // The six case labels above match the six rows of kDeployItems, so the search always finds
        // one. A new label needs its row as well, since the result is used without an end check.
        const auto row = std::find_if(std::begin(kDeployItems), std::end(kDeployItems),
                                      [&](const TDeployItem& entry) { return entry.item == request.item; });
        return AnswerInt(request, regiment && Formation() == row->formation ? 1 : 0);
    }
    default:
        // The order matters: an item AnswerTally handles is never passed to the base, so the
        // group's sums take precedence.
        return AnswerTally(request) ? 1 : CGameEntity::GetInfoText(request);
    }
}
