/*
 * Builds short texts in buffers of fixed size and reads one back. The print routines measure the
 * text with vsnprintf before they trust it. The timestamped names are put together piece by piece
 * with AppendString, which cuts at the buffer's end.
 */
#include "Base/TextFormat.h"

#include "Base/TextHelpers.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

bool SprintfSafe(char* destination, size_t size, const char* format, ...)
{
    if (!destination || size == 0 || !format)
        return false;
    // Formatting goes to scratch first, so a text that turns out too long has not yet touched
    // destination.
    std::vector<char> scratch(size);
    va_list args;
    va_start(args, format);
    const int needed = std::vsnprintf(scratch.data(), size, format, args);
    va_end(args);
    // vsnprintf returns the length without the NUL: a size of 8 takes 7 characters and refuses 8.
    if (needed < 0 || static_cast<size_t>(needed) >= size)
        return false;
    std::memcpy(destination, scratch.data(), static_cast<size_t>(needed) + 1);
    destination[size - 1] = '\0';
    return true;
}

std::string FormatLine(const char* format, ...)
{
    char line[512];
    va_list args;
    va_start(args, format);
    const int length = std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    return length < 0 ? std::string() : std::string(line);
}

std::string FormatPlaceText(float x, float y, float z, float heading)
{
    constexpr float kRadiansToDegrees = 57.295776f;
    // The escaped bytes are the UTF-8 form of the degree-like sign. A heading of 1.5708 prints as
    // 1.5708 and 90.0.
    return FormatLine("( %5.2f, %5.2f, %5.2f ) Ang:%.4f (%.1f\xC2\xBA)", static_cast<double>(x), static_cast<double>(y),
                      static_cast<double>(z), static_cast<double>(heading),
                      static_cast<double>(heading * kRadiansToDegrees));
}

int32_t ParseMultiplier(const char* text)
{
    if (!text)
        return -1;
    // The scan stops at 51, enough to know that the text is too long.
    const size_t length = ::strnlen(text, 51);
    if (length < 1 || length > 50 || (text[length - 1] != 'x' && text[length - 1] != 'X'))
        return -1;
    errno = 0;
    // Reading stops at the first non-digit, so "12x" gives 12. Large values are clamped:
    // "9999999999x" gives 2147483647.
    const long long value = std::strtoll(text, nullptr, 10);
    return static_cast<int32_t>(std::clamp<long long>(value, INT32_MIN, INT32_MAX));
}

void MakeTimestampedNameAt(char (&out)[kTimestampedNameSize], const char* name, const std::tm& when)
{
    out[0] = '\0';
    AppendString(out, sizeof(out), name ? name : "");
    const char* dot = std::strchr(out, '.');
    char extension[kTimestampedNameSize] = "";
    if (dot)
    {
        // The extension is saved before the cut, as dot points into out. "a.tar.gz" becomes "a",
        // the stamp, then ".tar.gz".
        AppendString(extension, sizeof(extension), dot);
        out[dot - out] = '\0';
    }
    char stamp[64];
    // tm_mon counts from 0 and tm_year from 1900, so 2024 is stored as 124 and prints as 24.
    std::snprintf(stamp, sizeof(stamp), "_%02d-%02d-%02d_%02d;%02d;%02d", (when.tm_mon + 1) % 100, when.tm_mday % 100,
                  when.tm_year % 100, when.tm_hour % 100, when.tm_min % 100, when.tm_sec % 100);
    AppendString(out, sizeof(out), stamp);
    AppendString(out, sizeof(out), extension);
}

void MakeTimestampedName(char (&out)[kTimestampedNameSize], const char* name)
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    MakeTimestampedNameAt(out, name, local);
}
