// Runs the developer viewer's map view headless over the bridge town it chooses, once without
// weather and once in snow: both pictures show the textured ground, and the snow changes the
// picture (its flakes and haze lighten it) while the ground still shows through. In the snow the
// places the view prints show the dressed map: water at the river's place, the road's track at
// the road's, trees at the forest's, and the sky and haze differ from the clear run's.
#include "TestSupport.h"
#include "WorldViewSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>

namespace
{
using TestSupport::TScreenshot;
using WorldViewSupport::Channel;
using WorldViewSupport::Luminance;

constexpr uint32_t kFrames = 12;

// One run of the view: its output and its last picture.
struct TViewRun
{
    TestSupport::TProgramRun run;
    TScreenshot shot;
};

// A screen place the view printed.
struct TPoint
{
    int32_t x = -1, y = -1;
};

std::map<std::string, TPoint> ReadPlaces(const std::string& out)
{
    std::map<std::string, TPoint> places;
    WorldViewSupport::ReadPrintedPlaces(out,
                                        [&places](const std::string& kind, std::istringstream& words)
                                        {
                                            if (kind != "river" && kind != "road" && kind != "forest")
                                                return;
                                            TPoint point;
                                            words >> point.x >> point.y;
                                            places[kind] = point;
                                        });
    return places;
}

// Water: darker than the snow and no warmer than it is blue.
bool Water(uint32_t rgb)
{
    return Luminance(rgb) < 175.0 && Channel(rgb, 0) + 6 >= Channel(rgb, 16);
}

// The road's track: brown or grey, darker than the snow and not bluish.
bool RoadTrack(uint32_t rgb)
{
    return Luminance(rgb) < 185.0 && Channel(rgb, 16) + 4 >= Channel(rgb, 0);
}

// A tree: dark, green or brown rather than blue.
bool Tree(uint32_t rgb)
{
    return Luminance(rgb) < 150.0 && std::max(Channel(rgb, 16), Channel(rgb, 8)) + 4 >= Channel(rgb, 0);
}

// The share of the 5 x 5 pixels about the point for which `test` holds.
double ShareAbout(const TScreenshot& shot, const TPoint& point, const std::function<bool(uint32_t)>& test)
{
    constexpr int32_t kRadius = 2, kSide = 2 * kRadius + 1;
    return shot.Count(point.x - kRadius, point.y - kRadius, kSide, kSide, test) / static_cast<double>(kSide * kSide);
}

// The mean colour of the picture's top tenth (the far haze and the sky), per channel.
struct TColour
{
    double r = 0.0, g = 0.0, b = 0.0;
};
TColour TopMean(const TScreenshot& shot)
{
    TColour mean;
    const uint32_t rows = shot.height / 10;
    for (uint32_t y = 0; y < rows; ++y)
        for (uint32_t x = 0; x < shot.width; ++x)
        {
            const uint32_t rgb = shot.Rgb(static_cast<int32_t>(x), static_cast<int32_t>(y));
            mean.r += Channel(rgb, 16);
            mean.g += Channel(rgb, 8);
            mean.b += Channel(rgb, 0);
        }
    const double count = std::max(1.0, static_cast<double>(rows) * shot.width);
    return {mean.r / count, mean.g / count, mean.b / count};
}

class MapViewProgram : public ::testing::Test
{
protected:
    // Both runs serve every test of the suite: each draws the whole map.
    static void SetUpTestSuite()
    {
        if (!std::filesystem::exists(TestSupport::RunDir() + "/DATA.PACK"))
            return;
        s_out = new TestSupport::CTempFolder;
        s_clear = new TViewRun(Run("none"));
        s_snow = new TViewRun(Run("snow"));
    }

    static void TearDownTestSuite()
    {
        delete s_clear;
        delete s_snow;
        delete s_out;
        s_clear = s_snow = nullptr;
        s_out = nullptr;
    }

    void SetUp() override
    {
        if (!s_clear)
            GTEST_SKIP() << "no DATA.PACK in the run folder";
    }

    // Runs the view in `weather` and reads its last picture.
    static TViewRun Run(const std::string& weather)
    {
        TViewRun view;
        view.run = WorldViewSupport::RunViewForShot("--view map --weather " + weather +
                                                        " --headless --quit-after-frames " + std::to_string(kFrames),
                                                    s_out->Path() + "/map_" + weather + ".png", view.shot);
        return view;
    }

    static TestSupport::CTempFolder* s_out;
    static TViewRun* s_clear;
    static TViewRun* s_snow;
};

TestSupport::CTempFolder* MapViewProgram::s_out = nullptr;
TViewRun* MapViewProgram::s_clear = nullptr;
TViewRun* MapViewProgram::s_snow = nullptr;
} // namespace

TEST_F(MapViewProgram, SnowChangesThePictureAndTheGroundStillShows)
{
    const TScreenshot& clear = s_clear->shot;
    const TScreenshot& snow = s_snow->shot;
    ASSERT_FALSE(clear.argb.empty());
    ASSERT_EQ(snow.width, clear.width);
    ASSERT_EQ(snow.height, clear.height);
    EXPECT_NE(s_clear->run.out.find("map town "), std::string::npos) << s_clear->run.out;
    EXPECT_EQ(s_clear->run.out, s_snow->run.out) << "the same place whatever the weather";

    const WorldViewSupport::TLuminance clearGround = WorldViewSupport::LowerHalfLuminance(clear);
    const WorldViewSupport::TLuminance snowGround = WorldViewSupport::LowerHalfLuminance(snow);
    EXPECT_GT(clearGround.spread, 3.0) << "textured, lit ground";
    EXPECT_GT(snowGround.spread, 3.0) << "the ground still shows through the snow";
    EXPECT_GT(snowGround.mean, clearGround.mean + 2.0) << "the snow's flakes and haze lighten the picture";

    const int32_t w = static_cast<int32_t>(clear.width), h = static_cast<int32_t>(clear.height);
    int32_t changed = 0;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            changed += std::abs(Luminance(snow.Rgb(x, y)) - Luminance(clear.Rgb(x, y))) > 8.0 ? 1 : 0;
    EXPECT_GT(changed, w * h / 20) << "the snow covers a good part of the picture";
}

// Read on the clear-weather picture: the snow's flakes fall by real time, so where they lie in a
// shot depends on the machine's speed; the places are the same in both runs.
TEST_F(MapViewProgram, TheRiverTheRoadAndTheForestShowWhereTheViewPutsThem)
{
    const TScreenshot& clear = s_clear->shot;
    ASSERT_FALSE(clear.argb.empty());
    const std::map<std::string, TPoint> places = ReadPlaces(s_clear->run.out);
    const struct
    {
        const char* kind;
        bool (*colour)(uint32_t);
        double share; // of the 5 x 5 pixels about the place: the road's track is a few pixels wide
        const char* what;
    } kCases[] = {
        {"river", &Water, 0.8, "dark bluish or grey water against the snow"},
        {"road", &RoadTrack, 0.2, "the road's brown or grey track"},
        {"forest", &Tree, 0.5, "the trees' dark green or brown"},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.kind);
        ASSERT_EQ(places.count(c.kind), 1u) << s_clear->run.out;
        const TPoint point = places.at(c.kind);
        ASSERT_GE(point.x, 0) << "no " << c.kind << " place in sight";
        ASSERT_LT(point.x, static_cast<int32_t>(clear.width));
        ASSERT_GE(point.y, 0);
        ASSERT_LT(point.y, static_cast<int32_t>(clear.height));
        EXPECT_GE(ShareAbout(clear, point, c.colour), c.share)
            << c.what << " at " << point.x << " " << point.y << " (pixel " << std::hex << clear.Rgb(point.x, point.y)
            << ")";
    }
    EXPECT_EQ(ReadPlaces(s_snow->run.out).at("river").x, places.at("river").x) << "the same camera in snow";
}

TEST_F(MapViewProgram, TheSnowChangesTheSkyAndTheHaze)
{
    const TColour clear = TopMean(s_clear->shot);
    const TColour snow = TopMean(s_snow->shot);
    const double change = std::abs(snow.r - clear.r) + std::abs(snow.g - clear.g) + std::abs(snow.b - clear.b);
    EXPECT_GT(change, 15.0) << "clear " << clear.r << " " << clear.g << " " << clear.b << ", snow " << snow.r << " "
                            << snow.g << " " << snow.b;
}
