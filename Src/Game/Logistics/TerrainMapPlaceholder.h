// A flat stand-in for the terrain map, for the developer viewer's world views, which show their
// visuals on level ground: a map of 8 x 8 tiles of 50,000 units from (0, 0), flat at height 0.
// It answers the two questions the camera and the graphic world ask of a map: its rectangle and
// the ground height under a point.
#pragma once

#include "Base/Maths.h"

#include <cstdint>

class CTerrainMapPlaceholder
{
public:
    static constexpr int32_t kTiles = 8;
    static constexpr float kTileSize = 50000.0f;

    // The map's rectangle: origin and size.
    TRectF Rect() const { return {0.0f, 0.0f, kTiles * kTileSize, kTiles * kTileSize}; }
    // The ground height under a map point: the stand-in map is flat.
    float Height(float /*x*/, float /*y*/) const { return 0.0f; }
};
