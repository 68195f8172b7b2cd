// Runs the game program's own start-up, frame loop and shutdown in this process, on the run
// folder's data and headless, with a screen of the test's own in place of the game's, and looks
// at what the drawing code is given while the program runs.
#include "Base/FrameClock.h"
#include "Base/ModeNames.h"
#include "Graphics/GraphicsMgr.h"
#include "Modes/Mode.h"
#include "ProgramSteps.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
// What one frame's scene saw: the camera and the clock, and the shaders' scene values of them.
struct TFrameSeen
{
    TVec3 camera, sceneCamera;
    float seconds = 0.0f, sceneSeconds = 0.0f;
    int loadedShaders = 0;
};
std::vector<TFrameSeen> g_seen;

// The camera's place for a frame: a new one every second frame, kept in between.
TVec3 CameraPlace(size_t frame)
{
    const float n = static_cast<float>(frame / 2);
    return {1000.0f + 250.0f * n, -4000.0f + 100.0f * n, 6000.0f - 50.0f * n};
}

// Moves the camera before every second frame and notes, inside the scene, what the camera and
// the clock say and what the shaders were given of them.
class CSceneProbe final : public CMode
{
public:
    void Update() override
    {
        if (g_seen.size() % 2 == 0)
            g_pGraphicsMgr->Camera()->SetFromAngles(CameraPlace(g_seen.size()),
                                                    0.1f * static_cast<float>(g_seen.size()), -0.6f);
    }

    void Render() override
    {
        const TShaderTable& shaders = *g_pGraphicsMgr->Shaders();
        TFrameSeen seen;
        seen.camera = g_pGraphicsMgr->Camera()->Position();
        seen.sceneCamera = shaders.scene.cameraPosition;
        seen.seconds = g_frameClock.totalSeconds;
        seen.sceneSeconds = shaders.scene.totalSeconds;
        for (int i = 0; i < kShaderCount; ++i)
            seen.loadedShaders += shaders.Shader(i)->Effect() != nullptr ? 1 : 0;
        g_seen.push_back(seen);
    }
};

TEST(ProgramSpine, EveryFrameTheShadersSeeTheRunningCameraAndClock)
{
    if (!std::filesystem::exists(TestSupport::RunDir() + "/DATA.PACK"))
        GTEST_SKIP() << "no DATA.PACK in " << TestSupport::RunDir();
    TestSupport::CTempFolder scratch;
    const std::string key = scratch.Write("install-key", TestSupport::RunFolderInstallKey());
    ::setenv("VELMARRA_INSTALL_KEY", key.c_str(), 1);
    // The software rasterizer draws on this thread (see RunInstalledProgram).
    ::setenv("LP_NUM_THREADS", "0", 1);
    g_seen.clear();
    UseModeFactory([](int32_t id) -> std::unique_ptr<CMode>
                   { return id >= 0 && id < kModeCount ? std::make_unique<CSceneProbe>() : nullptr; });
    int exitCode = -1;
    {
        TestSupport::CScopedWorkingFolder runFolder(TestSupport::RunDir());
        exitCode = RunProgram({"--headless", "--quit-after-frames", "8"}, "velmarra");
    }
    UseModeFactory({});
    ASSERT_EQ(exitCode, 0);

    ASSERT_EQ(g_seen.size(), 8u);
    for (size_t frame = 0; frame < g_seen.size(); ++frame)
    {
        const TFrameSeen& s = g_seen[frame];
        SCOPED_TRACE("frame " + std::to_string(frame));
        EXPECT_EQ(s.loadedShaders, kShaderCount - 1);
        EXPECT_FLOAT_EQ(s.camera.x, CameraPlace(frame).x);
        EXPECT_EQ(s.sceneCamera.x, s.camera.x);
        EXPECT_EQ(s.sceneCamera.y, s.camera.y);
        EXPECT_EQ(s.sceneCamera.z, s.camera.z);
        EXPECT_EQ(s.sceneSeconds, s.seconds);
    }
    EXPECT_GT(g_seen.back().sceneSeconds, g_seen.front().sceneSeconds);
}
} // namespace
