// The widget test screen in the developer viewer, driven by Tests/Fixtures/Input/Widgets.txt:
// the view's log holds what each widget sent, in the script's order, and the shots before and
// after differ where the widgets changed. Also the view's sample data on its own: it keeps what
// the widgets send and keeps one radio button of the group on.
#include "ShotCompare.h"
#include "TestSupport.h"
#include "WidgetSamples.h"

#include "Interface/DeployGraphLayout.h"
#include "Interface/ItfEvent.h"
#include "Interface/ItfNames.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace
{
using TRun = TestSupport::TProgramRun;

using TestSupport::CountChanged;

// The number after `prefix` on the first line at or after `at` that begins with it; `at` moves
// past that line. False when no such line follows.
bool NextValue(const std::string& out, const std::string& prefix, size_t& at, double& value)
{
    const size_t found = out.find("\n" + prefix, at);
    if (found == std::string::npos)
        return false;
    value = std::stod(out.substr(found + 1 + prefix.size()));
    at = found + 1;
    return true;
}

TEST(DevWidgetsRun, ScriptDrivesEveryWidgetAndTheViewLogsWhatEachSent)
{
    const std::string out = TestSupport::RunDir() + "/OUTPUT/";
    const std::string before = out + "DevWidgets_Before.png", after = out + "DevWidgets_After.png";
    std::remove(before.c_str());
    std::remove(after.c_str());
    const std::string script = TestSupport::SourceDir() + "/Tests/Fixtures/Input/Widgets.txt";
    const TRun run = TestSupport::RunInstalledProgram(
        "velmarra-devview", TestSupport::RunDir(),
        "--view screen --screen DevWidgets --headless --quit-after-frames 3000 --input-script '" + script + "'");
    ASSERT_EQ(run.exitCode, 0) << run.err;

    // In the script's order: the slider dragged right of its sample 0.5, the check box turned
    // off, the middle radio button on and the others off, the typed line with Enter, the list
    // scrolled by the wheel and then further by its knob, and a row clicked.
    size_t at = 0;
    double value = 0.0;
    ASSERT_TRUE(NextValue(run.out, "command SET_MUSIC_VOLUME MUSIC_VOLUME ", at, value)) << run.out;
    EXPECT_GT(value, 0.55);
    const std::vector<std::string> inOrder = {
        "command TOGGLE_SOUND SOUND 0",
        "command SET_TIME_AUTO_50 TIME_AUTO_50 1",
        "command SET_EDITTEXT text \"Hold the bridge at dawn\"",
        "list DEV_LIST_NAMES scrolled 15",
        "list DEV_LIST_SIZES scrolled 15",
    };
    for (const std::string& line : inOrder)
    {
        at = run.out.find("\n" + line + "\n", at);
        ASSERT_NE(at, std::string::npos) << line << " not in order in:\n" << run.out;
        ++at;
    }
    EXPECT_NE(run.out.find("command SET_TIME_AUTO_25 TIME_AUTO_25 0"), std::string::npos);
    EXPECT_NE(run.out.find("command SET_TIME_AUTO_100 TIME_AUTO_100 0"), std::string::npos);
    // The knob's drag takes the list further than the wheel did.
    double scrolled = 0.0, knob = 0.0;
    while (NextValue(run.out, "list DEV_LIST_NAMES scrolled ", at, scrolled))
        knob = scrolled;
    EXPECT_GT(knob, 30.0) << run.out;
    // The click falls on the second row shown after the scroll.
    EXPECT_NE(run.out.find("command LISTITEM_CLICK row 5 id 0 list 1", at), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("chat sent"), std::string::npos) << "the chat window took the edit field's keys";

    TestSupport::TScreenshot shotBefore, shotAfter;
    ASSERT_TRUE(TestSupport::ReadScreenshot(before, shotBefore));
    ASSERT_TRUE(TestSupport::ReadScreenshot(after, shotAfter));
    ASSERT_EQ(shotBefore.width, 1280u);
    ASSERT_EQ(shotAfter.height, 720u);
    // The check box (at 40, 148), the slider's track and knob (40, 108, 200 wide), the radio
    // buttons (40, 182 .. 246) and the list's rows (40, 316, 380 x 150).
    EXPECT_GT(CountChanged(shotBefore, shotAfter, 38, 146, 24, 24), 20) << "check box";
    EXPECT_GT(CountChanged(shotBefore, shotAfter, 40, 100, 210, 32), 100) << "slider knob";
    EXPECT_GT(CountChanged(shotBefore, shotAfter, 38, 180, 24, 68), 20) << "radio buttons";
    EXPECT_GT(CountChanged(shotBefore, shotAfter, 40, 316, 380, 150), 1000) << "list rows";
    // Panels no input reached stay as they were: the history.
    EXPECT_EQ(CountChanged(shotBefore, shotAfter, 20, 530, 620, 150), 0) << "history";
}

// A value message as a widget sends it.
TItfMsgData WidgetValue(const char* dataId, int32_t value)
{
    TItfMsgData data = MakeItfValue(FindItfCommand("SET_CHECKBOX"), FindDataId(dataId));
    data.data.value.i = value;
    return data;
}

int32_t AnsweredInt(const CWidgetSamples& samples, const char* dataId)
{
    TItfMsgData request = MakeItfDataRequest(FindDataId(dataId));
    EXPECT_TRUE(samples.Answer(request)) << dataId;
    return request.data.value.i;
}

TEST(DevWidgetsSamples, KeepsWhatWidgetsSendAndOneRadioButtonOn)
{
    CWidgetSamples samples;
    EXPECT_EQ(AnsweredInt(samples, "SOUND"), 1);
    EXPECT_TRUE(samples.Keep(WidgetValue("SOUND", 0)));
    EXPECT_EQ(AnsweredInt(samples, "SOUND"), 0) << "a toggled check box stays toggled";

    EXPECT_EQ(AnsweredInt(samples, "TIME_AUTO_25") + AnsweredInt(samples, "TIME_AUTO_50") +
                  AnsweredInt(samples, "TIME_AUTO_100"),
              1);
    EXPECT_TRUE(samples.Keep(WidgetValue("TIME_AUTO_25", 1)));
    EXPECT_EQ(AnsweredInt(samples, "TIME_AUTO_25"), 1);
    EXPECT_EQ(AnsweredInt(samples, "TIME_AUTO_50") + AnsweredInt(samples, "TIME_AUTO_100"), 0);

    TItfMsgData slider = MakeItfValue(FindItfCommand("SET_MUSIC_VOLUME"), FindDataId("MUSIC_VOLUME"));
    slider.data.value.f = 0.8f;
    EXPECT_TRUE(samples.Keep(slider));
    TItfMsgData request = MakeItfDataRequest(FindDataId("MUSIC_VOLUME"));
    ASSERT_TRUE(samples.Answer(request));
    EXPECT_FLOAT_EQ(request.data.value.f, 0.8f);
    EXPECT_EQ(CWidgetSamples::Describe(slider), "MUSIC_VOLUME 0.80");

    // A named command carries no value to keep.
    EXPECT_FALSE(samples.Keep(MakeItfCommand(FindItfCommand("EXIT"), "DEV_CLOSE")));
}

TEST(DevWidgetsSamples, HistoryAndDeployGraphAnswers)
{
    const CWidgetSamples samples;
    TItfMsgData history = MakeItfDataRequest(DATAID_HISTORYMESSAGES);
    history.param = 5;
    ASSERT_TRUE(samples.Answer(history));
    for (int32_t line = 0; line < 5; ++line)
        EXPECT_GT(std::string(history.data.value.texts[line]).size(), 12u) << "a date, a time and a text";
    // Asked for more lines than it holds, it answers nothing rather than let the widget read on.
    history = MakeItfDataRequest(DATAID_HISTORYMESSAGES);
    history.param = 6;
    EXPECT_FALSE(samples.Answer(history));
    EXPECT_EQ(history.data.answered, 0);

    TItfMsgData graph = MakeItfDataRequest(FindDataId("DEPLOY_GRAPH"));
    ASSERT_TRUE(samples.Answer(graph));
    ASSERT_NE(graph.data.value.deployGraph, nullptr);
    EXPECT_GE(graph.data.value.deployGraph->count, 2);
}
} // namespace
