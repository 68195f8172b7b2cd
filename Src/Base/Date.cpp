/*
 * Does calendar arithmetic on a fixed 365-day year. The clock runs in secondsOfDay, and Normalize
 * carries it into the date and the hour, minute and second fields. IsBefore compares those derived
 * fields while SecondsBetween uses secondsOfDay, so Normalize must run after the clock moves for
 * the two to agree.
 */
#include "Base/Date.h"

#include "Base/RecordStream.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>

namespace
{
constexpr uint32_t kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
constexpr uint32_t kSecondsPerDay = 86400;
constexpr uint32_t kSecondsPerYear = 365 * kSecondsPerDay;
// Beyond this a float no longer counts whole seconds: no clock of the game reaches it.
constexpr float kMaxSecondsOfDay = 16777216.0f;

// Seconds from 1 January 00:00 of the base year.
double SecondsFrom(const TDate& d, uint32_t baseYear)
{
    // 1 March 00:00 of the base year gives 31 + 28 = 59 days, or 5097600 seconds. Doubles keep
    // whole seconds exact across years, where a float would not.
    double days = 0.0;
    for (uint32_t m = 1; m < d.month && m <= 12; ++m)
        days += kMonthDays[m - 1];
    days += static_cast<double>(d.day) - 1.0;
    return (static_cast<double>(d.year) - baseYear) * kSecondsPerYear + days * kSecondsPerDay + d.secondsOfDay;
}
} // namespace

uint32_t DaysInMonth(uint32_t month)
{
    return month >= 1 && month <= 12 ? kMonthDays[month - 1] : 0;
}

void TDate::SetDefault()
{
    day = 15;
    month = 12;
    year = 1944;
    second = 0;
    minute = 0;
    hour = 5;
    secondsOfDay = 18000.0f;
}

void TDate::Set(const TDate& other)
{
    day = other.day;
    month = other.month;
    year = other.year;
    second = other.second;
    minute = other.minute;
    hour = other.hour;
    // Derived from the clock fields, so a fraction of a second, or time in `other` that is not yet
    // normalized, is not carried over.
    secondsOfDay = static_cast<float>((hour * 60 + minute) * 60 + second);
}

// The date is cleared first, so a failed parse leaves it all zero. Hours and minutes have no upper
// limit: "25:00" stores 90000 seconds, which Normalize turns into the next day at 01:00.
int TDate::Parse(const char* text)
{
    *this = TDate{};
    int y = 0, mo = 0, d = 0, h = 0, mi = 0;
    if (!text || std::sscanf(text, "%4d/%02d/%02d - %02d:%02d", &y, &mo, &d, &h, &mi) != 5)
        return 1;
    // Month 0 or 13 would index the month table outside its twelve entries, and day 0 would
    // count a day before the month began.
    if (y < 0 || mo < 1 || mo > 12 || d < 1 || d > 31 || h < 0 || mi < 0)
        return 1;
    year = static_cast<uint32_t>(y);
    month = static_cast<uint32_t>(mo);
    day = static_cast<uint32_t>(d);
    hour = static_cast<uint32_t>(h);
    minute = static_cast<uint32_t>(mi);
    secondsOfDay = static_cast<float>((h * 60 + mi) * 60);
    return 0;
}

// Expects secondsOfDay to be zero or more. With 90061 it takes off one day and leaves 3661, which
// is 01:01:01; the fraction of a second stays in secondsOfDay.
void TDate::Normalize()
{
    const int64_t whole = static_cast<int64_t>(secondsOfDay);
    const int64_t days = whole / kSecondsPerDay;
    if (days > 0)
    {
        secondsOfDay -= static_cast<float>(days * kSecondsPerDay);
        AddDays(static_cast<int32_t>(days));
    }
    const int64_t s = static_cast<int64_t>(secondsOfDay);
    second = static_cast<uint32_t>(s % 60);
    minute = static_cast<uint32_t>((s / 60) % 60);
    hour = static_cast<uint32_t>(s / 3600);
}

void TDate::AddDays(int32_t n)
{
    while (n > 0)
    {
        // A month outside 1..12 counts as 31 days so the loop always ends.
        const uint32_t length = DaysInMonth(month) ? DaysInMonth(month) : 31;
        if (day + static_cast<uint32_t>(n) <= length)
        {
            day += static_cast<uint32_t>(n);
            return;
        }
        // Uses up the rest of this month plus the step onto day 1 of the next: 30 January plus 5
        // days spends 2 here, then adds 3 to 1 February for 4 February. The min keeps a day past
        // the month's end, such as 30 February, from wrapping the subtraction.
        n -= static_cast<int32_t>(length - std::min(day, length)) + 1;
        day = 1;
        if (++month > 12)
        {
            month = 1;
            ++year;
        }
    }
}

// Leaves secondsOfDay alone, so a later Normalize replaces these fields with values derived from
// it.
void TDate::SetTimeOfDay(uint32_t seconds)
{
    hour = seconds / 3600;
    minute = (seconds - hour * 3600) / 60;
    second = seconds % 60;
}

void TDate::TimeText(char* buffer, size_t size) const
{
    if (buffer && size > 0)
        std::snprintf(buffer, size, "%02u:%02u", hour, minute);
}

void TDate::Save(IRecordStream& stream) const
{
    stream.WriteMarker();
    stream.WriteF32(secondsOfDay);
    // Load reads the fields in this same order; change both together.
    for (uint32_t v : {day, month, year, second, minute, hour})
        stream.WriteU32(v);
    stream.WriteMarker();
}

int TDate::Load(IRecordStream& stream)
{
    TDate read;
    stream.ReadMarker();
    read.secondsOfDay = stream.ReadF32();
    for (uint32_t* v : {&read.day, &read.month, &read.year, &read.second, &read.minute, &read.hour})
        *v = stream.ReadU32();
    stream.ReadMarker();
    // A time of day that is no number, negative or out of a float's whole seconds is damage, and
    // Normalize could not turn it into a date.
    if (stream.Failed() || !(read.secondsOfDay >= 0.0f && read.secondsOfDay < kMaxSecondsOfDay))
        return 1;
    *this = read;
    return 0;
}

bool TDate::IsBefore(const TDate& date, const TDate& than)
{
    // Ordered from year down to second, so the first field that differs decides. Equal dates are
    // not before each other.
    const uint32_t a[6] = {date.year, date.month, date.day, date.hour, date.minute, date.second};
    const uint32_t b[6] = {than.year, than.month, than.day, than.hour, than.minute, than.second};
    return std::lexicographical_compare(a, a + 6, b, b + 6);
}

int32_t TDate::SecondsBetween(const TDate& a, const TDate& b)
{
    // Counting from the smaller year keeps both terms small. The result drops fractions toward
    // zero and must fit 32 signed bits, about 68 years either way.
    const uint32_t base = std::min(a.year, b.year);
    return static_cast<int32_t>(std::trunc(SecondsFrom(a, base) - SecondsFrom(b, base)));
}
