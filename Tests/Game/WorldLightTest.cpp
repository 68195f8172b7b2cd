// The running battle's light and weather as the graphic world draws them: the game's daylight is
// the world's one light from the start on, and frames without a tick and paused frames draw with
// it as the tick's frame did; the weather schedule in force is the terrain shader's weather row
// in every frame, clear while the set-up switches the weather off.
#include "../Graphics/GraphicsFixture.h"
#include "AspectFiles.h"
#include "Base/NameTables.h"
#include "Base/Setup.h"
#include "BattleFiles.h"
#include "Game/DataTables.h"
#include "Game/Game.h"
#include "Graphics/GraphicsMgr.h"
#include "Graphics/Shader.h"
#include "Graphics/World/GRWorld.h"
#include "IdleLink.h"
#include "KeptMapFiles.h"
#include "TerrainFiles.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <vector>

namespace WorldLightTest
{
// The fixture battle on a device, with every hour's vision value at 0.45: an ambient level the
// view manager's own light (0.75, 0.74, 0.88) never has.
class WorldLightOnDevice : public GraphicsTest::CGraphicsMgrTest
{
protected:
    static constexpr float kHourLight = 0.45f;

    void SetUp() override
    {
        InitNameTables();
        CGraphicsMgrTest::SetUp();
        ASSERT_TRUE(TestSupport::WriteFlatTerrain());
        ASSERT_TRUE(TestSupport::WriteBattleWorldFiles(m_setup));
        ASSERT_TRUE(TestSupport::WriteShippedAspects());
        std::copy(std::begin(g_dataTables.visionHour), std::end(g_dataTables.visionHour), m_savedHours);
        std::fill(std::begin(g_dataTables.visionHour), std::end(g_dataTables.visionHour), kHourLight);
    }
    void TearDown() override
    {
        std::copy(std::begin(m_savedHours), std::end(m_savedHours), g_dataTables.visionHour);
        g_pSetup = nullptr;
        CGraphicsMgrTest::TearDown();
    }

    // Draws the battle's world and returns the mean of the three channels over the picture.
    double DrawnBrightness(CGame& game)
    {
        m_device->BeginFrame();
        game.GRWorld()->Update();
        game.GRWorld()->Render();
        m_device->EndFrame();
        double sum = 0.0;
        const std::vector<uint32_t> frame = Shown();
        for (const uint32_t p : frame)
            sum += (p >> 16 & 0xFFu) + (p >> 8 & 0xFFu) + (p & 0xFFu);
        return sum / (3.0 * static_cast<double>(frame.size()));
    }

    TestSupport::CTempFolder m_folder;
    TestSupport::CScopedWorkingFolder m_working{m_folder.Path()};
    CSetup m_setup;
    TestSupport::CIdleLink m_link;
    float m_savedHours[24] = {};
};

// The sun of the daylight at 12:00: (a, -1, -0.95) normalised, a = (43200 - 25200) / 2520 - 10.
TVec3 NoonSun()
{
    const float a = (43200.0f - 25200.0f) * 0.00039682540f - 10.0f;
    const float length = std::sqrt(a * a + 1.9025f);
    return {a / length, -1.0f / length, -0.95f / length};
}

// The schedule turns from clear to rain a minute into the battle, which starts at noon.
TEST_F(WorldLightOnDevice, TheHoursLightHoldsOnEveryFrameAndTheScheduleInForceIsTheTerrainsWeatherRow)
{
    ASSERT_TRUE(TestSupport::WriteWorkingFile(
        "DATA/WORLD/Weather.DTB", TestSupport::Crlf("[\n"
                                                    "    .ENTRY { .TIME \"1944/12/15 - 00:00\" .WEATHER CLEAR }\n"
                                                    "    .ENTRY { .TIME \"1944/12/15 - 12:01\" .WEATHER RAIN }\n"
                                                    "]\n")));
    m_setup.battle.timeStart = "1944/12/15 - 12:00";
    g_pSetup = &m_setup;
    CGame game(m_setup, m_link);
    ASSERT_EQ(TestSupport::StartWithKeptMapFiles([&] { return game.Start(); }), 0);
    CGRWorld& world = *game.GRWorld();
    const TShaderScene& scene = m_graphics->Shaders()->scene;
    // Before its first tick the battle already has the hour's light.
    EXPECT_EQ(world.ambientColour[1], kHourLight);
    EXPECT_NEAR(world.lightDirection.x, NoonSun().x, 1e-5f);
    EXPECT_NEAR(world.lightDirection.y, NoonSun().y, 1e-5f);

    game.Frame({0.0f, 50});
    ASSERT_EQ(game.TickCount(), 1u);
    const double tickBrightness = DrawnBrightness(game);
    EXPECT_EQ(scene.ambientColour[1], kHourLight) << "the shaders take the daylight";
    EXPECT_EQ(scene.weather, 4) << "clear at 12:00";
    const TVec3 tickSun = scene.sunDirection;
    struct TCase
    {
        const char* what;
        float now;
        bool paused;
    } cases[] = {{"a frame before the next tick is due", 0.02f, false}, {"a paused frame", 0.5f, true}};
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        game.SetPaused(c.paused);
        game.Frame({c.now, 50});
        ASSERT_EQ(game.TickCount(), 1u) << "no tick";
        const double brightness = DrawnBrightness(game);
        EXPECT_EQ(scene.ambientColour[1], kHourLight);
        EXPECT_EQ(scene.sunDirection.x, tickSun.x);
        EXPECT_EQ(scene.sunDirection.z, tickSun.z);
        EXPECT_NEAR(brightness / tickBrightness, 1.0, 0.01) << "the map lit as on the tick's frame";
    }
    game.SetPaused(false);

    // The terrain's weather row follows the schedule at the tick that reaches 12:01, and turns
    // clear in the next frame, tick or not, once the set-up switches the weather off.
    const auto rowAfterFrame = [&](float now)
    {
        game.Frame({now, 50});
        m_device->BeginFrame();
        world.Render();
        m_device->EndFrame();
        return scene.weather;
    };
    float now = 0.5f;
    while (game.Date().minute == 0 && game.TickCount() < 5000)
    {
        now += 0.05f;
        game.Frame({now, 50});
    }
    ASSERT_EQ(game.Date().minute, 1u);
    EXPECT_EQ(rowAfterFrame(now + 0.01f), 0) << "rain from 12:01, on a frame without a tick too";
    m_setup.dev.useWeather = 0;
    EXPECT_EQ(rowAfterFrame(now + 0.02f), 4) << "no weather: clear";
    m_setup.dev.useWeather = 1;
    game.SetPaused(true);
    EXPECT_EQ(rowAfterFrame(now + 1.0f), 0) << "paused";
    EXPECT_TRUE(GraphicsTest::Failures().empty());
    game.Stop();
    EXPECT_EQ(scene.weather, 2) << "without a battle the shaders' default";
}
} // namespace WorldLightTest
