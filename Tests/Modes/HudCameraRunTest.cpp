// Runs the developer viewer's battle view on the first battle with the game's HUD, headless, and
// flies the camera with an input script: the RIGHT arrow moves it along the screen's right, a left
// drag to the right pans the map after the cursor (the camera goes the other way), the wheel
// zooms it down toward the ground. The view prints where the camera stands at the start and at
// the end.
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace
{
constexpr const char* kRun = "--view battle --headless --camera-start 95300,220700,9800 --battle 01_FirstLight.BAT "
                             "--particles off --hud --input-script ";

struct TCameraLine
{
    bool found = false;
    float x = 0.0f, y = 0.0f, z = 0.0f;
};

// The place of the "camera WHEN X Y Z yaw DEG" line.
TCameraLine CameraLine(const std::string& out, const std::string& when)
{
    TCameraLine line;
    const std::string head = "camera " + when + " ";
    const size_t at = out.find(head);
    if (at != std::string::npos)
        line.found = std::sscanf(out.c_str() + at + head.size(), "%f %f %f", &line.x, &line.y, &line.z) == 3;
    return line;
}

TEST(HudCameraProgram, ArrowsADragAndTheWheelFlyTheCamera)
{
    struct TCase
    {
        const char* name;
        const char* script;
        float dx, dz; // the sign of the expected move along x and in height, 0 for none
    };
    const TCase cases[] = {
        {"the RIGHT arrow", "10 down RIGHT\n20 up RIGHT\n25 quit\n", 1.0f, 0.0f},
        {"a left drag to the right",
         "10 move 400 300\n11 down BUTTON_1\n13 move 410 300\n15 move 500 300\n17 move 600 300\n"
         "19 up BUTTON_1\n25 quit\n",
         -1.0f, 0.0f},
        {"the wheel", "10 move 512 384\n11 wheel 3\n15 quit\n", 0.0f, -1.0f},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        TestSupport::CTempFolder folder;
        const std::string script = folder.Write("camera.txt", c.script);
        const TestSupport::TProgramRun run =
            TestSupport::RunInstalledProgram("velmarra-devview", TestSupport::RunDir(), kRun + script);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const TCameraLine start = CameraLine(run.out, "start"), end = CameraLine(run.out, "end");
        ASSERT_TRUE(start.found && end.found) << run.out;
        const float dx = end.x - start.x, dz = end.z - start.z;
        if (c.dx != 0.0f)
            EXPECT_GT(dx * c.dx, 100.0f) << run.out;
        if (c.dz != 0.0f)
            EXPECT_GT(dz * c.dz, 100.0f) << run.out;
        else
            EXPECT_FLOAT_EQ(dz, 0.0f) << run.out;
    }
}
} // namespace
