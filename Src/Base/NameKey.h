// Name keys: the fixed 32-byte names by which textures, strings, interface items, sounds, aspects
// and projectiles are looked up. A key holds at most 31 characters, upper-cased (a to z only),
// every byte after the text zero, and is compared as eight 32-bit words; build keys only with
// the makers below so that equal names give equal keys. Formatting never overruns the key.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

inline constexpr int kNameKeyChars = 31;

struct TNameKey
{
    char text[32] = {};

    // The eight 32-bit words the key is compared by.
    uint32_t Word(int i) const
    {
        uint32_t w;
        std::memcpy(&w, text + 4 * i, 4);
        return w;
    }
    bool operator==(const TNameKey& other) const;
    bool IsEmpty() const { return text[0] == '\0'; }
};

// Copies at most 31 characters, zero-fills and upper-cases; null text gives the all-zero key.
void MakeNameKey(TNameKey& key, const char* text);
TNameKey MakeNameKey(const char* text);
// The same for a text that need not end in a zero; a zero inside it ends the name.
TNameKey MakeNameKey(std::string_view text);
// The key of a 32-byte file field: its bytes up to the first zero (all 32 without one), made as above.
TNameKey MakeNameKeyFromField(const uint8_t* field);
// The name without its zero fill.
std::string NameKeyText(const TNameKey& key);
// Formats (at most 31 characters kept) and makes the key.
void FormatNameKey(TNameKey& key, const char* format, ...) __attribute__((format(printf, 2, 3)));
// first + second (when given) + number in decimal with at least `digits` digits (0 to 9),
// zero-padded, cut at 31 characters.
void MakeNumberedNameKey(TNameKey& key, const char* first, const char* second, int digits, int number);
// Formats a text, then MakeNumberedNameKey with it and no second text.
void FormatNameKeyVa(TNameKey& key, int digits, int number, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
// Appends "X" to a NUL-terminated key text of fewer than 31 characters (its buffer holds 32).
void AppendNameKeyX(char* text);
// True when the eight 32-bit words are equal.
bool NameKeyEquals(const TNameKey& a, const TNameKey& b);
