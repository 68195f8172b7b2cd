#include "Game/GameWorld.h"

#include "Base/Date.h"
#include "Base/FrameClock.h"
#include "Base/NameTables.h"
#include "Base/Node.h"
#include "Base/Setup.h"
#include "DevTools/DebugDrawMgr.h"
#include "Game/DataTables.h"
#include "Game/DaylightShadow.h"
#include "Game/Ent/Brain/BR_Battalion.h"
#include "Game/Ent/Brain/Brain.h"
#include "Game/Ent/Ent.h"
#include "Game/Ent/GE_Battalion.h"
#include "Game/Ent/GE_City.h"
#include "Game/Ent/Repr/ReprCtr.h"
#include "Game/Game.h"
#include "Game/Itf/MultiSelection.h"
#include "Game/Logistics/RoadLogicSource.h"
#include "Game/Logistics/TerrainAttrBuilder.h"
#include "Game/Logistics/TerrainMap.h"
#include "Game/TerrainCursor.h"
#include "Game/TimeZoomCtrl.h"
#include "Graphics/Camera.h"
#include "Graphics/Cursor.h"
#include "Graphics/Device3D.h"
#include "Graphics/GraphicsMgr.h"
#include "Graphics/LoadingScreen.h"
#include "Graphics/Shader.h"
#include "Graphics/World/GRWorld.h"
#include "Graphics/World/GWAWeather.h"
#include "Graphics/World/VisualizationMgr.h"
#include "Interface/ClickArea.h"
#include "Interface/ItfInputMgr.h"

#include <cmath>
#include <cstdio>

CGameWorld* g_pGameWorld = nullptr;

namespace
{
// Loading-screen stages of the world's start.
constexpr int32_t kStageWorld = 1;
constexpr int32_t kStageTerrain = 2;
constexpr int32_t kStageMapEntities = 8;
constexpr int32_t kStageUnits = 9;
constexpr int32_t kFirstDayHour = 7;
constexpr int32_t kLastDayHour = 20;
// How far above a division its label stands, in world units at a zoom scale of 1.
constexpr float kDivisionLabelLift = 2100.0f;
} // namespace

CGameWorld::CGameWorld(CSetup& setup, CLoadingScreen* loadingScreen) : m_setup(setup), m_loadingScreen(loadingScreen)
{
    g_pGameWorld = this;
}

CGameWorld::~CGameWorld()
{
    entities.clear();
    detailedLog.Close();
    unitPositions.reset();
    shotHistory.reset();
    tempBridges.reset();
    goals.reset();
    battleGrid.reset();
    if (dominationGrid)
        dominationGrid->Release();
    dominationGrid.reset();
    shotRules.reset();
    projectiles.reset();
    supplies.reset();
    forestGround.reset();
    timeEvents.reset();
    weather.reset();
    corpses.reset();
    fortressZones.reset();
    logicGrid.reset();
    roads.reset();
    if (terrainAttr)
        terrainAttr->Release();
    terrainAttr.reset();
    strategicBrain.reset();
    terrainMap.reset();
    if (g_pGameWorld == this)
        g_pGameWorld = nullptr;
}

int32_t CGameWorld::Init()
{
    m_error.clear();
    ResetUnitNumbering();
    if (!DeveloperLogsSuppressed())
    {
        if (m_setup.logs.unitPositions)
            unitPositions = std::make_unique<CUnitPositionHistory>();
        if (m_setup.logs.shots)
            shotHistory = std::make_unique<CShotHistory>();
    }
    if (m_loadingScreen)
        m_loadingScreen->BeginStage(kStageWorld, 0);
    int32_t result = ReadBattleFile();
    if (result == 0)
        result = InitTerrain();
    if (result == 0)
    {
        strategicBrain = std::make_unique<CStrategicBrain>();
        result = strategicBrain->Init(0.0f);
        if (result != 0)
            m_error = "The battle cannot start: " + strategicBrain->LastError();
    }
    if (result == 0)
    {
        corpses = std::make_unique<CCorpseList>();
        corpses->keepAll = m_setup.profile.permanentCorpses;
        // The zones file themselves in the grid, which is made over the map once the roads it
        // also files are loaded.
        logicGrid = std::make_unique<CLogicGrid>();
        fortressZones = std::make_unique<CFortressList>(logicGrid.get());
        supplies = std::make_unique<CSupplyNetwork>();
        projectiles = std::make_unique<CProjectileMgr>();
        shotRules = std::make_unique<CWorldShotRules>(*projectiles, shotHistory.get(), &tick);
        battleGrid = std::make_unique<CBattleGrid>(logicGrid.get(), &date, &battleMarkers);
        goals = std::make_unique<CGoalsMgr>(m_setup);
        goals->Init();
        battleGrid->Init(*terrainMap);
        result = logicGrid->Init(*terrainMap);
    }
    if (result == 0)
    {
        roads = std::make_unique<CRoadNetwork>();
        const TBattleInfo& battle = m_setup.battle;
        result = roads->Load(battle.roadsFile, battle.playingAreaPresent ? &battle.playingArea : nullptr);
        if (result != 0)
            m_error = "The battle cannot start: " + roads->LastError();
        else
        {
            logicGrid->FileRoadNodes(CRoadLogicSource(*roads));
            dominationGrid = std::make_unique<CDominationGrid>();
            dominationGrid->Init(terrainMap->Rect(), PlayingArea());
            dominationGrid->SetSources({&entities, battle.deployZones, roads.get(), &gameTime});
            forestGround = std::make_unique<CMapForestGround>(
                *terrainMap, terrainAttr->grid, [this] { return ForestRoadPolylines(*roads, terrainMap.get()); });
            tempBridges = std::make_unique<CTempBridgeMgr>(TempBridgeWorld());
        }
    }
    if (result == 0)
    {
        weather = std::make_unique<CWeatherMgr>();
        result = weather->Init();
        if (result != 0)
            m_error = "The battle cannot start: " + weather->LastError();
    }
    if (result == 0)
    {
        timeEvents = std::make_unique<CTimeEventMgr>();
        result = timeEvents->Init(m_setup.battleText);
        if (result != 0)
            m_error = "The battle cannot start: " + timeEvents->LastError();
    }
    if (m_loadingScreen)
        m_loadingScreen->EndStage();
    // The battle's first detailed log replaces every earlier one, whether or not the start failed.
    if (m_setup.logs.detailedDump && !DeveloperLogsSuppressed())
        detailedLog.Start();
    return result;
}

bool CGameWorld::LocalGame() const
{
    return g_pGame ? g_pGame->LocalGame() : m_setup.battle.online == 0;
}

bool CGameWorld::NetworkGame() const
{
    return g_pGame ? g_pGame->NetworkGame() : m_setup.battle.online != 0;
}

bool CGameWorld::DeveloperLogsSuppressed() const
{
    return m_setup.logs.onlyInMultiplayer && LocalGame();
}

void CGameWorld::WriteDesyncReports(int64_t lostTick) const
{
    if (unitPositions && unitPositions->Dump(lostTick) != 0)
        std::fprintf(stderr, "The unit positions of the lost synchronisation cannot be written to %s%s\n",
                     kDesyncLogFolder, kUnitPositionsFileName);
    if (shotHistory && shotHistory->Dump(lostTick) != 0)
        std::fprintf(stderr, "The shots of the lost synchronisation cannot be written to %s%s\n", kDesyncLogFolder,
                     kShotsFileName);
}

TTempBridgeWorld CGameWorld::TempBridgeWorld() const
{
    TTempBridgeWorld world;
    world.attr = terrainAttr.get();
    world.heights = terrainMap.get();
    world.logicGrid = logicGrid.get();
    world.bounds = PlayingArea() ? *PlayingArea() : terrainMap->Rect();
    return world;
}

int32_t CGameWorld::ReadBattleFile()
{
    // Without a named file the battle stays as the caller set it.
    if (m_setup.dev.battleFile[0] == 0)
        return 0;
    // The briefing's deployment is the player's, not the file's: it survives the read.
    std::vector<TDeployChange> deployments = std::move(m_setup.battle.deployments);
    const int32_t result = m_setup.LeerBattleFile(m_setup.dev.battleFile);
    m_setup.battle.deployments = std::move(deployments);
    if (result != 0)
        m_error = "The battle cannot start: " + m_setup.battleError;
    else
        // The battle text names the running battle: saved games record it and the timed events
        // are read from it, whichever screen chose the battle.
        std::snprintf(m_setup.battleText, sizeof m_setup.battleText, "%s", m_setup.dev.battleFile);
    return result;
}

int32_t CGameWorld::InitTerrain()
{
    if (m_loadingScreen)
        m_loadingScreen->BeginStage(kStageTerrain, 0);
    terrainMap = std::make_unique<CTerrainMap>();
    const int32_t result = terrainMap->LoadTiles(m_setup.precalcs.createFinalTerrainFiles != 0);
    if (result != 0)
        m_error = "The battle cannot start: the terrain file " + terrainMap->FailedFile() + " is missing or damaged";
    else
    {
        terrainAttr = std::make_unique<CTerrainAttrMap>();
        const TRectF* area = m_setup.battle.playingAreaPresent ? &m_setup.battle.playingArea : nullptr;
        LoadTerrainAttributes(*terrainAttr, terrainMap->Rect(), area);
    }
    if (m_loadingScreen)
        m_loadingScreen->EndStage();
    return result;
}

void CGameWorld::ShowWeatherInForce()
{
    // The set-up has no switch that turns the effects off. The map's layer is told only when the
    // weather in force changes (or until a map layer took it).
    if (!weather)
        return;
    const int32_t inForce = weather->GetCurrentWeather(WeatherEffectsOn());
    if (inForce != shownWeather && SelectWorldWeather(inForce))
        shownWeather = inForce;
}

int32_t CGameWorld::Populate(const TDate& date)
{
    this->date = date;
    ShowWeatherInForce();
    // The battle's first frame shows the hour's light, before any tick.
    UpdateDayLight(date);
    if (m_loadingScreen)
        m_loadingScreen->BeginStage(kStageMapEntities, 0);
    ResetUnitNumbering();
    OpenBrainLog(m_setup, LocalGame());
    if (m_setup.logs.motorFile && !DeveloperLogsSuppressed())
        motorLog.Open();
    if (CreateMapEntities() == 0)
        InitCityValuePoints();
    if (m_loadingScreen)
        m_loadingScreen->EndStage();
    int32_t result = CreateSupplyDepots();
    // The interface's group entities come with the input manager.
    if (result == 0)
    {
        if (m_loadingScreen)
            m_loadingScreen->BeginStage(kStageUnits, 0);
        result = m_setup.dev.battleFile[0] ? InitUnits(m_setup.dev.battleFile) : 0;
        if (m_loadingScreen)
            m_loadingScreen->EndStage();
    }
    if (result == 0 && m_setup.dev.useMinefields)
        result = LoadMineFields();
    if (result == 0)
        result = LoadBunkers();
    if (result == 0)
        result = CreateMapObjects([this](const TMapObjectEntity& object) { return CreateMapObject(object); });
    if (result == 0 && roads && logicGrid)
    {
        roads->SetDepotRule(RoadDepotRule());
        roads->InitRoadNetwork(terrainMap.get(), m_setup.precalcs.createRoadsExFile != 0, dominationGrid.get(),
                               gameTime);
        // The camera builds its clipping planes from the map on its own.
        logicGrid->FileRoads(CRoadLogicSource(*roads));
        if (dominationGrid)
            dominationGrid->Rebuild(BaseCityEntities());
        if (supplies && terrainMap)
        {
            supplies->SetupGrid(SupplyContext(), terrainMap->Rect());
            roads->SetSupplyNetwork(supplies.get());
            supplies->CreateRoadIcons();
        }
    }
    if (result == 0)
        result = AddBridgeGuardians();
    if (result == 0 && goals && m_setup.dev.battleFile[0])
    {
        result = goals->ReadGoals(m_setup.dev.battleFile);
        if (result != 0)
            m_error = "The battle cannot start: " + goals->LastError();
    }
    if (result == 0)
        result = InitStats();
    if (terrainAttr && terrainMap)
    {
        // The rivers join the record with the graphic world's rivers.
        TTerrainAttrInput input;
        SetTerrainAttrHeights(input, *terrainMap);
        if (g_pGRWorld)
            for (const std::unique_ptr<TRiver>& river : g_pGRWorld->Rivers())
                input.rivers.push_back(river->Quads());
        if (roads)
            SetTerrainAttrRoads(input, CRoadLogicSource(*roads));
        const bool build = terrainAttr->rebuild || m_setup.precalcs.createTerrainAttrFile;
        if (build)
            LoadTreesInWorldImage(input.trees);
        // Each settlement's circle is its fortress zone.
        for (const std::unique_ptr<CEnt>& entity : entities)
            if (entity->kind >= ENT_CITY && entity->kind <= ENT_VILLAGE)
                if (const auto* city = dynamic_cast<const CGE_City*>(entity->gameEntity.get()))
                    input.settlements.push_back({{entity->position.x, entity->position.y}, city->fortressRadius});
        terrainAttr->PostLoad(m_setup.precalcs, input);
        // A map built here covers the whole map, as a read one does before its load marks the
        // battle's playing area.
        if (build)
            MarkOutsidePlayingArea(*terrainAttr, PlayingArea());
    }
    if (result == 0)
        result = CreateGarrisons();
    if (result == 0)
        result = CreateParatroopers();
    // The places and their roads are all there (garrisons gave settlements their sides).
    if (result == 0 && supplies && roads && roads->Initialised())
        supplies->Init();
    nextDominationUpdate = nextContactCheck = nextSupplyGeneration = 0.0f;
    isDay = wasDay = DayAt(date);
    supplyGenerationInterval = g_dataTables.supply.supplyGenerationInterval;
    CreateNotices();
    return result;
}

void CGameWorld::CreateNotices()
{
    if (g_pGraphicsMgr)
        notices.Create(g_pGraphicsMgr->Device().BackBufferWidth());
}

void CGameWorld::UpdateCursorShape() const
{
    CCursor* cursor = g_pGraphicsMgr ? g_pGraphicsMgr->Cursor() : nullptr;
    if (!cursor)
        return;
    cursor->underlay = kNoTerrainCursor;
    // Over the interface (the header, a panel) the cursor shows no ground.
    const CClickArea* top = g_pItfInputMgr ? g_pItfInputMgr->TopArea() : nullptr;
    if (top && top->OwnerKind() == CA_OWNER_ELEMENT)
        return;
    TVec3 ground;
    const bool found = g_pGraphicsMgr->CursorToGround(ground);
    bool inside = false;
    uint8_t flags = 0;
    if (found && terrainMap && terrainAttr)
    {
        const TRectF& map = terrainMap->Rect();
        inside = ground.x >= map.x && ground.y >= map.y && ground.x < map.x + map.w && ground.y < map.y + map.h;
        flags = terrainAttr->grid.GetByteAt(ground.x, ground.y);
    }
    cursor->underlay = TerrainCursorShapeAt(found, inside, flags);
}

void CGameWorld::UpdateDivisionLabels()
{
    divisionLabels.BeginFrame();
    const CCamera* camera = g_pGraphicsMgr ? g_pGraphicsMgr->Camera() : nullptr;
    if (camera && g_pVisualizationMgr && g_pVisualizationMgr->showDivisionLabels)
    {
        const CDevice3D& device = g_pGraphicsMgr->Device();
        // The label stands above the division on the screen, farther as the camera draws back.
        const float lift = kDivisionLabelLift * camera->ZoomScale();
        const TVec3 up = camera->Up();
        for (const std::unique_ptr<CEnt>& entity : entities)
        {
            if (entity->kind != ENT_DIVISION || (entity->reprCtr && entity->reprCtr->corpseHidden))
                continue;
            TPointI pixel;
            if (!g_pGraphicsMgr->WorldToScreen({entity->position.x + up.x * lift, entity->position.y + up.y * lift,
                                                entity->position.z + up.z * lift},
                                               pixel.x, pixel.y) ||
                pixel.x < 0 || pixel.y < 0 || pixel.x >= device.BackBufferWidth() ||
                pixel.y >= device.BackBufferHeight())
                continue;
            const std::string& text = entity->shortName.empty() ? entity->name : entity->shortName;
            divisionLabels.Place(text.c_str(), entity->gameEntity ? entity->gameEntity->country : -1, pixel);
        }
    }
    divisionLabels.HideRest();
}

std::vector<TVec3> CGameWorld::SelectedSupplierPlaces() const
{
    std::vector<TVec3> places;
    const CEnt* shown = g_pMultiSelection ? g_pMultiSelection->Leader() : nullptr;
    const auto* battalion = shown && shown->kind == ENT_BATTALION ? BattalionRules(shown->gameEntity.get()) : nullptr;
    // Any side's battalion: only a destroyed one shows none.
    if (!battalion || shown->dead || battalion->destroyed)
        return places;
    for (const CEnt* place : battalion->suppliers)
        if (place)
            places.push_back(place->position);
    return places;
}

void CGameWorld::UpdateSupplierCityIcons(int32_t frameRealMs)
{
    const bool on = g_pVisualizationMgr && g_pVisualizationMgr->showSupplyLayer;
    supplierIcons.Update(frameRealMs, on ? SelectedSupplierPlaces() : std::vector<TVec3>{});
}

TSupplyContext CGameWorld::SupplyContext()
{
    TSupplyContext context;
    context.roads = roads.get();
    context.logicGrid = logicGrid.get();
    context.domination = dominationGrid.get();
    context.playingArea = PlayingArea();
    context.gameTime = &gameTime;
    context.useSupplies = m_setup.dev.useSupplies != 0;
    context.defaultSupplies = m_setup.dev.defaultSupplies != 0;
    context.localSide = LocalSide();
    context.localGame = g_pGame ? g_pGame->SinglePlayer() : true;
    return context;
}

void CGameWorld::UpdateDomination()
{
    if (!dominationGrid)
        return;
    // The road network restamps the edges that change hands as it takes the new sides.
    dominationGrid->Update(false);
    if (!supplies)
        return;
    supplies->SpreadSupplyAlongRoads();
    supplies->UpdateTexture();
    supplies->UpdateRoadOverlay(true);
}

namespace
{
// Reads one of the map-object files into `kept`, filtered by the battle's playing area.
template <typename TRecord, typename TRead>
int32_t LoadMapObjects(const char* path, TRead read, const TBattleInfo& battle, std::vector<TRecord>& kept,
                       std::string& error)
{
    kept.clear();
    std::vector<TRecord> records;
    std::string why;
    if (read(path, records, why) != 0)
    {
        error = "The battle cannot start: " + why;
        return 1;
    }
    kept = RecordsInPlayingArea(records, battle.playingAreaPresent ? &battle.playingArea : nullptr);
    return 0;
}
} // namespace

int32_t CGameWorld::LoadMineFields()
{
    return LoadMapObjects(kMineFieldsPath, ReadMineFieldsFile, m_setup.battle, mineFields, m_error);
}

int32_t CGameWorld::LoadBunkers()
{
    return LoadMapObjects(kBunkersPath, ReadBunkersFile, m_setup.battle, bunkers, m_error);
}

int32_t CGameWorld::CreateMapObjects(const std::function<int32_t(const TMapObjectEntity&)>& create) const
{
    constexpr int32_t kNoCountry = 8;
    for (const TMineFieldRecord& record : mineFields)
    {
        const TMapObjectEntity entity{"MineField", static_cast<int32_t>(record.side),
                                      kNoCountry,  {record.position.x, record.position.y},
                                      record.side, record.density};
        if (const int32_t result = create(entity); result != 0)
            return result;
    }
    for (const TBunkerRecord& record : bunkers)
    {
        const TMapObjectEntity entity{"Bunker",    SIDE_NEUTRAL, kNoCountry, {record.position.x, record.position.y},
                                      record.side, 0.0f};
        if (const int32_t result = create(entity); result != 0)
            return result;
    }
    return 0;
}

void CGameWorld::NotifyWatchers() const
{
    for (int32_t watcher : watchers)
        SendNodeMessage(watcher, MSGSC_ALL, MSG_NOTIF_UNITS_HIERARCHY_CHANGED, -1, nullptr);
}

uint8_t CGameWorld::DayAt(const TDate& date)
{
    return date.hour >= kFirstDayHour && date.hour <= kLastDayHour ? 1 : 0;
}

void CGameWorld::Update(const TWorldTick& tick)
{
    const float now = tick.gameTime;
    gameTime = now;
    gameStep = tick.gameStep;
    this->tick = tick.tick;
    if (tick.date)
        date = *tick.date;
    // In a network game both sides are players: the computer's strategy has no factor to keep.
    // A replay of one computes as it did.
    if (strategicBrain && !NetworkGame())
        strategicBrain->UpdateStrategicFactor();
    if (tick.date)
        UpdateDayLight(*tick.date);
    notices.Update(tick.frameRealMs);
    if (tick.date)
    {
        wasDay = isDay;
        isDay = DayAt(*tick.date);
        if (isDay != wasDay)
            ShowNotice(isDay ? NOTICE_SUNRISE : NOTICE_NIGHTFALL, nullptr);
    }
    if (goals)
        goals->ResetTickCounters();
    UpdateEntities();
    if (corpses && corpses->lastUpdate + kCorpseCheckSeconds <= now)
    {
        // Corpses switched off hide them all; else each shows for its time, or for good while
        // the profile keeps them (the list's keepAll).
        corpses->Update(now, g_dataTables.misc.corpseDissapearingTime, m_setup.detail.corpses == 0);
        corpses->lastUpdate = now;
    }
    if (logicGrid)
        logicGrid->UpdateAdjacency(m_tickBattalions);
    if (nextSupplyGeneration <= now)
    {
        if (m_setup.dev.useSupplies)
        {
            if (supplies)
                supplies->GenerateSupplies();
            ++supplyGenerations;
        }
        nextSupplyGeneration = now + supplyGenerationInterval;
    }
    if (dominationGrid)
        ShowDominationOverlay(tick.frameRealMs);
    if (supplies)
        supplies->UpdateRoadOverlay(false);
    if (nextDominationUpdate <= now)
    {
        UpdateDomination();
        ++dominationUpdates;
        nextDominationUpdate = now + kDominationSeconds;
    }
    // The requests the units made in this tick are served in it: none waits for the next tick,
    // so none is pending when the game is saved.
    if (supplies)
        supplies->ServeRequests();
    if (dominationGrid && terrainMap)
        worldFrontier.Update(*dominationGrid, {terrainMap->Rect().x, terrainMap->Rect().y},
                             g_pVisualizationMgr && g_pVisualizationMgr->dominationSwitch, g_pDebugDrawMgr);
    if (nextContactCheck <= now)
    {
        CheckEnemyContacts();
        // The automatic speed slows as the enemy comes nearer: the nearest contact's class is
        // the level (0, an enemy close by, the slowest).
        if (tick.timeZoom && tick.timeZoom->Mode() == SPEED_AUTO)
            tick.timeZoom->SetAutoLevel(contactSpeedClass, now);
        ++contactChecks;
        nextContactCheck = now + kContactSeconds;
    }
    if (projectiles)
        projectiles->Update();
    if (battleGrid)
        battleGrid->Update();
    if (weather && tick.date)
    {
        TWeatherTick step;
        step.date = *tick.date;
        step.effectsOn = WeatherEffectsOn();
        step.realSeconds = g_frameClock.totalSeconds;
        step.history = timeEvents ? &timeEvents->History() : nullptr;
        weather->Update(step);
        ShowWeatherInForce();
    }
    if (tick.date)
        UpdateTimeEvents();
    if (fortressZones)
        fortressZones->Update(now);
    if (goals)
        goals->Update(now, date);
    if (unitPositions)
        RecordUnitPositions();
    detailedLog.WriteTick(this->tick, entities);
}

void CGameWorld::RecordUnitPositions()
{
    for (const std::unique_ptr<CEnt>& entity : entities)
        if (entity->motor)
            unitPositions->Record(tick, entity->Id(), entity->name, entity->position, entity->heading);
}

void CGameWorld::UpdateTimeEvents()
{
    if (timeEvents)
        timeEvents->Update(date, static_cast<uint32_t>(g_frameClock.totalMilliseconds),
                           [this](const TTimeEvent& event) { ArriveReinforcement(event); });
}

void CGameWorld::RefreshRepresentations() const
{
    for (const std::unique_ptr<CEnt>& entity : entities)
    {
        if (entity->brain)
            entity->brain->Refresh();
        if (entity->reprCtr)
            CReprCtr::RefreshAll(*entity->reprCtr);
    }
}

void CGameWorld::RefreshQueueMarkers() const
{
    for (const std::unique_ptr<CEnt>& entity : entities)
        if (CBR_Battalion* brain = entity->brain ? entity->brain->AsBattalion() : nullptr)
            brain->RefreshMarkers();
}

void CGameWorld::ShowDominationOverlay(int32_t frameRealMs)
{
    dominationGrid->changed = 0;
    dominationGrid->AddOverlayTime(static_cast<float>(frameRealMs) * 0.001f);
    bool shown = false;
    if (g_pVisualizationMgr)
    {
        static const int kFrontierRow = ParseVisCriteria("DOMINATION_FRONTIER");
        shown = g_pVisualizationMgr->showDomination && g_pVisualizationMgr->CriteriaResult(kFrontierRow) != 0;
        dominationGrid->frontierOverlay = g_pVisualizationMgr->dominationSwitch;
    }
    if (shown != (dominationGrid->overlayShown != 0))
        dominationGrid->SetOverlayShown(shown);
}

void CGameWorld::UpdateEntities()
{
    // In list order; an entity made during the step joins the list's end and updates this tick.
    // One walk: an entity that is dead after its update (it died in it, or was dead before) leaves
    // the list and the grid at once, read while the entity is at hand rather than in a second walk
    // over the whole list.
    m_tickBattalions.clear();
    for (auto it = entities.begin(); it != entities.end();)
    {
        CEnt& entity = **it;
        entity.Update();
        if (!entity.dead)
        {
            // A destroyed battalion lies on the map as a corpse: nothing is adjacent to it.
            if (entity.kind == ENT_BATTALION && !(entity.gameEntity && entity.gameEntity->destroyed))
                m_tickBattalions.push_back(&entity);
            ++it;
            continue;
        }
        if (logicGrid)
            logicGrid->RemoveEntity(entity);
        it = entities.erase(it);
    }
}

void CGameWorld::PublishWeather() const
{
    if (!g_pGRWorld)
        return;
    const bool effectsOn = WeatherEffectsOn();
    g_pGRWorld->weather = weather ? weather->GetCurrentWeather(effectsOn) : ChooseWeatherIndex(effectsOn, false, 0);
}

void CGameWorld::UpdateDayLight(const TDate& date) const
{
    if (!g_pGRWorld)
        return;
    // The sun moves from east to west across the day: a = -10 at 07:00, +10 at 21:00.
    const float a = (date.secondsOfDay - 25200.0f) * 0.00039682540f - 10.0f;
    const float length = std::sqrt(a * a + 1.9025f);
    g_pGRWorld->lightDirection = {a / length, -1.0f / length, -0.95f / length};
    g_pGRWorld->rawLightDirection = {1.0f, 1.0f, -1.0f};
    const int32_t hour = static_cast<int32_t>(date.hour);
    const float f = static_cast<float>(date.minute % 60) * 0.016666668f;
    const float* table = g_dataTables.visionHour;
    const float v = table[(hour + 23) % 24] * (1.0f - f) + table[hour % 24] * f;
    for (float& component : g_pGRWorld->ambientColour)
        component = v;
    g_pGRWorld->shadowStrength = DaylightShadowStrength(v, table);
}
