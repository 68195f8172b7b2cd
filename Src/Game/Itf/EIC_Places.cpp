/*
 * Gives the fixed places one shared controller that shows a screen on selection and turns a
 * first-button click into a selection. The click goes from HandleMessage to SelectOnClick, which
 * works on the global multi-selection.
 */
#include "Game/Itf/EIC_Places.h"

#include "Game/Ent/Ent.h"
#include "Game/Itf/MultiSelection.h"
#include "Interface/ItfEvent.h"

CEIC_Place::~CEIC_Place()
{
    ReleaseScreen(m_screen);
}

void CEIC_Place::Open(CEnt* ownerEnt)
{
    CEntItfCtr::Open(ownerEnt);
    // Opening again keeps the screen already held.
    if (!m_screen)
        m_screen = ObtainScreen(m_screenName);
}

bool CEIC_Place::HandleMessage(TNodeMsg& msg)
{
    switch (msg.kind)
    {
    case MSG_INPUT_EVENT:
        if (const auto* input = static_cast<const TItfInputData*>(msg.data);
            input && input->event && input->event->type == UIE_MOUSE_CLICK && input->event->key == KEY_BUTTON_1)
            SelectOnClick();
        return true;
    case MSG_INPUT_EVENT_SELECTED:
        if (auto* offered = static_cast<TItfSelectionData*>(msg.data))
            offered->consumed = 0;
        return true;
    case MSG_SELECTED:
        ShowScreen(m_screen);
        return true;
    case MSG_UNSELECTED:
        HideScreen(m_screen);
        return true;
    case MSG_INTERFACE:
        return true;
    default:
        return false;
    }
}

void CEIC_Place::SelectOnClick() const
{
    CMultiSelection* selection = g_pMultiSelection;
    if (!selection || !m_owner || selection->OrdersInFlight())
        return;
    // The selection is marked as handled by the panel before it changes. A group goes through
    // SelectGroup, while a single place first clears the old selection and then adds itself.
    selection->SetPanelHandled(true);
    if (m_owner->kind == ENT_GROUP)
    {
        selection->SelectGroup(m_owner);
        return;
    }
    selection->Clear();
    selection->SelectEntity(m_owner);
}
