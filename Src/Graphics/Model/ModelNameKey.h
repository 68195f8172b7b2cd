// The 32-byte name key of model files: a name upper-cased, cut at 31 characters and zero-filled,
// compared as a whole. Bone, mesh, model and animation names are keys. Kept with the model code
// until the shared name-key type offers the same; a value type, no allocation.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

struct TModelNameKey
{
    uint8_t bytes[32] = {};

    // The key of a text: upper-cased, at most 31 characters, zero-filled.
    static TModelNameKey FromText(std::string_view text);
    // The key of a 32-byte file field: read up to its first zero, then as FromText.
    static TModelNameKey FromField(const uint8_t* field);
    // The name without its zero fill.
    std::string Text() const;
    bool Empty() const { return bytes[0] == 0; }
    bool operator==(const TModelNameKey& other) const { return std::memcmp(bytes, other.bytes, 32) == 0; }
};
