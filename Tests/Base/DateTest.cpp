/*
 * Checks TDate: parsing, calendar steps, comparison, time text and its saved record. The time of
 * day is held twice, as hour, minute and second and as secondsOfDay, and the tests watch that the
 * two agree after Parse and Normalize. The calendar has 365 days in each year. Save and Load go
 * through a CBufferRecordStream over a CByteBuffer, and a load that fails must leave the date as
 * it was.
 */
#include "Base/Date.h"
#include "Base/RecordStream.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace
{
// Builds a date whose two forms of the time agree: 6:30 gives (6 * 60 + 30) * 60 = 23400 seconds.
// The initialiser follows the field order day, month, year, second, minute, hour, so the fixed 0
// is the second.
TDate Make(uint32_t day, uint32_t month, uint32_t year, uint32_t hour = 0, uint32_t minute = 0)
{
    TDate d{day, month, year, 0, minute, hour, static_cast<float>((hour * 60 + minute) * 60)};
    return d;
}

TEST(Date, ParseReadsFiveNumbersAndRefusesImpossibleDates)
{
    struct TCase
    {
        const char* text;
        int result;
        uint32_t day, month, year, hour, minute;
        // Expected values after Parse. A refused text has zeros here because Parse clears the
        // whole date on failure.
        float secondsOfDay;
    } cases[] = {
        {"1944/12/16 - 06:30", 0, 16, 12, 1944, 6, 30, 23400.0f},
        {"1945/01/01 - 00:00", 0, 1, 1, 1945, 0, 0, 0.0f},
        {"16.12.1944", 1, 0, 0, 0, 0, 0, 0.0f},
        {"1944/12/16", 1, 0, 0, 0, 0, 0, 0.0f},
        {"1944/00/16 - 06:30", 1, 0, 0, 0, 0, 0, 0.0f},
        {"1944/13/16 - 06:30", 1, 0, 0, 0, 0, 0, 0.0f},
        {"1944/12/00 - 06:30", 1, 0, 0, 0, 0, 0, 0.0f},
        {"", 1, 0, 0, 0, 0, 0, 0.0f},
    };
    for (const TCase& c : cases)
    {
        TDate d;
        // The default time is 05:00, not zero, so the zeros expected after a refused text must
        // come from Parse itself.
        d.SetDefault();
        EXPECT_EQ(d.Parse(c.text), c.result) << c.text;
        EXPECT_EQ(d.day, c.day) << c.text;
        EXPECT_EQ(d.month, c.month) << c.text;
        EXPECT_EQ(d.year, c.year) << c.text;
        EXPECT_EQ(d.hour, c.hour) << c.text;
        EXPECT_EQ(d.minute, c.minute) << c.text;
        EXPECT_EQ(d.second, 0u) << c.text;
        EXPECT_EQ(d.secondsOfDay, c.secondsOfDay) << c.text;
    }
    TDate d;
    EXPECT_EQ(d.Parse(nullptr), 1);
}

TEST(Date, NormaliseAndAddDaysCrossMonthsAndYears)
{
    TDate d = Make(31, 12, 1944);
    // 90000 is one day of 86400 seconds plus 3600. Normalize carries the day over 31 December into
    // 1945 and works out hour 1 from the rest, although the hour field was 0.
    d.secondsOfDay = 90000.0f;
    d.Normalize();
    EXPECT_EQ(d.day, 1u);
    EXPECT_EQ(d.month, 1u);
    EXPECT_EQ(d.year, 1945u);
    EXPECT_EQ(d.hour, 1u);
    EXPECT_EQ(d.minute, 0u);
    EXPECT_EQ(d.secondsOfDay, 3600.0f);

    // Adding 17 days to 15 December gives day 32, which is 1 January. 30 January plus 30 gives day
    // 60, less 31 is 29 February, and less 28 is 1 March, so one call may cross two month ends. A
    // count of zero or below leaves the date unchanged.
    struct TCase
    {
        TDate from;
        int32_t days;
        uint32_t day, month, year;
    } cases[] = {
        {Make(28, 2, 1944), 1, 1, 3, 1944}, // no leap years
        {Make(15, 12, 1944), 17, 1, 1, 1945}, {Make(1, 1, 1945), 365, 1, 1, 1946},  {Make(30, 1, 1945), 30, 1, 3, 1945},
        {Make(10, 6, 1944), 0, 10, 6, 1944},  {Make(10, 6, 1944), -3, 10, 6, 1944},
    };
    for (const TCase& c : cases)
    {
        TDate date = c.from;
        date.AddDays(c.days);
        EXPECT_EQ(date.day, c.day) << c.from.day << "/" << c.from.month << " + " << c.days;
        EXPECT_EQ(date.month, c.month) << c.from.day << "/" << c.from.month << " + " << c.days;
        EXPECT_EQ(date.year, c.year) << c.from.day << "/" << c.from.month << " + " << c.days;
    }
}

TEST(Date, SecondsBetweenAndOrdering)
{
    // The result is the first date minus the second: January's 31 days * 86400 = 2678400, and
    // negative when the order is turned. The whole of 1944 counts 365 * 86400 = 31536000. Equal
    // dates are not before each other.
    struct TCase
    {
        TDate a, b;
        int32_t seconds;
        bool aBefore;
    } cases[] = {
        {Make(1, 2, 1944), Make(1, 1, 1944), 2678400, false},
        {Make(1, 1, 1944), Make(1, 2, 1944), -2678400, true},
        {Make(1, 1, 1945), Make(1, 1, 1944), 31536000, false},
        {Make(15, 12, 1944, 6, 30), Make(15, 12, 1944, 5, 0), 5400, false},
        {Make(15, 12, 1944, 5, 0), Make(15, 12, 1944, 5, 0), 0, false},
    };
    for (const TCase& c : cases)
    {
        EXPECT_EQ(TDate::SecondsBetween(c.a, c.b), c.seconds);
        EXPECT_EQ(TDate::IsBefore(c.a, c.b), c.aBefore);
    }
}

TEST(Date, TimeOfDayAndItsText)
{
    TDate d;
    d.SetDefault();
    char text[8];
    d.TimeText(text, sizeof(text));
    EXPECT_STREQ(text, "05:00");
    d.SetTimeOfDay(23 * 3600 + 59 * 60 + 7);
    // Four bytes hold three characters and the terminator, so "23:59" is cut to "23:".
    d.TimeText(text, 4);
    EXPECT_STREQ(text, "23:") << "bounded by the buffer";
    TDate copy;
    copy.Set(d);
    // 23:59:07 is 82800 + 3540 + 7 = 86347 seconds, and Set carries the value over unchanged.
    EXPECT_EQ(copy.secondsOfDay, 86347.0f);
}

TEST(Date, SavedRecordIsThirtySixBytesWithTheTimeOfDayFirst)
{
    TDate d = Make(16, 12, 1944, 6, 30);
    d.second = 15;
    // The half second has no place in the whole-number fields, so it survives only through the
    // saved float.
    d.secondsOfDay = 23415.5f;
    CByteBuffer bytes;
    bytes.WriteU32(0xAAAAAAAAu); // a record further into a stream: its markers hold their offsets
    CBufferRecordStream out(bytes, false);
    d.Save(out);
    // The record is a marker, the float, six 32-bit fields and a closing marker: 4 + 4 + 24 + 4 =
    // 36 bytes.
    ASSERT_EQ(bytes.WritePosition(), 4 + 36);
    std::vector<uint8_t> record(bytes.Data() + 4, bytes.Data() + 40);
    CByteBuffer view = CByteBuffer::View(record.data(), 36);
    // Each marker holds its own offset in the stream. The record starts after the 4 leading bytes,
    // so the first marker is 4 and the last, 32 bytes on, is 36.
    EXPECT_EQ(view.ReadU32(), 4u);
    EXPECT_EQ(view.ReadFloat(), 23415.5f);
    std::vector<uint32_t> fields;
    for (int i = 0; i < 6; ++i)
        fields.push_back(view.ReadU32());
    EXPECT_EQ(fields, (std::vector<uint32_t>{16, 12, 1944, 15, 30, 6})); // day month year, second minute hour
    EXPECT_EQ(view.ReadU32(), 36u);

    // Markers are read, never compared: other values load the same date.
    record[0] = 0x77;
    // Byte 32 is the lowest byte of the closing marker, the last four of the 36 bytes.
    record[32] = 0x55;
    CByteBuffer changed = CByteBuffer::View(record.data(), 36);
    CBufferRecordStream in(changed, true);
    TDate back;
    ASSERT_EQ(back.Load(in), 0);
    EXPECT_EQ(back.day, 16u);
    EXPECT_EQ(back.second, 15u);
    EXPECT_EQ(back.hour, 6u);
    EXPECT_EQ(back.secondsOfDay, 23415.5f);
}

TEST(Date, ACutOrDamagedRecordLoadsNothing)
{
    // Loads the record into a date of 15 December, 05:00; the date must come out unchanged.
    const auto loadsNothing = [](const uint8_t* bytes, int32_t n)
    {
        CByteBuffer cut = CByteBuffer::View(bytes, n);
        CBufferRecordStream in(cut, true);
        TDate d = Make(15, 12, 1944, 5, 0);
        // 18000 is 5 * 3600, the time set just above. Load must return 1 and leave these fields
        // untouched, so it may not fill the date while it is still reading.
        return d.Load(in) == 1 && d.day == 15 && d.hour == 5 && d.secondsOfDay == 18000.0f;
    };
    TDate saved = Make(2, 1, 1945, 7, 45);
    CByteBuffer whole;
    CBufferRecordStream out(whole, false);
    saved.Save(out);
    // Tries each length from 0 to 35. From 32 on, the date fields are whole and only the closing
    // marker is cut, and the load must still fail.
    for (int32_t n = 0; n < whole.WritePosition(); ++n)
        EXPECT_TRUE(loadsNothing(whole.Data(), n)) << n;

    // Not a number, infinite, negative or far too large: 16777216 seconds is already about 194
    // days. These records have their full length, so only a check of the value can refuse them.
    for (float damaged :
         {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), -1.0f, 16777216.0f, 3.0e38f})
    {
        saved.secondsOfDay = damaged;
        CByteBuffer bytes;
        CBufferRecordStream record(bytes, false);
        saved.Save(record);
        EXPECT_TRUE(loadsNothing(bytes.Data(), bytes.WritePosition())) << damaged;
    }
}
} // namespace
