// The selection's share of the input: the events the input manager offers it first, the clicks
// that select own units and the box selection.
#include "Base/Setup.h"
#include "Game/Ent/Ent.h"
#include "Game/GameWorld.h"
#include "Game/Itf/MapPointer.h"
#include "Game/Itf/MultiSelection.h"
#include "Game/Itf/SelectionLooks.h"
#include "Graphics/GraphicsMgr.h"
#include "Input/InputManager.h"
#include "Input/KeyNames.h"
#include "Interface/ItfEvent.h"
#include "Interface/ItfInputMgr.h"

namespace
{
TPointI CursorNow()
{
    return g_pItfInputMgr ? g_pItfInputMgr->Cursor() : TPointI{};
}
} // namespace

void CMultiSelection::ReceiveMessage(TNodeMsg* msg)
{
    if (msg && msg->scope == MSGSC_INTERFACE && msg->kind == MSG_INPUT_EVENT_SELECTED && msg->data)
        OnOfferedEvent(*static_cast<TItfSelectionData*>(msg->data));
}

void CMultiSelection::OnOfferedEvent(TItfSelectionData& data)
{
    if (!data.event)
        return;
    const TItfEvent& event = *data.event;
    CClickArea* area = data.area;
    // A box selection takes its whole drag.
    if (event.type == UIE_MOUSE_START_DRAG && StartBox(event))
    {
        data.consumed = 1;
        return;
    }
    if (m_boxRunning && (event.type == UIE_MOUSE_DRAG || event.type == UIE_MOUSE_FINAL_DRAG))
    {
        if (event.type == UIE_MOUSE_DRAG)
            StepBox(CursorNow());
        else
            EndBox(event, CursorNow());
        data.consumed = 1;
        return;
    }
    // A double click beside the screens ends a multiple selection and goes on to the others.
    if (m_multiselectMode && event.type == UIE_MOUSE_DOUBLE_CLICK && event.key == KEY_BUTTON_1 &&
        (!area || area->ownerKind != CA_OWNER_ELEMENT))
    {
        Clear();
        m_multiselectMode = 0;
        m_groupLeader = -1;
        Refresh();
        return;
    }
    // The selected entity (or the group entity) hears the event first, unless it is on its own area.
    if (CEnt* target = m_ids.empty() ? nullptr : Leader(); target && !(area && area->ownerId == target->Id()))
    {
        SendNodeMessage(target->Id(), MSGSC_INTERFACE, MSG_INPUT_EVENT_SELECTED, -1, &data);
        if (data.consumed)
            return;
    }
    if (SelectByClick(event, area))
        data.consumed = 1;
}

bool CMultiSelection::SelectByClick(const TItfEvent& event, CClickArea* area)
{
    if (event.type != UIE_MOUSE_CLICK || event.key != KEY_BUTTON_1 || !area || area->ownerKind != CA_OWNER_WORLD)
        return false;
    CEnt* entity = EntityOf(area->ownerId);
    if (!entity || !IsUnitKind(entity->kind) || entity->dead || entity->removed || !entity->gameEntity ||
        entity->gameEntity->side != m_localSide)
        return false;
    if (event.modifiers & MODIFIER_SHIFT)
        AddToMultiSelection(entity);
    else if (GetSingleEntity() != entity || m_groupLeader >= 0)
        SelectEntity(entity);
    return true;
}

bool CMultiSelection::StartBox(const TItfEvent& event)
{
    if (event.key != KEY_BUTTON_1 || !(event.modifiers & MODIFIER_CONTROL))
        return false;
    // A drag that starts on a screen element belongs to it (a screen's background lets it by).
    if (g_pItfInputMgr)
        if (const CClickArea* top = g_pItfInputMgr->TopArea(); top && top->TakesDrags())
            return false;
    m_boxRunning = 1;
    m_boxStart = {event.x, event.y};
    m_looks->ShowBox(BoxRect(m_boxStart, m_boxStart));
    return true;
}

void CMultiSelection::StepBox(const TPointI& cursor)
{
    m_looks->ShowBox(BoxRect(m_boxStart, cursor));
}

void CMultiSelection::EndBox(const TItfEvent& event, const TPointI& cursor)
{
    m_looks->HideBox();
    m_boxRunning = 0;
    if (Locked())
        return;
    // SHIFT keeps one selected battalion that may lead a multiple selection.
    CEnt* kept = nullptr;
    const bool focusCaptured = g_pItfInputMgr && g_pItfInputMgr->FocusCaptured();
    if (!focusCaptured && (event.modifiers & MODIFIER_SHIFT) && !m_ids.empty())
    {
        CEnt* single = GetSingleEntity();
        if (single && !EligibilityError(single))
        {
            SendNodeMessage(single->Id(), MSGSC_INTERFACE, MSG_UNSELECTED, -1, nullptr);
            kept = single;
        }
    }
    if (!kept)
        Clear();
    m_groupLeader = -1;
    // Distances count from the kept unit's group or the kept unit, else from the ground under the cursor.
    TVec3 reference;
    bool hasReference = ReferencePoint(reference);
    if (!hasReference)
        hasReference = MapPointer().Ground(cursor, reference);
    if (hasReference)
        SelectInBox(BoxRect(m_boxStart, cursor), reference);
    if (m_ids.size() > 1)
        m_multiselectMode = 1;
    Refresh();
}

void CMultiSelection::SelectInBox(const TClickRect& rect, const TVec3& reference)
{
    if (!g_pItfInputMgr)
        return;
    std::vector<CClickArea*> areas;
    g_pItfInputMgr->CollectAreasInRect(rect, areas);
    bool someTooFar = false;
    for (CClickArea* area : areas)
    {
        if (!area->selectable)
            continue;
        CEnt* entity = EntityOf(area->ownerId);
        if (!entity || EligibilityError(entity) || IsSelected(entity))
            continue;
        if (!WithinGroupRadius(reference, *entity))
        {
            someTooFar = true;
            continue;
        }
        if (m_ids.size() >= kMaxUnits)
            break;
        AddEntity(*entity);
    }
    if (someTooFar)
        ShowMessage(kErrMultiselSomeTooFar);
}
