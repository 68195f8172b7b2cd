// Runs the developer viewer's battle view on the first battle from the build's run folder,
// headless: the game's own start fills the world with every kind the battle and its map make,
// and the hour lines (tick, date, checksum, entity count) come out the same on a second run with
// the particles off at another window size. The first battle's scripted orders are
// submitted at their ticks and two runs trace every tick alike; over three hours with them both
// sides fire, and the road columns keep to the roads to the bridge; a bad orders file stops the
// view; a battle whose end date passes prints its end once. A road column's tank battalion shows
// its models at the pixel the view prints for it, and later further along its road; a game saved
// after an hour and loaded again goes on as the run that was not stopped.
#include "Base/NameTables.h"
#include "BattleOrders.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// The first battle's river bridge, where its guardian battalion stands, and open ground of the
// Allied rear, both as --look-at takes them.
constexpr const char* kBridgePoint = "102366 214855";
constexpr const char* kOpenGroundPoint = "84000 197000";
constexpr const char* kBattleRun = "--view battle --headless --quit-after-frames 1 --battle 01_FirstLight.BAT "
                                   "--game-hours 4";

std::string HourLines(const std::string& out)
{
    return TestSupport::TextOfLinesStarting(out, "hour ");
}

TEST(BattleViewProgram, TheFirstBattlePopulatesAndRunsTheSameHoursEveryTime)
{
    const TestSupport::TProgramRun first =
        TestSupport::RunInstalledProgram("velmarra-devview", TestSupport::RunDir(), kBattleRun);
    ASSERT_EQ(first.exitCode, 0) << first.err;
    // Two supply depots along the long road from Varennois to Pfaffenried and Ortenbruck, none at a
    // crossroad: the only crossroad in the area, east of Pfaffenried, lies within a depot's least
    // distance of the hamlet Ortenbruck, and no road in the area leads into the Allied rear.
    for (const char* line : {"DIVISION: 2\n", "REGIMENT: 3\n", "CITY: 10\n", "TOWN: 30\n", "VILLAGE: 80\n",
                             "BRIDGE_LIGHT: 1\n", "SUPPLY_DEPOT: 2\n", "AIRFIELD: 2\n", "BUNKER: 2\n", "MINEFIELD: 1\n",
                             "garrisons Allies 1 Axis 0, bridge guardians 1,"})
        EXPECT_NE(first.out.find(line), std::string::npos) << line << "\n" << first.out;
    // Nine battalions of the armies, the bridge's guardian and the Allies' garrison: the Axis
    // artillery stands in Pfaffenried, where no garrison is put beside a unit.
    EXPECT_NE(first.out.find("BATTALION: 11\n"), std::string::npos) << first.out;
    const std::string hours = HourLines(first.out);
    EXPECT_EQ(std::count(hours.begin(), hours.end(), '\n'), 4) << first.out;

    // Run again in a folder of its own whose loose developer set-up asks for an 800 x 600 window,
    // without particles: what only shows differs, the world's hours do not.
    TestSupport::CTempFolder smaller;
    TestSupport::LinkRunFolderData(smaller.Path());
    std::string setupDev = TestSupport::ReadFile(TestSupport::SourceDir() + "/Data/DATA/SETUP/SetupDev.DTB");
    const std::string size = ".SCREEN_SIZE                ( 1280 720 )";
    const size_t at = setupDev.find(size);
    ASSERT_NE(at, std::string::npos) << "the developer set-up names its window size";
    setupDev.replace(at, size.size(), ".SCREEN_SIZE                ( 800 600 )");
    smaller.Write("DATA/SETUP/SetupDev.DTB", setupDev);
    const TestSupport::TProgramRun plain = TestSupport::RunInstalledProgram(
        "velmarra-devview", smaller.Path(), std::string(kBattleRun) + " --particles off");
    ASSERT_EQ(plain.exitCode, 0) << plain.err;
    EXPECT_EQ(HourLines(plain.out), hours);
}

// A battle view run that looks down at a point: its printed camera place and its screenshot.
struct TLookAtRun
{
    TestSupport::TProgramRun run;
    float ground = 0.0f;
    float eye[3] = {};
    bool printed = false;
    TestSupport::TScreenshot shot;
};

// Runs the view with --look-at `asked` and reads the line it prints for the map point `point`.
TLookAtRun LookAt(const std::string& asked, const std::string& point)
{
    TestSupport::CTempFolder out;
    const std::string png = out.Path() + "/look.png";
    TLookAtRun result;
    result.run = TestSupport::RunInstalledProgram("velmarra-devview", TestSupport::RunDir(),
                                                  "--view battle --headless --quit-after-frames 1 --battle "
                                                  "01_FirstLight.BAT --game-hours 0 --particles off --screenshot '" +
                                                      png + "' --look-at " + asked);
    const std::string line = "look-at " + point;
    const size_t at = result.run.out.find(line + " ground ");
    result.printed =
        at != std::string::npos && std::sscanf(result.run.out.c_str() + at + line.size(), " ground %f camera %f %f %f",
                                               &result.ground, &result.eye[0], &result.eye[1], &result.eye[2]) == 4;
    EXPECT_TRUE(TestSupport::ReadScreenshot(png, result.shot)) << result.run.err;
    return result;
}

// The share of pixels whose colour differs by more than a little between two pictures.
double ChangedShare(const TestSupport::TScreenshot& a, const TestSupport::TScreenshot& b)
{
    if (a.width != b.width || a.height != b.height || a.argb.empty())
        return 0.0;
    size_t changed = 0;
    for (size_t i = 0; i < a.argb.size(); ++i)
        for (int shift : {0, 8, 16})
            if (std::abs(static_cast<int>((a.argb[i] >> shift) & 0xFFu) -
                         static_cast<int>((b.argb[i] >> shift) & 0xFFu)) > 24)
            {
                ++changed;
                break;
            }
    return static_cast<double>(changed) / static_cast<double>(a.argb.size());
}

TEST(BattleViewProgram, LookAtStandsTheCameraOverThePointLookingDownAt50Degrees)
{
    // The bridge asked by its name, in another case than the battle's.
    const TLookAtRun bridge = LookAt("'Morvelle bridge 7'", kBridgePoint);
    ASSERT_EQ(bridge.run.exitCode, 0) << bridge.run.err;
    ASSERT_TRUE(bridge.printed) << bridge.run.out;
    // 1500 above the ground there, and set back so that a 50 degree view meets the point.
    EXPECT_NEAR(bridge.eye[2] - bridge.ground, 1500.0f, 0.5f);
    const float x = std::strtof(kBridgePoint, nullptr);
    const float y = std::strtof(std::strchr(kBridgePoint, ' '), nullptr);
    EXPECT_NEAR(std::hypot(bridge.eye[0] - x, bridge.eye[1] - y), 1500.0f / std::tan(50.0f * 0.017453292f), 1.0f);

    const TLookAtRun open = LookAt(kOpenGroundPoint, kOpenGroundPoint);
    ASSERT_EQ(open.run.exitCode, 0) << open.run.err;
    EXPECT_TRUE(open.printed) << open.run.out;
    EXPECT_GT(ChangedShare(bridge.shot, open.shot), 0.2) << "another place fills the picture";
}

TEST(BattleViewProgram, LookAtRefusesAHalfPointAndAPlaceTheBattleLacks)
{
    const TestSupport::TProgramRun half =
        TestSupport::RunInstalledProgram("velmarra-devview", TestSupport::RunDir(),
                                         "--view battle --headless --battle 01_FirstLight.BAT --look-at 5 north");
    EXPECT_EQ(half.exitCode, 2);
    EXPECT_NE(half.err.find("--look-at needs a map point X Y or a place's name"), std::string::npos) << half.err;

    const TestSupport::TProgramRun nowhere = TestSupport::RunInstalledProgram(
        "velmarra-devview", TestSupport::RunDir(),
        "--view battle --headless --quit-after-frames 1 --battle 01_FirstLight.BAT --look-at Nowhere");
    EXPECT_NE(nowhere.exitCode, 0);
    EXPECT_NE(nowhere.err.find("--look-at: nothing in the battle is named Nowhere"), std::string::npos) << nowhere.err;
}

// Two hundredths of a game hour at the view's highest speed: 180 ticks of 0.4 game seconds.
constexpr const char* kOrdersRun = "--view battle --headless --quit-after-frames 1 --battle 01_FirstLight.BAT "
                                   "--game-hours 0.02 --orders DATA/DEV/01_FirstLight_Orders.txt --tick-trace";

TEST(BattleViewProgram, TheFirstBattlesOrdersGoInAtTheirTicksAndTwoRunsTraceAlike)
{
    const TestSupport::TProgramRun first =
        TestSupport::RunInstalledProgram("velmarra-devview", TestSupport::RunDir(), kOrdersRun);
    ASSERT_EQ(first.exitCode, 0) << first.err;
    // Two road columns a side to the bridge, an attack, a hold, a ranged artillery attack; the
    // pack's orders file is read, every unit it names is found at its tick.
    for (const char* line : {"order line 7 tick 1 1st Infantry Battalion MOVE: submitted\n",
                             "order line 8 tick 1 1st Tank Battalion MOVE: submitted\n",
                             "order line 9 tick 1 1st Panzer Battalion MOVE: submitted\n",
                             "order line 10 tick 1 1st Grenadier Battalion MOVE: submitted\n",
                             "order line 12 tick 20 1st Infantry Battalion ATTACK: submitted\n",
                             "order line 14 tick 20 1st Engineer Battalion HOLD: submitted\n",
                             "order line 16 tick 40 1st Field Artillery Battalion ATTACK_RANGE: submitted\n"})
        EXPECT_NE(first.out.find(line), std::string::npos) << line << first.out;
    const std::string orders = TestSupport::TextOfLinesStarting(first.out, "order ");
    EXPECT_EQ(std::count(orders.begin(), orders.end(), '\n'), 7) << orders;
    const std::string ticks = TestSupport::TextOfLinesStarting(first.out, "tick ");
    ASSERT_EQ(std::count(ticks.begin(), ticks.end(), '\n'), 180) << first.out;
    EXPECT_EQ(ticks.rfind("tick 1 checksum ", 0), 0u);
    EXPECT_NE(ticks.find("\ntick 180 checksum "), std::string::npos);

    const TestSupport::TProgramRun second =
        TestSupport::RunInstalledProgram("velmarra-devview", TestSupport::RunDir(), kOrdersRun);
    ASSERT_EQ(second.exitCode, 0) << second.err;
    EXPECT_EQ(TestSupport::TextOfLinesStarting(second.out, "order "), orders);
    EXPECT_EQ(TestSupport::TextOfLinesStarting(second.out, "tick "), ticks);
}

// Three game hours of the first battle with its scripted orders: the road columns' marches, the
// Allied attack at the bridge, and both sides' guns shelling the other's units.
// The scripted orders alone move the units: the computer opponent is kept passive.
constexpr const char* kOrdersHoursRun = "--view battle --headless --quit-after-frames 1 --battle 01_FirstLight.BAT "
                                        "--game-hours 3 --orders DATA/DEV/01_FirstLight_Orders.txt --passive-computer";

// What an hour line and a column line say.
struct THourShots
{
    unsigned allies = 0, axis = 0;
};
struct TColumnLine
{
    std::string name;
    float x = 0.0f, y = 0.0f, toGo = 0.0f;
    unsigned offRoad = 0, moving = 0;
};

std::vector<THourShots> ShotsByHour(const std::string& out)
{
    std::vector<THourShots> shots;
    std::istringstream lines(HourLines(out));
    std::string line;
    while (std::getline(lines, line))
    {
        THourShots hour;
        const size_t at = line.find(" shots allies ");
        if (at != std::string::npos)
            std::sscanf(line.c_str() + at, " shots allies %u axis %u", &hour.allies, &hour.axis);
        shots.push_back(hour);
    }
    return shots;
}

// The column lines printed after the last hour line.
std::vector<TColumnLine> LastColumns(const std::string& out)
{
    std::vector<TColumnLine> columns;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line))
    {
        if (line.rfind("hour ", 0) == 0)
            columns.clear();
        if (line.rfind("column \"", 0) != 0)
            continue;
        const size_t close = line.find('"', 8);
        TColumnLine column;
        column.name = line.substr(8, close - 8);
        std::sscanf(line.c_str() + close + 1, " at %f %f to go %f off road %u of %u", &column.x, &column.y,
                    &column.toGo, &column.offRoad, &column.moving);
        columns.push_back(column);
    }
    return columns;
}

// The column lines printed after each hour line, hour by hour.
std::vector<std::vector<TColumnLine>> ColumnsByHour(const std::string& out)
{
    std::vector<std::vector<TColumnLine>> hours;
    for (size_t at = out.find("hour "); at != std::string::npos; at = out.find("hour ", at + 1))
        if (at == 0 || out[at - 1] == '\n')
        {
            const size_t next = out.find("\nhour ", at);
            hours.push_back(LastColumns(out.substr(0, next == std::string::npos ? out.size() : next + 1)));
        }
    return hours;
}

TEST(BattleViewProgram, WithTheOrdersBothSidesFireAndTheRoadColumnsKeepToTheRoadsToTheBridge)
{
    const TestSupport::TProgramRun first =
        TestSupport::RunInstalledProgram("velmarra-devview", TestSupport::RunDir(), kOrdersHoursRun);
    ASSERT_EQ(first.exitCode, 0) << first.err;
    // The Axis guns are ordered at the Allied infantry an hour into its march, then at the tanks;
    // the Allied guns at the grenadiers' column, beyond their own sight.
    for (const char* line : {"order line 18 tick 9000 1st Artillery Battalion ATTACK_RANGE: submitted\n",
                             "order line 20 tick 18000 1st Artillery Battalion ATTACK_RANGE: submitted\n"})
        EXPECT_NE(first.out.find(line), std::string::npos) << line << first.out;
    const std::vector<THourShots> shots = ShotsByHour(first.out);
    ASSERT_EQ(shots.size(), 3u) << first.out;
    for (size_t hour = 1; hour < shots.size(); ++hour)
    {
        EXPECT_GT(shots[hour].allies, shots[hour - 1].allies) << "hour " << hour + 1 << "\n" << first.out;
        EXPECT_GT(shots[hour].axis, shots[hour - 1].axis) << "hour " << hour + 1 << "\n" << first.out;
    }

    // Two columns a side, each on the roads from the first road it reached to the bridge, within
    // 1500 of it at an hour line; the Allied ones (the player's) at their march's end then. Later
    // the guns may break a column at the bridge and send it back off the road.
    std::vector<std::string> arrived;
    for (const std::vector<TColumnLine>& columns : ColumnsByHour(first.out))
    {
        ASSERT_EQ(columns.size(), 4u) << first.out;
        for (const TColumnLine& column : columns)
        {
            if (std::find(arrived.begin(), arrived.end(), column.name) != arrived.end() ||
                std::hypot(column.x - 102366.0f, column.y - 214855.0f) >= 1500.0f)
                continue;
            arrived.push_back(column.name);
            EXPECT_GT(column.moving, 20u) << column.name << " marched";
            if (column.name == "1st Infantry Battalion" || column.name == "1st Tank Battalion")
            {
                EXPECT_EQ(column.offRoad, 0u) << column.name;
                EXPECT_LT(column.toGo, 300.0f) << column.name;
            }
        }
    }
    EXPECT_EQ(arrived.size(), 4u) << "every column reached the bridge\n" << first.out;
    // Until the fighting at the bridge turns them aside, the Axis columns keep to the roads too.
    const size_t secondHour = first.out.find("hour tick 18003 ");
    ASSERT_NE(secondHour, std::string::npos) << first.out;
    for (const TColumnLine& column : LastColumns(first.out.substr(0, first.out.find("hour ", secondHour + 1))))
        if (column.name == "1st Panzer Battalion" || column.name == "1st Grenadier Battalion")
            EXPECT_EQ(column.offRoad, 0u) << column.name << " by the second hour";

    const TestSupport::TProgramRun second =
        TestSupport::RunInstalledProgram("velmarra-devview", TestSupport::RunDir(), kOrdersHoursRun);
    ASSERT_EQ(second.exitCode, 0) << second.err;
    EXPECT_EQ(HourLines(second.out), HourLines(first.out));
    EXPECT_EQ(TestSupport::TextOfLinesStarting(second.out, "column "),
              TestSupport::TextOfLinesStarting(first.out, "column "));
}

TEST(BattleViewProgram, AnOrderForAUnitTheWorldDoesNotHoldIsReportedAndTheRunGoesOn)
{
    TestSupport::CTempFolder folder;
    folder.Write("orders.txt", "1 \"No Such Battalion\" HOLD 0 0 - -\n"
                               "1 \"1st Pioneer Battalion\" ATTACK 0 0 - \"Nobody\"\n");
    const TestSupport::TProgramRun run = TestSupport::RunInstalledProgram(
        "velmarra-devview", TestSupport::RunDir(),
        "--view battle --headless --quit-after-frames 1 --battle 01_FirstLight.BAT --game-hours 0.001 --orders " +
            folder.Path() + "/orders.txt");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("order line 1 tick 1 No Such Battalion HOLD: no unit named \"No Such Battalion\"\n"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("order line 2 tick 1 1st Pioneer Battalion ATTACK: no unit named \"Nobody\"\n"),
              std::string::npos)
        << run.out;
}

struct TBadOrders
{
    const char* text;
    const char* error;
};

// Each bad line of an orders file is refused, naming the line and what is wrong with it.
TEST(BattleOrders, ABadLineIsRefusedNamingItsNumberAndItsFault)
{
    InitNameTables();
    const TBadOrders cases[] = {
        {"1 \"1st Tank Battalion\" MARCH 1 2 - -\n", "line 1: the command MARCH is not in the command table"},
        {"# fine\n\n5 \"1st Tank Battalion\" ATTACK 1 2 - -\n", "line 3: the command ATTACK needs a target unit"},
        {"5 \"1st Tank Battalion\" HOLD 1 2 - \"Garrison\"\n", "line 1: the command HOLD takes no target"},
        {"-3 \"1st Tank Battalion\" HOLD 1 2 - -\n", "line 1: the tick -3 is not a whole number from 0"},
        {"3 \"1st Tank Battalion\" MOVE 1 two r -\n", "line 1: the point 1 two is not two numbers"},
        {"3 \"1st Tank Battalion\" MOVE 1 2 rx -\n", "line 1: the flags rx are not"},
        {"3 \"1st Tank Battalion MOVE 1 2 r -\n", "line 1: has an unclosed quote"},
        {"3 \"1st Tank Battalion\" MOVE 1 2\n", "line 1: needs 7 fields"},
        {"3 AirGroup_USA COMM_SET_VALUE 4\n", "line 1: needs 5 fields: TICK UNIT COMM_SET_VALUE INDEX VALUE"},
        {"3 AirGroup_USA INC_VALUE 4 1\n", "line 1: needs 4 fields: TICK UNIT INC_VALUE INDEX"},
        {"3 AirGroup_USA DEC_VALUE four\n", "line 1: the value index four is not a whole number from 0"},
        {"3 AirGroup_USA TOGGLE_VALUE 1 -1\n", "line 1: the value -1 is not a whole number from 0"},
    };
    for (const TBadOrders& c : cases)
    {
        std::vector<BattleView::TScriptedOrder> orders;
        std::string error;
        EXPECT_FALSE(BattleView::ParseOrders(c.text, orders, error)) << c.text;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.text << error;
    }
}

// The view given an orders file that does not read stops before its battle starts, naming the line.
TEST(BattleViewProgram, AnOrdersFileThatDoesNotReadStopsTheViewNamingTheLine)
{
    TestSupport::CTempFolder folder;
    folder.Write("orders.txt", "# fine\n\n5 \"1st Tank Battalion\" ATTACK 1 2 - -\n");
    const TestSupport::TProgramRun run = TestSupport::RunInstalledProgram(
        "velmarra-devview", TestSupport::RunDir(),
        "--view battle --headless --quit-after-frames 1 --battle 01_FirstLight.BAT --orders " + folder.Path() +
            "/orders.txt");
    EXPECT_NE(run.exitCode, 0);
    EXPECT_NE(run.err.find("line 3: the command ATTACK needs a target unit"), std::string::npos) << run.err;
    EXPECT_EQ(run.out.find("hour "), std::string::npos) << "no battle was played\n" << run.out;
}

TEST(BattleViewProgram, ABattleEndsOnPointsOnceItsEndDatePasses)
{
    // The first battle with its end an hour after its start, as a loose file of a folder of its own.
    TestSupport::CTempFolder folder;
    TestSupport::LinkRunFolderData(folder.Path());
    std::string battle = TestSupport::ReadFile(TestSupport::SourceDir() + "/Data/DATA/WORLD/01_FirstLight.BAT");
    const std::string end = "\"1944/12/16 - 18:00\"";
    const size_t at = battle.find(end);
    ASSERT_NE(at, std::string::npos) << "the first battle ends at 18:00";
    battle.replace(at, end.size(), "\"1944/12/16 - 07:00\"");
    folder.Write("DATA/WORLD/Short.BAT", battle);
    const TestSupport::TProgramRun run = TestSupport::RunInstalledProgram(
        "velmarra-devview", folder.Path(),
        "--view battle --headless --quit-after-frames 1 --battle Short.BAT --game-hours 1.5");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const size_t line = run.out.find("battle ends ");
    ASSERT_NE(line, std::string::npos) << run.out;
    EXPECT_NE(run.out.find("date 1944/12/16 07:00 by POINTS: winner ", line), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("battle ends ", line + 1), std::string::npos) << "printed once\n" << run.out;
}
// A battle view run with the first battle's orders that looks down at a point of the Allied tank
// column's road and shows where the column's tank battalion stands: its printed places and its
// screenshot.
struct TUnitShot
{
    TestSupport::TProgramRun run;
    float at[3] = {};
    float ground = 0.0f;
    int32_t screen[2] = {};
    bool printed = false;
    TestSupport::TScreenshot shot;
};

constexpr const char* kColumnLook = "87850 211600";
constexpr const char* kColumnUnit = "1st Tank Battalion";

TUnitShot ColumnShot(const char* hours)
{
    // A folder of its own: the view switches other runs leave in the run folder would change
    // what the two pictures show.
    TestSupport::CTempFolder out;
    TestSupport::LinkRunFolderData(out.Path());
    const std::string png = out.Path() + "/unit.png";
    TUnitShot result;
    result.run = TestSupport::RunInstalledProgram(
        "velmarra-devview", out.Path(),
        std::string("--view battle --headless --quit-after-frames 3 --battle 01_FirstLight.BAT --orders "
                    "DATA/DEV/01_FirstLight_Orders.txt --particles off --game-hours ") +
            hours + " --look-at " + kColumnLook + " --show-unit '" + kColumnUnit + "' --screenshot '" + png + "'");
    const std::string line = std::string("unit ") + kColumnUnit + " at ";
    const size_t at = result.run.out.find(line);
    result.printed =
        at != std::string::npos &&
        std::sscanf(result.run.out.c_str() + at + line.size(), "%f %f %f ground %f screen %d %d", &result.at[0],
                    &result.at[1], &result.at[2], &result.ground, &result.screen[0], &result.screen[1]) == 6;
    EXPECT_TRUE(TestSupport::ReadScreenshot(png, result.shot)) << result.run.err;
    return result;
}

// The share of the pixels of the square of half side `half` about (x, y) that differ by more
// than a little between two pictures of one size.
double ChangedShareAround(const TestSupport::TScreenshot& a, const TestSupport::TScreenshot& b, int32_t x, int32_t y,
                          int32_t half)
{
    int32_t changed = 0, all = 0;
    for (int32_t py = y - half; py <= y + half; ++py)
        for (int32_t px = x - half; px <= x + half; ++px)
        {
            if (px < 0 || py < 0 || px >= static_cast<int32_t>(a.width) || py >= static_cast<int32_t>(a.height))
                continue;
            ++all;
            const uint32_t p = a.Rgb(px, py), q = b.Rgb(px, py);
            for (int shift : {0, 8, 16})
                if (std::abs(static_cast<int>((p >> shift) & 0xFFu) - static_cast<int>((q >> shift) & 0xFFu)) > 24)
                {
                    ++changed;
                    break;
                }
        }
    return all > 0 ? static_cast<double>(changed) / all : 0.0;
}

// The Allied tank column, seen from one camera at two game times: the tank battalion stands on
// the ground at the pixel printed for it and its models are drawn there; later it shows further
// along its road, and the ground it left shows again. Ground far from both stays as it was.
TEST(BattleViewProgram, AColumnShowsItsModelsWhereItStandsAndLaterFurtherAlongItsRoad)
{
    const TUnitShot early = ColumnShot("0.05");
    const TUnitShot later = ColumnShot("0.15");
    for (const TUnitShot* shot : {&early, &later})
    {
        ASSERT_EQ(shot->run.exitCode, 0) << shot->run.err;
        ASSERT_TRUE(shot->printed) << shot->run.out;
        EXPECT_NEAR(shot->at[2], shot->ground, 1.0f) << "on the ground";
        ASSERT_EQ(shot->shot.width, early.shot.width);
        ASSERT_EQ(shot->shot.height, early.shot.height);
        EXPECT_GE(shot->screen[0], 0);
        EXPECT_GE(shot->screen[1], 0);
        EXPECT_LT(shot->screen[0], static_cast<int32_t>(shot->shot.width));
        EXPECT_LT(shot->screen[1], static_cast<int32_t>(shot->shot.height));
    }
    EXPECT_GT(std::hypot(later.at[0] - early.at[0], later.at[1] - early.at[1]), 500.0f) << "the column marched on";
    EXPECT_GT(std::hypot(later.screen[0] - early.screen[0], later.screen[1] - early.screen[1]), 60.0)
        << "elsewhere in the picture";

    constexpr int32_t kHalf = 12;
    EXPECT_GT(ChangedShareAround(early.shot, later.shot, early.screen[0], early.screen[1], kHalf), 0.2)
        << "the models stood at the first place";
    EXPECT_GT(ChangedShareAround(early.shot, later.shot, later.screen[0], later.screen[1], kHalf), 0.2)
        << "the models stand at the second place";
    // The vehicles' paint, at their full size, where they stand and not where they are not: their
    // models lie darker than the ground the other picture shows there, whatever the hour's light.
    // At the first place the tanks stand on a pale patch of ground, which leaves fewer of their pixels
    // darker than the field the later picture shows there.
    const auto darker =
        [](const TestSupport::TScreenshot& shot, const TestSupport::TScreenshot& other, const int32_t* at)
    {
        const auto brightest = [](uint32_t rgb) {
            return std::max({(rgb >> 16) & 0xFFu, (rgb >> 8) & 0xFFu, rgb & 0xFFu});
        };
        int32_t count = 0;
        for (int32_t y = at[1] - kHalf; y <= at[1] + kHalf; ++y)
            for (int32_t x = at[0] - kHalf; x <= at[0] + kHalf; ++x)
                if (x >= 0 && y >= 0 && x < static_cast<int32_t>(shot.width) && y < static_cast<int32_t>(shot.height) &&
                    brightest(shot.Rgb(x, y)) + 24 < brightest(other.Rgb(x, y)))
                    ++count;
        return count;
    };
    // Where the unit is not, its pale plate in the other picture can still leave some of the
    // plain ground darker than the plate: far fewer pixels than its models darken where it stands.
    const int32_t earlyHere = darker(early.shot, later.shot, early.screen);
    const int32_t laterHere = darker(later.shot, early.shot, later.screen);
    EXPECT_GE(earlyHere, 30);
    EXPECT_LT(darker(later.shot, early.shot, early.screen) * 2, earlyHere);
    EXPECT_GE(laterHere, 30);
    EXPECT_LT(darker(early.shot, later.shot, later.screen) * 2, laterHere);
    // The corner of the picture farthest from both places.
    const int32_t w = static_cast<int32_t>(early.shot.width), h = static_cast<int32_t>(early.shot.height);
    int32_t corner[2] = {}, farthest = -1;
    for (const int32_t x : {3 * kHalf, w - 3 * kHalf})
        for (const int32_t y : {3 * kHalf, h - 3 * kHalf})
        {
            const int32_t apart = std::min(std::abs(x - early.screen[0]) + std::abs(y - early.screen[1]),
                                           std::abs(x - later.screen[0]) + std::abs(y - later.screen[1]));
            if (apart > farthest)
            {
                farthest = apart;
                corner[0] = x;
                corner[1] = y;
            }
        }
    EXPECT_LT(ChangedShareAround(early.shot, later.shot, corner[0], corner[1], kHalf), 0.05)
        << "the ground away from the column";
}

// The first battle with its orders saved after game hour 2 (units on the move, in contact, shells
// in the air) and loaded in another run: the loaded game prints the hours 3 and 4 as the run that
// went on did, and saved again before its first tick it is the same file byte for byte.
TEST(BattleViewProgram, AGameSavedAfterAnHourGoesOnAfterItsLoadAsTheRunThatWasNotStopped)
{
    TestSupport::CTempFolder folder;
    TestSupport::LinkRunFolderData(folder.Path());
    const TestSupport::TProgramRun whole = TestSupport::RunInstalledProgram(
        "velmarra-devview", folder.Path(),
        std::string(kBattleRun) + " --orders DATA/DEV/01_FirstLight_Orders.txt --save-at 2 S.DAT");
    ASSERT_EQ(whole.exitCode, 0) << whole.err;
    ASSERT_NE(whole.out.find("saved S.DAT at tick "), std::string::npos) << whole.out;
    const std::string saved = TestSupport::ReadFile(folder.Path() + "/SAVED_GAMES/S.DAT");
    ASSERT_GT(saved.size(), 1000u);
    EXPECT_EQ(saved.compare(0, 4, "GXRV"), 0);

    const TestSupport::TProgramRun loaded = TestSupport::RunInstalledProgram(
        "velmarra-devview", folder.Path(),
        "--view battle --headless --quit-after-frames 1 --load S.DAT --game-hours 4 --save-at 2 AGAIN.DAT "
        "--orders DATA/DEV/01_FirstLight_Orders.txt");
    ASSERT_EQ(loaded.exitCode, 0) << loaded.err;
    EXPECT_NE(loaded.out.find("loaded S.DAT at tick "), std::string::npos) << loaded.out;
    EXPECT_EQ(TestSupport::TextOfLinesStarting(loaded.out, "order "), "")
        << "the orders given before the save are not given again";
    std::string lastHours = HourLines(whole.out);
    for (int hour = 0; hour < 2; ++hour)
        lastHours.erase(0, lastHours.find('\n') + 1);
    EXPECT_EQ(HourLines(loaded.out), lastHours) << whole.out << loaded.out;
    EXPECT_TRUE(TestSupport::ReadFile(folder.Path() + "/SAVED_GAMES/AGAIN.DAT") == saved)
        << "a loaded game saved before its first tick is its saved game again";
}

// A battle other than the set-up's default one, saved after its first hour and loaded: the saved
// game names that battle, and the loaded game (its playing area, roads and supplies) prints its
// second hour as the run that was not stopped.
TEST(BattleViewProgram, ASavedGameOfAnotherBattleLoadsThatBattle)
{
    TestSupport::CTempFolder folder;
    TestSupport::LinkRunFolderData(folder.Path());
    const std::string battle = "09_TheRiverLine.bat";
    const TestSupport::TProgramRun whole = TestSupport::RunInstalledProgram(
        "velmarra-devview", folder.Path(),
        "--view battle --headless --quit-after-frames 1 --particles off --game-hours 2 --battle " + battle +
            " --save-at 1 S.DAT");
    ASSERT_EQ(whole.exitCode, 0) << whole.err;
    const std::string saved = TestSupport::ReadFile(folder.Path() + "/SAVED_GAMES/S.DAT");
    ASSERT_GT(saved.size(), 8 + battle.size());
    EXPECT_EQ(saved.compare(8, battle.size(), battle), 0) << "the saved game names its battle";

    const TestSupport::TProgramRun loaded = TestSupport::RunInstalledProgram(
        "velmarra-devview", folder.Path(),
        "--view battle --headless --quit-after-frames 1 --particles off --game-hours 2 --load S.DAT");
    ASSERT_EQ(loaded.exitCode, 0) << loaded.err;
    std::string secondHour = HourLines(whole.out);
    secondHour.erase(0, secondHour.find('\n') + 1);
    ASSERT_FALSE(secondHour.empty()) << whole.out;
    EXPECT_EQ(HourLines(loaded.out), secondHour) << whole.out << loaded.out;
}

// A saved game that names a battle the folder lacks, or is no saved game, stops the view with a
// line saying why.
TEST(BattleViewProgram, ASavedGameThatCannotLoadStopsTheView)
{
    TestSupport::CTempFolder folder;
    TestSupport::LinkRunFolderData(folder.Path());
    folder.Write("SAVED_GAMES/JUNK.DAT", "not a saved game");
    folder.Write("SAVED_GAMES/GONE.DAT", std::string("GXRV\x07\0\0\0GONE.BA\0\0\0\0", 19));
    for (const char* name : {"JUNK.DAT", "GONE.DAT", "MISSING.DAT"})
    {
        const TestSupport::TProgramRun run = TestSupport::RunInstalledProgram(
            "velmarra-devview", folder.Path(),
            std::string("--view battle --headless --quit-after-frames 1 --game-hours 1 --load ") + name);
        EXPECT_NE(run.exitCode, 0) << name;
        EXPECT_NE(run.err.find(std::string("the saved game ") + name + " does not load"), std::string::npos) << run.err;
        EXPECT_EQ(HourLines(run.out), "") << name;
    }
}
} // namespace
