// The game's roads file written from the road plan (DATA/WORLD/Roads.DAT): little-endian, a u32
// roads stamp, the node count and 84-byte node records (position, name and entity kind name
// NUL-padded to 32 bytes, a u32 kept with the node that is always 0 here, the country index),
// then the edge count and 8-byte edge records (the indices of the two end nodes). The stamp is
// fixed, so the same plan always gives the same bytes.
#pragma once

#include "RoadPlan.h"

#include <cstdint>
#include <vector>

// The stamp that heads the roads file (and the game's polyline cache made from it).
inline constexpr uint32_t kRoadsStamp = 0x19441215u;
inline constexpr size_t kRoadsNodeBytes = 84;
inline constexpr size_t kRoadsEdgeBytes = 8;
// Names and kind names are NUL-padded to this many bytes; at most one fewer characters are kept.
inline constexpr size_t kRoadsNameBytes = 32;

// The roads file's bytes for a road plan.
std::vector<uint8_t> EncodeRoadsFile(const CRoadPlan& roads);
