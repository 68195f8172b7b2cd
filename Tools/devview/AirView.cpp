#include "AirView.h"

#include "Base/FrameClock.h"
#include "Base/Setup.h"
#include "Game/Ent/Ent.h"
#include "Game/Ent/EntKinds.h"
#include "Game/Ent/Repr/ReprCtr.h"
#include "Game/Ent/Repr/Repr_AirGroup.h"
#include "Game/Game.h"
#include "Game/GameWorld.h"
#include "Game/Logistics/TerrainMap.h"
#include "Game/ProjectileMgr.h"
#include "Graphics/Camera.h"
#include "Graphics/Device3D.h"
#include "Graphics/GraphicsMgr.h"
#include "Graphics/World/GRWorld.h"
#include "Graphics/World/GWAWeather.h"
#include "Graphics/World/VisualizationMgr.h"
#include "Graphics/World/WorldClock.h"
#include "LocalBattle.h"
#include "Net/NetClient.h"

#include <cmath>
#include <cstdio>
#include <strings.h>

namespace
{
// The country rows of the U.S.A. and of Germany.
constexpr int32_t kCountryUsa = 7;
constexpr int32_t kCountryGermany = 1;
// Where the groups fly: the wedge over open ground south-east of the town, the figure eight east
// of the wedge; the camera looks down between the two, nearer the wedge.
constexpr float kWedgeEast = 2000.0f;
constexpr float kWedgeSouth = 6000.0f;
constexpr float kEightEast = 4000.0f;
constexpr float kEightNorth = 1200.0f;
constexpr float kCameraEast = 1800.0f;
// The figure eight is shown this far into its 300 s.
constexpr float kEightSeconds = 100.0f;
// The weapon row of the bombs, and the spread of a stick's bursts about the group.
constexpr uint32_t kBombWeapon = 11;
constexpr float kStickSpread = 900.0f;
constexpr uint32_t kFramesPerStick = 20;
constexpr const char* kTypeNames[3] = {"FIGHTER", "BOMBER", "TRANSPORTER"};

// The pixel a map point shows at; false behind the camera or outside the picture.
bool OnScreen(const TVec3& point, int32_t& x, int32_t& y)
{
    if (!g_pGraphicsMgr || !g_pGraphicsMgr->WorldToScreen(point, x, y))
        return false;
    const CDevice3D& device = g_pGraphicsMgr->Device();
    return x >= 0 && y >= 0 && x < device.BackBufferWidth() && y < device.BackBufferHeight();
}
} // namespace

CAirView::CAirView() = default;

CAirView::~CAirView()
{
    Exit();
}

int CAirView::Init()
{
    if (!StartLocalBattle(AirView::kBattle, m_link, m_game))
        return 1;
    // The planes show in the view manager's bright winter light, not in the battle's dawn.
    if (m_game->Visualization() && m_game->GRWorld())
        m_game->Visualization()->ApplyLight(*m_game->GRWorld());
    const CEnt* town = nullptr;
    for (const std::unique_ptr<CEnt>& entity : m_game->GameWorld()->entities)
        if (strcasecmp(entity->name.c_str(), AirView::kTown) == 0)
            town = entity.get();
    if (!town)
    {
        std::fprintf(stderr, "velmarra-devview: the battle has no town named %s\n", AirView::kTown);
        return 1;
    }
    m_centre = {town->position.x + kWedgeEast, town->position.y - kWedgeSouth};
    m_wedge = MakeGroup("AirGroup_USA", SIDE_ALLIES, kCountryUsa, m_centre.x, m_centre.y);
    m_eight = MakeGroup("AirGroup_GER", SIDE_AXIS, kCountryGermany, m_centre.x + kEightEast, m_centre.y + kEightNorth);
    if (!m_wedge || !m_eight)
        return 1;
    // The planes' draws come from the simulation's generator, seeded by the places and the clock.
    m_wedge->CreatePlanes(12, 12, 12);
    m_eight->CreatePlanes(12, 18, 0);
    m_eight->StartManoeuvres(2, 0);
    CGameWorld& world = *m_game->GameWorld();
    world.gameTime += kEightSeconds;
    m_wedge->UpdatePlanes();
    m_eight->UpdatePlanes();
    // The looks are what the view shows: the battle's morning fog is lifted.
    if (SelectWorldWeather(WEFFECT_CLEAR))
        std::printf("weather clear\n");
    PlaceCamera();
    DropBombs();
    Update();
    const CTerrainMap* map = m_game->TerrainMap();
    std::printf("wedge at %.0f %.0f ground %.0f\n", static_cast<double>(m_centre.x), static_cast<double>(m_centre.y),
                static_cast<double>(map ? map->GroundHeightAt(m_centre.x, m_centre.y) : 0.0f));
    PrintPlanes("wedge", *m_wedge);
    PrintPlanes("eight", *m_eight);
    std::fflush(stdout);
    return 0;
}

CRepr_AirGroup* CAirView::MakeGroup(const char* script, int32_t side, int32_t country, float x, float y)
{
    CEnt* group = m_game->GameWorld()->CreateEntity(script, 0.0f, side, country, {x, y});
    auto* planes =
        group && group->reprCtr ? dynamic_cast<CRepr_AirGroup*>(group->reprCtr->Slot(RSLOT_AIRGROUP)) : nullptr;
    if (!planes)
    {
        std::fprintf(stderr, "velmarra-devview: an air group with planes (%s) cannot be made at %.0f %.0f\n", script,
                     static_cast<double>(x), static_cast<double>(y));
        return nullptr;
    }
    group->heading = 0.0f;
    planes->SetEnabled(1);
    return planes;
}

void CAirView::DropBombs()
{
    CProjectileMgr* bombs = m_game->GameWorld()->projectiles.get();
    const CTerrainMap* map = m_game->TerrainMap();
    if (!bombs || !map)
        return;
    // Under the middle of the manoeuvring planes.
    float x = 0.0f, y = 0.0f;
    for (int32_t i = 0; i < m_eight->PlaneCount(); ++i)
    {
        x += m_eight->Plane(i).position.x / static_cast<float>(m_eight->PlaneCount());
        y += m_eight->Plane(i).position.y / static_cast<float>(m_eight->PlaneCount());
    }
    // A stick of five along the heading, shifted a little each time so no two sticks coincide.
    const float shift = static_cast<float>(m_sticks++ % 4) * 150.0f;
    for (int32_t i = -2; i <= 2; ++i)
    {
        TShotDesc shot;
        shot.Init();
        shot.weapon = kBombWeapon;
        shot.targetId = TShotDesc::kAreaTarget;
        shot.side = SIDE_AXIS;
        shot.to[0] = x + static_cast<float>(i) * kStickSpread * 0.5f + shift;
        shot.to[1] = y + static_cast<float>(i % 2) * kStickSpread * 0.3f;
        shot.to[2] = map->GroundHeightAt(shot.to[0], shot.to[1]);
        shot.from[0] = shot.to[0];
        shot.from[1] = shot.to[1];
        shot.from[2] = CRepr_AirGroup::kFlightAltitude;
        bombs->Fire(shot, nullptr, "BOMB_BLAST");
    }
    bombs->Update();
}

void CAirView::PlaceCamera() const
{
    CCamera* camera = g_pGraphicsMgr ? g_pGraphicsMgr->Camera() : nullptr;
    if (!camera)
        return;
    camera->SetFromVectors(
        {m_centre.x + kCameraEast, m_centre.y, CRepr_AirGroup::kFlightAltitude + AirView::kCameraOverPlanes},
        {0.0f, 0.0f, -1.0f}, {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f});
    std::printf("camera at %.0f %.0f %.0f zoom %.2f\n", static_cast<double>(camera->Position().x),
                static_cast<double>(camera->Position().y), static_cast<double>(camera->Position().z),
                static_cast<double>(camera->ZoomScale()));
}

void CAirView::PrintPlanes(const char* name, const CRepr_AirGroup& group) const
{
    for (int32_t i = 0; i < group.PlaneCount(); ++i)
    {
        const CRepr_AirGroup::TPlane& plane = group.Plane(i);
        std::printf("plane %s %d %s at %.0f %.0f %.0f", name, i, kTypeNames[plane.type],
                    static_cast<double>(plane.position.x), static_cast<double>(plane.position.y),
                    static_cast<double>(plane.position.z));
        int32_t px = 0, py = 0;
        if (OnScreen(plane.position, px, py))
            std::printf(" screen %d %d\n", px, py);
        else
            std::printf(" screen none\n");
    }
}

void CAirView::Update()
{
    if (!m_game)
        return;
    // The game clock stands; the bursts run on the graphic world's clock, moved by the frame.
    g_worldClock.Advance(g_frameClock.frameSeconds);
    ++g_worldClock.tick;
    if (++m_frames % kFramesPerStick == 0)
        DropBombs();
    if (g_pVisualizationMgr)
        g_pVisualizationMgr->UpdateVisCriteria();
    m_game->UpdateLooks();
    if (m_game->GameWorld())
        m_game->GameWorld()->RefreshRepresentations();
    if (m_game->GRWorld())
    {
        m_game->GRWorld()->UpdateTimedVisuals();
        m_game->GRWorld()->Update();
    }
}

void CAirView::Render()
{
    if (m_game && m_game->GRWorld())
        m_game->GRWorld()->Render();
}

void CAirView::Exit()
{
    if (m_game)
        m_game->Stop();
    m_game.reset();
    m_link.reset();
    m_wedge = m_eight = nullptr;
}
