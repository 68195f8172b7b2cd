/*
 * Feeds synthetic window events to the input devices and checks which items their buffers hand
 * back. The fixture opens a headless main window and empties its queue before a test starts. A
 * test then creates a device, acquires it, pushes events and drains the window messages before it
 * reads, since the checks expect the events to have passed through the queue by then. The last
 * test stands outside the fixture and opens the window itself.
 */
#include "Platform/InputDevices.h"
#include "Platform/MessageBox.h"
#include "Platform/Window.h"

#include <gtest/gtest.h>

namespace
{
using Platform::EInputDeviceKind;
using Platform::EInputResult;
using Platform::TInputItem;

// Takes messages until the queue reports none left and throws their contents away; the tests care
// about what the devices collect meanwhile.
void DrainWindowMessages()
{
    Platform::TWindowMsg msg;
    while (Platform::PeekWindowMessage(msg))
    {
    }
}

class InputDevicesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Headless mode is switched on before the window is opened. A failed open ends SetUp with
        // a fatal failure, and the test body is then not run.
        Platform::SetHeadless(true);
        std::string error;
        ASSERT_TRUE(Platform::OpenMainWindow("input devices test", 0, 0, 160, 120, &error)) << error;
        DrainWindowMessages();
    }
};

TEST_F(InputDevicesTest, BufferKeepsTheOldestItemsInOrderAndDropsWhatDoesNotFit)
{
    std::string error;
    // Room for four items while six keys are pressed: Q, W, E and R stay, T and Y are dropped.
    auto keyboard = Platform::CreateInputDevice(EInputDeviceKind::Keyboard, 4, &error);
    ASSERT_TRUE(keyboard) << error;
    ASSERT_EQ(keyboard->Acquire(), EInputResult::Ok);
    const Platform::EKeyCode keys[] = {Platform::KC_Q, Platform::KC_W, Platform::KC_E,
                                       Platform::KC_R, Platform::KC_T, Platform::KC_Y};
    for (Platform::EKeyCode key : keys)
        ASSERT_TRUE(Platform::PushSyntheticKey(key, true));
    DrainWindowMessages();

    TInputItem items[8];
    uint32_t count = 0;
    // Reading removes what it returns. The first call takes Q, W and E, so the next one finds R
    // alone and sets count to 1.
    ASSERT_EQ(keyboard->Read(items, 3, count), EInputResult::Ok);
    ASSERT_EQ(count, 3u);
    ASSERT_EQ(keyboard->Read(items + 3, 8, count), EInputResult::Ok);
    ASSERT_EQ(count, 1u);
    for (uint32_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(items[i].offset, keys[i]);
        EXPECT_EQ(items[i].data, Platform::kItemPressedBit);
        // Sequence numbers start at 0 and run on across the two reads.
        EXPECT_EQ(items[i].sequence, i);
    }
    EXPECT_LE(items[0].timeMs, items[3].timeMs);

    for (Platform::EKeyCode key : keys)
        ASSERT_TRUE(Platform::PushSyntheticKey(key, false));
    DrainWindowMessages();
}

TEST_F(InputDevicesTest, MouseItemsCarryAxesWheelNotchesAndButtonsByOffset)
{
    std::string error;
    auto mouse = Platform::CreateInputDevice(EInputDeviceKind::Mouse, 64, &error);
    ASSERT_TRUE(mouse) << error;
    EXPECT_EQ(mouse->WheelGranularity(), static_cast<uint32_t>(Platform::kWheelNotchDelta));
    ASSERT_EQ(mouse->Acquire(), EInputResult::Ok);
    // A move along one axis gives one item: X gets -5, and the zero Y movement adds nothing to the
    // four expected items.
    ASSERT_TRUE(Platform::PushSyntheticMouseMove(-5, 0));
    ASSERT_TRUE(Platform::PushSyntheticWheel(3));
    ASSERT_TRUE(Platform::PushSyntheticMouseButton(2, true));
    ASSERT_TRUE(Platform::PushSyntheticMouseButton(7, false));
    // Button indices run up to 7. Index 8 is refused at the push, so it leaves no item behind.
    EXPECT_FALSE(Platform::PushSyntheticMouseButton(8, true));
    DrainWindowMessages();

    TInputItem items[8];
    uint32_t count = 0;
    ASSERT_EQ(mouse->Read(items, 8, count), EInputResult::Ok);
    // Offset and data are compared, while the zeros for time and sequence are fillers. Three wheel
    // notches arrive as one item of 3 * 120 = 360, and -5 travels as its unsigned 32-bit pattern.
    const TInputItem expected[] = {
        {Platform::MOUSE_OFFSET_X, static_cast<uint32_t>(-5), 0, 0},
        {Platform::MOUSE_OFFSET_WHEEL, 360, 0, 0},
        {Platform::MOUSE_OFFSET_BUTTON_1 + 2, Platform::kItemPressedBit, 0, 0},
        {Platform::MOUSE_OFFSET_BUTTON_1 + 7, 0, 0, 0},
    };
    ASSERT_EQ(count, std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i)
    {
        EXPECT_EQ(items[i].offset, expected[i].offset) << i;
        EXPECT_EQ(items[i].data, expected[i].data) << i;
    }
}

TEST_F(InputDevicesTest, OnlyAcquiredDevicesCollectAndFocusLossReportsTheInputLost)
{
    std::string error;
    auto keyboard = Platform::CreateInputDevice(EInputDeviceKind::Keyboard, 16, &error);
    ASSERT_TRUE(keyboard) << error;
    TInputItem items[16];
    uint32_t count = 0;
    ASSERT_TRUE(Platform::PushSyntheticKey(Platform::KC_ESC, true));
    DrainWindowMessages();
    EXPECT_EQ(keyboard->Read(items, 16, count), EInputResult::NotAcquired);
    EXPECT_EQ(keyboard->Poll(), EInputResult::NotAcquired);

    ASSERT_EQ(keyboard->Acquire(), EInputResult::Ok);
    ASSERT_EQ(keyboard->Read(items, 16, count), EInputResult::Ok);
    EXPECT_EQ(count, 0u); // what came before the acquisition is not kept

    // The Esc release is pushed while the device is still acquired, yet after the focus loss the
    // read reports InputLost. Acquiring again starts with an empty buffer, so neither this release
    // nor the Tab press turns up later.
    ASSERT_TRUE(Platform::PushSyntheticKey(Platform::KC_ESC, false));
    ASSERT_TRUE(Platform::PushSyntheticFocus(false));
    ASSERT_TRUE(Platform::PushSyntheticKey(Platform::KC_TAB, true));
    DrainWindowMessages();
    EXPECT_EQ(keyboard->Read(items, 16, count), EInputResult::InputLost);
    EXPECT_EQ(keyboard->Flush(), EInputResult::InputLost);

    ASSERT_EQ(keyboard->Acquire(), EInputResult::Ok);
    ASSERT_EQ(keyboard->Read(items, 16, count), EInputResult::Ok);
    EXPECT_EQ(count, 0u);
    ASSERT_TRUE(Platform::PushSyntheticKey(Platform::KC_TAB, false));
    DrainWindowMessages();
    // Flush discards the waiting Tab release, which is why the read after it succeeds with a count
    // of 0.
    EXPECT_EQ(keyboard->Flush(), EInputResult::Ok);
    ASSERT_EQ(keyboard->Read(items, 16, count), EInputResult::Ok);
    EXPECT_EQ(count, 0u);
}

TEST(InputDevices, EveryKeyCodeExceptTheUnreportableOnesHasAnSdlKey)
{
    // Keys the system cannot report have no synthetic key either; all others do.
    const Platform::EKeyCode unreportable[] = {Platform::KC_NATIONAL_PAD_POINT, Platform::KC_UNDERSCORE,
                                               Platform::KC_AX_KEY, Platform::KC_UNLABELED_KEY, Platform::KC_WAKE_KEY};
    Platform::SetHeadless(true);
    std::string error;
    ASSERT_TRUE(Platform::OpenMainWindow("input devices test", 0, 0, 160, 120, &error)) << error;
    // Starts at 1, so code 0 is not tried. Releases are pushed instead of presses, which leaves no
    // key held down.
    for (int code = 1; code < Platform::kKeyCodeEnd; ++code)
    {
        const auto key = static_cast<Platform::EKeyCode>(code);
        const bool expected =
            std::find(std::begin(unreportable), std::end(unreportable), key) == std::end(unreportable);
        EXPECT_EQ(Platform::PushSyntheticKey(key, false), expected) << code;
    }
    DrainWindowMessages();
}
} // namespace
