// The whole road of input on the real window: synthetic SDL events go through the window's
// message pump and the window procedure into the platform devices and the input manager.
#include "Base/Application.h"
#include "Input/InputManager.h"
#include "Platform/MessageBox.h"
#include "Platform/Window.h"

#include <gtest/gtest.h>

namespace
{
// Each test pushes synthetic events, calls Drain to carry them through the window procedure into
// the devices, and then calls Poll to turn what the devices hold into raw events. Typed text and
// focus changes take effect in Drain already, through the application hooks that SetUp installs.
class InputChainTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Platform::SetHeadless(true);
        std::string error;
        ASSERT_TRUE(Platform::OpenMainWindow("input test", 0, 0, 320, 240, &error)) << error;
        std::string reason;
        ASSERT_EQ(manager.CreateDevices(false, reason), 0) << reason;
        manager.AcquireDevices();
        // Clears what opening the window has queued before the hooks are in place, so the tests
        // start from an empty queue.
        Drain();
        g_appHooks.textEntry = &manager.TextEntry();
        g_appHooks.inputFocusGained = [] { s_manager->OnFocusGained(); };
        g_appHooks.inputFocusLost = [] { s_manager->OnFocusLost(); };
        // The focus hooks are lambdas without captures and reach the manager through this static.
        // It must be set before the next Drain, which may call them.
        s_manager = &manager;
    }

    void TearDown() override
    {
        // The hooks lead into the manager, a member that dies with the fixture, so they are
        // cleared before it goes.
        g_appHooks.textEntry = nullptr;
        g_appHooks.inputFocusGained = nullptr;
        g_appHooks.inputFocusLost = nullptr;
        s_manager = nullptr;
    }

    // What the main loop does before a frame: every window message to the window procedure.
    static void Drain()
    {
        Platform::TWindowMsg msg;
        while (Platform::PeekWindowMessage(msg))
            MainWndProc(msg);
    }

    // Keeps only type and key so that a whole frame compares with one table; values such as the
    // wheel's are checked separately.
    std::vector<std::pair<uint32_t, uint32_t>> Events() const
    {
        std::vector<std::pair<uint32_t, uint32_t>> out;
        for (int i = 0; i < manager.EventCount(); ++i)
            out.emplace_back(manager.Event(i).type, manager.Event(i).key);
        return out;
    }

    static uint32_t Key(const char* name) { return static_cast<uint32_t>(CInputManager::FindKeyByName(name)); }

    CInputManager manager;
    static CInputManager* s_manager;
};
CInputManager* InputChainTest::s_manager = nullptr;

TEST_F(InputChainTest, KeysClicksWheelAndTextArriveAsRawEvents)
{
    // Text entry is switched on before the events are pushed, as the typed characters are
    // collected while Drain runs.
    manager.SetTextEntry(true);
    ASSERT_TRUE(Platform::PushSyntheticKey(Platform::KC_A, true));
    ASSERT_TRUE(Platform::PushSyntheticKey(Platform::KC_A, false));
    ASSERT_TRUE(Platform::PushSyntheticKey(Platform::KC_SHIFT_RIGHT, true));
    ASSERT_TRUE(Platform::PushSyntheticKey(Platform::KC_ENTER, true));
    ASSERT_TRUE(Platform::PushSyntheticMouseMove(3, -2));
    ASSERT_TRUE(Platform::PushSyntheticMouseButton(1, true));
    ASSERT_TRUE(Platform::PushSyntheticWheel(-2));
    ASSERT_TRUE(Platform::PushSyntheticMouseButton(1, false));
    ASSERT_TRUE(Platform::PushSyntheticText("h\xC3\xA9"));
    Drain();
    manager.Poll();

    // Not simply the order of pushing: the keyboard's events come first, then the mouse's. The
    // pointer's motion was pushed before the button but is reported once, after the button and
    // wheel events, and the text comes last. A stroke follows each release, so the two keys still
    // held have none.
    const std::vector<std::pair<uint32_t, uint32_t>> expected = {
        {RAWINPUT_DOWN, Key("A")},
        {RAWINPUT_UP, Key("A")},
        {RAWINPUT_STROKE, Key("A")},
        {RAWINPUT_DOWN, Key("RSHIFT")},
        {RAWINPUT_DOWN, Key("RETURN")},
        {RAWINPUT_DOWN, KEY_BUTTON_2},
        {RAWINPUT_WHEEL, 0},
        {RAWINPUT_UP, KEY_BUTTON_2},
        {RAWINPUT_STROKE, KEY_BUTTON_2},
        {RAWINPUT_MOUSE_MOVED, 0},
        {RAWINPUT_TEXT, 0},
    };
    EXPECT_EQ(Events(), expected);
    EXPECT_EQ(manager.Event(6).value, -2 * Platform::kWheelNotchDelta);
    EXPECT_EQ(manager.MouseDx(), 3);
    EXPECT_EQ(manager.MouseDy(), -2);
    EXPECT_EQ(manager.ModifierMask(), MODIFIER_SHIFT);
    EXPECT_TRUE(manager.IsKeyDown(Key("RETURN")));

    // The typed text and the editing key came through the window messages.
    const uint8_t typed[] = {TEXTEDIT_RETURN, 'h', 0xE9};
    for (uint8_t c : typed)
        EXPECT_EQ(manager.PopTypedChar(), c);
    EXPECT_EQ(manager.PopTypedChar(), 0);

    ASSERT_TRUE(Platform::PushSyntheticKey(Platform::KC_SHIFT_RIGHT, false));
    ASSERT_TRUE(Platform::PushSyntheticKey(Platform::KC_ENTER, false));
    Drain();
    manager.Poll();
    EXPECT_EQ(manager.ModifierMask(), 0u);
    manager.SetTextEntry(false);
}

// What input scripts send: pointer moves to window pixels, counted from the last one, and text
// longer than one window event holds, cut between characters and arriving whole.
TEST_F(InputChainTest, MovesToPixelsCountTheirMotionAndLongTextArrivesWhole)
{
    ASSERT_TRUE(Platform::PushSyntheticMouseMoveTo(100, 50));
    Drain();
    // This poll uses up the move to (100, 50), which then serves only as the starting point.
    manager.Poll();
    ASSERT_TRUE(Platform::PushSyntheticMouseMoveTo(110, 45));
    ASSERT_TRUE(Platform::PushSyntheticMouseMoveTo(107, 45));
    Drain();
    manager.Poll();
    // The two moves add up: 10 to the right and 3 back give 7, and 45 - 50 gives -5.
    EXPECT_EQ(manager.MouseDx(), 7);
    EXPECT_EQ(manager.MouseDy(), -5);

    manager.SetTextEntry(true);
    std::string text;
    for (int i = 0; i < 40; ++i)
        text += i % 2 == 0 ? "a" : "\xC3\xA9"; // a and e acute: 60 bytes of UTF-8, 40 characters
    ASSERT_TRUE(Platform::PushSyntheticText(text.c_str()));
    Drain();
    // No Poll is needed before reading: the characters went into the text entry while Drain ran.
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(manager.PopTypedChar(), i % 2 == 0 ? 'a' : 0xE9) << i;
    EXPECT_EQ(manager.PopTypedChar(), 0);
    manager.SetTextEntry(false);
}

TEST_F(InputChainTest, WhileTheFocusIsAwayNothingArrivesAndItsReturnResynchronises)
{
    ASSERT_TRUE(Platform::PushSyntheticMouseButton(0, true));
    ASSERT_TRUE(Platform::PushSyntheticMouseMove(10, 0));
    Drain();
    manager.Poll();
    ASSERT_TRUE(manager.Dragging());

    ASSERT_TRUE(Platform::PushSyntheticFocus(false));
    ASSERT_TRUE(Platform::PushSyntheticKey(Platform::KC_B, true));
    Drain();
    // The drag ends when the loss of focus is handled in Drain, before the next Poll.
    EXPECT_FALSE(manager.Dragging());
    manager.Poll();
    EXPECT_EQ(manager.EventCount(), 0);

    ASSERT_TRUE(Platform::PushSyntheticFocus(true));
    // The focus change is drained by itself, so that the re-synchronisation is over before C is
    // pressed and cannot swallow it.
    Drain();
    ASSERT_TRUE(Platform::PushSyntheticKey(Platform::KC_C, true));
    Drain();
    manager.Poll();
    // Only C: the B pressed while the focus was away is not delivered late, and the forgotten
    // button gives no release.
    const std::vector<std::pair<uint32_t, uint32_t>> expected = {{RAWINPUT_DOWN, Key("C")}};
    EXPECT_EQ(Events(), expected);
    EXPECT_FALSE(manager.IsKeyDown(Key("B")));
    EXPECT_FALSE(manager.IsKeyDown(KEY_BUTTON_1)); // forgotten by the re-synchronisation

    ASSERT_TRUE(Platform::PushSyntheticKey(Platform::KC_C, false));
    Drain();
}
} // namespace
