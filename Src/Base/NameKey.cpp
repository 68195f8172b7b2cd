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

void MakeNameKey(TNameKey& key, const char* text)
{
    std::memset(key.text, 0, sizeof(key.text));
    if (!text)
        return;
    for (int i = 0; i < kNameKeyChars && text[i]; ++i)
    {
        char c = text[i];
        key.text[i] = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    }
}

TNameKey MakeNameKey(const char* text)
{
    TNameKey key;
    MakeNameKey(key, text);
    return key;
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
    size_t length = ::strnlen(text, 32);
    if (length < static_cast<size_t>(kNameKeyChars))
    {
        text[length] = 'X';
        text[length + 1] = '\0';
    }
}
