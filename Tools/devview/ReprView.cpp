#include "ReprView.h"

#include "Base/Setup.h"
#include "Game/Ent/Brain/BR_Battalion.h"
#include "Game/Ent/Brain/BR_Structure.h"
#include "Game/Ent/Ent.h"
#include "Game/Ent/EntKinds.h"
#include "Game/Ent/Repr/ReprCtr.h"
#include "Game/Ent/Repr/Repr_Bar.h"
#include "Game/Ent/Repr/Repr_City.h"
#include "Game/Game.h"
#include "Game/GameWorld.h"
#include "Game/Logistics/TerrainMap.h"
#include "Graphics/Camera.h"
#include "Graphics/Device3D.h"
#include "Graphics/GraphicsMgr.h"
#include "Graphics/Visual/VI_Obj3D.h"
#include "Graphics/World/GRWorld.h"
#include "Graphics/World/GWAWeather.h"
#include "Graphics/World/VisualizationMgr.h"
#include "LocalBattle.h"
#include "Net/NetClient.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <strings.h>

namespace
{
constexpr float kDegreesToRadians = 0.017453292f;
constexpr float kPitchDegrees = 50.0f;
// The camera's zoom factor at the ground and its growth per unit of distance.
constexpr float kZoomAtGround = 0.1f;
constexpr float kZoomPerUnit = 0.00003f;
// How far from the town's centre the staged battalions stand.
constexpr float kStageSpread = 700.0f;
// The ticks run after the staging, so that the brains and the looks take the staged states.
constexpr uint32_t kStageTicks = 5;
// The share of the fortification done, and how long the staged charge and reload still run.
constexpr float kFortifyProgress = 0.4f;
constexpr float kChargeSeconds = 600.0f;
constexpr float kReloadShare = 0.5f;

// One staged regiment: its battalions by role.
struct TStagedRegiment
{
    const char* regiment;
    const char* inTown;
    const char* fleeing;
    const char* fortifying;
    const char* reloading;
};

constexpr TStagedRegiment kRegiments[] = {
    {"1st Infantry Regiment", "1st Infantry Battalion", "1st Tank Battalion", "1st Engineer Battalion",
     "1st Field Artillery Battalion"},
    {"1st Armoured Regiment", "1st Grenadier Battalion", "1st Panzer Battalion", "1st Pioneer Battalion",
     "1st Artillery Battalion"},
};
// The Axis battalion the Allies have just discovered, and the Allied one the player selected.
constexpr const char* kDiscovered = "1st Grenadier Battalion";
constexpr const char* kSelected = "1st Infantry Battalion";

CBR_Battalion* BattalionBrain(CEnt& unit)
{
    return dynamic_cast<CBR_Battalion*>(unit.brain.get());
}

// The pixel a map point shows at; false behind the camera or outside the picture.
bool OnScreen(const TVec3& point, int32_t& x, int32_t& y)
{
    if (!g_pGraphicsMgr || !g_pGraphicsMgr->WorldToScreen(point, x, y))
        return false;
    const CDevice3D& device = g_pGraphicsMgr->Device();
    return x >= 0 && y >= 0 && x < device.BackBufferWidth() && y < device.BackBufferHeight();
}
} // namespace

CReprView::CReprView(ReprView::TReprAsked asked) : m_asked(asked)
{
}

CReprView::~CReprView()
{
    Exit();
}

int CReprView::Init()
{
    if (!StartLocalBattle(ReprView::kBattle, m_link, m_game))
        return 1;
    if (Stage() != 0)
        return 1;
    // The looks are what the view shows: the battle's morning fog is lifted.
    if (SelectWorldWeather(WEFFECT_CLEAR))
        std::printf("weather clear\n");
    PlaceCamera();
    Update();
    PrintCriteria();
    PrintStructures();
    PrintPlaces();
    std::fflush(stdout);
    return 0;
}

CEnt* CReprView::Named(const std::string& name) const
{
    for (const std::unique_ptr<CEnt>& entity : m_game->GameWorld()->entities)
        if (strcasecmp(entity->name.c_str(), name.c_str()) == 0)
            return entity.get();
    return nullptr;
}

int CReprView::Stage()
{
    m_town = Named(ReprView::kTown);
    if (!m_town)
    {
        std::fprintf(stderr, "velmarra-devview: the battle has no town named %s\n", ReprView::kTown);
        return 1;
    }
    if (StageRegiment(kRegiments[0].regiment, -1.0f) != 0 || StageRegiment(kRegiments[1].regiment, 1.0f) != 0)
        return 1;
    // The brains take the staged states; a charge is laid once the clock runs (a charge laid at
    // time 0 would count as none), and the bridge's brain shows its countdown.
    RunTicks(kStageTicks);
    StageEvents();
    RunTicks(kStageTicks);
    std::printf("stage ends at tick %u\n", m_game->TickCount());
    return 0;
}

int CReprView::StageRegiment(const char* regiment, float sideSign)
{
    const TStagedRegiment* staged =
        std::find_if(std::begin(kRegiments), std::end(kRegiments),
                     [regiment](const TStagedRegiment& row) { return std::string(row.regiment) == regiment; });
    const char* roles[] = {staged->inTown, staged->fleeing, staged->fortifying, staged->reloading};
    // In the town, then north, south and farther out on the side's own flank.
    const float offsets[][2] = {{0.3f, 0.0f}, {1.2f, 1.2f}, {1.2f, -1.2f}, {2.2f, 0.0f}};
    for (size_t role = 0; role < std::size(roles); ++role)
    {
        CEnt* unit = Named(roles[role]);
        CBR_Battalion* brain = unit ? BattalionBrain(*unit) : nullptr;
        if (!brain)
        {
            std::fprintf(stderr, "velmarra-devview: the battle has no battalion named %s\n", roles[role]);
            return 1;
        }
        unit->SetPositionOnGround(m_town->position.x + sideSign * offsets[role][0] * kStageSpread,
                                  m_town->position.y + offsets[role][1] * kStageSpread);
        brain->HoldHere();
        const float now = CBR_Battalion::Now();
        if (role == 1)
            brain->Flee();
        else if (role == 2)
        {
            brain->SetState(BST_FORTIFYING, ACT_FORTIFYING);
            brain->state.holdProgress = kFortifyProgress;
        }
        else if (role == 3)
        {
            // Half way through loading its guns again.
            float remaining = 0.0f, reloadTime = 0.0f;
            if (ReadReload(*unit, remaining, reloadTime))
                brain->state.weaponTimers[0] = now + reloadTime * kReloadShare;
        }
        std::printf("staged %s at %.0f %.0f state %s\n", unit->name.c_str(), static_cast<double>(unit->position.x),
                    static_cast<double>(unit->position.y), BattalionStateName(brain->state.state));
    }
    return 0;
}

void CReprView::RunTicks(uint32_t ticks)
{
    for (uint32_t tick = 0; tick < ticks; ++tick)
        m_game->Frame(TGameFrameTime{m_game->NextTickTime(), static_cast<uint32_t>(CGame::kTickSeconds * 1000.0f)});
}

CEnt* CReprView::NearestToTown(std::initializer_list<int32_t> kinds) const
{
    CEnt* found = nullptr;
    float nearest = std::numeric_limits<float>::max();
    for (const std::unique_ptr<CEnt>& entity : m_game->GameWorld()->entities)
    {
        if (std::find(kinds.begin(), kinds.end(), entity->kind) == kinds.end())
            continue;
        const float distance =
            std::hypot(entity->position.x - m_town->position.x, entity->position.y - m_town->position.y);
        if (distance < nearest)
        {
            nearest = distance;
            found = entity.get();
        }
    }
    return found;
}

void CReprView::StageEvents()
{
    CEnt* bridge = NearestToTown({ENT_BRIDGE_LIGHT, ENT_BRIDGE_HEAVY});
    if (auto* structure = bridge ? dynamic_cast<CBR_Structure*>(bridge->brain.get()) : nullptr)
    {
        const float now = CBR_Battalion::Now();
        structure->Arm(now, now + kChargeSeconds);
        std::printf("charge laid on %s at %.0f %.0f\n", bridge->name.c_str(), static_cast<double>(bridge->position.x),
                    static_cast<double>(bridge->position.y));
    }
    // Its looks take the selection, without the unit panel the game would open over the map.
    if (CEnt* selected = Named(kSelected); selected && selected->reprCtr)
    {
        selected->reprCtr->SetSelected(1);
        std::printf("selected %s\n", selected->name.c_str());
    }
    // An Allied scout's report of the enemy marks where it was seen.
    if (CEnt* discovered = Named(kDiscovered); discovered && discovered->reprCtr)
    {
        const int32_t sighting[4] = {0, MSG_SEENBYEXPLORER, 0, 0};
        discovered->reprCtr->ReceiveMessage(sighting);
        std::printf("discovered %s\n", discovered->name.c_str());
    }
}

void CReprView::PlaceCamera() const
{
    CCamera* camera = g_pGraphicsMgr ? g_pGraphicsMgr->Camera() : nullptr;
    const CTerrainMap* map = m_game->TerrainMap();
    if (!camera || !map)
        return;
    const float x = m_town->position.x, y = m_town->position.y;
    const float ground = map->GroundHeightAt(x, y);
    const float pitch = kPitchDegrees * kDegreesToRadians;
    // The camera's zoom follows its height over the map's zero along its line of sight.
    const float sightToZero = std::max(m_asked.zoom - kZoomAtGround, 0.0f) / kZoomPerUnit;
    const float height = sightToZero * std::sin(pitch);
    const float back = std::max(height - ground, 1.0f) / std::tan(pitch);
    const float yaw = g_pSetup->camera.startAngle[0] * kDegreesToRadians;
    camera->SetFromAngles({x - std::cos(yaw) * back, y - std::sin(yaw) * back, std::max(height, ground + 1.0f)}, yaw,
                          -pitch);
    const TVec3& eye = camera->Position();
    std::printf("camera over %s at %.0f %.0f %.0f zoom %.2f\n", m_town->name.c_str(), static_cast<double>(eye.x),
                static_cast<double>(eye.y), static_cast<double>(eye.z), static_cast<double>(camera->ZoomScale()));
}

void CReprView::PrintStructures() const
{
    for (int32_t kind : {ENT_BUNKER, ENT_MINEFIELD, ENT_AIRFIELD})
    {
        const CEnt* structure = NearestToTown({kind});
        if (!structure)
            continue;
        std::printf("nearest %s \"%s\" at %.0f %.0f looks %zu", EntKindName(kind), structure->name.c_str(),
                    static_cast<double>(structure->position.x), static_cast<double>(structure->position.y),
                    structure->reprCtr ? structure->reprCtr->UsedSlots().size() : 0);
        int32_t px = 0, py = 0;
        if (OnScreen(structure->position, px, py))
            std::printf(" screen %d %d\n", px, py);
        else
            std::printf(" screen none\n");
    }
}

void CReprView::PrintCriteria() const
{
    if (!g_pVisualizationMgr)
        return;
    for (int row = 0; row < kVisCriteriaCount; ++row)
        std::printf("criteria %s %d\n", kVisCriteria[row].name, g_pVisualizationMgr->CriteriaResult(row));
}

void CReprView::PrintPlaces() const
{
    if (!g_pGraphicsMgr)
        return;
    for (const std::unique_ptr<CEnt>& entity : m_game->GameWorld()->entities)
    {
        int32_t px = 0, py = 0;
        if (!entity->reprCtr || !OnScreen(entity->position, px, py))
            continue;
        for (int32_t slot : entity->reprCtr->UsedSlots())
        {
            const CRepr* repr = entity->reprCtr->Slot(slot);
            std::printf("repr \"%s\" %s %s visible %d", entity->name.c_str(), ReprSlotName(slot),
                        ReprKindName(repr->kind), repr->visible);
            if (OnScreen(repr->GetWorldPos(), px, py))
                std::printf(" screen %d %d\n", px, py);
            else
                std::printf(" screen none\n");
        }
    }
}

void CReprView::Update()
{
    if (g_pVisualizationMgr)
        g_pVisualizationMgr->UpdateVisCriteria();
    // The staged looks' own steps: the switches, the frame hooks (the settlements' fade, the bars'
    // values, the name plates' fade on the screen) and the visibility.
    if (m_game)
        m_game->UpdateLooks();
    if (m_game && m_game->GameWorld())
        m_game->GameWorld()->RefreshRepresentations();
    if (m_game && m_game->GRWorld())
        m_game->GRWorld()->Update();
}

void CReprView::Render()
{
    if (m_game && m_game->GRWorld())
        m_game->GRWorld()->Render();
}

void CReprView::PrintSettlements() const
{
    if (!g_pGraphicsMgr)
        return;
    for (const std::unique_ptr<CEnt>& entity : m_game->GameWorld()->entities)
    {
        const CRepr* looks = nullptr;
        int32_t px = 0, py = 0;
        if (entity->reprCtr && OnScreen(entity->position, px, py))
            for (int32_t slot : entity->reprCtr->UsedSlots())
                if (entity->reprCtr->Slot(slot)->kind == RKIND_CITY)
                    looks = entity->reprCtr->Slot(slot);
        const auto* city = dynamic_cast<const CRepr_City*>(looks);
        if (!city || city->BuildingCount() == 0)
            continue;
        std::printf("settlement \"%s\" buildings %d alpha %.2f screen %d %d\n", entity->name.c_str(),
                    city->BuildingCount(), static_cast<double>(city->Building(0)->alpha), px, py);
    }
    std::fflush(stdout);
}

void CReprView::Exit()
{
    if (m_game && m_game->GameWorld())
        PrintSettlements();
    if (m_game)
        m_game->Stop();
    m_game.reset();
    m_link.reset();
}
