/*
 * Checks the names of event types and the fields that new command and data request messages start
 * with.
 */
#include "Interface/ItfEvent.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(ItfEvent, NamesCoverEveryTypeAndUnknownOnesAreErrors)
{
    EXPECT_STREQ(ItfEventName(UIE_MOUSE_IN), "UIE_MOUSE_IN");
    EXPECT_STREQ(ItfEventName(UIE_MOUSE_WHEEL), "UIE_MOUSE_WHEEL");
    EXPECT_STREQ(ItfEventName(UIE_ERROR), "<ERROR>");
    EXPECT_STREQ(ItfEventName(UIE_KEY_STROKE), "UIE_KEY_STROKE");
    // Numbers that belong to no type get the same text as UIE_ERROR.
    EXPECT_STREQ(ItfEventName(-1), "<ERROR>");
    EXPECT_STREQ(ItfEventName(14), "<ERROR>");
}

TEST(ItfEvent, CommandsCarryTheirItemNameAndRequestsStartUnanswered)
{
    const TItfMsgData command = MakeItfCommand(197, "Credits");
    EXPECT_EQ(command.command, 197);
    // Letter case makes no difference to the key.
    EXPECT_EQ(command.name, MakeNameKey("CREDITS"));

    const TItfMsgData request = MakeItfDataRequest(255);
    EXPECT_EQ(request.command, 7);
    EXPECT_EQ(request.data.dataId, 255);
    EXPECT_EQ(request.data.answered, 0);
}
