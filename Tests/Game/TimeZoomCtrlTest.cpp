// The game speed control: its set-up by mode (and the fallbacks of a set-up that cannot run its
// mode), the manual steps within their bounds, breaks and what they restore, the automatic glide
// and its notice, the factor text, and the saved-game section's round trip and refusals.
#include "Game/TimeZoomCtrl.h"
#include "ShippedSpeeds.h"

#include "Base/Setup.h"
#include "Game/DataTables.h"
#include "Game/Order.h"
#include "Game/SaveStream.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>

namespace
{

// Steps once at game time `now` with a frame of 50 ms.
void Step(CTimeZoomCtrl& c, float now = 0.0f)
{
    // The two arguments are separate clocks: game time drives breaks and the glide, the frame's
    // milliseconds run down the notice. Tests that watch the notice call the control directly with
    // a length of their own.
    c.Step(now, 50);
}

// Before Init the control already answers with real time, so a caller that reads the factor early
// gets 1 and not 0. The constructor's argument is the allowance of breaks, unlimited when left
// out.
TEST(TimeZoomCtrl, ConstructionHasNoModeAndFactorOne)
{
    CTimeZoomCtrl c;
    EXPECT_EQ(c.Mode(), SPEED_UNSET);
    EXPECT_EQ(c.Factor(), 1.0f);
    EXPECT_EQ(c.PendingFactor(), 1.0f);
    EXPECT_EQ(c.AutoLevel(), AUTOSPEED_NONE);
    EXPECT_EQ(c.BreaksLeft(), CTimeZoomCtrl::kUnlimitedBreaks);
    EXPECT_EQ(CTimeZoomCtrl(3).BreaksLeft(), 3);
}

TEST(TimeZoomCtrl, InitTakesTheModesFactorAndFallsBackToFixedWhenTheModeCannotRun)
{
    const struct
    {
        const char* name;
        // Edits a copy of the shipped manual set-up before Init sees it, so a case states just
        // what differs from that set-up.
        std::function<void(TTimeZoomSetup&)> change;
        int32_t mode;
        float factor;
        // The manual index is set in the fixed and automatic modes too: those cases still expect
        // 8, the shipped start. A start outside the list is held to its ends, 40 becoming 11 and
        // -3 becoming 0.
        int32_t index;
    } cases[] = {
        {"fixed", [](TTimeZoomSetup& s) { s.mode = SPEED_FIXED; }, SPEED_FIXED, 50.0f, 8},
        {"manual", [](TTimeZoomSetup&) {}, SPEED_MANUAL, 50.0f, 8},
        {"manual from x25", [](TTimeZoomSetup& s) { s.manualStartIndex = 7; }, SPEED_MANUAL, 25.0f, 7},
        {"auto starts at the manual start", [](TTimeZoomSetup& s) { s.mode = SPEED_AUTO; }, SPEED_AUTO, 50.0f, 8},
        {"start index past the list", [](TTimeZoomSetup& s) { s.manualStartIndex = 40; }, SPEED_MANUAL, 150.0f, 11},
        {"negative start index", [](TTimeZoomSetup& s) { s.manualStartIndex = -3; }, SPEED_MANUAL, 1.0f, 0},
        {"manual without values", [](TTimeZoomSetup& s) { s.manualValues.clear(); }, SPEED_FIXED, 50.0f, 0},
        {"auto list of three",
         [](TTimeZoomSetup& s)
         {
             s.mode = SPEED_AUTO;
             // Leaves three values where the automatic mode needs one for each of its four levels.
             // The mode then falls back to fixed as a whole and does not run with the levels that
             // are left.
             s.autoValues.pop_back();
         },
         SPEED_FIXED, 50.0f, 8},
        {"unknown mode", [](TTimeZoomSetup& s) { s.mode = 4; }, SPEED_FIXED, 50.0f, 8},
        {"fixed factor 0",
         [](TTimeZoomSetup& s)
         {
             s.mode = SPEED_FIXED;
             // A factor of 0 would stop game time, so Init takes 1 in its place. The mode stays
             // fixed, as there is nothing further to fall back to.
             s.fixedFactor = 0.0f;
         },
         SPEED_FIXED, 1.0f, 8},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        TTimeZoomSetup s = ShippedSpeeds(SPEED_MANUAL);
        c.change(s);
        CTimeZoomCtrl ctrl;
        // Keeps what a fallback writes to stderr out of the test's output. The text itself is
        // checked by the test of a loaded mode whose list is gone.
        testing::internal::CaptureStderr();
        ctrl.Init(s);
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(ctrl.Mode(), c.mode);
        EXPECT_EQ(ctrl.Factor(), c.factor);
        EXPECT_EQ(ctrl.ManualIndex(), c.index);
        // Target and factor agree right after Init in all these cases, so no glide is under way
        // before a level is set.
        EXPECT_EQ(ctrl.RampTarget(), c.factor);
    }
}

// An order moves the index at once but leaves its factor pending; Step then applies it. Several
// orders between two steps therefore show up as one change, to the value of the last index.
TEST(TimeZoomCtrl, ManualStepsStayWithinTheirBoundsAndTakeEffectAtTheNextStep)
{
    const struct
    {
        const char* name;
        bool limited;
        int32_t start;
        // In the raw lists 1 steps up and 0 steps down. The reset case runs 8, 9, 8, 7, 6 and back
        // to 8, which shows that reset goes to the start index and not one step back.
        std::vector<uint32_t> orders;
        int32_t index;
        float factor;
    } cases[] = {
        {"up one", true, 8, {TIMEZOOM_INCREASE}, 9, 75.0f},
        {"up past the limit stays at the top", true, 8, {1, 1, 1}, 9, 75.0f},
        {"without the limit up to the list's end", false, 8, {1, 1, 1, 1, 1}, 11, 150.0f},
        {"down to the lowest allowed", true, 5, {0, 0, 0}, 4, 10.0f},
        {"down at the lowest re-applies it", true, 4, {TIMEZOOM_DECREASE}, 4, 10.0f},
        {"without the limit down to x1", false, 2, {0, 0, 0, 0}, 0, 1.0f},
        {"reset returns to the start", true, 8, {1, 0, 0, 0, TIMEZOOM_RESET}, 8, 50.0f},
        {"an unknown order changes nothing", true, 8, {7}, 8, 50.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        TTimeZoomSetup s = ShippedSpeeds(SPEED_MANUAL);
        s.limited = c.limited;
        s.manualStartIndex = c.start;
        CTimeZoomCtrl ctrl;
        ctrl.Init(s);
        const float before = ctrl.Factor();
        for (uint32_t order : c.orders)
            ctrl.ChangeZoom(order);
        EXPECT_EQ(ctrl.ManualIndex(), c.index);
        EXPECT_EQ(ctrl.Factor(), before) << "the factor waits for the next step";
        Step(ctrl);
        EXPECT_EQ(ctrl.Factor(), c.factor);
        // Step uses up the pending change, also where the order re-applied the value already in
        // force. The unknown order leaves nothing pending in the first place.
        EXPECT_FALSE(ctrl.Pending());
    }
}

TEST(TimeZoomCtrl, LimitsOutsideTheListAreHeldWithinIt)
{
    TTimeZoomSetup s = ShippedSpeeds(SPEED_MANUAL);
    // Both limits lie outside the list of twelve values, whose indices run from 0 to 11. Used as
    // they stand they would let the index leave the list and read beyond its ends.
    s.minIndex = -5;
    s.maxIndex = 99;
    s.manualStartIndex = 1;
    CTimeZoomCtrl ctrl;
    ctrl.Init(s);
    // Ten orders lead from index 1 to 11; the other ten push against the end and must not move it.
    for (int i = 0; i < 20; ++i)
        ctrl.ChangeZoom(TIMEZOOM_INCREASE);
    EXPECT_EQ(ctrl.ManualIndex(), 11);
    for (int i = 0; i < 20; ++i)
        ctrl.ChangeZoom(TIMEZOOM_DECREASE);
    EXPECT_EQ(ctrl.ManualIndex(), 0);
    // One step is enough after forty orders because they are not queued: just the last pending
    // factor, that of index 0, is applied.
    Step(ctrl);
    EXPECT_EQ(ctrl.Factor(), 1.0f);
}

TEST(TimeZoomCtrl, ABreakIgnoresOrdersAndRestoresTheSettingAtTheFirstStepAtItsEnd)
{
    const struct
    {
        int32_t mode;
        // What each mode has to come back to: the fixed factor, index 9 after one step up from 8,
        // and the level SLOW. The last two differ from the x50 of Init, so restoring the start
        // value would fail.
        float restored;
    } cases[] = {{SPEED_FIXED, 50.0f}, {SPEED_MANUAL, 75.0f}, {SPEED_AUTO, 20.0f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mode);
        CTimeZoomCtrl ctrl;
        ctrl.Init(ShippedSpeeds(c.mode));
        if (c.mode == SPEED_MANUAL)
            ctrl.ChangeZoom(TIMEZOOM_INCREASE);
        if (c.mode == SPEED_AUTO)
            ctrl.SetAutoLevel(AUTOSPEED_SLOW, 0.0f);
        // Applies the manual order before the break starts, so x75 is in force and not merely
        // pending when the break takes over.
        Step(ctrl, 0.0f);
        ctrl.StartBreak(100.0f, false);
        EXPECT_TRUE(ctrl.BreakRunning());
        // The start at 100 plus the shipped 1800 seconds. The end is fixed in game time when the
        // break starts.
        EXPECT_EQ(ctrl.BreakEnd(), 1900.0f);
        Step(ctrl, 100.0f);
        EXPECT_EQ(ctrl.Factor(), 1.0f) << "the break's speed";
        ctrl.ChangeZoom(TIMEZOOM_INCREASE);
        EXPECT_FALSE(ctrl.Pending()) << "ignored during the break";
        // A tenth of a second before the end the break still holds; the step at exactly 1900 ends
        // it, so the end itself no longer belongs to the break.
        Step(ctrl, 1899.9f);
        EXPECT_TRUE(ctrl.BreakRunning());
        EXPECT_EQ(ctrl.Factor(), 1.0f);
        Step(ctrl, 1900.0f);
        EXPECT_FALSE(ctrl.BreakRunning());
        // The restored factor arrives at the next step (AUTO glides back to its level).
        Step(ctrl, 1900.05f);
        // The glide takes 2 seconds for each unit of factor, so from x1 back to x20 it needs 19 *
        // 2 = 38 seconds and is done at 1938. At 1900.05 it has barely begun.
        if (c.mode == SPEED_AUTO)
            Step(ctrl, 1900.0f + 2.0f * 19.0f);
        EXPECT_FLOAT_EQ(ctrl.Factor(), c.restored);
    }
}

TEST(TimeZoomCtrl, OnlyTheLocalPlayersBreaksCountAndNeverBelowNone)
{
    CTimeZoomCtrl ctrl(2);
    ctrl.Init(ShippedSpeeds(SPEED_MANUAL));
    ctrl.StartBreak(0.0f, false);
    EXPECT_EQ(ctrl.BreaksLeft(), 2) << "the other player's break";
    ctrl.StartBreak(0.0f, true);
    ctrl.StartBreak(0.0f, true);
    // One more than the allowance of 2: the count goes 2, 1, 0 and stays at 0. A count of -1 would
    // also be refused when a saved game is loaded.
    ctrl.StartBreak(0.0f, true);
    EXPECT_EQ(ctrl.BreaksLeft(), 0);
}

TEST(TimeZoomCtrl, TheFirstAutoLevelShowsNoNoticeAndAChangeShowsOneInTheLevelsColour)
{
    CTimeZoomCtrl ctrl;
    ctrl.Init(ShippedSpeeds(SPEED_AUTO));
    // No level was set before this one, so there is no change to announce. It still sets the
    // ramp's target and end.
    ctrl.SetAutoLevel(AUTOSPEED_FASTEST, 0.0f);
    EXPECT_FALSE(ctrl.HasNotice()) << "the first level set";
    EXPECT_EQ(ctrl.RampTarget(), 50.0f);
    EXPECT_EQ(ctrl.RampEnd(), 0.0f) << "already at x50: a glide of no length";
    ctrl.SetAutoLevel(AUTOSPEED_FASTEST, 10.0f);
    EXPECT_FALSE(ctrl.HasNotice()) << "the same level";

    ctrl.SetAutoLevel(AUTOSPEED_SLOWEST, 100.0f);
    ASSERT_TRUE(ctrl.HasNotice());
    EXPECT_TRUE(ctrl.NoticeShown());
    EXPECT_EQ(ctrl.NoticeText(), "CHANGING_TIME_ZOOM SLOWEST") << "without tables the keys stand";
    EXPECT_EQ(ctrl.NoticeTimer(), CTimeZoomCtrl::kNoticeMs);
    // A new notice is fully opaque before any step has run. The blink's formula would give alpha 0
    // here, since 3 * 5000 mod 1000 is 0.
    EXPECT_EQ(ctrl.NoticeColour(), 0xFFFF7F7Fu);
    // From x50 to x10 are 40 units at 2 seconds each, so the glide begun at 100 ends at 180.
    EXPECT_EQ(ctrl.RampEnd(), 100.0f + 2.0f * 40.0f);

    // The same level again shows nothing new but starts the glide again from now.
    ctrl.SetAutoLevel(AUTOSPEED_SLOWEST, 120.0f);
    // No step has run since the first order, so the factor is still 50 and the full 80 seconds
    // count again from 120.
    EXPECT_EQ(ctrl.RampEnd(), 120.0f + 2.0f * 40.0f);
    EXPECT_EQ(ctrl.NoticeTimer(), CTimeZoomCtrl::kNoticeMs);
    // A new level while the notice stands changes its text, not its timer.
    ctrl.Step(120.0f, 1000);
    ctrl.SetAutoLevel(AUTOSPEED_FAST, 120.0f);
    EXPECT_EQ(ctrl.NoticeText(), "CHANGING_TIME_ZOOM FAST");
    // The 5000 ms less the one step of 1000 ms. Had the new level restarted the timer, this would
    // read 5000.
    EXPECT_EQ(ctrl.NoticeTimer(), 4000);
    EXPECT_EQ(CTimeZoomCtrl::LevelColour(AUTOSPEED_FASTEST), 0xFF7FFF7Fu);
    EXPECT_EQ(CTimeZoomCtrl::LevelColour(AUTOSPEED_SLOW), 0xFFE0A87Fu);
}

TEST(TimeZoomCtrl, TheNoticeBlinksWhileItsTimerRunsAndHidesAtZero)
{
    CTimeZoomCtrl ctrl;
    ctrl.Init(ShippedSpeeds(SPEED_AUTO));
    ctrl.SetAutoLevel(AUTOSPEED_FASTEST, 0.0f);
    // The second level is what makes the notice, as the first one set shows none.
    ctrl.SetAutoLevel(AUTOSPEED_FAST, 0.0f);
    ctrl.Step(0.0f, 100); // 4900 ms left: alpha (14700 mod 1000) / 1000
    // 0.7 * 255 is 178.5, cut to 178. Alpha is the top byte of the colour, hence the shift by 24.
    EXPECT_EQ(ctrl.NoticeColour() >> 24, static_cast<uint32_t>(0.7f * 255.0f));
    EXPECT_TRUE(ctrl.NoticeShown());
    // Leaves 1 ms, the last moment at which the notice shows. Game time stands at 0 throughout, so
    // the timer depends on the frame lengths alone.
    ctrl.Step(0.0f, 4899);
    EXPECT_TRUE(ctrl.NoticeShown());
    ctrl.Step(0.0f, 1);
    EXPECT_EQ(ctrl.NoticeTimer(), 0);
    EXPECT_FALSE(ctrl.NoticeShown());
    EXPECT_TRUE(ctrl.HasNotice()) << "the notice stays made, hidden";
}

TEST(TimeZoomCtrl, TheAutomaticGlideIsWorkedOutOnceAStepAndEndsOnItsTarget)
{
    CTimeZoomCtrl ctrl;
    ctrl.Init(ShippedSpeeds(SPEED_AUTO)); // x50
    ctrl.SetAutoLevel(AUTOSPEED_FASTEST, 0.0f);
    ctrl.SetAutoLevel(AUTOSPEED_SLOW, 100.0f); // to x20 over 60 s
    const struct
    {
        // The factor is the target plus half the seconds left until 160. At 115 there are 45 left,
        // giving 20 + 22.5 = 42.5; at 159 one is left, giving 20.5. After the end it stays at 20.
        float now, factor;
    } steps[] = {{100.0f, 50.0f}, {115.0f, 42.5f}, {130.0f, 35.0f}, {159.0f, 20.5f}, {160.0f, 20.0f}, {400.0f, 20.0f}};
    for (const auto& s : steps)
    {
        Step(ctrl, s.now);
        EXPECT_FLOAT_EQ(ctrl.Factor(), s.factor) << s.now;
    }
    // Rising: x20 to x30 over 20 s, passing the target ends on it.
    ctrl.SetAutoLevel(AUTOSPEED_FAST, 500.0f);
    // Half of the 20 seconds have passed, so the factor is halfway between 20 and 30.
    Step(ctrl, 510.0f);
    EXPECT_FLOAT_EQ(ctrl.Factor(), 25.0f);
    Step(ctrl, 9000.0f);
    EXPECT_FLOAT_EQ(ctrl.Factor(), 30.0f);

    // A manual order moves the factor off a glide of no length: the target is taken at once,
    // never 0 / 0.
    ctrl.SetAutoLevel(AUTOSPEED_FAST, 9000.0f);
    ctrl.ChangeZoom(TIMEZOOM_INCREASE);
    // The glide both starts and ends at 9000 while the order has moved the factor away from 30, so
    // the time left and the length are both 0 and a division of the two would give no number.
    Step(ctrl, 9000.0f);
    // An exact comparison also catches a NaN, which is equal to nothing.
    EXPECT_EQ(ctrl.Factor(), 30.0f);
}

TEST(TimeZoomCtrl, AChangeOrderedInATickIsTheStepOfTheNext)
{
    CTimeZoomCtrl ctrl;
    ctrl.Init(ShippedSpeeds(SPEED_MANUAL));
    float gameTime = 0.0f;
    std::vector<float> steps;
    for (int tick = 1; tick <= 3; ++tick)
    {
        // The step comes before game time advances and before the tick's orders run, so the factor
        // is settled for the whole tick. The order given in tick 1 is first seen by this call in
        // tick 2.
        ctrl.Step(gameTime, 50);
        // 50 ms of real time as seconds: x50 moves the game by 2.5 seconds a tick, x75 by 3.75.
        const float step = ctrl.Factor() * 0.05f;
        steps.push_back(step);
        gameTime += step;
        if (tick == 1)
            ctrl.ChangeZoom(TIMEZOOM_INCREASE); // executed in tick 1
    }
    EXPECT_FLOAT_EQ(steps[0], 2.5f);
    EXPECT_FLOAT_EQ(steps[1], 3.75f);
    EXPECT_FLOAT_EQ(steps[2], 3.75f);
}

TEST(TimeZoomCtrl, FactorTextUsesWholeNumbersFromOneAndThreeDecimalsBelow)
{
    const struct
    {
        float factor;
        // From 1 upward the fraction is not shown, so 2.5 reads x2. The huge factor is held at
        // 10000000, because a float beyond an integer's range has no defined conversion to it.
        const char* text;
    } cases[] = {{1.0f, "x1"}, {0.5f, "x0.500"}, {150.0f, "x150"}, {2.5f, "x2"}, {1e30f, "x10000000"}};
    for (const auto& c : cases)
    {
        TTimeZoomSetup s = ShippedSpeeds(SPEED_FIXED);
        s.fixedFactor = c.factor;
        CTimeZoomCtrl ctrl;
        ctrl.Init(s);
        EXPECT_STREQ(ctrl.FactorText(), c.text) << c.factor;
    }
}

// The section through a saved game of its own in a temporary folder.
class TimeZoomSave : public testing::Test
{
protected:
    // Returns nothing because the ASSERT macros need a void function. A failed one leaves this
    // helper but not the test that called it.
    void Save(const CTimeZoomCtrl& ctrl, const char* name = "T.DAT")
    {
        CSaveStream out;
        ASSERT_EQ(out.OpenWrite(name, nullptr, 0), 0);
        ctrl.Save(out);
        ASSERT_EQ(out.Close(), 0);
    }
    std::string SavedPath(const char* name = "T.DAT") const { return folder.Path() + "/SAVED_GAMES/" + name; }

    // Must stay declared before the working folder, which is built from its path and is destroyed
    // first.
    TestSupport::CTempFolder folder;
    TestSupport::CScopedWorkingFolder working{folder.Path()};
};

TEST_F(TimeZoomSave, ARunningBreakAndTheNoticeComeBackAndGoOnAsBefore)
{
    CTimeZoomCtrl out(3);
    out.Init(ShippedSpeeds(SPEED_AUTO));
    out.SetAutoLevel(AUTOSPEED_FASTEST, 0.0f);
    out.SetAutoLevel(AUTOSPEED_SLOW, 10.0f);
    // The glide from 50 to 20 runs from 10 to 70. At 20 there are 50 seconds left, so the saved
    // factor is 20 + 25 = 45, a value the set-up alone could not give back.
    Step(out, 20.0f);
    out.StartBreak(20.0f, true);
    Save(out);

    CTimeZoomCtrl in;
    CSaveStream stream;
    ASSERT_EQ(stream.OpenRead("T.DAT"), 0);
    ASSERT_EQ(in.Load(stream, ShippedSpeeds(SPEED_AUTO)), 0);
    EXPECT_FALSE(stream.Failed());
    EXPECT_EQ(in.Mode(), SPEED_AUTO);
    EXPECT_EQ(in.Factor(), out.Factor());
    // The break was started after the last step, so its x1 is still waiting and has to be saved as
    // pending. Otherwise the loaded game would go on at x45.
    EXPECT_TRUE(in.Pending());
    EXPECT_EQ(in.AutoLevel(), AUTOSPEED_SLOW);
    EXPECT_EQ(in.RampTarget(), 20.0f);
    // One of the three breaks was used. The loading control was built with unlimited breaks, so
    // the 2 can come from the section alone.
    EXPECT_EQ(in.BreaksLeft(), 2);
    EXPECT_TRUE(in.BreakRunning());
    EXPECT_EQ(in.BreakEnd(), 1820.0f);
    EXPECT_EQ(in.NoticeText(), out.NoticeText());
    EXPECT_EQ(in.NoticeTimer(), out.NoticeTimer());
    EXPECT_TRUE(in.NoticeShown());
    // Both go on alike: the break ends and the glide returns to x20.
    for (float now : {20.05f, 1820.0f, 1821.0f, 1900.0f})
    {
        // The times fall within the break, on its end, into the glide back, and past that glide's
        // end at 1820 + 38 = 1858.
        Step(out, now);
        Step(in, now);
        EXPECT_EQ(in.Factor(), out.Factor()) << now;
    }
    EXPECT_EQ(in.Factor(), 20.0f);
    // Saved again, the bytes are the same as the first control's.
    Save(in, "A.DAT");
    Save(out, "B.DAT");
    // Comparing the bytes also covers saved fields that the checks above do not read one by one.
    EXPECT_EQ(TestSupport::ReadFile(SavedPath("A.DAT")), TestSupport::ReadFile(SavedPath("B.DAT")));
}

// Offsets into the section after the saved game's header (marker first).
constexpr size_t kModeAt = 4, kFactorAt = 8, kIndexAt = 12, kPendingAt = 16, kLevelAt = 21, kBreaksAt = 41,
                 kBreakAt = 45, kSavedLevelAt = 58, kTimerAt = 62, kNoticeAt = 66;

TEST_F(TimeZoomSave, ValuesOutOfRangeOrACutSectionAreRefusedAndChangeNothing)
{
    CTimeZoomCtrl out;
    out.Init(ShippedSpeeds(SPEED_MANUAL));
    Save(out);
    const std::string good = TestSupport::ReadFile(SavedPath());
    // Without a notice text the section takes 71 bytes and stands last in the file, so what comes
    // before it is the header. In manual mode no level was set, hence no notice.
    const size_t header = good.size() - 71;
    auto u32 = [](uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
    auto f32 = [](float v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
    const struct
    {
        const char* name;
        size_t at;
        // The bytes put over the good ones at the offset. An empty string marks the case that cuts
        // the file instead.
        std::string bytes;
    } cases[] = {
        {"mode 3", kModeAt, u32(3)},
        {"mode 4", kModeAt, u32(4)},
        {"factor 0", kFactorAt, f32(0.0f)},
        {"factor not a number", kFactorAt, f32(std::numeric_limits<float>::quiet_NaN())},
        {"manual index past the list", kIndexAt, u32(12)},
        {"negative manual index", kIndexAt, u32(0xFFFFFFFFu)},
        {"pending flag 2", kPendingAt, std::string(1, '\2')},
        {"auto level 4", kLevelAt, u32(4)},
        {"breaks left -1", kBreaksAt, u32(0xFFFFFFFFu)},
        {"break flag 7", kBreakAt, std::string(1, '\7')},
        {"saved auto level 6", kSavedLevelAt, u32(6)},
        {"notice timer 6000", kTimerAt, u32(6000)},
        {"notice flag 2", kNoticeAt, std::string(1, '\2')},
        {"notice without its text", kNoticeAt, std::string(1, '\1')},
        {"cut", good.size() - header, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::string bytes = good;
        // The cut case holds the section's full length as its offset, so three bytes are lost from
        // the end and everything before them is intact.
        if (c.bytes.empty())
            bytes.resize(header + c.at - 3);
        else
            bytes.replace(header + c.at, c.bytes.size(), c.bytes);
        folder.Write("SAVED_GAMES/T.DAT", bytes);
        // An allowance of 7 and no mode are values the saved game does not hold, so any field
        // taken over from a refused section would show.
        CTimeZoomCtrl in(7);
        CSaveStream stream;
        ASSERT_EQ(stream.OpenRead("T.DAT"), 0);
        EXPECT_EQ(in.Load(stream, ShippedSpeeds(SPEED_MANUAL)), 1);
        EXPECT_TRUE(stream.Failed());
        EXPECT_EQ(in.Mode(), SPEED_UNSET);
        EXPECT_EQ(in.BreaksLeft(), 7);
    }
}

TEST_F(TimeZoomSave, ALoadedModeWhoseListIsGoneRunsFixed)
{
    CTimeZoomCtrl out;
    out.Init(ShippedSpeeds(SPEED_AUTO));
    Save(out);
    TTimeZoomSetup shorter = ShippedSpeeds(SPEED_AUTO);
    // The lists come from the set-up given to Load, so a saved automatic mode can meet a list too
    // short for its four levels.
    shorter.autoValues.resize(2);
    CTimeZoomCtrl in;
    CSaveStream stream;
    ASSERT_EQ(stream.OpenRead("T.DAT"), 0);
    testing::internal::CaptureStderr();
    // The section itself is sound, so this is a successful load with a message and not a refusal.
    ASSERT_EQ(in.Load(stream, shorter), 0);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("fixed speed"), std::string::npos);
    EXPECT_EQ(in.Mode(), SPEED_FIXED);
    EXPECT_EQ(in.Factor(), 50.0f);
}

TEST(TimeZoomSetup, TheSetUpsChoicesPickTheTablesListAndAFixedFactorThatIsNoSpeedTakesTheTables)
{
    CSetup setup;
    EXPECT_EQ(TimeZoomSetupOf(setup, g_dataTables).fixedFactor, 1.0f) << "no tables read: real time";
    setup.timeZoomValueSet = 1;
    // This is the global itself and not a copy, so the values set here would outlast the test;
    // hence the release at its end.
    TDataTables& tables = g_dataTables;
    tables.timeZoom.fixedZoom = 50.0f;
    tables.timeZoom.zoomMinIndex = 4;
    tables.timeZoom.zoomMaxIndex = 9;
    tables.timeZoom.manualZoomValues = {1, 2, 4};
    tables.timeZoom.autoZoomValues[0] = {5, 10, 15, 25};
    // Differs from list 0 in each value, so picking the wrong list cannot pass. The choice of 2
    // below is used directly as the index.
    tables.timeZoom.autoZoomValues[2] = {20, 40, 60, 100};
    tables.misc.timeoutTimeZoom = 1.0f;
    tables.misc.timeoutGameDuration = 1800.0f;
    setup.profile.timeZoomMode = SPEED_AUTO;
    setup.profile.autoTimeLevel = 2;
    setup.profile.manualTimeLevel = 1;
    // Not a usable speed, so the tables' fixed factor of 50 has to take its place.
    setup.profile.fixedTimeZoom = -1.0f;
    setup.dev.limitTimeZoom = 0;
    const TTimeZoomSetup s = TimeZoomSetupOf(setup, tables);
    EXPECT_EQ(s.autoValues, (std::vector<float>{20, 40, 60, 100}));
    EXPECT_EQ(s.fixedFactor, 50.0f);
    EXPECT_EQ(s.manualStartIndex, 1);
    EXPECT_FALSE(s.limited);
    EXPECT_EQ(s.breakSeconds, 1800.0f);
    // The lists have indices 0 to 2, so a choice of 9 is held to the last one.
    setup.profile.autoTimeLevel = 9;
    EXPECT_EQ(TimeZoomSetupOf(setup, tables).autoList, 2) << "a choice past the three lists";
    CDataTables::Release();
}
} // namespace
