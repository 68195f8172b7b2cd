// The first battle in the developer viewer's battle view, with the computer on both sides and the
// battle's own weather (morning fog, then snow), for its 13 game hours: in every hour whose last
// contact check of the world found battalions of each side in the other's reach, both sides fire;
// both sides lose men; and the fight starts in the fog. The rules of sight work both ways: a unit
// that fires is seen by the unit it hits, and an attack fires only at what its side has spotted.
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// What an hour line says of the fight: the shots each side has fired so far, the battalions the
// hour's last contact check found in contact, the men lost in the hour and the weather.
struct TFightHour
{
    std::string date, weather;
    unsigned shots[2] = {0, 0};
    unsigned contacts[2] = {0, 0};
    long long lost[2] = {0, 0};
};

std::vector<TFightHour> FightHours(const std::string& out)
{
    std::vector<TFightHour> hours;
    std::istringstream lines(TestSupport::TextOfLinesStarting(out, "hour "));
    std::string line;
    while (std::getline(lines, line))
    {
        TFightHour hour;
        char date[32] = {}, clock[16] = {}, weather[16] = {};
        const size_t at = line.find(" date ");
        const size_t sky = line.find(" weather ");
        const size_t shots = line.find(" shots allies ");
        const size_t contacts = line.find(" contacts allies ");
        const size_t lost = line.find(" lost allies ");
        if (at == std::string::npos || sky == std::string::npos || shots == std::string::npos ||
            contacts == std::string::npos || lost == std::string::npos)
            continue;
        std::sscanf(line.c_str() + at, " date %31s %15s", date, clock);
        std::sscanf(line.c_str() + sky, " weather %15s", weather);
        std::sscanf(line.c_str() + shots, " shots allies %u axis %u", &hour.shots[0], &hour.shots[1]);
        std::sscanf(line.c_str() + contacts, " contacts allies %u axis %u", &hour.contacts[0], &hour.contacts[1]);
        std::sscanf(line.c_str() + lost, " lost allies %lld axis %lld", &hour.lost[0], &hour.lost[1]);
        hour.date = std::string(date) + " " + clock;
        hour.weather = weather;
        hours.push_back(hour);
    }
    return hours;
}
} // namespace

TEST(FogFightRun, InTheFirstBattlesFogBothSidesFireInEveryHourOfContactAndBothLoseMen)
{
    const TestSupport::CTempFolder folder;
    TestSupport::LinkRunFolderData(folder.Path());
    const TestSupport::TProgramRun run = TestSupport::RunInstalledProgram(
        "velmarra-devview", folder.Path(),
        "--view battle --headless --quit-after-frames 1 --particles off --battle 01_FirstLight.BAT --side none "
        "--game-hours 13");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<TFightHour> hours = FightHours(run.out);
    ASSERT_EQ(hours.size(), 13u) << run.out;
    unsigned before[2] = {0, 0};
    long long lost[2] = {0, 0};
    int contactHours = 0, foggyContactHours = 0;
    for (const TFightHour& hour : hours)
    {
        if (hour.contacts[0] > 0 && hour.contacts[1] > 0)
        {
            ++contactHours;
            foggyContactHours += hour.weather == "FOG" ? 1 : 0;
            for (int side : {0, 1})
                EXPECT_GT(hour.shots[side], before[side])
                    << (side == 0 ? "the Allies" : "the Axis") << " fire in the hour to " << hour.date << " ("
                    << hour.weather << ")";
        }
        for (int side : {0, 1})
        {
            before[side] = hour.shots[side];
            lost[side] += hour.lost[side];
        }
    }
    EXPECT_GE(contactHours, 8) << "the sides are in contact for most of the day\n" << run.out;
    EXPECT_GE(foggyContactHours, 2) << "and already in the morning fog\n" << run.out;
    EXPECT_GT(lost[0], 0) << run.out;
    EXPECT_GT(lost[1], 0) << run.out;
}
