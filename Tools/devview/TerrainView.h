// The terrain view: the map's ground drawn by the terrain layer, on its own, over the real map
// (its 64 height tiles, the vertex file and the terrain pictures). The camera follows a fixed
// path by frame number, so a run of N frames always ends on the same picture: first low over
// the Morvelle's valley, flying north along it (the finest band), then climbing to 200 km above
// the map's centre, where the whole map shows (the coarse bands). The terrain's statistics page
// stays on, and every change of band is printed as "terrain band B at frame F (camera H m)".
#pragma once

#include "Base/Maths.h"
#include "Modes/Mode.h"
#include "WorldStage.h"

#include <cstdint>
#include <memory>

class CTerrainMap;

namespace TerrainView
{
// Where the camera is and how it looks at a frame.
struct TPose
{
    TVec3 eye;
    float yaw = 0.0f;
    float pitch = 0.0f;
};
// Frames spent low in the valley, then climbing; the camera stays high from then on.
inline constexpr uint32_t kLowFrames = 60;
inline constexpr uint32_t kClimbFrames = 60;
// The pose at a frame, low over the valley point `valley` (a point on the river's bed).
TPose PoseAt(uint32_t frame, const TVec3& valley);
} // namespace TerrainView

class CTerrainView final : public CMode
{
public:
    CTerrainView();
    ~CTerrainView() override;
    // Loads the map and starts the world over it; 1 when a height file cannot be read.
    int Init() override;
    // The camera's pose for the frame, the world's update and the statistics page.
    void Update() override;
    void Render() override;
    void Exit() override;

private:
    // The lowest ground across the map's middle in the Morvelle's part of it: the river's bed.
    TVec3 FindValley() const;

    std::unique_ptr<CTerrainMap> m_map;
    CWorldStage m_stage;
    TVec3 m_valley;
    int32_t m_band = -1;
    uint8_t m_statsWereOn = 0;
};
