// The battle calendar's date: day, month, year and a time of day kept as seconds since midnight
// (the value game time advances; hour, minute and second are derived by Normalize). Every year
// has 365 days (February always 28) and a day 86400 seconds. Texts are "YYYY/MM/DD - HH:MM".
// A plain value: no allocation, no state outside the record. Saved as a 36-byte record through
// any record stream; a load that fails leaves the date as it was.
#pragma once

#include <cstddef>
#include <cstdint>

class IRecordStream;

struct TDate
{
    uint32_t day = 0;
    uint32_t month = 0;
    uint32_t year = 0;
    uint32_t second = 0;
    uint32_t minute = 0;
    uint32_t hour = 0;
    float secondsOfDay = 0.0f;

    // 15 December 1944, 05:00:00.
    void SetDefault();
    // Copies the fields and derives secondsOfDay from the time.
    void Set(const TDate& other);
    // Clears every field, then reads "%4d/%02d/%02d - %02d:%02d"; 0 on success, 1 when the text
    // does not hold all five numbers or names month 0 or 13 on, or day 0.
    int Parse(const char* text);
    // Moves whole days out of secondsOfDay into the date and derives hour, minute and second.
    void Normalize();
    // Adds n days across month and year ends; n of 0 or below does nothing.
    void AddDays(int32_t n);
    // Sets hour, minute and second from seconds since midnight.
    void SetTimeOfDay(uint32_t seconds);
    // "HH:MM" into a buffer of `size` bytes (always terminated).
    void TimeText(char* buffer, size_t size) const;
    // Writes the record: marker, secondsOfDay, day, month, year, second, minute, hour, marker.
    void Save(IRecordStream& stream) const;
    // Reads what Save wrote (markers are not compared); 0 on success, 1 when the stream failed or
    // the time of day is no clock's (not a number, negative, beyond 2^24 s), and then the date is
    // unchanged.
    int Load(IRecordStream& stream);

    // Whether date is strictly earlier than than.
    static bool IsBefore(const TDate& date, const TDate& than);
    // Seconds of a minus seconds of b, both counted from 1 January of the smaller year.
    static int32_t SecondsBetween(const TDate& a, const TDate& b);
};

// Days in a month (1 to 12) of the game's calendar; 0 outside.
uint32_t DaysInMonth(uint32_t month);
