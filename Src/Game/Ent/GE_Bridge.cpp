/*
 * Keeps a bridge level with the ground and in the hands of whoever dominates its cell. Init runs
 * the base first and then moves the owner entity to the height DeckHeight computes; Update never
 * raises or lowers the deck afterwards. Update asks the domination grid for the holder each time
 * it runs and acts only when that side differs from the bridge's own.
 */
#include "Game/Ent/GE_Bridge.h"

#include "Game/DominationGrid.h"
#include "Game/Ent/Ent.h"
#include "Game/Ent/EntKinds.h"
#include "Game/Ent/GE_InfoAnswers.h"
#include "Game/GameWorld.h"
#include "Game/Logistics/TerrainMap.h"
#include "Game/SaveStream.h"

#include <cmath>

namespace
{
float GroundAt(float x, float y)
{
    return g_pTerrainMap ? g_pTerrainMap->GroundHeightAt(x, y) : 0.0f;
}
} // namespace

float CGE_Bridge::DeckHeight(float x, float y, float angle, bool light)
{
    // The two ends lie opposite each other about the centre: with angle 0 and x = 1000 the ground
    // is sampled at x = 1175 and 825, and heights of 10 and 20 there give a heavy bridge a deck at
    // 15.
    const float dx = kHalfLength * std::cos(angle);
    const float dy = kHalfLength * std::sin(angle);
    const float z = (GroundAt(x + dx, y + dy) + GroundAt(x - dx, y - dy)) * 0.5f;
    return light ? z - kLightDrop : z;
}

bool CGE_Bridge::Usable(const CGameEntity& entity)
{
    const CEnt* owner = entity.owner;
    return entity.destroyed == 0 && (!owner || !owner->brain || owner->brain->StateValue() == 0);
}

int32_t CGE_Bridge::Init(CEnt* ownerEnt, const TDtbNode* block, const TDtbReadCtx* ctx)
{
    const int32_t result = CGameEntity::Init(ownerEnt, block, ctx);
    integrity = maxIntegrity = kIntegrity;
    if (owner)
    {
        const TVec3& at = owner->position;
        owner->SetPosition({at.x, at.y, DeckHeight(at.x, at.y, owner->heading, owner->kind == ENT_BRIDGE_LIGHT)});
    }
    return result;
}

void CGE_Bridge::Update()
{
    CGameEntity::Update();
    if (!owner || !g_pGameWorld || !g_pGameWorld->dominationGrid)
        return;
    const CDominationGrid& grid = *g_pGameWorld->dominationGrid;
    const int32_t held = grid.GetSideAt(owner->position.x, owner->position.y);
    if (held == side)
        return;
    SetFaction(held);
    const int32_t shown = static_cast<int32_t>(grid.CellAt(owner->position.x, owner->position.y).value);
    // A cell value outside the country range leaves the old country in place, so only the side
    // changes.
    if (shown >= 0 && shown < kCountryCount)
        country = shown;
}

int32_t CGE_Bridge::GetInfoText(TInfoTextRequest& request) const
{
    switch (request.item)
    {
    case INFO_ENTTYPE:
        return AnswerInt(request, owner ? owner->kind : ENT_UNKNOWN);
    case INFO_STATE:
        return AnswerInt(request, BrainStateOf(*this));
    case INFO_HEALTH_PERC:
        return AnswerReal(request, HealthShareOf(*this));
    default:
        return CGameEntity::GetInfoText(request);
    }
}

void CGE_Bridge::Save(CSaveStream& stream)
{
    CGameEntity::Save(stream);
    stream.WriteMarker();
    stream.WriteMarker();
}

void CGE_Bridge::Load(CSaveStream& stream)
{
    CGameEntity::Load(stream);
    // Nothing lies between the two markers, yet both must be read, or whatever follows in the
    // stream is read out of place.
    stream.ReadMarker();
    stream.ReadMarker();
    RefreshCircle();
}
