// A graphic world as the program makes it, for the suites that read real pixels: a started
// graphics manager on the test device, the program's world device and a world over them, the
// camera looking down at the origin from the south. The clocks the world's visuals read are
// reset after each test.
#pragma once

#include "../Graphics/GraphicsFixture.h"
#include "Base/FrameClock.h"
#include "Base/Setup.h"
#include "Graphics/World/GRWorld.h"
#include "Graphics/World/GRWorldDevice3D.h"
#include "Graphics/World/WorldClock.h"

#include <cmath>
#include <memory>

namespace WorldTest
{
class CWorldOnDeviceTest : public GraphicsTest::CGraphicsMgrTest
{
protected:
    void SetUp() override
    {
        CGraphicsMgrTest::SetUp();
        m_worldDevice = std::make_unique<CGRWorldDevice3D>(*m_graphics);
        m_world = std::make_unique<CGRWorld>(*m_worldDevice, *m_graphics->Camera(), m_setup);
        const float d = std::sqrt(0.5f);
        m_graphics->Camera()->SetFromVectors({0.0f, -1000.0f, 1000.0f}, {0.0f, d, -d}, {1.0f, 0.0f, 0.0f},
                                             {0.0f, d, d});
    }
    void TearDown() override
    {
        m_world.reset();
        m_worldDevice.reset();
        g_worldClock = TWorldClock{};
        g_frameClock = TFrameClock{};
        CGraphicsMgrTest::TearDown();
    }

    CSetup m_setup;
    std::unique_ptr<CGRWorldDevice3D> m_worldDevice;
    std::unique_ptr<CGRWorld> m_world;
};
} // namespace WorldTest
