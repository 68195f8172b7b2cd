/*
 * Routes each frame's input to the nodes that should hear it. Update clears out dead areas,
 * gathers a TItfInputFrame and passes it to DispatchInput, which finds the areas under the cursor,
 * steps the drag and the hover, then sends each raw event down the pointer or the key road.
 * m_areas owns the click areas, while m_frame, m_hits, m_hovered, m_topArea and m_pressArea only
 * borrow them. Deletion therefore just marks an area, and the memory is freed at the start of a
 * later Update, when no dispatch is walking those pointers.
 */
#include "Interface/ItfInputMgr.h"

#include "Base/Node.h"
#include "DevTools/DebugDrawMgr.h"
#include "Graphics/Cursor.h"
#include "Graphics/GraphicsMgr.h"
#include "Input/InputManager.h"
#include "Input/KeyNames.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

CItfInputMgr* g_pItfInputMgr = nullptr;

namespace
{
constexpr uint32_t kDebugTextColour = 0xFFFFFFFF;
constexpr int32_t kDebugTextX = 10;
constexpr int32_t kDebugTextY = 40;
constexpr int32_t kDebugLineHeight = 14;

// Turns a raw event into an interface event; false for one that has no translation.
bool TranslateRawEvent(const TRawInputEvent& raw, TItfEvent& out)
{
    out.key = static_cast<int32_t>(raw.key);
    out.wheel = 0;
    switch (raw.type)
    {
    case RAWINPUT_DOWN:
        out.type = UIE_KEY_DOWN;
        return true;
    case RAWINPUT_UP:
        out.type = UIE_KEY_UP;
        return true;
    case RAWINPUT_STROKE:
        // Only buttons 1 and 2 make clicks. A stroke of another mouse button stays UIE_KEY_STROKE,
        // but IsPointerEvent still sends it the pointer's way because of its key.
        out.type = out.key == KEY_BUTTON_1 || out.key == KEY_BUTTON_2 ? UIE_MOUSE_CLICK : UIE_KEY_STROKE;
        return true;
    case RAWINPUT_TEXT:
        out.type = UIE_TEXT;
        // The key is cleared for events that have none, so that IsPointerEvent cannot take text
        // for a mouse button event.
        out.key = 0;
        return true;
    case RAWINPUT_MOUSE_MOVED:
        out.type = UIE_MOUSE_MOVE;
        out.key = 0;
        return true;
    case RAWINPUT_WHEEL:
        out.type = UIE_MOUSE_WHEEL;
        out.key = 0;
        out.wheel = raw.value;
        return true;
    case RAWINPUT_DOUBLE_CLICK:
        out.type = UIE_MOUSE_DOUBLE_CLICK;
        return true;
    default:
        return false;
    }
}

// Pointer events, and key events of the mouse buttons, go the pointer's road.
bool IsPointerEvent(const TItfEvent& event)
{
    return (event.type >= UIE_MOUSE_IN && event.type <= UIE_MOUSE_WHEEL) ||
           (event.key >= KEY_BUTTON_1 && event.key <= KEY_BUTTON_8);
}

// The depth an area is sorted by: a NaN depth counts as the farthest, so that the order stays
// strict and weak whatever the depths.
float SortDepth(const CClickArea& area)
{
    return std::isnan(area.depth) ? std::numeric_limits<float>::infinity() : area.depth;
}

// The top-most first: higher owner kind, then higher priority, then the nearer.
bool StandsBefore(const CClickArea& a, const CClickArea& b)
{
    if (a.ownerKind != b.ownerKind)
        return a.ownerKind > b.ownerKind;
    if (a.priority != b.priority)
        return a.priority > b.priority;
    // Depth decides only between equals in kind and priority: at the same kind, priority 2 at
    // depth 90 stands before priority 1 at depth 5.
    return SortDepth(a) < SortDepth(b);
}

// A stable sort: equal keys keep the vector's order. A merge sort, so that a box selection that
// meets hundreds of areas does not pay an exchange sort's square.
void SortTopMostFirst(std::vector<CClickArea*>& areas)
{
    std::stable_sort(areas.begin(), areas.end(),
                     [](const CClickArea* a, const CClickArea* b) { return StandsBefore(*a, *b); });
}
} // namespace

CItfInputMgr::CItfInputMgr() = default;

CItfInputMgr::~CItfInputMgr() = default;

// --- click areas ---

CCA_2D_Box* CItfInputMgr::CreateClickArea(const CNode* owner)
{
    // The cast relies on CClickArea::Create making a CCA_2D_Box for CA_2D_BOX; a null result
    // passes through unchanged.
    return static_cast<CCA_2D_Box*>(CreateClickAreaOfType(CA_2D_BOX, CA_OWNER_ELEMENT, owner));
}

CClickArea* CItfInputMgr::CreateClickAreaOfType(int32_t type, int32_t ownerKind, const CNode* owner)
{
    std::unique_ptr<CClickArea> area = CClickArea::Create(type);
    if (!area)
        return nullptr;
    area->SetOwner(ownerKind, owner);
    return AddClickArea(std::move(area));
}

CClickArea* CItfInputMgr::AddClickArea(std::unique_ptr<CClickArea> area)
{
    if (!area)
        return nullptr;
    // DeleteClickArea compares this pointer and ignores areas that belong to another manager.
    area->manager = this;
    m_areas.push_back(std::move(area));
    CClickArea* added = m_areas.back().get();
    if (added->enabled)
        PushClickArea(added);
    return added;
}

void CItfInputMgr::DeleteClickArea(CClickArea* area)
{
    if (!area || area->manager != this || area->deleted)
        return;
    // Only marks the area, so a receiver may delete one while a dispatch still holds its pointer.
    // Clearing enabled as well takes it out of hit tests at once; DropDeletedAreas frees it later.
    // A second call for the same area does nothing.
    area->deleted = 1;
    area->enabled = 0;
    m_listDirty = 1;
    m_vectorDirty = 1;
}

void CItfInputMgr::PushClickArea(CClickArea* area)
{
    // inFrameVector keeps an area from entering twice, for example when it is disabled and enabled
    // again before CompactFrame has run; it then keeps its old place.
    if (!area || area->inFrameVector || area->deleted)
        return;
    area->inFrameVector = 1;
    // The position matters because the later sort is stable. Pushing 2D A, 3D X and 2D B leaves B,
    // A, X: among equal sort keys the newest 2D area wins, and 2D areas come before 3D ones.
    if (area->Is3D())
        m_frame.push_back(area);
    else
        m_frame.insert(m_frame.begin(), area);
}

void CItfInputMgr::DropDeletedAreas()
{
    // The frame's vector lets go of the deleted areas before they are freed.
    CompactFrame();
    // The borrowed pointers are cleared before the erase below frees their areas. A hovered area
    // that was deleted thus gets no UIE_MOUSE_OUT.
    if (m_hovered && m_hovered->deleted)
        m_hovered = nullptr;
    if (m_topArea && m_topArea->deleted)
        m_topArea = nullptr;
    if (m_pressArea && m_pressArea->deleted)
        m_pressArea = nullptr;
    std::erase_if(m_areas, [](const std::unique_ptr<CClickArea>& area) { return area->deleted != 0; });
    m_listDirty = 0;
}

void CItfInputMgr::CompactFrame()
{
    std::erase_if(m_frame,
                  [](CClickArea* area)
                  {
                      const bool drop = !area->enabled || area->deleted;
                      // Resetting the flag lets PushClickArea take a disabled area in again once
                      // it is enabled.
                      if (drop)
                          area->inFrameVector = 0;
                      return drop;
                  });
    m_vectorDirty = 0;
}

template <typename THolds> void CItfInputMgr::CollectAreas(THolds holds, std::vector<CClickArea*>& out)
{
    // While frozen the result stays empty, so DispatchInput finds no top area and a hovered area
    // is sent its UIE_MOUSE_OUT.
    out.clear();
    if (m_frozen)
        return;
    for (CClickArea* area : m_frame)
    {
        if (!area->enabled || area->deleted || !holds(*area))
            continue;
        // Runs only for areas that passed the test, and before the sort, so the order is built
        // from the values this call leaves.
        area->FollowOwnerVisual();
        out.push_back(area);
    }
    SortTopMostFirst(out);
}

void CItfInputMgr::CollectAreasAt(const TPointI& point, std::vector<CClickArea*>& out)
{
    CollectAreas([&point](CClickArea& area) { return area.ContainsPoint(point); }, out);
}

void CItfInputMgr::CollectAreasInRect(const TClickRect& rect, std::vector<CClickArea*>& out)
{
    CollectAreas([&rect](CClickArea& area) { return area.IntersectsRect(rect); }, out);
}

// --- the frame ---

void CItfInputMgr::Update()
{
    // Deleted areas go first, before anything below can reach them. DropDeletedAreas also compacts
    // the frame's vector and clears m_vectorDirty, so the second check has work only when areas
    // were merely disabled.
    if (m_listDirty)
        DropDeletedAreas();
    if (m_vectorDirty)
        CompactFrame();
    TItfInputFrame frame;
    if (g_pInputMgr)
    {
        frame.eventCount = g_pInputMgr->EventCount();
        // DispatchInput indexes from this pointer, which needs the input manager's events to lie
        // in one contiguous array; with no events it is null and is not read.
        frame.events = frame.eventCount > 0 ? &g_pInputMgr->Event(0) : nullptr;
        frame.modifiers = g_pInputMgr->ModifierMask();
        frame.dragging = g_pInputMgr->Dragging();
        frame.dragButton = g_pInputMgr->DragButton();
        frame.buttonWentDown = g_pInputMgr->ButtonWentDown();
    }
    if (const CCursor* cursor = g_pGraphicsMgr ? g_pGraphicsMgr->Cursor() : nullptr)
        frame.cursor = {cursor->X(), cursor->Y()};
    DispatchInput(frame);
    if (m_selectionAfterUpdate)
        m_selectionAfterUpdate();
}

void CItfInputMgr::DispatchInput(const TItfInputFrame& frame)
{
    m_cursor = frame.cursor;
    if (m_selectionDispatchStart)
        m_selectionDispatchStart();
    // Without capture the focus list lasts until the next dispatch, so a node keeps its focus only
    // by adding itself again.
    if (!m_focusCaptured)
        m_focus.clear();
    CollectAreasAt(frame.cursor, m_hits);
    m_topArea = m_hits.empty() ? nullptr : m_hits.front();
    if (frame.buttonWentDown)
    {
        // The press is remembered here because the drag may be reported only in a later frame,
        // when the cursor has already moved and another area may be on top.
        m_dragStart = frame.cursor;
        m_pressArea = m_topArea;
    }

    TItfEvent base;
    base.modifiers = frame.modifiers;
    base.x = frame.cursor.x;
    base.y = frame.cursor.y;
    // m_dragBoxActive tells whether a drag was running before: dragging without it starts one, and
    // no dragging with it ends one.
    if (frame.dragging)
        StepDrag(frame);
    else if (m_dragBoxActive)
        EndDrag(frame);
    // Hover stands still during a drag; in the frame the drag ends it catches up, after
    // UIE_MOUSE_FINAL_DRAG has gone out.
    if (!frame.dragging)
        UpdateHover(base);

    for (int32_t i = 0; i < frame.eventCount; ++i)
    {
        // Each event starts from a fresh copy of base, so the events of one frame share its cursor
        // position and modifiers but no key or wheel value.
        TItfEvent event = base;
        if (!TranslateRawEvent(frame.events[i], event))
            continue;
        if (IsPointerEvent(event))
            DispatchPointer(event);
        else
            DispatchKey(event);
    }
}

void CItfInputMgr::UpdateHover(const TItfEvent& base)
{
    if (m_topArea == m_hovered)
        return;
    if (CClickArea* old = m_hovered)
    {
        // Out is sent before in: moving from A straight to B gives A its UIE_MOUSE_OUT, then B its
        // UIE_MOUSE_IN. Moving onto empty ground sends just the first.
        SendHover(UIE_MOUSE_OUT, base, *old);
        m_hovered = nullptr;
    }
    if (CClickArea* top = m_topArea)
    {
        SendHover(UIE_MOUSE_IN, base, *top);
        m_hovered = top;
    }
}

void CItfInputMgr::SendHover(int32_t type, const TItfEvent& base, CClickArea& area)
{
    TItfEvent event = base;
    event.type = type;
    SendToNode(area.ownerId, event, &area);
    // The selection hears of the hover too, but its answer is ignored because the owner has
    // already been told.
    OfferToSelection(event, &area);
}

TItfEvent CItfInputMgr::DragEvent(int32_t type, int32_t key, uint32_t modifiers) const
{
    TItfEvent event;
    event.type = type;
    event.key = key;
    event.modifiers = modifiers;
    // The point is where the button went down, not the cursor: a drag from (100, 50) to (300, 200)
    // still reports (100, 50) in its final event.
    event.x = m_dragStart.x;
    event.y = m_dragStart.y;
    return event;
}

void CItfInputMgr::StepDrag(const TItfInputFrame& frame)
{
    // The first frame of a drag chooses who receives it and returns; UIE_MOUSE_DRAG begins with
    // the next frame. The choice is kept in m_boxSelection and m_dragOwner until EndDrag.
    if (!m_dragBoxActive)
    {
        const TItfEvent event = DragEvent(UIE_MOUSE_START_DRAG, frame.dragButton, frame.modifiers);
        m_dragBoxActive = 1;
        m_dragKey = frame.dragButton;
        m_dragOwner = -1;
        // The selection may take the drag as a box selection: then the whole drag is its. A drag
        // pressed on a screen is offered with that screen's area, so that the selected unit does
        // not take it for one on the map.
        CClickArea* onScreen =
            m_pressArea && m_pressArea->ownerKind == CA_OWNER_ELEMENT && !m_pressArea->deleted ? m_pressArea : nullptr;
        m_boxSelection = OfferToSelection(event, onScreen) ? 1 : 0;
        if (m_boxSelection)
            return;
        // The owner hears which of its areas the drag started on (a list's knob or its rows).
        CClickArea* dragArea = nullptr;
        // Walks the areas under this frame's cursor, top-most first, and stops at the first that
        // accepts a drag start; an area that refuses lets the one below it have the drag.
        for (CClickArea* area : m_hits)
            if (area->Accepts(event))
            {
                m_dragOwner = area->ownerId;
                dragArea = area;
                break;
            }
        if (m_dragOwner != -1)
            SendToNode(m_dragOwner, event, dragArea);
        else
            SendDragToScreens(event);
        return;
    }
    // A drag with no owner is offered to the selection anew each frame, even if it declined the
    // start, and reaches the screens only when declined again.
    const TItfEvent event = DragEvent(UIE_MOUSE_DRAG, m_dragKey, frame.modifiers);
    if (m_boxSelection)
        OfferToSelection(event, nullptr);
    else if (m_dragOwner != -1)
        SendToNode(m_dragOwner, event, nullptr);
    else if (!OfferToSelection(event, nullptr))
        SendDragToScreens(event);
}

void CItfInputMgr::EndDrag(const TItfInputFrame& frame)
{
    const TItfEvent event = DragEvent(UIE_MOUSE_FINAL_DRAG, m_dragKey, frame.modifiers);
    // The receiver is copied out and the drag state reset before anything is sent, so the manager
    // already counts the drag as over while the receivers handle the final event.
    const int32_t owner = m_dragOwner;
    const bool box = m_boxSelection != 0;
    m_dragBoxActive = 0;
    m_boxSelection = 0;
    m_dragOwner = -1;
    if (box)
        OfferToSelection(event, nullptr);
    else if (owner != -1)
        SendToNode(owner, event, nullptr);
    else if (!OfferToSelection(event, nullptr))
        SendDragToScreens(event);
}

void CItfInputMgr::DispatchPointer(const TItfEvent& event)
{
    if (event.key == KEY_BUTTON_1 && m_focusedElem != -1)
    {
        const int32_t focused = m_focusedElem;
        // Cleared before the message goes out, so a focus that the receiver sets in answer is not
        // wiped afterwards. The old element is told only if it is still in the focus list.
        m_focusedElem = -1;
        if (HasFocus(focused))
            SendFocusLost(focused);
    }
    // The selection has first refusal: an event it consumes reaches neither the screens nor the
    // area's owner.
    if (OfferToSelection(event, m_topArea))
        return;
    if (!m_topArea || m_topArea->PassesThrough(event))
        SendInputToScreens(event);
    else
        SendToNode(m_topArea->ownerId, event, m_topArea);
}

void CItfInputMgr::DispatchKey(const TItfEvent& event)
{
    if (m_keysBlocked)
        return;
    if (m_focusCaptured)
    {
        // Under capture the key goes to the focus holders alone; neither the selection nor the
        // listeners hear it. The copy lets a receiver change the focus list during the walk.
        const std::vector<int32_t> focus = m_focus;
        for (int32_t id : focus)
            SendToNode(id, event, nullptr);
        return;
    }
    // The answer is ignored, so the listeners get the key even when the selection consumed it.
    OfferToSelection(event, nullptr);
    // Receivers may leave the list while it is walked: the walk goes over a copy.
    const std::vector<int32_t> listeners = m_listeners;
    // A listener removed by an earlier receiver in this walk is still sent the current event.
    for (int32_t id : listeners)
        SendToNode(id, event, nullptr);
}

// --- receivers ---

void CItfInputMgr::SendToNode(int32_t nodeId, const TItfEvent& event, CClickArea* area) const
{
    if (nodeId < 0)
        return;
    // The data lives on this stack frame, so a receiver must not keep the pointer or the event
    // pointer inside it after the send returns.
    TItfInputData data{&event, area};
    SendNodeMessage(nodeId, MSGSC_INTERFACE, MSG_INPUT_EVENT, -1, &data);
}

void CItfInputMgr::SendFocusLost(int32_t nodeId) const
{
    TItfMsgData data = MakeItfCommand(kItfCmdNoLongerEliteKeyReceiver, "NOLONGER_ELITE_KEY_RECEIVER");
    SendNodeMessage(nodeId, MSGSC_INTERFACE, MSG_INTERFACE, -1, &data);
}

void CItfInputMgr::SendInputToScreens(const TItfEvent& event) const
{
    if (m_receivers)
        m_receivers->SendInputToScreens(event);
}

void CItfInputMgr::SendDragToScreens(const TItfEvent& event) const
{
    if (m_receivers)
        m_receivers->SendDragToScreens(event);
}

void CItfInputMgr::AddListener(int32_t nodeId)
{
    // Duplicates are not filtered: a node added twice hears each key twice, while a single
    // RemoveListener takes out both entries.
    m_listeners.push_back(nodeId);
}

void CItfInputMgr::RemoveListener(int32_t nodeId)
{
    std::erase(m_listeners, nodeId);
}

bool CItfInputMgr::OfferToSelection(const TItfEvent& event, CClickArea* area)
{
    // False reads as declined, so callers carry on to the owner or the screens as they would after
    // a refusal.
    if (m_frozen || m_selectionNode < 0)
        return false;
    TItfSelectionData data;
    data.event = &event;
    data.area = area;
    // Delivery must finish before this call returns, since the consumed flag is read straight
    // after it.
    SendNodeMessage(m_selectionNode, MSGSC_INTERFACE, MSG_INPUT_EVENT_SELECTED, -1, &data);
    return data.consumed != 0;
}

// --- focus ---

void CItfInputMgr::SetFocusCaptured(bool on)
{
    if (!on)
    {
        // Turning capture off leaves the focus list as it is; the next DispatchInput clears it.
        m_focusCaptured = 0;
        return;
    }
    // The list is emptied before the holders are told, so they can add or remove focus without
    // disturbing this walk. Turning capture on again while it is on also drops the current
    // holders, so a new holder has to be added after that.
    const std::vector<int32_t> losing = std::move(m_focus);
    m_focus.clear();
    for (int32_t id : losing)
        SendFocusLost(id);
    m_focusCaptured = 1;
}

void CItfInputMgr::AddFocus(int32_t nodeId)
{
    // Keeps ids unique, so a captured key reaches each holder once.
    if (!HasFocus(nodeId))
        m_focus.push_back(nodeId);
}

void CItfInputMgr::RemoveFocus(int32_t nodeId)
{
    std::erase(m_focus, nodeId);
}

bool CItfInputMgr::HasFocus(int32_t nodeId) const
{
    return std::find(m_focus.begin(), m_focus.end(), nodeId) != m_focus.end();
}

// --- developer overlay ---

std::vector<std::string> CItfInputMgr::DebugInfoLines() const
{
    // Gives two lines without a top area and five with one; the first is always the ground
    // position under the cursor or its invalid mark.
    std::vector<std::string> lines;
    char text[160];
    TVec3 ground;
    if (g_pGraphicsMgr &&
        g_pGraphicsMgr->ScreenToGround(static_cast<float>(m_cursor.x), static_cast<float>(m_cursor.y), ground))
    {
        char point[96];
        std::snprintf(point, sizeof(point), "( %5.2f, %5.2f, %5.2f )", ground.x, ground.y, ground.z);
        std::snprintf(text, sizeof(text), "Pos cursor mundo: %s", point);
    }
    else
        std::snprintf(text, sizeof(text), "Pos cursor mundo: %s", "<INVALID POS>");
    lines.emplace_back(text);
    if (!m_topArea)
    {
        lines.emplace_back("No top CA!");
        return lines;
    }
    lines.emplace_back("Top CA info:");
    std::snprintf(text, sizeof(text), "- TYPE:  %s", ClickAreaTypeName(m_topArea->GetType()));
    lines.emplace_back(text);
    std::snprintf(text, sizeof(text), "- OWNER: %i", m_topArea->ownerId);
    lines.emplace_back(text);
    // The name lookup is an optional hook; without it, or when it knows no name, the line shows
    // "<NO ENT>".
    const char* name = m_ownerName ? m_ownerName(m_topArea->ownerId) : nullptr;
    std::snprintf(text, sizeof(text), "   name: %s", name ? name : "<NO ENT>");
    lines.emplace_back(text);
    return lines;
}

void CItfInputMgr::DrawDebugInfo(CDebugDrawMgr& debug, bool outlines) const
{
    int32_t y = kDebugTextY;
    for (const std::string& line : DebugInfoLines())
    {
        // Passed through "%s" so that a percent sign in an owner's name is not read as a format.
        // Five lines stand at y 40, 54, 68, 82 and 96.
        debug.DebugText(kDebugTextX, y, kDebugTextColour, "%s", line.c_str());
        y += kDebugLineHeight;
    }
    if (!outlines)
        return;
    // Each outline stands over its area.
    const CDebugDrawMgr::CAnchored anchored(debug);
    // The vector can still hold disabled or deleted areas until the next compaction, hence the
    // test.
    for (const CClickArea* area : m_frame)
        if (area->enabled && !area->deleted)
            area->DrawDebugOutline(debug);
}
