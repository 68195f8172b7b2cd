/*
 * Checks the rules that lay out the message panel, with no screen loaded. The panel's kind picks
 * one command for each of its elements, and an unknown kind gives none. The kind also decides how
 * tall the text area is, and that height in turn spaces the lines of text.
 */
#include "Interface/MsgPanel.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
constexpr int32_t ON = 197;  // ACTIVATE
constexpr int32_t OFF = 199; // DISABLE

TEST(MsgPanelKinds, EachKindSwitchesTheElementsInTheirFixedOrder)
{
    ASSERT_STREQ(kMsgPanelElems[0], "___WINDOW_BG");
    ASSERT_STREQ(kMsgPanelElems[5], "___PAUSE_IMG");
    ASSERT_STREQ(kMsgPanelElems[7], "___WINDOW_TEXT_2");
    using TRow = std::array<int32_t, kMsgPanelElemCount>;
    // BG, YES, NO, OK, CANCEL, PAUSE_IMG, TEXT, TEXT_2
    const TRow expected[] = {
        {ON, ON, ON, OFF, OFF, OFF, ON, ON},     // question
        {ON, OFF, OFF, ON, OFF, OFF, ON, ON},    // information
        {ON, OFF, OFF, OFF, ON, OFF, ON, ON},    // cancellable progress
        {ON, OFF, OFF, OFF, OFF, OFF, ON, ON},   // progress
        {OFF, OFF, OFF, OFF, OFF, ON, OFF, OFF}, // pause: no background, no text
    };
    for (int32_t kind = 0; kind < 5; ++kind)
    {
        TRow commands{};
        ASSERT_TRUE(MsgPanelKindCommands(kind, commands)) << kind;
        EXPECT_EQ(commands, expected[kind]) << "kind " << kind;
    }
    // One below, one above and one far past the valid kinds 0 to 4.
    for (int32_t kind : {-1, 5, 100})
    {
        TRow commands{};
        EXPECT_FALSE(MsgPanelKindCommands(kind, commands)) << kind;
        EXPECT_EQ(commands, TRow{}) << "nothing to send for kind " << kind;
    }
}

TEST(MsgPanelKinds, TextAreaEndsAtTheOkButtonUnlessThereIsNoButton)
{
    // Background from y 200, 160 high; the OK button's top at 310.
    EXPECT_EQ(MsgPanelTextArea(MSGPANEL_QUESTION, 200, 160, 310), 98);
    // With a button the area ends at its top: 310 - 200 - 12 = 98. Without one it keeps a margin
    // of 12 at both ends: 160 - 24 = 136.
    EXPECT_EQ(MsgPanelTextArea(MSGPANEL_INFORMATION, 200, 160, 310), 98);
    EXPECT_EQ(MsgPanelTextArea(MSGPANEL_PROGRESS, 200, 160, 310), 136);
}

TEST(MsgPanelKinds, LinesShareTheTextAreaBelowTheTopMargin)
{
    // Area 120 below a background at 100; lines 20 high.
    EXPECT_EQ(MsgPanelLineTop(1, 1, 100, 120, 20), 100 + 12 + 60 - 10);
    // Line i of n is set around i / (n + 1) of the area: 120 / 3 = 40 here.
    EXPECT_EQ(MsgPanelLineTop(2, 1, 100, 120, 20), 100 + 12 + 40 - 10);
    EXPECT_EQ(MsgPanelLineTop(2, 2, 100, 120, 20), 100 + 12 + 80 - 10);
    // Three lines are raised by a third of their height, 21 / 3 = 7, not by half.
    EXPECT_EQ(MsgPanelLineTop(3, 1, 100, 120, 21), 100 + 12 + 30 - 7);
    EXPECT_EQ(MsgPanelLineTop(3, 3, 100, 120, 21), 100 + 12 + 90 - 7);
}
} // namespace
