// Runs the real game program into the town garrison battle in the morning light, the camera close
// over the grenadier battalion (set-up Tests/Fixtures/Setup/Shadows, script
// Tests/Fixtures/Input/Shadows.txt): the soldiers' shadows darken the snow beside them; the
// header's shadows box takes them away and gives them back. Steady frames with the shadows on make
// no device buffer while the world draws.
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
// The grenadiers stand above the middle of the screen; the morning sun lays their shadows to their
// right.
constexpr int32_t kUnitsLeft = 580, kUnitsTop = 240, kUnitsWidth = 220, kUnitsHeight = 160;

int32_t ShadowsBrightness(uint32_t rgb)
{
    return static_cast<int32_t>((rgb >> 16 & 0xFFu) + (rgb >> 8 & 0xFFu) + (rgb & 0xFFu));
}

// The pixels around the units that are darker in `shaded` than in `plain` by a shadow's worth.
int32_t DarkerPixels(const TestSupport::TScreenshot& shaded, const TestSupport::TScreenshot& plain)
{
    int32_t count = 0;
    for (int32_t y = kUnitsTop; y < kUnitsTop + kUnitsHeight; ++y)
        for (int32_t x = kUnitsLeft; x < kUnitsLeft + kUnitsWidth; ++x)
            count += ShadowsBrightness(plain.Rgb(x, y)) - ShadowsBrightness(shaded.Rgb(x, y)) >= 60 ? 1 : 0;
    return count;
}
} // namespace

TEST(ShadowsRun, TheUnitsShadowsLieOnTheSnowAndTheHeadersBoxSwitchesThem)
{
    constexpr const char* kBattle = "Town_Garrison.BAT";
    const TestSupport::CTempFolder folder;
    TestSupport::LinkRunFolderData(folder.Path());
    TestSupport::UseFixtureSetup(folder.Path(), "Shadows");
    folder.Write(std::string("DATA/WORLD/") + kBattle,
                 TestSupport::ReadFile(TestSupport::SourceDir() + "/Tests/Fixtures/Battle/DATA/WORLD/" + kBattle));
    const std::string out = folder.Path() + "/OUTPUT/";
    std::filesystem::create_directories(out);
    const std::string script = TestSupport::SourceDir() + "/Tests/Fixtures/Input/Shadows.txt";
    const TestSupport::TProgramRun run = TestSupport::RunInstalledProgram(
        "velmarra", folder.Path(),
        "--headless --start-mode MODE_GAME --quit-after-frames 600 --input-script '" + script + "'");
    ASSERT_EQ(run.exitCode, 0) << run.err;

    TestSupport::TScreenshot on, off, back;
    ASSERT_TRUE(TestSupport::ReadScreenshot(out + "Shadows_On.png", on));
    ASSERT_TRUE(TestSupport::ReadScreenshot(out + "Shadows_Off.png", off));
    ASSERT_TRUE(TestSupport::ReadScreenshot(out + "Shadows_Back.png", back));
    const int32_t shadowed = DarkerPixels(on, off);
    EXPECT_GT(shadowed, 1000) << "the shadows darken the snow by the units";
    EXPECT_LT(DarkerPixels(off, on), shadowed / 10) << "switching them off darkens nothing";
    EXPECT_GT(DarkerPixels(back, off), shadowed / 2) << "they lie there again once the box is on again";

    // The paused frames with the shadows on make no buffer while the world draws: each patch keeps
    // its own.
    const std::vector<std::string> reports = TestSupport::LinesStarting(run.out, "buffers: ");
    ASSERT_EQ(reports.size(), 2u) << run.out;
    unsigned long long worldBefore = 0, worldAfter = 0, all = 0;
    ASSERT_EQ(std::sscanf(reports[0].c_str(), "buffers: world %llu all %llu", &worldBefore, &all), 2);
    ASSERT_EQ(std::sscanf(reports[1].c_str(), "buffers: world %llu all %llu", &worldAfter, &all), 2);
    EXPECT_EQ(worldAfter, worldBefore) << "buffers made by the world in steady frames with shadows";
}
