// Runs the real game program straight into the set-up's battle with --start-mode MODE_GAME and
// checks the modes it entered, that it ended cleanly and drew the battle's map. (The skip-menus
// start goes online: the online run tests take it into the server's game.)
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{
std::vector<std::string> ModeLines(const std::string& out)
{
    std::vector<std::string> lines;
    std::istringstream stream(out);
    for (std::string line; std::getline(stream, line);)
        if (line.rfind("mode: ", 0) == 0)
            lines.push_back(line);
    return lines;
}

// The middle of the screen holds many colours of ground, not the one colour of a cleared screen,
// and is not mostly black.
void ExpectTheMapShown(const TestSupport::TScreenshot& picture)
{
    const int32_t w = static_cast<int32_t>(picture.width), h = static_cast<int32_t>(picture.height);
    std::set<uint32_t> colours;
    int32_t dark = 0, pixels = 0;
    for (int32_t y = h / 4; y < 3 * h / 4; y += 4)
        for (int32_t x = w / 4; x < 3 * w / 4; x += 4)
        {
            const uint32_t rgb = picture.Rgb(x, y);
            colours.insert(rgb);
            ++pixels;
            if (((rgb >> 16) & 0xFFu) + ((rgb >> 8) & 0xFFu) + (rgb & 0xFFu) < 30u)
                ++dark;
        }
    EXPECT_GT(colours.size(), 200u) << "a blank or flat picture";
    EXPECT_LT(dark, pixels / 4) << "mostly black";
}

// Straight into the battle.
TEST(GameModeRun, AStartWithoutMenusShowsTheFirstDemoBattlesMap)
{
    struct TCase
    {
        const char* startMode;
        std::vector<std::string> modes;
    };
    const TCase cases[] = {
        {"MODE_GAME", {"mode: MODE_GAME"}},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.startMode);
        const std::string shot = TestSupport::RunDir() + "/OUTPUT/GameMode_" + c.startMode + ".png";
        std::remove(shot.c_str());
        const TestSupport::TProgramRun run = TestSupport::RunInstalledProgram(
            "velmarra", TestSupport::RunDir(),
            std::string("--headless --log-input --quit-after-frames 60 --start-mode ") + c.startMode +
                " --screenshot '" + shot + "'");
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(ModeLines(run.out), c.modes) << run.out;
        TestSupport::TScreenshot picture;
        ASSERT_TRUE(TestSupport::ReadScreenshot(shot, picture));
        ExpectTheMapShown(picture);
    }
}

TEST(GameModeRun, AnUnknownStartModeStopsTheProgramWithAReason)
{
    const TestSupport::TProgramRun run =
        TestSupport::RunInstalledProgram("velmarra", TestSupport::RunDir(), "--headless --start-mode MODE_NOWHERE");
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("--start-mode"), std::string::npos) << run.err;
}
} // namespace
