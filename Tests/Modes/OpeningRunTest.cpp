// Runs the real game program into the opening frames of battles and reads the texts it shows
// (the input script's `texts`), its pictures and its sound log: the first battle's messages and
// warnings stand clear of each other and of the scale gauge, the map's names stay under the
// header, and a battle that opens under a clear sky announces no air group.
#include "TestSupport.h"
#include "UnitsReport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
struct TShownText
{
    int32_t layer = 0, x = 0, y = 0, w = 0, h = 0;
    uint32_t argb = 0;
    std::string text;

    bool Shown() const { return w > 0 && h > 0 && (argb >> 24) != 0; }
    // Whether the boxes share more than `slack` pixels across and down.
    bool Covers(const TShownText& other, int32_t slack = 0) const
    {
        const int32_t across = std::min(x + w, other.x + other.w) - std::max(x, other.x);
        const int32_t down = std::min(y + h, other.y + other.h) - std::max(y, other.y);
        return across > slack && down > slack;
    }
};

// The texts of each `texts` of a run's output, in the order written.
std::vector<std::vector<TShownText>> ReadTextDumps(const std::string& out)
{
    std::vector<std::vector<TShownText>> dumps;
    for (const std::string& line : TestSupport::LinesStarting(out, "text"))
    {
        if (line == "texts:")
        {
            dumps.emplace_back();
            continue;
        }
        TShownText text;
        int used = 0;
        if (dumps.empty() || std::sscanf(line.c_str(), "text: %d %d %d %d %d %x %n", &text.layer, &text.x, &text.y,
                                         &text.w, &text.h, &text.argb, &used) != 6)
            continue;
        text.text = line.substr(static_cast<size_t>(used));
        dumps.back().push_back(text);
    }
    return dumps;
}

std::string Describe(const TShownText& text)
{
    return "\"" + text.text + "\" layer " + std::to_string(text.layer) + " at " + std::to_string(text.x) + " " +
           std::to_string(text.y) + " size " + std::to_string(text.w) + " x " + std::to_string(text.h);
}

// A run of the shipped game straight into the set-up's battle with an input script, in a fresh
// run folder; the developer set-up's text `from` replaced by `to` first (when given).
TestSupport::TProgramRun RunOpening(const TestSupport::CTempFolder& folder, const std::string& script,
                                    const std::string& options, const std::string& from = "",
                                    const std::string& to = "")
{
    TestSupport::LinkRunFolderData(folder.Path());
    if (!from.empty())
    {
        std::string setup = TestSupport::ReadFile(TestSupport::SourceDir() + "/Data/DATA/SETUP/SetupDev.DTB");
        EXPECT_TRUE(TestSupport::ReplaceFirst(setup, from, to)) << from;
        folder.Write("DATA/SETUP/SetupDev.DTB", setup);
    }
    // The script's frames count from the battle's first frame.
    const std::string scriptFile = folder.Write("opening.txt", "1 wait MODE_GAME 200\n" + script);
    return TestSupport::RunInstalledProgram("velmarra", folder.Path(),
                                            "--headless --start-mode MODE_GAME " + options + " --input-script '" +
                                                scriptFile + "'");
}

// The scale gauge's frame on a 1280-pixel-wide screen, from its screen file (anchored at the
// top right by its margin).
bool ReadScaleGauge(TShownText& gauge)
{
    const std::string file =
        TestSupport::ReadFile(TestSupport::SourceDir() + "/Data/DATA/INTERFACE/ITF_SCALE_GAUGE.DTB");
    int32_t margin = 0;
    const size_t pos = file.find(".POS"), size = file.find(".SIZE");
    if (file.find("RIGHT_TOP") == std::string::npos || pos == std::string::npos || size == std::string::npos ||
        std::sscanf(file.c_str() + pos, ".POS ( %d %d )", &margin, &gauge.y) != 2 ||
        std::sscanf(file.c_str() + size, ".SIZE ( %d %d )", &gauge.w, &gauge.h) != 2)
        return false;
    gauge.x = 1280 - margin - gauge.w;
    return true;
}

constexpr uint32_t kBattleMessageRgb = 0xE6C478u;
constexpr int32_t kGlyphSlack = 4;
constexpr const char* kStrayWords = "A unit left its group's command range";

// Every dump of texts, a `texts` each two frames from the second: the interface's texts and the
// announcements over the map stand clear of each other, the battle message (shown at least once)
// clear of the scale gauge, and the words over a stray unit stand once at the most.
void ExpectTextsClear(const std::vector<std::vector<TShownText>>& dumps, const TShownText& gauge)
{
    ASSERT_EQ(dumps.size(), 12u);
    bool messageSeen = false;
    for (size_t d = 0; d < dumps.size(); ++d)
    {
        SCOPED_TRACE("frame " + std::to_string(2 * d + 2));
        std::vector<TShownText> shown;
        for (const TShownText& text : dumps[d])
            if (text.Shown())
                shown.push_back(text);
        int32_t strayWords = 0;
        for (size_t i = 0; i < shown.size(); ++i)
        {
            const TShownText& a = shown[i];
            if (a.text == kStrayWords)
                ++strayWords;
            // The battle message: the latest line of the history, again in its own colour.
            const auto inHistory = [&](const TShownText& other)
            { return other.text == a.text && (other.argb & 0xFFFFFFu) != kBattleMessageRgb; };
            if (a.layer >= 0 && (a.argb & 0xFFFFFFu) == kBattleMessageRgb &&
                std::any_of(shown.begin(), shown.end(), inHistory))
            {
                messageSeen = true;
                EXPECT_FALSE(a.Covers(gauge)) << Describe(a);
            }
            // The interface's texts and the announcements over the map: none on another (the
            // boxes of neighbouring glyphs, as the clock's digits, may share their edges).
            for (size_t j = i + 1; j < shown.size() && a.layer >= 0; ++j)
                if (shown[j].layer >= 0 && shown[j].text != a.text)
                    EXPECT_FALSE(a.Covers(shown[j], kGlyphSlack)) << Describe(a) << " over " << Describe(shown[j]);
        }
        EXPECT_LE(strayWords, 1) << "the strays of the opening are told on one line";
    }
    EXPECT_TRUE(messageSeen) << "the battle's opening message";
}

// The openings of the first battle and of battle 14, whose opening message is long.
TEST(OpeningRun, TheOpeningTextsStandClearOfEachOtherAndOfTheScaleGauge)
{
    TShownText gauge;
    ASSERT_TRUE(ReadScaleGauge(gauge));
    std::string script;
    for (int frame = 2; frame <= 24; frame += 2)
        script += std::to_string(frame) + " texts\n";
    script += "24 quit\n";
    for (const char* battle : {"01_FirstLight.BAT", "14_DriveToThePort.bat"})
    {
        SCOPED_TRACE(battle);
        TestSupport::CTempFolder folder;
        const TestSupport::TProgramRun run =
            RunOpening(folder, script, "", "\"01_FirstLight.BAT\"", std::string("\"") + battle + "\"");
        ASSERT_EQ(run.exitCode, 0) << run.err;
        ExpectTextsClear(ReadTextDumps(run.out), gauge);
    }
}

// The header bar of a view of the first battle, with the map's names switched on and with them
// switched off by the header's names box: the same pixels, though a name stands under it.
TEST(OpeningRun, TheMapsNamesStandUnderTheHeader)
{
    constexpr int32_t kHeaderHeight = 56;
    const TShownText header{0, 0, 0, 1280, kHeaderHeight, 0xFFFFFFFFu, "the header bar"};
    // Both runs click the names box at the same frames: once (off) or twice (off, on again).
    const auto script = [](bool namesShown)
    {
        std::string text = "2 move _SW_SHOWENTNAMES\n3 down BUTTON_1\n4 up BUTTON_1\n";
        if (namesShown)
            text += "12 down BUTTON_1\n13 up BUTTON_1\n";
        return text + "16 move 640 600\n24 texts\n24 shot opening.png\n24 quit\n";
    };
    // Over the Allied line, the 7th Infantry Division's name falls under the header's clock.
    const std::string camera = "--camera-start 95300,220700,9800";
    TestSupport::CTempFolder withNames, withoutNames;
    const TestSupport::TProgramRun shown = RunOpening(withNames, script(true), camera);
    ASSERT_EQ(shown.exitCode, 0) << shown.err;
    const TestSupport::TProgramRun hidden = RunOpening(withoutNames, script(false), camera);
    ASSERT_EQ(hidden.exitCode, 0) << hidden.err;

    const std::vector<std::vector<TShownText>> dumps = ReadTextDumps(shown.out);
    ASSERT_EQ(dumps.size(), 1u) << shown.out;
    int32_t namesUnderHeader = 0;
    for (const TShownText& text : dumps[0])
        if (text.layer < 0 && text.Shown() && text.Covers(header))
            ++namesUnderHeader;
    ASSERT_GT(namesUnderHeader, 0) << "a name of the map under the header\n" << shown.out;

    TestSupport::TScreenshot withShot, withoutShot;
    ASSERT_TRUE(TestSupport::ReadScreenshot(withNames.Path() + "/opening.png", withShot));
    ASSERT_TRUE(TestSupport::ReadScreenshot(withoutNames.Path() + "/opening.png", withoutShot));
    int32_t differing = 0;
    for (int32_t y = 0; y < kHeaderHeight; ++y)
        for (int32_t x = 0; x < 1280; ++x)
            differing += withShot.Rgb(x, y) != withoutShot.Rgb(x, y) ? 1 : 0;
    EXPECT_EQ(differing, 0) << "header pixels the names change";
}

// Battle 12 opens at 06:00 under the clear sky of the year's end, in flying hours: its air groups
// are ready from the start, which is no change to announce. The notice and the planes' sound
// come only when the sky clears during a battle.
TEST(OpeningRun, ABattleOpeningUnderAClearSkyAnnouncesNoAirGroup)
{
    TestSupport::CTempFolder folder;
    std::string script;
    for (int frame = 1; frame <= 8; ++frame)
        script += std::to_string(frame) + " texts\n";
    script += "12 quit\n";
    const TestSupport::TProgramRun run =
        RunOpening(folder, script, "--log-input", "\"01_FirstLight.BAT\"", "\"12_Counterattack.bat\"");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_EQ(TestSupport::LinesStarting(run.out, "sound: AMBIENT_WEATHER_CLEAR").size(), 1u)
        << "the battle opens under a clear sky\n"
        << run.out;
    EXPECT_EQ(TestSupport::TextOfLinesStarting(run.out, "sound: PLANES_LAUNCH_AVAILABLE"), "");
    const std::vector<std::vector<TShownText>> dumps = ReadTextDumps(run.out);
    ASSERT_EQ(dumps.size(), 8u) << run.out;
    for (const std::vector<TShownText>& dump : dumps)
        for (const TShownText& text : dump)
            EXPECT_FALSE(text.Shown() && text.text == "An air group is ready") << Describe(text);
}
} // namespace
