// The minimap's picture of the whole map, painted from the map plan that every map generator
// shares, so each of its points shows what the 3D map has there: snow-covered ground tinted by
// height and shaded from the upper left, the forests, the rivers' frozen channels and their water
// (the rivers file's own cross-sections), the roads (main roads wider and darker) and the
// cities, towns and villages as dark-red blocks by size. No names are written on it.
// Pixel (px, py) covers the world square from (px, py) x kMapSize / side: the top row lies along
// the map's y = 0 edge and the first column along its x = 0 edge, as the minimap maps the world.
// The painter keeps references to its sources, which must outlive it; painting is read-only.
#pragma once

#include "ForestPlan.h"
#include "HeightField.h"
#include "MapPlan.h"
#include "RiverDistance.h"
#include "RoadPlan.h"

#include "Graphics/ImageCodecs.h"

#include <cstdint>

// The minimap picture's side in pixels and where the generator writes it, below DATA/.
inline constexpr uint32_t kMinimapSide = 1024;
inline constexpr const char* kMinimapPicturePath = "GRAPHICS/INTERFACE/MINIMAP/MinimapArdennes.bmp";

class CMinimapPainter
{
public:
    CMinimapPainter(const CMapPlan& plan, const CHeightField& field, const CRiverDistance& rivers,
                    const CForestPlan& forests, const CRoadPlan& roads);

    // The whole map as a `side` x `side` opaque picture, top row first.
    TDecodedImage Paint(uint32_t side) const;

private:
    // The ground's colour at a world point: snow by height, shaded, darkened under forest.
    uint32_t GroundAt(float x, float y, float pixelMetres) const;

    const CMapPlan& m_plan;
    const CHeightField& m_field;
    const CRiverDistance& m_rivers;
    const CForestPlan& m_forests;
    const CRoadPlan& m_roads;
};
