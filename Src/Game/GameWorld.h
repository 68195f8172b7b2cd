// The world of one battle (`CGameWorld`): it owns every entity and the managers the rules run on,
// starts them in a fixed chain, and updates them once a tick in a fixed order, the same on every
// peer. One world at a time, reachable through g_pGameWorld. So far it owns the terrain map, its
// terrain attributes, the logic grid, the road network, the strategic brain, the corpse list, the
// fortress zones, the weather schedule, the timed events and the notices; its other managers join
// it as they are built, their steps in
// the start and the tick standing where the order puts them. The timed steps (corpses every 60 game seconds, the
// domination every 300, enemy contacts every 900) run on the first tick after the set-up and
// are then rescheduled from the tick's game time.
#pragma once

#include "Game/CorpseList.h"
#include "Game/Ent/Brain/StrategicBrain.h"
#include "Game/FortressList.h"
#include "Game/LogicGrid.h"
#include "Game/Logistics/ForestGround.h"
#include "Game/Logistics/RoadNetwork.h"
#include "Game/Logistics/TerrainAttr.h"
#include "Game/TimeEventMgr.h"
#include "Game/WeatherMgr.h"
#include "Game/WorldNotices.h"

#include <cstdint>
#include <list>
#include <memory>
#include <string>

class CEnt;
class CLoadingScreen;
class CSetup;
class CTerrainMap;
struct TDate;

// What one tick hands the world.
struct TWorldTick
{
    float gameTime = 0.0f; // after this tick's advance
    const TDate* date = nullptr;
    int32_t frameRealMs = 0;
    bool network = false;
};

class CGameWorld
{
public:
    static constexpr float kCorpseCheckSeconds = 60.0f;
    static constexpr float kDominationSeconds = 300.0f;
    static constexpr float kContactSeconds = 900.0f;

    // Sets the global world.
    CGameWorld(const CSetup& setup, CLoadingScreen* loadingScreen = nullptr);
    // Deletes the entities first, then the managers; clears the global world.
    ~CGameWorld();
    CGameWorld(const CGameWorld&) = delete;
    CGameWorld& operator=(const CGameWorld&) = delete;

    // The managers and the battle's global data, in their order (the terrain, the strategic
    // brain's tables, the corpse and fortress lists, the logic grid, the road network of the
    // battle's roads file (none leaves it empty; a damaged one fails), the weather schedule, the
    // timed events of the set-up's battle file); 0 or the first error code (Error() then says
    // what failed).
    int32_t Init();
    // The terrain map and its tiles, in its loading stage, then the terrain attributes over it.
    int32_t InitTerrain();
    // The entities of the battle and the tail every set-up ends with: the road network's
    // polylines (filed in the logic grid), the terrain attributes' developer steps over them, the
    // timers due at once, the day flags from the date's hour, the supply interval from the unit
    // tables.
    int32_t Populate(const TDate& date);
    // One tick of the world, in the fixed order.
    void Update(const TWorldTick& tick);
    // The sun's direction and the ambient light of the graphic world from the time of day.
    void UpdateDayLight(const TDate& date) const;
    // Starts notice `index` (see CWorldNotices) with its extra line.
    void ShowNotice(int32_t index, const char* text) { notices.Show(index, text); }

    const std::string& Error() const { return m_error; }
    CTerrainMap* TerrainMap() const { return terrainMap.get(); }

    std::list<std::unique_ptr<CEnt>> entities;
    std::unique_ptr<CTerrainMap> terrainMap;
    std::unique_ptr<CLogicGrid> logicGrid;
    std::unique_ptr<CRoadNetwork> roads;
    std::unique_ptr<CTerrainAttrMap> terrainAttr;
    // The ground the forest generator plants on while the battle runs.
    std::unique_ptr<CMapForestGround> forestGround;
    std::unique_ptr<CStrategicBrain> strategicBrain;
    std::unique_ptr<CWeatherMgr> weather;
    std::unique_ptr<CTimeEventMgr> timeEvents;
    std::unique_ptr<CCorpseList> corpses;
    std::unique_ptr<CFortressList> fortressZones;
    CWorldNotices notices;
    float nextDominationUpdate = 0.0f;
    float nextContactCheck = 0.0f;
    float nextSupplyGeneration = 0.0f;
    float supplyGenerationInterval = 0.0f;
    uint8_t isDay = 0;
    uint8_t wasDay = 0;
    // How often each timed step ran (the steps whose managers are still to come count here).
    uint32_t dominationUpdates = 0;
    uint32_t contactChecks = 0;
    uint32_t supplyGenerations = 0;

private:
    // The hour's day flag: 07:00 to 20:59 is day.
    static uint8_t DayAt(const TDate& date);
    void UpdateEntities();

    const CSetup& m_setup;
    CLoadingScreen* m_loadingScreen = nullptr;
    std::string m_error;
};

// The running battle's world; null when there is none.
extern CGameWorld* g_pGameWorld;
