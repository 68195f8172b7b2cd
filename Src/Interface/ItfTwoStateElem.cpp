/*
 * Keeps the picture in step with the element: a change of flag, pointer, place or visibility is
 * passed on to the image of m_looks by the method that handles it.
 */
#include "Interface/ItfTwoStateElem.h"

#include "Interface/ItfEvent.h"
#include "Interface/ItfReader.h"
#include "Interface/WidgetVisuals.h"

int32_t CItfTwoStateElem::ReadSize(const TDtbNode* node, CItfReader& reader)
{
    // Taken before the read as the fallback size; when the read fails, the element's size is left
    // alone.
    const TPointI unchecked = m_looks.UncheckedSize();
    int32_t size[2] = {unchecked.x, unchecked.y};
    if (reader.ReadInt2(node, "SIZE", size) != 0)
        return 1;
    SetSize(size[0], size[1]);
    return 0;
}

void CItfTwoStateElem::FinishInit()
{
    ShowLook();
    m_looks.Image().SetVisible(IsVisible());
    CreateClickArea();
}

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
    // Asked before ShowLook, so the look chosen this frame follows the owner's answer.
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
