// The map's forests as one density from 0 (open ground) to 1 (dense wood) at every map point,
// the query every generator that plants, colours or classifies the ground by its woods reads.
// Made from the seed, the heights and the rivers: seeded noise of 1-16 km patches over wooded
// and open regions some 70 km across, raised on ridges and high ground, calibrated so that about
// a third of the land outside the river channels has a density of 0.5 or more; a river's
// channel and its banks carry none. Made once; queries are read-only, allocation-free and
// thread-safe. The same seed gives the same forests.
#pragma once

#include "Graphics/Image.h"
#include "HeightField.h"
#include "MapGrid.h"
#include "MapPlan.h"
#include "RiverDistance.h"

#include <cstdint>

class CForestPlan
{
public:
    // The share of the land (outside the channels) with a density of 0.5 or more.
    static constexpr float kLandShare = 1.0f / 3.0f;
    // Woods stop at this distance from a river's centre line and reach full density this much
    // farther out.
    static constexpr float kChannelEdge = CRiverCourse::kBankOuter + 150.0f;
    static constexpr float kChannelFade = 600.0f;

    // The plan keeps a reference to `rivers`, which must outlive it.
    CForestPlan(const CMapPlan& plan, const CHeightField& field, const CRiverDistance& rivers);

    // The density at a map point, 0 to 1.
    float DensityAt(float x, float y) const { return DensityAt(x, y, m_rivers.At(x, y).distance); }
    // The same, for a caller that already knows the distance to the nearest river.
    float DensityAt(float x, float y, float riverDistance) const;

private:
    // How much the point favours woods, before the threshold and the channels.
    float Score(float x, float y) const;

    const CRiverDistance& m_rivers;
    uint32_t m_seed;
    // Per height sample: how much the ground there favours woods (ridges and high ground), 0 to 1.
    CMapGrid m_ground;
    float m_threshold = 0.0f;
};

// The density as the tree picture the game reads (TreesInWorld.bmp, the attribute builder's
// forests): `side` x `side` pixels over the whole map, north at the top, each pixel's green the
// density at its centre x 255, opaque.
TImage ForestDensityPicture(const CForestPlan& forests, int32_t side);
