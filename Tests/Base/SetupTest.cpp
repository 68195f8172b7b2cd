/*
 * Tests CSetup from the developer file to the player's settings. DevFile writes a minimal
 * developer file with a case's extra keywords, ReadDev parses it and passes its root to
 * LeerSetupFileDev, and the fields of the setup are then checked. ApplyDefaultProfile copies those
 * values into the profile, which SaveSettings and LoadSettings move to and from Settings.DAT in
 * the working folder. Other tests read battle files, the battle part of a saved game and the
 * install key. Each test works in a temporary folder, as the settings file is found through the
 * working folder.
 */
#include "Base/Setup.h"
#include "Base/DataFile.h"
#include "Base/Dtb.h"
#include "Base/LittleEndian.h"
#include "Base/ModeNames.h"
#include "Base/NameTables.h"
#include "Base/ProgramOptions.h"
#include "Platform/InstallKey.h"
#include "Platform/MessageBox.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <utime.h>

namespace
{
using TestSupport::CScopedWorkingFolder;
using TestSupport::CTempFolder;
namespace fs = std::filesystem;

// Points the install key at a file of the test's own for its lifetime.
class CScopedInstallKey
{
public:
    // A null content leaves the path without a file, which is how a test gets a missing key; the
    // variable is set in both cases, so the real key of the machine is not read.
    explicit CScopedInstallKey(const std::string* content)
    {
        const char* old = std::getenv("VELMARRA_INSTALL_KEY");
        // Copied at once, because a later setenv may invalidate the pointer that getenv returned.
        m_old = old ? old : "";
        m_path = m_folder.Path() + "/install-key";
        if (content)
            m_folder.Write("install-key", *content);
        ::setenv("VELMARRA_INSTALL_KEY", m_path.c_str(), 1);
    }
    ~CScopedInstallKey() { ::setenv("VELMARRA_INSTALL_KEY", m_old.c_str(), 1); }
    const std::string& Path() const { return m_path; }

private:
    CTempFolder m_folder;
    std::string m_path, m_old;
};

// A key as the installer leaves it, with a version older than the one the program records, so that
// reading it has something to update.
const std::string kInstalled = "[SOFTWARE\\Quenvar\\Velmarra]\nInstall Path=/games/velmarra\nInstaller "
                               "Language=1036\nVersion=1.0\n";

// The least developer file that reads without error: every block, the required keywords.
std::string DevFile(const std::string& blocks = "", const std::string& top = "")
{
    // Takes lines such as "@SOUND .MUSIC NO" in blocks and puts each into the block it names,
    // while top goes after the required keywords, outside the blocks. A caller thus states just
    // what its case changes.
    std::string text = "[\r\n";
    for (const char* block : {"LOGS", "TRACES", "CAMERA", "DETAIL", "NET", "PRECALCS", "SOUND"})
    {
        text += std::string("  .") + block + " {\r\n";
        // The space at the end keeps a block name from matching a longer one. For "@SOUND .MUSIC
        // NO\n" the marker has 7 characters and the line ends at 16, so the 9 characters of
        // ".MUSIC NO" are copied.
        const std::string marker = std::string("@") + block + " ";
        for (size_t at = blocks.find(marker); at != std::string::npos; at = blocks.find(marker, at + 1))
            text += "    " + blocks.substr(at + marker.size(), blocks.find('\n', at) - at - marker.size()) + "\r\n";
        text += "  }\r\n";
    }
    return text +
           "  .MODO_INICIAL MODE_MAIN_MENU\r\n  .MAX_TIME_PER_FRAME \"0.25\"\r\n  .BATTLE_FILE "
           "\"01_FirstLight.BAT\"\r\n" +
           top + "]\r\n";
}

// A syntax error fails the test here, while the result of LeerSetupFileDev is returned: 0 when all
// was in order, something else when a required part was missing or had the wrong form.
int ReadDev(CSetup& setup, const std::string& text)
{
    CDtbReader reader;
    EXPECT_EQ(reader.ParseText(text), 0) << reader.SyntaxError() << "\n" << text;
    return setup.LeerSetupFileDev(reader.Root());
}

class SetupFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        // Both calls set state that belongs to the process and not to the fixture, so they are
        // made before each test and no test depends on an earlier one.
        Platform::SetHeadless(true);
        InitNameTables();
    }
    CTempFolder folder;
    CScopedWorkingFolder cwd{folder.Path()};
};

TEST_F(SetupFixture, DeveloperFileDefaults)
{
    CSetup s;
    // The blocks are present but empty, so the values below that the file does not give are the
    // reader's own defaults.
    EXPECT_EQ(ReadDev(s, DevFile()), 0);
    EXPECT_EQ(s.logs.toFile, 0);
    EXPECT_EQ(s.logs.dateInLogs, 1);
    EXPECT_EQ(s.traces.showKeys, 1);
    EXPECT_EQ(s.traces.perfRangePresent, 0);
    EXPECT_EQ(s.camera.startAngle[0], -90.0f);
    EXPECT_EQ(s.camera.startAngle[1], -45.0f);
    EXPECT_EQ(s.camera.startAngles[1], -65.0f);
    EXPECT_EQ(s.camera.centreDistance, 50000.0f);
    EXPECT_EQ(s.camera.positionPresent, 0);
    EXPECT_EQ(s.detail.screenWidth, 1024);
    EXPECT_EQ(s.detail.screenHeight, 768);
    EXPECT_EQ(s.detail.particles, 1);
    EXPECT_EQ(s.detail.shadows, 0);
    EXPECT_EQ(s.detail.hqTerrainShaders, 1);
    EXPECT_EQ(s.detail.corpses, 1) << "a set-up file without CORPSES keeps the corpses";
    EXPECT_EQ(s.net.createGame, 1);
    EXPECT_EQ(s.net.singlePlayer, 1);
    EXPECT_EQ(s.net.playerName, "<PLAYER_NAME>");
    EXPECT_EQ(s.net.checkSync, SYNC_NO);
    EXPECT_EQ(s.net.recorderMode, RECORDER_INACTIVE);
    EXPECT_EQ(s.sound.maxSimultaneous, 40);
    EXPECT_EQ(s.sound.maxDistance, 12000.0f);
    EXPECT_EQ(s.dev.startMode, MODE_MAIN_MENU);
    // The file gives seconds, "0.25", and the field holds milliseconds.
    EXPECT_EQ(s.dev.maxFrameMs, 250);
    EXPECT_EQ(s.dev.timeZoomMode, 2);
    EXPECT_EQ(s.dev.playerSide, 0);
    EXPECT_EQ(s.dev.canAddBridgeGuardians, 1);
    EXPECT_EQ(s.dev.useMinefields, 1);
    EXPECT_EQ(s.dev.useWeather, 1);
    EXPECT_STREQ(s.dev.battleFile, "01_FirstLight.BAT");
    // Records that no language was chosen, which lets ReadInstallKey take the installer's language
    // later.
    EXPECT_EQ(s.languageNotGiven, 1);
    EXPECT_TRUE(s.dev.pauseTimes.empty());
}

// Each case sets some keywords and checks the fields they fill.
TEST_F(SetupFixture, DeveloperFileOverridesAndFallbacks)
{
    struct TCase
    {
        const char* name;
        std::string blocks, top;
        // Null marks the one case handled apart in the loop, which changes a required keyword
        // instead of adding one.
        std::function<bool(const CSetup&)> check;
    };
    // One degree in radians, as a float. The pitch check compares exactly, so the reader has to
    // multiply by the same factor in the same precision.
    const float kDeg = 0.017453292f;
    // Names are not all matched alike: sync modes, terrain bitmaps and languages ignore case,
    // whereas player factions must be written exactly, so "axis" ends up neutral. An unknown name
    // is no error in these cases; it leaves a fallback value and the result stays 0.
    const TCase cases[] = {
        {"LogFileNamed", "@LOGS .LOGS_EN_FILE YES\n@LOGS .LOGFILE \"Run.log\"\n", "",
         [](const CSetup& s) { return s.logs.toFile == 1 && std::string(s.logs.fileName) == "Run.log"; }},
        {"TracesListAndRange", "@TRACES .TRACES_START ( MOTOR BRAIN )\n@TRACES .RANGE_TICKS_PERF_MEASURE ( 10 20 )\n",
         "",
         [](const CSetup& s)
         {
             return s.traces.start == std::vector<std::string>{"MOTOR", "BRAIN"} && s.traces.perfRangePresent == 1 &&
                    s.traces.perfRange[1] == 20;
         }},
        {"PitchRangeInRadians", "@CAMERA .PITCH_RANGE ( -90 -20 )\n", "",
         [kDeg](const CSetup& s)
         { return s.camera.pitchRange[0] == -90 * kDeg && s.camera.pitchRange[1] == -20 * kDeg; }},
        {"StartPositionPresent", "@CAMERA .POS_START ( 1 2 3 )\n", "",
         [](const CSetup& s) { return s.camera.positionPresent == 1 && s.camera.startPosition.z == 3.0f; }},
        {"CorpsesSwitchedOff", "@DETAIL .CORPSES NO\n", "", [](const CSetup& s) { return s.detail.corpses == 0; }},
        {"ScreenSize", "@DETAIL .SCREEN_SIZE ( 1280 720 )\n@DETAIL .MULTISAMPLING \"4X\"\n", "",
         [](const CSetup& s)
         { return s.detail.screenWidth == 1280 && s.detail.screenHeight == 720 && s.detail.multisampling == "4X"; }},
        {"TwoPlayersAreNotSinglePlayer", "@NET .NUM_PLAYERS 2\n", "",
         [](const CSetup& s) { return s.net.numPlayers == 2 && s.net.singlePlayer == 0; }},
        {"SyncNameAnyCase", "@NET .CHECK_SYNC checksum\n", "", [](const CSetup& s) { return s.net.checkSync == 1; }},
        {"UnknownSyncIsNo", "@NET .CHECK_SYNC SOMETIMES\n", "", [](const CSetup& s) { return s.net.checkSync == 2; }},
        {"UnknownRecorderIsInactive", "@NET .RECORDER_MODE TAPE\n", "",
         [](const CSetup& s) { return s.net.recorderMode == 2; }},
        {"TerrainBitmapName", "@PRECALCS .CREATE_TERRAINATTR_BITMAP cities\n", "",
         [](const CSetup& s) { return s.precalcs.createTerrainAttrBitmap == 6; }},
        {"UnknownTerrainBitmapIsNo", "@PRECALCS .CREATE_TERRAINATTR_BITMAP LAKES\n", "",
         [](const CSetup& s) { return s.precalcs.createTerrainAttrBitmap == 0; }},
        {"SoundVolumes", "@SOUND .MUSIC NO\n@SOUND .SOUNDFX_VOLUME 0.5\n", "",
         [](const CSetup& s) { return s.sound.music == 0 && s.sound.effectsVolume == 0.5f; }},
        {"UnknownStartModeIsSplash", "", "", nullptr},
        {"SideNamesAreExact", "", "  .PLAYER_FACTION axis\r\n",
         [](const CSetup& s) { return s.dev.playerSide == SIDE_NEUTRAL; }},
        {"AxisPlayer", "", "  .PLAYER_FACTION Axis\r\n", [](const CSetup& s) { return s.dev.playerSide == 1; }},
        {"UnknownTimeZoomKeepsAuto", "", "  .TIME_ZOOM_MODE WARP\r\n",
         [](const CSetup& s) { return s.dev.timeZoomMode == 2; }},
        {"ManualTimeZoom", "", "  .TIME_ZOOM_MODE MANUAL\r\n", [](const CSetup& s) { return s.dev.timeZoomMode == 1; }},
        {"WeatherSwitchedOff", "", "  .USE_WEATHER NO\r\n", [](const CSetup& s) { return s.dev.useWeather == 0; }},
        {"LanguageByName", "", "  .LANGUAGE german\r\n",
         [](const CSetup& s) { return s.dev.language == 2 && s.languageNotGiven == 0; }},
        {"UnknownLanguageIsEnglish", "", "  .LANGUAGE KLINGON\r\n",
         [](const CSetup& s) { return s.dev.language == 0 && s.languageNotGiven == 0; }},
        {"SecondDifficultyWins", "", "  .DIFFICULTY 2\r\n", [](const CSetup& s) { return s.dev.difficulty == 2; }},
        {"PauseTimesSkipNonDates", "", "  .PAUSE_TIMES ( \"1944/12/16 - 06:30\" \"soon\" \"1944/12/17 - 00:00\" )\r\n",
         [](const CSetup& s)
         {
             // The entry "soon" is no date and is dropped without an error, so the third entry
             // moves to index 1. The time 06:30 becomes 6 * 3600 + 30 * 60 = 23400 seconds.
             return s.dev.pauseTimes.size() == 2 && s.dev.pauseTimes[0].secondsOfDay == 23400.0f &&
                    s.dev.pauseTimes[1].day == 17;
         }},
        {"TestModelNameIsAKey", "", "  .TEST_MODEL YES\r\n  .TEST_MODEL_NAME \"tank_a\"\r\n",
         [](const CSetup& s) { return s.dev.testModel == 1 && s.dev.testModelName == MakeNameKey("TANK_A"); }},
    };
    for (const TCase& c : cases)
    {
        CSetup s;
        std::string text = DevFile(c.blocks, c.top);
        if (!c.check)
        {
            // Replaces the 14 characters of the valid mode name in the finished text. An unknown
            // start mode gives the splash mode and no error.
            text.replace(text.find("MODE_MAIN_MENU"), 14, "MODE_NOWHERE");
            EXPECT_EQ(ReadDev(s, text), 0) << c.name;
            EXPECT_EQ(s.dev.startMode, MODE_SPLASH) << c.name;
            continue;
        }
        EXPECT_EQ(ReadDev(s, text), 0) << c.name;
        EXPECT_TRUE(c.check(s)) << c.name;
    }
}

TEST_F(SetupFixture, MissingRequiredPartsSetTheErrorFlag)
{
    struct TCase
    {
        const char* name;
        std::string text;
        std::function<bool(const CSetup&)> check;
    };
    // The keywords are broken by changing one letter, so the file still parses and the required
    // part is simply not found. The error is reported, but reading goes on: the SOUND block of the
    // first case is still applied.
    std::string noBlock = DevFile("@SOUND .MUSIC NO\n");
    noBlock.replace(noBlock.find(".LOGS"), 5, ".LOGX");
    std::string noFrameTime = DevFile();
    noFrameTime.replace(noFrameTime.find(".MAX_TIME_PER_FRAME"), 19, ".MAX_TIME_PER_FRAMX");
    std::string noBattle = DevFile();
    noBattle.replace(noBattle.find(".BATTLE_FILE"), 12, ".BATTLE_FILX");
    const TCase cases[] = {
        {"MissingBlockStillReadsTheOthers", noBlock, [](const CSetup& s) { return s.sound.music == 0; }},
        {"MissingFrameTimeIsZero", noFrameTime, [](const CSetup& s) { return s.dev.maxFrameMs == 0; }},
        {"MissingBattleFile", noBattle, [](const CSetup& s) { return s.dev.battleFile[0] == 0; }},
        {"ReplayingNeedsAnOrdersFile", DevFile("@NET .RECORDER_MODE REPLAYING\n"),
         [](const CSetup& s) { return s.dev.startMode == MODE_SKIP_MENUS; }},
        {"ListExpectedForTraces", DevFile("@TRACES .TRACES_START MOTOR\n"), nullptr},
        {"BoolGivenAsAList", DevFile("@SOUND .MUSIC ( YES )\n"), nullptr},
    };
    for (const TCase& c : cases)
    {
        CSetup s;
        EXPECT_NE(ReadDev(s, c.text), 0) << c.name;
        // Cases without a check are about the result alone: a value of the wrong form, a list for
        // a word or the reverse, must be reported.
        if (c.check)
        {
            EXPECT_TRUE(c.check(s)) << c.name;
        }
    }
}

TEST_F(SetupFixture, ReplayingAlwaysStartsTheSkipMenusMode)
{
    for (const char* mode : {"MODE_MAIN_MENU", "MODE_GAME", "MODE_NOWHERE"})
    {
        CSetup s;
        // With the orders file given, the result is 0 for all three modes. Replaying decides the
        // start mode whatever the file asks for, even when the name is unknown.
        std::string text = DevFile("@NET .RECORDER_MODE replaying\n@NET .ORDERS_FILE \"OUTPUT/Orders.DAT\"\n");
        text.replace(text.find("MODE_MAIN_MENU"), 14, mode);
        EXPECT_EQ(ReadDev(s, text), 0) << mode;
        EXPECT_EQ(s.dev.startMode, MODE_SKIP_MENUS) << mode;
        EXPECT_STREQ(s.net.ordersFile, "OUTPUT/Orders.DAT");
    }
}

TEST_F(SetupFixture, AllDesyncOptionsOverrideWhatWasGiven)
{
    CSetup s;
    // The file asks for other values in its NET block, and the switch comes after that block. It
    // must win over them, so it cannot merely fill in what was left out.
    ASSERT_EQ(ReadDev(s, DevFile("@NET .CHECK_SYNC FULL\n@NET .RECORDER_MODE INACTIVE\n@NET .CHECK_VERSION NO\n",
                                 "  .ALL_DESYNC_OPTIONS YES\r\n")),
              0);
    EXPECT_EQ(s.net.checkSync, SYNC_CHECKSUM);
    EXPECT_EQ(s.net.recorderMode, RECORDER_RECORDING);
    EXPECT_EQ(s.net.checkVersion, 1);
    const uint8_t flags[] = {s.logs.toFile,    s.logs.detailedDump,  s.logs.gameOrders, s.logs.motorFile,
                             s.logs.brainFile, s.logs.unitPositions, s.logs.shots};
    for (uint8_t f : flags)
        EXPECT_EQ(f, 1);
    EXPECT_EQ(s.logs.killRelations, 0) << "not one of the desync logs";
    EXPECT_EQ(s.dev.startMode, MODE_MAIN_MENU) << "recording does not change the start mode";
}

TEST_F(SetupFixture, ProfileTakesTheDeveloperValuesAndCutsTheNameTo8)
{
    CSetup s;
    ASSERT_EQ(ReadDev(s, DevFile("@NET .PLAYER_NAME \"Commander Valmont\"\n@DETAIL .SHADOWS YES\n"
                                 "@SOUND .MUSIC_VOLUME 0.25\n",
                                 "  .PLAYER_FACTION Axis\r\n")),
              0);
    s.ApplyDefaultProfile();
    // The login fields hold eight characters and a terminator, so "Commander Valmont" is cut to
    // "Commande". The password comes from a default text that is cut in the same way.
    EXPECT_STREQ(s.profile.loginName, "Commande");
    EXPECT_STREQ(s.profile.loginPassword, "<PLAYER_");
    EXPECT_STREQ(s.profile.displayName, "DEFAULT");
    EXPECT_EQ(s.profile.localSide, 1);
    EXPECT_EQ(s.profile.shadows, 1);
    EXPECT_EQ(s.profile.musicVolume, 0.25f);
    EXPECT_STREQ(s.battleText, "01_FirstLight.BAT");
    ASSERT_EQ(s.SaveSettings(), 0);
    const std::string bytes = TestSupport::ReadFile(folder.Path() + "/Settings.DAT");
    // Adds up to 15: the density takes 4 bytes, three switches 3, the text length 4, the empty
    // text's terminator 1 and three more switches 3. The length field itself therefore starts at
    // byte 7.
    const size_t nameAt = 4 + 3 + 4 + 1 + 3; // multisampling empty: n = 1 and one zero byte
    // Makes sure the bytes exist before substr is called, as substr throws when it starts past the
    // end.
    ASSERT_GT(bytes.size(), nameAt + 9);
    EXPECT_EQ(bytes.substr(7, 5), std::string("\x01\x00\x00\x00\x00", 5));
    EXPECT_EQ(bytes.substr(nameAt, 9), std::string("Commande\0", 9));
}

// A profile unlike the defaults in every field.
void FillProfile(CSetup& s)
{
    CSetup::TProfile& p = s.profile;
    p.forestsDensity = 0.5f;
    p.particles = 0;
    p.shadows = 1;
    p.fog = 1;
    p.multisampling = "8X";
    p.simpleCities = 1;
    p.tableBorder = 0;
    p.playerNameEntered = 1;
    // Eight letters, the longest login name that fits the nine-byte field with its terminator.
    std::strcpy(p.loginName, "marlinne");
    std::strcpy(p.loginPassword, "secret");
    std::strcpy(p.displayName, "Colonel of Marlinne");
    p.effectsVolume = 0.3f;
    p.musicVolume = 0.7f;
    p.globalQuality = 1;
    p.permanentCorpses = 0;
    p.terrainDetail = 0;
    p.models3D = 0;
    p.mouseSpeed = 2.5f;
}

// Compares the fields that Settings.DAT stores, so a field added to the file has to be added here
// as well. The names are compared as text, which ignores what lies behind the terminator. The
// local side and the time zoom mode are left out because they travel with SaveBattleInfo instead.
bool SameProfile(const CSetup::TProfile& a, const CSetup::TProfile& b)
{
    return a.forestsDensity == b.forestsDensity && a.particles == b.particles && a.shadows == b.shadows &&
           a.fog == b.fog && a.multisampling == b.multisampling && a.simpleCities == b.simpleCities &&
           a.tableBorder == b.tableBorder && a.playerNameEntered == b.playerNameEntered &&
           std::string(a.loginName) == b.loginName && std::string(a.loginPassword) == b.loginPassword &&
           std::string(a.displayName) == b.displayName && a.effectsVolume == b.effectsVolume &&
           a.musicVolume == b.musicVolume && a.globalQuality == b.globalQuality &&
           a.permanentCorpses == b.permanentCorpses && a.terrainDetail == b.terrainDetail && a.models3D == b.models3D &&
           a.mouseSpeed == b.mouseSpeed;
}

TEST_F(SetupFixture, SettingsRoundTripInTheirExactLayout)
{
    CSetup written;
    FillProfile(written);
    ASSERT_EQ(written.SaveSettings(), 0);
    const std::string bytes = TestSupport::ReadFile(folder.Path() + "/Settings.DAT");
    // The fields in file order, 90 bytes in all: density, three switches, text length, text, three
    // switches, the three names, two volumes, quality, corpses, terrain detail, models and mouse
    // speed. A changed size means that settings saved earlier no longer line up.
    EXPECT_EQ(bytes.size(), 4u + 3 + 4 + 3 + 3 + 9 + 9 + 33 + 4 + 4 + 4 + 1 + 4 + 1 + 4);
    // The stored length counts the terminator, so "8X" is written as 3 followed by three bytes.
    EXPECT_EQ(ReadU32LE(reinterpret_cast<const uint8_t*>(bytes.data()) + 7), 3u);
    EXPECT_EQ(bytes.substr(11, 3), std::string("8X\0", 3));

    CSetup read;
    EXPECT_EQ(read.LoadSettings(), 0);
    EXPECT_TRUE(SameProfile(read.profile, written.profile));
}

// Every detail level from custom (0) to high (3) survives a restart; a larger value is refused and
// the level in force stays, while the fields after it are still read.
TEST_F(SetupFixture, DetailLevelsFromCustomToHighSurviveARestart)
{
    const std::pair<uint32_t, int32_t> cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, -7}, {0xFFFFFFFFu, -7}};
    for (auto [stored, expected] : cases)
    {
        {
            CSetup written;
            FillProfile(written);
            written.profile.globalQuality = static_cast<int32_t>(stored);
            ASSERT_EQ(written.SaveSettings(), 0);
        }
        CSetup read;
        // A marker outside the valid levels: finding it again after the load shows that the stored
        // value was refused, not replaced by some default. The mouse speed, the last field, shows
        // that reading went on.
        read.profile.globalQuality = -7;
        EXPECT_EQ(read.LoadSettings(), 0) << stored;
        EXPECT_EQ(read.profile.globalQuality, expected) << stored;
        EXPECT_EQ(read.profile.mouseSpeed, 2.5f) << stored;
    }
}

TEST_F(SetupFixture, ShortOrDamagedSettingsKeepWhatWasNotRead)
{
    CSetup source;
    FillProfile(source);
    source.SaveSettings();
    const std::string good = TestSupport::ReadFile(folder.Path() + "/Settings.DAT");
    std::string hugeLength = good;
    // The length of the multisampling text is at byte 7, behind the density and three switches. A
    // reader must check it against the bytes left before it reserves room for it.
    WriteU32LE(reinterpret_cast<uint8_t*>(hugeLength.data()) + 7, 0x7FFFFFF0u);
    std::string zeroLength = good;
    WriteU32LE(reinterpret_cast<uint8_t*>(zeroLength.data()) + 7, 0u);
    std::string unterminated = good;
    // With the two letters of "8X" stored, the login name starts at 4 + 3 + 4 + 3 + 3 = 17.
    for (size_t i = 17; i < 17 + 9; ++i)
        unterminated[i] = 'Z'; // the login name fills its nine bytes with no terminator
    std::string badVolume = good;
    // The effects volume lies behind the three names, which take 9 + 9 + 33 = 51 bytes, so it
    // starts at byte 68.
    WriteU32LE(reinterpret_cast<uint8_t*>(badVolume.data()) + 17 + 51, 0x7FC00000u); // NaN effects volume

    struct TCase
    {
        const char* name;
        std::string bytes;
        std::function<bool(const CSetup::TProfile&, const CSetup::TProfile&)> check; // (read, defaults)
    };
    // The cuts fall inside chosen fields. Five bytes hold the density and one switch, 12 end after
    // the first of the three text bytes, and 50 lie within the display name, which spans 35 to 67.
    // What was complete before the cut is applied, and the field that was cut keeps its default.
    const TCase cases[] = {
        {"Empty", "", [](auto& r, auto& d) { return SameProfile(r, d); }},
        {"OnlyTheDensity", good.substr(0, 5),
         [](auto& r, auto& d) { return r.forestsDensity == 0.5f && r.particles == 0 && r.fog == d.fog; }},
        {"CutInsideTheMultisamplingText", good.substr(0, 12),
         [](auto& r, auto& d) { return r.fog == 1 && r.multisampling == d.multisampling; }},
        {"CutInsideTheDisplayName", good.substr(0, 50),
         [](auto& r, auto& d)
         { return std::string(r.loginPassword) == "secret" && std::string(r.displayName) == d.displayName; }},
        {"MissingTheMouseSpeed", good.substr(0, good.size() - 1),
         [](auto& r, auto& d) { return r.models3D == 0 && r.mouseSpeed == d.mouseSpeed; }},
        {"LengthLargerThanTheFile", hugeLength,
         [](auto& r, auto& d)
         { return r.fog == 1 && r.multisampling == d.multisampling && r.simpleCities == d.simpleCities; }},
        {"ZeroLengthHasNoRoomForTheTerminator", zeroLength,
         [](auto& r, auto& d) { return r.fog == 1 && r.multisampling == d.multisampling; }},
        {"NameWithoutTerminator", unterminated,
         [](auto& r, auto&)
         { return std::string(r.loginName) == "ZZZZZZZZ" && std::string(r.loginPassword) == "secret"; }},
        {"NotANumberVolumeIsSkipped", badVolume,
         [](auto& r, auto& d) { return r.effectsVolume == d.effectsVolume && r.musicVolume == 0.7f; }},
    };
    for (const TCase& c : cases)
    {
        folder.Write("Settings.DAT", c.bytes);
        CSetup read;
        // Both setups start from the same defaults, so a field that was not read must equal its
        // counterpart in the second one.
        read.ApplyDefaultProfile();
        CSetup defaults;
        defaults.ApplyDefaultProfile();
        const int result = read.LoadSettings();
        EXPECT_TRUE(c.check(read.profile, defaults.profile)) << c.name;
        // Two of the cases have their full length and merely a bad value in one field. They count
        // as a success, while the cut files and the wrong text lengths must return an error.
        EXPECT_EQ(result != 0, c.bytes != good && std::string(c.name) != "NameWithoutTerminator" &&
                                   std::string(c.name) != "NotANumberVolumeIsSkipped")
            << c.name;
    }
    fs::remove(folder.Path() + "/Settings.DAT");
    CSetup missing;
    EXPECT_EQ(missing.LoadSettings(), 1);
}

TEST_F(SetupFixture, BattleFileFixtureFillsTheBattleDescription)
{
    // Nested inside the fixture's own working folder, which is in force again once this object is
    // destroyed at the end of the test.
    CScopedWorkingFolder fixtures(TestSupport::SourceDir() + "/Tests/Fixtures/Battle");
    CSetup s;
    s.dev.canAddBridgeGuardians = 1;
    ASSERT_EQ(s.LeerBattleFile("Valmont_Crossings.BAT"), 0);
    const TBattleInfo& b = s.battle;
    EXPECT_EQ(b.name, "The Valmont Crossings");
    EXPECT_EQ(b.author, "Velmarra tests");
    EXPECT_EQ(b.size, 2);
    EXPECT_EQ(b.online, 1);
    EXPECT_EQ(b.timeStart, "1944/12/16 - 06:30");
    EXPECT_EQ(b.objectivePoints, 150.5f);
    EXPECT_EQ(b.defensivePoints, -250.0f);
    EXPECT_EQ(b.offensiveSide, SIDE_AXIS);
    EXPECT_EQ(b.roadsFile, "Valmont.RDS");
    EXPECT_EQ(b.bridgeGuardians, 0);
    EXPECT_EQ(b.playingAreaPresent, 1);
    // The sizes of the lists are asserted before their elements are read where an index could
    // otherwise run past the end.
    EXPECT_EQ(b.playingArea.w, 100000.0f);
    ASSERT_EQ(b.baseCities.size(), 2u);
    EXPECT_EQ(b.baseCities[0].name, "Valmont");
    EXPECT_EQ(b.baseCities[0].country, 7);
    EXPECT_EQ(b.baseCities[1].production, 7);
    ASSERT_EQ(b.excludedMapEnts.size(), 2u);
    // Excluded entries are stored as name keys and not as text, so the expected name has to be
    // turned into a key first.
    EXPECT_TRUE(b.excludedMapEnts[0] == MakeNameKey("BRIDGE_SARLENNE_NORTH"));
    EXPECT_EQ(b.maxGarrisons[1], 3);
    EXPECT_EQ(b.timeouts, 2);
    EXPECT_EQ(b.deployZones[0].points.size(), 4u);
    EXPECT_EQ(b.deployZones[1].points[2].y, 6000.0f);
    ASSERT_EQ(b.deployZones[2].points.size(), 3u) << "a side the file leaves out keeps the unit triangle";
    EXPECT_EQ(b.deployZones[2].points[1].x, 1.0f);
    ASSERT_EQ(b.deployFrontier.size(), 2u);
    EXPECT_EQ(b.deployFrontier[1].points.size(), 3u);
    ASSERT_EQ(b.objectiveLines.size(), 1u);
    EXPECT_EQ(b.objectiveLines[0].end.y, 40.0f);
    EXPECT_EQ(b.objectiveLines[0].side, SIDE_ALLIES);
    EXPECT_EQ(b.airfields[0].paratroopers, 4);
    EXPECT_EQ(b.airfields[1].fighters, 5);
    EXPECT_EQ(b.airfields[2].fighters, 0);
}

TEST_F(SetupFixture, BattleFileErrors)
{
    CSetup s;
    EXPECT_NE(s.LeerBattleFile("Nowhere.BAT"), 0);
    // LeerBattleFile takes a bare name and looks for it under DATA/WORLD in the working folder.
    folder.Write("DATA/WORLD/Bad.BAT", "[ .NAME ( not a text ) .SIZE 3 ]\r\n");
    // Left over from an earlier battle on purpose. The faulty NAME must clear it, so that a failed
    // load does not show the old battle's name, while the SIZE behind it is still taken and the
    // absent author gets its default.
    s.battle.name = "previous";
    EXPECT_NE(s.LeerBattleFile("Bad.BAT"), 0);
    EXPECT_EQ(s.battle.size, 3) << "the rest is still read";
    EXPECT_EQ(s.battle.author, "Quenvar");
    EXPECT_EQ(s.battle.name, "");
}

TEST_F(SetupFixture, BattleInfoRoundTripAndRefusal)
{
    CSetup out;
    std::strcpy(out.battleText, "03_TheCorridor.bat");
    out.profile.localSide = 1;
    out.battle.bridgeGuardians = 1;
    out.profile.timeZoomMode = 0;
    {
        TDataFile file;
        ASSERT_EQ(OpenDataFileForWrite("head.dat", file), 0);
        out.SaveBattleInfo(file);
        EXPECT_EQ(file.error, 0);
    }
    std::string good = TestSupport::ReadFile(folder.Path() + "/head.dat");
    // The layout is the battle text with 256 bytes, the side with 4, the bridge guardians with 1
    // and the time zoom mode with 4, which puts the side at byte 256.
    ASSERT_EQ(good.size(), 256u + 4 + 1 + 4);
    std::string badSide = good, unterminated = good;
    WriteU32LE(reinterpret_cast<uint8_t*>(badSide.data()) + 256, 7);
    std::fill(unterminated.begin(), unterminated.begin() + 256, 'b');
    struct TCase
    {
        const char* name;
        std::string bytes;
        int result;
    } cases[] = {{"Good", good, 0},
                 {"Short", good.substr(0, 260), 1},
                 {"SideOutOfRange", badSide, 1},
                 {"TextWithoutTerminator", unterminated, 0}};
    for (const TCase& c : cases)
    {
        folder.Write("head.dat", c.bytes);
        TDataFile file;
        ASSERT_EQ(OpenDataFile("head.dat", file), 0);
        CSetup in;
        // A value that no good file here produces. It must survive a refusal, also in the short
        // file where the side itself was present, so the side may be taken over only after the
        // whole section has been read and checked.
        in.profile.localSide = -1;
        EXPECT_EQ(in.LoadBattleInfo(file), c.result) << c.name;
        EXPECT_EQ(in.profile.localSide, c.result == 0 ? 1 : -1) << c.name;
        // Holds for the text filled with 256 letters too: it is accepted, but shortened so that a
        // terminator fits.
        EXPECT_LT(std::strlen(in.battleText), sizeof(in.battleText)) << c.name;
        if (c.result == 0)
        {
            EXPECT_EQ(in.battle.bridgeGuardians, 1) << c.name;
        }
    }
}

TEST_F(SetupFixture, InstallKeyGivesTheLanguageAndRecordsTheVersion)
{
    CScopedInstallKey key(&kInstalled);
    CSetup s;
    // Allows the installer's language to be used; the second setup below clears it and keeps the
    // language it already has.
    s.languageNotGiven = 1;
    s.ReadInstallKey();
    EXPECT_EQ(s.dev.language, 3) << "French, from the installer";
    EXPECT_STREQ(s.dev.version, "1.1");
    // Opened again from the file, to prove that the new version was written to the key and not
    // just shown in the setup.
    Platform::CInstallKey store;
    ASSERT_TRUE(store.Open(kInstallKeyPath));
    EXPECT_EQ(store.Get("Version"), std::optional<std::string>("1.1"));

    CSetup given;
    given.dev.language = 2;
    given.languageNotGiven = 0;
    given.ReadInstallKey();
    EXPECT_EQ(given.dev.language, 2) << "the developer file's language stands";
}

// The game program the patch brings records its own version over the base game's; a developer
// program, which has none, shows the installation's and leaves the key as it is.
TEST_F(SetupFixture, EachProgramRecordsItsOwnVersionAndADeveloperProgramNone)
{
    CScopedInstallKey key(&kInstalled);
    // The options are global to the process, so the version is put back at the end for the tests
    // that follow.
    const std::string saved = g_programOptions.programVersion;
    struct TCase
    {
        const char* program;
        // The cases share one key and depend on their order. An empty program version shows what
        // the case before it recorded: 1.2 after the patched program, 1.1 after the base one. The
        // recorded version may therefore also go down.
        const char* recorded;
    } cases[] = {{kPatchedProgramVersionText, "1.2"}, {"", "1.2"}, {kProgramVersionText, "1.1"}, {"", "1.1"}};
    for (const TCase& c : cases)
    {
        g_programOptions.programVersion = c.program;
        CSetup s;
        s.ReadInstallKey();
        EXPECT_STREQ(s.dev.version, c.recorded) << "program version \"" << c.program << "\"";
        Platform::CInstallKey store;
        ASSERT_TRUE(store.Open(kInstallKeyPath));
        EXPECT_EQ(store.Get("Version"), std::optional<std::string>(c.recorded)) << c.program;
    }
    g_programOptions.programVersion = saved;
}

TEST_F(SetupFixture, InstallKeyIsNotRewrittenWhenTheVersionMatches)
{
    const std::string current = "[SOFTWARE\\Quenvar\\Velmarra]\nInstall Path=/games/velmarra\nVersion=1.1\n";
    CScopedInstallKey key(&current);
    // Sets the time of the last change far into the past. If the key were written at all, even
    // with the same content, the file would get the current time and the comparison below would
    // fail.
    struct utimbuf old
    {
        1000000, 1000000
    };
    ASSERT_EQ(::utime(key.Path().c_str(), &old), 0);
    CSetup s;
    s.ReadInstallKey();
    struct stat info;
    ASSERT_EQ(::stat(key.Path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mtime, 1000000) << "a key that needs no change is only read";
    EXPECT_STREQ(s.dev.version, "1.1");
}

using SetupDeathTest = SetupFixture;

// The alias gives this suite a name ending in DeathTest, and GoogleTest runs such suites before
// the others, while few threads are likely to exist.
TEST_F(SetupDeathTest, MissingInstallKeyEndsWithCode3)
{
    const std::string otherKey = "[SOFTWARE\\Someone\\Else]\nVersion=2.0\n";
    // Covers a key file that is absent and one that exists but has no section for this program;
    // both must end the same way.
    for (const std::string* content : {static_cast<const std::string*>(nullptr), &otherKey})
    {
        CScopedInstallKey key(content);
        // The statement runs in a child process, so the exit with code 3 does not end the test
        // run. The expected text is matched against what the child writes to its error output.
        EXPECT_EXIT(
            {
                Platform::SetHeadless(true);
                CSetup s;
                s.ReadInstallKey();
            },
            testing::ExitedWithCode(3), "Critical Error: Velmarra seems to be not properly installed");
        EXPECT_EQ(fs::exists(key.Path()), content != nullptr) << "a missing key is never created";
    }
}

TEST_F(SetupFixture, ShippedSetupFilesLoadForAPlayer)
{
    fs::create_directories(folder.Path() + "/DATA");
    // The shipped files are copied, so that loading them works on the temporary folder and files
    // written there do not touch the source tree.
    fs::copy(TestSupport::SourceDir() + "/Data/DATA/SETUP", folder.Path() + "/DATA/SETUP", fs::copy_options::recursive);
    CScopedInstallKey key(&kInstalled);
    CSetup s;
    // Load takes in the whole chain: setup files, profile, battle text and install key. That is
    // why a key has to be in place first, and why the version below is the program's 1.1 and not
    // the key's 1.0.
    ASSERT_EQ(s.Load(), 0);
    EXPECT_EQ(s.fullScreen, 0);
    EXPECT_EQ(s.detail.screenWidth, 1280);
    EXPECT_EQ(s.detail.screenHeight, 720);
    EXPECT_EQ(s.dev.language, 0);
    EXPECT_EQ(s.sound.music, 1);
    EXPECT_EQ(s.sound.sound, 1);
    EXPECT_EQ(s.dev.startMode, MODE_SPLASH);
    EXPECT_EQ(s.net.recorderMode, RECORDER_INACTIVE);
    EXPECT_STREQ(s.battleText, "01_FirstLight.BAT");
    EXPECT_STREQ(s.dev.version, "1.1");
}

TEST_F(SetupFixture, LoadFailsWithoutTheDeveloperFileAndWritesSettingsOnDestruction)
{
    CScopedInstallKey key(&kInstalled);
    {
        CSetup s;
        // There is no DATA folder here, so loading fails, yet the attempt is enough for the
        // destructor to write the settings. The changed mouse speed must therefore be in the file
        // afterwards.
        EXPECT_NE(s.Load(), 0);
        s.profile.mouseSpeed = 3.0f;
    }
    CSetup again;
    ASSERT_EQ(again.LoadSettings(), 0);
    EXPECT_EQ(again.profile.mouseSpeed, 3.0f);
    fs::remove(folder.Path() + "/Settings.DAT");
    {
        CSetup neverLoaded;
    }
    EXPECT_FALSE(fs::exists(folder.Path() + "/Settings.DAT")) << "defaults never overwrite the player's settings";
}
} // namespace
