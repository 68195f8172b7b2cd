// The animation controller: set-up from aspect entries, play with blends, advance, loop,
// inverted play, queued animations, effect frames and the pose request it fills.
#include "Graphics/Model/AnimCtrl.h"
#include "Base/FrameClock.h"
#include "Base/Random.h"
#include "ModelFixtures.h"

#include <gtest/gtest.h>

namespace
{
using namespace ModelFixtures;

TAnimAspect Entry(const char* name, const char* file, uint8_t loop = 0, uint8_t inverted = 0)
{
    TAnimAspect e;
    e.name = MakeNameKey(name);
    e.file = MakeNameKey(file);
    e.loop = loop;
    e.inverted = inverted;
    return e;
}

// Effects as the graphic world's starter would give them, with the answers a test chooses,
// recording the ends the controller gives them.
class CFakeFX : public CFX
{
public:
    CFakeFX(bool wantsFinal, bool fadesOut) : m_wantsFinal(wantsFinal), m_fadesOut(fadesOut) {}
    void OnFinalFrame() override { ++finalFrames; }
    void FadeOut() override { ++fadeOuts; }
    bool WantsFinalFrame() const override { return m_wantsFinal; }
    bool FadesOutOnStop() const override { return m_fadesOut; }
    int finalFrames = 0, fadeOuts = 0;

private:
    bool m_wantsFinal, m_fadesOut;
};

// Stands in for the graphic world's starter: makes a fake effect for every entry it is asked to
// start and keeps it (the effect list would own it).
struct TFakeStarter
{
    CFX* Start(const TFXAspect& fx)
    {
        created.push_back(std::make_unique<CFakeFX>(wantsFinal, fadesOut));
        types.push_back(fx.type);
        frames.push_back(ctrl ? ctrl->current.frame : -1);
        return created.back().get();
    }
    std::vector<std::unique_ptr<CFakeFX>> created;
    std::vector<int> types, frames;
    const TAnimCtrl* ctrl = nullptr;
    bool wantsFinal = true, fadesOut = true;
};

class Controller : public ::testing::Test
{
protected:
    void SetUp() override
    {
        BuildWalker(model, instance, host, "ten");
        AddAnim(model, "five", 5, {Track(5, 2.0f, 0.0f), Track(5, 0.0f, 0.0f)});
        g_frameClock = TFrameClock{};
        starter.ctrl = &ctrl;
        g_startFX = [this](const TFXAspect& fx, TModelHost&) { return starter.Start(fx); };
    }
    void TearDown() override { g_startFX = nullptr; }

    int SetupCtrl(std::vector<TAnimAspect> entries)
    {
        animations = std::move(entries);
        return ctrl.Setup(&host, &model, animations);
    }
    // Advances one frame of `ms` milliseconds.
    void Step(int ms)
    {
        ++g_frameClock.frameNumber;
        g_frameClock.frameMilliseconds = ms;
        ctrl.Update();
    }

    TModel3D model;
    TModelInstance instance;
    TModelHost host;
    std::vector<TAnimAspect> animations;
    TFakeStarter starter;
    TAnimCtrl ctrl;
};

TEST_F(Controller, LoopingSlotWrapsToItsLoopStart)
{
    struct TCase
    {
        int loopStart, elapsedMs, frame;
    };
    // Ten frames at 25 keys a second: 40 ms a frame.
    for (const TCase& c : {TCase{0, 360, 9}, TCase{0, 400, 0}, TCase{0, 440, 1}, TCase{0, 4000, 0}, TCase{4, 120, 3},
                           TCase{4, 400, 4}, TCase{4, 600, 9}, TCase{4, 640, 4}})
    {
        TAnimAspect e = Entry("run", "ten", 1);
        e.frameLoopStart = c.loopStart;
        ASSERT_EQ(SetupCtrl({e}), 0);
        ctrl.Play("run", 0.0f);
        Step(c.elapsedMs);
        EXPECT_EQ(ctrl.current.frame, c.frame) << c.loopStart << " " << c.elapsedMs;
        EXPECT_FALSE(ctrl.current.finished);
    }
}

TEST_F(Controller, NonLoopingHoldsItsLastFrameThenPlaysTheQueuedAnimation)
{
    ASSERT_EQ(SetupCtrl({Entry("die", "five"), Entry("lie", "ten")}), 0);
    ctrl.Play("die", 0.0f);
    Step(120);
    EXPECT_EQ(ctrl.current.frame, 3);
    Step(1000);
    EXPECT_EQ(ctrl.current.frame, 4);
    EXPECT_TRUE(ctrl.current.finished);
    EXPECT_EQ(NameKeyText(ctrl.CurrentSlot()->name), "DIE");
    ctrl.blendDurationMs = 200;
    ctrl.queued = MakeNameKey("lie");
    Step(40);
    EXPECT_EQ(NameKeyText(ctrl.CurrentSlot()->name), "LIE");
    EXPECT_TRUE(ctrl.queued.IsEmpty());
    EXPECT_TRUE(ctrl.blending); // with the controller's blend duration
    EXPECT_EQ(ctrl.blendDurationMs, 200u);
}

TEST_F(Controller, InvertedSlotPlaysFromItsLastFrameDown)
{
    TAnimAspect e = Entry("back", "ten", 0, 1);
    e.frameStart = 2;
    e.frameFinal = 7;
    e.frameLoopStart = 2;
    ASSERT_EQ(SetupCtrl({e}), 0);
    ctrl.Play("back", 0.0f);
    std::vector<int> shown;
    for (int i = 0; i < 8; ++i)
    {
        Step(40);
        shown.push_back(ctrl.CurrentAbsoluteFrame());
    }
    EXPECT_EQ(shown, (std::vector<int>{6, 5, 4, 3, 2, 2, 2, 2}));
    TPoseRequest r;
    ctrl.FillPoseRequest(r);
    EXPECT_EQ(r.curFrame, 2);
}

TEST_F(Controller, SecondPlayInAFrameBlendsFromTheStateBeforeTheFirst)
{
    ASSERT_EQ(SetupCtrl({Entry("idle", "ten", 1), Entry("walk", "ten", 1), Entry("die", "five")}), 0);
    ctrl.Play("idle", 0.0f);
    Step(120); // idle at frame 3
    ++g_frameClock.frameNumber;
    ctrl.Play("walk", 0.5f);
    ctrl.Play("die", 0.5f);
    EXPECT_EQ(ctrl.blendFrom.slot, 0);
    EXPECT_EQ(ctrl.blendFrom.frame, 3);
    EXPECT_EQ(ctrl.current.slot, 2);
    EXPECT_EQ(ctrl.blendDurationMs, 500u);

    g_frameClock.frameMilliseconds = 250;
    ctrl.Update();
    TPoseRequest r;
    ctrl.FillPoseRequest(r);
    EXPECT_EQ(r.mode, 4); // a set-up controller shows whole frames: one key each side
    EXPECT_FLOAT_EQ(r.weight, 0.5f);
    EXPECT_EQ(r.prev, model.FindAnimByName(MakeNameKey("ten")));
    EXPECT_EQ(r.prevFrame, 9); // idle went on from frame 3 by 250 ms
    ctrl.Update();
    ctrl.FillPoseRequest(r);
    EXPECT_FALSE(ctrl.blending);
    EXPECT_EQ(r.mode, 0);
    EXPECT_EQ(r.prev, nullptr);
}

TEST_F(Controller, ZeroOrNegativeBlendSwitchesAtOnce)
{
    ASSERT_EQ(SetupCtrl({Entry("idle", "ten", 1), Entry("walk", "ten", 1)}), 0);
    for (float seconds : {0.0f, -1.0f, 0.0004f})
    {
        ctrl.Play("idle", 0.0f);
        Step(40);
        ctrl.Play("walk", seconds);
        EXPECT_FALSE(ctrl.blending) << seconds;
        TPoseRequest r;
        ctrl.FillPoseRequest(r);
        EXPECT_EQ(r.mode, 0);
    }
}

TEST_F(Controller, UnknownNameOnlyClearsTheQueue)
{
    ASSERT_EQ(SetupCtrl({Entry("idle", "ten", 1)}), 0);
    ctrl.Play("idle", 0.0f);
    Step(80);
    ctrl.queued = MakeNameKey("idle");
    ctrl.Play("fly", 1.0f);
    EXPECT_TRUE(ctrl.queued.IsEmpty());
    EXPECT_EQ(ctrl.current.frame, 2);
}

TEST_F(Controller, InterpolationIsSwitchedOffBySetUp)
{
    ASSERT_EQ(SetupCtrl({Entry("idle", "ten", 1)}), 0);
    EXPECT_EQ(ctrl.interpolationAllowed, 0);
    ctrl.Play("idle", 0.0f);
    Step(50);
    TPoseRequest r;
    ctrl.FillPoseRequest(r);
    EXPECT_EQ(r.mode, 0);
    EXPECT_EQ(r.curFrame, 1);
    // Allowed again by hand, the same state lerps a quarter of the way to frame 2.
    ctrl.interpolationAllowed = 1;
    Step(0);
    ctrl.FillPoseRequest(r);
    EXPECT_EQ(r.mode, 1);
    EXPECT_EQ(r.curNext, 2);
    EXPECT_FLOAT_EQ(r.curFrac, 0.25f);
}

TEST_F(Controller, EffectsStartAtTheirFramesAndRestartAfterAWrap)
{
    TAnimAspect e = Entry("fire", "ten", 1);
    TFXAspect shot, smoke, never, particle;
    shot.type = FX_SOUND;
    shot.frameStart = 3;
    shot.frameFinal = 5;
    smoke.type = FX_BONEPARTICLE;
    smoke.frameStart = 1;
    smoke.onlyOnce = 1;
    never.type = FX_SOUND;
    never.probability = 0.0f;
    particle.type = FX_PARTICLE;
    particle.frameStart = 2;
    e.effects = {shot, smoke, never, particle};
    ASSERT_EQ(SetupCtrl({e}), 0);
    ctrl.Play("fire", 0.0f);
    for (int i = 0; i < 10; ++i)
        Step(40); // through frame 9 and back to 0
    // Every type goes to the starter (which starts nothing for a particle entry).
    ASSERT_EQ(starter.types, (std::vector<int>{FX_BONEPARTICLE, FX_PARTICLE, FX_SOUND}));
    EXPECT_EQ(starter.frames, (std::vector<int>{1, 2, 3}));
    CFakeFX& firstShot = *starter.created[2];
    EXPECT_EQ(firstShot.finalFrames, 1); // at frame 5
    // The wrap restarts the shot: the last loop's shot fades out as on a stop.
    EXPECT_EQ(firstShot.fadeOuts, 1);
    for (int i = 0; i < 4; ++i)
        Step(40); // frames 1 to 4 of the second loop
    // The shot and the particle start again; the once-only smoke does not.
    EXPECT_EQ(starter.types, (std::vector<int>{FX_BONEPARTICLE, FX_PARTICLE, FX_SOUND, FX_PARTICLE, FX_SOUND}));
    EXPECT_EQ(starter.frames.back(), 3);
    EXPECT_EQ(firstShot.finalFrames, 1);
    EXPECT_EQ(firstShot.fadeOuts, 1);
}

TEST_F(Controller, EffectsGetTheirFinalFrameAndFadeOutAsTheyAskedAtTheirStart)
{
    struct TCase
    {
        bool wantsFinal, fadesOut;
        int stopAfterSteps; // the entry starts at frame 2 and ends at frame 4
    };
    for (const TCase& c : {TCase{false, false, 6}, TCase{true, false, 6}, TCase{false, true, 6}, TCase{true, true, 6},
                           TCase{true, false, 3}, TCase{false, true, 3}, TCase{true, true, 3}})
    {
        SCOPED_TRACE(testing::Message() << c.wantsFinal << c.fadesOut << " stop after " << c.stopAfterSteps);
        TAnimAspect e = Entry("fire", "ten");
        e.effects.resize(1);
        e.effects[0].type = FX_AMBIENT_SOUND;
        e.effects[0].frameStart = 2;
        e.effects[0].frameFinal = 4;
        ASSERT_EQ(SetupCtrl({e, Entry("idle", "five", 1)}), 0);
        starter = TFakeStarter{};
        starter.ctrl = &ctrl;
        starter.wantsFinal = c.wantsFinal;
        starter.fadesOut = c.fadesOut;
        ctrl.Play("fire", 0.0f);
        for (int i = 0; i < c.stopAfterSteps; ++i)
            Step(40);
        ASSERT_EQ(starter.created.size(), 1u);
        const CFakeFX& fx = *starter.created[0];
        const bool passedFinal = c.stopAfterSteps >= 4;
        EXPECT_EQ(fx.finalFrames, c.wantsFinal && passedFinal ? 1 : 0);
        EXPECT_EQ(fx.fadeOuts, 0); // only a stop fades out
        ctrl.Play("idle", 0.0f);
        for (int i = 0; i < 3; ++i)
            Step(40);
        // Each end comes once: the final frame passing or the stop, whichever is first.
        EXPECT_EQ(fx.finalFrames, c.wantsFinal ? 1 : 0);
        EXPECT_EQ(fx.fadeOuts, c.fadesOut ? 1 : 0);
        ctrl.StopEffects();
        EXPECT_EQ(fx.finalFrames, c.wantsFinal ? 1 : 0);
        EXPECT_EQ(fx.fadeOuts, c.fadesOut ? 1 : 0);
    }
}

TEST_F(Controller, StoppingWithoutAStarterLeavesTheEffectsAlone)
{
    // The graphic world takes its starter away before it deletes its effects: a controller that
    // stops afterwards (its visual being deleted) must not reach them.
    TAnimAspect e = Entry("fire", "ten");
    e.effects.resize(1);
    e.effects[0].type = FX_AMBIENT_SOUND;
    e.effects[0].frameStart = 0;
    ASSERT_EQ(SetupCtrl({e}), 0);
    ctrl.Play("fire", 0.0f);
    Step(40);
    ASSERT_EQ(starter.created.size(), 1u);
    g_startFX = nullptr;
    ctrl.StopEffects();
    EXPECT_EQ(starter.created[0]->finalFrames, 0);
    EXPECT_EQ(starter.created[0]->fadeOuts, 0);
}

TEST_F(Controller, EffectsNeedAnOwnerVisual)
{
    TAnimAspect e = Entry("fire", "ten");
    e.effects.resize(1);
    e.effects[0].type = FX_SOUND;
    e.effects[0].frameStart = 0;
    animations = {e};
    ASSERT_EQ(ctrl.Setup(nullptr, &model, animations), 0);
    ctrl.Play("fire", 0.0f);
    Step(40);
    EXPECT_TRUE(starter.types.empty());
    EXPECT_TRUE(ctrl.fxStates[0].started);
}

TEST_F(Controller, AnEffectOfProbabilityAQuarterFiresInAboutAQuarterOfThePlays)
{
    TAnimAspect e = Entry("fire", "ten");
    e.effects.resize(1);
    e.effects[0].type = FX_SOUND;
    e.effects[0].frameStart = 0;
    e.effects[0].probability = 0.25f;
    ASSERT_EQ(SetupCtrl({e}), 0);
    DisplayRandom().Seed(20240611u);
    const uint32_t simulation = SimRandom().State();
    constexpr int kPlays = 4000;
    int started = 0;
    for (int i = 0; i < kPlays; ++i)
    {
        ctrl.Play("fire", 0.0f);
        Step(40);
        // Fired or not, the entry is started and not tried again in this play.
        started += ctrl.fxStates[0].started;
        Step(40);
    }
    EXPECT_EQ(started, kPlays);
    const double share = static_cast<double>(starter.created.size()) / kPlays;
    EXPECT_NEAR(share, 0.25, 0.03);
    // The draws come from the display generator; the simulation's sequence is left alone.
    EXPECT_EQ(SimRandom().State(), simulation);
    EXPECT_NE(DisplayRandom().State(), 20240611u);
}

// Root motion: a root that travels along x by the square of the frame number (so that every
// step differs and shows which frames the seam's step was taken from).
class RootMotion : public Controller
{
protected:
    void SetUp() override
    {
        Controller::SetUp();
        std::vector<TMatrix4> root(10, kIdentityMatrix);
        for (int f = 0; f < 10; ++f)
            root[f].At(3, 0) = static_cast<float>(f * f);
        AddAnim(model, "stride", 10, {root, Track(10, 0.0f, 0.0f)});
    }
    // The root's x in the pose the controller asks for now.
    float RootX()
    {
        TPoseRequest r;
        ctrl.FillPoseRequest(r);
        BuildPose(instance.main, r);
        return instance.main.bones[0].final.At(3, 0);
    }
};

TEST_F(RootMotion, TheRootGoesOnAcrossTheLoopSeam)
{
    struct TCase
    {
        const char* name;
        int first, final, loopStart;
        uint8_t inverted;
        int32_t rootBone;
        std::vector<float> shown; // root x from the first frame on, 40 ms a step
    };
    const std::vector<TCase> cases = {
        // The slot stops before the animation's end: across the seam the root goes where the
        // frame after the slot would put it (25), then on by the loop's own steps.
        {"frame after the slot", 0, 4, 0, 0, 0, {0, 1, 4, 9, 16, 25, 26, 29, 34}},
        // The slot ends with the animation: the step into its first frame (9 - 4) crosses the seam.
        {"step into the first frame", 3, 9, 3, 0, 0, {9, 16, 25, 36, 49, 64, 81, 86, 93}},
        // The slot is the whole animation: its own last step (81 - 64) crosses the seam; the
        // second loop starts over at the loop start, frame 4.
        {"whole animation, loop start inside", 0, 9, 4, 0, 0, {0, 1, 4, 9, 16, 25, 36, 49, 64, 81, 98, 107, 118}},
        // Played backwards: down to 0, then on by the step from frame 1 to frame 0.
        {"inverted", 0, 9, 0, 1, 0, {81, 64, 49, 36, 25, 16, 9, 4, 1, 0, -1, -18, -33}},
        // Without a root-motion bone the root jumps back to the loop start.
        {"no root-motion bone", 0, 4, 0, 0, -1, {0, 1, 4, 9, 16, 0, 1}},
        // A bone with a parent carries no root positions: no motion.
        {"bone with a parent", 0, 4, 0, 0, 1, {0, 1, 4, 9, 16, 0, 1}},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        TAnimAspect e = Entry("walk", "stride", 1, c.inverted);
        e.frameStart = c.first;
        e.frameFinal = c.final;
        e.frameLoopStart = c.loopStart;
        ctrl.rootMotionBone = c.rootBone;
        ASSERT_EQ(SetupCtrl({e}), 0);
        ctrl.Play("walk", 0.0f);
        std::vector<float> shown = {RootX()};
        while (shown.size() < c.shown.size())
        {
            Step(40);
            shown.push_back(RootX());
        }
        EXPECT_EQ(shown, c.shown);
    }
}

TEST_F(RootMotion, LerpingIntoTheNextLoopGoesOnByThePartOfTheSeamStep)
{
    TAnimAspect e = Entry("walk", "stride", 1);
    e.frameFinal = 4;
    ctrl.rootMotionBone = 0;
    ASSERT_EQ(SetupCtrl({e}), 0);
    ctrl.interpolationAllowed = 1;
    ctrl.Play("walk", 0.0f);
    Step(170); // frame 4, a quarter of the way into the next loop's first frame
    ASSERT_EQ(ctrl.current.frame, 4);
    ASSERT_EQ(ctrl.current.nextFrame, 0);
    EXPECT_FLOAT_EQ(RootX(), 16.0f + 0.25f * 9.0f);
    Step(10); // half way into the next loop
    EXPECT_FLOAT_EQ(RootX(), 16.0f + 0.5f * 9.0f);
}

TEST_F(RootMotion, ABlendMixesTheTravelOfBothSides)
{
    TAnimAspect walk = Entry("walk", "stride", 1), stand = Entry("stand", "ten", 1);
    walk.frameFinal = 4;
    ctrl.rootMotionBone = 0;
    ASSERT_EQ(SetupCtrl({walk, stand}), 0);
    ctrl.Play("walk", 0.0f);
    Step(200); // the second loop's first frame: 25
    ASSERT_FLOAT_EQ(RootX(), 25.0f);
    ++g_frameClock.frameNumber;
    ctrl.Play("stand", 0.4f);
    g_frameClock.frameMilliseconds = 100;
    ctrl.Update(); // walk on to its second loop's frame 2 (29); stand at frame 2 (x 2); weight 1/4
    TPoseRequest r;
    ctrl.FillPoseRequest(r);
    ASSERT_EQ(r.mode, 4);
    EXPECT_FLOAT_EQ(r.prevRootOffset.x, 25.0f);
    EXPECT_FLOAT_EQ(r.curRootOffset.x, 0.0f);
    EXPECT_NEAR(PoseLocalMatrix(r, 0).At(3, 0), 0.75f * 29.0f + 0.25f * 2.0f, 1e-4f);
}

TEST_F(Controller, SetUpRefusesBadEntriesAndStopsAfterThem)
{
    struct TCase
    {
        const char* name;
        TAnimAspect bad;
        size_t slotsKept; // the good slot before it, plus the bad one when its values were replaced
    };
    TAnimAspect missing = Entry("x", "nosuchfile");
    TAnimAspect noRate = Entry("x", "ten");
    noRate.fps = 0;
    TAnimAspect tooFast = Entry("x", "ten");
    tooFast.fps = 2000;
    TAnimAspect pastEnd = Entry("x", "five");
    pastEnd.frameFinal = 5;
    TAnimAspect loopPastEnd = Entry("x", "ten", 1);
    loopPastEnd.frameFinal = 6;
    loopPastEnd.frameLoopStart = 7;
    TAnimAspect startPastEnd = Entry("x", "five");
    startPastEnd.frameStart = 9;
    for (const TCase& c : {TCase{"missing file", missing, 1}, TCase{"fps 0", noRate, 1}, TCase{"fps 2000", tooFast, 1},
                           TCase{"final past the end", pastEnd, 2}, TCase{"loop start past final", loopPastEnd, 2},
                           TCase{"start past the end", startPastEnd, 2}})
    {
        EXPECT_EQ(SetupCtrl({Entry("ok", "ten"), c.bad, Entry("after", "ten")}), 1) << c.name;
        EXPECT_EQ(ctrl.slots.size(), c.slotsKept) << c.name;
    }
    // Replaced values keep the slot playable: a start past the end starts at frame 0.
    EXPECT_EQ(ctrl.slots[1].first, 0);
    EXPECT_EQ(ctrl.slots[1].frameCount, 5);
}
} // namespace
