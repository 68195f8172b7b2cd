// Runs the developer viewer's world view headless and reads its last frame against the screen
// places the view printed for it: every model stands out from the snow where it was projected,
// every sprite shows its picture in its rectangle, every pair of bars shows its green and blue
// fills in its rectangle, and with the visibility grid's cell view on, the grey boxes of the
// cells in view cross the snow.
#include "Base/Maths.h"
#include "TestSupport.h"
#include "WorldViewSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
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
    // Points of the visualisation manager's visuals: "order" (a move arrow's leg), "range",
    // "border" (a piece of the table border).
    std::vector<std::pair<std::string, TPointI>> managed;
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
                                            else if (kind == "order" || kind == "range" || kind == "border")
                                            {
                                                TPointI p;
                                                words >> p.x >> p.y;
                                                places.managed.emplace_back(kind, p);
                                            }
                                        });
    return places;
}

// Runs the view for `frames` frames with extra options in a folder of its own (where it keeps
// ./VisFlags.DAT); the places it printed and its last frame.
void RunWorldView(const std::string& options, TPlaces& places, TScreenshot& shot, int frames = 40)
{
    TestSupport::CTempFolder out;
    TestSupport::LinkRunFolderData(out.Path());
    const std::string png = out.Path() + "/world.png";
    const TestSupport::TProgramRun run =
        TestSupport::RunInstalledProgram("velmarra-devview", out.Path(),
                                         "--view world --headless --quit-after-frames " + std::to_string(frames) +
                                             " --screenshot '" + png + "' " + options);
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

// The visualisation manager's visuals stand where the view projected them: the legs of the
// move arrow and the range area in front of the models, and the table border along the map's
// edge beyond them (the pieces along the other edges are out of view).
TEST_F(WorldViewProgram, TheManagersVisualsStandWhereTheyWereProjected)
{
    TPlaces places;
    TScreenshot shot;
    RunWorldView("", places, shot, 60);
    int orders = 0, ranges = 0, borders = 0;
    for (const auto& [kind, p] : places.managed)
    {
        if (kind == "border" && p.x < 0)
            continue;
        ASSERT_GE(p.x, 0) << kind << " is ahead of the camera";
        (kind == "order" ? orders : kind == "range" ? ranges : borders) += 1;
        EXPECT_GT(shot.Count(p.x - 3, p.y - 3, 7, 7, NotSnow), 10) << kind << " missing at " << p.x << ", " << p.y;
    }
    EXPECT_GE(orders, 1);
    EXPECT_EQ(ranges, 1);
    EXPECT_EQ(borders, 1);
}

// The view keeps its switches in ./VisFlags.DAT as a game does: the first run in a fresh folder
// leaves the 28 bytes, and the second honours a byte changed between the runs (showWeather,
// position 24) and keeps it when it writes the file again.
TEST_F(WorldViewProgram, TheViewFlagsFileCarriesOverToTheNextRun)
{
    TestSupport::CTempFolder folder;
    TestSupport::LinkRunFolderData(folder.Path());
    const std::string flags = folder.Path() + "/VisFlags.DAT";
    const std::string options = "--view world --headless --quit-after-frames 5";
    const TestSupport::TProgramRun first = TestSupport::RunInstalledProgram("velmarra-devview", folder.Path(), options);
    ASSERT_EQ(first.exitCode, 0) << first.err;
    std::string bytes = TestSupport::ReadFile(flags);
    ASSERT_EQ(bytes.size(), 28u);
    ASSERT_EQ(bytes[23], 1) << "showWeather is on by default";
    bytes[23] = 0;
    {
        std::ofstream out(flags, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    const TestSupport::TProgramRun second =
        TestSupport::RunInstalledProgram("velmarra-devview", folder.Path(), options);
    ASSERT_EQ(second.exitCode, 0) << second.err;
    const std::string after = TestSupport::ReadFile(flags);
    ASSERT_EQ(after.size(), 28u);
    EXPECT_EQ(after[23], 0) << "the second run wrote back what it read";
}
