#include "Game/Game.h"

#include "Base/Checksum.h"
#include "Base/Log.h"
#include "Base/NameTables.h"
#include "Base/ProgramOptions.h"
#include "Base/Setup.h"
#include "DevTools/PerfMeters.h"
#include "Game/DataTables.h"
#include "Game/Ent/Brain/BR_AirGroup.h"
#include "Game/Ent/Brain/Brain.h"
#include "Game/Ent/Ent.h"
#include "Game/Ent/GE_Battalion.h"
#include "Game/Ent/Repr/ReprCtr.h"
#include "Game/Ent/Repr/ReprEnv.h"
#include "Game/FortressList.h"
#include "Game/GameWorld.h"
#include "Game/Hud/IC_ScreenMarkers.h"
#include "Game/Itf/MultiSelection.h"
#include "Game/Logistics/RoadArrowRoute.h"
#include "Game/Logistics/TerrainMap.h"
#include "Game/OrderSenderRule.h"
#include "Game/StartFocus.h"
#include "Game/UnitsReport.h"
#include "Graphics/GraphicsMgr.h"
#include "Graphics/World/Aspect.h"
#include "Graphics/World/GRWorld.h"
#include "Graphics/World/GRWorldDevice3D.h"
#include "Graphics/World/VisualizationMgr.h"
#include "Graphics/World/WorldClock.h"
#include "Interface/ItfManager.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <string>

CGame* g_pGame = nullptr;

namespace
{
constexpr float kSecondsPerHour = 3600.0f;

// One line of --log-orders: the command, the unit and where it stands as the order reaches it,
// and the order's point.
// The side of the entity with an id, -1 when there is none: whose orders it takes.
int32_t EntitySideOf(uint32_t id)
{
    const CEnt* entity = id <= static_cast<uint32_t>(INT32_MAX) ? FindEntityById(id) : nullptr;
    if (!entity)
        return -1;
    return entity->gameEntity ? entity->gameEntity->side : SIDE_NEUTRAL;
}

// The name the log gives a unit: an air group goes by its group's name, as its panel shows it.
const char* LoggedName(const CEnt& entity)
{
    if (const auto* group = dynamic_cast<const CBR_AirGroup*>(entity.brain.get()); group && group->GroupName()[0])
        return group->GroupName();
    return entity.name.c_str();
}

void PrintCommand(const TOD_Command& command, const CEnt* entity)
{
    const char* name = command.command < static_cast<uint32_t>(kCommandCount)
                           ? g_CommandNames.Name(static_cast<int32_t>(command.command))
                           : "?";
    if (entity)
        std::printf("order: %s %s at %.0f %.0f to %.0f %.0f\n", name, LoggedName(*entity),
                    static_cast<double>(entity->position.x), static_cast<double>(entity->position.y),
                    static_cast<double>(command.position[0]), static_cast<double>(command.position[1]));
    else
        std::printf("order: %s to a unit that is gone\n", name);
    std::fflush(stdout);
}
} // namespace

CGame::CGame(CSetup& setup, CTurnLink& link, CLoadingScreen* loadingScreen)
    : m_setup(setup), m_link(link), m_paused(setup.dev.startPaused), m_loadingScreen(loadingScreen)
{
    m_date.SetDefault();
    g_pGame = this;
}

CGame::~CGame()
{
    Stop();
    if (g_pGame == this)
        g_pGame = nullptr;
}

int32_t CGame::Start()
{
    g_orderSequence = 0;
    m_startError.clear();
    DestroyHud();
    ReleaseSelection();
    // A battle started again: its former manager kills its visuals in the former graphic world,
    // which then goes (with the map's hooks) before the former aspects its visuals point into.
    m_vis.reset();
    ReleaseGraphicWorld();
    // The speed: a network game's players have the battle's breaks each.
    m_speed = std::make_unique<CTimeZoomCtrl>(m_link.IsLocalGame() ? CTimeZoomCtrl::kUnlimitedBreaks
                                                                   : m_setup.battle.timeouts);
    m_speed->Init(TimeZoomSetupOf(m_setup, g_dataTables));
    int32_t result = StartAspects();
    if (result == 0)
    {
        // The view switches: the file's result does not matter (defaults stay).
        MakeVisualization();
        m_vis->ClearCriteriaResults();
        m_vis->LoadVisFlags();
        result = StartGameWorld();
    }
    if (result == 0)
        result = StartGraphicWorld();
    if (result == 0 && m_grWorld)
        result = m_vis->CreateVisuals(*m_grWorld);
    // The battle's start time, "%4d/%02d/%02d - %02d:%02d": a text that does not parse fails the
    // start with the parse's own code. The steps after it run only on success, as they land.
    if (result == 0)
        result = m_date.Parse(m_setup.battle.timeStart.c_str());
    if (result == 0)
        result = PopulateGameWorld();
    if (result == 0)
        FrameStartViewOnPlayer();
    if (result == 0)
        result = CreateHud();
    if (result == 0)
        m_vis->ApplyStoredOptions();
    // The player's selection starts empty, with the group entities of every side.
    if (result == 0)
    {
        ResetSelection(m_setup.profile.localSide);
        CreateGroupEntities(*m_gameWorld);
    }
    // The main log is for network games only: a local game closes it.
    if (m_setup.logs.onlyInMultiplayer && m_link.IsLocalGame())
        CloseLogFile();
    m_started = 1;
    m_nextTickTime = 0.0f;
    return result;
}

void CGame::MakeVisualization()
{
    m_vis = std::make_unique<CVisualizationMgr>(m_setup);
    // A change of the unit-look settings shows every status model and marker again.
    m_vis->Hooks().refreshUnitLooks = [](bool) { RefreshAllUnitLooks(); };
    // A marker style shown or hidden (its switch, or the zoom) shows or hides the queues' markers.
    m_vis->Hooks().refreshMarkers = [this]
    {
        if (m_gameWorld)
            m_gameWorld->RefreshQueueMarkers();
    };
    // The order preview's road arrow follows the route between its two road points.
    m_vis->Hooks().findRoute = FindRoadArrowRoute;
    // The view's screen-markers switch shows or hides the HUD's markers.
    m_vis->Hooks().screenMarkers = [](uint8_t shown) { ShowScreenMarkers(shown != 0); };
}

void CGame::FrameStartViewOnPlayer()
{
    TVec2 focus;
    if (!m_grWorld || !StartFocusOf(BattalionPositions(*m_gameWorld, m_setup.profile.localSide), focus))
        return;
    m_grWorld->SetStartFocus(focus);
    m_grWorld->PlaceInitialCamera();
}

int32_t CGame::StartAspects()
{
    m_aspects = std::make_unique<CAspectMgr>();
    g_pAspectMgr = m_aspects.get();
    if (LoadAspectFiles(*m_aspects) == 0)
        return 0;
    m_startError = "The battle cannot start: " + m_aspects->LastError();
    std::fprintf(stderr, "%s\n", m_startError.c_str());
    return 1;
}

void CGame::ReleaseGraphicWorld()
{
    m_grWorld.reset();
    m_grDevice.reset();
    RestoreCameraMap();
}

int32_t CGame::StartGameWorld()
{
    m_gameWorld.reset();
    m_gameWorld = std::make_unique<CGameWorld>(m_setup, m_loadingScreen);
    const int32_t result = m_gameWorld->Init();
    if (result != 0)
    {
        m_startError = m_gameWorld->Error();
        std::fprintf(stderr, "%s\n", m_startError.c_str());
    }
    return result;
}

int32_t CGame::PopulateGameWorld()
{
    const int32_t result = m_gameWorld->Populate(m_date);
    if (result != 0 && !m_gameWorld->Error().empty())
    {
        m_startError = m_gameWorld->Error();
        std::fprintf(stderr, "%s\n", m_startError.c_str());
    }
    return result;
}

CTerrainMap* CGame::TerrainMap() const
{
    return m_gameWorld ? m_gameWorld->TerrainMap() : nullptr;
}

int32_t CGame::StartGraphicWorld()
{
    if (!g_pGraphicsMgr || !g_pGraphicsMgr->Camera())
        return 0;
    // The camera sees the battle's map: its rectangle bounds the camera and the graphic world.
    m_camera = g_pGraphicsMgr->Camera();
    TCameraHooks& hooks = m_camera->Hooks();
    m_previousMapRect = std::move(hooks.mapRect);
    m_previousGroundHeight = std::move(hooks.groundHeight);
    hooks.mapRect = [this](TRectF& rect)
    {
        rect = TerrainMap()->Rect();
        return true;
    };
    hooks.groundHeight = [this](float x, float y) { return TerrainMap()->GroundHeightAt(x, y); };
    // The screen-to-ground pick meets the battle's ground.
    TGraphicsHooks& pick = g_pGraphicsMgr->Hooks();
    m_previousRayTest = std::move(pick.terrainRayTest);
    pick.terrainRayTest = [this](const TVec3& origin, const TVec3& direction, TVec3& ground)
    { return TerrainMap()->IntersectRay(origin, direction, ground) != 0; };
    m_camera->BuildWorldEdgePlanes();
    CGRWorldDevice* device = m_givenDevice;
    if (!device)
    {
        m_grDevice = std::make_unique<CGRWorldDevice3D>(*g_pGraphicsMgr);
        device = m_grDevice.get();
    }
    m_grWorld = std::make_unique<CGRWorld>(*device, *m_camera, m_setup, m_loadingScreen);
    return m_grWorld->Init();
}

void CGame::RestoreCameraMap()
{
    if (!m_camera)
        return;
    TCameraHooks& hooks = m_camera->Hooks();
    hooks.mapRect = std::move(m_previousMapRect);
    hooks.groundHeight = std::move(m_previousGroundHeight);
    m_camera->BuildWorldEdgePlanes();
    if (g_pGraphicsMgr)
        g_pGraphicsMgr->Hooks().terrainRayTest = std::move(m_previousRayTest);
    m_camera = nullptr;
}

int32_t CGame::CreateHud() const
{
    if (!m_hud || !g_pItfManager)
        return 0;
    const int32_t result = g_pItfManager->CreateControllers();
    if (result != 0)
        std::fprintf(stderr, "The battle's interface could not be made (error %d)\n", static_cast<int>(result));
    return result;
}

void CGame::DestroyHud() const
{
    if (m_hud && g_pItfManager)
        g_pItfManager->DestroyControllers();
}

void CGame::ReportUnits() const
{
    if (m_gameWorld && m_started)
        WriteUnitsReport(stdout, *m_gameWorld, m_tick, g_pMultiSelection,
                         g_pGraphicsMgr ? g_pGraphicsMgr->Camera() : nullptr);
}

bool CGame::BreakUnit(std::string_view name) const
{
    if (!m_gameWorld || !m_started || !LocalGame())
        return false;
    for (const std::unique_ptr<CEnt>& entity : m_gameWorld->entities)
        if (entity->kind == ENT_BATTALION && entity->name == name)
            if (auto* battalion = dynamic_cast<CGE_Battalion*>(entity->gameEntity.get());
                battalion && !battalion->destroyed && !battalion->broken)
            {
                battalion->GiveUp();
                return true;
            }
    return false;
}

void CGame::Stop()
{
    // A run that reports its units gives them once more as the battle ends.
    if (g_programOptions.logUnits)
        ReportUnits();
    // The HUD goes first: its controllers read the world, the selection and the graphic world.
    DestroyHud();
    // The selection's markers go before the graphic world they stand in.
    ReleaseSelection();
    // The switches are written while the terrain add-on can still give its own; the manager's
    // visuals go before the graphic world does.
    if (m_vis)
    {
        m_vis->SaveVisFlags();
        m_vis.reset();
    }
    m_grWorld.reset();
    m_grDevice.reset();
    RestoreCameraMap();
    // The battle's world goes once the graphic world and the camera no longer read its map.
    m_gameWorld.reset();
    if (g_pAspectMgr == m_aspects.get())
        g_pAspectMgr = nullptr;
    m_aspects.reset();
    m_speed.reset();
    m_pendingOrders.clear();
}

void CGame::Frame(const TGameFrameTime& clock)
{
    if (m_vis)
    {
        m_vis->UpdateVisCriteria();
        if (m_camera)
            m_vis->OnCameraUpdate(*m_camera);
    }
    if (m_grWorld)
        m_grWorld->UpdateTimedVisuals();
    if (CTerrainMap* map = TerrainMap())
        map->UpdateDebugMeshes();
    UpdateClocks(clock.frameMs);
    const bool due = m_nextTickTime <= clock.now;
    CProjectileMgr* projectiles = m_gameWorld ? m_gameWorld->projectiles.get() : nullptr;
    if (!m_paused && due && m_link.TurnReady())
        Tick(clock.now);
    else if (!m_paused && projectiles)
        // Between ticks the projectiles in flight show at their interpolated places.
        projectiles->UpdateVisuals(m_totalRealS - m_lastTickRealS);
    PublishWorldClock();
    if (m_gameWorld)
        m_gameWorld->PublishWeather();
    // The floating loss numbers rise and fade every frame.
    if (projectiles)
        projectiles->UpdateFloatingTexts();
    // The entity panels follow their units every frame, paused or not, and so do the looks on the
    // map: whether a tick ran or not, they follow the camera's zoom and the view's switches.
    if (m_gameWorld)
        for (const std::unique_ptr<CEnt>& ent : m_gameWorld->entities)
            if (ent->itfCtr)
                ent->itfCtr->Refresh();
    UpdateLooks();
    // The world's screen labels and icons follow, then the overlays anchored over the map.
    if (m_gameWorld)
    {
        m_gameWorld->UpdateDivisionLabels();
        m_gameWorld->UpdateSupplierCityIcons(static_cast<int32_t>(clock.frameMs));
    }
    if (m_grWorld)
        m_grWorld->UpdateOverlayAnchors();
    // Always last: the world chooses the cursor's terrain shape.
    if (m_gameWorld)
        m_gameWorld->UpdateCursorShape();
}

void CGame::UpdateLooks() const
{
    if (!m_gameWorld)
        return;
    const uint32_t view = RefreshReprViewStamp();
    for (const std::unique_ptr<CEnt>& ent : m_gameWorld->entities)
    {
        const bool destroyed = ent->gameEntity && ent->gameEntity->destroyed;
        // A unit destroyed or given up lies on as its corpse, whose looks follow the view as a
        // living unit's do: its fallen men come and go with the zoom, its white flag keeps its
        // place over it. An entity taken out of play without a corpse keeps the looks it left.
        if (ent->reprCtr && (!destroyed || ent->reprCtr->dead))
            ent->reprCtr->UpdateByKind(view);
        if (!destroyed)
        {
            ent->RefreshCircles();
            if (ent->brain)
                ent->brain->FollowView();
        }
    }
    // The tactical map's zones come and go with its switch, paused or not.
    if (m_gameWorld->fortressZones)
        m_gameWorld->fortressZones->FollowSwitch();
}

void CGame::UpdateClocks(uint32_t frameMs)
{
    const float factor = m_speed ? m_speed->Factor() : 1.0f;
    m_frameRealMs = frameMs;
    m_totalRealMs += m_frameRealMs;
    m_frameRealS = static_cast<float>(m_frameRealMs) * 0.001f;
    m_totalRealS = static_cast<float>(m_totalRealMs) * 0.001f;
    m_frameGameMs = static_cast<uint32_t>(static_cast<float>(m_frameRealMs) * factor);
    m_totalGameMs += m_frameGameMs;
    m_frameGameS = static_cast<float>(m_frameGameMs) * 0.001f;
    m_totalGameS = static_cast<float>(m_totalGameMs) * 0.001f;
}

void CGame::PublishWorldClock() const
{
    g_worldClock.gameMs = m_totalGameMs;
    g_worldClock.gameSeconds = m_totalGameS;
    g_worldClock.frameMs = m_frameGameMs;
    g_worldClock.frameSeconds = m_frameGameS;
    g_worldClock.realSeconds = m_totalRealS;
    g_worldClock.timeZoom = m_speed ? m_speed->Factor() : 1.0f;
    g_worldClock.tick = m_tick;
}

void CGame::Tick(float now)
{
    const TPerfScope meter(PERF_TICK);
    const TPerfTickFlags tickFlags;
    const float timeBefore = m_gameTime;
    if (m_speed)
        m_speed->Step(m_gameTime, static_cast<int32_t>(m_frameRealMs));
    m_lastStep = (m_speed ? m_speed->Factor() : 1.0f) * kTickSeconds;
    m_gameTime += m_lastStep;
    m_date.secondsOfDay += m_lastStep;
    m_date.Normalize();
    ++m_tick;
    m_lastTickRealS = m_totalRealS;
    m_nextTickTime = now + kTickSeconds;
    ExecuteOrders();
    // Orders submitted from here on (by the world's update) go out with the next tick.
    const size_t sent = m_link.SendTurnOrders(m_pendingOrders, m_tick);
    m_pendingOrders.erase(m_pendingOrders.begin(), m_pendingOrders.begin() + static_cast<std::ptrdiff_t>(std::min(
                                                                                 sent, m_pendingOrders.size())));
    if (m_gameWorld)
    {
        TWorldTick step;
        step.gameTime = m_gameTime;
        step.gameStep = m_lastStep;
        step.tick = m_tick;
        step.date = &m_date;
        step.frameRealMs = static_cast<int32_t>(m_frameRealMs);
        step.network = m_setup.battle.online != 0;
        step.timeZoom = m_speed.get();
        m_gameWorld->Update(step);
    }
    if (m_setup.net.checkSync != SYNC_NO)
        SendSyncCheck();
    if (std::floor(m_gameTime / kSecondsPerHour) > std::floor(timeBefore / kSecondsPerHour))
        LogHour();
}

void CGame::LogHour() const
{
    char time[8];
    m_date.TimeText(time, sizeof time);
    std::fprintf(LogFile() ? LogFile() : stderr, "CGame: hour %.0f at tick %u (%s) checksum %08x\n",
                 static_cast<double>(std::floor(m_gameTime / kSecondsPerHour)), m_tick, time, WorldChecksum());
}

void CGame::ExecuteOrders()
{
    std::unique_ptr<TTurnOrders> turn = m_link.PopTurnOrders(m_tick);
    if (!turn)
        return;
    for (size_t i = 0; i < turn->orders.size(); ++i)
    {
        TOrder& order = *turn->orders[i];
        const TOrderSender sender = OrderSenderOf(*turn, i);
        const std::string refused = turn->checked ? CheckOrderSender(order, sender, EntitySideOf) : std::string();
        if (refused.empty())
            Execute(order);
        else
            std::fprintf(stderr, "CGame: tick %u refused the %s: %s\n", m_tick,
                         DescribeOrderFrom(order, sender).c_str(), refused.c_str());
        // The selection counts its own orders until they come back, also one that was refused.
        if (g_pMultiSelection && (refused.empty() || sender.slot == LocalPlayerSlot()))
            g_pMultiSelection->OrderExecuted(order);
    }
}

void CGame::Execute(TOrder& order)
{
    if (m_setup.logs.gameOrders && !m_link.IsLocalGame())
    {
        char text[256];
        order.Describe(text, sizeof text);
        order.Log();
    }
    switch (order.type)
    {
    case ORDER_COMMAND:
    {
        auto& command = static_cast<TOD_Command&>(order);
        command.sequence = ++g_orderSequence;
        // A unit that is gone, or has no brain, drops the order; it keeps its number all the same.
        CEnt* entity = m_gameWorld ? FindEntityById(command.entity) : nullptr;
        if (g_programOptions.logOrders)
            PrintCommand(command, entity);
        if (entity && entity->brain)
            entity->brain->ReceiveOrder(command);
        break;
    }
    case ORDER_CHANGE_TIME_ZOOM:
        if (m_speed)
            m_speed->ChangeZoom(static_cast<TOD_ChangeTimeZoom&>(order).mode);
        break;
    case ORDER_START_BREAK_TIME:
        if (m_speed)
        {
            // Only the local player's own breaks count against it, and only online.
            const int32_t slot = static_cast<TOD_StartBreakTime&>(order).slot;
            m_speed->StartBreak(m_gameTime, slot >= 0 && slot == LocalPlayerSlot());
        }
        break;
    default:
        break;
    }
}

void CGame::SendSyncCheck()
{
    if (m_link.IsLocalGame() || !m_gameWorld)
        return;
    if (m_setup.net.checkSync == SYNC_FULL)
    {
        std::vector<TSyncRecord> records;
        records.reserve(m_gameWorld->entities.size());
        for (const std::unique_ptr<CEnt>& e : m_gameWorld->entities)
            records.push_back({static_cast<uint32_t>(e->Id()),
                               {e->previousPosition.x, e->previousPosition.y, e->previousPosition.z},
                               {e->position.x, e->position.y, e->position.z}});
        m_link.SendSyncFull(m_tick, records);
    }
    else if (m_setup.net.checkSync == SYNC_CHECKSUM)
        m_link.SendSyncChecksum(m_tick, WorldChecksum());
}

uint32_t CGame::WorldChecksum() const
{
    TChecksum acc;
    if (m_gameWorld)
        for (const std::unique_ptr<CEnt>& e : m_gameWorld->entities)
            e->SyncChecksum(acc, g_pMultiSelection && g_pMultiSelection->InGroupSlot(*e));
    return acc.sum;
}

void CGame::SubmitOrder(std::unique_ptr<TOrder> order)
{
    if (!order)
        return;
    // The selection counts its leader's orders until they execute.
    if (g_pMultiSelection)
        g_pMultiSelection->OrderSubmitted(*order);
    m_pendingOrders.push_back(std::move(order));
}

void SubmitOrder(std::unique_ptr<TOrder> order)
{
    if (g_pGame)
        g_pGame->SubmitOrder(std::move(order));
}

uint32_t CurrentGameTick()
{
    return g_pGame ? g_pGame->TickCount() : 0;
}
