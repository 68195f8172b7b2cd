// Runs the real game program on the small battle Tests/Fixtures/Battle/DATA/WORLD/Hohenbruck_Road.BAT,
// whose playing area holds one road between two places and so no road depot, with the view over
// that road and the header's routes box on: the crates show the road carrying the Allied supplies
// from whichever end is the base city (Schwarzhalde, then Hohenbruck), so supplies travel the road
// both ways. Tests/Fixtures/Input/HohenbruckRoadQuick.txt quick-saves and quick-loads the battle;
// Tests/Fixtures/Input/HohenbruckRoad.txt plays it unsaved: after the load every units' report
// (--log-units) equals the unsaved run's of the same tick, and the road shows the same crates.
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace HohenbruckRoadRunTest
{
constexpr const char* kBattle = "Hohenbruck_Road.BAT";
// The eye over the middle of the road, 7 km above it, Schwarzhalde at the left and Hohenbruck at
// the top right of the picture.
constexpr const char* kCamera = "38825,330833,7300";
// The band of the picture the road crosses, from Schwarzhalde (255, 488) to Hohenbruck (950, 255),
// the places themselves and the header's panels left out.
struct TRoadBand
{
    int32_t x, y, w, h;
};
constexpr TRoadBand kRoadBand[] = {{270, 400, 200, 100}, {470, 330, 200, 100}, {670, 250, 230, 100}};

// The pixels of the road's band that differ by more than 12 in a channel between two pictures, per
// part of the band.
std::vector<int32_t> ChangedAlongTheRoad(const TestSupport::TScreenshot& a, const TestSupport::TScreenshot& b)
{
    std::vector<int32_t> changed;
    for (const TRoadBand& band : kRoadBand)
    {
        int32_t count = 0;
        for (int32_t y = band.y; y < band.y + band.h; ++y)
            for (int32_t x = band.x; x < band.x + band.w; ++x)
            {
                const uint32_t p = a.Rgb(x, y), q = b.Rgb(x, y);
                for (int shift : {0, 8, 16})
                {
                    const int32_t d =
                        static_cast<int32_t>((p >> shift) & 0xFFu) - static_cast<int32_t>((q >> shift) & 0xFFu);
                    if (d > 12 || d < -12)
                    {
                        ++count;
                        break;
                    }
                }
            }
        changed.push_back(count);
    }
    return changed;
}

struct TRoadRun
{
    TestSupport::TProgramRun run;
    std::string output; // the run folder's OUTPUT/
};

// Runs `script` on the battle (its base city `baseCity`) in a run folder of its own.
TRoadRun RunRoad(const TestSupport::CTempFolder& folder, const char* script, const char* baseCity)
{
    TestSupport::LinkRunFolderData(folder.Path());
    EXPECT_TRUE(TestSupport::UseFixtureSetupWith(
        folder.Path(), "LastStand",
        {{"\"Last_Stand.BAT\"", std::string("\"") + kBattle + "\""},
         {".USE_WEATHER                    YES", ".USE_WEATHER                    NO"}}));
    std::string battle =
        TestSupport::ReadFile(TestSupport::SourceDir() + "/Tests/Fixtures/Battle/DATA/WORLD/" + kBattle);
    EXPECT_TRUE(
        TestSupport::ReplaceFirst(battle, ".NAME\t\t \"Schwarzhalde\"", std::string(".NAME\t\t \"") + baseCity + "\""));
    folder.Write(std::string("DATA/WORLD/") + kBattle, battle);
    TRoadRun road;
    road.output = folder.Path() + "/OUTPUT/";
    std::filesystem::create_directories(road.output);
    const std::string path = TestSupport::SourceDir() + "/Tests/Fixtures/Input/" + script;
    road.run = TestSupport::RunInstalledProgram("velmarra", folder.Path(),
                                                std::string("--headless --camera-start ") + kCamera +
                                                    " --start-mode MODE_GAME --log-units --quit-after-frames 1500 "
                                                    "--input-script '" +
                                                    path + "'");
    return road;
}

// One units' report: its tick and its lines.
struct TReport
{
    uint32_t tick = 0;
    std::string text;
};

std::vector<TReport> Reports(const std::string& out)
{
    std::vector<TReport> reports;
    for (const std::string& line : TestSupport::LinesStarting(out, ""))
        if (line.rfind("units: tick ", 0) == 0)
            reports.push_back({static_cast<uint32_t>(std::stoul(line.substr(12))), ""});
        else if (!reports.empty() && line.rfind("unit: ", 0) == 0)
            reports.back().text += line + "\n";
    return reports;
}

// Crates stand in every part of the band once the routes box is on.
void ExpectCratesAlongTheRoad(const TRoadRun& road, const char* on, const char* off, const char* what)
{
    TestSupport::TScreenshot shown, hidden;
    ASSERT_TRUE(TestSupport::ReadScreenshot(road.output + on, shown)) << what << " " << on;
    ASSERT_TRUE(TestSupport::ReadScreenshot(road.output + off, hidden)) << what << " " << off;
    const std::vector<int32_t> changed = ChangedAlongTheRoad(shown, hidden);
    for (size_t i = 0; i < changed.size(); ++i)
        EXPECT_GT(changed[i], 20) << what << ": no crate on part " << i << " of the road";
}

TEST(HohenbruckRoadRun, TheRoadCarriesSuppliesFromEitherEndAndALoadedGameGoesOnAsTheUnsavedOne)
{
    // The runs are independent: the unsaved and the saved one play side by side.
    const TestSupport::CTempFolder plainFolder, quickFolder, otherFolder;
    TRoadRun plain, other;
    std::thread plainRun([&] { plain = RunRoad(plainFolder, "HohenbruckRoad.txt", "Schwarzhalde"); });
    const TRoadRun quick = RunRoad(quickFolder, "HohenbruckRoadQuick.txt", "Schwarzhalde");
    plainRun.join();
    other = RunRoad(otherFolder, "HohenbruckRoad.txt", "Hohenbruck");
    ASSERT_EQ(plain.run.exitCode, 0) << plain.run.err;
    ASSERT_EQ(quick.run.exitCode, 0) << quick.run.err;
    ASSERT_EQ(other.run.exitCode, 0) << other.run.err;

    // Supplies go out from Schwarzhalde towards Hohenbruck, and from Hohenbruck towards Schwarzhalde.
    ExpectCratesAlongTheRoad(plain, "Road_On.png", "Road_Off.png", "from Schwarzhalde");
    ExpectCratesAlongTheRoad(other, "Road_On.png", "Road_Off.png", "from Hohenbruck");

    // The loaded game: its reports from the load on are the unsaved run's of the same ticks.
    const std::vector<TReport> a = Reports(plain.run.out), b = Reports(quick.run.out);
    // The unsaved run: the save's tick, ticks 200 and 240, its end. The saved one: the save's
    // tick, a later one, the load, ticks 200 and 240, its end.
    ASSERT_EQ(a.size(), 4u) << plain.run.out;
    ASSERT_EQ(b.size(), 6u) << quick.run.out;
    EXPECT_LT(b[2].tick, b[1].tick) << "the load turns the tick back";
    EXPECT_EQ(b[2].tick, b[0].tick) << "to the tick of the save";
    EXPECT_EQ(b[2].text, b[0].text) << "the battle as it was saved";
    for (size_t i = 1; i <= 2; ++i)
    {
        EXPECT_EQ(b[i + 2].tick, a[i].tick);
        EXPECT_EQ(b[i + 2].text, a[i].text) << "tick " << a[i].tick;
    }
    // And its road shows the crates the unsaved run's road shows at that tick.
    ExpectCratesAlongTheRoad(quick, "Road_Later.png", "Road_Later_Off.png", "after the load");
    TestSupport::TScreenshot unsaved, loaded;
    ASSERT_TRUE(TestSupport::ReadScreenshot(plain.output + "Road_Later.png", unsaved));
    ASSERT_TRUE(TestSupport::ReadScreenshot(quick.output + "Road_Later.png", loaded));
    const std::vector<int32_t> differing = ChangedAlongTheRoad(unsaved, loaded);
    for (size_t i = 0; i < differing.size(); ++i)
        EXPECT_LT(differing[i], 20) << "part " << i << " of the road differs between the unsaved and the loaded run";
}
} // namespace HohenbruckRoadRunTest
