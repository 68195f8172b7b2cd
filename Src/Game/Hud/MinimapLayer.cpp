#include "Game/Hud/MinimapLayer.h"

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

int32_t CMML_Domination::Init(CIE_MiniMap& element, uint32_t drawLayer)
{
    return CMinimapLayer::Init(element, drawLayer);
}

void CMML_Domination::SetEnabled(bool enabled)
{
    CMinimapLayer::SetEnabled(enabled);
}

void CMML_Domination::Show(bool shown)
{
    (void)shown;
}

void CMML_Domination::Rebuild()
{
}

void CMML_Domination::Update()
{
}

int32_t CMML_Supplies::Init(CIE_MiniMap& element, uint32_t drawLayer)
{
    return CMinimapLayer::Init(element, drawLayer);
}

void CMML_Supplies::SetEnabled(bool enabled)
{
    CMinimapLayer::SetEnabled(enabled);
}

void CMML_Supplies::Show(bool shown)
{
    (void)shown;
}

void CMML_Supplies::Rebuild()
{
}

void CMML_Supplies::Update()
{
}
