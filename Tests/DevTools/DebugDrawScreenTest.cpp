#include "../Graphics/GraphicsFixture.h"
#include "DevTools/DebugDrawMgr.h"
#include "Graphics/GraphicsMgr.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
using DebugDrawScreen = GraphicsTest::CGraphicsMgrTest;
} // namespace

TEST_F(DebugDrawScreen, RectanglesLinesAndTextShowInTheirColours)
{
    CDebugDrawMgr debug;
    debug.AddDebugRect2D(4, 4, 20, 20, 0xFFFF0000u);
    debug.AddDebugLine2D(0, 30, 64, 30, 0xFF00FF00u);
    // The fixture font's glyphs are white, so the text takes the record's colour.
    debug.DebugText(40, 2, 0xFF0000FFu, "AAA");
    // A world triangle is the world's to draw, not the screen's.
    debug.AddDebugCube3D({32, 40, 0}, 1000.0f, 0xFFFFFFFFu);
    m_device->BeginFrame();
    debug.DrawScreen(*m_graphics);
    m_device->EndFrame();
    const auto frame = Shown();

    EXPECT_EQ(At(frame, 10, 10), 0xFFFF0000u);
    EXPECT_EQ(At(frame, 2, 10), 0xFF080B0Au); // beside the rectangle
    EXPECT_TRUE(At(frame, 32, 29) == 0xFF00FF00u || At(frame, 32, 30) == 0xFF00FF00u);
    EXPECT_EQ(At(frame, 32, 40), 0xFF080B0Au);
    int blue = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 40; x < 64; ++x)
            blue += At(frame, x, y) == 0xFF0000FFu;
    EXPECT_GT(blue, 0);
    EXPECT_TRUE(GraphicsTest::Failures().empty());
}
