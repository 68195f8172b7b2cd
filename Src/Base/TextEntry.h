// The typed-text buffer: what the window's character and key messages append for a text field
// to take. Holds at most 1024 bytes; once full, or while entry is off, further input is dropped,
// never written past the end. Bytes are of the Western code page; edit keys become codes 1..9.
#pragma once

#include <cstdint>

inline constexpr uint32_t kTextEntrySize = 1024;

// Edit codes appended for the editing keys.
enum ETextEditCode : uint8_t
{
    TEXTEDIT_RIGHT = 1,
    TEXTEDIT_LEFT = 2,
    TEXTEDIT_INSERT = 3,
    TEXTEDIT_DELETE = 4,
    TEXTEDIT_BACKSPACE = 5,
    TEXTEDIT_HOME = 6,
    TEXTEDIT_END = 7,
    TEXTEDIT_RETURN = 8,
    TEXTEDIT_ESCAPE = 9,
};

struct TTextEntry
{
    uint8_t bytes[kTextEntrySize] = {};
    uint32_t count = 0;
    uint8_t active = 0;
};

// Appends a typed byte of 32 or more (128..255 included); control bytes are dropped.
void TextEntryAddChar(TTextEntry& entry, uint8_t c);
// Appends the edit code of an editing key (a window key code); other keys add nothing.
void TextEntryAddKey(TTextEntry& entry, uint32_t key);
