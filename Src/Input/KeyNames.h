// The key numbering shared by the input manager, interface files and settings: 154 key
// indices, each a row {device code, name}. Rows 1..144 are the keyboard keys with their
// keyboard code (Platform/KeyCodes.h), rows 0 and 145 match no key, rows 146..153 are the
// eight mouse buttons with their item offset. Files name keys by these names, never by number.
#pragma once

#include <cstdint>

inline constexpr int kKeyCount = 154;
// What a failed name lookup gives: no key (every key query answers false for it).
inline constexpr int kNoKeyIndex = 255;
inline constexpr int kKeyboardRows = 145; // rows 0..144 enter the keyboard map
inline constexpr int KEY_ESCAPE = 36;     // the ESCAPE key
inline constexpr int KEY_BUTTON_1 = 146;  // the left mouse button
inline constexpr int KEY_BUTTON_2 = 147;  // the right mouse button
inline constexpr int KEY_BUTTON_3 = 148;  // the middle mouse button
inline constexpr int KEY_BUTTON_8 = 153;

struct TKeyName
{
    uint32_t code;
    const char* name;
};

// The row of a key index 0..153.
const TKeyName& KeyNameRow(int index);
// The key index of a name: exact, case-sensitive; the first match; null or no match: 255.
int FindKeyIndexByName(const char* name);
// The name of a key index, or "<NO_KEY>" outside 0..153.
const char* KeyIndexName(int index);
