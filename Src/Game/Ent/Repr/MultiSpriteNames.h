// The multi-sprite table's 20 picture names by sprite number (0, BLANK, shows nothing): the
// blocks an entity script's multi-sprite entry may hold, and the status pictures the texture
// generator draws under the same names.
#pragma once

#include <cstdint>

inline constexpr int32_t kMultiSpriteCount = 20;
inline constexpr const char* kMultiSpriteNames[kMultiSpriteCount] = {
    "BLANK",
    "STATUS_OK",
    "STATUS_BROKEN",
    "STATUS_UNDER_REPAIRS",
    "STATE_REPAIR",
    "STATE_SABOTAGE",
    "TERRAIN_FOREST",
    "TERRAIN_DEEPFOREST",
    "TERRAIN_HILL",
    "TERRAIN_RIVER",
    "MISC_INFORTRESS",
    "MISC_INROAD",
    "MISC_BG",
    "MISC_FLEEING",
    "USA",
    "GB",
    "GER",
    "SUPPLIES_HIGH",
    "SUPPLIES_MED",
    "SUPPLIES_LOW",
};
