// The developer step that assembles the coarse terrain texture tiles from the artists' per-tile
// pictures: each tile of texture levels 1 to 3 becomes one 2048 x 2048 picture of n x n map
// tiles ("../DATA WORK/GRAPHICS/TERRAIN/TEX/Terrain_ccc_rrr.TGA", each halved down to
// 2048 / n pixels), north up, written as the level's DXT1 file with its mips. A missing source
// leaves its square black. Run at a battle's start when the set-up asks for it.
#pragma once

#include <cstdint>

struct TTerrainTexLevel;

// The source picture of map tile (column, row).
inline constexpr char kTerrainTexSourceFormat[] = "../DATA WORK/GRAPHICS/TERRAIN/TEX/Terrain_%03d_%03d%s.TGA";

// Builds every tile of levels 1 to 3; the number of files that could not be written.
int32_t BuildTerrainTextureGroups(const TTerrainTexLevel* levels);
