// The rivers file ("DATA/WORLD/Rivers.DAT") as bytes: little-endian, a u32 river count, then per
// river a u32 name length (at most 32) and the name's bytes, a u32 texture number, a u32 bank
// point count N (even, at least 4), N bank points (f32 x, y; first bank then second bank of each
// cross-section) and (N - 2) / 2 section flag bytes. The decoder checks every record against
// the bytes left before it reads it and refuses the first bad one by its number, so a damaged
// file never reads out of bounds, allocates beyond its size or builds a mesh whose 16-bit
// indices would wrap. The map generator, the graphic world, the tests and the fuzzer share it.
#pragma once

#include "Base/Maths.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

inline constexpr const char* kRiversFolder = "DATA/WORLD/";
inline constexpr const char* kRiversFileName = "Rivers.DAT";
// The longest name a record may hold; the key keeps at most 31 characters of it.
inline constexpr uint32_t kRiverNameMaxBytes = 32;
// The fewest bank points of a river: one section.
inline constexpr uint32_t kRiverMinPoints = 4;
// A river's mesh is 3S + 2 vertices for S sections, drawn with 16-bit indices.
inline constexpr uint32_t kRiverMaxVertices = 65536;
// Every section's flag once read.
inline constexpr uint8_t kRiverSectionFlag = 64;

// One river as the file holds it.
struct TRiverRecord
{
    std::string name;
    uint32_t texture = 0;
    std::vector<TVec2> banks; // pairs: first bank, second bank of each cross-section
    std::vector<uint8_t> flags;
};

// The sections of a river of `points` bank points (0 for fewer than 4).
uint32_t RiverSectionCount(uint32_t points);

// Decodes a whole file. 0 with every record in `out`; 1 when a record is refused (`error` names
// it and says why; `out` keeps the records before it).
int32_t DecodeRiversFile(const uint8_t* bytes, size_t size, std::vector<TRiverRecord>& out, std::string& error);
// The file's bytes for the records (each name cut at 32 bytes).
std::vector<uint8_t> EncodeRiversFile(const std::vector<TRiverRecord>& records);

// The quadrilaterals (Lj, Rj, R(j+1), L(j+1)) of a river's sections, in order; none for fewer than
// two cross-sections.
std::vector<TPolygonF> RiverSectionQuads(const std::vector<TVec2>& banks);
