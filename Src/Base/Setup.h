// The set-up: the one object every subsystem reads its options from. Load fills it, in order,
// from built-in defaults, DATA/SETUP/Setup.DTB, DATA/SETUP/SetupDev.DTB, the player profile
// derived from them, the player's Settings.DAT and the install key. It also holds the battle to
// play (read from a battle file by LeerBattleFile) and writes Settings.DAT when asked and when
// destroyed after a load. Owns every text it holds; fixed-size texts are always terminated.
// Errors are return values and sticky flags; only a missing install key ends the program.
#pragma once

#include "Base/BattleSections.h"
#include "Base/Date.h"
#include "Base/Maths.h"
#include "Base/NameKey.h"

#include <cstdint>
#include <string>
#include <vector>

struct TDataFile;
struct TDtbNode;

enum ESyncCheck : int32_t
{
    SYNC_FULL = 0,
    SYNC_CHECKSUM = 1,
    SYNC_NO = 2,
};

enum ERecorderMode : int32_t
{
    RECORDER_RECORDING = 0,
    RECORDER_REPLAYING = 1,
    RECORDER_INACTIVE = 2,
};

inline constexpr const char* kSettingsPath = "./Settings.DAT";
inline constexpr const char* kInstallKeyPath = "SOFTWARE\\Quenvar\\Velmarra";

// A deploy zone or frontier line: a polygon of float pairs.
struct TDeployPolygon
{
    std::vector<TVec2> points;
    uint8_t flag = 0;
    uint32_t reserved[2] = {0, 0};
};

struct TBaseCity
{
    std::string name;
    int32_t production = 0;
    int32_t country = -1;
};

struct TObjectiveLine
{
    TVec2 start, end;
    int32_t side = -1;
};

struct TAirfieldData
{
    int32_t fighters = 0, bombers = 0, transporters = 0, paratroopers = 0, bombsCapacity = 0, suppliesCapacity = 0;
};

// One change of the player's deployment, made in the briefing and applied when the world is
// populated: a moved battalion (kind 0: its unit index in creation order, parents before
// children, and its country), a garrison (kind 1: unit index -1, its country) or a paratrooper
// unit (kind 2: its unit index behind the units read, its country), and a point on the map.
enum EDeployChangeKind : uint32_t
{
    DEPLOY_MOVED = 0,
    DEPLOY_GARRISON = 1,
    DEPLOY_PARATROOPER = 2,
};

struct TDeployChange
{
    int32_t unitIndex = -1;
    uint32_t kind = DEPLOY_MOVED;
    uint32_t value = 0; // the country index
    int32_t x = 0, y = 0;
};

// The battle to play, read from its battle file.
struct TBattleInfo
{
    std::string name, roadsFile, author;
    uint8_t online = 0;
    int32_t size = 1;
    int32_t offensiveSide = 2;
    std::string timeStart, endDate;
    float objectivePoints = 0.0f, offensivePoints = 200.0f, defensivePoints = -200.0f;
    uint8_t bridgeGuardians = 0;
    std::string introText;
    std::vector<TNameKey> excludedMapEnts;
    uint8_t playingAreaPresent = 0;
    TRectF playingArea;
    int32_t timeouts = 0;
    int32_t maxGarrisons[2] = {0, 0}; // Allies, Axis
    TAirfieldData airfields[3];
    std::vector<TBaseCity> baseCities;
    TDeployPolygon deployZones[3];
    std::vector<TDeployPolygon> deployFrontier;
    std::vector<TObjectiveLine> objectiveLines;
    // The player's deployment, filled by the briefing; empty places every unit where its battle
    // file says.
    std::vector<TDeployChange> deployments;
    // Goals, place values and countries, statistics, armies and reinforcements.
    TBattleSections contents;
};

class CSetup
{
public:
    CSetup();
    // Writes Settings.DAT when the settings were loaded.
    ~CSetup();
    CSetup(const CSetup&) = delete;
    CSetup& operator=(const CSetup&) = delete;

    // The start-up step: defaults, both set-up files, the profile, Settings.DAT, the install
    // key. Returns the developer file's result (non-zero ends start-up).
    int Load();
    void SetDefaults();
    // Setup.DTB: FULLSCREEN and VERTSYNC; returns the error flag.
    int LeerSetupFile(const TDtbNode* root);
    // SetupDev.DTB: every block and keyword; returns the error flag.
    int LeerSetupFileDev(const TDtbNode* root);
    // Fills the player profile from the values just read.
    void ApplyDefaultProfile();
    // Opens the install key (the program ends with a box when it is missing), takes the
    // installer's language when the developer file gave none, and records the program's version
    // (a developer program, which has none, takes the installation's and writes nothing).
    void ReadInstallKey();
    // Reads Settings.DAT; fields the file does not hold whole and valid keep their values.
    // 0 when every field was read, 1 otherwise (a missing file included).
    int LoadSettings();
    // The same from an open file.
    int LoadSettingsFrom(TDataFile& file);
    // Writes Settings.DAT; 0 on success (failure is silent to the player).
    int SaveSettings() const;
    // Reads DATA/WORLD/<name> into the battle description; 0 on success, the open's error or
    // the sticky error flag otherwise, with battleError naming the file, the line and the section
    // at fault (the rest of the file is still read).
    int LeerBattleFile(const char* name);
    // The head record of an orders recording: battle text, local side, bridge guardians,
    // time-zoom mode; a short write sets the file's error flag.
    void SaveBattleInfo(TDataFile& file) const;
    // Reads what SaveBattleInfo wrote; 1 (and nothing changed) when short, when the side is not
    // one of -1, 0, 1, 2, or the time-zoom mode not 0, 1, 2.
    int LoadBattleInfo(TDataFile& file);

    // 1. Display
    uint8_t fullScreen = 0;
    uint8_t vertSync = 0;
    // 2. Battle text written into saved games, and its companion.
    char battleText[256] = {};
    char secondText[256] = {};

    // 3. The player profile: what Settings.DAT stores, and game options from the developer file.
    struct TProfile
    {
        int32_t localSide = -1;
        std::string multisampling;
        uint8_t particles = 1;
        uint8_t shadows = 0;
        float forestsDensity = 1.0f;
        uint8_t fog = 0;
        uint8_t models3D = 1;
        uint8_t natoSymbols = 0;
        uint8_t timeoutsAllowed = 0;
        int32_t timeZoomMode = 2;
        // The time zoom's levels: the fixed factor (FIXED), the manual start index, the index of
        // the unit tables' MANUAL_VALUES a manual game starts at and a reset returns to (MANUAL),
        // and the auto-list choice, which of the three AUTO_VALUES lists runs (AUTO, 0..2). The
        // unit tables give the first two their defaults (FIXED_VALUE, MANUAL_STARTINDEX); the
        // battle menu and an online game's settings choose them.
        float fixedTimeZoom = 100.0f;
        int32_t manualTimeLevel = 8;
        int32_t autoTimeLevel = 1;
        uint8_t affectWeather = 1;
        uint8_t suppliesUsed = 1;
        uint8_t enemyFog = 1;
        int32_t difficulty = 1;
        uint8_t simpleCities = 0;
        uint8_t tableBorder = 1;
        char loginName[9] = {};
        char loginPassword[9] = {};
        char displayName[33] = {};
        uint8_t playerNameEntered = 0;
        float musicVolume = 1.0f;
        float effectsVolume = 1.0f;
        int32_t terrainDetail = 2;
        int32_t globalQuality = 3; // 0 custom, 1 low, 2 medium, 3 high
        uint8_t permanentCorpses = 1;
        float mouseSpeed = 1.55f;
    } profile;

    // 4. Developer start options.
    struct TDevOptions
    {
        int32_t startMode = 3;
        uint8_t testModel = 0;
        TNameKey testModelName;
        std::string loadingScreen; // empty: none
        int32_t maxFrameMs = 1000;
        uint8_t enemyFog = 1;
        int32_t difficulty = 1;
        int32_t playerSide = 0;
        uint8_t canControlEnemies = 0;
        uint8_t startPaused = 0;
        uint8_t factionFrontier = 0;
        uint8_t defaultSupplies = 0;
        uint8_t limitTimeZoom = 1;
        char battleFile[256] = {};
        uint8_t canAddBridgeGuardians = 1;
        int32_t timeZoomMode = 2;
        uint8_t allowTimeouts = 0;
        std::vector<TDate> pauseTimes;
        uint8_t allowVictory = 1;
        uint8_t useSupplies = 1;
        uint8_t showPauseImage = 1;
        int32_t language = 0;
        uint8_t useMinefields = 1;
        // USE_WEATHER NO turns the weather schedule off: the world then counts as CLEAR.
        uint8_t useWeather = 1;
        char version[10] = "-.-";
    } dev;

    // 5. Pre-calculation switches.
    struct TPrecalcs
    {
        uint8_t saveMissingTbk = 0, recreateAllTbk = 0, createTerrainAttrFile = 0;
        int32_t createTerrainAttrBitmap = 0;
        uint8_t createRoadsMaskBitmap = 0, createTerrainTexGroups = 0, createFinalTerrainFiles = 0;
        uint8_t createForestsFile = 0, createGrTerrainVertsFile = 0, createRoadsExFile = 0;
    } precalcs;

    // 6. Network.
    struct TNet
    {
        uint8_t createGame = 1;
        uint8_t launchServer = 0;
        std::string serverIp;
        int32_t numPlayers = 1;
        uint8_t singlePlayer = 1;
        std::string playerName = "<PLAYER_NAME>";
        std::string playerPassword = "<PLAYER_PASSWORD>";
        int32_t checkSync = SYNC_NO;
        int32_t recorderMode = RECORDER_INACTIVE;
        char ordersFile[256] = {};
        uint8_t checkVersion = 1;
        uint8_t excludeExeFromCheckVersion = 0;
        // The online game created or joined from the menus (at most 256 characters).
        char gameName[257] = {};
        int32_t addedPingLag = 0;
    } net;

    // 7. Sound.
    struct TSound
    {
        uint8_t music = 1;
        float musicVolume = 1.0f;
        uint8_t sound = 1;
        float effectsVolume = 1.0f;
        float minDistance = 500.0f;
        float maxDistance = 12000.0f;
        int32_t maxSimultaneous = 40;
    } sound;

    // 8. Camera.
    struct TCamera
    {
        int32_t startTile[2] = {0, 0};
        TVec3 startPosition;
        uint8_t positionPresent = 0;
        float startAngles[2] = {-90.0f, -65.0f};
        float zoomRange[2] = {0.0f, 0.0f};
        uint8_t zoomLimited = 0;
        uint8_t pitchLimited = 0;
        float pitchRange[2] = {0.0f, 0.0f}; // radians
        float startAngle[2] = {-90.0f, -45.0f};
        float centreDistance = 50000.0f;
        uint8_t followTerrain = 0;
        uint8_t positionLimited = 0;
    } camera;

    // 9. Detail.
    struct TDetail
    {
        int32_t screenWidth = 1024, screenHeight = 768;
        int32_t terrainLodOffset = 0;
        int32_t terrainMinLod = 0;
        uint8_t customTerrainDetail = 0;
        uint8_t sortParticles = 0;
        std::string multisampling;
        uint8_t particles = 1, shadows = 0, roads = 0, fog = 0, simpleCities = 0, cityNames = 0;
        uint8_t screenMarkers = 1, tableBorder = 1;
        float forestsDensity = 1.0f;
        uint8_t supplyRoads = 0;
        uint8_t hqTerrainShaders = 1;
        // CORPSES: destroyed units stay on the map for their disappearing time (or for good with
        // the profile's permanent corpses); off, every corpse is hidden at the next check.
        uint8_t corpses = 1;
    } detail;

    // 10. Logs.
    struct TLogs
    {
        uint8_t toFile = 0;
        char fileName[256] = {};
        uint8_t messagesToOutput = 0;
        uint8_t external = 0;
        uint8_t dateInLogs = 1;
        uint8_t killRelations = 0, detailedDump = 0, gameOrders = 0, motorFile = 0, brainFile = 0;
        uint8_t unitPositions = 0, shots = 0, onlyInMultiplayer = 0;
    } logs;

    // 11. Traces.
    struct TTraces
    {
        std::vector<std::string> start;
        uint8_t showKeys = 1;
        uint8_t perfRangePresent = 0;
        int32_t perfRange[2] = {0, 0};
        uint8_t massiveSubPerfsFromStart = 0;
    } traces;

    // 12. The battle to play, and what the last LeerBattleFile found wrong ("<file> line <n>:
    // <what>"; empty when it read the file whole).
    TBattleInfo battle;
    std::string battleError;
    // 13. The developer file named no language (the installer's is taken).
    uint8_t languageNotGiven = 0;
    // 14. The game speed in game seconds per real second, first the fixed time zoom of the unit
    // data tables, and the word after it (set to 1 when the value is written).
    float timeZoomValue = 0.0f;
    uint32_t timeZoomValueSet = 0;

    // The unit tables' TIME_ZOOM as the game's defaults: the time-zoom value (and the word after
    // it), the profile's fixed factor and its manual start index.
    void SetTimeZoomTable(float fixedValue, int32_t manualStartIndex);

private:
    uint8_t m_settingsLoaded = 0;
};

// The program's set-up; null until start-up creates it.
extern CSetup* g_pSetup;

// The side of the local player (-1 without a set-up).
int32_t LocalSide();
// Whether the weather counts: true unless the developer set-up (USE_WEATHER) or the battle's
// options (AFFECT_WEATHER) turned it off, in which case the world counts as CLEAR.
bool WeatherEffectsOn();

// "FULL" 0, "CHECKSUM" 1, "NO" 2, any case; anything else 2.
int32_t SyncCheckFromName(const char* name);
// "RECORDING" 0, "REPLAYING" 1, "INACTIVE" 2, any case; anything else 2.
int32_t RecorderModeFromName(const char* name);
// "NO" 0, "ALL", "RIVERS", "HILLS", "NOTRANS", "FOREST", "CITIES" 6, any case; anything else 0.
int32_t TerrainAttrBitmapFromName(const char* name);
