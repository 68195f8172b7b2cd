/*
 * Formats answers, splits history entries and computes the line layout and blink of a history
 * window, from the arguments alone.
 */
#include "Interface/ValueText.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace
{
constexpr int32_t kKindReal = 2;
constexpr int32_t kKindInteger = 3;
constexpr int32_t kKindText = 5;
constexpr size_t kDateChars = 6;
constexpr size_t kTimeChars = 6;
constexpr int32_t kBlinkMs = 15000;
constexpr int32_t kBlinkOnMs = 700;
} // namespace

bool FormatItfValue(int32_t kind, const TItfMsgData& answer, int32_t minDigits, std::string& out)
{
    char buffer[kValueTextMax + 1];
    switch (kind)
    {
    case kKindReal:
        std::snprintf(buffer, sizeof buffer, "%.1f", static_cast<double>(answer.data.value.f));
        break;
    case kKindInteger:
        // With 3 digits, 7 prints as 007 and -7 as -07, since the sign counts in the width.
        // kNoMinDigits is negative and so takes the plain form.
        if (minDigits > 0)
            std::snprintf(buffer, sizeof buffer, "%0*d", std::min<int32_t>(minDigits, kValueTextMax),
                          answer.data.value.i);
        else
            std::snprintf(buffer, sizeof buffer, "%d", answer.data.value.i);
        break;
    case kKindText:
        std::snprintf(buffer, sizeof buffer, "%s", answer.data.value.text ? answer.data.value.text : "");
        break;
    default:
        return false;
    }
    out = buffer;
    return true;
}

THistoryColumns SplitHistoryEntry(const char* entry)
{
    THistoryColumns columns;
    const size_t length = entry ? std::strlen(entry) : 0;
    // The columns have fixed widths and no separators. An entry of exactly 12 characters counts as
    // short and goes whole into the date.
    if (length <= kDateChars + kTimeChars)
    {
        columns.date.assign(entry ? entry : "", length);
        return columns;
    }
    columns.date.assign(entry, kDateChars);
    columns.time.assign(entry + kDateChars, kTimeChars);
    columns.text.assign(entry + kDateChars + kTimeChars);
    return columns;
}

THistoryLayout LayoutHistoryLines(int32_t height, int32_t fontHeight, int32_t approach)
{
    THistoryLayout layout;
    layout.lineHeight = fontHeight - approach;
    if (layout.lineHeight <= 0 || height <= 0)
        return layout;
    layout.lines = std::min(height / layout.lineHeight, kHistoryMaxLines);
    // There is one gap more than there are lines. Height 100 with lines of 18 gives 5 lines and 10
    // / 6 = 1 pixel a gap; the 4 left over stay at the bottom.
    layout.gap = (height - layout.lineHeight * layout.lines) / (layout.lines + 1);
    return layout;
}

bool HistoryNewestLineShown(int32_t ageMs)
{
    // An age of 2700 ms is shown and 2701 hidden; from 15000 on the remainder no longer matters.
    return ageMs >= kBlinkMs || ageMs % 1000 <= kBlinkOnMs;
}
