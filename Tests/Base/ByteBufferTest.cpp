/*
 * Checks CByteBuffer as a growing writer, a reader and a buffer of fixed size, then its way to and
 * from a TDataFile. Writes append at the end while reads move through the same bytes with a
 * position of their own, so one buffer can be filled and then read back in the same order. A short
 * read or a refused write sets a sticky error flag instead of stopping the program. File loading
 * works the other way: it reports through its return value and leaves the old contents in place
 * when it refuses.
 */
#include "Base/ByteBuffer.h"
#include "Base/DataFile.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

namespace
{
TEST(ByteBuffer, GrowsToTheNeedPlusAQuarter)
{
    CByteBuffer buffer;
    const uint8_t bytes[10] = {};
    buffer.WriteBytes(bytes, 10);
    // Ten bytes are needed, and a quarter of 10 in whole numbers is 2, hence 12.
    EXPECT_EQ(buffer.Capacity(), 12);
    buffer.WriteBytes(bytes, 5);
    // 10 + 5 = 15 no longer fits in 12, so the buffer grows to 15 + 3 = 18. The quarter is taken
    // from the need, not from the old capacity.
    EXPECT_EQ(buffer.Capacity(), 18);
    EXPECT_EQ(buffer.Size(), 15);
}

TEST(ByteBuffer, TypedValuesRoundTripLittleEndian)
{
    CByteBuffer buffer;
    buffer.WriteU8(0xAB);
    buffer.WriteU16(0x1234);
    buffer.WriteU32(0xDEADBEEF);
    buffer.WriteFloat(-2.5f);
    buffer.WritePos(100.25f, -7.0f);
    buffer.WriteString("Hohenbruck");
    buffer.WriteString("");
    // The first seven bytes fix the byte order: AB alone, 0x1234 as 34 12, then 0xDEADBEEF as EF
    // BE AD DE. A round trip alone would also pass if writer and reader shared a wrong order.
    const uint8_t head[] = {0xAB, 0x34, 0x12, 0xEF, 0xBE, 0xAD, 0xDE};
    ASSERT_GE(buffer.Size(), 7);
    EXPECT_EQ(std::memcmp(buffer.Data(), head, sizeof(head)), 0);
    EXPECT_EQ(buffer.Size(), 1 + 2 + 4 + 4 + 8 + 2 + 10 + 2) << "strings carry no terminator";

    EXPECT_EQ(buffer.ReadU8(), 0xAB);
    EXPECT_EQ(buffer.ReadU16(), 0x1234);
    EXPECT_EQ(buffer.ReadU32(), 0xDEADBEEFu);
    EXPECT_EQ(buffer.ReadFloat(), -2.5f);
    float x = 0, y = 0;
    buffer.ReadPos(x, y);
    EXPECT_EQ(x, 100.25f);
    EXPECT_EQ(y, -7.0f);
    std::string text;
    EXPECT_TRUE(buffer.ReadString(text));
    EXPECT_EQ(text, "Hohenbruck");
    // The string still holds the previous text here, so the read of a zero length has to empty it.
    EXPECT_TRUE(buffer.ReadString(text));
    EXPECT_EQ(text, "");
    EXPECT_FALSE(buffer.Failed());
    EXPECT_EQ(buffer.BytesLeft(), 0);
}

TEST(ByteBuffer, EmptyStringWritesOnlyItsLength)
{
    CByteBuffer buffer;
    buffer.WriteString("");
    ASSERT_EQ(buffer.Size(), 2);
    EXPECT_EQ(buffer.Data()[0], 0);
    EXPECT_EQ(buffer.Data()[1], 0);
}

// Every reader over too few bytes returns zero, sets the error flag and stays inside the bytes.
TEST(ByteBuffer, ShortReadSetsErrorAndReturnsZero)
{
    struct TCase
    {
        const char* name;
        std::string bytes;
        // Returns true when the read gave the failure result that suits its type: zero, or false
        // for strings and byte blocks.
        std::function<bool(CByteBuffer&)> readGivesZero;
    };
    // The string case passes its size of 5 because the zero inside would otherwise end the text
    // after one byte. Its literal is split since a, b and c are hex digits and would be taken into
    // the \x00 escape. It claims 5 characters where only 3 follow.
    const TCase cases[] = {
        {"U8OfNothing", "", [](CByteBuffer& b) { return b.ReadU8() == 0; }},
        {"U16OfOne", "\x7f", [](CByteBuffer& b) { return b.ReadU16() == 0; }},
        {"U32OfThree", "\x01\x02\x03", [](CByteBuffer& b) { return b.ReadU32() == 0; }},
        {"FloatOfTwo", "\x01\x02", [](CByteBuffer& b) { return b.ReadFloat() == 0.0f; }},
        {"StringLongerThanTheBytes",
         std::string("\x05\x00"
                     "abc",
                     5),
         [](CByteBuffer& b)
         {
             // The old text shows that a failed read empties the string rather than leaving it
             // alone.
             std::string s = "old";
             return !b.ReadString(s) && s.empty();
         }},
        {"BytesPastTheEnd", "abc",
         [](CByteBuffer& b)
         {
             // Four bytes are asked of three. The first output byte must stay 0, so not even the
             // part that was there is copied.
             char out[8] = {};
             return !b.ReadBytes(out, 4) && out[0] == 0;
         }},
        {"NegativeByteCount", "abc",
         [](CByteBuffer& b)
         {
             char out[8] = {};
             return !b.ReadBytes(out, -1);
         }},
    };
    for (const TCase& c : cases)
    {
        CByteBuffer view =
            CByteBuffer::View(reinterpret_cast<const uint8_t*>(c.bytes.data()), static_cast<int32_t>(c.bytes.size()));
        EXPECT_TRUE(c.readGivesZero(view)) << c.name;
        EXPECT_TRUE(view.Failed()) << c.name;
        EXPECT_LE(view.ReadPosition(), view.Size()) << c.name;
        // Some cases fail with bytes still unread, such as "abc" with a count of -1. Without the
        // sticky flag this read could return the letter a instead of 0.
        EXPECT_EQ(view.ReadU8(), 0) << c.name << ": the error is sticky";
    }
}

TEST(ByteBuffer, FixedBufferRefusesWritesInsteadOfOverrunning)
{
    const uint8_t bytes[4] = {1, 2, 3, 4};
    CByteBuffer view = CByteBuffer::View(bytes, 4);
    // The view already holds its 4 bytes and cannot grow. A first byte that is still 1 shows that
    // the write did not land on the existing data either.
    view.WriteU32(0xFFFFFFFF);
    EXPECT_TRUE(view.Failed());
    EXPECT_EQ(view.Size(), 4);
    EXPECT_EQ(bytes[0], 1);
}

TEST(ByteBuffer, CopyFromOwnsItsOwnBytes)
{
    CByteBuffer source;
    source.WriteU32(77);
    source.WriteU8(5);
    CByteBuffer copy;
    copy.CopyFrom(source);
    // The source holds 5 bytes and now needs 9, so it grows while the copy keeps its own 5.
    source.WriteU32(1); // must not reach the copy
    EXPECT_EQ(copy.Size(), 5);
    EXPECT_EQ(copy.Capacity(), 5);
    EXPECT_NE(copy.Data(), source.Data());
    EXPECT_EQ(copy.ReadU32(), 77u);
    EXPECT_EQ(copy.ReadU8(), 5);
    EXPECT_TRUE(copy.Growable());
}

TEST(ByteBuffer, SaveAndLoadFileRoundTrip)
{
    TestSupport::CTempFolder folder;
    const std::string path = folder.Make("orders.dat");
    CByteBuffer out;
    out.WriteString("attack at dawn");
    out.WriteU32(99);
    {
        // This scope ends the writing TDataFile before the same path is opened again for reading.
        TDataFile file;
        ASSERT_EQ(OpenDataFileForWrite(path.c_str(), file), 0);
        out.SaveToFile(file);
        EXPECT_EQ(file.error, 0);
    }
    TDataFile file;
    ASSERT_EQ(OpenDataFile(path.c_str(), file), 0);
    CByteBuffer in;
    ASSERT_EQ(in.LoadFromFile(file), 0);
    EXPECT_EQ(in.Size(), out.Size());
    // A loaded buffer is fixed in size, unlike one made by CopyFrom.
    EXPECT_FALSE(in.Growable());
    std::string text;
    EXPECT_TRUE(in.ReadString(text));
    EXPECT_EQ(text, "attack at dawn");
    EXPECT_EQ(in.ReadU32(), 99u);
}

// A count read from the file is bounded by the bytes the file holds.
TEST(ByteBuffer, LoadFromFileRefusesCountsTheFileCannotHold)
{
    TestSupport::CTempFolder folder;
    // NoCount has two of the four count bytes, CountPastTheEnd claims 9 bytes where 3 follow, and
    // HugeCount has every bit set, which is -1 when taken as a signed number.
    const struct
    {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"NoCount", std::string("\x01\x00", 2)},
        {"CountPastTheEnd", std::string("\x09\x00\x00\x00"
                                        "abc",
                                        7)},
        {"HugeCount", std::string("\xff\xff\xff\xff"
                                  "abc",
                                  7)},
    };
    for (const auto& c : cases)
    {
        const std::string path = folder.Write(c.name, c.bytes);
        TDataFile file;
        ASSERT_EQ(OpenDataFile(path.c_str(), file), 0);
        CByteBuffer buffer;
        // One known byte goes in first, so that a refused load can be seen to keep both the size
        // and the contents.
        buffer.WriteU8(42);
        EXPECT_EQ(buffer.LoadFromFile(file), 1) << c.name;
        EXPECT_EQ(buffer.Size(), 1) << c.name << ": left as it was";
        EXPECT_EQ(buffer.ReadU8(), 42) << c.name;
    }
}
} // namespace
