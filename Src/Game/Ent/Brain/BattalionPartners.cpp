#include "Game/Ent/Brain/BattalionPartners.h"

#include "Game/Ent/Brain/BR_Battalion.h"
#include "Game/Ent/Ent.h"
#include "Game/Ent/GE_Minefield.h"
#include "Game/GameWorld.h"

#include <cstdio>

namespace
{
constexpr const char* kMinefieldScript = "MineField";
} // namespace

bool CBattalionStandIns::ReleaseFromGroup(CBR_Battalion& unit)
{
    (void)unit;
    return true;
}

void CBattalionStandIns::UnitStopped(CBR_Battalion& unit)
{
    (void)unit;
}

void CBattalionStandIns::UnitBlocked(CBR_Battalion& unit)
{
    unit.Stop();
}

TVec2 CBattalionStandIns::FormationOffset(const CBR_Battalion& unit) const
{
    (void)unit;
    return {};
}

int32_t CBattalionStandIns::MemberIndex(const CBR_Battalion& unit) const
{
    (void)unit;
    return 0;
}

bool CBattalionStandIns::AddMember(CEnt& group, CBR_Battalion& unit)
{
    (void)group;
    (void)unit;
    return false;
}

bool CBattalionStandIns::RemoveMember(CBR_Battalion& unit)
{
    (void)unit;
    return false;
}

CEnt* CBattalionStandIns::BattalionOf(CEnt& target, const CBR_Battalion& unit)
{
    (void)unit;
    return target.kind == ENT_BATTALION ? &target : nullptr;
}

CEnt* CBattalionStandIns::LayMinefield(CBR_Battalion& unit)
{
    const CGE_Battalion* layer = unit.Unit();
    if (!g_pGameWorld || !unit.owner || !layer)
        return nullptr;
    const TVec2 at{unit.owner->position.x, unit.owner->position.y};
    CEnt* field = g_pGameWorld->CreateEntity(kMinefieldScript, 0.0f, layer->side, layer->country, at);
    if (!field)
        return nullptr;
    if (field->gameEntity)
        field->gameEntity->SetFaction(layer->side);
    SetMineDensity(*field, kFreshDensity);
    return field;
}

float CBattalionStandIns::MineDensity(const CEnt& field) const
{
    if (const auto* mines = dynamic_cast<const CGE_Minefield*>(field.gameEntity.get()))
        return mines->density;
    const auto found = m_densities.find(field.Id());
    return found == m_densities.end() ? kFullDensity : found->second;
}

void CBattalionStandIns::SetMineDensity(CEnt& field, float density)
{
    if (auto* mines = dynamic_cast<CGE_Minefield*>(field.gameEntity.get()))
        mines->SetDensity(density);
    else
        m_densities[field.Id()] = density;
}

void CBattalionStandIns::ArmSabotage(CEnt& target, float now, float destructTime)
{
    char text[96];
    std::snprintf(text, sizeof text, "sabotaged, destroyed at %.1f", static_cast<double>(destructTime));
    BrainLog().Write(now, target.Id(), target.name.c_str(), text);
}

int32_t CBattalionStandIns::BuildBridge(const TVec2& from, const TVec2& to)
{
    (void)from;
    (void)to;
    return m_nextBridge++;
}

void CBattalionStandIns::ReleaseBridge(int32_t bridge)
{
    (void)bridge;
}

void CBattalionStandIns::DropComplete(CEnt* airGroup, CBR_Battalion& unit)
{
    (void)airGroup;
    (void)unit;
}

float CBattalionStandIns::Decide(CEnt& decider)
{
    (void)decider;
    return kDecisionDelay;
}

IBattalionPartners& BattalionPartners()
{
    static CBattalionStandIns standIns;
    return standIns;
}
