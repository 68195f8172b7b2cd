// The stage the viewer's world views stand on: a graphic world on the program's device over the
// 8 x 8 stand-in map (flat snow) or over a loaded terrain map, lit by a low winter sun with
// ground shadows on, in clear weather. While it lives the camera borrows the map's rectangle and
// ground height and the set-up's shadow switch is on; Release gives both back and ends the world.
#pragma once

#include "Base/Maths.h"

#include <cstdint>
#include <memory>
#include <vector>

class CEnt;
class CGRWorld;
class CGRWorldDevice3D;
class CRoadNetwork;
class CTerrainMap;

// The run folder's map of 64 height tiles; null, with the failing file named on stderr, when one
// cannot be read.
std::unique_ptr<CTerrainMap> LoadViewMap();
// The run folder's roads file; null, named on stderr, when it cannot be read or holds no place.
std::unique_ptr<CRoadNetwork> LoadViewRoads();
// A standing bridge on every bridge node of `roads`, so that routes may cross them; the caller
// keeps them while the roads live.
std::vector<std::unique_ptr<CEnt>> StandViewBridges(CRoadNetwork& roads);

class CWorldStage
{
public:
    // Where the views put what they show: halfway along the map's northern edge, near enough to
    // it that the table's edge shows beyond.
    static constexpr TVec3 kCentre{200000.0f, 2600.0f, 0.0f};

    CWorldStage();
    ~CWorldStage();
    CWorldStage(const CWorldStage&) = delete;
    CWorldStage& operator=(const CWorldStage&) = delete;

    // Starts the world over the stand-in map, or over `map` (which must outlive the stage); 0, or
    // the world's failing step (reported on stderr). Nothing is started without a graphics
    // manager with a camera and models.
    int Start(const CTerrainMap* map = nullptr);
    // The camera `back` units south of the centre and `height` up, looking north and down.
    void PlaceCamera(float back, float height, float pitch) const;
    void Release();

    CGRWorld* World() const { return m_world.get(); }

private:
    std::unique_ptr<CGRWorldDevice3D> m_device;
    std::unique_ptr<CGRWorld> m_world;
    uint8_t m_previousShadows = 0;
};
