/*
 * Drives the interface input manager frame by frame and checks who hears what, and in which order.
 * The recorder nodes and the recorder for the screens write into one shared log, so a test can
 * compare the whole sequence across receivers. In a frame the manager first settles hover and drag
 * changes from the cursor and the button state, then translates and delivers the raw events.
 * Switched-off and deleted areas leave the manager only in Update, which the Frame helper does not
 * call, so tests of removal call it themselves.
 */
#include "Interface/ItfInputMgr.h"
#include "Base/Node.h"
#include "ClickAreaFakes.h"
#include "DevTools/DebugDrawMgr.h"
#include "Input/InputManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using TestSupport::CFakeClickAreaView;
using TestSupport::CFakeVisual;

namespace
{
using TLog = std::vector<std::string>;

// A node that writes every input, selection offer and interface command it gets into the log as
// "name:EVENT" (selection offers as "name:offered EVENT", focus loss as "name:lost keys").
class CRecorderNode final : public CNode
{
public:
    CRecorderNode(TLog& log, std::string name) : m_log(log), m_name(std::move(name)) {}

    // Input and selection offers arrive as different kinds of message. An offer expects an answer,
    // written back into its data; plain input does not.
    void ReceiveMessage(TNodeMsg* msg) override
    {
        if (msg->kind == MSG_INPUT_EVENT)
        {
            const auto* data = static_cast<const TItfInputData*>(msg->data);
            m_log.push_back(m_name + ":" + ItfEventName(data->event->type));
            lastArea = data->area;
            lastEvent = *data->event;
            // The callback runs after the event is logged and copied, so a test may remove this
            // listener or delete an area inside it and still find the record.
            if (onEvent)
                onEvent(*data->event);
        }
        else if (msg->kind == MSG_INPUT_EVENT_SELECTED)
        {
            auto* data = static_cast<TItfSelectionData*>(msg->data);
            m_log.push_back(m_name + ":offered " + ItfEventName(data->event->type));
            offeredArea = data->area;
            // Without a consume callback the offer is declined, and the event goes on to the area
            // or the screens.
            data->consumed = consume && consume(*data->event) ? 1 : 0;
        }
        else if (msg->kind == MSG_INTERFACE)
        {
            const auto* data = static_cast<const TItfMsgData*>(msg->data);
            // Other interface commands leave no trace in the log.
            if (data->command == kItfCmdNoLongerEliteKeyReceiver)
                m_log.push_back(m_name + ":lost keys");
        }
    }

    std::function<void(const TItfEvent&)> onEvent;
    std::function<bool(const TItfEvent&)> consume;
    CClickArea* lastArea = nullptr;
    CClickArea* offeredArea = nullptr; // the area of the last event offered as the selection
    TItfEvent lastEvent;

private:
    TLog& m_log;
    std::string m_name;
};

// Gives the two entry points of the screens different prefixes, so the log shows whether an event
// came in as a drag or as ordinary input.
class CRecorderReceivers final : public IItfPointerReceivers
{
public:
    explicit CRecorderReceivers(TLog& log) : m_log(log) {}
    void SendDragToScreens(const TItfEvent& event) override
    {
        m_log.push_back(std::string("drag screens:") + ItfEventName(event.type));
    }
    void SendInputToScreens(const TItfEvent& event) override
    {
        m_log.push_back(std::string("screens:") + ItfEventName(event.type));
    }

private:
    TLog& m_log;
};

// A registry, a fixed view, an input manager with the screens' receivers, and a frame builder.
class ItfInputMgr : public testing::Test
{
protected:
    ItfInputMgr() : m_receivers(m_log)
    {
        // The registry has to be in place before a test creates its first node or sends a message.
        g_pNodeRegistry = &m_registry;
        m_mgr.SetPointerReceivers(&m_receivers);
    }
    // This body runs before the members are destroyed, so the nodes and the manager go away with
    // the global already cleared.
    ~ItfInputMgr() override { g_pNodeRegistry = nullptr; }

    CRecorderNode& Node(const std::string& name)
    {
        // The vector holds pointers, so a reference returned here stays valid when later nodes
        // make the vector grow.
        m_nodes.push_back(std::make_unique<CRecorderNode>(m_log, name));
        return *m_nodes.back();
    }
    // An enabled screen box of an element node.
    CCA_2D_Box* Box(CRecorderNode& owner, int32_t x, int32_t y, int32_t w, int32_t h)
    {
        CCA_2D_Box* box = m_mgr.CreateClickArea(&owner);
        box->SetRect(x, y, w, h);
        box->SetEnabled(true);
        return box;
    }
    // An enabled free 3D box of a world node about (x, y).
    CCA_3D_Box* WorldBox(CRecorderNode& owner, float x, float y, float depth = 10.0f)
    {
        auto* box = static_cast<CCA_3D_Box*>(m_mgr.CreateClickAreaOfType(CA_3D_BOX, CA_OWNER_WORLD, &owner));
        // The box reaches 10 to each side of its position: one at (100, 100) covers 90 to 110 both
        // ways. The third coordinate of the position is the depth by which overlapping areas are
        // sorted.
        box->SetExtents({-10, -10, 0}, {10, 10, 0});
        box->SetPosition({x, y, depth});
        box->SetEnabled(true);
        return box;
    }
    // One frame at the cursor with raw events {type, key, value}.
    void Frame(TPointI cursor, std::vector<TRawInputEvent> events = {}, bool dragging = false,
               bool buttonWentDown = false, uint32_t modifiers = 0)
    {
        TItfInputFrame frame;
        // The frame only points at the events. They are a by-value parameter of this method and so
        // live until DispatchInput has returned.
        frame.events = events.data();
        frame.eventCount = static_cast<int32_t>(events.size());
        frame.cursor = cursor;
        frame.dragging = dragging;
        // The left button is named in each frame, dragging or not; only the dragging flag tells
        // whether a drag runs.
        frame.dragButton = KEY_BUTTON_1;
        frame.buttonWentDown = buttonWentDown;
        frame.modifiers = modifiers;
        m_mgr.DispatchInput(frame);
    }
    static TRawInputEvent Raw(uint32_t type, uint32_t key = 0, int32_t value = 0) { return {type, key, value}; }

    // The order of the members matters: the log comes first because the receivers and the nodes
    // keep references to it, and the nodes come last so that they are destroyed before the manager
    // and the registry.
    TLog m_log;
    CNodeRegistry m_registry;
    CFakeClickAreaView m_view;
    CRecorderReceivers m_receivers;
    CItfInputMgr m_mgr;
    std::vector<std::unique_ptr<CRecorderNode>> m_nodes;
};

TEST_F(ItfInputMgr, MovingFromOneAreaToAnotherSendsOutBeforeIn)
{
    CRecorderNode& a = Node("A");
    CRecorderNode& b = Node("B");
    CCA_2D_Box* boxA = Box(a, 0, 0, 10, 10);
    Box(b, 20, 0, 10, 10);
    Frame({5, 5});
    EXPECT_EQ(m_log, (TLog{"A:UIE_MOUSE_IN"}));
    EXPECT_EQ(a.lastArea, boxA);
    m_log.clear();
    Frame({25, 5});
    // The old area must hear that the cursor left before the new one hears that it came in;
    // otherwise two areas would count as hovered for a moment.
    EXPECT_EQ(m_log, (TLog{"A:UIE_MOUSE_OUT", "B:UIE_MOUSE_IN"}));
    m_log.clear();
    // No area holds (50, 50), so there is an out without an in, and no hovered area remains.
    Frame({50, 50});
    EXPECT_EQ(m_log, (TLog{"B:UIE_MOUSE_OUT"}));
    EXPECT_EQ(m_mgr.HoveredArea(), nullptr);
}

TEST_F(ItfInputMgr, NoHoverChangeIsReportedWhileDragging)
{
    CRecorderNode& a = Node("A");
    CRecorderNode& b = Node("B");
    Box(a, 0, 0, 10, 10);
    Box(b, 20, 0, 10, 10);
    Frame({5, 5}, {Raw(RAWINPUT_DOWN, KEY_BUTTON_1)}, false, true);
    m_log.clear();
    Frame({7, 5}, {Raw(RAWINPUT_MOUSE_MOVED)}, true);
    // The cursor is over B from here on, but the hover stays with A as long as the drag runs.
    Frame({25, 5}, {Raw(RAWINPUT_MOUSE_MOVED)}, true);
    Frame({26, 5}, {Raw(RAWINPUT_MOUSE_MOVED)}, true);
    for (const std::string& line : m_log)
        EXPECT_EQ(line.find("UIE_MOUSE_IN"), std::string::npos) << line;
    EXPECT_NE(m_mgr.HoveredArea(), nullptr);
    m_log.clear();
    Frame({26, 5}, {Raw(RAWINPUT_UP, KEY_BUTTON_1)});
    // The frame of the release catches up in a fixed order: the drag ends for its owner A, the
    // held-back hover change follows, and only then is the raw button event delivered, to B, which
    // is now under the cursor.
    EXPECT_EQ(m_log, (TLog{"A:UIE_MOUSE_FINAL_DRAG", "A:UIE_MOUSE_OUT", "B:UIE_MOUSE_IN", "B:UIE_KEY_UP"}));
}

TEST_F(ItfInputMgr, DragBelongsToTheOwnerUnderTheCursorWhenItStartsUntilItEnds)
{
    CRecorderNode& a = Node("A");
    CRecorderNode& b = Node("B");
    Box(a, 0, 0, 10, 10);
    Box(b, 20, 0, 10, 10);
    // The press needs a frame of its own: it fixes the place and the area from which a later drag
    // starts.
    Frame({5, 5}, {}, false, true);
    Frame({7, 5}, {}, true);
    EXPECT_EQ(m_mgr.DragOwner(), a.Id());
    EXPECT_EQ(a.lastEvent.type, UIE_MOUSE_START_DRAG);
    EXPECT_EQ(a.lastEvent.key, KEY_BUTTON_1);
    // The start of the drag reports the place of the press, x = 5, and not the 7 where the cursor
    // was when the drag was noticed.
    EXPECT_EQ(a.lastEvent.x, 5);
    m_log.clear();
    Frame({25, 5}, {}, true);
    Frame({25, 5}, {});
    // Over B the drag still goes to A. The second frame, with the dragging flag off, ends it, and
    // the hover then changes over to B.
    EXPECT_EQ(m_log, (TLog{"A:UIE_MOUSE_DRAG", "A:UIE_MOUSE_FINAL_DRAG", "A:UIE_MOUSE_OUT", "B:UIE_MOUSE_IN"}));
    EXPECT_EQ(m_mgr.DragOwner(), -1);
    EXPECT_FALSE(m_mgr.DragBoxActive());
}

TEST_F(ItfInputMgr, WorldAreasLetDragsAndTheWheelPassToTheScreens)
{
    // The three cases differ in the kind of owner and in the area's drag button. A world area gets
    // a drag only when its button is the one dragged with, and passes the wheel on in either case;
    // an element area takes both even with the button at -1. The click reaches the area in all
    // three.
    struct
    {
        const char* name;
        int32_t ownerKind;
        int32_t dragButton;
        TLog expected;
    } const cases[] = {
        {"world area",
         CA_OWNER_WORLD,
         -1,
         {"U:UIE_MOUSE_IN", "drag screens:UIE_MOUSE_START_DRAG", "screens:UIE_MOUSE_WHEEL",
          "drag screens:UIE_MOUSE_FINAL_DRAG", "U:UIE_MOUSE_CLICK"}},
        {"world area taking left drags",
         CA_OWNER_WORLD,
         KEY_BUTTON_1,
         {"U:UIE_MOUSE_IN", "U:UIE_MOUSE_START_DRAG", "screens:UIE_MOUSE_WHEEL", "U:UIE_MOUSE_FINAL_DRAG",
          "U:UIE_MOUSE_CLICK"}},
        {"element area",
         CA_OWNER_ELEMENT,
         -1,
         {"U:UIE_MOUSE_IN", "U:UIE_MOUSE_START_DRAG", "U:UIE_MOUSE_WHEEL", "U:UIE_MOUSE_FINAL_DRAG",
          "U:UIE_MOUSE_CLICK"}},
    };
    for (const auto& c : cases)
    {
        // A manager of its own for each case keeps areas, hover and drag state from reaching the
        // next one.
        CItfInputMgr mgr;
        mgr.SetPointerReceivers(&m_receivers);
        CRecorderNode& unit = Node("U");
        CClickArea* area = mgr.CreateClickAreaOfType(CA_2D_BOX, c.ownerKind, &unit);
        static_cast<CCA_2D_Box*>(area)->SetRect(0, 0, 10, 10);
        area->dragButton = c.dragButton;
        area->SetEnabled(true);
        m_log.clear();
        TItfInputFrame frame;
        frame.cursor = {5, 5};
        frame.dragButton = KEY_BUTTON_1;
        frame.buttonWentDown = true;
        mgr.DispatchInput(frame);
        // Press, drag and release are three dispatches of the same frame object, so each step
        // changes only what differs.
        frame.buttonWentDown = false;
        frame.dragging = true;
        const TRawInputEvent wheel{RAWINPUT_WHEEL, 0, 120};
        frame.events = &wheel;
        frame.eventCount = 1;
        mgr.DispatchInput(frame);
        frame.dragging = false;
        const TRawInputEvent stroke{RAWINPUT_STROKE, KEY_BUTTON_1, 0};
        // The event count is still 1 from the wheel, so only the pointer changes. The drag ends in
        // this same frame, which is why its final event is logged before the click.
        frame.events = &stroke;
        mgr.DispatchInput(frame);
        EXPECT_EQ(m_log, c.expected) << c.name;
    }
}

TEST_F(ItfInputMgr, EventsNoAreaTakesGoToTheScreensAndNowhereWithoutThem)
{
    Frame({5, 5}, {Raw(RAWINPUT_STROKE, KEY_BUTTON_2), Raw(RAWINPUT_MOUSE_MOVED)});
    EXPECT_EQ(m_log, (TLog{"screens:UIE_MOUSE_CLICK", "screens:UIE_MOUSE_MOVE"}));
    m_log.clear();
    // With no receivers set, an event that no area takes is dropped.
    m_mgr.SetPointerReceivers(nullptr);
    Frame({5, 5}, {Raw(RAWINPUT_STROKE, KEY_BUTTON_1)});
    EXPECT_TRUE(m_log.empty());
}

TEST_F(ItfInputMgr, RawEventsAreTranslatedWithTheFramesModifiersAndCursor)
{
    CRecorderNode& listener = Node("L");
    m_mgr.AddListener(listener.Id());
    CRecorderNode& a = Node("A");
    Box(a, 0, 0, 10, 10);
    // Key 30 and the typed text go to the listener, button and wheel events to the area under the
    // cursor. The third button gives a plain key stroke where the second gives a click, and the
    // raw type 99 gives no event at all.
    Frame({3, 4},
          {Raw(RAWINPUT_DOWN, 30), Raw(RAWINPUT_UP, 30), Raw(RAWINPUT_STROKE, 30), Raw(RAWINPUT_TEXT),
           Raw(RAWINPUT_STROKE, KEY_BUTTON_3), Raw(RAWINPUT_DOUBLE_CLICK, KEY_BUTTON_1), Raw(RAWINPUT_WHEEL, 0, -120),
           Raw(99)},
          false, false, MODIFIER_CONTROL);
    EXPECT_EQ(m_log, (TLog{"A:UIE_MOUSE_IN", "L:UIE_KEY_DOWN", "L:UIE_KEY_UP", "L:UIE_KEY_STROKE", "L:UIE_TEXT",
                           "A:UIE_KEY_STROKE", "A:UIE_MOUSE_DOUBLE_CLICK", "A:UIE_MOUSE_WHEEL"}));
    EXPECT_EQ(a.lastEvent.wheel, -120);
    EXPECT_EQ(a.lastEvent.modifiers, MODIFIER_CONTROL);
    EXPECT_EQ(a.lastEvent.x, 3);
    EXPECT_EQ(a.lastEvent.y, 4);
    // The last thing the listener heard is the typed text, whose raw event came with key 0.
    EXPECT_EQ(listener.lastEvent.key, 0);
}

TEST_F(ItfInputMgr, TheSelectionIsOfferedPointerEventsFirstAndMayTakeThem)
{
    CRecorderNode& selection = Node("S");
    selection.consume = [](const TItfEvent& e) { return e.type == UIE_MOUSE_CLICK; };
    m_mgr.SetSelectionNode(selection.Id());
    CRecorderNode& a = Node("A");
    Box(a, 0, 0, 10, 10);
    Frame({5, 5}, {Raw(RAWINPUT_STROKE, KEY_BUTTON_1), Raw(RAWINPUT_MOUSE_MOVED)});
    // Hover changes go to the area first and are offered to the selection afterwards; clicks and
    // moves are offered first. The click is taken and so never reaches A, while the move is
    // declined and goes on to it.
    EXPECT_EQ(m_log, (TLog{"A:UIE_MOUSE_IN", "S:offered UIE_MOUSE_IN", "S:offered UIE_MOUSE_CLICK",
                           "S:offered UIE_MOUSE_MOVE", "A:UIE_MOUSE_MOVE"}));
    m_log.clear();
    // A click on an empty spot goes to the selection first, and to the screens only when not taken.
    selection.consume = nullptr;
    Frame({50, 50}, {Raw(RAWINPUT_STROKE, KEY_BUTTON_1)});
    EXPECT_EQ(m_log, (TLog{"A:UIE_MOUSE_OUT", "S:offered UIE_MOUSE_OUT", "S:offered UIE_MOUSE_CLICK",
                           "screens:UIE_MOUSE_CLICK"}));
}

TEST_F(ItfInputMgr, ASelectionTakingADragsStartKeepsTheWholeDragAsABoxSelection)
{
    CRecorderNode& selection = Node("S");
    m_mgr.SetSelectionNode(selection.Id());
    CRecorderNode& a = Node("A");
    Box(a, 0, 0, 10, 10);
    Frame({5, 5}, {}, false, true);
    m_log.clear();
    // Without the selection taking it, the drag belongs to the area's owner.
    Frame({7, 5}, {}, true);
    Frame({8, 5}, {}, true);
    Frame({8, 5});
    // Only the start was offered. Once the selection has declined it, the rest of the drag goes
    // straight to A.
    EXPECT_EQ(m_log, (TLog{"S:offered UIE_MOUSE_START_DRAG", "A:UIE_MOUSE_START_DRAG", "A:UIE_MOUSE_DRAG",
                           "A:UIE_MOUSE_FINAL_DRAG"}));

    m_log.clear();
    // Taking the start is enough. The callback declines the later drag events, yet they still go
    // to the selection alone, because the manager remembers that a box selection runs.
    selection.consume = [](const TItfEvent& e) { return e.type == UIE_MOUSE_START_DRAG; };
    Frame({5, 5}, {}, false, true);
    Frame({7, 5}, {}, true);
    EXPECT_TRUE(m_mgr.BoxSelectionRunning());
    Frame({50, 50}, {}, true);
    Frame({50, 50});
    // A gets no part of the drag although it began on its area. It only hears the hover change,
    // which waits until the box selection has ended.
    EXPECT_EQ(m_log, (TLog{"S:offered UIE_MOUSE_START_DRAG", "S:offered UIE_MOUSE_DRAG",
                           "S:offered UIE_MOUSE_FINAL_DRAG", "A:UIE_MOUSE_OUT", "S:offered UIE_MOUSE_OUT"}));
    EXPECT_FALSE(m_mgr.BoxSelectionRunning());
    EXPECT_EQ(m_mgr.DragOwner(), -1);
}

TEST_F(ItfInputMgr, AScreensBackgroundKeepsClicksAndLetsDragsAndTheWheelByToTheScreens)
{
    CRecorderNode& selection = Node("S");
    m_mgr.SetSelectionNode(selection.Id());
    CRecorderNode& panel = Node("P");
    CCA_2D_Box* panelArea = Box(panel, 0, 0, 100, 100);
    panelArea->background = 1;
    panelArea->priority = kClickAreaPriorityBackground;
    CRecorderNode& button = Node("B");
    Box(button, 10, 10, 20, 20);
    CRecorderNode& unit = Node("U");
    WorldBox(unit, 50, 50);
    WorldBox(unit, 300, 300);

    // Over the unit beneath the panel: the panel's background is the top area, the button above it.
    Frame({50, 50}, {Raw(RAWINPUT_STROKE, KEY_BUTTON_2), Raw(RAWINPUT_WHEEL, 0, -120)});
    // Areas of elements come before areas of the world, so even a panel with background priority
    // covers the unit at (50, 50).
    EXPECT_EQ(m_mgr.TopArea(), panelArea);
    // The selection declines both offers. The click then stays with the panel, but the wheel goes
    // past it to the screens.
    EXPECT_EQ(m_log, (TLog{"P:UIE_MOUSE_IN", "S:offered UIE_MOUSE_IN", "S:offered UIE_MOUSE_CLICK", "P:UIE_MOUSE_CLICK",
                           "S:offered UIE_MOUSE_WHEEL", "screens:UIE_MOUSE_WHEEL"}));
    // The button's area has a higher priority than the panel's background, so it wins where the
    // two overlap.
    Frame({15, 15});
    EXPECT_EQ(m_mgr.TopArea()->OwnerId(), button.Id());

    // Pressed on the panel and dragged out over the map: the selected unit hears the drag began on
    // the panel, not on the ground beneath it; the drag itself goes by to the screens.
    Frame({50, 50}, {}, false, true);
    // The log is cleared after the press, so that only the events of the drag itself are compared.
    m_log.clear();
    Frame({200, 200}, {}, true);
    EXPECT_EQ(selection.offeredArea, panelArea);
    EXPECT_EQ(m_log, (TLog{"S:offered UIE_MOUSE_START_DRAG", "drag screens:UIE_MOUSE_START_DRAG"}));
    // A frame without the dragging flag ends this drag before the next press.
    Frame({200, 200});
    // Pressed on a thing of the world, as before: offered without an area.
    Frame({300, 300}, {}, false, true);
    Frame({320, 300}, {}, true);
    EXPECT_EQ(selection.offeredArea, nullptr);
    Frame({320, 300});
}

TEST_F(ItfInputMgr, FrozenInputHitsNothingAndOffersNothing)
{
    CRecorderNode& selection = Node("S");
    m_mgr.SetSelectionNode(selection.Id());
    CRecorderNode& a = Node("A");
    Box(a, 0, 0, 10, 10);
    m_mgr.SetFrozen(true);
    // The cursor is inside A's box, but a frozen manager finds no area: A gets no hover event, the
    // selection gets no offer, and the click falls through to the screens.
    Frame({5, 5}, {Raw(RAWINPUT_STROKE, KEY_BUTTON_1)});
    EXPECT_EQ(m_log, (TLog{"screens:UIE_MOUSE_CLICK"}));
    EXPECT_EQ(m_mgr.TopArea(), nullptr);
}

TEST_F(ItfInputMgr, KeysReachOnlyTheFocusWhileItIsCaptured)
{
    CRecorderNode& listener = Node("L");
    CRecorderNode& field = Node("F");
    m_mgr.AddListener(listener.Id());
    m_mgr.AddFocus(field.Id());
    Frame({0, 0}, {Raw(RAWINPUT_STROKE, 30)});
    // Without capture the focus list is emptied and the listeners hear the key.
    EXPECT_EQ(m_log, (TLog{"L:UIE_KEY_STROKE"}));
    EXPECT_FALSE(m_mgr.HasFocus(field.Id()));

    m_log.clear();
    // The capture has to come before the focus is added: without it the next frame empties the
    // focus list, and switching it on throws out whoever is already there.
    m_mgr.SetFocusCaptured(true);
    m_mgr.AddFocus(field.Id());
    m_mgr.SetFocusedElem(field.Id());
    Frame({0, 0}, {Raw(RAWINPUT_STROKE, 30), Raw(RAWINPUT_TEXT)});
    // While the focus is captured the listener hears neither the key nor the text.
    EXPECT_EQ(m_log, (TLog{"F:UIE_KEY_STROKE", "F:UIE_TEXT"}));

    m_log.clear();
    // Blocking comes before the focus: even the field that holds the captured focus gets no key.
    m_mgr.SetKeysBlocked(true);
    Frame({0, 0}, {Raw(RAWINPUT_STROKE, 30)});
    EXPECT_TRUE(m_log.empty());
}

TEST_F(ItfInputMgr, CapturingTheFocusAndALeftClickTakeTheKeysAway)
{
    CRecorderNode& first = Node("F1");
    CRecorderNode& second = Node("F2");
    m_mgr.SetFocusCaptured(true);
    m_mgr.AddFocus(first.Id());
    // Capturing a second time, while the focus is already captured, removes the earlier holder and
    // tells it so.
    m_mgr.SetFocusCaptured(true);
    EXPECT_EQ(m_log, (TLog{"F1:lost keys"}));
    EXPECT_FALSE(m_mgr.HasFocus(first.Id()));

    m_log.clear();
    m_mgr.AddFocus(second.Id());
    m_mgr.SetFocusedElem(second.Id());
    Frame({50, 50}, {Raw(RAWINPUT_DOWN, KEY_BUTTON_2), Raw(RAWINPUT_DOWN, KEY_BUTTON_1)});
    // A press of the second button leaves the focus alone. A press of the left one first takes the
    // keys from F2 and is then delivered to the screens as usual.
    EXPECT_EQ(m_log, (TLog{"screens:UIE_KEY_DOWN", "F2:lost keys", "screens:UIE_KEY_DOWN"}));
    EXPECT_EQ(m_mgr.FocusedElem(), -1);

    m_mgr.SetFocusCaptured(false);
    EXPECT_FALSE(m_mgr.FocusCaptured());
}

TEST_F(ItfInputMgr, ListenersHearKeysFromACopySoOneMayLeaveMidway)
{
    CRecorderNode& first = Node("L1");
    CRecorderNode& second = Node("L2");
    m_mgr.AddListener(first.Id());
    m_mgr.AddListener(second.Id());
    // L1 leaves the list while the first key is being delivered. L2 still hears that key, because
    // the walk does not run over the list being changed, and the second key goes to L2 alone.
    first.onEvent = [&](const TItfEvent&) { m_mgr.RemoveListener(first.Id()); };
    Frame({0, 0}, {Raw(RAWINPUT_DOWN, 30), Raw(RAWINPUT_UP, 30)});
    EXPECT_EQ(m_log, (TLog{"L1:UIE_KEY_DOWN", "L2:UIE_KEY_DOWN", "L2:UIE_KEY_UP"}));
}

TEST_F(ItfInputMgr, ADeletedListenerIsSkipped)
{
    auto gone = std::make_unique<CRecorderNode>(m_log, "gone");
    CRecorderNode& stays = Node("L");
    m_mgr.AddListener(gone->Id());
    m_mgr.AddListener(stays.Id());
    // The listeners are kept by id and not by pointer. The id of the deleted node stays in the
    // list but leads to no node, so delivery goes on with the next one.
    gone.reset();
    Frame({0, 0}, {Raw(RAWINPUT_DOWN, 30)});
    EXPECT_EQ(m_log, (TLog{"L:UIE_KEY_DOWN"}));
}

TEST_F(ItfInputMgr, ADeletedHoveredAreaIsForgottenWithoutAnOut)
{
    CRecorderNode& a = Node("A");
    CCA_2D_Box* box = Box(a, 100, 100, 10, 10);
    Frame({105, 105});
    ASSERT_EQ(m_mgr.HoveredArea(), box);
    m_log.clear();
    m_mgr.DeleteClickArea(box);
    // Deleting only marks the area: it still counts until Update removes it. Update also clears
    // the hovered area, so that no pointer to the deleted one remains.
    EXPECT_EQ(m_mgr.AreaCount(), 1u);
    m_mgr.Update();
    EXPECT_EQ(m_mgr.HoveredArea(), nullptr);
    EXPECT_EQ(m_mgr.AreaCount(), 0u);
    EXPECT_EQ(m_mgr.FrameAreaCount(), 0u);
    EXPECT_TRUE(m_log.empty());
}

TEST_F(ItfInputMgr, AnAreaDeletedByItsOwnerDuringDispatchStaysValidForTheFrame)
{
    CRecorderNode& a = Node("A");
    CCA_2D_Box* box = Box(a, 0, 0, 10, 10);
    a.onEvent = [&](const TItfEvent& e)
    {
        if (e.type == UIE_MOUSE_CLICK)
            m_mgr.DeleteClickArea(box);
    };
    Frame({5, 5}, {Raw(RAWINPUT_STROKE, KEY_BUTTON_1), Raw(RAWINPUT_MOUSE_MOVED)});
    // A deletes its box while handling the click, yet the move later in the same frame still
    // reaches A through that box. Only Update ends its life.
    EXPECT_EQ(m_log, (TLog{"A:UIE_MOUSE_IN", "A:UIE_MOUSE_CLICK", "A:UIE_MOUSE_MOVE"}));
    m_mgr.Update();
    EXPECT_EQ(m_mgr.AreaCount(), 0u);
    EXPECT_EQ(m_mgr.TopArea(), nullptr);
}

TEST_F(ItfInputMgr, TopAreaIsTheElementsThenTheHighestPriorityThenTheNearest)
{
    CRecorderNode& world = Node("W");
    CRecorderNode& near = Node("N");
    CRecorderNode& early = Node("E");
    CRecorderNode& late = Node("L");
    CFakeVisual sprite(VT_BAR2D);
    sprite.rect[0] = 0;
    sprite.rect[1] = 0;
    sprite.rect[2] = 50;
    sprite.rect[3] = 50;
    sprite.position = {0, 0, 30};
    CClickArea* billboard = m_mgr.CreateClickAreaOfType(CA_3D_BILLBOARD, CA_OWNER_WORLD, &world);
    billboard->AttachToVisual(&sprite);
    billboard->SetEnabled(true);
    WorldBox(world, 5, 5, 20);
    CCA_3D_Box* nearBox = WorldBox(near, 5, 5, 5);

    std::vector<CClickArea*> hits;
    m_mgr.CollectAreasAt({5, 5}, hits);
    ASSERT_EQ(hits.size(), 3u);
    // The billboard comes first although it lies farthest away, at depth 30, so priority counts
    // before depth. Between the two world boxes the depth decides: 5 before 20.
    EXPECT_EQ(hits[0], billboard);
    EXPECT_EQ(hits[1], nearBox);

    CCA_2D_Box* earlier = Box(early, 0, 0, 10, 10);
    CCA_2D_Box* later = Box(late, 0, 0, 10, 10);
    m_mgr.CollectAreasAt({5, 5}, hits);
    ASSERT_EQ(hits.size(), 5u);
    // Both element boxes come before the areas of the world, and of two with equal priority the
    // one created later is on top.
    EXPECT_EQ(hits[0], later);
    EXPECT_EQ(hits[1], earlier);
    EXPECT_EQ(hits[2], billboard);

    // An area switched off leaves the frame; on again it is registered once.
    later->SetEnabled(false);
    m_mgr.Update();
    later->SetEnabled(true);
    later->SetEnabled(false);
    later->SetEnabled(true);
    // Three world areas and two element boxes make five; switching the box on twice since the
    // Update has not added it twice.
    EXPECT_EQ(m_mgr.FrameAreaCount(), 5u);
    EXPECT_EQ(m_mgr.FrameAreas().front(), later);
}

TEST_F(ItfInputMgr, BoxSelectionWalkFindsTheAreasInARectangle)
{
    CRecorderNode& a = Node("A");
    WorldBox(a, 100, 100);
    WorldBox(a, 300, 300);
    std::vector<CClickArea*> hits;
    // The rectangle covers 80 to 120, which takes in the box around (100, 100) but not the one
    // around (300, 300).
    m_mgr.CollectAreasInRect({80, 80, 40, 40}, hits);
    EXPECT_EQ(hits.size(), 1u);
    m_mgr.CollectAreasInRect({0, 0, 400, 400}, hits);
    // The list is filled afresh on each call: had the second walk appended to the first, there
    // would be three entries.
    EXPECT_EQ(hits.size(), 2u);
}

TEST_F(ItfInputMgr, AWalkOverManyAreasSortsThemNearestFirstWithEqualDepthsInTheirOrder)
{
    CRecorderNode& owner = Node("A");
    std::vector<std::pair<float, CClickArea*>> expected;
    for (int32_t i = 0; i < 300; ++i)
    {
        // As 37 and 50 have no common factor, any 50 areas in a row take each depth from 0 to 49
        // once. The 300 areas therefore give six of every depth, in mixed order.
        const float depth = static_cast<float>((i * 37) % 50);
        expected.push_back({depth, WorldBox(owner, 100, 100, depth)});
    }
    // A stable sort keeps areas of equal depth in the order of their creation, which is what the
    // walk has to return.
    std::stable_sort(expected.begin(), expected.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<CClickArea*> hits;
    m_mgr.CollectAreasInRect({95, 95, 10, 10}, hits);
    ASSERT_EQ(hits.size(), expected.size());
    for (size_t i = 0; i < hits.size(); ++i)
        ASSERT_EQ(hits[i], expected[i].second) << i;
}

TEST_F(ItfInputMgr, DebugInfoNamesTheTopAreaAndItsOwner)
{
    CRecorderNode& a = Node("A");
    // The lookup gives null for ids it does not know; here only A has a name.
    m_mgr.SetOwnerNameLookup([&](int32_t id) { return id == a.Id() ? "1st Battalion" : nullptr; });
    Frame({500, 500});
    TLog lines = m_mgr.DebugInfoLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "Pos cursor mundo: <INVALID POS>");
    // With nothing under the cursor there are just two lines: the one for the world position and
    // the one saying that there is no top area.
    EXPECT_EQ(lines[1], "No top CA!");

    WorldBox(a, 500, 500);
    Frame({500, 500});
    lines = m_mgr.DebugInfoLines();
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[1], "Top CA info:");
    EXPECT_EQ(lines[2], "- TYPE:  3D_BOX");
    EXPECT_EQ(lines[3], "- OWNER: " + std::to_string(a.Id()));
    EXPECT_EQ(lines[4], "   name: 1st Battalion");

    CDebugDrawMgr debug;
    m_mgr.DrawDebugInfo(debug, true);
    // The number of texts drawn equals the number of lines that DebugInfoLines returned.
    EXPECT_EQ(debug.Texts().size(), 5u);
    EXPECT_FALSE(debug.Lines2D().empty());
}
} // namespace
