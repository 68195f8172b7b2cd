#include "Interface/ItfTwoStateElem.h"

#include "Interface/ItfEvent.h"
#include "Interface/WidgetVisuals.h"

void CItfTwoStateElem::ShowLook()
{
    m_looks.Show(m_checked != 0, m_pointerInside != 0, LookColour(), m_layer);
    m_looks.Image().Place(m_pos, m_size);
}

void CItfTwoStateElem::TrackPointer(int32_t eventType)
{
    m_pointerInside = eventType == UIE_MOUSE_IN ? 1 : 0;
    ShowLook();
}

void CItfTwoStateElem::Update()
{
    CItfElem::Update();
    RequestWidgetFlag(*this, m_dataId, m_checked);
    ShowLook();
}

void CItfTwoStateElem::Place()
{
    CItfElem::Place();
    m_looks.Image().Place(m_pos, m_size);
}

void CItfTwoStateElem::SetVisible(bool visible)
{
    CItfElem::SetVisible(visible);
    m_looks.Image().SetVisible(visible);
}
