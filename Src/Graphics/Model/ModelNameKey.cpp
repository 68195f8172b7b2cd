/*
 * Converts names between text, file fields and fixed-size keys whose unused bytes stay zero, so
 * that equal names compare equal byte by byte.
 */
#include "Graphics/Model/ModelNameKey.h"

#include <cctype>

TModelNameKey TModelNameKey::FromText(std::string_view text)
{
    TModelNameKey key;
    // Stopping at 31 leaves the last byte zero. The cast to unsigned char is needed because
    // toupper is undefined for negative values.
    for (size_t i = 0; i < text.size() && i < 31 && text[i] != '\0'; ++i)
        key.bytes[i] = static_cast<uint8_t>(std::toupper(static_cast<unsigned char>(text[i])));
    return key;
}

TModelNameKey TModelNameKey::FromField(const uint8_t* field)
{
    size_t n = 0;
    while (n < 32 && field[n] != 0)
        ++n;
    return FromText(std::string_view(reinterpret_cast<const char*>(field), n));
}

std::string TModelNameKey::Text() const
{
    size_t n = 0;
    while (n < 32 && bytes[n] != 0)
        ++n;
    return std::string(reinterpret_cast<const char*>(bytes), n);
}
