// The fixed tables of the range widgets: for each subtype, entries in order with an upper bound;
// a value selects the first entry whose bound is at least the value. The range-text entries name
// a translated string, the range-image entries a texture-block picture (the weather images come
// in day and night pairs that share a bound). Read-only data and lookups; no allocation.
#pragma once

#include <cstdint>

inline constexpr int32_t kRangeTextEntries = 13;
inline constexpr int32_t kRangeImageEntries = 12;

struct TRangeTextEntry
{
    const char* key; // translated-string key
    float bound;
};

struct TRangeTextRow
{
    const char* name;
    int32_t count;
    TRangeTextEntry entries[kRangeTextEntries];
};

struct TRangeImageEntry
{
    const char* block;   // texture block
    const char* texture; // picture in the block
    float bound;
    uint8_t tag; // 255, 12 for the country flags; carried into the image description
};

struct TRangeImageRow
{
    const char* name;
    int32_t count;
    TRangeImageEntry entries[kRangeImageEntries];
};

// The row of a range-text SUBTYPE name (any case); -1 when unknown or null.
int32_t FindRangeTextSubtype(const char* name);
// The row itself; null outside the table.
const TRangeTextRow* RangeTextRow(int32_t subtype);
// The key of the first entry of the row whose bound is at least the value; null when none is.
const char* SelectRangeText(int32_t subtype, double value);

// The row of a range-image SUBTYPE name (any case); -1 when unknown or null.
int32_t FindRangeImageSubtype(const char* name);
// The row itself; null outside the table.
const TRangeImageRow* RangeImageRow(int32_t subtype);
// The subtype whose image changes between day and night ("WEATHER").
int32_t RangeImageWeatherSubtype();
// The index of the first entry of the row whose bound is at least the value, moved on by
// `variant` when that many entries after it share its bound (the night picture after the day
// one); -1 when no entry matches.
int32_t SelectRangeImage(int32_t subtype, float value, int32_t variant);

// True for the game hours that show the night pictures: before 7 and after 20.
bool IsNightHour(int32_t hour);
