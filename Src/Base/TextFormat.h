// Bounded text routines: a formatted print that never overruns its destination (a text that
// does not fit leaves the destination as it was), the "<n>x" multiplier reader, and names
// stamped with the date and time. None allocates beyond a scratch buffer; none keeps state.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>

inline constexpr size_t kTimestampedNameSize = 256;

// Formats into destination of `size` bytes when the whole text fits (fewer than size
// characters); otherwise leaves it unchanged and returns false.
bool SprintfSafe(char* destination, size_t size, const char* format, ...) __attribute__((format(printf, 3, 4)));
// A formatted line of developer text, cut at 511 characters; empty when the format fails.
std::string FormatLine(const char* format, ...) __attribute__((format(printf, 1, 2)));
// A place and heading as the developer logs write them: "( x, y, z ) Ang:h (dº)", the
// coordinates "%5.2f", the heading in radians "%.4f" and in degrees "%.1f".
std::string FormatPlaceText(float x, float y, float z, float heading);
// "3x" or "3X" gives 3, "x" 0; a text of 0 or more than 50 characters, or without the final
// x, gives -1.
int32_t ParseMultiplier(const char* text);
// name_MM-DD-YY_HH;MM;SS followed by the name's text from its first "." (at most 255 characters),
// stamped with the current local time.
void MakeTimestampedName(char (&out)[kTimestampedNameSize], const char* name);
// The same with a given time.
void MakeTimestampedNameAt(char (&out)[kTimestampedNameSize], const char* name, const std::tm& when);
