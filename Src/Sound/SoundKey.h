// Name key of a global sound: at most 31 characters, upper-cased (ASCII a to z only), zero-filled
// to 32 bytes and compared byte for byte, so "war" and "WAR" name the same sound.
// Local stand-in for the shared 32-byte name key of the base layer: once that lands, TSoundKey
// becomes an alias of it and MakeSoundKey a call of its maker.
#pragma once

#include <cstring>

struct TSoundKey
{
    char text[32] = {};

    bool IsEmpty() const { return text[0] == 0; }
    bool operator==(const TSoundKey& other) const { return std::memcmp(text, other.text, sizeof text) == 0; }
};

// Copies at most 31 characters of `name` and upper-cases them; a null name gives the empty key.
inline TSoundKey MakeSoundKey(const char* name)
{
    TSoundKey key;
    for (size_t i = 0; name && name[i] && i < sizeof key.text - 1; ++i)
    {
        const char c = name[i];
        key.text[i] = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    }
    return key;
}
