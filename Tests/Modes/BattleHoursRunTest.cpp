// Every shipped battle played for six game hours headless in the battle view, the computer on both
// sides (the player only looks on): the view exits cleanly with nothing on the error stream but
// the game's own line each game hour with the world's checksum (the game's errors, refused orders,
// message boxes and the sanitizers all write there), its hour lines come one a game hour with the
// dates going on and the same ticks and checksums as the game's, the world changes from hour to
// hour, the computer gives orders and each side's battalions move. The game is saved at hour 3 on
// the way, and the saved game loaded again prints the same lines for hours 4 to 6 as the run that
// went on, on both streams. Each battle's start makes depots along its long roads, all inside its
// playing area.
#include "RoadDepotsLines.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <set>
#include <string>
#include <vector>

namespace
{
constexpr int kPlayedHours = 6;
constexpr int kSaveHour = 3;

// What the checks read of an hour line.
struct THoursLine
{
    bool dated = false;
    long minutes = 0; // the game date in minutes from 1970 (before it, below 0)
    std::string checksum;
    unsigned moved[2] = {0, 0};
    std::string computer; // the computer's orders of the hour by name, "none" when it gave none
};

THoursLine ReadHoursLine(const std::string& line)
{
    THoursLine read;
    std::tm date{};
    char checksum[9] = {};
    if (std::sscanf(line.c_str(), "hour tick %*u date %d/%d/%d %d:%d checksum %8s", &date.tm_year, &date.tm_mon,
                    &date.tm_mday, &date.tm_hour, &date.tm_min, checksum) != 6)
        return read;
    date.tm_year -= 1900;
    date.tm_mon -= 1;
    read.dated = true;
    read.minutes = static_cast<long>(timegm(&date) / 60);
    read.checksum = checksum;
    if (const size_t at = line.find(" moved allies "); at != std::string::npos)
        std::sscanf(line.c_str() + at, " moved allies %u axis %u", &read.moved[0], &read.moved[1]);
    const size_t computer = line.find(" computer ");
    const size_t places = line.find(" places allies ");
    if (computer != std::string::npos && places != std::string::npos && places > computer)
        read.computer = line.substr(computer + 10, places - computer - 10);
    return read;
}

// The game's hour line "CGame: hour N at tick T (HH:MM) checksum C" as "tick T checksum C", the
// view's as the same; "" for any other line.
std::string HoursTickAndChecksum(const std::string& line)
{
    unsigned tick = 0;
    char checksum[9] = {};
    if (std::sscanf(line.c_str(), "CGame: hour %*u at tick %u (%*[0-9:]) checksum %8s", &tick, checksum) != 2 &&
        std::sscanf(line.c_str(), "hour tick %u date %*s %*s checksum %8s", &tick, checksum) != 2)
        return "";
    return "tick " + std::to_string(tick) + " checksum " + checksum;
}

// The error stream's lines that are not the game's hour lines.
std::string HoursErrorLines(const std::string& err)
{
    std::string errors;
    for (const std::string& line : TestSupport::LinesStarting(err, ""))
        if (line.rfind("CGame: hour ", 0) != 0)
            errors += line + "\n";
    return errors;
}

// The lines after the hours' first `skip` hour lines: what a game loaded there must print again.
std::string HoursLinesAfter(const std::string& hourLines, int skip)
{
    size_t at = 0;
    for (int hour = 0; hour < skip && at != std::string::npos; ++hour)
    {
        at = hourLines.find('\n', at);
        at = at == std::string::npos ? at : at + 1;
    }
    return at == std::string::npos ? "" : hourLines.substr(at);
}

class BattleHoursRun : public testing::TestWithParam<const char*>
{
};

// One battle per test, so the battles share the machine's cores.
TEST_P(BattleHoursRun, PlaysSixHoursWithTheComputerOnBothSidesAndALoadedGameGoesOnAlike)
{
    const std::string battle = GetParam();
    TestSupport::CTempFolder folder;
    TestSupport::LinkRunFolderData(folder.Path());
    const TestSupport::TProgramRun whole = TestSupport::RunInstalledProgram(
        "velmarra-devview", folder.Path(),
        "--view battle --headless --quit-after-frames 1 --particles off --side none --battle " + battle +
            " --game-hours " + std::to_string(kPlayedHours) + " --save-at " + std::to_string(kSaveHour) + " S.DAT");
    ASSERT_EQ(whole.exitCode, 0) << whole.err << whole.out;
    EXPECT_EQ(HoursErrorLines(whole.err), "") << "nothing reported";
    ASSERT_EQ(TestSupport::LinesStarting(whole.out, "saved S.DAT at tick ").size(), 1u) << whole.out;
    const RoadDepotsLines::TRoadDepotsLine depots = RoadDepotsLines::ReadRoadDepotsLine(whole.out);
    ASSERT_TRUE(depots.printed) << whole.out;
    EXPECT_GT(depots.count, 0) << "no long road of the battle got a depot";
    EXPECT_EQ(depots.outside, 0) << "a depot outside the playing area can be neither reached nor held";
    EXPECT_EQ(depots.at.size(), static_cast<size_t>(depots.count));

    const std::string hourLines = TestSupport::TextOfLinesStarting(whole.out, "hour ");
    const std::vector<std::string> lines = TestSupport::LinesStarting(whole.out, "hour ");
    ASSERT_EQ(lines.size(), static_cast<size_t>(kPlayedHours)) << whole.out;
    const std::vector<std::string> gameHours = TestSupport::LinesStarting(whole.err, "CGame: hour ");
    ASSERT_EQ(gameHours.size(), lines.size()) << whole.err;
    std::set<std::string> checksums;
    std::set<std::string> ordersGiven;
    unsigned moved[2] = {0, 0};
    long lastMinutes = 0;
    for (size_t at = 0; at < lines.size(); ++at)
    {
        const THoursLine hour = ReadHoursLine(lines[at]);
        ASSERT_TRUE(hour.dated) << lines[at];
        if (at > 0)
            EXPECT_GT(hour.minutes, lastMinutes) << "the dates go on\n" << hourLines;
        lastMinutes = hour.minutes;
        EXPECT_EQ(HoursTickAndChecksum(lines[at]), HoursTickAndChecksum(gameHours[at])) << lines[at];
        checksums.insert(hour.checksum);
        ordersGiven.insert(hour.computer);
        moved[0] += hour.moved[0];
        moved[1] += hour.moved[1];
    }
    EXPECT_EQ(checksums.size(), lines.size()) << "the world changes every hour\n" << hourLines;
    ordersGiven.erase("none");
    EXPECT_FALSE(ordersGiven.empty()) << "the computer gives orders\n" << hourLines;
    EXPECT_GT(moved[0], 0u) << "the Allied battalions move\n" << hourLines;
    EXPECT_GT(moved[1], 0u) << "the Axis battalions move\n" << hourLines;

    const TestSupport::TProgramRun loaded = TestSupport::RunInstalledProgram(
        "velmarra-devview", folder.Path(),
        "--view battle --headless --quit-after-frames 1 --particles off --load S.DAT --game-hours " +
            std::to_string(kPlayedHours));
    ASSERT_EQ(loaded.exitCode, 0) << loaded.err << loaded.out;
    EXPECT_EQ(HoursErrorLines(loaded.err), "") << "nothing reported";
    EXPECT_EQ(TestSupport::TextOfLinesStarting(loaded.out, "hour "), HoursLinesAfter(hourLines, kSaveHour))
        << whole.out << loaded.out;
    EXPECT_EQ(TestSupport::TextOfLinesStarting(loaded.err, "CGame: hour "),
              HoursLinesAfter(TestSupport::TextOfLinesStarting(whole.err, "CGame: hour "), kSaveHour));
}

INSTANTIATE_TEST_SUITE_P(Battles, BattleHoursRun, testing::ValuesIn(TestSupport::kShippedBattles),
                         [](const testing::TestParamInfo<const char*>& info)
                         { return std::string(info.param).substr(0, 2); });
} // namespace
