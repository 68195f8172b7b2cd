// The battalions' answers from the minefields they lay and the structures they sabotage.
#include "Game/Ent/Brain/BattalionPartners.h"

#include "Game/Ent/Brain/BR_Battalion.h"
#include "Game/Ent/Brain/BR_Structure.h"
#include "Game/Ent/Ent.h"
#include "Game/Ent/GE_Minefield.h"
#include "Game/GameWorld.h"

#include <cstdio>

namespace
{
constexpr const char* kMinefieldScript = "MineField";
} // namespace

CEnt* CBattalionPartners::LayMinefield(CBR_Battalion& unit)
{
    // The world, the owner and the game entity are all checked before anything is created, so an
    // early null return leaves no entity behind.
    const CGE_Battalion* layer = unit.Unit();
    if (!g_pGameWorld || !unit.owner || !layer)
        return nullptr;
    const TVec2 at{unit.owner->position.x, unit.owner->position.y};
    CEnt* field = g_pGameWorld->CreateEntity(kMinefieldScript, 0.0f, layer->side, layer->country, at);
    if (!field)
        return nullptr;
    if (field->gameEntity)
        field->gameEntity->SetFaction(layer->side);
    // Set through the shared setter because the new entity may have no CGE_Minefield; its density
    // then goes into m_densities under its node id.
    SetMineDensity(*field, kFreshDensity);
    return field;
}

// Reads the game entity first and falls back to m_densities. A fallback field with no entry counts
// as full: 1.0, not the fresh 0.0001.
float CBattalionPartners::MineDensity(const CEnt& field) const
{
    if (const auto* mines = dynamic_cast<const CGE_Minefield*>(field.gameEntity.get()))
        return mines->density;
    const auto found = m_densities.find(field.Id());
    return found == m_densities.end() ? kFullDensity : found->second;
}

// Must branch on the same cast as MineDensity, or a written density would not be the one read
// back.
void CBattalionPartners::SetMineDensity(CEnt& field, float density)
{
    if (auto* mines = dynamic_cast<CGE_Minefield*>(field.gameEntity.get()))
        mines->SetDensity(density);
    else
        m_densities[field.Id()] = density;
}

void CBattalionPartners::ArmSabotage(CEnt& target, float now, float destructTime)
{
    auto* structure = dynamic_cast<CBR_Structure*>(target.brain.get());
    // A target without a structure brain gives null here, so Arm is not called and the ledger
    // stays untouched; the refusal is still logged below.
    const bool armed = structure && structure->Arm(now, destructTime);
    // The strategic brain's ledger keeps the side whose charge will bring a bridge down.
    if (armed && (target.kind == ENT_BRIDGE_LIGHT || target.kind == ENT_BRIDGE_HEAVY) && g_pGameWorld &&
        g_pGameWorld->strategicBrain)
        g_pGameWorld->strategicBrain->Bridges().ChargeLaid(target.Id(), WorkingSide(target, BST_SABOTAGING));
    char text[96];
    if (armed)
        std::snprintf(text, sizeof text, "sabotaged, destroyed at %.1f", static_cast<double>(destructTime));
    else
        std::snprintf(text, sizeof text, "sabotage refused: nothing standing to blow up");
    BrainLog().Write(now, target.Id(), target.name.c_str(), text);
}
