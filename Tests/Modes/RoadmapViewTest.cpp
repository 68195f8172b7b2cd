// Runs the developer viewer's road map headless and reads its picture against the places it
// printed: the traced roads show as dark red lines where their points were projected, the road
// search found a route between the two places asked for and it shows in yellow along its edges,
// and both places stand on the map. An unknown place is refused by name.
#include "TestSupport.h"
#include "WorldViewSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using TestSupport::TScreenshot;

struct TPoint
{
    int x = -1, y = -1;
};

// Dark red: more red than green or blue, and not bright.
// Route yellow: strong red and green, little blue.
bool RouteYellow(uint32_t rgb)
{
    return (rgb >> 16 & 0xFF) > 180 && (rgb >> 8 & 0xFF) > 150 && (rgb & 0xFF) < 90;
}

bool RoadRed(uint32_t rgb)
{
    const int r = static_cast<int>(rgb >> 16 & 0xFF), g = static_cast<int>(rgb >> 8 & 0xFF),
              b = static_cast<int>(rgb & 0xFF);
    return r > g + 20 && r > b + 20 && r < 200;
}

class RoadmapViewProgram : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!std::filesystem::exists(TestSupport::RunDir() + "/DATA.PACK"))
            GTEST_SKIP() << "no DATA.PACK in the run folder";
    }
    TestSupport::CTempFolder m_out;
};
} // namespace

TEST_F(RoadmapViewProgram, TracedRoadsAndTheAskedPlacesShowOnTheMap)
{
    const std::string png = m_out.Path() + "/roads.png";
    const TestSupport::TProgramRun run = TestSupport::RunInstalledProgram(
        "velmarra-devview", TestSupport::RunDir(),
        "--view roadmap --route Valmont Hohenbruck --headless --quit-after-frames 5 --screenshot '" + png + "'");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::vector<TPoint> roads, routePoints;
    std::vector<std::string> places;
    int routeNodes = 0;
    WorldViewSupport::ReadPrintedPlaces(run.out,
                                        [&](const std::string& kind, std::istringstream& words)
                                        {
                                            if (kind == "road")
                                            {
                                                TPoint p;
                                                words >> p.x >> p.y;
                                                roads.push_back(p);
                                            }
                                            else if (kind == "routepoint")
                                            {
                                                TPoint p;
                                                words >> p.x >> p.y;
                                                routePoints.push_back(p);
                                            }
                                            else if (kind == "route")
                                            {
                                                std::string from, to;
                                                words >> from >> to >> routeNodes;
                                            }
                                            else if (kind == "place")
                                            {
                                                std::string name;
                                                words >> name;
                                                places.push_back(name);
                                            }
                                        });
    EXPECT_EQ(places, (std::vector<std::string>{"Valmont", "Hohenbruck"})) << run.out;
    ASSERT_GE(roads.size(), 20u) << run.out;
    TScreenshot shot;
    ASSERT_TRUE(TestSupport::ReadScreenshot(png, shot));
    size_t found = 0;
    for (const TPoint& p : roads)
        found += shot.Count(p.x - 3, p.y - 3, 7, 7, RoadRed) > 0 ? 1 : 0;
    // A label may cover a point; two in three show the one-pixel line within three pixels.
    EXPECT_GE(found, roads.size() * 2 / 3) << "road pixels at most traced points";
    EXPECT_GE(routeNodes, 3) << run.out;
    ASSERT_EQ(routePoints.size() + 1, static_cast<size_t>(routeNodes)) << "one edge between each two route nodes";
    size_t yellow = 0;
    for (const TPoint& p : routePoints)
        yellow += shot.Count(p.x - 3, p.y - 3, 7, 7, RouteYellow) > 0 ? 1 : 0;
    EXPECT_GE(yellow, routePoints.size() * 8 / 10) << "the route shows along its edges";
}

TEST_F(RoadmapViewProgram, AnUnknownPlaceIsRefusedByName)
{
    const TestSupport::TProgramRun run =
        TestSupport::RunInstalledProgram("velmarra-devview", TestSupport::RunDir(),
                                         "--view roadmap --route Valmont Atlantis --headless --quit-after-frames 2");
    EXPECT_NE(run.exitCode, 0);
    EXPECT_NE(run.err.find("Atlantis"), std::string::npos) << run.err;
}
