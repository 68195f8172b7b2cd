// Runs the developer viewer's world view headless and reads its last frame against the screen
// places the view printed for it: every model stands out from the snow where it was projected,
// every sprite shows its picture in its rectangle, every pair of bars shows its green and blue
// fills in its rectangle, and with the visibility grid's cell view on, the grey boxes of the
// cells in view cross the snow.
#include "TestSupport.h"
#include "WorldViewSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using TestSupport::TScreenshot;
using WorldViewSupport::Channel;
using WorldViewSupport::NotSnow;

bool BarGreen(uint32_t rgb)
{
    return Channel(rgb, 8) > 0xA0 && Channel(rgb, 16) < 0x80 && Channel(rgb, 0) < 0x80;
}

bool BarBlue(uint32_t rgb)
{
    return Channel(rgb, 0) > 0xC0 && Channel(rgb, 16) < 0x80;
}

// The cells' boxes: a middle grey with equal channels.
bool CellGrey(uint32_t rgb)
{
    const int r = Channel(rgb, 16), g = Channel(rgb, 8), b = Channel(rgb, 0);
    return std::abs(r - 0x80) < 0x18 && std::abs(g - 0x80) < 0x18 && std::abs(b - 0x80) < 0x18;
}

struct TPlaces
{
    struct TModel
    {
        std::string name;
        int x = -1, y = -1, visible = 0;
    };
    std::vector<TModel> models;
    std::vector<std::vector<int>> sprites, bars; // left, top, right, bottom
};

TPlaces ReadPlaces(const std::string& out)
{
    TPlaces places;
    WorldViewSupport::ReadPrintedPlaces(out,
                                        [&places](const std::string& kind, std::istringstream& words)
                                        {
                                            if (kind == "model")
                                            {
                                                TPlaces::TModel m;
                                                words >> m.name >> m.x >> m.y >> m.visible;
                                                places.models.push_back(m);
                                            }
                                            else if (kind == "sprite" || kind == "bars")
                                            {
                                                std::vector<int> rect(4);
                                                words >> rect[0] >> rect[1] >> rect[2] >> rect[3];
                                                (kind == "sprite" ? places.sprites : places.bars).push_back(rect);
                                            }
                                        });
    return places;
}

// Runs the view for 40 frames with extra options; the places it printed and its last frame.
void RunWorldView(const std::string& options, TPlaces& places, TScreenshot& shot)
{
    TestSupport::CTempFolder out;
    const std::string png = out.Path() + "/world.png";
    const TestSupport::TProgramRun run = TestSupport::RunInstalledProgram(
        "velmarra-devview", TestSupport::RunDir(),
        "--view world --headless --quit-after-frames 40 --screenshot '" + png + "' " + options);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    places = ReadPlaces(run.out);
    ASSERT_TRUE(TestSupport::ReadScreenshot(png, shot));
}

class WorldViewProgram : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!std::filesystem::exists(TestSupport::RunDir() + "/DATA.PACK"))
            GTEST_SKIP() << "no DATA.PACK in the run folder";
    }
};
} // namespace

TEST_F(WorldViewProgram, ModelsSpritesAndBarsStandWhereTheyWereProjected)
{
    TPlaces places;
    TScreenshot shot;
    RunWorldView("", places, shot);
    ASSERT_GE(places.models.size(), 15u);
    ASSERT_EQ(places.sprites.size(), places.models.size());
    ASSERT_EQ(places.bars.size(), places.models.size());
    for (const TPlaces::TModel& m : places.models)
    {
        ASSERT_GE(m.x, 0) << m.name << " is ahead of the camera";
        if (m.visible)
            EXPECT_GT(shot.Count(m.x - 6, m.y - 12, 13, 13, NotSnow), 20) << m.name << " at " << m.x << ", " << m.y;
    }
    for (const std::vector<int>& s : places.sprites)
    {
        ASSERT_GT(s[2], s[0]);
        const int area = (s[2] - s[0]) * (s[3] - s[1]);
        EXPECT_GT(shot.Count(s[0], s[1], s[2] - s[0], s[3] - s[1], NotSnow), area / 6)
            << "sprite at " << s[0] << ", " << s[1];
    }
    for (const std::vector<int>& b : places.bars)
    {
        ASSERT_GT(b[2], b[0]);
        const int w = b[2] - b[0] + 1, h = b[3] - b[1] + 1;
        EXPECT_GT(shot.Count(b[0], b[1], w, h, BarGreen), 0) << "bars at " << b[0] << ", " << b[1];
        EXPECT_GT(shot.Count(b[0], b[1], w, h, BarBlue), 0) << "bars at " << b[0] << ", " << b[1];
    }
}

TEST_F(WorldViewProgram, TheCellViewShowsTheBoxesOfTheCellsInView)
{
    TPlaces places;
    TScreenshot plain, cells;
    RunWorldView("", places, plain);
    RunWorldView("--debug-option 45", places, cells);
    // Counted in the bands of bare snow above and below the models, which fade by turns on the
    // clock and so differ between two runs.
    const int w = static_cast<int>(plain.width), h = static_cast<int>(plain.height);
    const int band = h / 5;
    const int before = plain.Count(0, 0, w, band, CellGrey) + plain.Count(0, h - band, w, band, CellGrey);
    const int after = cells.Count(0, 0, w, band, CellGrey) + cells.Count(0, h - band, w, band, CellGrey);
    EXPECT_GT(after, before + band) << "grey cell edges cross the screen";
}
