// The value widgets on loaded screens: what each asks its owner and shows, what it sends back,
// and the screen files they refuse.
#include "ValueWidgetsFixture.h"

#include "Graphics/Visual2D.h"
#include "Input/KeyNames.h"
#include "Interface/ClickArea.h"
#include "Interface/IE_Bar.h"
#include "Interface/IE_Checkbox.h"
#include "Interface/IE_DeployGraph.h"
#include "Interface/IE_RadioButton.h"
#include "Interface/IE_RangeImage.h"
#include "Interface/IE_RangeText.h"
#include "Interface/IE_ScaleGauge.h"
#include "Interface/IE_Slider.h"
#include "Interface/IE_TextHistoryWindow.h"
#include "Interface/IE_Value.h"
#include "Interface/ItfGameClock.h"
#include "Interface/ScaleSteps.h"

#include <gtest/gtest.h>

using ItfTest::ValueWidgetsFixture;

namespace
{
// The closing brace follows the keywords directly, so each keyword line must bring its own line
// break.
std::string ElemText(const std::string& type, const std::string& name, const std::string& keywords)
{
    return "{\n.TYPE " + type + "\n.NAME \"" + name + "\"\n" + keywords + "}\n";
}
} // namespace

// ---- bar -----------------------------------------------------------------------------------

TEST_F(ValueWidgetsFixture, BarShowsTheOwnersShareAsLengthAndColour)
{
    // The screen is shown before the owner has a value; the bar asks again at each update, so a
    // value set later is picked up.
    CGraphicItf* screen = ShowElements(
        ElemText("BAR", "HP", ".DATAID HEALTH_PERC\n.SIZE (104 14)\n.POS (10 20)\n.DIR LEFT\n.BORDER 2\n"));
    ASSERT_NE(screen, nullptr);
    auto* bar = Get<CIE_Bar>(*screen, "HP");
    ASSERT_NE(bar, nullptr);
    values.AnswerFloat("HEALTH_PERC", 0.25f);
    screen->MainBlock()->Update();
    EXPECT_FLOAT_EQ(bar->Value(), 0.25f);
    // Inner 100 x 10 from (12, 22); a LEFT bar of a quarter touches the inner right edge.
    EXPECT_EQ(bar->FillRect(), (TScreenRect{87, 22, 25, 10}));
    EXPECT_EQ(bar->FillColour(), BarColor(TBarColors{}, 0.25f, true));

    // 0.6 falls in the middle band, which has a fixed colour, while the quarter above is compared
    // with BarColor's own result for that share.
    values.AnswerFloat("HEALTH_PERC", 0.6f);
    screen->MainBlock()->Update();
    EXPECT_EQ(bar->FillColour(), TBarColors{}.middle);
    values.Forget("HEALTH_PERC");
    screen->MainBlock()->Update();
    EXPECT_FLOAT_EQ(bar->Value(), 0.6f) << "no answer keeps the value";
}

TEST_F(ValueWidgetsFixture, BarIgnoresAnswersOfAnotherKind)
{
    // NUM_UNITS is answered with an integer. The screen loads all the same, and the bar must not
    // take the integer's bits for a float, so its value stays 0.
    CGraphicItf* screen = ShowElements(ElemText("BAR", "B", ".DATAID NUM_UNITS\n.SIZE (100 10)\n"));
    ASSERT_NE(screen, nullptr);
    values.AnswerInt("NUM_UNITS", 7);
    screen->MainBlock()->Update();
    EXPECT_FLOAT_EQ(Get<CIE_Bar>(*screen, "B")->Value(), 0.0f);
}

TEST_F(ValueWidgetsFixture, BarsWithoutTheirRequiredKeywordsFailTheScreen)
{
    const char* bad[] = {
        ".SIZE (10 10)\n",                                    // no DATAID
        ".DATAID NO_SUCH_ID\n.SIZE (10 10)\n",                // unknown DATAID
        ".DATAID HEALTH_PERC\n",                              // no SIZE
        ".DATAID HEALTH_PERC\n.SIZE (10 10)\n.DIR UPWARDS\n", // unknown direction
    };
    // LoadError itself checks that no screen came back, so here it is enough that a reason was
    // recorded.
    for (const char* keywords : bad)
        EXPECT_FALSE(LoadError(ElemText("BAR", "B", keywords)).empty()) << keywords;
}

// ---- check box -----------------------------------------------------------------------------

namespace
{
// The first argument goes inside the IMAGE braces and the second after them, at the level of the
// element. The explicit SIZE keeps these tests independent of any picture's dimensions.
std::string CheckboxText(const std::string& image, const std::string& extra = "")
{
    return ElemText("CHECKBOX", "CB",
                    ".DATAID SHOWMINIMAP\n.ORDER TOGGLE_MINIMAP\n.SIZE (16 16)\n.IMAGE\n{\n" + image + "}\n" + extra);
}
} // namespace

TEST_F(ValueWidgetsFixture, CheckBoxTogglesAndSendsItsNewStateAsTheValueWord)
{
    CGraphicItf* screen = ShowElements(CheckboxText(".CHECKED \"ON\"\n.UNCHECKED \"OFF\"\n", ".KEY \"M\"\n"));
    ASSERT_NE(screen, nullptr);
    auto* box = Get<CIE_Checkbox>(*screen, "CB");
    ASSERT_NE(box, nullptr);
    // The owner goes on answering 1, so after this update the test runs no other: a further one
    // would set the box again and hide the effect of the clicks.
    values.AnswerInt("SHOWMINIMAP", 1);
    screen->MainBlock()->Update();
    EXPECT_TRUE(box->Checked()) << "the owner's flag";

    TestInput(*box, UIE_MOUSE_CLICK, KEY_BUTTON_1);
    EXPECT_FALSE(box->Checked());
    ASSERT_EQ(values.sent_.size(), 1u);
    EXPECT_EQ(values.sent_[0].command, FindItfCommand("TOGGLE_MINIMAP"));
    EXPECT_EQ(values.sent_[0].sender, box->Id());
    // The value word holds the state after the toggle, so going from checked to unchecked sends 0.
    EXPECT_EQ(values.sent_[0].i, 0);
    // A double click toggles like a single one, so a quick second click is not lost.
    TestInput(*box, UIE_MOUSE_DOUBLE_CLICK, KEY_BUTTON_1);
    EXPECT_TRUE(box->Checked());
    EXPECT_EQ(values.sent_.back().i, 1);
    TestInput(*box, UIE_MOUSE_CLICK, KEY_BUTTON_2);
    EXPECT_EQ(values.sent_.size(), 2u) << "only the primary button toggles";

    // The hot key sends the present state, 1, and leaves it as it is; changing the state on this
    // path is not the box's part.
    TestInput(*box, UIE_KEY_DOWN, box->HotKey());
    EXPECT_TRUE(box->Checked()) << "the hot key sends without toggling";
    ASSERT_EQ(values.sent_.size(), 3u);
    EXPECT_EQ(values.sent_.back().i, 1);
}

TEST_F(ValueWidgetsFixture, CheckBoxColoursFollowThePointerAndItsLooks)
{
    // With just a CHECKED picture, the box tells its states apart by tint: one for unchecked, one
    // for hovering, and plain white once checked.
    CGraphicItf* screen = ShowElements(CheckboxText(".CHECKED \"ON\"\n"));
    ASSERT_NE(screen, nullptr);
    auto* box = Get<CIE_Checkbox>(*screen, "CB");
    EXPECT_EQ(box->LookColour(), CIE_Checkbox::kUncheckedTint) << "unchecked without an UNCHECKED look";
    TestInput(*box, UIE_MOUSE_IN);
    EXPECT_EQ(box->LookColour(), CIE_Checkbox::kHoverTint);
    TestInput(*box, UIE_MOUSE_OUT);
    // Toggling directly involves no pointer event, so the hover state stays off for the next
    // check.
    box->Toggle();
    EXPECT_EQ(box->LookColour(), CIE_Checkbox::kWhite);
}

TEST_F(ValueWidgetsFixture, CheckBoxCommandsShowDisableAndHideIt)
{
    CGraphicItf* screen = ShowElements(CheckboxText(".CHECKED \"ON\"\n"));
    ASSERT_NE(screen, nullptr);
    auto* box = Get<CIE_Checkbox>(*screen, "CB");
    // DEACTIVATE and DISABLE differ: the first leaves the box on screen in its disabled colour and
    // deaf to clicks, the second hides it.
    Command(*screen, ITFCMD_DEACTIVATE, "CB");
    EXPECT_TRUE(box->IsVisible());
    EXPECT_FALSE(box->Enabled());
    EXPECT_EQ(box->LookColour(), CIE_Checkbox::kDisabledColour);
    TestInput(*box, UIE_MOUSE_CLICK, KEY_BUTTON_1);
    EXPECT_TRUE(values.sent_.empty()) << "a disabled box does not toggle";
    Command(*screen, ITFCMD_ACTIVATE, "CB");
    EXPECT_TRUE(box->Enabled());
    Command(*screen, ITFCMD_DISABLE, "CB");
    EXPECT_FALSE(box->IsVisible());
}

TEST_F(ValueWidgetsFixture, CheckBoxNeedsItsDataIdImageAndBothPointerLooksOrNone)
{
    // A hover picture for one state needs its partner for the other. The message is searched for
    // the keyword to make sure that the load failed for this reason.
    EXPECT_NE(LoadError(CheckboxText(".CHECKED \"ON\"\n.CHECKED_MOUSEIN \"ON_HI\"\n")).find("MOUSEIN"),
              std::string::npos);
    EXPECT_FALSE(LoadError(CheckboxText(".UNCHECKED \"OFF\"\n")).empty()) << "CHECKED is required";
    EXPECT_FALSE(LoadError(ElemText("CHECKBOX", "CB", ".DATAID SHOWMINIMAP\n")).empty()) << "IMAGE is required";
    EXPECT_FALSE(LoadError(ElemText("CHECKBOX", "CB", ".IMAGE\n{\n.CHECKED \"ON\"\n}\n")).empty()) << "DATAID";
    // The hover pair is accepted without an UNCHECKED picture, since that one is optional.
    ASSERT_NE(ShowElements(CheckboxText(".CHECKED \"ON\"\n.CHECKED_MOUSEIN \"A\"\n.UNCHECKED_MOUSEIN \"B\"\n")),
              nullptr);
}

// ---- values, range texts, history ------------------------------------------------------------

TEST_F(ValueWidgetsFixture, ValuesPrintByTheKindOfTheirDataId)
{
    // Two widgets share one data id, which shows that padding belongs to the widget and not to the
    // value. The format follows the kind of the data id: integer, float or text.
    CGraphicItf* screen =
        ShowElements(ElemText("VALUE", "PADDED", ".DATAID NUM_UNITS\n.INT_MINCHARS 3\n") +
                     ElemText("VALUE", "PLAIN", ".DATAID NUM_UNITS\n") +
                     ElemText("VALUE", "REAL", ".DATAID DENSITY\n") + ElemText("VALUE", "WORDS", ".DATAID CITYNAME\n"));
    ASSERT_NE(screen, nullptr);
    values.AnswerInt("NUM_UNITS", 7);
    values.AnswerFloat("DENSITY", 10.0f);
    values.AnswerText("CITYNAME", "Arnhem");
    screen->MainBlock()->Update();
    EXPECT_EQ(Get<CIE_Value>(*screen, "PADDED")->Text(), "007");
    EXPECT_EQ(Get<CIE_Value>(*screen, "PLAIN")->Text(), "7");
    EXPECT_EQ(Get<CIE_Value>(*screen, "REAL")->Text(), "10.0");
    EXPECT_EQ(Get<CIE_Value>(*screen, "WORDS")->Text(), "Arnhem");
    // With every answer gone, the next update must keep the last text and not blank it.
    values.answers.clear();
    screen->MainBlock()->Update();
    EXPECT_EQ(Get<CIE_Value>(*screen, "PLAIN")->Text(), "7") << "no answer keeps the text";
}

TEST_F(ValueWidgetsFixture, MonospacedValuesGetATextPerCharacterAndTheirGaps)
{
    // MONOSPACE_DIST splits the text into one visual per character and puts the distance between
    // neighbours.
    CGraphicItf* screen = ShowElements(ElemText("VALUE", "CLOCK", ".DATAID NUM_UNITS\n.MONOSPACE_DIST 3\n"));
    ASSERT_NE(screen, nullptr);
    auto* value = Get<CIE_Value>(*screen, "CLOCK");
    values.AnswerInt("NUM_UNITS", 1234);
    screen->MainBlock()->Update();
    ASSERT_EQ(value->Visuals().size(), 4u);
    EXPECT_EQ(value->Visuals()[2]->Text(), "3");
    const int32_t plain = MeasuredWidth("1234");
    // Four characters have three gaps of 3 pixels, so the element is 9 pixels wider than the plain
    // text.
    EXPECT_EQ(value->GetSize().x, plain + 3 * 3);
    EXPECT_EQ(value->Visuals()[1]->Position().x - value->Visuals()[0]->Position().x, MeasuredWidth("1") + 3);
    // A shorter value must drop the visuals it no longer needs. One character has no gap, so the
    // width is just its own.
    values.AnswerInt("NUM_UNITS", 5);
    screen->MainBlock()->Update();
    EXPECT_EQ(value->Visuals().size(), 1u);
    EXPECT_EQ(value->GetSize().x, MeasuredWidth("5"));
}

TEST_F(ValueWidgetsFixture, RangeTextShowsTheWordOfTheRangeAndKeepsItPastTheLast)
{
    // The subtype is accepted both in quotes and bare.
    CGraphicItf* screen =
        ShowElements(ElemText("RANGETEXT", "M", ".DATAID MONTH\n.FONT \"" + FontName() + "\"\n.SUBTYPE \"MONTH\"\n") +
                     ElemText("RANGETEXT", "W", ".DATAID WEATHER\n.FONT \"" + FontName() + "\"\n.SUBTYPE WEATHER\n"));
    ASSERT_NE(screen, nullptr);
    auto* month = Get<CIE_RangeText>(*screen, "M");
    // The order of the cases matters: 13 lies past the last range and keeps the word left by 12. 0
    // falls in the first range. "Jan" has a translation in the fixture and shows as "January",
    // while "Dec" has none and shows as it is.
    struct Case
    {
        int32_t value;
        const char* text;
    } cases[] = {{1, "January"}, {12, "Dec"}, {13, "Dec"}, {0, "January"}};
    for (const Case& c : cases)
    {
        values.AnswerInt("MONTH", c.value);
        screen->MainBlock()->Update();
        EXPECT_EQ(month->Text(), c.text) << c.value;
    }
    values.AnswerInt("WEATHER", 0);
    screen->MainBlock()->Update();
    EXPECT_EQ(Get<CIE_RangeText>(*screen, "W")->Text(), "Rainy");
    // The last month asked for was 0, so the word on show is "January" and the element has been
    // resized to it.
    EXPECT_EQ(month->GetSize().x, MeasuredWidth("January")) << "without SIZE the element takes the word's size";
}

TEST_F(ValueWidgetsFixture, RangeTextNeedsItsDataIdFontAndAKnownSubtype)
{
    const std::string font = ".FONT \"" + FontName() + "\"\n";
    // The four screens fail in turn for no DATAID, no FONT, a font name that is not in the table,
    // and a subtype that is not known.
    EXPECT_FALSE(LoadError(ElemText("RANGETEXT", "R", font + ".SUBTYPE MONTH\n")).empty());
    EXPECT_FALSE(LoadError(ElemText("RANGETEXT", "R", ".DATAID MONTH\n.SUBTYPE MONTH\n")).empty());
    EXPECT_FALSE(LoadError(ElemText("RANGETEXT", "R", ".DATAID MONTH\n.FONT \"NOFONT\"\n")).empty());
    EXPECT_FALSE(LoadError(ElemText("RANGETEXT", "R", ".DATAID MONTH\n" + font + ".SUBTYPE DAYS\n")).empty());
    // An unknown ALIGN is no error: the text falls back to the middle. The screen also loads
    // without a SUBTYPE.
    CGraphicItf* screen = ShowElements(ElemText("RANGETEXT", "R", ".DATAID MONTH\n" + font + ".ALIGN NOWHERE\n"));
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(Get<CIE_RangeText>(*screen, "R")->TextAlign(), ALIGN_MIDDLE_MIDDLE);
}

TEST_F(ValueWidgetsFixture, HistoryWindowFitsFiveLinesAndSplitsItsEntries)
{
    // The same line height the window works out: the height of "TEST" less the 1 given as
    // APPROACH_LINES.
    const int32_t line = MeasuredHeight("TEST") - 1;
    ASSERT_GT(line, 0);
    // The first window is exactly five lines high, so nothing is left over for gaps. The second
    // has room for seven and shows that the limit, not the height, decides.
    CGraphicItf* screen = ShowElements(
        ElemText("MESSAGE_HISTORY", "H",
                 ".SIZE (300 " + std::to_string(5 * line) + ")\n.APPROACH_LINES 1\n.BLINK_LAST TRUE\n") +
        ElemText("MESSAGE_HISTORY", "TALL", ".SIZE (300 " + std::to_string(7 * line) + ")\n.APPROACH_LINES 1\n"));
    ASSERT_NE(screen, nullptr);
    auto* history = Get<CIE_TextHistoryWindow>(*screen, "H");
    EXPECT_EQ(history->Layout().lines, 5);
    EXPECT_EQ(history->Layout().lineHeight, line);
    EXPECT_EQ(history->Layout().gap, 0);
    EXPECT_EQ(Get<CIE_TextHistoryWindow>(*screen, "TALL")->Layout().lines, 5) << "never more than five";
    // The column starts come from sample texts and not from the entries, so the columns stay put
    // whatever the messages say.
    EXPECT_EQ(history->TimeColumn(), MeasuredWidth("44/44 "));
    EXPECT_EQ(history->TextColumn(), MeasuredWidth("44/44 ") + MeasuredWidth("44:44 "));

    const char* entries[5] = {"15/12 05:30 Bridge blown", "short", nullptr, nullptr, nullptr};
    // The answer holds a pointer to the local array, so a later change to an entry is seen at the
    // next update without setting the answer again.
    values.answers[DATAID_HISTORYMESSAGES].data.value.texts = entries;
    values.AnswerInt("LASTLOGENTRYTIME", 100);
    screen->MainBlock()->Update();
    EXPECT_EQ(history->Column(0, 0)->Text(), "15/12 ");
    EXPECT_EQ(history->Column(0, 1)->Text(), "05:30 ");
    EXPECT_EQ(history->Column(0, 2)->Text(), "Bridge blown");
    // An entry too short to split goes whole into the date column and leaves the other two empty.
    EXPECT_EQ(history->Column(1, 0)->Text(), "short");
    EXPECT_EQ(history->Column(1, 2)->Text(), "");
    EXPECT_TRUE(history->Column(0, 2)->Visible());

    entries[0] = nullptr;
    // 1800 ms is 800 ms into its second, in the dark part of the blink. Row 0 is the newest line,
    // and row 1 must not blink with it.
    values.AnswerInt("LASTLOGENTRYTIME", 1800);
    screen->MainBlock()->Update();
    EXPECT_EQ(history->Column(0, 2)->Text(), "Bridge blown") << "a null entry leaves its line";
    EXPECT_FALSE(history->Column(0, 2)->Visible()) << "the newest line blinks off";
    EXPECT_TRUE(history->Column(1, 0)->Visible());
    // The phase is again 800 ms, so the line can show only because the blinking has ended.
    values.AnswerInt("LASTLOGENTRYTIME", 15800);
    screen->MainBlock()->Update();
    EXPECT_TRUE(history->Column(0, 2)->Visible()) << "after 15 s it stays";
}

// ---- radio buttons ---------------------------------------------------------------------------

namespace
{
// These buttons have no DATAID, so their state comes from clicks and from their group, not from
// the owner.
std::string Radio(const std::string& name, const std::string& order)
{
    return ElemText("RADIO_BUTTON", name,
                    ".ORDER " + order + "\n.SIZE (10 10)\n.IMAGE\n{\n.CHECKED \"ON\"\n.UNCHECKED \"OFF\"\n}\n");
}
} // namespace

TEST_F(ValueWidgetsFixture, RadioButtonsOfAGroupAreExclusive)
{
    // The group finds its buttons by element name and passes them its id, through which a checked
    // button reaches the others.
    CGraphicItf* screen =
        ShowElements(Radio("LOW", "DETAIL_SET_QUALITY_LOW") + Radio("MED", "DETAIL_SET_QUALITY_MED") +
                     Radio("HIGH", "DETAIL_SET_QUALITY_HIGH") +
                     ElemText("RADIO_BUTTONS_GROUP", "QUALITY", ".BUTTONS ( \"LOW\" \"MED\" \"HIGH\" )\n"));
    ASSERT_NE(screen, nullptr);
    auto* low = Get<CIE_RadioButton>(*screen, "LOW");
    auto* med = Get<CIE_RadioButton>(*screen, "MED");
    auto* group = Get<CIE_RadioButtonsGroup>(*screen, "QUALITY");
    ASSERT_EQ(group->ButtonIds().size(), 3u);
    EXPECT_EQ(low->GroupId(), group->Id());

    // Each button that is told its state sends its own ORDER, so one click gives three commands:
    // LOW with 1, then the other two with 0, although they were off already.
    TestInput(*low, UIE_MOUSE_CLICK, KEY_BUTTON_1);
    EXPECT_TRUE(low->Checked());
    ASSERT_EQ(values.sent_.size(), 3u) << "LOW on, then MED and HIGH told off";
    EXPECT_EQ(values.sent_[0].command, FindItfCommand("DETAIL_SET_QUALITY_LOW"));
    EXPECT_EQ(values.sent_[0].i, 1);

    values.sent_.clear();
    // The end of a drag counts as a click, so a press that slips a little still selects. On a
    // button that is already checked it must send nothing, since a group has no state with its
    // choice taken back.
    TestInput(*low, UIE_MOUSE_FINAL_DRAG, KEY_BUTTON_1);
    EXPECT_TRUE(values.sent_.empty()) << "clicking the checked button changes nothing";

    TestInput(*med, UIE_MOUSE_FINAL_DRAG, KEY_BUTTON_1);
    EXPECT_TRUE(med->Checked());
    EXPECT_FALSE(low->Checked());
    // The loop looks for LOW's command anywhere in the list, so the test does not depend on the
    // order in which the others are told.
    bool lowOff = false;
    for (const ItfTest::TSentCommand& sent : values.sent_)
        lowOff |= sent.command == FindItfCommand("DETAIL_SET_QUALITY_LOW") && sent.i == 0;
    EXPECT_TRUE(lowOff) << "the first one sends its ORDER with false";
}

TEST_F(ValueWidgetsFixture, RadioGroupsAndButtonsRefuseBadScreens)
{
    // A group needs at least two buttons; one alone has nothing to exclude.
    EXPECT_FALSE(LoadError(Radio("A", "OK") + ElemText("RADIO_BUTTONS_GROUP", "G", ".BUTTONS ( \"A\" )\n")).empty());
    EXPECT_FALSE(LoadError(Radio("A", "OK") + Radio("B", "OK") +
                           ElemText("RADIO_BUTTONS_GROUP", "G", ".BUTTONS ( \"A\" \"C\" )\n"))
                     .empty())
        << "a name that no element holds";
    // INVALID is refused as an ORDER, though the keyword itself is present.
    EXPECT_FALSE(LoadError(Radio("A", "INVALID")).empty());
    // Unlike the check box, a radio button must have a picture for both states.
    EXPECT_FALSE(LoadError(ElemText("RADIO_BUTTON", "A", ".IMAGE\n{\n.CHECKED \"ON\"\n}\n")).empty()) << "UNCHECKED";
}

// ---- range images ----------------------------------------------------------------------------

TEST_F(ValueWidgetsFixture, BreakMarksCoverTenAndMoreThenNoLimitAndKeepTheirPictureBeyond)
{
    CGraphicItf* screen =
        ShowElements(ElemText("RANGEIMAGE", "BREAKS", ".DATAID BREAKTIME_USESLEFT\n.SUBTYPE BREAKTIME_USESLEFT\n"));
    ASSERT_NE(screen, nullptr);
    auto* image = Get<CIE_RangeImage>(*screen, "BREAKS");
    // Small counts have an entry each, and 12 shares entry 10 with the other counts from ten up.
    // 10000 selects entry 11. 10001 lies beyond the last range and keeps the picture of the case
    // before it, so those two must stay in this order.
    struct Case
    {
        int32_t value;
        int32_t entry;
    } cases[] = {{3, 3}, {12, 10}, {10000, 11}, {10001, 11}, {0, 0}};
    for (const Case& c : cases)
    {
        values.AnswerInt("BREAKTIME_USESLEFT", c.value);
        screen->MainBlock()->Update();
        EXPECT_EQ(image->ShownEntry(), c.entry) << c.value;
    }
}

TEST_F(ValueWidgetsFixture, WeatherShowsItsNightPictureLateInTheGameMode)
{
    CGraphicItf* screen =
        ShowElements(ElemText("RANGEIMAGE", "SKY", ".DATAID WEATHER\n.SUBTYPE WEATHER\n.SIZE (20 20)\n"));
    ASSERT_NE(screen, nullptr);
    auto* sky = Get<CIE_RangeImage>(*screen, "SKY");
    values.AnswerInt("WEATHER", 3);
    int32_t hour = 12;
    // The source captures the local hour by reference, so each case changes what the widget reads
    // without installing it again.
    SetItfGameHourSource([&hour] { return hour; });
    // 7 is already day while 6 is still night, and 21 is night again. An hour of -1 counts as day.
    struct Case
    {
        int32_t hour;
        const char* texture;
    } cases[] = {{12, "WEATHER_CLOUDY_DAY"},
                 {21, "WEATHER_CLOUDY_NIGHT"},
                 {7, "WEATHER_CLOUDY_DAY"},
                 {6, "WEATHER_CLOUDY_NIGHT"},
                 {-1, "WEATHER_CLOUDY_DAY"}};
    for (const Case& c : cases)
    {
        hour = c.hour;
        screen->MainBlock()->Update();
        // The shown entry is an index into the row of the widget's subtype, and the texture name
        // there tells the day picture from the night one.
        EXPECT_STREQ(RangeImageRow(sky->Subtype())->entries[sky->ShownEntry()].texture, c.texture) << c.hour;
    }
    // The source must be removed before the local it refers to goes out of scope, or a later
    // test's update would read a dead variable.
    SetItfGameHourSource(nullptr);
    EXPECT_EQ(sky->GetSize().x, 20) << "an explicit size stays";
}

TEST_F(ValueWidgetsFixture, RangeImageNeedsItsDataIdAndAKnownSubtype)
{
    EXPECT_FALSE(LoadError(ElemText("RANGEIMAGE", "R", ".SUBTYPE WEATHER\n")).empty());
    // MONTH is a subtype of range texts but not of range images; the two widgets have separate
    // tables.
    EXPECT_FALSE(LoadError(ElemText("RANGEIMAGE", "R", ".DATAID WEATHER\n.SUBTYPE MONTH\n")).empty());
}

// ---- scale gauge, slider, deploy graph --------------------------------------------------------

TEST_F(ValueWidgetsFixture, ScaleGaugeMovesOneStepAFrame)
{
    CGraphicItf* screen = ShowElements(ElemText("SCALE_GAUGE", "SCALE", ".SIZE (600 20)\n"));
    ASSERT_NE(screen, nullptr);
    auto* scale = Get<CIE_ScaleGauge>(*screen, "SCALE");
    EXPECT_EQ(scale->StepIndex(), 0);
    // 10 m are 1.5 pixels: far too short; each frame takes one step only.
    const float pixelsPerMetre = 0.15f;
    for (int32_t frame = 1; frame <= 4; ++frame)
    {
        const float length = ScaleStepMetres(scale->StepIndex()) * pixelsPerMetre;
        // StepFrame takes the squared length, so the test squares the pixels the present step
        // would cover.
        scale->StepFrame(length * length);
        EXPECT_EQ(scale->StepIndex(), frame);
    }
    // 1000 m at 0.15 px/m are 150 pixels: in range, the step stays.
    const float length = ScaleStepMetres(scale->StepIndex()) * pixelsPerMetre;
    // The fifth call finds the length in range and must not step again, which shows that the gauge
    // settles.
    scale->StepFrame(length * length);
    EXPECT_EQ(scale->StepIndex(), 4);
    EXPECT_EQ(scale->BarLength(), 150);
    EXPECT_EQ(scale->Label()->Text(), "1000 mts");
}

TEST_F(ValueWidgetsFixture, ScaleBarKeepsToItsSizeOrTakesItsLengthWithoutOne)
{
    // The first gauge has a SIZE that limits its bar; the second has none, so its bar follows the
    // measured length.
    CGraphicItf* screen = ShowElements(ElemText("SCALE_GAUGE", "NARROW", ".SIZE (100 20)\n") +
                                       ElemText("SCALE_GAUGE", "FREE", ".COLOR (255 228 232 236)\n"));
    ASSERT_NE(screen, nullptr);
    auto* narrow = Get<CIE_ScaleGauge>(*screen, "NARROW");
    auto* free = Get<CIE_ScaleGauge>(*screen, "FREE");
    narrow->StepFrame(300.0f * 300.0f);
    free->StepFrame(300.0f * 300.0f);
    EXPECT_EQ(narrow->StepIndex(), 0) << "300 pixels is in range";
    // The length of 300 is cut to the last pixel inside a width of 100. The step stays, as it is
    // chosen by the measured length and not by the cut one.
    EXPECT_EQ(narrow->BarLength(), 99);
    EXPECT_EQ(free->BarLength(), 300);
    EXPECT_EQ(free->Bar()->Lines().size(), 12u) << "the bar and 11 ticks of 10 parts";
}

namespace
{
// At 200 pixels wide, the knob's travel runs from 0 to 200, which the positions in the tests below
// are counted in.
std::string Slider(const std::string& keywords)
{
    return ElemText("SLIDER", "S", ".SIZE (200 10)\n" + keywords);
}
} // namespace

TEST_F(ValueWidgetsFixture, SliderKnobStandsAtEachOfThreeValues)
{
    // Three entries have two intervals between them, so the knob stops 100 pixels apart, at entry
    // index * 200 / 2.
    CGraphicItf* screen = ShowElements(
        Slider(".DATAID DETAIL_MULTISAMPLING\n.ORDER DETAIL_SET_MULTISAMPLING\n.VALUES ( \"0\" \"2\" \"4\" )\n"));
    ASSERT_NE(screen, nullptr);
    auto* slider = Get<CIE_Slider>(*screen, "S");
    EXPECT_EQ(slider->Mode(), SLIDER_TEXT_LIST);
    const char* texts[] = {"0", "2", "4"};
    const int32_t knobs[] = {0, 100, 200};
    for (int i = 0; i < 3; ++i)
    {
        values.AnswerText("DETAIL_MULTISAMPLING", texts[i]);
        screen->MainBlock()->Update();
        EXPECT_EQ(slider->KnobPosition(), knobs[i]) << texts[i];
    }
    // Taking over the owner's value must not send the ORDER; otherwise each update would answer
    // the owner with its own value.
    EXPECT_TRUE(values.sent_.empty()) << "the owner's value is not sent back";
}

TEST_F(ValueWidgetsFixture, DraggingTheKnobTakesTheNearestEntryAndSendsIt)
{
    CGraphicItf* screen = ShowElements(
        Slider(".DATAID DETAIL_MULTISAMPLING\n.ORDER DETAIL_SET_MULTISAMPLING\n.VALUES ( \"0\" \"2\" \"4\" )\n"
               ".LINKED_TEXTVIS\n{\n.POS (0 -12)\n}\n"));
    ASSERT_NE(screen, nullptr);
    auto* slider = Get<CIE_Slider>(*screen, "S");
    const TPointI at = slider->Position();
    // The knob is taken 1 pixel from its left edge. That offset is kept while dragging, which is
    // why the calls below add 1 to the distance they want.
    slider->StartDrag(at.x + 1, at.y + 5);
    EXPECT_TRUE(slider->Dragging());
    slider->DragTo(at.x + 1 + 140);
    EXPECT_EQ(slider->KnobPosition(), 100) << "140 pixels is nearest the middle entry";
    ASSERT_EQ(values.sent_.size(), 1u);
    EXPECT_EQ(values.sent_[0].command, FindItfCommand("DETAIL_SET_MULTISAMPLING"));
    EXPECT_EQ(values.sent_[0].text, "2");
    EXPECT_EQ(slider->LinkedText()->Text(), "2");
    // A pull far beyond the right end stops at the last entry, and this change sends the second
    // command.
    slider->DragTo(at.x + 1 + 400);
    EXPECT_EQ(slider->KnobPosition(), 200);
    // 190 is still nearest the entry at 200, so the value is the same and no command goes out.
    slider->DragTo(at.x + 1 + 190);
    EXPECT_EQ(values.sent_.size(), 2u) << "no change of value, nothing sent";

    // The knob now stands at 200, so a press at 50 misses it.
    slider->StartDrag(at.x + 50, at.y + 5);
    EXPECT_FALSE(slider->Dragging()) << "a drag beside the knob does not take it";
}

TEST_F(ValueWidgetsFixture, ClicksBesideTheKnobStepByTheIncrement)
{
    CGraphicItf* screen = ShowElements(
        Slider(".DATAID MUSIC_VOLUME\n.ORDER SET_MUSIC_VOLUME\n.MIN_VALUE 0\n.MAX_VALUE 1\n.CLICK_INCREMENT 0.25\n"
               ".LINKED_TEXTVIS\n{\n.POS (0 -12)\n}\n") +
        ElemText("SLIDER", "DELAY",
                 ".SIZE (100 10)\n.DATAID DELAY\n.ORDER SET_MULTIPLAYER_DELAY\n.MIN_VALUE 1\n"
                 ".MAX_VALUE 5\n.CLICK_INCREMENT 1.5\n"));
    ASSERT_NE(screen, nullptr);
    auto* volume = Get<CIE_Slider>(*screen, "S");
    EXPECT_EQ(volume->Mode(), SLIDER_FLOAT_RANGE);
    const int32_t x = volume->Position().x;
    // A click moves the value one increment towards the pointer and does not jump there: from 0 it
    // goes to 0.25, a quarter of 200 pixels, although the click was at 150.
    volume->ClickAt(x + 150);
    EXPECT_FLOAT_EQ(volume->Value(), 0.25f);
    EXPECT_EQ(volume->KnobPosition(), 50);
    EXPECT_EQ(volume->LinkedText()->Text(), "0.25");
    EXPECT_FLOAT_EQ(values.sent_.back().f, 0.25f);
    // The knob is at 50, so a click at 10 is on its left and steps back down.
    volume->ClickAt(x + 10);
    EXPECT_FLOAT_EQ(volume->Value(), 0.0f);

    auto* delay = Get<CIE_Slider>(*screen, "DELAY");
    EXPECT_EQ(delay->Mode(), SLIDER_INT_RANGE);
    // The value starts at the minimum of 1 and goes to 2. The knob then stands at (2 - 1) / (5 -
    // 1) of 100 pixels, which is 25.
    delay->ClickAt(delay->Position().x + 99);
    EXPECT_FLOAT_EQ(delay->Value(), 2.0f) << "the increment truncated to 1";
    // An integer slider sends its value in the integer word, whereas the volume above was read
    // from the float word.
    EXPECT_EQ(values.sent_.back().i, 2);
    EXPECT_EQ(delay->KnobPosition(), 25);
}

TEST_F(ValueWidgetsFixture, SliderOfOneValueOrAnEmptyRangeKeepsItsKnobAtTheLeft)
{
    // Both sliders have a span of zero: one entry has no interval, and equal limits have no range.
    // A plain share of the travel would divide by that zero, so the knob has to stay at 0.
    CGraphicItf* screen =
        ShowElements(Slider(".DATAID DETAIL_MULTISAMPLING\n.VALUES ( \"0\" )\n") +
                     ElemText("SLIDER", "EMPTY", ".SIZE (100 10)\n.DATAID MUSIC_VOLUME\n.MIN_VALUE 1\n.MAX_VALUE 1\n"));
    ASSERT_NE(screen, nullptr);
    values.AnswerText("DETAIL_MULTISAMPLING", "0");
    values.AnswerFloat("MUSIC_VOLUME", 1.0f);
    screen->MainBlock()->Update();
    EXPECT_EQ(Get<CIE_Slider>(*screen, "S")->KnobPosition(), 0);
    EXPECT_EQ(Get<CIE_Slider>(*screen, "EMPTY")->KnobPosition(), 0);
}

TEST_F(ValueWidgetsFixture, SliderWhoseKnobPictureIsNotFoundKeepsThePlainKnob)
{
    // The names of the knob's block and image match nothing, yet the screen must load and the knob
    // must still follow the value to the right end.
    CGraphicItf* screen = ShowElements(Slider(
        ".DATAID MUSIC_VOLUME\n.MIN_VALUE 0\n.MAX_VALUE 1\n.KNOB_TEXBLOCK \"NO_BLOCK\"\n.KNOB_IMAGE \"NO_KNOB\"\n"));
    ASSERT_NE(screen, nullptr);
    auto* slider = Get<CIE_Slider>(*screen, "S");
    values.AnswerFloat("MUSIC_VOLUME", 1.0f);
    screen->MainBlock()->Update();
    EXPECT_EQ(slider->KnobPosition(), 200);
}

TEST_F(ValueWidgetsFixture, DeployGraphDrawsTheOwnersFormationOrNothing)
{
    CGraphicItf* screen = ShowElements(ElemText("DEPLOY_GRAPH", "G", ".SIZE (44 24)\n.COLOR (255 255 0 0)\n"));
    ASSERT_NE(screen, nullptr);
    auto* graph = Get<CIE_DeployGraph>(*screen, "G");
    screen->MainBlock()->Update();
    EXPECT_TRUE(graph->Markers().empty()) << "no answer shows nothing";

    // The answer points at this record, so it has to live through the update that reads it.
    TItfDeployGraph record;
    record.formation = 0;
    // Slot 0 keeps its default position but still counts, so a count of 3 gives three markers.
    record.count = 3;
    record.slots[1] = {-275.0f, 0.0f};
    record.slots[2] = {-275.0f, 275.0f};
    values.answers[FindDataId("DEPLOY_GRAPH")].data.value.deployGraph = &record;
    screen->MainBlock()->Update();
    ASSERT_EQ(graph->Markers().size(), 3u);
    EXPECT_EQ(graph->Colour(), 0xFFFF0000u);
    // Here no answer clears the markers, unlike the bar and the value text, which keep what they
    // last showed.
    values.Forget("DEPLOY_GRAPH");
    screen->MainBlock()->Update();
    EXPECT_TRUE(graph->Markers().empty());
}

TEST_F(ValueWidgetsFixture, SliderTakesDragsOfItsKnobAndClicksBesideItAsInputEvents)
{
    // Ten units over 200 pixels put 20 pixels between neighbouring values.
    CGraphicItf* screen = ShowElements(
        Slider(".DATAID DELAY\n.ORDER SET_MULTIPLAYER_DELAY\n.MIN_VALUE 0\n.MAX_VALUE 10\n.CLICK_INCREMENT 2\n"));
    ASSERT_NE(screen, nullptr);
    auto* slider = Get<CIE_Slider>(*screen, "S");
    const TPointI at = slider->Position();
    // The knob is taken at its left edge, so the offset is 0 and the pointer's distance from the
    // slider is the knob's position.
    TestInput(*slider, UIE_MOUSE_START_DRAG, KEY_BUTTON_1, at.x, at.y + 5);
    EXPECT_TRUE(slider->Dragging());
    // Without a graphics manager's cursor the drag event's x stands for the cursor.
    TestInput(*slider, UIE_MOUSE_DRAG, KEY_BUTTON_1, at.x + 61, at.y + 5);
    EXPECT_FLOAT_EQ(slider->Value(), 3.0f) << "61 of 200 pixels is nearest 3";
    EXPECT_EQ(slider->KnobPosition(), 60);
    // The final event ends the drag without moving the knob, even though its x is back at the left
    // end; the click below still starts from 3.
    TestInput(*slider, UIE_MOUSE_FINAL_DRAG, KEY_BUTTON_1, at.x, at.y + 5);
    EXPECT_FALSE(slider->Dragging());

    // The knob is at 60, so a click at 150 adds the increment of 2, and the value of 5 puts the
    // knob at 100.
    TestInput(*slider, UIE_MOUSE_CLICK, KEY_BUTTON_1, at.x + 150, at.y + 5);
    EXPECT_FLOAT_EQ(slider->Value(), 5.0f);
    // This click lands on the knob's new position, where it must not count as a step.
    TestInput(*slider, UIE_MOUSE_CLICK, KEY_BUTTON_1, at.x + 100, at.y + 5);
    EXPECT_FLOAT_EQ(slider->Value(), 5.0f) << "a click on the knob is no step";
    TestInput(*slider, UIE_MOUSE_DOUBLE_CLICK, KEY_BUTTON_1, at.x + 10, at.y + 5);
    EXPECT_FLOAT_EQ(slider->Value(), 3.0f);
    // The drag, the click and the double click sent one command each; the end of the drag and the
    // click on the knob sent none.
    ASSERT_EQ(values.sent_.size(), 3u);
    EXPECT_EQ(values.sent_.back().command, FindItfCommand("SET_MULTIPLAYER_DELAY"));
    EXPECT_EQ(values.sent_.back().i, 3);

    Command(*screen, ITFCMD_DISABLE, "S");
    EXPECT_FALSE(slider->IsVisible());
    // The knob has a click area of its own, which must go off with the slider or it would still
    // take input while hidden. The check also passes if the area does not exist.
    EXPECT_FALSE(slider->KnobArea() && slider->KnobArea()->Enabled());
    Command(*screen, ITFCMD_ACTIVATE, "S");
    EXPECT_TRUE(slider->IsVisible());
}
