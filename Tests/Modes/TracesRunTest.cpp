// Runs the real game program in a run folder of its own with the model test viewer's set-up
// (Tests/Fixtures/Setup/TestModel: the first battle without menus, TEST_MODEL on, frames 5 to 30
// timed into the log) through Tests/Fixtures/Input/Traces.txt: the frame-rate, performance and
// entity pages show their text where they draw it, a SHIFT+ALT click opens the frame meter, the
// test model grows on W and walks once its "WALK" line is SHIFT+clicked, the grids' pages (logic
// grid, battles, domination) each draw their lines about the cell under the cursor, the
// domination page paints the map by its sides, the goals page prints the goals and the scores,
// and the log holds the timed range's result.
#include "ShotCompare.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>

namespace
{
using TestSupport::TScreenshot;

uint32_t Red(uint32_t p)
{
    return (p >> 16) & 0xFFu;
}
uint32_t Green(uint32_t p)
{
    return (p >> 8) & 0xFFu;
}
uint32_t Blue(uint32_t p)
{
    return p & 0xFFu;
}

// The colours of the pages' text, and the soldier's olive cloth against the night's grey ground.
bool White(uint32_t p)
{
    return std::min({Red(p), Green(p), Blue(p)}) > 0xC0u;
}
bool RedText(uint32_t p)
{
    return Red(p) > 0xB0u && Green(p) < 0x70u && Blue(p) < 0x70u;
}
bool YellowText(uint32_t p)
{
    return Red(p) > 0xC0u && Green(p) > 0xC0u && Blue(p) < 0x70u;
}
bool GreenText(uint32_t p)
{
    return Green(p) > 0xD0u && Red(p) < 0xB0u && Blue(p) < 0xB0u;
}
bool Olive(uint32_t p)
{
    return Green(p) > Blue(p) + 0x14u;
}

// A rectangle of the 1280 x 720 pictures.
struct TArea
{
    int32_t x, y, w, h;
};
constexpr TArea kFpsLines{10, 70, 60, 14};          // "Frames: n / Game ticks: n"
constexpr TArea kMeterValues{398, 50, 30, 160};     // the meters' red values at x 400
constexpr TArea kLastMeterOpened{110, 244, 60, 14}; // "PFM_9", three lines down once Frame opens
constexpr TArea kEntOptions{10, 410, 170, 235};     // the entities page's option lines
constexpr TArea kOnlySelected{10, 408, 290, 16};    // "S : Only selected ON/OFF (OFF)"
constexpr TArea kAnimationList{30, 270, 40, 55};    // the test model's "DEAD", "IDLE", "WALK"
constexpr TArea kModel{560, 260, 160, 160};         // the soldier at the centre of the screen
// Each grid page's panel stands alone at the head of the pages' first column, under the message
// log; the battle page's cell lines 75 pixels below its first line.
constexpr TArea kPageLines{8, 196, 200, 34};
constexpr TArea kBattleCellLines{8, 271, 135, 45};
constexpr TArea kGround{420, 200, 440, 300}; // the map about the cursor, clear of any text

int32_t CountIn(const TScreenshot& shot, const TArea& a, bool (*test)(uint32_t))
{
    return shot.Count(a.x, a.y, a.w, a.h, test);
}

// The rightmost column of the area holding a pixel that passes (-1 for none).
int32_t RightmostIn(const TScreenshot& shot, const TArea& a, bool (*test)(uint32_t))
{
    for (int32_t x = a.x + a.w - 1; x >= a.x; --x)
        if (shot.Count(x, a.y, 1, a.h, test) > 0)
            return x;
    return -1;
}

// The pictures of the run, by the name after "Traces_".
using TShots = std::map<std::string, TScreenshot>;

void CheckTracePages(const TShots& shots)
{
    const TScreenshot& battle = shots.at("Battle");
    const TScreenshot& performance = shots.at("FpsPerformance");
    EXPECT_LT(CountIn(battle, kFpsLines, White), 10) << "the battle alone";
    EXPECT_GT(CountIn(performance, kFpsLines, White), 50) << "the frame rate's lines";
    EXPECT_EQ(CountIn(battle, kMeterValues, RedText), 0);
    EXPECT_GT(CountIn(performance, kMeterValues, RedText), 150) << "the meters' values";

    // The SHIFT+ALT click on Frame's box opens its sections: the meters below move down.
    EXPECT_LT(CountIn(performance, kLastMeterOpened, White), 10);
    EXPECT_GT(CountIn(shots.at("FrameOpened"), kLastMeterOpened, White), 50);

    EXPECT_EQ(CountIn(shots.at("FrameOpened"), kEntOptions, YellowText), 0);
    EXPECT_GT(CountIn(shots.at("Ents"), kEntOptions, YellowText), 1500) << "twelve option lines";
    // S turned "Only selected" off: its line ends in "(OFF)", a letter further than "(ON)" (164).
    EXPECT_GT(RightmostIn(shots.at("Ents"), kOnlySelected, YellowText), 166);
}

void CheckTestModel(const TShots& shots)
{
    const TScreenshot& model = shots.at("TestModel");
    EXPECT_EQ(CountIn(shots.at("Ents"), kAnimationList, GreenText), 0);
    EXPECT_GT(CountIn(model, kAnimationList, GreenText), 60) << "the animation list";
    EXPECT_LT(CountIn(model, kMeterValues, RedText), 10) << "the other pages are off";
    // Before CONTROL+T the centre shows the battle much as it did at the start (the map's own
    // looks there may have olive of their own, which the hour's light shades).
    EXPECT_NEAR(CountIn(shots.at("Ents"), kModel, Olive), CountIn(shots.at("Battle"), kModel, Olive), 20)
        << "no model before CONTROL+T";
    const int32_t before = CountIn(model, kModel, Olive);
    EXPECT_GT(before, 15) << "the soldier stands at the centre";
    EXPECT_GT(CountIn(shots.at("TestModelScaled"), kModel, Olive), before * 5 / 4) << "W twice: 1.21 times as tall";

    // Walking, the soldier changes from one frame to the next.
    const auto changed = [&shots](const char* a, const char* b)
    { return TestSupport::CountChanged(shots.at(a), shots.at(b), kModel.x, kModel.y, kModel.w, kModel.h); };
    EXPECT_GT(std::max(changed("Walk1", "Walk2"), changed("Walk2", "Walk3")), 150);
}

// Pixels of the area where the second picture is greener than the first.
int32_t CountGreener(const TScreenshot& before, const TScreenshot& after, const TArea& a)
{
    int32_t greener = 0;
    for (int32_t y = a.y; y < a.y + a.h; ++y)
        for (int32_t x = a.x; x < a.x + a.w; ++x)
            greener += Green(after.Rgb(x, y)) > Green(before.Rgb(x, y)) + 8u ? 1 : 0;
    return greener;
}

// The cell outline's bright red.
bool RedLine(uint32_t p)
{
    return Red(p) > 0xB0u && Green(p) < 0x50u && Blue(p) < 0x50u;
}

void CheckGridPages(const TShots& shots)
{
    const TScreenshot& none = shots.at("NoGridPage");
    const TScreenshot& logic = shots.at("LogicGrid");
    const TScreenshot& battles = shots.at("BattleGrid");
    const TScreenshot& domination = shots.at("Domination");
    const auto changed = [](const TScreenshot& a, const TScreenshot& b, const TArea& area)
    { return TestSupport::CountChanged(a, b, area.x, area.y, area.w, area.h); };
    // Each page prints its own lines where it draws: the logic grid's headings, the battle
    // grid's counts, the domination cell's strengths.
    EXPECT_GT(changed(none, logic, kPageLines), 300) << "the logic grid's lines";
    EXPECT_GT(changed(none, battles, kPageLines), 150) << "the battle grid's counts";
    EXPECT_GT(changed(none, domination, kPageLines), 300) << "the domination cell's lines";
    EXPECT_GT(changed(none, shots.at("Goals"), kPageLines), 300) << "the goals and the scores";
    EXPECT_GT(changed(logic, battles, kPageLines), 150) << "other lines in the same place";
    EXPECT_GT(changed(battles, domination, kPageLines), 150) << "other lines in the same place";
    const int32_t battleCell = changed(none, battles, kBattleCellLines);
    EXPECT_GT(battleCell, 200) << "the battle page's cell under the cursor";
    EXPECT_LT(changed(none, logic, kBattleCellLines) * 4, battleCell) << "the logic grid lists nothing so far down";
    // The cell under the cursor is outlined in red on the ground.
    const int32_t redBefore = CountIn(none, kGround, RedLine);
    EXPECT_GT(CountIn(logic, kGround, RedLine), redBefore + 300);
    EXPECT_GT(CountIn(battles, kGround, RedLine), redBefore + 300);
    // The Allied ground about the start camera turns green under the page's side colouring.
    EXPECT_GT(CountGreener(none, domination, kGround), kGround.w * kGround.h / 2);
    EXPECT_LT(CountGreener(none, logic, kGround), kGround.w * kGround.h / 20) << "the logic grid paints nothing";
}

TEST(TracesRun, ThePagesShowTheirTextTheTestModelGrowsAndWalksAndTheGridPagesDraw)
{
    TestSupport::CTempFolder folder;
    TestSupport::LinkRunFolderData(folder.Path());
    TestSupport::UseFixtureSetup(folder.Path(), "TestModel");
    const std::string script = TestSupport::SourceDir() + "/Tests/Fixtures/Input/Traces.txt";
    const TestSupport::TProgramRun run = TestSupport::RunInstalledProgram(
        "velmarra", folder.Path(), "--headless --quit-after-frames 200 --input-script '" + script + "'");
    ASSERT_EQ(run.exitCode, 0) << run.err << run.out;
    TShots shots;
    for (const char* name : {"Battle", "FpsPerformance", "FrameOpened", "Ents", "TestModel", "TestModelScaled", "Walk1",
                             "Walk2", "Walk3", "NoGridPage", "LogicGrid", "BattleGrid", "Domination", "Goals"})
        ASSERT_TRUE(TestSupport::ReadScreenshot(folder.Path() + "/OUTPUT/Traces_" + name + ".png", shots[name]))
            << name;
    {
        SCOPED_TRACE("FPS, Performance and Ents");
        CheckTracePages(shots);
    }
    {
        SCOPED_TRACE("the test model");
        CheckTestModel(shots);
    }
    {
        SCOPED_TRACE("the grids' pages");
        CheckGridPages(shots);
    }
    const std::string log = TestSupport::ReadFile(folder.Path() + "/OUTPUT/Velmarra.log");
    EXPECT_NE(log.find("Done. from tick 5 to 30."), std::string::npos) << log;
}
} // namespace
