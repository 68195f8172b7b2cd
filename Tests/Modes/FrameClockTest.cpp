// The frame clock in the frame loop: the mode manager advances it once a frame, and a model's
// animation in the current mode moves on by the time those frames took, with nobody else
// stepping the clock.
#include "Base/FrameClock.h"
#include "Base/HiResClock.h"
#include "Base/Setup.h"
#include "Graphics/Model/AnimCtrl.h"
#include "Modes/ModeManager.h"
#include "TestSupport.h"

#include "../Model/ModelFixtures.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace ModelFixtures;

uint64_t g_counter = 0;

// A screen showing one walking model: its Update advances the model's animation.
class CWalkerMode : public CMode
{
public:
    explicit CWalkerMode(std::vector<int32_t>& frames) : m_frames(frames)
    {
        model.name = MakeNameKey("Walker");
        model.file.skeleton = TwoBones();
        model.BuildFromFile();
        AddAnim(model, "walk", 10, {Track(10, 1.0f, 0.0f), Track(10, 0.0f, 0.1f)});
        instance.main.Init(&model);
        host.model = &model;
        host.instance = &instance;
    }
    int Init() override
    {
        TAnimAspect walk;
        walk.name = MakeNameKey("walk");
        walk.file = MakeNameKey("walk");
        walk.loop = 1;
        animations = {walk};
        const int result = ctrl.Setup(&host, &model, animations);
        ctrl.Play(walk.name, 0.0f);
        return result;
    }
    void Update() override
    {
        ctrl.Update();
        m_frames.push_back(ctrl.current.frame);
    }

    TModel3D model;
    TModelInstance instance;
    TModelHost host;
    std::vector<TAnimAspect> animations;
    TAnimCtrl ctrl;

private:
    std::vector<int32_t>& m_frames;
};

TEST(FrameClockInTheFrameLoop, AModelAnimatesByTheTimeTheManagersFramesTake)
{
    TestSupport::CTempFolder folder;
    TestSupport::CScopedWorkingFolder cwd(folder.Path());
    THiResClock clock;
    clock.frequency = 1000;
    clock.frequencyF = 1000.0f;
    clock.readCounter = [] { return g_counter; };
    std::vector<int32_t> frames;
    {
        CModeManager manager(clock,
                             [&frames](int32_t id) -> std::unique_ptr<CMode>
                             { return id == MODE_SPLASH ? std::make_unique<CWalkerMode>(frames) : nullptr; });
        CSetup setup;
        std::string reason;
        ASSERT_EQ(manager.Start(setup, reason), 0) << reason;
        // Ten frames at 25 keys a second: 40 ms a frame. Frames of 50, 50, 100 and 400 ms.
        for (uint64_t ms : {50, 50, 100, 400})
        {
            g_counter += ms;
            manager.Tick();
        }
        EXPECT_EQ(g_frameClock.frameNumber, 4u);
        EXPECT_EQ(g_frameClock.totalMilliseconds, 600);
    }
    EXPECT_EQ(frames, (std::vector<int32_t>{1, 2, 5, 5})) << "after 600 ms the loop of 10 is back at frame 5";
}
} // namespace
