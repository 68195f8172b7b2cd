// The texts of the value widgets as pure functions: a data-exchange answer printed by the kind of
// its data id, a message-history entry split into its date, time and text columns, the line
// layout of a history window and the blink of its newest line. No state.
#pragma once

#include "Interface/ItfEvent.h"

#include <cstdint>
#include <string>

// Longest text a value widget shows, in characters.
inline constexpr size_t kValueTextMax = 999;
// What INT_MINCHARS holds when the screen file gives none.
inline constexpr int32_t kNoMinDigits = -32768;

// The answered value of a data exchange as text, by its data id's kind: a real number "%.1f",
// an integer "%d" (zero-padded to `minDigits` digits when that is positive), a text as it stands
// (null as empty); at most kValueTextMax characters. False, and `out` untouched, for other kinds.
bool FormatItfValue(int32_t kind, const TItfMsgData& answer, int32_t minDigits, std::string& out);

// One history entry in three columns: longer than 12 characters, the first six go to the date,
// the next six to the time and the rest to the text; shorter, the whole entry is the date.
struct THistoryColumns
{
    std::string date;
    std::string time;
    std::string text;
};
THistoryColumns SplitHistoryEntry(const char* entry);

inline constexpr int32_t kHistoryMaxLines = 5;

// How a history window of `height` pixels lays out its lines: each `fontHeight` - `approach`
// pixels high, as many as fit (at most 5), the space left shared out evenly above, between and
// below them. A line height of 0 or less gives no lines.
struct THistoryLayout
{
    int32_t lineHeight = 0;
    int32_t lines = 0;
    int32_t gap = 0;
};
THistoryLayout LayoutHistoryLines(int32_t height, int32_t fontHeight, int32_t approach);

// Whether the newest history line is shown `ageMs` after its entry: it blinks (shown for the
// first 700 ms of each second) for 15 s, then stays.
bool HistoryNewestLineShown(int32_t ageMs);
