#include "MapView.h"

#include "Base/FrameClock.h"
#include "Base/Maths.h"
#include "Base/ProgramOptions.h"
#include "Game/DataTables.h"
#include "Game/Ent/EntKinds.h"
#include "Game/Logistics/ForestGround.h"
#include "Game/Logistics/RoadNetwork.h"
#include "Game/Logistics/TerrainAttr.h"
#include "Game/Logistics/TerrainMap.h"
#include "Graphics/Camera.h"
#include "Graphics/GraphicsMgr.h"
#include "Graphics/World/GRWorld.h"
#include "Graphics/World/GWAWeather.h"
#include "MapScreenPlaces.h"

#include <cmath>
#include <cstdio>

namespace
{
// A bridge town has a bridge within this distance.
constexpr float kBridgeReach = 9000.0f;
// The woods are looked for within this distance of the town, on a grid of this step, and count
// as high ground this far above the town.
constexpr float kRidgeReach = 6000.0f;
constexpr float kRidgeStep = 250.0f;
constexpr float kRidgeRise = 40.0f;
constexpr uint8_t kWoodBits = FL_FOREST | FL_DEEP_FOREST;
// The camera: this far back from the middle of the town and its bridge on the side away from the
// ridge, this high above the town's ground, looking down this much toward the ridge.
constexpr float kCameraBack = 5000.0f;
constexpr float kCameraHeight = 2000.0f;
constexpr float kCameraPitch = -0.38f;

bool IsBridge(int32_t kind)
{
    return kind == ENT_BRIDGE_LIGHT || kind == ENT_BRIDGE_HEAVY;
}

// The bridge nearest the point within reach; false when none is.
bool NearestBridge(const CRoadNetwork& roads, const TVec3& point, TVec3& bridge)
{
    float best = kBridgeReach;
    bool found = false;
    for (const std::unique_ptr<TRoadNode>& node : roads.Nodes())
        if (IsBridge(node->kind) && Distance2D(node->position, point) <= best)
        {
            best = Distance2D(node->position, point);
            bridge = node->position;
            found = true;
        }
    return found;
}

// The wooded high ground about a town: how many samples it holds and their middle.
int32_t WoodedHighGround(const TVec3& town, const CTerrainAttrMap& attributes, const CTerrainHeights& heights,
                         TVec3& middle)
{
    int32_t count = 0;
    double sumX = 0.0, sumY = 0.0;
    const float ground = heights.GroundHeightAt(town.x, town.y);
    for (float dy = -kRidgeReach; dy <= kRidgeReach; dy += kRidgeStep)
        for (float dx = -kRidgeReach; dx <= kRidgeReach; dx += kRidgeStep)
        {
            const float x = town.x + dx, y = town.y + dy;
            if (dx * dx + dy * dy > kRidgeReach * kRidgeReach || !(attributes.grid.GetByteAt(x, y) & kWoodBits) ||
                heights.GroundHeightAt(x, y) < ground + kRidgeRise)
                continue;
            ++count;
            sumX += x;
            sumY += y;
        }
    if (count > 0)
        middle = {static_cast<float>(sumX / count), static_cast<float>(sumY / count),
                  heights.GroundHeightAt(static_cast<float>(sumX / count), static_cast<float>(sumY / count))};
    return count;
}
} // namespace

namespace MapView
{
bool WeatherFromOption(const std::string& value, int32_t& type)
{
    constexpr std::pair<const char*, int32_t> kOptions[] = {
        {"rain", WEFFECT_RAIN}, {"snow", WEFFECT_SNOW}, {"fog", WEFFECT_FOG}, {"none", WEFFECT_CLEAR}};
    for (const auto& [name, effect] : kOptions)
        if (value == name)
        {
            type = effect;
            return true;
        }
    return false;
}

bool ChoosePlace(const CRoadNetwork& roads, const CTerrainAttrMap& attributes, const CTerrainHeights& heights,
                 TPlace& place)
{
    bool found = false;
    for (const std::unique_ptr<TRoadNode>& node : roads.Nodes())
    {
        TPlace candidate;
        if (node->kind != ENT_TOWN || !NearestBridge(roads, node->position, candidate.bridge))
            continue;
        candidate.town = node->name.text;
        candidate.position = node->position;
        candidate.position.z = heights.GroundHeightAt(node->position.x, node->position.y);
        candidate.woodedSamples = WoodedHighGround(candidate.position, attributes, heights, candidate.ridge);
        if (!found || candidate.woodedSamples > place.woodedSamples)
        {
            place = candidate;
            found = true;
        }
    }
    // A town with no woods about it is looked at from the south.
    if (found && place.woodedSamples == 0)
        place.ridge = {place.position.x, place.position.y + kRidgeReach, place.position.z};
    return found;
}
} // namespace MapView

CMapView::CMapView(int32_t weather) : m_weather(weather)
{
}

CMapView::~CMapView()
{
    Exit();
}

int CMapView::Init()
{
    m_map = LoadViewMap();
    if (!m_map)
        return 1;
    m_attributes = std::make_unique<CTerrainAttrMap>();
    LoadTerrainAttributes(*m_attributes, m_map->Rect(), nullptr);
    m_roads = LoadViewRoads();
    if (!m_roads)
        return 1;
    if (!MapView::ChoosePlace(*m_roads, *m_attributes, *m_map, m_place))
    {
        std::fprintf(stderr, "velmarra-devview: no town of the roads file has a bridge near it\n");
        return 1;
    }
    std::printf("map town %s %.0f %.0f bridge %.0f %.0f ridge %.0f %.0f\n", m_place.town.c_str(),
                static_cast<double>(m_place.position.x), static_cast<double>(m_place.position.y),
                static_cast<double>(m_place.bridge.x), static_cast<double>(m_place.bridge.y),
                static_cast<double>(m_place.ridge.x), static_cast<double>(m_place.ridge.y));
    std::fflush(stdout);
    // As in the game, the forest layer plants its trees (when the map has no forests file yet)
    // on the map's ground, kept off the roads and the impassable ground.
    m_forestGround =
        std::make_unique<CMapForestGround>(*m_map, m_attributes->grid, ForestRoadQuery(*m_roads, m_map.get()));
    if (const int result = m_stage.Start(m_map.get()))
        return result;
    // As in the game, the road network gives the world its roads once the world stands.
    m_roads->InitRoadNetwork(m_map.get(), false);
    SelectWorldWeather(m_weather);
    PlaceCamera();
    return 0;
}

void CMapView::PlaceCamera() const
{
    if (!g_pGraphicsMgr || !g_pGraphicsMgr->Camera())
        return;
    const TVec3& town = m_place.position;
    const float cx = 0.5f * (town.x + m_place.bridge.x), cy = 0.5f * (town.y + m_place.bridge.y);
    const float dx = m_place.ridge.x - cx, dy = m_place.ridge.y - cy;
    const float length = std::hypot(dx, dy);
    const float ux = length > 0.0f ? dx / length : 0.0f, uy = length > 0.0f ? dy / length : 1.0f;
    const TVec3 eye{cx - ux * kCameraBack, cy - uy * kCameraBack, town.z + kCameraHeight};
    g_pGraphicsMgr->Camera()->SetFromAngles(eye, std::atan2(uy, ux), kCameraPitch);
}

void CMapView::Update()
{
    if (CGRWorld* world = m_stage.World())
        world->Update();
}

void CMapView::Render()
{
    CGRWorld* world = m_stage.World();
    if (!world)
        return;
    world->Render();
    if (g_programOptions.quitAfterFrames != 0 && g_frameClock.frameNumber == g_programOptions.quitAfterFrames)
        MapScreenPlaces::Print(*world, *m_roads, *m_map);
}

void CMapView::Exit()
{
    m_stage.Release();
    m_forestGround.reset();
    m_roads.reset();
    m_attributes.reset();
    m_map.reset();
}
