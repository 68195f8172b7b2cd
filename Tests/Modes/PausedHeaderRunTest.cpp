// Runs the real game program into the first battle with the input script
// Tests/Fixtures/Input/PausedHeader.txt and reads its pictures and its list of shown texts back:
// - paused, the header's tactical map box brings the fortress zones onto the map, beyond what
//   changes on its own between two pictures as far apart;
// - the help text of a header box stands over the header, and under the question ESCAPE asks:
//   drawn above every text of the header and below the question's words.
#include "ShotCompare.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// A text the `texts` script command listed: its draw layer, its box and its words.
struct TPausedHeaderText
{
    int32_t layer = 0;
    int32_t x = 0, y = 0, w = 0, h = 0;
    std::string words;
};

std::vector<TPausedHeaderText> PausedHeaderTexts(const std::string& out)
{
    std::vector<TPausedHeaderText> texts;
    for (const std::string& line : TestSupport::LinesStarting(out, "text: "))
    {
        std::istringstream fields(line.substr(6));
        TPausedHeaderText text;
        std::string colour;
        fields >> text.layer >> text.x >> text.y >> text.w >> text.h >> colour;
        std::getline(fields >> std::ws, text.words);
        texts.push_back(text);
    }
    return texts;
}

// The first listed text holding `words`; null when none does.
const TPausedHeaderText* PausedHeaderFind(const std::vector<TPausedHeaderText>& texts, const std::string& words)
{
    for (const TPausedHeaderText& text : texts)
        if (text.words.find(words) != std::string::npos)
            return &text;
    return nullptr;
}

TestSupport::TScreenshot PausedHeaderShot(const std::string& path)
{
    TestSupport::TScreenshot shot;
    EXPECT_TRUE(TestSupport::ReadScreenshot(path, shot)) << path;
    return shot;
}

// The battle below the header and its switch row, without the message history in the top left
// corner and the window's right edge (the markers of enemies off screen blink there).
int32_t PausedHeaderMapChanged(const TestSupport::TScreenshot& a, const TestSupport::TScreenshot& b)
{
    return TestSupport::CountChangedBeyond(a, b, 0, 214, 1180, 720 - 214, 12) +
           TestSupport::CountChangedBeyond(a, b, 660, 88, 520, 214 - 88, 12);
}
} // namespace

TEST(PausedHeaderRun, ThePausedTacticalMapShowsItsZonesAndAHelpTextStandsOverItsWindowUnderTheQuestion)
{
    // A folder of its own: the switches the run leaves behind are saved in its VisFlags.DAT.
    const TestSupport::CTempFolder folder;
    TestSupport::LinkRunFolderData(folder.Path());
    const std::string out = folder.Path() + "/OUTPUT/";
    std::filesystem::create_directories(out);
    const std::string script = TestSupport::SourceDir() + "/Tests/Fixtures/Input/PausedHeader.txt";
    const TestSupport::TProgramRun run = TestSupport::RunInstalledProgram(
        "velmarra", folder.Path(),
        "--headless --camera-start 91500,219000,14000 --start-mode MODE_GAME --quit-after-frames 340 "
        "--input-script '" +
            script + "'");
    ASSERT_EQ(run.exitCode, 0) << run.err;

    // Paused all along, the tactical map's box brings its zones in.
    const int32_t still = PausedHeaderMapChanged(PausedHeaderShot(out + "PausedHeader_Still_Before.png"),
                                                 PausedHeaderShot(out + "PausedHeader_Still_After.png"));
    const int32_t zones = PausedHeaderMapChanged(PausedHeaderShot(out + "PausedHeader_Tactic_Before.png"),
                                                 PausedHeaderShot(out + "PausedHeader_Tactic_After.png"));
    EXPECT_GT(zones, std::max(300, still * 4)) << still << " pixels change on their own";

    // The help text of the box shows beside the pointer, drawn over every text of the header and
    // under the words of the question in the middle of the window.
    const std::vector<TPausedHeaderText> texts = PausedHeaderTexts(run.out);
    const TPausedHeaderText* help = PausedHeaderFind(texts, "Show or hide the tactical map.");
    const TPausedHeaderText* question = PausedHeaderFind(texts, "Do you really want to leave the battle?");
    ASSERT_NE(help, nullptr) << run.out;
    ASSERT_NE(question, nullptr) << run.out;
    EXPECT_LT(help->layer, question->layer) << "the question's window stands over the header's help";
    for (const TPausedHeaderText& text : texts)
        if (text.y + text.h <= 88 && &text != help)
        {
            EXPECT_GT(help->layer, text.layer) << "the help over the header's \"" << text.words << "\"";
        }
    const TestSupport::TScreenshot withHelp = PausedHeaderShot(out + "PausedHeader_Help.png");
    const TestSupport::TScreenshot without = PausedHeaderShot(out + "PausedHeader_Tactic_After.png");
    EXPECT_GT(TestSupport::CountChangedBeyond(withHelp, without, help->x, help->y, help->w, help->h, 24),
              help->w * help->h / 20)
        << "the help's letters in the picture";
}
