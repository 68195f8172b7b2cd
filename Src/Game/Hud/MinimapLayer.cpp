/*
 * Holds what the minimap layers share: the widget, the draw layer, the switch, and a test that
 * turns the grid's lingering changed flag into a single rebuild.
 */
#include "Game/Hud/MinimapLayer.h"

#include "Game/DominationGrid.h"
#include "Game/Game.h"
#include "Game/GameWorld.h"
#include "Game/Hud/IE_MiniMap.h"

int32_t CMinimapLayer::Init(CIE_MiniMap& element, uint32_t drawLayer)
{
    m_element = &element;
    m_drawLayer = drawLayer;
    return 0;
}

void CMinimapLayer::SetEnabled(bool enabled)
{
    m_enabled = enabled ? 1 : 0;
}

const CDominationGrid* CMinimapLayer::BattleDominationGrid()
{
    const CGameWorld* world = g_pGame ? g_pGame->GameWorld() : nullptr;
    return world ? world->dominationGrid.get() : nullptr;
}

bool CMinimapLayer::TakeGridChange(const CDominationGrid* grid)
{
    if (!grid)
        return false;
    // A flag already set at the previous call is the same change; it counts again only after a
    // call that saw it clear.
    const bool fresh = grid != m_seenGrid || (grid->changed && !m_seenChange);
    m_seenGrid = grid;
    m_seenChange = grid->changed;
    return fresh;
}

bool CMinimapLayer::ElementShown() const
{
    return m_element && m_element->Shown();
}
