// Explicit little-endian readers and writers for fixed-layout file and wire records: a record
// is never read by casting a struct over its bytes. Callers check the bounds first.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

inline uint16_t ReadU16LE(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

inline uint32_t ReadU32LE(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

inline float ReadF32LE(const uint8_t* p)
{
    uint32_t bits = ReadU32LE(p);
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

inline void WriteU16LE(uint8_t* p, uint16_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

inline void WriteU32LE(uint8_t* p, uint32_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
    p[3] = static_cast<uint8_t>(v >> 24);
}

inline void WriteF32LE(uint8_t* p, float v)
{
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    WriteU32LE(p, bits);
}

inline void AppendU32LE(std::string& out, uint32_t v)
{
    uint8_t b[4];
    WriteU32LE(b, v);
    out.append(reinterpret_cast<const char*>(b), 4);
}
