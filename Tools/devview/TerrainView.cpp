/*
 * Flies a camera over a loaded terrain map along a path fixed by the frame number: low and north
 * along a valley, then up to a view of the whole map. Init loads the map, searches it for the
 * valley's lowest point and starts the stage on it, so the later steps rely on that order. Each
 * Update turns the global frame number and that point into a camera pose before updating the
 * world, and Render draws the same world. Both do nothing while the stage has no world.
 */
#include "TerrainView.h"

#include "Base/FrameClock.h"
#include "DevTools/DebugDrawMgr.h"
#include "Game/Logistics/TerrainMap.h"
#include "Graphics/Camera.h"
#include "Graphics/GraphicsMgr.h"
#include "Graphics/World/GRWorld.h"
#include "Graphics/World/GWATerrain.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
constexpr float kLowHeight = 1500.0f; // above the bed
constexpr float kLowPitch = -0.30f;
constexpr float kFlightPerFrame = 60.0f; // metres north a frame while low
constexpr float kHighHeight = 200000.0f;
constexpr float kHighPitch = -1.45f;
constexpr float kLookNorth = 1.5707964f;
constexpr TVec3 kMapCentre{200000.0f, 200000.0f, 0.0f};
// The Morvelle crosses the map's middle between these x.
constexpr float kValleySearchFrom = 80000.0f;
constexpr float kValleySearchTo = 160000.0f;
} // namespace

namespace TerrainView
{
TPose PoseAt(uint32_t frame, const TVec3& valley)
{
    // The frame is capped at kLowFrames, so past that point this pose stays at the end of the low
    // flight and the climb starts from there without a jump.
    TPose low;
    low.eye = {valley.x, valley.y + kFlightPerFrame * static_cast<float>(std::min(frame, kLowFrames)),
               valley.z + kLowHeight};
    low.yaw = kLookNorth;
    low.pitch = kLowPitch;
    if (frame <= kLowFrames)
        return low;
    // From the valley up to the map's centre, looking ever more steeply down; the camera stands
    // a little south of the centre so that the whole map lies ahead of it.
    const float t = std::min(1.0f, static_cast<float>(frame - kLowFrames) / static_cast<float>(kClimbFrames));
    // Smoothstep: the climb starts and ends at zero speed. Halfway, t = 0.5 gives s = 0.5 and a
    // pitch of -0.30 - 1.15 * 0.5 = -0.875.
    const float s = t * t * (3.0f - 2.0f * t);
    const TVec3 high{kMapCentre.x, kMapCentre.y - 0.1f * kHighHeight, kHighHeight};
    TPose pose;
    pose.eye = {low.eye.x + (high.x - low.eye.x) * s, low.eye.y + (high.y - low.eye.y) * s,
                low.eye.z + (high.z - low.eye.z) * s};
    pose.yaw = kLookNorth;
    pose.pitch = kLowPitch + (kHighPitch - kLowPitch) * s;
    return pose;
}
} // namespace TerrainView

CTerrainView::CTerrainView() = default;

CTerrainView::~CTerrainView()
{
    Exit();
}

int CTerrainView::Init()
{
    m_map = LoadViewMap();
    if (!m_map)
        return 1;
    m_valley = FindValley();
    if (const int result = m_stage.Start(m_map.get()))
        return result;
    if (g_pDebugDrawMgr)
    {
        m_statsWereOn = g_pDebugDrawMgr->Option(DBGOPT_TERRAIN_STATS);
        g_pDebugDrawMgr->SetOption(DBGOPT_TERRAIN_STATS, 1);
    }
    return 0;
}

TVec3 CTerrainView::FindValley() const
{
    TVec3 lowest{kValleySearchFrom, kMapCentre.y, m_map->GroundHeightAt(kValleySearchFrom, kMapCentre.y)};
    // Samples every 100 m along the map's middle line, both ends included; the strict comparison
    // below keeps the first of equally low points.
    for (float x = kValleySearchFrom; x <= kValleySearchTo; x += 100.0f)
    {
        const float z = m_map->GroundHeightAt(x, kMapCentre.y);
        if (z < lowest.z)
            lowest = {x, kMapCentre.y, z};
    }
    return lowest;
}

void CTerrainView::Update()
{
    CGRWorld* world = m_stage.World();
    if (!world)
        return;
    const TerrainView::TPose pose = TerrainView::PoseAt(g_frameClock.frameNumber, m_valley);
    g_pGraphicsMgr->Camera()->SetFromAngles(pose.eye, pose.yaw, pose.pitch);
    world->Update();
    // The band is printed only when it changes, not every frame.
    if (const auto* terrain = dynamic_cast<const CGWA_Terrain*>(world->FindAddOn(ADDON_TERRAIN)))
        if (terrain->CurrentBand() != m_band)
        {
            m_band = terrain->CurrentBand();
            std::printf("terrain band %d at frame %u (camera %.0f m)\n", static_cast<int>(m_band),
                        g_frameClock.frameNumber, static_cast<double>(pose.eye.z));
            std::fflush(stdout);
        }
    world->PrintStats();
}

void CTerrainView::Render()
{
    if (m_stage.World())
        m_stage.World()->Render();
}

void CTerrainView::Exit()
{
    if (m_map && g_pDebugDrawMgr)
        g_pDebugDrawMgr->SetOption(DBGOPT_TERRAIN_STATS, m_statsWereOn);
    // The stage was started with a raw pointer to the map, so it is released before the map is
    // destroyed.
    m_stage.Release();
    m_map.reset();
}
