// The game's roads file written from the road plan (DATA/WORLD/Roads.DAT): little-endian, a u32
// roads stamp, the node count and 84-byte node records (position, name and entity kind name
// NUL-padded to 32 bytes, a u32 kept with the node that is always 0 here, the country index),
// then the edge count and 8-byte edge records (the indices of the two end nodes). The stamp is
// the checksum of the rest of the file: the same plan always gives the same bytes, and other
// roads another stamp, so the game never takes a polyline cache traced for older roads as its
// own.
#pragma once

#include "Game/Logistics/RoadsFileFormat.h"
#include "RoadPlan.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// The roads file's bytes for a road plan.
std::vector<uint8_t> EncodeRoadsFile(const CRoadPlan& roads);
// The stamp of a roads file whose bytes after the stamp are `rest`.
uint32_t RoadsStamp(const uint8_t* rest, size_t length);
