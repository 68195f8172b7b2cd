// Runs the developer viewer's models view from the build's run folder, headless, and looks at its
// last frame: every generated model of the pack stands lit in its cell of the layout, and the
// cells past the last model show only the snowy ground.
#include "Base/NameKey.h"
#include "Base/PackFile.h"
#include "ModelsLayout.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace
{
int Channel(uint32_t rgb, int shift)
{
    return static_cast<int>(rgb >> shift & 0xFF);
}

// The pixels of a cell's model part that stand out from the ground there (the mean of the
// cell's top-left corner) and are lit (not near black).
int ModelPixels(const TestSupport::TScreenshot& shot, const ModelsView::TCell& cell)
{
    int ground[3] = {0, 0, 0}, samples = 0;
    for (int y = cell.y; y < cell.y + 8; ++y)
        for (int x = cell.x; x < cell.x + 8; ++x, ++samples)
            for (int c = 0; c < 3; ++c)
                ground[c] += Channel(shot.Rgb(x, y), 16 - 8 * c);
    for (int& g : ground)
        g /= samples;
    return shot.Count(cell.x, cell.y, cell.w, cell.modelH,
                      [&](uint32_t rgb)
                      {
                          int distance = 0, brightest = 0;
                          for (int c = 0; c < 3; ++c)
                          {
                              distance += std::abs(Channel(rgb, 16 - 8 * c) - ground[c]);
                              brightest = std::max(brightest, Channel(rgb, 16 - 8 * c));
                          }
                          return distance > 90 && brightest > 40;
                      });
}

TEST(ModelsViewProgram, EveryGeneratedModelStandsLitInItsPlaceOfTheLayout)
{
    const std::string packPath = TestSupport::RunDir() + "/DATA.PACK";
    if (!std::filesystem::exists(packPath))
        GTEST_SKIP() << "no DATA.PACK at " << packPath;
    // The catalogue the view shows, read from the same pack.
    CPackFile pack;
    ASSERT_EQ(pack.Open(packPath.c_str()), 0) << pack.LastError();
    CPackFile* previous = g_pPackFile;
    g_pPackFile = &pack;
    const std::vector<ModelsView::TShownModel> shown = ModelsView::ListShownModels();
    g_pPackFile = previous;
    ASSERT_GE(shown.size(), 15u) << "every generated model and the Axis copies";
    ASSERT_LT(shown.size(), size_t{ModelsView::kColumns * ModelsView::kRows}) << "an empty cell is left to compare";
    EXPECT_EQ(shown[0].name.substr(0, 4), "010_");

    TestSupport::CTempFolder out;
    const std::string png = out.Path() + "/models.png";
    const TestSupport::TProgramRun run =
        TestSupport::RunInstalledProgram("velmarra-devview", TestSupport::RunDir(),
                                         "--view models --headless --quit-after-frames 12 --screenshot '" + png + "'");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    TestSupport::TScreenshot shot;
    ASSERT_TRUE(TestSupport::ReadScreenshot(png, shot));
    const int w = static_cast<int>(shot.width), h = static_cast<int>(shot.height);

    for (size_t i = 0; i < shown.size(); ++i)
    {
        const ModelsView::TCell cell = ModelsView::CellOf(static_cast<int>(i), w, h);
        // The table border is a unit length of rail a fiftieth as deep, its snowy top the colour of
        // the ground: fitted to a cell it shows as a dark line, thinner or thicker as it turns with
        // the real-time clock (runs under load have seen 20 pixels in the nine-column layout).
        const int least = MakeNameKey(shown[i].name) == MakeNameKey("060_TableBorder") ? 10 : 150;
        EXPECT_GT(ModelPixels(shot, cell), least) << shown[i].name << (shown[i].axisPicture.empty() ? "" : " (Axis)");
    }
    for (size_t i = shown.size(); i < size_t{ModelsView::kColumns * ModelsView::kRows}; ++i)
    {
        const ModelsView::TCell cell = ModelsView::CellOf(static_cast<int>(i), w, h);
        EXPECT_EQ(ModelPixels(shot, cell), 0) << "cell " << i << " is empty ground";
    }
}
} // namespace
