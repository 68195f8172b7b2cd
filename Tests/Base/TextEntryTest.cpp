/*
 * Checks how keys and typed characters become bytes in a fixed-size entry buffer. Each test builds
 * its own TTextEntry, feeds it through TextEntryAddKey or TextEntryAddChar and reads count and
 * bytes back. Nothing is stored until active is set, so the tests set it before they expect any
 * bytes.
 */
#include "Base/TextEntry.h"
#include "Platform/Window.h"

#include <gtest/gtest.h>

namespace
{
TEST(TextEntry, EditKeysBecomeTheirCodesAndOtherKeysAddNothing)
{
    // A code of -1 marks a key that must leave the buffer empty; the letter 'A' is one of them
    // when it comes in as a key.
    const std::pair<uint32_t, int> cases[] = {
        {Platform::WKEY_RIGHT, 1},
        {Platform::WKEY_LEFT, 2},
        {Platform::WKEY_INSERT, 3},
        {Platform::WKEY_DELETE, 4},
        {Platform::WKEY_BACKSPACE, 5},
        {Platform::WKEY_HOME, 6},
        {Platform::WKEY_END, 7},
        {Platform::WKEY_RETURN, 8},
        {Platform::WKEY_ESCAPE, 9},
        {Platform::WKEY_UP, -1},
        {'A', -1},
        {Platform::WKEY_F1, -1},
    };
    for (auto [key, code] : cases)
    {
        SCOPED_TRACE(key);
        TTextEntry entry;
        entry.active = 1;
        TextEntryAddKey(entry, key);
        if (code < 0)
            EXPECT_EQ(entry.count, 0u);
        else
        {
            ASSERT_EQ(entry.count, 1u);
            EXPECT_EQ(entry.bytes[0], code);
        }
    }
}

TEST(TextEntry, TypedBytesBelowSpaceAreDroppedAndHighBytesKept)
{
    TTextEntry entry;
    entry.active = 1;
    for (int c : std::initializer_list<int>{0, 8, 13, 27, 31, 32, 'a', 127, 128, 0xE9, 255})
        TextEntryAddChar(entry, static_cast<uint8_t>(c));
    // Eleven bytes go in; 0, 8, 13, 27 and 31 lie below 32 and drop out, so six stay, in their
    // order.
    ASSERT_EQ(entry.count, 6u);
    const uint8_t expected[] = {32, 'a', 127, 128, 0xE9, 255};
    EXPECT_TRUE(std::equal(std::begin(expected), std::end(expected), entry.bytes));
}

TEST(TextEntry, NothingIsStoredWhileEntryIsOffOrTheBufferIsFull)
{
    TTextEntry entry;
    TextEntryAddChar(entry, 'x');
    TextEntryAddKey(entry, Platform::WKEY_LEFT);
    EXPECT_EQ(entry.count, 0u);

    entry.active = 1;
    for (uint32_t i = 0; i < kTextEntrySize; ++i)
        TextEntryAddChar(entry, 'a');
    // Input past the end is dropped, so the last byte stays 'a'.
    TextEntryAddChar(entry, 'b');
    TextEntryAddKey(entry, Platform::WKEY_RETURN);
    EXPECT_EQ(entry.count, kTextEntrySize);
    EXPECT_EQ(entry.bytes[kTextEntrySize - 1], 'a');
}
} // namespace
