/*
 * Loads the ground and roads that the views share and runs the graphic world they draw in. Start
 * lends the camera the map's rectangle and ground height, switches shadows on, builds the device
 * and then the world on it, and sets light and weather; Release undoes this in reverse. Each Start
 * needs its Release before the next one, and PlaceCamera may be called once Start has produced a
 * world.
 */
#include "WorldStage.h"

#include "Base/Setup.h"
#include "Game/Ent/Ent.h"
#include "Game/Ent/EntKinds.h"
#include "Game/Logistics/RoadNetwork.h"
#include "Game/Logistics/TerrainMap.h"
#include "Game/Logistics/TerrainMapPlaceholder.h"
#include "Graphics/Camera.h"
#include "Graphics/GraphicsMgr.h"
#include "Graphics/World/GRWorld.h"
#include "Graphics/World/GRWorldDevice3D.h"
#include "Graphics/World/GWAWeather.h"

#include <algorithm>
#include <cstdio>

namespace
{
constexpr float kShadowStrength = 0.6f;
// The sun: from high in the south-east, so shadows fall back and to the left of the models.
constexpr TVec3 kSunDirection{-0.42f, -0.55f, -0.72f};
constexpr float kSunColour[4] = {0.80f, 0.76f, 0.68f, 1.0f};
constexpr float kAmbient[4] = {0.42f, 0.45f, 0.52f, 1.0f};
constexpr float kCameraYaw = -1.5707964f; // looking north, along -y
constexpr char kRoadsFile[] = "Roads.DAT";
} // namespace

std::unique_ptr<CTerrainMap> LoadViewMap()
{
    auto map = std::make_unique<CTerrainMap>();
    if (map->LoadTiles() == 0)
        return map;
    std::fprintf(stderr, "velmarra-devview: the terrain file %s is missing or damaged\n", map->FailedFile().c_str());
    return nullptr;
}

std::unique_ptr<CRoadNetwork> LoadViewRoads()
{
    auto roads = std::make_unique<CRoadNetwork>();
    if (roads->Load(kRoadsFile, nullptr) == 0 && !roads->Nodes().empty())
        return roads;
    std::fprintf(stderr, "velmarra-devview: the roads file DATA/WORLD/%s cannot be read\n", kRoadsFile);
    return nullptr;
}

std::vector<std::unique_ptr<CEnt>> StandViewBridges(CRoadNetwork& roads)
{
    std::vector<std::unique_ptr<CEnt>> bridges;
    for (const std::unique_ptr<TRoadNode>& node : roads.Nodes())
        if (node->kind == ENT_BRIDGE_LIGHT || node->kind == ENT_BRIDGE_HEAVY)
        {
            // The nodes get plain pointers while the returned vector owns the entities. Growing or
            // moving the vector leaves the entities where they are, so the pointers hold until the
            // vector is cleared.
            auto bridge = std::make_unique<CEnt>();
            bridge->kind = node->kind;
            bridge->position = node->position;
            bridge->gameEntity = std::make_unique<CGameEntity>(bridge.get());
            node->entity = bridge.get();
            bridges.push_back(std::move(bridge));
        }
    return bridges;
}

CWorldStage::CWorldStage() = default;

CWorldStage::~CWorldStage()
{
    Release();
}

int CWorldStage::Start(const CTerrainMap* map)
{
    // This returns 0 although nothing was started, so a caller must test World() for null as well
    // as the result.
    if (!g_pGraphicsMgr || !g_pGraphicsMgr->Camera() || !g_pGraphicsMgr->Models() || !g_pSetup)
        return 0;
    CCamera& camera = *g_pGraphicsMgr->Camera();
    // The hooks hold the map's pointer, not a copy of the map, and go in before the camera builds
    // its edge planes, so that what it asks of the map already comes from this one.
    camera.Hooks().mapRect = [map](TRectF& rect)
    {
        rect = map ? map->Rect() : CTerrainMapPlaceholder().Rect();
        return true;
    };
    camera.Hooks().groundHeight = [map](float x, float y)
    { return map ? map->GroundHeightAt(x, y) : CTerrainMapPlaceholder().Height(x, y); };
    camera.BuildWorldEdgePlanes();
    // Saved before the switch is forced on. A second Start without a Release between them would
    // save the forced 1 and lose the user's setting.
    m_previousShadows = g_pSetup->profile.shadows;
    g_pSetup->profile.shadows = 1;
    m_device = std::make_unique<CGRWorldDevice3D>(*g_pGraphicsMgr);
    m_world = std::make_unique<CGRWorld>(*m_device, camera, *g_pSetup);
    const int result = m_world->Init();
    if (result != 0)
    {
        std::fprintf(stderr, "velmarra-devview: the graphic world did not start (%d)\n", result);
        // The failed world is kept, so that Release still finds it and gives back the hooks and
        // the shadow switch.
        return result;
    }
    m_world->shadowStrength = kShadowStrength;
    std::copy_n(kSunColour, 4, m_world->lightColour);
    std::copy_n(kAmbient, 4, m_world->ambientColour);
    m_world->rawLightDirection = kSunDirection;
    m_world->lightDirection = Vec3Normalized(kSunDirection);
    // Clear weather, so what a view shows stands unveiled; a view may ask for other weather.
    SelectWorldWeather(WEFFECT_CLEAR);
    return 0;
}

void CWorldStage::PlaceCamera(float back, float height, float pitch) const
{
    // South is +y, so moving back adds to y: 1520 back and 880 up from the centre puts the eye at
    // (200000, 4120, 880).
    const TVec3 eye{kCentre.x, kCentre.y + back, kCentre.z + height};
    g_pGraphicsMgr->Camera()->SetFromAngles(eye, kCameraYaw, pitch);
}

void CWorldStage::Release()
{
    // Noted before the reset, as a world exists only after Start has borrowed the hooks and the
    // switch. A second Release finds none and leaves alone whatever others have set since.
    const bool hadWorld = m_world != nullptr;
    // The world was built on the device by reference, so it has to end first.
    m_world.reset();
    m_device.reset();
    if (hadWorld && g_pGraphicsMgr && g_pGraphicsMgr->Camera())
    {
        g_pGraphicsMgr->Camera()->Hooks().mapRect = {};
        g_pGraphicsMgr->Camera()->Hooks().groundHeight = {};
        g_pSetup->profile.shadows = m_previousShadows;
    }
}
