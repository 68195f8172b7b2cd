#include "Game/Ent/GE_Group.h"

#include "Base/NameKey.h"
#include "Base/StringTables.h"
#include "Game/Ent/Brain/BR_Battalion.h"
#include "Game/Ent/Ent.h"
#include "Game/Ent/EntKinds.h"
#include "Game/Ent/GE_InfoAnswers.h"

#include <algorithm>
#include <cstdio>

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

const char* TranslatedOr(const char* key, const char* fallback)
{
    const char* text = TranslateString(MakeNameKey(key), nullptr);
    return text ? text : fallback;
}
} // namespace

int32_t CGE_Group::Init(CEnt* ownerEnt, const TDtbNode* block, const TDtbReadCtx* ctx)
{
    const int32_t result = CGameEntity::Init(ownerEnt, block, ctx);
    nameText[0] = '\0';
    return result;
}

std::vector<CEnt*> CGE_Group::Members() const
{
    std::vector<CEnt*> members;
    ListMembers(members);
    return members;
}

void CGE_Group::ListMembers(std::vector<CEnt*>& out) const
{
    out.clear();
    if (m_brain)
    {
        m_brain->ListMembers(out);
        out.erase(std::remove(out.begin(), out.end(), nullptr), out.end());
        return;
    }
    if (!owner || !g_pNodeRegistry)
        return;
    // Children that left the registry (deleted entities) are no members any more.
    for (int32_t id : owner->childIds)
        if (CEnt* child = dynamic_cast<CEnt*>(g_pNodeRegistry->GetNode(id)))
            out.push_back(child);
}

bool CGE_Group::MemberCounts(const CEnt& member)
{
    if (member.kind != ENT_BATTALION)
        return true;
    // Marching in its regiment's or another group's formation: the same battalions whose motors
    // walk at the group's speed.
    const auto* brain = dynamic_cast<const CBR_Battalion*>(member.brain.get());
    return brain &&
           (brain->state.formationMode == FORMATION_REGIMENT || brain->state.formationMode == FORMATION_OTHER_GROUP);
}

float CGE_Group::GetSpeed() const
{
    // The kept list is walked, not copied: a member's own speed never asks this group, so
    // nothing refills the list meanwhile.
    ListMembers(m_speedMembers);
    if (m_speedMembers.empty())
        return 0.0f;
    float speed = kUnboundSpeed;
    for (const CEnt* member : m_speedMembers)
        if (member->gameEntity && MemberCounts(*member))
            speed = std::min(speed, member->gameEntity->GetSpeed());
    return speed;
}

float CGE_Group::GetValueA() const
{
    const std::vector<CEnt*> members = Members();
    if (members.empty())
        return 0.0f;
    float sum = 0.0f;
    for (const CEnt* member : members)
        sum += member->gameEntity ? member->gameEntity->GetValueA() : 0.0f;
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

uint32_t CGE_Group::GetTerrainMask() const
{
    uint32_t mask = 0;
    for (const CEnt* member : Members())
        if (member->gameEntity && MemberCounts(*member))
            mask |= member->gameEntity->GetTerrainMask();
    return mask;
}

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

bool CGE_Group::AnyMemberOfType(std::initializer_list<int32_t> types) const
{
    for (const CEnt* member : Members())
        if (member->gameEntity && std::find(types.begin(), types.end(), member->gameEntity->UnitType()) != types.end())
            return true;
    return false;
}

int32_t CGE_Group::GetInfoText(TInfoTextRequest& request) const
{
    const int32_t kind = owner ? owner->kind : ENT_UNKNOWN;
    const bool regiment = kind == ENT_REGIMENT;
    const bool countsBattalions = kind == ENT_GROUP || regiment;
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
        request.deployGraph = regiment && m_brain ? m_brain->DeploymentGraph() : nullptr;
        return request.deployGraph ? 1 : 0;
    case INFO_DEPLOY_DIST:
        AnswerReal(request, regiment && m_brain ? m_brain->DeploymentDistance() : 1.0f);
        return regiment ? 1 : 0;
    case INFO_DEPLOY_TYPE:
        AnswerInt(request, Formation());
        return regiment ? 1 : 0;
    case INFO_NUM_BATTALIONS:
    {
        if (!countsBattalions)
            return 0;
        const std::vector<CEnt*> members = Members();
        const auto count = std::count_if(members.begin(), members.end(),
                                         [](const CEnt* member) { return member->kind == ENT_BATTALION; });
        std::snprintf(nameText, sizeof nameText, "%d %s", static_cast<int32_t>(count),
                      count == 1 ? TranslatedOr("BATTALION", "BATTALION") : TranslatedOr("BATTALIONS", "BATTALIONS"));
        std::snprintf(out, size, "%s", nameText);
        return 1;
    }
    case INFO_CHILDSHAVE_ARTILLERY:
    case INFO_CHILDSHAVE_TANKS:
    case INFO_CHILDSHAVE_ENGINEERS:
    {
        if (!countsBattalions)
            return 0;
        bool has = false;
        if (request.item == INFO_CHILDSHAVE_ARTILLERY)
            has = AnyMemberOfType({kArtilleryType});
        else if (request.item == INFO_CHILDSHAVE_TANKS)
            has = AnyMemberOfType({kTankType, kHeavyTankType, kLightTankType, kSuperHeavyTankType});
        else
            has = AnyMemberOfType({kEngineerType});
        return AnswerInt(request, has ? 1 : 0);
    }
    case INFO_DEPLOY_SQUARE:
    case INFO_DEPLOY_COLUMN:
    case INFO_DEPLOY_DEFENSE:
    case INFO_DEPLOY_VANGUARD:
    case INFO_DEPLOY_OFFENSIVE:
    case INFO_DEPLOY_SUPPORT:
    {
        const auto row = std::find_if(std::begin(kDeployItems), std::end(kDeployItems),
                                      [&](const TDeployItem& entry) { return entry.item == request.item; });
        return AnswerInt(request, regiment && Formation() == row->formation ? 1 : 0);
    }
    default:
        return CGameEntity::GetInfoText(request);
    }
}
