// Runs the developer viewer's effects view headless and reads its last frame against the
// screen places the view printed: every cell of the particle grid has something on it that is
// not bare snow (smoke, fire, flashes, sparks, snow spray or the decals left on the ground), and
// the move and road arrows lie where their points were projected. Display randomness starts
// from the view's fixed seed.
#include "TestSupport.h"
#include "WorldViewSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using TestSupport::TScreenshot;
using WorldViewSupport::NotSnow;

struct TCellPlace
{
    std::string name;
    int left = -1, top = -1, right = -1, bottom = -1;
};

struct TArrowPoint
{
    std::string kind;
    int x = -1, y = -1;
};

struct TPlaces
{
    std::vector<TCellPlace> cells;
    std::vector<TArrowPoint> arrows;
};

TPlaces ReadPlaces(const std::string& out)
{
    TPlaces places;
    WorldViewSupport::ReadPrintedPlaces(out,
                                        [&places](const std::string& kind, std::istringstream& words)
                                        {
                                            if (kind == "cell")
                                            {
                                                TCellPlace cell;
                                                words >> cell.name >> cell.left >> cell.top >> cell.right >>
                                                    cell.bottom;
                                                places.cells.push_back(cell);
                                            }
                                            else if (kind == "arrow")
                                            {
                                                TArrowPoint point;
                                                words >> point.kind >> point.x >> point.y;
                                                places.arrows.push_back(point);
                                            }
                                        });
    return places;
}

class EffectsViewProgram : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!std::filesystem::exists(TestSupport::RunDir() + "/DATA.PACK"))
            GTEST_SKIP() << "no DATA.PACK in the run folder";
    }
};
} // namespace

TEST_F(EffectsViewProgram, EveryParticleCellAndBothArrowsShowOnTheSnow)
{
    TestSupport::CTempFolder out;
    const std::string png = out.Path() + "/fx.png";
    const TestSupport::TProgramRun run =
        TestSupport::RunInstalledProgram("velmarra-devview", TestSupport::RunDir(),
                                         "--view effects --headless --quit-after-frames 90 --screenshot '" + png + "'");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const TPlaces places = ReadPlaces(run.out);
    TScreenshot shot;
    ASSERT_TRUE(TestSupport::ReadScreenshot(png, shot));

    ASSERT_EQ(places.cells.size(), 19u) << "one cell for every particle file";
    for (const TCellPlace& cell : places.cells)
    {
        ASSERT_GE(cell.left, 0) << cell.name << " is ahead of the camera";
        ASSERT_GT(cell.right, cell.left);
        ASSERT_GT(cell.bottom, cell.top);
        EXPECT_GT(shot.Count(cell.left, cell.top, cell.right - cell.left, cell.bottom - cell.top, NotSnow), 40)
            << cell.name << " shows nothing at " << cell.left << ", " << cell.top;
    }
    int move = 0, road = 0;
    for (const TArrowPoint& point : places.arrows)
    {
        ASSERT_GE(point.x, 0) << point.kind << " arrow is ahead of the camera";
        (point.kind == "move" ? move : road) += 1;
        EXPECT_GT(shot.Count(point.x - 3, point.y - 3, 7, 7, NotSnow), 10)
            << point.kind << " arrow missing at " << point.x << ", " << point.y;
    }
    EXPECT_EQ(move, 2);
    EXPECT_EQ(road, 2);
}
