// PNG files of 32-bit ARGB pictures (top row first), written and read through libpng. Used for
// screenshots of the last presented frame and by the tests that look at them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Platform
{
// Writes the picture as an 8-bit RGBA PNG, compressed for speed; false with the reason in `error`.
bool WritePngFile(const char* path, uint32_t width, uint32_t height, const uint32_t* argb, std::string* error);
// Decodes PNG bytes into ARGB words; false on anything libpng refuses or a picture above
// 16384 x 16384.
bool DecodePng(const uint8_t* bytes, size_t size, uint32_t& width, uint32_t& height, std::vector<uint32_t>& argb);
} // namespace Platform
