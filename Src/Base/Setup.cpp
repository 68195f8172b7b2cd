/*
 * Gathers the game's configuration from several sources, where a later one overrides an earlier
 * one, and reads the set-up of a single battle. Load starts from defaults, reads the two set-up
 * files, copies their values into the player's profile, lays the saved settings over that and
 * finally consults the install key. The DTB readers share one sticky error flag per file, so
 * reading carries on past a bad value and the result is reported at the end. Battle files are read
 * separately by LeerBattleFile, which relies on values Load has already set. The settings and
 * battle info formats carry no field names, so their reading and writing methods must keep the
 * same order.
 */
#include "Base/Setup.h"

#include "Base/DataFile.h"
#include "Base/Dtb.h"
#include "Base/ErrorBox.h"
#include "Base/ModeNames.h"
#include "Base/NameTables.h"
#include "Base/ProgramOptions.h"
#include "Base/ProgramVersion.h"
#include "Base/StringTables.h"
#include "Platform/InstallKey.h"
#include "Platform/LooseFiles.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <utility>

// May be null: LocalSide and WeatherEffectsOn both answer without a set-up.
CSetup* g_pSetup = nullptr;

namespace
{
constexpr const char* kSourceFile = ".\\Src\\Base\\Setup";

// Copies at most N - 1 characters and always terminates, so "ABCDE" into four characters becomes
// "ABC". A null text gives an empty one.
template <size_t N> void CopyText(char (&out)[N], const char* text)
{
    const size_t n = text ? ::strnlen(text, N - 1) : 0;
    std::memcpy(out, text ? text : "", n);
    out[n] = '\0';
}

// Returns the position of the name in the table, ignoring case, or the fallback for a null or
// unknown name. The callers use that position as the stored code.
int32_t FindName(const char* name, const char* const* names, int32_t count, int32_t fallback)
{
    for (int32_t i = 0; name && i < count; ++i)
        if (::strcasecmp(name, names[i]) == 0)
            return i;
    return fallback;
}

// Reads optional keywords of one block into fields, keeping a field when its keyword is absent;
// a keyword whose value has the wrong shape sets the sticky error flag.
struct TKeywordReader
{
    // Carries the pointer to the error flag, so a copy of the reader made for a nested block
    // reports into the same flag as the original.
    TDtbReadCtx ctx;
    const TDtbNode* block = nullptr;

    const TDtbNode* Find(const char* keyword, bool required = false) const
    {
        return FindDtbChild(block, keyword, &ctx, required);
    }
    // Stores exactly 0 or 1. An absent keyword leaves the field alone, which is how the defaults
    // set beforehand survive.
    void Bool(const char* keyword, uint8_t& field) const
    {
        if (const TDtbNode* node = Find(keyword))
            field = GetDtbBool(node, &ctx) ? 1 : 0;
    }
    void Int(const char* keyword, int32_t& field) const
    {
        if (const TDtbNode* node = Find(keyword))
            field = GetDtbInt(node, &ctx);
    }
    void Float(const char* keyword, float& field) const
    {
        if (const TDtbNode* node = Find(keyword))
            field = GetDtbFloat(node, &ctx);
    }
    void Int2(const char* keyword, int32_t (&field)[2]) const
    {
        if (const TDtbNode* node = Find(keyword))
            GetDtbInt2(node, &ctx, field);
    }
    void Float2(const char* keyword, float (&field)[2]) const
    {
        if (const TDtbNode* node = Find(keyword))
            GetDtbFloat2(node, &ctx, field);
    }
    void Text(const char* keyword, std::string& field) const
    {
        if (const TDtbNode* node = Find(keyword))
        {
            const char* text = GetDtbString(node, &ctx);
            field = text ? text : "";
        }
    }
    // Text longer than the field is cut to fit by CopyText. With `required` set, an absent keyword
    // counts as an error but still leaves the field unchanged.
    template <size_t N> void FixedText(const char* keyword, char (&field)[N], bool required = false) const
    {
        if (const TDtbNode* node = Find(keyword, required))
            CopyText(field, GetDtbString(node, &ctx));
    }
    // The keyword's text, or null when absent or not a value.
    const char* Word(const char* keyword) const
    {
        const TDtbNode* node = Find(keyword);
        return node ? GetDtbString(node, &ctx) : nullptr;
    }
    // Enters a required sub-block; null (and the error flag) when it is missing.
    const TDtbNode* Block(const char* keyword) const
    {
        const TDtbNode* node = Find(keyword, true);
        // A keyword that exists but holds a plain value or a list is refused as well, since the
        // callers go on to search for children inside it.
        if (node && node->kind != DTB_BLOCK)
        {
            ctx.SetError();
            return nullptr;
        }
        return node;
    }
};

// The reader only keeps the error pointer, so the caller's variable has to outlive the reader and
// all its copies, and must start at 0 because nothing here clears it.
TKeywordReader MakeReader(const TDtbNode* block, const char* function, int32_t* error)
{
    TKeywordReader reader;
    reader.ctx.sourceFile = kSourceFile;
    reader.ctx.function = function;
    reader.ctx.error = error;
    reader.ctx.required = 1;
    reader.block = block;
    return reader;
}

// Adds one point per child, so the number of points equals the number of children even when one of
// them is malformed. Anything but a list sets the error flag and gives no points.
std::vector<TVec2> ReadPointList(const TDtbNode* list, const TDtbReadCtx& ctx)
{
    std::vector<TVec2> points;
    if (!list || list->kind != DTB_LIST)
    {
        ctx.SetError();
        return points;
    }
    for (uint32_t i = 0; i < list->childCount; ++i)
    {
        float pair[2] = {0.0f, 0.0f};
        GetDtbFloat2(list->Child(i), &ctx, pair);
        points.push_back({pair[0], pair[1]});
    }
    return points;
}

// Checking the file's error first means that once it is set, the later reads through these helpers
// fail without touching their output.
bool ReadExact(TDataFile& file, void* out, size_t n)
{
    return !file.error && ReadDataFile(file, n, out) == 0;
}

bool ReadU32Of(TDataFile& file, uint32_t& out)
{
    return !file.error && ReadDataU32(file, out) == 0;
}

bool ReadF32Of(TDataFile& file, float& out)
{
    return !file.error && ReadDataF32(file, out) == 0;
}

bool ReadU8(TDataFile& file, uint8_t& out)
{
    return ReadExact(file, &out, 1);
}

// Reads into a local copy first, so a short read leaves the destination as it was. The last
// character is overwritten with a terminator because the file's bytes need not contain one.
template <size_t N> bool ReadFixedText(TDataFile& file, char (&out)[N])
{
    char text[N];
    if (!ReadExact(file, text, N))
        return false;
    text[N - 1] = '\0';
    std::memcpy(out, text, N);
    return true;
}

// The result of the write is not returned; SaveSettings looks at the file's error flag once, after
// its last field.
void WriteU8(TDataFile& file, uint8_t v)
{
    WriteDataFile(file, 1, &v);
}

bool IsUnitFloat(float v)
{
    return std::isfinite(v) && v >= 0.0f && v <= 1.0f;
}
} // namespace

// The position in the table is the code, so the order must match the SYNC_ constants: "checksum"
// gives 1. An unknown or null name turns the check off.
int32_t SyncCheckFromName(const char* name)
{
    static const char* const kNames[] = {"FULL", "CHECKSUM", "NO"};
    return FindName(name, kNames, 3, SYNC_NO);
}

// As with the sync names, the order here must follow the RECORDER_ constants. Anything
// unrecognised means neither recording nor replaying.
int32_t RecorderModeFromName(const char* name)
{
    static const char* const kNames[] = {"RECORDING", "REPLAYING", "INACTIVE"};
    return FindName(name, kNames, 3, RECORDER_INACTIVE);
}

// An unknown name gives 0, the same code as "NO", so a misspelt word asks for no bitmap.
int32_t TerrainAttrBitmapFromName(const char* name)
{
    static const char* const kNames[] = {"NO", "ALL", "RIVERS", "HILLS", "NOTRANS", "FOREST", "CITIES"};
    return FindName(name, kNames, 7, 0);
}

// Gives the fields usable values even when Load is never called.
CSetup::CSetup()
{
    SetDefaults();
}

// Saves only when LoadSettings has run. A set-up that was merely constructed therefore does not
// replace the player's file with defaults.
CSetup::~CSetup()
{
    if (m_settingsLoaded)
        SaveSettings();
}

// Replaces whole structs, which also empties lists such as dev.pauseTimes that the reader appends
// to; without this a second Load would collect them twice. It leaves m_settingsLoaded alone.
void CSetup::SetDefaults()
{
    fullScreen = 0;
    vertSync = 0;
    battleText[0] = secondText[0] = '\0';
    profile = TProfile{};
    dev = TDevOptions{};
    precalcs = TPrecalcs{};
    net = TNet{};
    sound = TSound{};
    camera = TCamera{};
    detail = TDetail{};
    logs = TLogs{};
    traces = TTraces{};
    battle = TBattleInfo{};
    languageNotGiven = 0;
    timeZoomValue = 0.0f;
    timeZoomValueSet = 0;
}

// Only the outcome of SetupDev.DTB is returned. A missing or faulty Setup.DTB leaves the defaults
// or whatever was read from it, and a missing settings file is not an error either.
int CSetup::Load()
{
    SetDefaults();
    // A loose copy of a set-up file overrides the pack's.
    auto open = [](CDtbReader& reader, const char* path)
    { return OpenDtbFile(reader, path, Platform::LooseFileExists(path), false); };
    {
        CDtbReader reader;
        if (open(reader, "DATA/SETUP/Setup.DTB") == 0 && reader.Root())
            LeerSetupFile(reader.Root());
        CloseDtbFile(reader);
    }
    int result;
    {
        CDtbReader reader;
        result = open(reader, "DATA/SETUP/SetupDev.DTB");
        if (result == 0)
            result = LeerSetupFileDev(reader.Root());
        CloseDtbFile(reader);
    }
    // The order matters from here: the profile takes its defaults from the set-up files, the saved
    // settings then replace part of them, and the install key fills in the language if the set-up
    // named none.
    ApplyDefaultProfile();
    LoadSettings();
    ReadInstallKey();
    return result;
}

// Both keywords are required, but a missing one only sets the returned flag and keeps its default.
// The battle text is cleared here and filled later by ApplyDefaultProfile.
int CSetup::LeerSetupFile(const TDtbNode* root)
{
    int32_t error = 0;
    TKeywordReader r = MakeReader(root, "CSetup::LeerSetupFile", &error);
    if (const TDtbNode* node = r.Find("FULLSCREEN", true))
        fullScreen = GetDtbBool(node, &r.ctx) ? 1 : 0;
    if (const TDtbNode* node = r.Find("VERTSYNC", true))
        vertSync = GetDtbBool(node, &r.ctx) ? 1 : 0;
    battleText[0] = '\0';
    secondText[0] = '\0';
    return error;
}

// Returns 0 when every value had the right shape and every required entry was found. An error does
// not stop the reading, so the remaining blocks are still applied. It expects the fields to hold
// fresh defaults.
int CSetup::LeerSetupFileDev(const TDtbNode* root)
{
    int32_t error = 0;
    const TKeywordReader top = MakeReader(root, "CSetup::LeerSetupFileDev", &error);
    // Copies the top reader and points it at a named sub-block. A missing block leaves a null
    // block, which skips the section and keeps its defaults while the shared flag records the
    // fault.
    auto sub = [&top](const char* keyword)
    {
        TKeywordReader r = top;
        r.block = top.Block(keyword);
        return r;
    };

    if (TKeywordReader r = sub("LOGS"); r.block)
    {
        r.Bool("LOGS_EN_FILE", logs.toFile);
        r.FixedText("LOGFILE", logs.fileName);
        r.Bool("MSGLOG_EN_OUTPUT", logs.messagesToOutput);
        r.Bool("DATE_EN_LOGS", logs.dateInLogs);
        r.Bool("LOGS_EXTERNAL", logs.external);
        r.Bool("LOG_KILL_RELATIONS", logs.killRelations);
        r.Bool("DETAILED_LOGFILE_DUMP", logs.detailedDump);
        r.Bool("LOG_GAME_ORDERS", logs.gameOrders);
        r.Bool("MOTOR_FILELOG", logs.motorFile);
        r.Bool("BRAIN_FILELOG", logs.brainFile);
        r.Bool("UNIT_POSITIONS", logs.unitPositions);
        r.Bool("SHOTS", logs.shots);
        r.Bool("LOGS_ONLY_IN_MULTIPLAYER", logs.onlyInMultiplayer);
    }
    if (TKeywordReader r = sub("TRACES"); r.block)
    {
        if (const TDtbNode* list = r.Find("TRACES_START"))
        {
            // A list in the file replaces the default entries instead of adding to them.
            traces.start.clear();
            if (list->kind != DTB_LIST)
                r.ctx.SetError();
            for (uint32_t i = 0; list->kind == DTB_LIST && i < list->childCount; ++i)
            {
                const char* text = GetDtbString(list->Child(i), &r.ctx);
                traces.start.emplace_back(text ? text : "");
            }
        }
        r.Bool("SHOW_KEYS_TRACES", traces.showKeys);
        // Presence is recorded separately, so code using the range can tell a given range from the
        // default numbers.
        if (r.Find("RANGE_TICKS_PERF_MEASURE"))
        {
            traces.perfRangePresent = 1;
            r.Int2("RANGE_TICKS_PERF_MEASURE", traces.perfRange);
        }
        r.Bool("MASSIVE_SUBPERFS_FROM_START", traces.massiveSubPerfsFromStart);
    }
    if (TKeywordReader r = sub("CAMERA"); r.block)
    {
        r.Bool("XY_LIMITED", camera.positionLimited);
        r.Bool("FOLLOW_TERRAIN", camera.followTerrain);
        r.Bool("ZOOM_LIMITED", camera.zoomLimited);
        r.Float2("ZOOM_RANGE", camera.zoomRange);
        r.Bool("PITCH_LIMITED", camera.pitchLimited);
        r.Float2("PITCH_RANGE", camera.pitchRange);
        r.Float2("CAM_STARTANGLE", camera.startAngle);
        r.Float("CAM_CENTERDIST_Y", camera.centreDistance);
        r.Int2("TERRENO_START", camera.startTile);
        if (const TDtbNode* node = r.Find("POS_START"))
        {
            float v[3] = {0.0f, 0.0f, 0.0f};
            GetDtbVec3(node, &r.ctx, v);
            camera.startPosition = {v[0], v[1], v[2]};
            camera.positionPresent = 1;
        }
        r.Float2("ANGLES_START", camera.startAngles);
    }
    // The pitch range is kept in radians, given or not.
    camera.pitchRange[0] *= 0.017453292f;
    // The factor is pi / 180, so 45 becomes about 0.785. The conversion works in place: running
    // this method twice without SetDefaults in between would shrink an already converted range
    // again.
    camera.pitchRange[1] *= 0.017453292f;
    if (TKeywordReader r = sub("DETAIL"); r.block)
    {
        // The two fields are copied into an array for Int2 and back, so an absent SCREEN_SIZE
        // writes the same values back.
        int32_t size[2] = {detail.screenWidth, detail.screenHeight};
        r.Int2("SCREEN_SIZE", size);
        detail.screenWidth = size[0];
        detail.screenHeight = size[1];
        r.Int("TERRAIN_LOD_OFFSET", detail.terrainLodOffset);
        r.Int("TERRAIN_MIN_LOD", detail.terrainMinLod);
        r.Bool("CUSTOM_TERRAIN_DETAIL", detail.customTerrainDetail);
        r.Float("FORESTS_DENSITY", detail.forestsDensity);
        r.Bool("SUPPLYROADS", detail.supplyRoads);
        r.Bool("SORT_PARTICLES", detail.sortParticles);
        r.Text("MULTISAMPLING", detail.multisampling);
        r.Bool("PARTICLES", detail.particles);
        r.Bool("SHADOWS", detail.shadows);
        r.Bool("ROADS", detail.roads);
        r.Bool("FOG", detail.fog);
        r.Bool("CITYNAMES", detail.cityNames);
        r.Bool("SIMPLE_CITIES", detail.simpleCities);
        r.Bool("SCREEN_MARKERS", detail.screenMarkers);
        r.Bool("TABLE_BORDER", detail.tableBorder);
        r.Bool("HQ_TERRAIN_SHADERS", detail.hqTerrainShaders);
        r.Bool("CORPSES", detail.corpses);
    }
    if (TKeywordReader r = sub("NET"); r.block)
    {
        r.Bool("LAUNCH_SERVER", net.launchServer);
        r.Bool("CREATE_GAME", net.createGame);
        r.Bool("CHECK_VERSION", net.checkVersion);
        r.Bool("EXCLUDE_EXE_FROM_CHECK_VERSION", net.excludeExeFromCheckVersion);
        r.Text("SERVER_IP", net.serverIp);
        r.Int("NUM_PLAYERS", net.numPlayers);
        r.Int("ADDED_PING_LAG", net.addedPingLag);
        r.Text("PLAYER_NAME", net.playerName);
        r.Text("PLAYER_PASSWORD", net.playerPassword);
        // An absent keyword keeps the default, while one with an unknown word gives SYNC_NO.
        // RECORDER_MODE below makes the same distinction with RECORDER_INACTIVE.
        if (r.Find("CHECK_SYNC"))
            net.checkSync = SyncCheckFromName(r.Word("CHECK_SYNC"));
        if (r.Find("RECORDER_MODE"))
            net.recorderMode = RecorderModeFromName(r.Word("RECORDER_MODE"));
        // The orders file is only compulsory for a replay, so RECORDER_MODE has to be read before
        // this line.
        r.FixedText("ORDERS_FILE", net.ordersFile, net.recorderMode == RECORDER_REPLAYING);
    }
    // Derived outside the NET block so that it also agrees with the defaults when that block is
    // missing. A game created for one player counts as single player; joining one does not.
    net.singlePlayer = (net.createGame && net.numPlayers == 1) ? 1 : 0;
    if (TKeywordReader r = sub("PRECALCS"); r.block)
    {
        r.Bool("SAVE_MISSING_TBK", precalcs.saveMissingTbk);
        r.Bool("RECREATE_ALL_TBK", precalcs.recreateAllTbk);
        r.Bool("CREATE_TERRAINATTR_FILE", precalcs.createTerrainAttrFile);
        if (r.Find("CREATE_TERRAINATTR_BITMAP"))
            precalcs.createTerrainAttrBitmap = TerrainAttrBitmapFromName(r.Word("CREATE_TERRAINATTR_BITMAP"));
        r.Bool("CREATE_ROADSMASK_BITMAP", precalcs.createRoadsMaskBitmap);
        r.Bool("CREATE_TERRAIN_TEX_GROUPS", precalcs.createTerrainTexGroups);
        r.Bool("CREATE_FINAL_TERRAIN_FILES", precalcs.createFinalTerrainFiles);
        r.Bool("CREATE_FORESTS_FILE", precalcs.createForestsFile);
        r.Bool("CREATE_GRTERRAIN_VERTS_FILE", precalcs.createGrTerrainVertsFile);
        r.Bool("CREATE_ROADSEX_FILE", precalcs.createRoadsExFile);
    }
    if (TKeywordReader r = sub("SOUND"); r.block)
    {
        r.Bool("MUSIC", sound.music);
        r.Float("MUSIC_VOLUME", sound.musicVolume);
        r.Bool("SOUND", sound.sound);
        r.Float("SOUNDFX_VOLUME", sound.effectsVolume);
        r.Float("MIN_SOUND_DISTANCE", sound.minDistance);
        r.Float("MAX_SOUND_DISTANCE", sound.maxDistance);
        r.Int("MAX_SIMULTANEOUS_SOUNDS", sound.maxSimultaneous);
    }

    // The remaining keywords sit directly under the root. They come after the blocks because the
    // start mode below depends on the recorder mode read from NET.
    const TKeywordReader& r = top;
    if (const TDtbNode* node = r.Find("MODO_INICIAL", true))
    {
        const char* name = GetDtbString(node, &r.ctx);
        const int32_t mode = name ? FindModeName(name) : -1;
        // An unknown screen name falls back to the splash screen, whereas a missing keyword sets
        // the error flag and keeps the default mode.
        dev.startMode = mode >= 0 ? mode : MODE_SPLASH;
    }
    // A replay goes past the menus whatever MODO_INICIAL says, so this must stay after it.
    if (net.recorderMode == RECORDER_REPLAYING)
        dev.startMode = MODE_SKIP_MENUS;
    // The file gives seconds and the field holds whole milliseconds: 0.25 becomes 250, and
    // fractions of a millisecond are dropped. A missing keyword sets the error flag and stores 0.
    if (const TDtbNode* node = r.Find("MAX_TIME_PER_FRAME", true))
        dev.maxFrameMs = static_cast<int32_t>(GetDtbFloat(node, &r.ctx) * 1000.0f);
    else
        dev.maxFrameMs = 0;
    r.Bool("TEST_MODEL", dev.testModel);
    if (const TDtbNode* node = r.Find("TEST_MODEL_NAME"))
        MakeNameKey(dev.testModelName, GetDtbString(node, &r.ctx));
    r.Text("LOADING_SCREEN", dev.loadingScreen);
    if (r.Find("PLAYER_FACTION"))
    {
        const int32_t side = SideFromName(r.Word("PLAYER_FACTION"));
        // SideFromName signals an unknown name with a negative number, which is turned into the
        // neutral side here.
        dev.playerSide = side >= 0 ? side : SIDE_NEUTRAL;
    }
    r.Bool("CAN_CONTROL_ENEMIES", dev.canControlEnemies);
    if (r.Find("TIME_ZOOM_MODE"))
    {
        // A name outside the three modes keeps the default mode rather than a code no table has.
        const int32_t mode = ParseTimeZoomMode(r.Word("TIME_ZOOM_MODE"));
        dev.timeZoomMode = mode <= 2 ? mode : 2;
    }
    r.Bool("START_PAUSED", dev.startPaused);
    r.Bool("ENEMYFOG", dev.enemyFog);
    r.Int("DIFFICULTY", dev.difficulty);
    r.Bool("FACTION_FRONTIER", dev.factionFrontier);
    r.Bool("DEFAULT_SUPPLIES", dev.defaultSupplies);
    r.Bool("LIMIT_TIME_ZOOM", dev.limitTimeZoom);
    r.Bool("ALLOW_TIMEOUTS", dev.allowTimeouts);
    r.Bool("ALLOW_VICTORY", dev.allowVictory);
    r.Bool("USE_SUPPLIES", dev.useSupplies);
    r.Bool("SHOW_PAUSEIMAGE", dev.showPauseImage);
    r.Int("DIFFICULTY", dev.difficulty);
    r.Bool("USE_MINEFIELDS", dev.useMinefields);
    r.Bool("USE_WEATHER", dev.useWeather);
    r.FixedText("BATTLE_FILE", dev.battleFile, true);
    // The flag is needed later by ReadInstallKey, which may take the language from the
    // installation only when the set-up did not choose one.
    if (r.Find("LANGUAGE"))
        dev.language = LanguageFromName(r.Word("LANGUAGE"));
    else
        languageNotGiven = 1;
    r.Bool("CAN_ADD_BRIDGE_GUARDIANS", dev.canAddBridgeGuardians);
    if (const TDtbNode* list = r.Find("PAUSE_TIMES"))
    {
        if (list->kind != DTB_LIST)
            r.ctx.SetError();
        for (uint32_t i = 0; list->kind == DTB_LIST && i < list->childCount; ++i)
        {
            const char* text = GetDtbString(list->Child(i), &r.ctx);
            TDate date{15, 12, 1944, 0, 0, 5, 0.0f};
            // A text that is no date is skipped: a zeroed date would stop the game in month 0.
            if (text && date.Parse(text) == 0)
                dev.pauseTimes.push_back(date);
        }
    }
    // Comes last so that it overrides the individual NET and LOGS settings read above. When the
    // value is false, nothing is switched off and those settings stand.
    if (const TDtbNode* node = r.Find("ALL_DESYNC_OPTIONS"); node && GetDtbBool(node, &r.ctx))
    {
        net.checkSync = SYNC_CHECKSUM;
        net.recorderMode = RECORDER_RECORDING;
        net.checkVersion = 1;
        logs.toFile = logs.detailedDump = logs.gameOrders = logs.motorFile = 1;
        logs.brainFile = logs.unitPositions = logs.shots = 1;
    }
    return error;
}

// Must run between reading the set-up files and LoadSettings. Values the settings file does not
// hold, such as the side, difficulty, time zoom mode and enemy fog, start from here on each Load;
// the others are only the fallback for what the player has not saved.
void CSetup::ApplyDefaultProfile()
{
    CopyText(battleText, dev.battleFile);
    profile.localSide = dev.playerSide;
    profile.particles = detail.particles;
    profile.shadows = detail.shadows;
    profile.fog = detail.fog;
    profile.simpleCities = detail.simpleCities;
    profile.tableBorder = detail.tableBorder;
    profile.multisampling = detail.multisampling;
    profile.forestsDensity = detail.forestsDensity;
    profile.effectsVolume = sound.effectsVolume;
    profile.musicVolume = sound.musicVolume;
    profile.timeZoomMode = dev.timeZoomMode;
    profile.timeoutsAllowed = dev.allowTimeouts;
    profile.suppliesUsed = dev.useSupplies;
    profile.enemyFog = dev.enemyFog;
    profile.difficulty = dev.difficulty;
    profile.models3D = 1;
    profile.permanentCorpses = 1;
    profile.natoSymbols = 0;
    profile.terrainDetail = 2;
    profile.globalQuality = 3;
    // Stays in force when the settings file is missing, ends early or holds a speed that is not a
    // finite number above zero.
    profile.mouseSpeed = 1.55f;
    profile.playerNameEntered = 0;
    CopyText(profile.loginName, net.playerName.c_str());
    CopyText(profile.loginPassword, net.playerPassword.c_str());
    CopyText(profile.displayName, "DEFAULT");
}

void CSetup::ReadInstallKey()
{
    Platform::CInstallKey key;
    if (!key.Open(kInstallKeyPath))
        ShowCriticalErrorBox("Velmarra seems to be not properly installed");
    // The key's language counts only when the set-up named none. At most the first four characters
    // of the code are used, and a shorter code is passed on whole. Without a code the default
    // language remains.
    if (languageNotGiven)
        if (std::optional<std::string> code = key.Get("Installer Language"))
            dev.language = LanguageFromCode(code->substr(0, 4).c_str());
    const std::string& own = g_programOptions.programVersion;
    if (own.empty())
    {
        // A developer program records no version of its own: it goes by the installation's.
        CopyText(dev.version, key.Get("Version").value_or(kProgramVersionText).c_str());
        // Returning here keeps a program without its own version from changing the one recorded in
        // the key.
        return;
    }
    // The version is copied before the comparison so that the possibly shortened text is compared
    // with the recorded one. Comparing the full text instead would rewrite the key at every start
    // if it did not fit. A key without a version also counts as different.
    CopyText(dev.version, own.c_str());
    // The key is only written when the recorded version differs, so a key the player may not
    // write still opens.
    if (key.Get("Version") != std::optional<std::string>(dev.version))
        key.Set("Version", dev.version);
}

int CSetup::LoadSettings()
{
    // Set before the file is opened, so a player without a settings file still gets one when the
    // destructor saves. Setting it after a successful read would mean the file is never created
    // that way.
    m_settingsLoaded = 1;
    TDataFile file;
    file.usePack = 0; // the player's settings are a loose file beside the game, never in the pack
    if (OpenDataFile(kSettingsPath, file) != 0)
        return 1;
    // A damaged file still contributes the fields read before the damage; the rest keep the values
    // from ApplyDefaultProfile.
    return LoadSettingsFrom(file);
}

// Reads the fields in exactly the order SaveSettings writes them; a field added to one must be
// added to the other at the same place. A value that is whole but out of range is skipped and
// reading continues, while a short read ends it and returns 1.
int CSetup::LoadSettingsFrom(TDataFile& file)
{
    TProfile& p = profile;
    float f = 0.0f;
    uint8_t b = 0;
    uint32_t n = 0;
    // Any non-zero byte counts as on, so the profile holds only 0 or 1. The scratch variables are
    // shared by the steps below, and each is used before the next read overwrites it.
    auto flag = [&file, &b](uint8_t& field)
    {
        if (!ReadU8(file, b))
            return false;
        field = b ? 1 : 0;
        return true;
    };
    // A value outside 0 to 1, for example 1.5, is consumed but not stored, and true is still
    // returned so that the next field is read from the right place.
    auto unitFloat = [&file, &f](float& field)
    {
        if (!ReadF32Of(file, f))
            return false;
        if (IsUnitFloat(f))
            field = f;
        return true;
    };
    // Each field is taken only when read whole; reading stops at the first short or damaged one.
    bool good = ReadF32Of(file, f);
    if (good && std::isfinite(f) && f >= 0.0f)
        p.forestsDensity = f;
    // The number read last is the byte length of the text that follows. The && chain stops at the
    // first failed read, so the length is examined only if everything before it arrived.
    good = good && flag(p.particles) && flag(p.shadows) && flag(p.fog) && ReadU32Of(file, n);
    if (good)
    {
        // The length comes from the file: it must hold the text and its terminator.
        good = n >= 1 && n <= DataFileBytesLeft(file) && n <= 4096;
        if (good)
        {
            // The bytes are read at full length and then cut at the first terminator. A text of
            // two characters is stored with length 3, and c_str() drops the third byte again.
            std::string text(n, '\0');
            good = ReadExact(file, text.data(), n);
            if (good)
                p.multisampling.assign(text.c_str());
        }
    }
    good = good && flag(p.simpleCities) && flag(p.tableBorder) && flag(p.playerNameEntered);
    // These three are stored at the full size of their profile fields, so changing the size of any
    // of them changes the file format and shifts everything after it.
    good = good && ReadFixedText(file, p.loginName) && ReadFixedText(file, p.loginPassword) &&
           ReadFixedText(file, p.displayName);
    good = good && unitFloat(p.effectsVolume) && unitFloat(p.musicVolume) && ReadU32Of(file, n);
    // 0 is the custom level the settings menu sets when a single detail switch changes.
    if (good && n <= 3)
        p.globalQuality = static_cast<int32_t>(n);
    good = good && flag(p.permanentCorpses) && ReadU32Of(file, n);
    // Levels above 2 are ignored and the earlier level stays.
    if (good && n <= 2)
        p.terrainDetail = static_cast<int32_t>(n);
    good = good && flag(p.models3D) && ReadF32Of(file, f);
    // Zero, a negative number or a non-finite one would leave the mouse without a usable speed, so
    // the default is kept.
    if (good && std::isfinite(f) && f > 0.0f)
        p.mouseSpeed = f;
    return good ? 0 : 1;
}

// Returns 1 when the file cannot be opened for writing or its error flag is set after the last
// field. The fields follow one another without names or a version number, so LoadSettingsFrom must
// mirror this sequence.
int CSetup::SaveSettings() const
{
    TDataFile file;
    if (OpenDataFileForWrite(kSettingsPath, file) != 0)
        return 1;
    const TProfile& p = profile;
    WriteDataF32(file, p.forestsDensity);
    WriteU8(file, p.particles);
    WriteU8(file, p.shadows);
    WriteU8(file, p.fog);
    // The length includes the terminator, so even an empty text is stored as 1. LoadSettingsFrom
    // treats a length of 0 as damage.
    WriteDataU32(file, static_cast<uint32_t>(p.multisampling.size() + 1));
    WriteDataFile(file, p.multisampling.size() + 1, p.multisampling.c_str());
    WriteU8(file, p.simpleCities);
    WriteU8(file, p.tableBorder);
    WriteU8(file, p.playerNameEntered);
    WriteDataFile(file, sizeof(p.loginName), p.loginName);
    WriteDataFile(file, sizeof(p.loginPassword), p.loginPassword);
    WriteDataFile(file, sizeof(p.displayName), p.displayName);
    WriteDataF32(file, p.effectsVolume);
    WriteDataF32(file, p.musicVolume);
    WriteDataU32(file, static_cast<uint32_t>(p.globalQuality));
    WriteU8(file, p.permanentCorpses);
    WriteDataU32(file, static_cast<uint32_t>(p.terrainDetail));
    WriteU8(file, p.models3D);
    WriteDataF32(file, p.mouseSpeed);
    return file.error ? 1 : 0;
}

// Returns 0 only when the file opens, each checked value has the right shape and the battle's
// sections can be read. If opening fails, the previous battle stays in place; after that point it
// is replaced, so a later failure leaves a partly filled battle. The reason is kept in
// battleError.
int CSetup::LeerBattleFile(const char* name)
{
    CDtbReader reader;
    const std::string path = JoinDataPath("DATA/WORLD/", name ? name : "");
    const int opened = OpenDtbFileInDir("DATA/WORLD/", reader, name ? name : "", true);
    if (opened != 0)
    {
        // A syntax message from the reader is more exact than the general one, so it is preferred
        // when there is one.
        battleError = reader.SyntaxError().empty() ? path + ": cannot be read" : reader.SyntaxError();
        return opened;
    }
    battle = TBattleInfo{};
    // Set before the keywords are read, so an AUTHOR entry in the file replaces it.
    battle.author = "Quenvar";
    battleError.clear();
    int32_t error = 0;
    const TKeywordReader r = MakeReader(reader.Root(), "CSetup::LeerBattleFile", &error);
    // The first keyword whose value has the wrong shape is named; later ones only keep the flag.
    auto note = [&](const char* keyword)
    {
        // The error flag stays set once raised, so a keyword is blamed correctly only if this runs
        // straight after it is read. Later calls find a message already present and keep it.
        if (error && battleError.empty())
            battleError = BattleFault(path, r.Find(keyword), std::string(keyword) + " has a value of the wrong shape");
    };
    // Pairs each keyword with the address of its field, so the read and its check stay together
    // for every text. The points below use the same scheme with floats.
    for (const auto& [keyword, field] : {std::pair<const char*, std::string*>{"NAME", &battle.name},
                                         {"AUTHOR", &battle.author},
                                         {"INTRO_TEXT", &battle.introText},
                                         {"TIME_START", &battle.timeStart},
                                         {"END_GAME_DATE", &battle.endDate},
                                         {"ROADS_FILE", &battle.roadsFile}})
    {
        r.Text(keyword, *field);
        note(keyword);
    }
    r.Int("SIZE", battle.size);
    note("SIZE");
    r.Bool("ONLINE", battle.online);
    note("ONLINE");
    for (const auto& [keyword, field] : {std::pair<const char*, float*>{"OBJETIVE_POINTS", &battle.objectivePoints},
                                         {"OBJETIVE_POINTS_OFFENSIVE", &battle.offensivePoints},
                                         {"OBJETIVE_POINTS_DEFENSIVE", &battle.defensivePoints}})
    {
        r.Float(keyword, *field);
        note(keyword);
    }
    if (r.Find("OFFENSIVE_FACTION"))
    {
        const int32_t side = SideFromName(r.Word("OFFENSIVE_FACTION"));
        // An unknown side name does not fail the file; the battle then has the neutral side as its
        // attacker.
        battle.offensiveSide = side >= 0 ? side : SIDE_NEUTRAL;
        note("OFFENSIVE_FACTION");
    }
    // The set-up's value serves as the default, so Load must have run before for it to count. The
    // battle's own keyword is read afterwards and wins.
    battle.bridgeGuardians = dev.canAddBridgeGuardians;
    r.Bool("ADD_BRIDGE_GUARDIANS", battle.bridgeGuardians);
    note("ADD_BRIDGE_GUARDIANS");

    if (const TDtbNode* area = r.Find("PLAYING_AREA"))
    {
        // Copying the reader keeps the same error flag while the search moves into the nested
        // block. The lists below do the same for their entries.
        TKeywordReader a = r;
        a.block = area;
        float pos[2] = {0, 0}, size[2] = {0, 0};
        a.Float2("POS", pos);
        a.Float2("SIZE", size);
        battle.playingArea = {pos[0], pos[1], size[0], size[1]};
        battle.playingAreaPresent = 1;
        // Writing the test as a negated "greater than zero" also catches a size that is not a
        // number. A missing SIZE leaves 0 by 0 and is refused the same way.
        if (area->kind != DTB_BLOCK || !(size[0] > 0.0f && size[1] > 0.0f))
            r.ctx.SetError();
        note("PLAYING_AREA");
    }
    if (const TDtbNode* list = r.Find("BASE_CITIES"); list && list->kind == DTB_LIST)
        for (uint32_t i = 0; i < list->childCount; ++i)
        {
            TKeywordReader c = r;
            c.block = list->Child(i);
            TBaseCity city;
            c.Text("NAME", city.name);
            c.Int("PRODUCTION", city.production);
            // The country is looked up through its name key. Without the keyword the city keeps
            // its default country.
            if (const char* country = c.Word("COUNTRY"))
                city.country = CountryFromNameKey(MakeNameKey(country));
            battle.baseCities.push_back(std::move(city));
            note("BASE_CITIES");
        }
    if (const TDtbNode* list = r.Find("EXCLUDED_MAPENTS"); list && list->kind == DTB_LIST)
        for (uint32_t i = 0; i < list->childCount; ++i)
            battle.excludedMapEnts.push_back(MakeNameKey(GetDtbString(list->Child(i), &r.ctx)));
    note("EXCLUDED_MAPENTS");
    r.Int("MAXGARRISONS_ALLIES", battle.maxGarrisons[0]);
    note("MAXGARRISONS_ALLIES");
    r.Int("MAXGARRISONS_AXIS", battle.maxGarrisons[1]);
    note("MAXGARRISONS_AXIS");
    r.Int("TIMEOUTS", battle.timeouts);
    note("TIMEOUTS");

    // Gives each side a small triangle to begin with, so a side the file does not mention still
    // has a polygon of three points.
    for (TDeployPolygon& zone : battle.deployZones)
        zone.points = {{0, 0}, {1, 0}, {0, 1}};
    if (const TDtbNode* zones = r.Find("DEPLOY_ZONES"))
    {
        // The zones are found by side name, and a side without an entry is no error. Only a zone
        // that is present has to pass the point check.
        for (int32_t side = 0; side < kSideCount; ++side)
            if (const TDtbNode* list = FindDtbChild(zones, g_SideNames.Name(side), &r.ctx, false))
            {
                battle.deployZones[side].points = ReadPointList(list, r.ctx);
                // A zone of fewer than three points holds no ground: nothing could be inside it.
                if (battle.deployZones[side].points.size() < 3 && battleError.empty())
                    battleError = BattleFault(path, list,
                                              std::string("DEPLOY_ZONES: the ") + g_SideNames.Name(side) +
                                                  " zone needs at least three points");
                // Tested again apart from the message: when an earlier fault already filled
                // battleError, the text is kept but the flag must still be raised. ReadPointList
                // gives no points for a value that is not a list, so that case ends here too.
                if (battle.deployZones[side].points.size() < 3)
                    r.ctx.SetError();
            }
        note("DEPLOY_ZONES");
    }
    if (const TDtbNode* lines = r.Find("DEPLOY_FRONTIER"); lines && lines->kind == DTB_LIST)
        for (uint32_t i = 0; i < lines->childCount; ++i)
        {
            TDeployPolygon line;
            // Every child of the list is a line of its own, and unlike the zones it has no minimum
            // number of points.
            line.points = ReadPointList(lines->Child(i), r.ctx);
            battle.deployFrontier.push_back(std::move(line));
        }
    note("DEPLOY_FRONTIER");
    if (const TDtbNode* list = r.Find("OBJECTIVE_LINES"); list && list->kind == DTB_LIST)
        for (uint32_t i = 0; i < list->childCount; ++i)
        {
            TKeywordReader o = r;
            o.block = list->Child(i);
            float start[2] = {0, 0}, end[2] = {0, 0};
            o.Float2("POS_START", start);
            o.Float2("POS_END", end);
            TObjectiveLine line{{start[0], start[1]}, {end[0], end[1]}, SideFromName(o.Word("FACTION"))};
            battle.objectiveLines.push_back(line);
        }
    note("OBJECTIVE_LINES");
    if (const TDtbNode* airfields = r.Find("AIRFIELD_DATA"))
    {
        // The order fixes the index: 0 is ALLIES and 1 is AXIS, the same as for maxGarrisons
        // above.
        const char* blocks[2] = {"ALLIES", "AXIS"};
        for (int side = 0; side < 2; ++side)
        {
            TKeywordReader a = r;
            a.block = FindDtbChild(airfields, blocks[side], &r.ctx, false);
            // A side without a block keeps the default airfield numbers.
            if (!a.block)
                continue;
            TAirfieldData& d = battle.airfields[side];
            a.Int("NUM_FIGHTERS", d.fighters);
            a.Int("NUM_BOMBERS", d.bombers);
            a.Int("NUM_TRANSPORTERS", d.transporters);
            a.Int("NUM_PARATROOPERS", d.paratroopers);
            a.Int("BOMBS_CAPACITY", d.bombsCapacity);
            a.Int("SUPPLIES_CAPACITY", d.suppliesCapacity);
        }
        note("AIRFIELD_DATA");
    }
    std::string contentsError;
    // Runs after the general keywords, so a fault found earlier keeps its message. The result is
    // still an error either way.
    if (!ReadBattleSections(reader.Root(), path, battle.contents, contentsError))
    {
        if (battleError.empty())
            battleError = contentsError;
        error = 1;
    }
    // Closed only now because the nodes under the root are in use up to the sections above.
    CloseDtbFile(reader);
    return error;
}

// Keeps the set-up's own value and the profile's copy in step. The separate flag tells a table
// value of 0 apart from one that was never set, since the default is also 0.
void CSetup::SetTimeZoomTable(float fixedValue, int32_t manualStartIndex)
{
    timeZoomValue = fixedValue;
    timeZoomValueSet = 1;
    profile.fixedTimeZoom = fixedValue;
    profile.manualTimeLevel = manualStartIndex;
}

// Writes four fields that LoadBattleInfo reads back in the same order. Nothing is returned, so a
// caller learns of a failed write from the file itself. A side of -1 is written as 0xFFFFFFFF.
void CSetup::SaveBattleInfo(TDataFile& file) const
{
    WriteDataFile(file, sizeof(battleText), battleText);
    WriteDataU32(file, static_cast<uint32_t>(profile.localSide));
    WriteU8(file, battle.bridgeGuardians);
    WriteDataU32(file, static_cast<uint32_t>(profile.timeZoomMode));
}

// Reads everything into locals and checks it before storing any of it, so a short or damaged
// record leaves the current battle text, side and modes untouched.
int CSetup::LoadBattleInfo(TDataFile& file)
{
    char text[sizeof(battleText)];
    uint32_t side = 0, mode = 0;
    uint8_t guardians = 0;
    if (!ReadFixedText(file, text) || !ReadU32Of(file, side) || !ReadU8(file, guardians) || !ReadU32Of(file, mode))
        return 1;
    const int32_t localSide = static_cast<int32_t>(side);
    // The cast turns 0xFFFFFFFF back into -1, which is allowed and is also what LocalSide answers
    // without a set-up. The mode is unsigned, so an upper limit is enough for it.
    if (localSide < -1 || localSide >= kSideCount || mode > 2)
    {
        // Marks the file as failed as well, so that later reads through the helpers above stop
        // instead of going on after a bad record.
        file.error = 1;
        return 1;
    }
    std::memcpy(battleText, text, sizeof(battleText));
    profile.localSide = localSide;
    battle.bridgeGuardians = guardians ? 1 : 0;
    profile.timeZoomMode = static_cast<int32_t>(mode);
    return 0;
}

// Answers -1 when there is no set-up, so a caller must check before using the result as an index.
int32_t LocalSide()
{
    return g_pSetup ? g_pSetup->profile.localSide : -1;
}

// The developer switch and the player's own switch must both be on. Without a set-up the effects
// count as on.
bool WeatherEffectsOn()
{
    return !g_pSetup || (g_pSetup->dev.useWeather != 0 && g_pSetup->profile.affectWeather != 0);
}
