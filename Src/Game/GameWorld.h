// The world of one battle (`CGameWorld`): it owns every entity and the managers the rules run on,
// starts them in a fixed chain, and updates them once a tick in a fixed order, the same on every
// peer. One world at a time, reachable through g_pGameWorld. It owns the terrain map, its terrain
// attributes, the logic grid, the battle grid, the domination grid, the road network, the route
// planner, the strategic brain, the corpse list, the fortress zones, the weather schedule, the
// timed events, the notices, the goals, the projectile manager with its shot rules, the supply
// network and the temporary bridges. The timed steps (corpses every 60 game seconds, the
// domination every 300, enemy contacts every 900) run on the first tick after the set-up and are
// then rescheduled from the tick's game time. The developer logs the set-up asks for (the
// detailed log, the unit-position and shot histories, the motors' and brains' logs) are kept
// unless logs are for network games only and this game is local.
#pragma once

#include "Base/Date.h"
#include "Base/Node.h"
#include "Game/BattleGrid.h"
#include "Game/CorpseList.h"
#include "Game/DesyncHistory.h"
#include "Game/DetailedLog.h"
#include "Game/DivisionLabels.h"
#include "Game/DominationGrid.h"
#include "Game/Ent/Brain/StrategicBrain.h"
#include "Game/Ent/MotorLog.h"
#include "Game/FortressList.h"
#include "Game/GoalsMgr.h"
#include "Game/LogicGrid.h"
#include "Game/Logistics/ForestGround.h"
#include "Game/Logistics/RoadNetwork.h"
#include "Game/Logistics/SupplyNetwork.h"
#include "Game/Logistics/TempBridgeMgr.h"
#include "Game/Logistics/TerrainAttr.h"
#include "Game/MapObjectsFile.h"
#include "Game/ProjectileMgr.h"
#include "Game/RoutePlanner.h"
#include "Game/ShotRules.h"
#include "Game/StrayWarnings.h"
#include "Game/SupplierCityIcons.h"
#include "Game/TimeEventMgr.h"
#include "Game/WeatherMgr.h"
#include "Game/WorldFrontier.h"
#include "Game/WorldNotices.h"

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <vector>

class CEnt;
class CLoadingScreen;
class CTimeZoomCtrl;
class CSaveStream;
class CSetup;
class CTerrainMap;
struct TDate;
struct TDtbNode;

// What one tick hands the world.
struct TWorldTick
{
    float gameTime = 0.0f; // after this tick's advance
    float gameStep = 0.0f; // game seconds this tick advanced
    uint32_t tick = 0;     // the game's tick counter after this tick's count
    const TDate* date = nullptr;
    int32_t frameRealMs = 0;
    bool network = false;
    CTimeZoomCtrl* timeZoom = nullptr; // the game's speed, which the contact check sets in AUTO
};

// One entity to make for a mine field or a bunker of the map: the entity script and the side and
// country it is created with, then what its game entity takes from the record.
struct TMapObjectEntity
{
    const char* script = "";
    int32_t side = 2;
    int32_t country = 8;
    TVec2 position;
    uint32_t recordSide = 2;
    float density = 0.0f; // mine fields only
};

class CGameWorld
{
public:
    static constexpr float kCorpseCheckSeconds = 60.0f;
    static constexpr float kDominationSeconds = 300.0f;
    static constexpr float kContactSeconds = 900.0f;

    // Sets the global world.
    CGameWorld(CSetup& setup, CLoadingScreen* loadingScreen = nullptr);
    // Deletes the entities first, then the managers; clears the global world.
    ~CGameWorld();
    CGameWorld(const CGameWorld&) = delete;
    CGameWorld& operator=(const CGameWorld&) = delete;

    // The managers and the battle's global data, in their order (the battle file the set-up names
    // read into it, when it names one; the terrain, the strategic
    // brain's tables, the corpse and fortress lists, the logic grid, the road network of the
    // battle's roads file (none leaves it empty; a damaged one fails), the weather schedule, the
    // timed events of the set-up's battle file, the goals); 0 or the first error code (Error()
    // then says what failed).
    int32_t Init();
    // The terrain map and its tiles, in its loading stage, then the terrain attributes over it.
    int32_t InitTerrain();
    // The entities of the battle and the tail every set-up ends with: the places on the road
    // nodes, the supply depots, the armies, the map's mine fields (when
    // the set-up uses them) and bunkers (a missing or damaged file fails it, Error() naming the
    // file, and the steps after them are skipped), the bridge guardians, the statistics, the
    // garrisons and paratroopers of the deployment, the road network's
    // polylines (filed in the logic grid), the terrain attributes' developer steps over them, the
    // timers due at once, the day flags from the date's hour, the supply interval from the unit
    // tables.
    int32_t Populate(const TDate& date);
    // Reads DATA/WORLD/MineFields.DAT into mineFields, keeping the records inside the playing
    // area (all without one); 0, or 1 with Error() naming the file when it is missing or damaged.
    int32_t LoadMineFields();
    // The same for DATA/WORLD/Bunkers.DAT into bunkers.
    int32_t LoadBunkers();
    // Hands `create` one entity per kept mine field ("MineField": the record's side, country 8)
    // and bunker ("Bunker": side 2, country 8, its game entity then taking the record's side), in
    // file order; the first non-zero result stops the walk and is returned.
    int32_t CreateMapObjects(const std::function<int32_t(const TMapObjectEntity&)>& create) const;
    // The places standing on road nodes (settlements, bridges, the two airfields), then the base
    // cities; the last creation's result.
    int32_t CreateMapEntities();
    // The index of the plain road node side 0 or 1 keeps its airfield on: inside the band
    // 150000 <= y <= 250000, the west-most beyond x 25000 for the Allies, the east-most short of
    // 25000 from the map's east edge for the Axis, the first in node order on a tie; -1 when no
    // node qualifies.
    int32_t FindAirfieldNode(int32_t side) const;
    // A supply depot on every crossroad inside the playing area farther than the unit tables'
    // distance from every settlement; the last creation's result.
    int32_t CreateSupplyDepots();
    // How the roads place depots along their long connections: the unit tables' least length and
    // depot distance, each depot a "SupplyDepot" entity of its node's side and country, appended.
    TRoadDepotRule RoadDepotRule();
    // The armies of DATA/WORLD/<battleName>, in order, until one fails; 1 when the file or its
    // ARMIES list is missing.
    int32_t InitUnits(const std::string& battleName);
    // One army unit (with its children) from its block, appended, then its brain's post-creation
    // hook (a unit on ground it may not enter moves off it); `out` takes it when given. A unit
    // that cannot be made leaves nothing behind: the children made before the failure leave the
    // list and the logic grid with it.
    int32_t CreateUnit(const TDtbNode* unit, CEnt** out);
    // A fired reinforcement's unit made from its block and appended; it does not count for its
    // side's score. The local side's arrival shows the reinforcement notice, plays its sound and
    // tells the watchers. A unit that cannot be made is skipped and logged: null then.
    CEnt* ArriveReinforcement(const TTimeEvent& event);
    // A guardian battalion of the bridge's side beside every bridge of side 0 or 1, when both the
    // battle and the set-up allow them.
    int32_t AddBridgeGuardians();
    // The deployment's garrisons, then garrisons of their own side in settlements left without a
    // friendly unit nearby, up to each side's maximum; 0.
    int32_t CreateGarrisons();
    // A garrison of country 1, 2 or 7 at the free cell nearest `position`; the settlements within
    // 10 of the position take its country and side. Another country is logged and skipped.
    void CreateGarrison(int32_t country, const TVec2& position);
    // The deployment's paratroopers, counted by side; 0.
    int32_t CreateParatroopers();
    // A paratrooper of country 1, 2 or 7 at the free cell nearest `position`; another country is
    // logged and skipped.
    void CreateParatrooper(int32_t country, const TVec2& position);
    // The battle's value points into the settlements' game entities.
    int32_t InitCityValuePoints();
    // The battle's base cities take their country and its side, and produce supplies for it.
    int32_t ReadBaseCities();
    // The battle's statistics entities, registered with the goals.
    int32_t InitStats();
    // Every vision tells the enemy units it sees (node message 7, the seer as data) and finds the
    // nearest contact's class for the automatic game speed; then every battalion whose flag byte
    // (SetFlag22) is clear reports itself (node message 9) to the enemy battalions it reaches,
    // so that they know it.
    void CheckEnemyContacts();
    // A mine field's or bunker's entity; a bunker then takes its record's side. 0, or 1 when its
    // entity script is missing or damaged: the error names the object, where it stands and the
    // script.
    int32_t CreateMapObject(const TMapObjectEntity& object);
    // An entity made from a script and appended when its creation succeeded; null otherwise.
    CEnt* CreateEntity(const char* script, float angle, int32_t side, int32_t country, const TVec2& position);
    // One tick of the world, in the fixed order; at its end every unit's place goes to the
    // position history and every entity to the detailed log, when they are kept.
    void Update(const TWorldTick& tick);
    // Closes the detailed log and opens the next one (the two newest files stay); 0, or 1 when
    // it cannot be made.
    int32_t OpenDetailedLog() { return detailedLog.OpenNext(); }
    // The session lost synchronisation at tick `lostTick`: the position history writes
    // OUTPUT/UnitPositions.txt and the shot history OUTPUT/Shots.txt, each only when kept.
    void WriteDesyncReports(int64_t lostTick) const;
    // A local game (single player or replay), as the running game's session says; without a
    // game, a battle that is not online.
    bool LocalGame() const;
    // A network game, or the replay of one, as the running game's session says; without a game,
    // a battle that is online. Its tick leaves the computer's strategic factor alone.
    bool NetworkGame() const;
    // Whether the developer logs stay shut: they are for network games only and this one is local.
    bool DeveloperLogsSuppressed() const;
    // Fires the timed events the world's date has reached: reports into the message log,
    // reinforcements arriving.
    void UpdateTimeEvents();
    // The world's one message log (the timed events' history); null before Init made it.
    CMessageHistory* MessageLog() const { return timeEvents ? &timeEvents->History() : nullptr; }
    // The sun's direction and the ambient light of the graphic world from the time of day. The
    // world keeps them until the next call: frames between ticks and paused frames show the hour's
    // light too.
    void UpdateDayLight(const TDate& date) const;
    // Hands the weather in force to the graphic world for the terrain's weather tint: clear with
    // the weather switched off, fog until a schedule is in force, else the schedule's.
    void PublishWeather() const;
    // Tells every watcher (node ids) that the units changed: node message 17.
    void NotifyWatchers() const;
    // When the view asks (its camera or switches moved): every entity's brain refreshes, then
    // each of its representations shows or hides itself anew.
    void RefreshRepresentations() const;
    // When the view shows or hides a marker style: every battalion's command-queue markers
    // follow it at once.
    void RefreshQueueMarkers() const;
    // Starts notice `index` (see CWorldNotices) with its extra line.
    void ShowNotice(int32_t index, const char* text) { notices.Show(index, text); }
    // The notices' texts, centred on the screen the program draws on (the battle's populate and a
    // load make them; nothing where nothing is drawn).
    void CreateNotices();

    // Per frame, after the game's frame: the terrain shape under the cursor over the map (none
    // while the cursor is over the interface), set as the cursor's underlay.
    void UpdateCursorShape() const;
    // Per frame and after a load: a label over each division on the screen while the view's
    // division-label switch is on; none otherwise.
    void UpdateDivisionLabels();
    // Per frame: the places that last supplied the battalion the selection shows (of any side,
    // not destroyed), marked while the view's supply switch is on.
    void UpdateSupplierCityIcons(int32_t frameRealMs);
    // The ground points of the places that last supplied the battalion the selection shows; empty
    // when it shows none or a destroyed one.
    std::vector<TVec3> SelectedSupplierPlaces() const;

    // Whether every manager a saved game holds exists (the world was prepared).
    bool CanSave() const;
    // The world's section of a saved game: the entity ids, the selection, the roads' node state,
    // the logic grid, the projectiles, every entity, the timers, the goals, the battle grid, the
    // corpses, the fortress zones, the weather, the timed events, the supply grid, the domination
    // grid, the strategic state, the temporary bridges, the day flags, between two markers.
    void Save(CSaveStream& stream) const;
    // Reads what Save wrote into a world Init prepared from the same battle: each entity is made
    // under its saved id, then every section is read in the order written; afterwards the roads
    // take their polylines and the logic grid files the roads and the entities again. 0, or 1
    // with Error() saying what is damaged (an id that cannot be registered, a reference to no
    // entity, a grid of another size, a short file); the stream's error is then set.
    int32_t Load(CSaveStream& stream);

    const std::string& Error() const { return m_error; }
    CTerrainMap* TerrainMap() const { return terrainMap.get(); }

    std::list<std::unique_ptr<CEnt>> entities;
    std::unique_ptr<CTerrainMap> terrainMap;
    std::unique_ptr<CLogicGrid> logicGrid;
    std::unique_ptr<CDominationGrid> dominationGrid;
    std::unique_ptr<CRoadNetwork> roads;
    std::unique_ptr<CTerrainAttrMap> terrainAttr;
    // The ground the forest generator plants on while the battle runs.
    std::unique_ptr<CMapForestGround> forestGround;
    std::unique_ptr<CStrategicBrain> strategicBrain;
    // Plans the moves of the computer's units and of groups.
    CRoutePlanner groupRoutes;
    std::unique_ptr<CWeatherMgr> weather;
    std::unique_ptr<CTimeEventMgr> timeEvents;
    std::unique_ptr<CCorpseList> corpses;
    std::unique_ptr<CFortressList> fortressZones;
    std::unique_ptr<CSupplyNetwork> supplies;
    // The engineers' temporary bridges, made with the roads (their preview keeps to the playing area).
    std::unique_ptr<CTempBridgeMgr> tempBridges;
    std::unique_ptr<CShotRules> shotRules;
    std::unique_ptr<CBattleGrid> battleGrid;
    // Shows the battle grid's markers until the interface's screen markers take them.
    CBattleMarkerLog battleMarkers;
    // The domination frontier's lines in the world, while the frontier view is on.
    CWorldFrontier worldFrontier;
    std::unique_ptr<CProjectileMgr> projectiles;
    std::unique_ptr<CGoalsMgr> goals;
    // The clock of the tick being run, for the entities' rules.
    uint32_t tick = 0;
    float gameTime = 0.0f;
    float gameStep = 0.0f;
    TDate date;
    CWorldNotices notices;
    CStrayWarnings strayWarnings;
    CDivisionLabels divisionLabels;
    CSupplierCityIcons supplierIcons;
    // The nodes told when a unit leaves play (panels and lists that show units).
    std::vector<int32_t> watchers;
    // The motors' developer log, open while the set-up asks for it.
    CMotorLog motorLog;
    // The per-tick dump of every entity, open while the set-up's DETAILED_LOGFILE_DUMP asks.
    CDetailedLog detailedLog;
    // Where the units stood in the recent ticks (UNIT_POSITIONS) and the recent shots (SHOTS);
    // null unless asked.
    std::unique_ptr<CUnitPositionHistory> unitPositions;
    std::unique_ptr<CShotHistory> shotHistory;
    // The weather the map's weather layer was last told to show; -1 before the first.
    int32_t shownWeather = -1;
    float nextDominationUpdate = 0.0f;
    float nextContactCheck = 0.0f;
    float nextSupplyGeneration = 0.0f;
    float supplyGenerationInterval = 0.0f;
    uint8_t isDay = 0;
    uint8_t wasDay = 0;
    // How often each timed step ran.
    uint32_t dominationUpdates = 0;
    uint32_t contactChecks = 0;
    uint32_t supplyGenerations = 0;
    // The top units of the reinforcements that arrived since the world was made or loaded, in
    // order (not saved; the developer views print them).
    std::vector<uint32_t> arrivedReinforcements;
    // The paratroopers placed at the set-up, Allies and Axis.
    uint32_t paratroopers[2] = {0, 0};
    // The garrisons (Allies, Axis) and bridge guardians the set-up made.
    uint32_t garrisons[2] = {0, 0};
    uint32_t bridgeGuardians = 0;
    // The class of the nearest enemy contact the last check found (0 closest, 3 none), kept for
    // the automatic game speed.
    int32_t contactSpeedClass = 3;
    // The map's mine fields and bunkers inside the playing area, in file order.
    std::vector<TMineFieldRecord> mineFields;
    std::vector<TBunkerRecord> bunkers;

private:
    // Tells the map's weather layer the weather in force when it changed.
    void ShowWeatherInForce();
    // The domination grid's per-tick overlay step: its flags cleared, the frame's real time added
    // to its frontier's age, its markers shown while the view shows the frontier.
    void ShowDominationOverlay(int32_t frameRealMs);
    // The hour's day flag: 07:00 to 20:59 is day.
    static uint8_t DayAt(const TDate& date);
    // Every entity's tick in list order, the dead leaving the list, and the tick's battalions
    // still in the fight kept in m_tickBattalions in the same order.
    void UpdateEntities();
    // Every unit (every entity that moves) where it stands now, into the position history.
    void RecordUnitPositions();
    // A refused load: the stream's error set and Error() naming what is damaged; 1.
    int32_t Fail(CSaveStream& stream, const char* what);
    // The saved entity ids: an empty entity under each, appended to the list.
    int32_t LoadEntityIds(CSaveStream& stream);
    // A loaded road network's connections, cities' edge lists and polylines.
    void InitLoadedRoads();
    // The steps after a load that the population would have run.
    void AfterLoad();

    // Reads the battle file the set-up names into the set-up, keeping the briefing's deployment;
    // nothing without a name.
    int32_t ReadBattleFile();
    // The playing area when the battle has one, else null.
    const TRectF* PlayingArea() const;
    // What the supply network reads of this world.
    TSupplyContext SupplyContext();
    // What the temporary bridges work on: the attribute cells, the ground, the logic grid and the
    // playing area (else the map).
    TTempBridgeWorld TempBridgeWorld() const;
    // The domination update every 300 s: the road network takes its sides, the road edges that
    // changed hands are stamped again, and supplies spread along the roads the local side holds.
    void UpdateDomination();
    // The entities of the battle's base cities, which keep the side the battle file gives them.
    std::vector<const CEnt*> BaseCityEntities() const;
    // A battalion of the arm and country (1, 2, 7) at the free cell nearest `position`, named by
    // the translated key; null, and a log line for another country, when none is made.
    CEnt* CreateCountryBattalion(const char* arm, int32_t country, const TVec2& position, const char* nameKey);

    CSetup& m_setup;
    CLoadingScreen* m_loadingScreen = nullptr;
    std::string m_error;
    // The battalions of this tick's entity walk, in list order: the adjacency step after it walks
    // these rather than the whole entity list again.
    std::vector<CEnt*> m_tickBattalions;
};

// The running battle's world; null when there is none.
extern CGameWorld* g_pGameWorld;

// The live entity holding a node id (an order's unit, a saved reference); null when no entity
// holds it. Inline, as the registry's lookup: the group walks ask it for every member.
inline CEnt* FindEntityById(uint32_t id)
{
    if (!g_pNodeRegistry || id > static_cast<uint32_t>(INT32_MAX))
        return nullptr;
    return g_pNodeRegistry->GetEntity(static_cast<int32_t>(id));
}
