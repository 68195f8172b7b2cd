// Runs the real game program at both of its window sizes (1280 x 720 and 1920 x 1080) and reads
// its pictures back for the captions that used to be cut: the header's remaining time of the
// four-week battle ("27 Days 23:59") ends clear of the Scores button beside it; the hover help of
// the header's break times keeps its box and text whole on the screen; the battle selection wraps
// a battle's story into lines under the table instead of running it off the screen. A run of the
// first battle names a bunker after the place nearest to it.
#include "TestSupport.h"
#include "UnitsReport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
struct TWindow
{
    int32_t w, h;
    const char* name;
};
constexpr TWindow kWindows[] = {{1280, 720, "1280x720"}, {1920, 1080, "1920x1080"}};

uint32_t Red(uint32_t p)
{
    return p >> 16 & 0xFFu;
}
uint32_t Green(uint32_t p)
{
    return p >> 8 & 0xFFu;
}
uint32_t Blue(uint32_t p)
{
    return p & 0xFFu;
}
// The header's gold figures (230, 196, 120).
bool Gold(uint32_t p)
{
    return Red(p) > 170 && Green(p) > 130 && Red(p) > Blue(p) + 50;
}
// White and light grey text.
bool Light(uint32_t p)
{
    return Red(p) > 140 && Green(p) > 140 && Blue(p) > 140;
}

// The columns of the rectangle that hold a pixel for which `test` holds: the first and the last
// (-1, -1 when none).
std::pair<int32_t, int32_t> Columns(const TestSupport::TScreenshot& shot, int32_t x, int32_t y, int32_t w, int32_t h,
                                    bool (*test)(uint32_t))
{
    std::pair<int32_t, int32_t> found{-1, -1};
    for (int32_t c = x; c < x + w; ++c)
        if (shot.Count(c, y, 1, h, test) > 0)
        {
            found.first = found.first < 0 ? c : found.first;
            found.second = c;
        }
    return found;
}

// The rows of the rectangle that hold a pixel for which `test` holds, as runs of rows: the text
// lines of a wrapped caption.
std::vector<std::pair<int32_t, int32_t>> Lines(const TestSupport::TScreenshot& shot, int32_t x, int32_t y, int32_t w,
                                               int32_t h, bool (*test)(uint32_t))
{
    std::vector<std::pair<int32_t, int32_t>> lines;
    for (int32_t r = y; r < y + h; ++r)
    {
        if (shot.Count(x, r, w, 1, test) == 0)
            continue;
        if (!lines.empty() && lines.back().second == r - 1)
            lines.back().second = r;
        else
            lines.push_back({r, r});
    }
    return lines;
}

TestSupport::TScreenshot Shot(const std::string& path)
{
    TestSupport::TScreenshot shot;
    EXPECT_TRUE(TestSupport::ReadScreenshot(path, shot)) << path;
    return shot;
}

// A run folder whose developer set-up starts `battle`.
void UseBattle(const TestSupport::CTempFolder& folder, const char* battle)
{
    TestSupport::LinkRunFolderData(folder.Path());
    std::filesystem::create_directories(folder.Path() + "/OUTPUT");
    std::string setup = TestSupport::ReadFile(TestSupport::SourceDir() + "/Data/DATA/SETUP/SetupDev.DTB");
    ASSERT_TRUE(TestSupport::ReplaceFirst(setup, "\"01_FirstLight.BAT\"", std::string("\"") + battle + "\""));
    folder.Write("DATA/SETUP/SetupDev.DTB", setup);
}

// The game in `folder` at the window's size, started on the screen `mode`, playing `script`.
TestSupport::TProgramRun RunAt(const TestSupport::CTempFolder& folder, const TWindow& window, const char* mode,
                               const std::string& script)
{
    return TestSupport::RunInstalledProgram("velmarra", folder.Path(),
                                            std::string("--headless --window-size ") + window.name + " --start-mode " +
                                                mode + " --quit-after-frames 100 --input-script '" + script + "'");
}

// White: the hover help's letters (the header's own texts are greyer).
bool White(uint32_t p)
{
    return Red(p) > 245 && Green(p) > 245 && Blue(p) > 245;
}

TEST(CaptionsRun, TheHeadersTimeLeftAndTheBreakTimesHelpStayWholeAtBothWindowSizes)
{
    for (const TWindow& window : kWindows)
    {
        SCOPED_TRACE(window.name);
        TestSupport::CTempFolder folder;
        UseBattle(folder, "05_TheBattle.bat");
        ASSERT_FALSE(HasFatalFailure());
        const std::string script = folder.Write("Captions.txt", "3 shot OUTPUT/Captions_Header.png\n"
                                                                "4 move ___BREAKTIME_USESLEFT\n"
                                                                "20 shot OUTPUT/Captions_Help.png\n"
                                                                "21 quit\n");
        const TestSupport::TProgramRun run = RunAt(folder, window, "MODE_GAME", script);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const TestSupport::TScreenshot header = Shot(folder.Path() + "/OUTPUT/Captions_Header.png");
        const TestSupport::TScreenshot help = Shot(folder.Path() + "/OUTPUT/Captions_Help.png");
        ASSERT_EQ(header.width, static_cast<uint32_t>(window.w));

        // The header bar is 1280 pixels wide and centred; the time left starts 845 pixels in, the
        // Scores button 980.
        const int32_t left = (window.w - 1280) / 2;
        const std::pair<int32_t, int32_t> time = Columns(header, left + 840, 24, 150, 20, Gold);
        ASSERT_GE(time.first, 0) << "no time left under \"Ends in\"";
        EXPECT_GE(time.second - time.first, 100) << "the whole \"27 Days 23:59\"";
        EXPECT_LE(time.second, left + 980 - 6) << "the time ends clear of the Scores button";

        // The help over the break times icon (its centre 590 pixels in, 28 down): its letters
        // begin under the screen's top edge, inside their box's margin, and run on for a line.
        const std::vector<std::pair<int32_t, int32_t>> rows = Lines(help, left + 540, 0, 300, 27, White);
        ASSERT_FALSE(rows.empty()) << "no help over the break times";
        EXPECT_GE(rows.front().first, 3) << "the letters' tops stand inside the box, under the top edge";
        EXPECT_GE(rows.back().second - rows.front().first, 7) << "letters of a full line";
        EXPECT_GT(help.Count(left + 540, 0, 300, 27, White), 50) << "\"Break times left.\"";
    }
}

TEST(CaptionsRun, ABattlesStoryWrapsIntoLinesUnderTheTableAtBothWindowSizes)
{
    for (const TWindow& window : kWindows)
    {
        SCOPED_TRACE(window.name);
        TestSupport::CTempFolder folder;
        TestSupport::LinkRunFolderData(folder.Path());
        std::filesystem::create_directories(folder.Path() + "/OUTPUT");
        // The page (1200 x 660) stands centred 40 pixels under the top of the 1280 x 720 screen,
        // itself centred in the window; the longest story is the 13th battle's, in the 13th row.
        const int32_t pageX = (window.w - 1200) / 2, pageY = (window.h - 720) / 2 + 40;
        const std::string script = folder.Write(
            "Story.txt", "5 move " + std::to_string(pageX + 160) + " " + std::to_string(pageY + 404) +
                             "\n6 down BUTTON_1\n8 up BUTTON_1\n12 shot OUTPUT/Captions_Story.png\n13 quit\n");
        const TestSupport::TProgramRun run = RunAt(folder, window, "MODE_BATTLESELECTION", script);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const TestSupport::TScreenshot story = Shot(folder.Path() + "/OUTPUT/Captions_Story.png");
        ASSERT_EQ(story.width, static_cast<uint32_t>(window.w));

        // Under the table and above the Back and Continue buttons: three lines or more, none past
        // the wrapping width; between the buttons, under their tops, nothing of the story.
        const std::vector<std::pair<int32_t, int32_t>> lines = Lines(story, pageX + 20, pageY + 545, 1170, 60, Light);
        EXPECT_GE(lines.size(), 3u) << "the story wraps into lines";
        EXPECT_TRUE(Lines(story, pageX + 250, pageY + 605, 740, 55, Light).empty())
            << "the story runs under the buttons";
        const std::pair<int32_t, int32_t> across = Columns(story, pageX + 20, pageY + 545, 1180, 60, Light);
        EXPECT_LE(across.second, pageX + 24 + 1150) << "no line runs past the wrapping width";
    }
}

TEST(CaptionsRun, ABunkersPanelNamesThePlaceNearestToIt)
{
    TestSupport::CTempFolder folder;
    TestSupport::LinkRunFolderData(folder.Path());
    // The camera right over the bunker south of Pfaffenried (104500, 219500), which stands in the
    // middle of the picture.
    const std::string script =
        folder.Write("Bunker.txt", "10 move 640 355\n11 down BUTTON_1\n13 up BUTTON_1\n20 units\n21 quit\n");
    const TestSupport::TProgramRun run = TestSupport::RunInstalledProgram(
        "velmarra", folder.Path(),
        "--headless --log-units --camera-start " + TestSupport::CameraStartOver(104500.0f, 219500.0f, 300.0f, 3000.0f) +
            " --start-mode MODE_GAME --quit-after-frames 100 --input-script '" + script + "'");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<TestSupport::TUnitsReport> reports = TestSupport::ReadUnitsReports(run.out);
    ASSERT_FALSE(reports.empty()) << run.out;
    EXPECT_EQ(reports[0].selected, std::vector<std::string>{"Bunker near PFAFFENRIED"}) << run.out;
    EXPECT_EQ(reports[0].leader, "Bunker near PFAFFENRIED");
}
} // namespace
