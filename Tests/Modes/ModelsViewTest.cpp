// Runs the developer viewer's models view from the build's run folder, headless, and looks at its
// last frame: every generated model of the pack stands lit in its cell of the layout, and the
// cells past the last model show only the snowy ground.
#include "Base/PackFile.h"
#include "ModelsLayout.h"
#include "Platform/PngFile.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace
{
struct TRgb
{
    int r, g, b;
};

TRgb Rgb(uint32_t argb)
{
    return {static_cast<int>(argb >> 16 & 0xFF), static_cast<int>(argb >> 8 & 0xFF), static_cast<int>(argb & 0xFF)};
}

int Distance(const TRgb& a, const TRgb& b)
{
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

// The pixels of a cell's model part that stand out from the ground there (the mean of the
// cell's top-left corner) and are lit (not near black).
int ModelPixels(const std::vector<uint32_t>& frame, uint32_t width, const ModelsView::TCell& cell)
{
    TRgb ground{0, 0, 0};
    int samples = 0;
    for (int y = cell.y; y < cell.y + 8; ++y)
        for (int x = cell.x; x < cell.x + 8; ++x, ++samples)
        {
            const TRgb p = Rgb(frame[size_t(y) * width + x]);
            ground = {ground.r + p.r, ground.g + p.g, ground.b + p.b};
        }
    ground = {ground.r / samples, ground.g / samples, ground.b / samples};
    int count = 0;
    for (int y = cell.y; y < cell.y + cell.modelH; ++y)
        for (int x = cell.x; x < cell.x + cell.w; ++x)
        {
            const TRgb p = Rgb(frame[size_t(y) * width + x]);
            if (Distance(p, ground) > 90 && std::max({p.r, p.g, p.b}) > 40)
                ++count;
        }
    return count;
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
    const std::string bytes = TestSupport::ReadFile(png);
    uint32_t w = 0, h = 0;
    std::vector<uint32_t> frame;
    ASSERT_TRUE(Platform::DecodePng(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), w, h, frame));

    for (size_t i = 0; i < shown.size(); ++i)
    {
        const ModelsView::TCell cell =
            ModelsView::CellOf(static_cast<int>(i), static_cast<int>(w), static_cast<int>(h));
        EXPECT_GT(ModelPixels(frame, w, cell), 150) << shown[i].name << (shown[i].axisPicture.empty() ? "" : " (Axis)");
    }
    for (size_t i = shown.size(); i < size_t{ModelsView::kColumns * ModelsView::kRows}; ++i)
    {
        const ModelsView::TCell cell =
            ModelsView::CellOf(static_cast<int>(i), static_cast<int>(w), static_cast<int>(h));
        EXPECT_EQ(ModelPixels(frame, w, cell), 0) << "cell " << i << " is empty ground";
    }
}
} // namespace
