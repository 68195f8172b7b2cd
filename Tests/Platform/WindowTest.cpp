/*
 * Checks two parts of the window layer: typed UTF-8 turned into single-byte western text, and the
 * message queue that carries window and socket messages.
 */
#include "Platform/Window.h"

#include <gtest/gtest.h>

namespace
{
TEST(TypedText, Utf8BecomesWesternCodePageBytesAndTheRestIsDropped)
{
    struct TCase
    {
        const char* name;
        std::string utf8;
        std::string western;
    };
    // Several literals are split because a hex escape takes every hex digit that follows: "\xA2b"
    // would be read as one escape. A broken sequence loses only its own bytes, so the "A" after a
    // lone lead byte survives.
    const TCase cases[] = {
        {"ascii", "Valmont 12", "Valmont 12"},
        {"latin letters", "Br\xC3\xA9ville \xC3\x9F\xC3\xBF", "Br\xE9ville \xDF\xFF"},
        {"page's own high characters", "\xE2\x82\xAC \xE2\x80\x9C\xC5\x93\xE2\x84\xA2", "\x80 \x93\x9C\x99"},
        {"characters outside the page",
         "a\xE6\xBC\xA2"
         "b\xF0\x9F\x98\x80"
         "c\xC4\x80",
         "abc"},
        {"C1 controls",
         "a\xC2\x85"
         "b",
         "ab"},
        {"stray continuation and cut sequence",
         "a\x80"
         "b\xE2\x82",
         "ab"},
        {"overlong and surrogate",
         "a\xC0\xAF"
         "b\xED\xA0\x80"
         "c",
         "abc"},
        {"beyond the last code point",
         "a\xF4\x90\x80\x80"
         "b",
         "ab"},
        {"lead byte followed by ascii",
         "\xC3"
         "A",
         "A"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(Platform::Utf8ToWestern(c.utf8), c.western) << c.name;
}

TEST(WindowMessages, PostedMessagesComeOutInOrderWithTheSocketWordsPacked)
{
    Platform::TWindowMsg msg;
    // Messages left by earlier tests would come out first, so the queue is emptied.
    while (Platform::PeekWindowMessage(msg))
    {
    }
    Platform::PostWindowMessage({Platform::EWindowMsg::Quit});
    // The third argument goes into the high 16 bits and the second into the low 16: 0xFFFF and
    // 0x10 make 0xFFFF0010.
    Platform::PostSocketNotification(42, 0x10, 0xFFFF);
    ASSERT_TRUE(Platform::PeekWindowMessage(msg));
    EXPECT_EQ(msg.kind, Platform::EWindowMsg::Quit);
    ASSERT_TRUE(Platform::PeekWindowMessage(msg));
    EXPECT_EQ(msg.kind, Platform::EWindowMsg::Socket);
    EXPECT_EQ(msg.wparam, 42u);
    EXPECT_EQ(msg.lparam, 0xFFFF0010u);
    EXPECT_FALSE(Platform::PeekWindowMessage(msg));
}
} // namespace
