/*
 * Drives CInputManager through a fake keyboard and mouse and checks what a poll makes of the items
 * queued on them. A test queues items with a device code, a state or amount and a time, calls
 * Poll, then reads the events, held keys, motion sums or drag state. Devices speak in codes, while
 * events and key queries use rows of the key table; Code and Key turn a name into one or the
 * other. Events and sums belong to the latest Poll, while held keys carry over. A test that sets a
 * global or a log clears it before ending.
 */
#include "FakeInputDevice.h"

#include "Base/Application.h"
#include "Base/Setup.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
using Platform::MOUSE_OFFSET_BUTTON_1;
using Platform::MOUSE_OFFSET_WHEEL;
using Platform::MOUSE_OFFSET_X;
using Platform::MOUSE_OFFSET_Y;

// These are device offsets, for queuing items on the fake mouse. The events that come back carry
// the table rows KEY_BUTTON_1 and KEY_BUTTON_2 instead.
constexpr uint32_t kLeft = MOUSE_OFFSET_BUTTON_1;
constexpr uint32_t kRight = MOUSE_OFFSET_BUTTON_1 + 1;

// A raw event written as {type, key} or {type, key, value}.
struct TExpected
{
    uint32_t type;
    // A row of the key table, not a device code; wheel, motion and text events carry 0.
    uint32_t key;
    // ExpectEvents compares this too, so an entry that leaves it out demands a value of 0.
    int32_t value = 0;
};

// An input manager on fake devices, created and reading the mouse as at start-up.
class InputManagerTest : public ::testing::Test
{
protected:
    void SetUp() override { Create(false); }

    // Called again inside a test, this replaces the manager and so drops its held keys, drag and
    // last click. Tests fetch fakes.mouse afresh afterwards instead of keeping a pointer across
    // the call. A failed assertion here returns from this method only; under SetUp, gtest then
    // skips the test body.
    void Create(bool fullScreen)
    {
        manager = std::make_unique<CInputManager>(fakes.Factory(), fakes.Reporter());
        std::string reason;
        ASSERT_EQ(manager->CreateDevices(fullScreen, reason), 0) << reason;
        // One call turns mouse reading on and a second turns it off again, so it must run exactly
        // once for each new manager.
        manager->AcquireDevices();
    }

    std::vector<TExpected> Events() const
    {
        std::vector<TExpected> out;
        for (int i = 0; i < manager->EventCount(); ++i)
            out.push_back({manager->Event(i).type, manager->Event(i).key, manager->Event(i).value});
        return out;
    }

    // Demands the whole event list of the latest Poll, in order. The size is asserted first,
    // because a shorter actual list would be indexed past its end below.
    void ExpectEvents(const std::vector<TExpected>& expected) const
    {
        const std::vector<TExpected> actual = Events();
        ASSERT_EQ(actual.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i)
        {
            SCOPED_TRACE(i);
            EXPECT_EQ(actual[i].type, expected[i].type);
            EXPECT_EQ(actual[i].key, expected[i].key);
            EXPECT_EQ(actual[i].value, expected[i].value);
        }
    }

    // An unknown name yields 255 rather than an error, so a misspelt key shows up only as a failed
    // expectation.
    static uint32_t Key(const char* name) { return static_cast<uint32_t>(CInputManager::FindKeyByName(name)); }
    static uint32_t Code(const char* name) { return KeyNameRow(CInputManager::FindKeyByName(name)).code; }

    // Declared before the manager so that it is destroyed after it: the manager works on devices
    // and callbacks that come from here.
    TFakeDevices fakes;
    std::unique_ptr<CInputManager> manager;
};

TEST(KeyNames, LookupIsExactAndEveryKeyboardCodeHasOneRow)
{
    // Case and trailing spaces count, and a name that matches no row gives 255. The empty name is
    // refused the same way, while the placeholder names are found like real ones.
    const std::pair<const char*, int> lookups[] = {
        {"<NO_KEY>", 0},   {"0", 1},        {"A", 11},         {"LALT", 67},       {"PGDOWN", 79},
        {"PGUP", 104},     {"------", 145}, {"BUTTON_1", 146}, {"BUTTON_2", 147},  {"BUTTON_8", 153},
        {"button_2", 255}, {"", 255},       {"F16", 255},      {"BUTTON_2 ", 255},
    };
    for (auto [name, index] : lookups)
        EXPECT_EQ(CInputManager::FindKeyByName(name), index) << name;
    EXPECT_EQ(CInputManager::FindKeyByName(nullptr), kNoKeyIndex);

    // The keyboard rows use every code 1..144 once, so every key reaches exactly one row.
    std::set<uint32_t> codes;
    for (int row = 1; row < kKeyboardRows; ++row)
        codes.insert(KeyNameRow(row).code);
    // The set swallows duplicates, so 144 distinct codes with 1 as the smallest and 144 as the
    // largest leave no gap.
    EXPECT_EQ(codes.size(), 144u);
    EXPECT_EQ(*codes.begin(), 1u);
    EXPECT_EQ(*codes.rbegin(), 144u);
    for (int row = KEY_BUTTON_1; row <= KEY_BUTTON_8; ++row)
        EXPECT_EQ(KeyNameRow(row).code, MOUSE_OFFSET_BUTTON_1 + static_cast<uint32_t>(row - KEY_BUTTON_1));
}

// Three polls separate what lasts from what does not: the held state survives an empty frame,
// while the event and the pressed flag are gone after it.
TEST_F(InputManagerTest, KeyPressedAndReleasedInOneFrameGivesDownUpStrokeAndStateFollows)
{
    fakes.keyboard->Key(Code("A"), true, 1000);
    manager->Poll();
    ExpectEvents({{RAWINPUT_DOWN, Key("A")}});
    EXPECT_TRUE(manager->IsKeyDown(Key("A")));
    EXPECT_TRUE(manager->WasKeyPressed(Key("A")));
    EXPECT_EQ(manager->KeyPressTime(Key("A")), 1000u);

    manager->Poll();
    EXPECT_EQ(manager->EventCount(), 0);
    EXPECT_TRUE(manager->IsKeyDown(Key("A")));
    EXPECT_FALSE(manager->WasKeyPressed(Key("A")));

    // The release belongs to a press of an earlier frame and still makes a stroke. Each stroke
    // follows its up at once, so A's pair comes before SPACE's three events.
    fakes.keyboard->Key(Code("A"), false, 1100);
    fakes.keyboard->Key(Code("SPACE"), true, 1110);
    fakes.keyboard->Key(Code("SPACE"), false, 1120);
    manager->Poll();
    ExpectEvents({{RAWINPUT_UP, Key("A")},
                  {RAWINPUT_STROKE, Key("A")},
                  {RAWINPUT_DOWN, Key("SPACE")},
                  {RAWINPUT_UP, Key("SPACE")},
                  {RAWINPUT_STROKE, Key("SPACE")}});
    EXPECT_FALSE(manager->IsKeyDown(Key("A")));
    // Rows outside the table must answer "not held" instead of being used as an index.
    EXPECT_FALSE(manager->IsKeyDown(kNoKeyIndex));
    EXPECT_FALSE(manager->IsKeyDown(-1));
}

TEST_F(InputManagerTest, ItemsOfUnknownOffsetsAreIgnored)
{
    fakes.keyboard->Key(0, true, 10);   // no key
    fakes.keyboard->Key(200, true, 10); // beyond the keyboard codes
    fakes.keyboard->Key(4096, true, 10);
    // The eight buttons use offsets +0 to +7, so +8 is the first one past them.
    fakes.mouse->Key(MOUSE_OFFSET_BUTTON_1 + 8, true, 10);
    fakes.mouse->Key(7, true, 10);
    manager->Poll();
    EXPECT_EQ(manager->EventCount(), 0);
}

TEST_F(InputManagerTest, ReleasesOfOneButtonWithinThreeHundredMillisecondsMakeADoubleClick)
{
    struct TRelease
    {
        uint32_t button;
        uint32_t timeMs;
        std::vector<TExpected> expected; // for the release alone
    };
    const uint32_t left = KEY_BUTTON_1, right = KEY_BUTTON_2;
    // Each release is measured against the one before. 1299 - 1000 = 299 ms is under 300, so a
    // double click replaces the up and the stroke. 1399 is only 100 ms later, but that pair is
    // spent and it counts as a first click. 1699 - 1399 = 300 is just too late. 1800 comes 101 ms
    // after 1699, yet the right button's release in between breaks the pair.
    const TRelease releases[] = {
        {kLeft, 1000, {{RAWINPUT_UP, left}, {RAWINPUT_STROKE, left}}},
        {kLeft, 1299, {{RAWINPUT_DOUBLE_CLICK, left}}},
        {kLeft, 1399, {{RAWINPUT_UP, left}, {RAWINPUT_STROKE, left}}},    // the pair was used up
        {kLeft, 1699, {{RAWINPUT_UP, left}, {RAWINPUT_STROKE, left}}},    // exactly 300 ms: too late
        {kRight, 1750, {{RAWINPUT_UP, right}, {RAWINPUT_STROKE, right}}}, // another button
        {kLeft, 1800, {{RAWINPUT_UP, left}, {RAWINPUT_STROKE, left}}},
    };
    for (const TRelease& release : releases)
    {
        SCOPED_TRACE(release.timeMs);
        // Held for 1 ms without motion, so no drag can swallow the stroke. The press gets its own
        // Poll to keep its down event out of the expected list.
        fakes.mouse->Key(release.button, true, release.timeMs - 1);
        manager->Poll();
        fakes.mouse->Key(release.button, false, release.timeMs);
        manager->Poll();
        ExpectEvents(release.expected);
    }
}

TEST_F(InputManagerTest, DragStartsAfterHalfASecondHeldOrTwoCountsMoved)
{
    struct TCase
    {
        const char* name;
        std::vector<std::pair<uint32_t, int32_t>> moves; // time, x delta
        bool dragging;
    };
    // The press is at 1000. Time is judged when motion arrives: 1501 - 1000 = 501 passes the half
    // second, exactly 500 does not, and without motion even a button held until 2000 stays a
    // click. Travel adds up sizes, not signed deltas, so 1 and then -1 make two counts although
    // the pointer is back where it began.
    const TCase cases[] = {
        {"held 501 ms, moved one count", {{1501, 1}}, true},
        {"held 500 ms, moved one count", {{1500, 1}}, false},
        {"moved two counts at once", {{1010, -2}}, true},
        {"moved one count twice", {{1010, 1}, {1020, -1}}, true},
        {"not moved", {}, false},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A fresh manager keeps the release of the previous case from pairing with this one as a
        // double click.
        Create(false);
        fakes.mouse->Key(kLeft, true, 1000);
        manager->Poll();
        EXPECT_TRUE(manager->ButtonWentDown());
        EXPECT_TRUE(manager->DragPending());
        EXPECT_EQ(manager->DragButton(), KEY_BUTTON_1);
        for (auto [time, dx] : c.moves)
            fakes.mouse->Axis(MOUSE_OFFSET_X, dx, time);
        manager->Poll();
        EXPECT_FALSE(manager->ButtonWentDown());
        // While the button is held after a press, exactly one of the two flags is set.
        EXPECT_EQ(manager->Dragging(), c.dragging);
        EXPECT_EQ(manager->DragPending(), !c.dragging);

        // The release after a drag is an up without a stroke; a plain release is a click.
        fakes.mouse->Key(kLeft, false, 2000);
        manager->Poll();
        if (c.dragging)
            ExpectEvents({{RAWINPUT_UP, KEY_BUTTON_1}});
        else
            ExpectEvents({{RAWINPUT_UP, KEY_BUTTON_1}, {RAWINPUT_STROKE, KEY_BUTTON_1}});
        EXPECT_FALSE(manager->Dragging());
        EXPECT_FALSE(manager->DragPending());
    }
}

TEST_F(InputManagerTest, LosingTheFocusEndsADrag)
{
    fakes.mouse->Key(kLeft, true, 1000);
    fakes.mouse->Axis(MOUSE_OFFSET_Y, 5, 1010);
    manager->Poll();
    // Without a drag under way the checks below would pass for nothing. No release is queued
    // either, so OnFocusLost itself has to clear the state.
    ASSERT_TRUE(manager->Dragging());
    manager->OnFocusLost();
    EXPECT_FALSE(manager->Dragging());
    EXPECT_FALSE(manager->DragPending());
}

TEST_F(InputManagerTest, ModifierMaskFollowsTheHeldKeys)
{
    // Both shift keys set the same bit, but only the left alt has one: RMENU leaves the mask at 0.
    const std::pair<std::vector<const char*>, uint32_t> cases[] = {
        {{}, 0},
        {{"LSHIFT"}, MODIFIER_SHIFT},
        {{"RSHIFT"}, MODIFIER_SHIFT},
        {{"RCONTROL"}, MODIFIER_CONTROL},
        {{"LALT"}, MODIFIER_LALT},
        {{"RMENU"}, 0},
        {{"LCONTROL", "LSHIFT", "LALT"}, MODIFIER_SHIFT | MODIFIER_CONTROL | MODIFIER_LALT},
    };
    for (const auto& [keys, mask] : cases)
    {
        SCOPED_TRACE(mask);
        for (const char* name : keys)
            fakes.keyboard->Key(Code(name), true, 100);
        fakes.keyboard->Key(Code("K"), true, 100);
        manager->Poll();
        EXPECT_EQ(manager->ModifierMask(), mask);
        EXPECT_TRUE(manager->IsKeyDownWithModifiers(Key("K"), mask));
        // Flipping the shift bit asks for shift when it is up, or for no shift when it is held.
        // Both must fail, so the modifiers have to match exactly and an extra held one also spoils
        // the match.
        EXPECT_FALSE(manager->IsKeyDownWithModifiers(Key("K"), mask ^ MODIFIER_SHIFT));
        // One manager serves all the cases, so every key must be up again before the next.
        for (const char* name : keys)
            fakes.keyboard->Key(Code(name), false, 200);
        fakes.keyboard->Key(Code("K"), false, 200);
        manager->Poll();
        EXPECT_EQ(manager->ModifierMask(), 0u);
    }
}

TEST_F(InputManagerTest, QueueKeepsTheFirst256EventsOfAFrame)
{
    // 100 keystrokes make 300 events: the queue keeps 256 and the rest are dropped, but the key
    // states still follow every item.
    for (int i = 0; i < 100; ++i)
    {
        fakes.keyboard->Key(Code("B"), true, static_cast<uint32_t>(i));
        fakes.keyboard->Key(Code("B"), false, static_cast<uint32_t>(i));
    }
    fakes.keyboard->Key(Code("C"), true, 500);
    manager->Poll();
    // Asserted because the next line reads the last slot. 85 whole keystrokes fill slots 0 to 254
    // with three events each, which leaves slot 255 for the next down.
    ASSERT_EQ(manager->EventCount(), CInputManager::kQueueSize);
    EXPECT_EQ(manager->Event(255).type, RAWINPUT_DOWN); // the down of the 86th keystroke
    // C's down came after the queue was full and is not among the events, yet its state is set.
    EXPECT_TRUE(manager->IsKeyDown(Key("C")));
    EXPECT_FALSE(manager->IsKeyDown(Key("B")));

    // Dropped events are not carried over into the next frame.
    manager->Poll();
    EXPECT_EQ(manager->EventCount(), 0);
}

TEST_F(InputManagerTest, MouseMotionSumsWheelAndOneMovedEvent)
{
    fakes.mouse->Axis(MOUSE_OFFSET_X, 3, 10);
    fakes.mouse->Axis(MOUSE_OFFSET_Y, -4, 11);
    fakes.mouse->Axis(MOUSE_OFFSET_X, 5, 12);
    fakes.mouse->Axis(MOUSE_OFFSET_WHEEL, -240, 13);
    fakes.mouse->Axis(MOUSE_OFFSET_WHEEL, 120, 14);
    manager->Poll();
    EXPECT_EQ(manager->MouseDx(), 8);
    EXPECT_EQ(manager->MouseDy(), -4);
    EXPECT_EQ(manager->WheelSum(), -120);
    // Each wheel item keeps its own event and amount, while the three axis items share a single
    // event, placed last and without a value: the motion is read from the sums 3 + 5 = 8 and -4.
    ExpectEvents({{RAWINPUT_WHEEL, 0, -240}, {RAWINPUT_WHEEL, 0, 120}, {RAWINPUT_MOUSE_MOVED, 0}});

    manager->Poll();
    EXPECT_EQ(manager->MouseDx(), 0);
    EXPECT_EQ(manager->WheelSum(), 0);
    EXPECT_EQ(manager->EventCount(), 0);
}

TEST_F(InputManagerTest, EventLogWritesEachRawEventOfAFrameAsALine)
{
    FILE* log = std::tmpfile();
    ASSERT_NE(log, nullptr);
    manager->SetEventLog(log);
    fakes.keyboard->Key(Code("A"), true, 10);
    fakes.keyboard->Key(Code("A"), false, 20);
    fakes.mouse->Key(kLeft, true, 30);
    fakes.mouse->Axis(MOUSE_OFFSET_X, 4, 31);
    fakes.mouse->Axis(MOUSE_OFFSET_WHEEL, -120, 32);
    manager->Poll();
    manager->Poll(); // a frame without events writes nothing
    // The log must be detached before fclose below, or a later Poll would write to a closed file.
    manager->SetEventLog(nullptr);
    fakes.keyboard->Key(Code("B"), true, 40);
    manager->Poll(); // nor does a frame after the log is switched off

    // The expected text is 100 bytes, so the buffer has room to show unwanted extra lines. The
    // rewind is required between writing and reading the same stream.
    std::string text(256, '\0');
    std::rewind(log);
    text.resize(std::fread(text.data(), 1, text.size(), log));
    std::fclose(log);
    EXPECT_EQ(text, "input: down A\ninput: up A\ninput: stroke A\ninput: down BUTTON_1\ninput: wheel -120\n"
                    "input: mouse moved\n");
}

TEST_F(InputManagerTest, FullScreenScalesMotionByTheMouseSpeedAndTruncates)
{
    Create(true);
    EXPECT_TRUE(fakes.mouse->exclusive);
    // The factor of 1.55 behind the 4.65 below applies while there is no setup. Truncation goes
    // towards zero, so -4.65 gives -4 and not -5.
    ASSERT_EQ(g_pSetup, nullptr);
    fakes.mouse->Axis(MOUSE_OFFSET_X, 3, 10);  // 4.65
    fakes.mouse->Axis(MOUSE_OFFSET_Y, -3, 10); // -4.65
    manager->Poll();
    EXPECT_EQ(manager->MouseDx(), 4);
    EXPECT_EQ(manager->MouseDy(), -4);

    CSetup setup;
    setup.profile.mouseSpeed = 2.0f;
    // Installed after Create, so the speed has to be read while polling. It points to a local and
    // is therefore cleared straight after the Poll.
    g_pSetup = &setup;
    fakes.mouse->Axis(MOUSE_OFFSET_X, 2147483647, 10);
    fakes.mouse->Axis(MOUSE_OFFSET_X, 2147483647, 10);
    manager->Poll();
    g_pSetup = nullptr;
    EXPECT_EQ(manager->MouseDx(), 2147483647); // held at the limit, never wrapped

    Create(false);
    EXPECT_FALSE(fakes.mouse->exclusive);
    fakes.mouse->Axis(MOUSE_OFFSET_X, 3, 10);
    manager->Poll();
    EXPECT_EQ(manager->MouseDx(), 3);
}

TEST_F(InputManagerTest, WheelGranularityIsNeverZero)
{
    EXPECT_EQ(manager->WheelGranularity(), 120u);
    fakes.mouseGranularity = 0;
    // The new granularity counts only for a manager created after it is set. A reported 0 becomes
    // 1, so dividing by it stays defined.
    Create(false);
    EXPECT_EQ(manager->WheelGranularity(), 1u);
}

TEST_F(InputManagerTest, MouseReadingTogglesAndOffReadsNoMouse)
{
    // SetUp has already switched reading on, so this second call switches it off and the third one
    // switches it on again.
    manager->AcquireDevices();
    EXPECT_FALSE(manager->MouseReadingOn());
    EXPECT_FALSE(fakes.mouse->acquired);
    fakes.mouse->Key(kLeft, true, 10);
    manager->Poll();
    EXPECT_EQ(manager->EventCount(), 0);
    manager->AcquireDevices();
    EXPECT_TRUE(manager->MouseReadingOn());
    EXPECT_TRUE(fakes.mouse->acquired);
}

TEST_F(InputManagerTest, TypedTextWaitsInTheBufferOnlyWhileEntryIsOn)
{
    // The window procedure writes typed characters straight into this manager's buffer, so the
    // hook must be cleared before the fixture destroys the manager.
    g_appHooks.textEntry = &manager->TextEntry();
    const auto type = [](uint32_t c) { MainWndProc({Platform::EWindowMsg::Char, c}); };
    const auto key = [](uint32_t k) { MainWndProc({Platform::EWindowMsg::KeyDown, k}); };

    type('x');
    key(Platform::WKEY_RETURN);
    manager->Poll();
    EXPECT_EQ(manager->EventCount(), 0);
    EXPECT_EQ(manager->TextEntry().count, 0u);
    EXPECT_EQ(manager->PopTypedChar(), 0);

    manager->SetTextEntry(true);
    type('H');
    type(0xE9);
    type(7); // a control byte never enters
    key(Platform::WKEY_BACKSPACE);
    key(Platform::WKEY_F1); // not an editing key
    manager->Poll();
    // Three bytes were taken in, but a frame with waiting text raises a single event; the text
    // itself is popped oldest first, and 0 means empty.
    ExpectEvents({{RAWINPUT_TEXT, 0}});
    const uint8_t expected[] = {'H', 0xE9, TEXTEDIT_BACKSPACE};
    for (uint8_t c : expected)
        EXPECT_EQ(manager->PopTypedChar(), c);
    EXPECT_EQ(manager->PopTypedChar(), 0);
    manager->Poll();
    EXPECT_EQ(manager->EventCount(), 0);

    for (int i = 0; i < 1100; ++i)
        type('a' + i % 26);
    // Characters beyond the buffer's size are dropped and the count stops at the limit. Switching
    // entry off then empties the buffer.
    EXPECT_EQ(manager->TextEntry().count, kTextEntrySize);
    manager->SetTextEntry(false);
    EXPECT_EQ(manager->TextEntry().count, 0u);
    g_appHooks.textEntry = nullptr;
}

TEST_F(InputManagerTest, FocusGainedResynchronisesAndForgetsHeldKeys)
{
    fakes.keyboard->Key(Code("W"), true, 10);
    manager->Poll();
    ASSERT_TRUE(manager->IsKeyDown(Key("W")));

    // While the focus is away the devices report the input lost: no events, nothing changes.
    fakes.keyboard->readResult = Platform::EInputResult::InputLost;
    fakes.mouse->readResult = Platform::EInputResult::NotAcquired;
    manager->Poll();
    EXPECT_EQ(manager->EventCount(), 0);
    // Lost and not-acquired are passing states, unlike Failed, so neither is reported.
    EXPECT_TRUE(fakes.reports.empty());

    fakes.keyboard->readResult = Platform::EInputResult::Ok;
    fakes.mouse->readResult = Platform::EInputResult::Ok;
    fakes.keyboard->Key(Code("W"), false, 20); // stale: thrown away by the re-synchronisation
    const int acquisitions = fakes.mouse->acquisitions;
    manager->OnFocusGained();
    EXPECT_GT(fakes.mouse->acquisitions, acquisitions);
    EXPECT_FALSE(manager->IsKeyDown(Key("W")));
    fakes.keyboard->Key(Code("E"), true, 30);
    // W's stale release must not surface as an up; only the key pressed after the focus came back
    // gives an event.
    manager->Poll();
    ExpectEvents({{RAWINPUT_DOWN, Key("E")}});
}

TEST_F(InputManagerTest, PendingResyncDropsTheFirstReadFrame)
{
    // A re-synchronisation that could not read (the device was still lost) is retried by the
    // first poll that reads; that frame's items are dropped.
    fakes.keyboard->readResult = Platform::EInputResult::InputLost;
    manager->OnFocusGained();
    fakes.keyboard->readResult = Platform::EInputResult::Ok;
    fakes.keyboard->Key(Code("Q"), true, 10);
    manager->Poll();
    EXPECT_EQ(manager->EventCount(), 0);
    // Q is pressed anew because its first press went with the dropped frame and left no state
    // behind.
    fakes.keyboard->Key(Code("Q"), true, 20);
    manager->Poll();
    ExpectEvents({{RAWINPUT_DOWN, Key("Q")}});
}

TEST(InputManagerDevices, AMissingDeviceIsReportedAndTheOtherKeepsWorking)
{
    for (bool mouseMissing : {true, false})
    {
        SCOPED_TRACE(mouseMissing);
        TFakeDevices fakes;
        fakes.mouseMissing = mouseMissing;
        fakes.keyboardMissing = !mouseMissing;
        CInputManager manager(fakes.Factory(), fakes.Reporter());
        std::string reason;
        // A non-zero result here is a warning: the reason names the device, and the manager is
        // still initialised and usable.
        EXPECT_NE(manager.CreateDevices(false, reason), 0);
        EXPECT_NE(reason.find(mouseMissing ? "the mouse cannot be used (no such device)"
                                           : "the keyboard cannot be used (no such device)"),
                  std::string::npos)
            << reason;
        EXPECT_NE(reason.find("goes on without it"), std::string::npos);
        EXPECT_TRUE(manager.Initialised());
        manager.AcquireDevices();
        if (mouseMissing)
            fakes.keyboard->Key(KeyNameRow(CInputManager::FindKeyByName("A")).code, true, 5);
        else
            fakes.mouse->Key(kLeft, true, 5);
        manager.Poll();
        ASSERT_EQ(manager.EventCount(), 1);
        EXPECT_EQ(manager.Event(0).type, RAWINPUT_DOWN);
        // Regaining the focus and polling must also cope with the absent device. Without a mouse
        // the granularity falls back to 1.
        manager.OnFocusGained();
        manager.Poll();
        EXPECT_EQ(manager.WheelGranularity(), mouseMissing ? 1u : 120u);
    }
}

TEST(InputManagerDevices, ADeviceThatFailsIsReportedOnceAndDropped)
{
    struct TCase
    {
        const char* name;
        bool mouse;
        // Chooses which call of the fake fails, so one loop covers reading, polling and acquiring.
        Platform::EInputResult CFakeInputDevice::*result;
    };
    const TCase cases[] = {
        {"keyboard read", false, &CFakeInputDevice::readResult},
        {"keyboard poll", false, &CFakeInputDevice::pollResult},
        {"mouse read", true, &CFakeInputDevice::readResult},
        {"mouse acquire", true, &CFakeInputDevice::acquireResult},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        TFakeDevices fakes;
        CInputManager manager(fakes.Factory(), fakes.Reporter());
        std::string reason;
        ASSERT_EQ(manager.CreateDevices(false, reason), 0);
        manager.AcquireDevices();
        CFakeInputDevice* broken = c.mouse ? fakes.mouse : fakes.keyboard;
        CFakeInputDevice* other = c.mouse ? fakes.keyboard : fakes.mouse;
        broken->*c.result = Platform::EInputResult::Failed;
        // This acquires the devices again, which is what brings out the "mouse acquire" case. The
        // two polls after it give the failure further chances to be reported twice.
        manager.OnFocusGained();
        manager.Poll();
        manager.Poll();
        ASSERT_EQ(fakes.reports.size(), 1u);
        EXPECT_NE(fakes.reports[0].find(c.mouse ? "the mouse stopped working" : "the keyboard stopped working"),
                  std::string::npos)
            << fakes.reports[0];
        EXPECT_EQ(c.mouse ? manager.HasMouse() : manager.HasKeyboard(), false);

        // The surviving device must still deliver: Z when the mouse broke, the right button when
        // the keyboard did.
        other->Key(c.mouse ? KeyNameRow(CInputManager::FindKeyByName("Z")).code : kRight, true, 9);
        manager.Poll();
        ASSERT_EQ(manager.EventCount(), 1);
        EXPECT_EQ(manager.Event(0).key,
                  static_cast<uint32_t>(c.mouse ? CInputManager::FindKeyByName("Z") : KEY_BUTTON_2));
    }
}
} // namespace
