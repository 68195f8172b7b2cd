// The interface input manager (`CItfInputMgr`, g_pItfInputMgr): every frame it decides who
// receives each input event of the frame: the selection first, then the owner of the top click
// area under the cursor, the interface manager's receivers for what no area takes, and for keys
// the listening nodes or, while the focus is captured, only the focus list. It owns every click
// area made through it (deleted ones are freed at the next Update, so a pointer handed out with
// an event stays valid for the rest of the frame), keeps the frame's vector of enabled areas (2D
// in front, 3D behind), the hovered area, the drag and its owner, and the keyboard focus.
// Receivers are node ids reached by node messages (scope MSGSC_INTERFACE, kind MSG_INPUT_EVENT,
// data TItfInputData); an id whose node is gone is skipped. Main thread only; one instance.
#pragma once

#include "Base/Maths.h"
#include "Interface/ClickArea.h"
#include "Interface/ItfEvent.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CDebugDrawMgr;
class CNode;
struct TRawInputEvent;

// The interface manager's receiver lists: the nodes that take the pointer events no click area
// took (drags, and the rest). The interface manager implements it and is set at start-up.
class IItfPointerReceivers
{
public:
    virtual ~IItfPointerReceivers() = default;
    // Every node of the drag receiver list gets the event with no click area.
    virtual void SendDragToScreens(const TItfEvent& event) = 0;
    // Every node of the input receiver list gets the event with no click area.
    virtual void SendInputToScreens(const TItfEvent& event) = 0;
};

// One frame of input as the dispatch reads it: the raw events in queue order and the state of
// the devices and the cursor after the poll.
struct TItfInputFrame
{
    const TRawInputEvent* events = nullptr;
    int32_t eventCount = 0;
    uint32_t modifiers = 0;
    TPointI cursor;
    bool dragging = false;       // a drag is under way
    int32_t dragButton = 0;      // the key index of its button
    bool buttonWentDown = false; // a mouse button went down this frame
};

// The command a node gets when it loses the keyboard focus.
inline constexpr int32_t kItfCmdNoLongerEliteKeyReceiver = 6;

class CItfInputMgr
{
public:
    CItfInputMgr();
    // Frees every click area it owns.
    ~CItfInputMgr();
    CItfInputMgr(const CItfInputMgr&) = delete;
    CItfInputMgr& operator=(const CItfInputMgr&) = delete;

    // --- click areas ---
    // A screen box for an owner (an interface element: owner kind 1), owned here, not enabled yet.
    CCA_2D_Box* CreateClickArea(const CNode* owner);
    // An area of a type (0..3) for an owner of a kind, owned here, not enabled; null for a bad type.
    CClickArea* CreateClickAreaOfType(int32_t type, int32_t ownerKind, const CNode* owner);
    // Takes ownership of an area made elsewhere; returns it.
    CClickArea* AddClickArea(std::unique_ptr<CClickArea> area);
    // Marks an area deleted: it leaves the frame at once and is freed at the next Update (the
    // hovered area is forgotten then). Null, or an area another manager owns: nothing.
    void DeleteClickArea(CClickArea* area);
    // Registers an area for the frame: 3D areas at the back, 2D areas at the front (a later 2D
    // area stands before an earlier one). An area already registered stays where it is.
    void PushClickArea(CClickArea* area);
    // An area went off: the frame's vector is compacted at the next Update.
    void MarkVectorDirty() { m_vectorDirty = 1; }

    // --- the frame ---
    // Frees the deleted areas, compacts the vector, then dispatches this frame's input (read
    // from the input devices and the cursor).
    void Update();
    // Dispatches one frame of input: hover, drag, the raw events in order.
    void DispatchInput(const TItfInputFrame& frame);
    // The areas holding a screen point, top-most first (nothing while frozen).
    void CollectAreasAt(const TPointI& point, std::vector<CClickArea*>& out);
    // The areas meeting a screen rectangle, top-most first (nothing while frozen).
    void CollectAreasInRect(const TClickRect& rect, std::vector<CClickArea*>& out);

    // --- receivers ---
    // Nodes that hear every key while the focus is not captured (modes, some controllers).
    void AddListener(int32_t nodeId);
    // Leaves the listener list (every entry of the id).
    void RemoveListener(int32_t nodeId);
    // The interface manager's receiver lists (null: pointer events no area takes go nowhere).
    void SetPointerReceivers(IItfPointerReceivers* receivers) { m_receivers = receivers; }
    // The node the selection answers from (-1: no selection, nothing is offered). It is offered
    // pointer events first, keys before the listeners, and the first frame of every drag: taking
    // that one makes the drag a box selection whose later frames and end go to it alone.
    void SetSelectionNode(int32_t nodeId) { m_selectionNode = nodeId; }
    // The selection's node, -1 without one.
    int32_t SelectionNode() const { return m_selectionNode; }
    // Offers an event to the selection; true when it consumed it. False while frozen or without one.
    bool OfferToSelection(const TItfEvent& event, CClickArea* area);
    // The selection's steps of each frame: as a dispatch starts, and after Update's dispatch
    // (empty: none). The selection sets them while a battle runs.
    void SetSelectionFrameHooks(std::function<void()> dispatchStart, std::function<void()> afterUpdate)
    {
        m_selectionDispatchStart = std::move(dispatchStart);
        m_selectionAfterUpdate = std::move(afterUpdate);
    }

    // --- focus ---
    // On: every node of the focus list is told it lost the keys, the list empties, keys go only
    // to the focus list from now on. Off: clears the flag only.
    void SetFocusCaptured(bool on);
    // Whether keys go to the focus list alone.
    bool FocusCaptured() const { return m_focusCaptured != 0; }
    // Joins or leaves the focus list (the nodes keys go to while the focus is captured).
    void AddFocus(int32_t nodeId);
    void RemoveFocus(int32_t nodeId);
    // Whether a node is in the focus list.
    bool HasFocus(int32_t nodeId) const;
    // The element that holds the keyboard (-1 none); a left click anywhere makes it give it up.
    void SetFocusedElem(int32_t nodeId) { m_focusedElem = nodeId; }
    // The element holding the keyboard, -1 none.
    int32_t FocusedElem() const { return m_focusedElem; }

    // --- switches ---
    // Frozen: no hit tests and nothing offered to the selection.
    void SetFrozen(bool on) { m_frozen = on ? 1 : 0; }
    // Whether input is frozen.
    bool Frozen() const { return m_frozen != 0; }
    // Keys blocked: keyboard events go nowhere.
    void SetKeysBlocked(bool on) { m_keysBlocked = on ? 1 : 0; }
    // Whether keyboard events are blocked.
    bool KeysBlocked() const { return m_keysBlocked != 0; }

    // --- what the frame left ---
    // The top area under the cursor in the last dispatch, and the area the cursor is over.
    CClickArea* TopArea() const { return m_topArea; }
    CClickArea* HoveredArea() const { return m_hovered; }
    // The node that owns the drag under way (-1 none), and whether a drag is under way.
    int32_t DragOwner() const { return m_dragOwner; }
    bool DragBoxActive() const { return m_dragBoxActive != 0; }
    // Whether the selection took the drag under way as a box selection.
    bool BoxSelectionRunning() const { return m_boxSelection != 0; }
    // Where the cursor stood when a mouse button last went down.
    TPointI DragStart() const { return m_dragStart; }
    // The cursor of the last dispatch.
    TPointI Cursor() const { return m_cursor; }
    // The areas owned (deleted ones until the next Update), and the frame's vector of them.
    size_t AreaCount() const { return m_areas.size(); }
    size_t FrameAreaCount() const { return m_frame.size(); }
    const std::vector<CClickArea*>& FrameAreas() const { return m_frame; }

    // --- developer overlay ---
    // The name of an owner node for the overlay (null: not an entity); set by the program.
    void SetOwnerNameLookup(std::function<const char*(int32_t nodeId)> lookup) { m_ownerName = std::move(lookup); }
    // The overlay's lines: the ground point under the cursor, then the top area's type, owner
    // id and owner name, or "No top CA!".
    std::vector<std::string> DebugInfoLines() const;
    // Prints those lines at the top left and, when `outlines`, every area of the frame draws its
    // outline.
    void DrawDebugInfo(CDebugDrawMgr& debug, bool outlines) const;

private:
    // The enabled areas `holds` takes, each taking its visual's depth, top-most first.
    template <typename THolds> void CollectAreas(THolds holds, std::vector<CClickArea*>& out);
    // Frees the deleted areas (the frame's vector lets go of them first; hover and top forget them).
    void DropDeletedAreas();
    // Keeps in the frame's vector only the areas that are on and not deleted, in their order.
    void CompactFrame();
    // Sends a pointer or key event to one node.
    void SendToNode(int32_t nodeId, const TItfEvent& event, CClickArea* area) const;
    // Tells a node it no longer holds the keys.
    void SendFocusLost(int32_t nodeId) const;
    // Out to the hovered area, then in to the top one, when they differ.
    void UpdateHover(const TItfEvent& base);
    // MOUSE_IN or MOUSE_OUT to the area's owner, then offered to the selection.
    void SendHover(int32_t type, const TItfEvent& base, CClickArea& area);
    // A drag event of a type and key from the drag's start point.
    TItfEvent DragEvent(int32_t type, int32_t key, uint32_t modifiers) const;
    // The drag's first frame (offered to the selection with the screen's area it was pressed on,
    // if any; the selection may take it as a box selection, else the first area under the cursor
    // that accepts it owns it) and its later frames.
    void StepDrag(const TItfInputFrame& frame);
    // The drag ended: FINAL_DRAG to the box selection, the drag owner, or the selection and then
    // the drag receivers.
    void EndDrag(const TItfInputFrame& frame);
    // A left button gives up the keyboard focus; then the selection, else the top area's owner
    // (or the input receivers when there is none or the event passes through it).
    void DispatchPointer(const TItfEvent& event);
    // Unless blocked: the focus list alone while captured, else the selection and the listeners.
    void DispatchKey(const TItfEvent& event);
    // The interface manager's receivers, when set.
    void SendInputToScreens(const TItfEvent& event) const;
    void SendDragToScreens(const TItfEvent& event) const;

    std::vector<std::unique_ptr<CClickArea>> m_areas;
    std::vector<CClickArea*> m_frame;
    CClickArea* m_hovered = nullptr;
    std::vector<int32_t> m_listeners;
    std::vector<int32_t> m_focus;
    IItfPointerReceivers* m_receivers = nullptr;
    int32_t m_selectionNode = -1;
    uint8_t m_listDirty = 0;
    uint8_t m_vectorDirty = 0;
    TPointI m_dragStart;
    CClickArea* m_pressArea = nullptr; // the top area where a mouse button last went down
    TPointI m_cursor;
    uint8_t m_dragBoxActive = 0;
    int32_t m_dragOwner = -1;
    int32_t m_dragKey = 0;      // the button of the drag under way
    uint8_t m_boxSelection = 0; // the selection took the drag as a box selection
    uint8_t m_frozen = 0;
    uint8_t m_keysBlocked = 0;
    uint8_t m_focusCaptured = 0;
    int32_t m_focusedElem = -1;
    CClickArea* m_topArea = nullptr;
    std::vector<CClickArea*> m_hits;
    std::function<const char*(int32_t)> m_ownerName;
    std::function<void()> m_selectionDispatchStart;
    std::function<void()> m_selectionAfterUpdate;
};

// The program's interface input manager; null until start-up creates it.
extern CItfInputMgr* g_pItfInputMgr;
