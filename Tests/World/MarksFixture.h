// Shared by the ground-mark suites: a graphic world on the recording device whose camera stands
// over a map with a sloping ground (height 10 + x / 100), so marks that follow the ground can be
// told from marks that do not, a camera looking along +y from above, and the world's clock reset
// after each test.
#pragma once

#include "Base/FrameClock.h"
#include "Base/Setup.h"
#include "Graphics/Camera.h"
#include "Graphics/World/GRWorld.h"
#include "Graphics/World/WorldClock.h"
#include "RecordingWorldDevice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace WorldTest
{
class CMarksTest : public testing::Test
{
protected:
    static float Ground(float x, float) { return 10.0f + x / 100.0f; }

    void SetUp() override
    {
        TCameraHooks hooks;
        hooks.groundHeight = &Ground;
        hooks.mapRect = [](TRectF& rect)
        {
            rect = {0, 0, 50000, 50000};
            return true;
        };
        ASSERT_EQ(camera.Init(cameraSetup, hooks), 0);
        camera.SetFromVectors({0.0f, -5000.0f, 1000.0f}, {0.0f, 1.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        world = std::make_unique<CGRWorld>(device, camera, setup);
    }
    void TearDown() override
    {
        world.reset();
        g_worldClock = TWorldClock{};
        g_frameClock = TFrameClock{};
    }

    // The device calls since the last look, then forgotten.
    std::vector<std::string> TakeCalls()
    {
        std::vector<std::string> calls;
        calls.swap(device.calls);
        return calls;
    }

    CRecordingWorldDevice device;
    CSetup::TCamera cameraSetup;
    CCamera camera;
    CSetup setup;
    std::unique_ptr<CGRWorld> world;
};
} // namespace WorldTest
