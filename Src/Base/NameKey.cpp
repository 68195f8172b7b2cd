/*
 * Builds and compares fixed-size name keys. The makers all end in the string_view form of
 * MakeNameKey, which starts from a zeroed key, so equal names agree in every byte and can be
 * compared word by word.
 */
#include "Base/NameKey.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

bool TNameKey::operator==(const TNameKey& other) const
{
    return NameKeyEquals(*this, other);
}

bool NameKeyEquals(const TNameKey& a, const TNameKey& b)
{
    for (int i = 0; i < 8; ++i)
        if (a.Word(i) != b.Word(i))
            return false;
    return true;
}

TNameKey MakeNameKey(std::string_view text)
{
    TNameKey key;
    for (size_t i = 0; i < text.size() && i < static_cast<size_t>(kNameKeyChars) && text[i]; ++i)
    {
        const char c = text[i];
        // Plain ASCII arithmetic keeps the result independent of the locale; other bytes pass
        // unchanged.
        key.text[i] = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    }
    return key;
}

void MakeNameKey(TNameKey& key, const char* text)
{
    // The new key is complete before it is assigned, so text may point into key itself.
    key = text ? MakeNameKey(std::string_view(text, ::strnlen(text, kNameKeyChars))) : TNameKey{};
}

TNameKey MakeNameKey(const char* text)
{
    TNameKey key;
    MakeNameKey(key, text);
    return key;
}

TNameKey MakeNameKeyFromField(const uint8_t* field)
{
    const char* text = reinterpret_cast<const char*>(field);
    // A field with no zero yields 32 characters here, of which the maker keeps 31.
    return MakeNameKey(std::string_view(text, ::strnlen(text, sizeof(TNameKey::text))));
}

std::string NameKeyText(const TNameKey& key)
{
    return std::string(key.text, ::strnlen(key.text, sizeof(key.text)));
}

void FormatNameKey(TNameKey& key, const char* format, ...)
{
    char text[32];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    MakeNameKey(key, text);
}

void MakeNumberedNameKey(TNameKey& key, const char* first, const char* second, int digits, int number)
{
    char text[96];
    // The two texts give at most 62 characters and the number at most 11, so the buffer cannot
    // overflow. "BREAK_MARK_" with 1 digit and number 7 gives "BREAK_MARK_7".
    std::snprintf(text, sizeof(text), "%.31s%.31s%0*d", first ? first : "", second ? second : "",
                  std::clamp(digits, 0, 9), number);
    text[kNameKeyChars] = '\0';
    MakeNameKey(key, text);
}

void FormatNameKeyVa(TNameKey& key, int digits, int number, const char* format, ...)
{
    char text[32];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    MakeNumberedNameKey(key, text, nullptr, digits, number);
}

void AppendNameKeyX(char* text)
{
    // A text of 31 characters has no room for the X and stays unchanged.
    size_t length = ::strnlen(text, 32);
    if (length < static_cast<size_t>(kNameKeyChars))
    {
        text[length] = 'X';
        text[length + 1] = '\0';
    }
}
