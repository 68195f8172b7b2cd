// The developer viewer's routes view: the scene plans a route for every unit with the legs its
// obstacles call for (the infantry's grid path over the river's crossing, the tank's round the
// deep forest, the artillery's road part, the garrison's straight line), and run headless its
// screenshot shows the map's areas and every leg in its colour where the scene puts it.
#include "RoutesView.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
using TestSupport::TScreenshot;

constexpr int32_t kWidth = 1280, kHeight = 720;

bool Near(uint32_t rgb, uint32_t colour, int tolerance = 8)
{
    for (int shift : {0, 8, 16})
        if (std::abs(static_cast<int>((rgb >> shift) & 0xFF) - static_cast<int>((colour >> shift) & 0xFF)) > tolerance)
            return false;
    return true;
}

std::vector<RoutesView::ELegKind> Kinds(const RoutesView::TUnitRoute& unit)
{
    std::vector<RoutesView::ELegKind> kinds;
    for (const RoutesView::TDrawnLeg& leg : unit.legs)
        kinds.push_back(leg.kind);
    return kinds;
}

TEST(RoutesScene, EachUnitGetsTheLegsItsObstaclesCallFor)
{
    using namespace RoutesView;
    std::vector<TArea> areas;
    std::vector<std::vector<TVec2>> roads;
    const std::vector<TUnitRoute> routes = PlanScene(areas, roads);
    ASSERT_EQ(routes.size(), 4u);
    EXPECT_EQ(roads.size(), 3u);
    const std::vector<ELegKind> expected[] = {
        {LEG_GRID, LEG_SMOOTHED},               // infantry: round the river by its crossing
        {LEG_GRID, LEG_SMOOTHED},               // tank: round the deep forest
        {LEG_STRAIGHT, LEG_ROAD, LEG_STRAIGHT}, // artillery: too far to go round, so by road
        {LEG_STRAIGHT},                         // garrison: nothing stops it
    };
    for (size_t i = 0; i < routes.size(); ++i)
    {
        EXPECT_TRUE(routes[i].found) << routes[i].name;
        EXPECT_EQ(Kinds(routes[i]), expected[i]) << routes[i].name;
    }
}

class RoutesViewScreenshot : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        TestSupport::CTempFolder out;
        const std::string png = out.Path() + "/routes.png";
        const TestSupport::TProgramRun run = TestSupport::RunInstalledProgram(
            "velmarra-devview", TestSupport::RunDir(),
            "--view routes --headless --quit-after-frames 10 --screenshot '" + png + "'");
        s_exitCode = run.exitCode;
        s_err = run.err;
        s_out = run.out;
        s_read = TestSupport::ReadScreenshot(png, s_shot);
    }

    void SetUp() override
    {
        ASSERT_EQ(s_exitCode, 0) << s_err;
        ASSERT_TRUE(s_read);
        ASSERT_EQ(s_shot.width, static_cast<uint32_t>(kWidth));
        ASSERT_EQ(s_shot.height, static_cast<uint32_t>(kHeight));
    }

    // Pixels of the colour in the box of `radius` around the map position.
    int32_t CountAround(const TVec2& at, uint32_t colour, int32_t radius = 2) const
    {
        const TPointI p = RoutesView::ToScreen(m_place, at);
        return s_shot.Count(p.x - radius, p.y - radius, 2 * radius + 1, 2 * radius + 1,
                            [&](uint32_t rgb) { return Near(rgb, colour); });
    }

    const TScreenRect m_place = RoutesView::MapPlace(kWidth, kHeight);
    static inline TScreenshot s_shot;
    static inline int s_exitCode = -1;
    static inline std::string s_err, s_out;
    static inline bool s_read = false;
};

TEST_F(RoutesViewScreenshot, TheMapShowsTheRiverTheForestsAndTheRoads)
{
    EXPECT_EQ(CountAround({10100.0f, 2000.0f}, RoutesView::kRiver, 1), 9);
    EXPECT_EQ(CountAround({3500.0f, 3500.0f}, RoutesView::kDeepForest, 1), 9);
    EXPECT_EQ(CountAround({8000.0f, 6100.0f}, RoutesView::kForest, 0), 1);
    EXPECT_GT(CountAround({10000.0f, 17000.0f}, RoutesView::kRoad), 0);
    EXPECT_NE(s_out.find("garrison straight over: planned"), std::string::npos) << s_out;
}

TEST_F(RoutesViewScreenshot, EveryLegShowsInItsColourAlongItsSegments)
{
    std::vector<RoutesView::TArea> areas;
    std::vector<std::vector<TVec2>> roads;
    int32_t gridPixels = 0;
    for (const RoutesView::TUnitRoute& unit : RoutesView::PlanScene(areas, roads))
        for (const RoutesView::TDrawnLeg& leg : unit.legs)
            for (size_t i = 1; i < leg.points.size(); ++i)
            {
                const TVec2 a = leg.points[i - 1], b = leg.points[i];
                const TVec2 middle{(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f};
                const uint32_t colour = RoutesView::kLegColours[leg.kind];
                if (leg.kind == RoutesView::LEG_GRID)
                {
                    // The smoothed path is drawn over the cell path where they meet.
                    gridPixels += CountAround(middle, colour);
                    continue;
                }
                const TPointI p = RoutesView::ToScreen(m_place, a), q = RoutesView::ToScreen(m_place, b);
                if (std::hypot(static_cast<float>(q.x - p.x), static_cast<float>(q.y - p.y)) < 12.0f)
                    continue;
                EXPECT_GT(CountAround(middle, colour), 2) << unit.name << " leg " << leg.kind << " segment " << i;
            }
    EXPECT_GT(gridPixels, 0);
}
} // namespace
