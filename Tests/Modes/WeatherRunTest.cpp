// Runs the real game program into the first battle: its first tick starts the ambient sound of
// the weather in force at the battle's start (fog on the morning of 16 December), once, and the
// loop plays on without being started again.
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using TestSupport::LinesStarting;

TEST(WeatherRun, TheFirstBattleOpensInFogWithItsAmbientSoundStartedOnce)
{
    const TestSupport::TProgramRun run = TestSupport::RunInstalledProgram(
        "velmarra", TestSupport::RunDir(), "--headless --log-input --start-mode MODE_GAME --quit-after-frames 200");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(LinesStarting(run.out, "sound: AMBIENT_WEATHER_FOG").size(), 1u) << run.out;
    EXPECT_EQ(LinesStarting(run.out, "sound: AMBIENT_WEATHER_").size(), 1u) << run.out;
}
} // namespace
