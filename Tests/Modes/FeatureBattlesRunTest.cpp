// Which shipped battle lets a player meet each feature: a table of rows (the feature, the battle,
// the game hours it takes to show, what in the battle view's lines shows it, and the player's
// orders the feature needs, if any). Each battle of the table runs headless in the battle view,
// with its computer playing and the player giving the row's orders (or none), for the most hours
// its rows name; every row's event is found in the lines (the entry line of garrisons, the hour
// lines, the message log's lines, the reinforcements arrived, the air log and the battle's end),
// and a second run at the same time prints the same lines.
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// True when `line` shows the row's event (`lastHour`: the hour line before it, empty before the first).
using TFeatureShows = bool (*)(const std::string& line, const std::string& lastHour);

struct TFeatureRow
{
    const char* feature;
    const char* battle;
    int hours;
    TFeatureShows shows;
    // The player's orders file (see the battle view's --orders), or none: nobody gives orders.
    const char* orders = nullptr;
};

// The sum of the numbers that follow each `key` in `line` (e.g. " dry " counts both sides).
long FeatureSumAfter(const std::string& line, const std::string& key)
{
    long sum = 0;
    for (size_t at = line.find(key); at != std::string::npos; at = line.find(key, at + key.size()))
        sum += std::strtol(line.c_str() + at + key.size(), nullptr, 10);
    return sum;
}

bool FeatureHourLine(const std::string& line)
{
    return line.rfind("hour ", 0) == 0;
}

bool ShowsDeliveries(const std::string& line, const std::string&)
{
    return FeatureHourLine(line) && FeatureSumAfter(line, " cities ") + FeatureSumAfter(line, " depots ") > 0;
}

bool ShowsDryUnit(const std::string& line, const std::string&)
{
    return FeatureHourLine(line) && FeatureSumAfter(line, " dry ") > 0;
}

// The depots each side holds by an hour line; false when it names none.
bool FeatureDepotsHeld(const std::string& line, long (&held)[2])
{
    const size_t at = line.find(" depots held allies ");
    return at != std::string::npos &&
           std::sscanf(line.c_str() + at, " depots held allies %ld axis %ld", &held[0], &held[1]) == 2;
}

// One side holds fewer depots than at the last hour line and the other more.
bool ShowsDepotTaken(const std::string& line, const std::string& lastHour)
{
    long now[2] = {0, 0}, before[2] = {0, 0};
    if (!FeatureHourLine(line) || !FeatureDepotsHeld(line, now) || !FeatureDepotsHeld(lastHour, before))
        return false;
    return (now[0] - before[0]) * (now[1] - before[1]) < 0;
}

bool ShowsBridgeBlown(const std::string& line, const std::string&)
{
    return FeatureHourLine(line) && FeatureSumAfter(line, " bridges blown ") > 0;
}

// A bridge brought back into use: the hour line's count of bridges repaired, after the blown ones.
bool ShowsBridgeRepaired(const std::string& line, const std::string&)
{
    const size_t at = line.find(" bridges blown ");
    unsigned blown = 0, repaired = 0;
    return FeatureHourLine(line) && at != std::string::npos &&
           std::sscanf(line.c_str() + at, " bridges blown %u repaired %u", &blown, &repaired) == 2 && repaired > 0;
}

bool ShowsMineHit(const std::string& line, const std::string&)
{
    return FeatureHourLine(line) && FeatureSumAfter(line, " mine hits ") > 0;
}

bool ShowsGarrisons(const std::string& line, const std::string&)
{
    return line.rfind("garrisons ", 0) == 0 &&
           FeatureSumAfter(line, "garrisons Allies ") + FeatureSumAfter(line, " Axis ") > 0;
}

bool ShowsAirRaid(const std::string& line, const std::string&)
{
    return line.rfind("air tick ", 0) == 0 && line.find(" -> BOMBING ") != std::string::npos;
}

bool ShowsWeatherChange(const std::string& line, const std::string&)
{
    return line.rfind("history ", 0) == 0 && line.find(" Weather changed to ") != std::string::npos;
}

bool ShowsReinforcements(const std::string& line, const std::string&)
{
    return line.rfind("arrived \"", 0) == 0;
}

// A temporary bridge laid in the hour: the hour line's count after the bridges standing.
bool ShowsTempBridgeLaid(const std::string& line, const std::string&)
{
    const size_t at = line.find(" temp bridges ");
    unsigned standing = 0, laid = 0;
    return FeatureHourLine(line) && at != std::string::npos &&
           std::sscanf(line.c_str() + at, " temp bridges %u laid %u", &standing, &laid) == 2 && laid > 0;
}

bool ShowsBunkerBlown(const std::string& line, const std::string&)
{
    return FeatureHourLine(line) && FeatureSumAfter(line, " bunkers blown ") > 0;
}

bool FeatureBattleWonBy(const std::string& line, const char* side)
{
    return line.rfind("battle ends ", 0) == 0 && line.find(std::string(": winner ") + side + " ") != std::string::npos;
}

bool ShowsAxisWinning(const std::string& line, const std::string&)
{
    return FeatureBattleWonBy(line, "Axis");
}

// The attacker short of its objective when the end date passes: the defender wins on points.
bool ShowsAlliesWinning(const std::string& line, const std::string&)
{
    return FeatureBattleWonBy(line, "Allies");
}

// A paratrooper drop left at least one battalion on the ground: "air tick T SIDE group N
// paratroopers landed K units ...".
bool ShowsParatroopersLanding(const std::string& line, const std::string&)
{
    return line.rfind("air tick ", 0) == 0 && FeatureSumAfter(line, " paratroopers landed ") > 0;
}

// A dropped supply parcel landed and the places around it took some of its load.
bool ShowsSupplyDrop(const std::string& line, const std::string&)
{
    return line.rfind("air tick ", 0) == 0 && line.find(" supplies landed at ") != std::string::npos &&
           FeatureSumAfter(line, " handed on ") > 0;
}

// Grouped by battle and orders; each battle runs for the most hours its rows name.
constexpr TFeatureRow kFeatureRows[] = {
    {"the Allies winning", "01_FirstLight.BAT", 13, ShowsAlliesWinning},
    // The computer's side never lays a temporary bridge nor blows a bunker: a player meets them by
    // ordering his pioneers to, which these rows' orders do as his unit panel would.
    {"a temporary bridge", "04_SpearheadNorth.bat", 2, ShowsTempBridgeLaid, "DATA/DEV/04_SpearheadNorth_Orders.txt"},
    {"a bunker blown", "12_Counterattack.bat", 4, ShowsBunkerBlown, "BunkerSabotage.txt"},
    // The computer repairs a bridge only when its side's strategic factor stands above 6.5, far
    // ahead on points, which no shipped battle's points give: a player meets the repair by ordering
    // his engineers to mend a bridge that is down.
    {"a bridge repaired", "09_TheRiverLine.bat", 5, ShowsBridgeRepaired, "BridgeRepair.txt"},
    {"supply deliveries", "14_DriveToThePort.bat", 1, ShowsDeliveries},
    {"a unit running dry", "14_DriveToThePort.bat", 1, ShowsDryUnit},
    {"garrisons", "14_DriveToThePort.bat", 1, ShowsGarrisons},
    {"an air raid", "13_AlternativePlan.bat", 1, ShowsAirRaid},
    {"a depot changing hands", "07_CentralThrust.bat", 3, ShowsDepotTaken},
    {"a bridge blown", "09_TheRiverLine.bat", 4, ShowsBridgeBlown},
    {"a minefield hit", "09_TheRiverLine.bat", 1, ShowsMineHit},
    {"weather changes", "09_TheRiverLine.bat", 4, ShowsWeatherChange},
    // The Allied player who gives no order loses the encircled town's garrison and the relief
    // column to the Axis in the battle's first day.
    {"the Axis winning", "11_TheSalient.bat", 21, ShowsAxisWinning},
    {"reinforcements", "11_TheSalient.bat", 5, ShowsReinforcements},
    {"paratroopers", "13_AlternativePlan.bat", 2, ShowsParatroopersLanding},
    // The computer flies a supply drop only when a planning hour's draw picks it while a place of
    // its side is short, which battle 13's first hours never bring together: a player meets the
    // drop by sending his transports over a depot of his own that the roads are still filling.
    {"a supply drop", "13_AlternativePlan.bat", 8, ShowsSupplyDrop, "SupplyDrop.txt"},
};

// The lines the rows read and the two runs must print alike.
std::string FeatureKeptLines(const std::string& out)
{
    std::istringstream lines(out);
    std::string line, kept;
    while (std::getline(lines, line))
        for (const char* prefix :
             {"garrisons ", "hour ", "history ", "arrived ", "air ", "battle ends ", "order line "})
            if (line.rfind(prefix, 0) == 0)
            {
                kept += line + "\n";
                break;
            }
    return kept;
}

// One battle's run: the battle and the player's orders (empty: none). An orders file of the
// game's data (DATA/...) is read from the installation, any other from Tests/Fixtures/Orders.
struct TFeatureRun
{
    std::string battle;
    std::string orders;
};

bool operator==(const TFeatureRun& a, const TFeatureRun& b)
{
    return a.battle == b.battle && a.orders == b.orders;
}

// How a failing test names its run.
void PrintTo(const TFeatureRun& run, std::ostream* out)
{
    *out << run.battle << (run.orders.empty() ? "" : " with the orders " + run.orders);
}

TFeatureRun FeatureRunOf(const TFeatureRow& row)
{
    return {row.battle, row.orders ? row.orders : ""};
}

std::string FeatureOrdersOption(const std::string& orders)
{
    if (orders.empty())
        return "";
    const std::string path =
        orders.rfind("DATA/", 0) == 0 ? orders : TestSupport::SourceDir() + "/Tests/Fixtures/Orders/" + orders;
    return " --orders '" + path + "'";
}

TestSupport::TProgramRun RunFeatureBattle(const TFeatureRun& run, int hours)
{
    TestSupport::CTempFolder folder;
    TestSupport::LinkRunFolderData(folder.Path());
    return TestSupport::RunInstalledProgram("velmarra-devview", folder.Path(),
                                            "--view battle --headless --quit-after-frames 1 --particles off "
                                            "--log-air --battle " +
                                                run.battle + " --game-hours " + std::to_string(hours) +
                                                FeatureOrdersOption(run.orders));
}

std::vector<TFeatureRun> FeatureRuns()
{
    std::vector<TFeatureRun> runs;
    for (const TFeatureRow& row : kFeatureRows)
        if (std::find(runs.begin(), runs.end(), FeatureRunOf(row)) == runs.end())
            runs.push_back(FeatureRunOf(row));
    return runs;
}

class FeatureBattlesRun : public testing::TestWithParam<TFeatureRun>
{
};

// One battle per test, so the battles share the machine's cores; its two runs go side by side.
TEST_P(FeatureBattlesRun, EachRowsEventShowsInItsHoursAlikeInTwoRuns)
{
    const TFeatureRun& run = GetParam();
    int hours = 0;
    for (const TFeatureRow& row : kFeatureRows)
        if (FeatureRunOf(row) == run)
            hours = std::max(hours, row.hours);
    auto second = std::async(std::launch::async, RunFeatureBattle, run, hours);
    const TestSupport::TProgramRun first = RunFeatureBattle(run, hours);
    const TestSupport::TProgramRun again = second.get();
    ASSERT_EQ(first.exitCode, 0) << first.err;
    ASSERT_EQ(again.exitCode, 0) << again.err;
    const std::string kept = FeatureKeptLines(first.out);
    // Each row's event, within the hours the row names.
    for (const TFeatureRow& row : kFeatureRows)
    {
        if (!(FeatureRunOf(row) == run))
            continue;
        std::istringstream lines(kept);
        std::string line, lastHour;
        int hour = 0;
        bool shown = false;
        // An hour's line closes it; the message log's lines and arrivals printed after it are its own.
        while (!shown && std::getline(lines, line) && !(FeatureHourLine(line) && ++hour > row.hours))
        {
            shown = row.shows(line, lastHour);
            if (FeatureHourLine(line))
                lastHour = line;
        }
        EXPECT_TRUE(shown) << row.feature << " in " << row.hours << " hours of " << run.battle << ":\n" << kept;
    }
    EXPECT_EQ(FeatureKeptLines(again.out), kept);
}

// A battle's test is named by its number; a run with the player's orders adds that.
INSTANTIATE_TEST_SUITE_P(Battles, FeatureBattlesRun, testing::ValuesIn(FeatureRuns()),
                         [](const testing::TestParamInfo<TFeatureRun>& info) {
                             return info.param.battle.substr(0, 2) +
                                    (info.param.orders.empty() ? "" : "_PlayersOrders");
                         });
} // namespace
