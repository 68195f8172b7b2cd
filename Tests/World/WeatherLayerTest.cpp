// The weather layer and its effects on a recording device: the weather switch, the fade by the
// camera's height in each effect's band, the scrolling with the clock, the fog that follows the
// camera's moves, the two effects that draw nothing, the frame an effect spends loading, and the
// refusal of a weather index that names no effect.
#include "Base/FrameClock.h"
#include "Base/Setup.h"
#include "Graphics/Camera.h"
#include "Graphics/Shader.h"
#include "Graphics/World/FXWeather.h"
#include "Graphics/World/GRWorld.h"
#include "Graphics/World/GWAWeather.h"
#include "Graphics/World/VisualizationMgr.h"
#include "RecordingWorldDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace
{
using WorldTest::CRecordingWorldDevice;

constexpr TRectF kMap{0.0f, 0.0f, 100000.0f, 100000.0f};

class WeatherLayer : public testing::Test
{
protected:
    WeatherLayer()
    {
        TCameraHooks hooks;
        hooks.mapRect = [](TRectF& rect)
        {
            rect = kMap;
            return true;
        };
        hooks.groundHeight = [](float, float) { return 0.0f; };
        camera.Init(setup.camera, std::move(hooks));
        EXPECT_EQ(world.Init(), 0);
        weather = static_cast<CGWA_Weather*>(world.FindAddOn(ADDON_WEATHER));
    }
    ~WeatherLayer() override { g_frameClock = TFrameClock{}; }

    // Renders `frames` frames with the camera at `height` over the map's middle.
    void RenderAt(float height, int frames)
    {
        camera.SetFromAngles({50000.0f, 50000.0f, height}, 1.5707964f, -0.6f);
        for (int i = 0; i < frames; ++i)
            world.Render();
    }
    size_t Count(const std::string& call) const { return std::count(device.calls.begin(), device.calls.end(), call); }

    CSetup setup;
    CCamera camera;
    CRecordingWorldDevice device;
    CGRWorld world{device, camera, setup};
    CGWA_Weather* weather = nullptr;
};

const std::string kWeatherDraw = "weather " + std::to_string(TECH_TWO_LAYERS);

TEST_F(WeatherLayer, StartsOnFogWithTheFiveEffectsInTheWeatherPass)
{
    ASSERT_NE(weather, nullptr);
    ASSERT_NE(weather->Current(), nullptr);
    EXPECT_EQ(weather->Current()->Type(), WEFFECT_FOG);
    for (int32_t type = 0; type < kWeatherEffectCount; ++type)
    {
        ASSERT_NE(weather->Effect(type), nullptr) << type;
        EXPECT_EQ(weather->Effect(type)->Type(), type);
        EXPECT_FALSE(weather->Effect(type)->Initialised()) << type;
    }
    const std::vector<CGRWorldAddOn*>& pass = world.Pass(PASS_WEATHER).addOns;
    EXPECT_NE(std::find(pass.begin(), pass.end(), weather), pass.end());
}

TEST_F(WeatherLayer, WithTheWeatherSwitchedOffNothingIsLoadedOrDrawn)
{
    CVisualizationMgr vis{setup};
    vis.showWeather = 0;
    RenderAt(1000.0f, 3);
    EXPECT_FALSE(weather->Current()->Initialised());
    EXPECT_EQ(Count("screen quad"), 0u);
    EXPECT_EQ(Count(kWeatherDraw), 0u);

    vis.showWeather = 1;
    RenderAt(1000.0f, 2);
    EXPECT_EQ(Count("screen quad"), 1u) << "loaded on the first frame switched on";
    EXPECT_EQ(Count(kWeatherDraw), 1u) << "drawn from the second";
}

// Each effect's fade over the camera's height: rain fades between 60 and 80 km, snow and fog
// between 50 and 60 km; a switch to an effect never shown costs one frame.
TEST_F(WeatherLayer, EachEffectFadesOverItsOwnBandOfCameraHeights)
{
    struct TCase
    {
        int32_t type;
        float height;
        float alpha;
    };
    const TCase cases[] = {
        {WEFFECT_RAIN, 70000.0f, 0.5f}, {WEFFECT_SNOW, 70000.0f, 0.0f},  {WEFFECT_FOG, 70000.0f, 0.0f},
        {WEFFECT_RAIN, 60000.0f, 1.0f}, {WEFFECT_RAIN, 75000.0f, 0.25f}, {WEFFECT_RAIN, 90000.0f, 0.0f},
        {WEFFECT_SNOW, 55000.0f, 0.5f}, {WEFFECT_FOG, 57500.0f, 0.25f},  {WEFFECT_SNOW, 1000.0f, 1.0f},
        {WEFFECT_FOG, 50000.0f, 1.0f},
    };
    for (const TCase& c : cases)
    {
        ASSERT_TRUE(weather->SelectEffect(c.type));
        const bool first = !weather->Current()->Initialised();
        const size_t before = device.weatherDraws.size();
        RenderAt(c.height, 1);
        EXPECT_EQ(device.weatherDraws.size(), first ? before : before + 1) << c.type << " " << c.height;
        if (first)
            RenderAt(c.height, 1);
        ASSERT_FALSE(device.weatherDraws.empty());
        EXPECT_FLOAT_EQ(device.weatherDraws.back().alpha, c.alpha) << c.type << " at " << c.height;
    }
}

TEST_F(WeatherLayer, CloudyAndClearDrawNothing)
{
    for (int32_t type : {WEFFECT_CLOUDY, WEFFECT_CLEAR})
    {
        ASSERT_TRUE(weather->SelectEffect(type));
        RenderAt(1000.0f, 3);
        EXPECT_TRUE(weather->Current()->Initialised()) << type;
    }
    EXPECT_EQ(Count("screen quad"), 0u);
    EXPECT_EQ(Count(kWeatherDraw), 0u);
}

// 6 is what the schedule gives for a weather name it does not know.
TEST_F(WeatherLayer, AnIndexThatNamesNoEffectKeepsTheCurrentOneAndIsLogged)
{
    ASSERT_TRUE(weather->SelectEffect(WEFFECT_SNOW));
    for (int32_t type : {6, 5, -1})
    {
        testing::internal::CaptureStderr();
        EXPECT_FALSE(weather->SelectEffect(type)) << type;
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(weather->Current()->Type(), WEFFECT_SNOW) << type;
        EXPECT_NE(log.find(std::to_string(type) + " names no weather effect"), std::string::npos) << log;
    }
    RenderAt(1000.0f, 2);
    EXPECT_EQ(Count(kWeatherDraw), 1u) << "the snow goes on";
}

TEST_F(WeatherLayer, TheWorldsWeatherIsSelectedThroughTheRunningWorld)
{
    EXPECT_TRUE(SelectWorldWeather(WEFFECT_RAIN));
    EXPECT_EQ(weather->Current()->Type(), WEFFECT_RAIN);
    EXPECT_FALSE(SelectWorldWeather(6));
    EXPECT_EQ(weather->Current()->Type(), WEFFECT_RAIN);
}

TEST_F(WeatherLayer, TheQuadCoversTheScreenWithThePicturesFirstTexelTopLeft)
{
    RenderAt(1000.0f, 1);
    ASSERT_EQ(device.screenQuad.size(), 4u);
    const float expected[4][5] = {{-1, 1, 0, 0, 0}, {1, 1, 0, 1, 0}, {1, -1, 0, 1, 1}, {-1, -1, 0, 0, 1}};
    for (size_t i = 0; i < 4; ++i)
    {
        const TGroundVertex& v = device.screenQuad[i];
        EXPECT_EQ((std::vector<float>{v.x, v.y, v.z, v.u, v.v}), std::vector<float>(expected[i], expected[i] + 5)) << i;
    }
}

// Rain and snow scroll with the clock at rates of their own, the rain fast, the snow slowly.
TEST(WeatherEffects, RainAndSnowScrollWithTheClock)
{
    struct TCase
    {
        int32_t type;
        float uvA[2], uvB[2];
    };
    const TCase cases[] = {{WEFFECT_RAIN, {2.6f, -6.9f}, {2.3f, -6.2f}}, {WEFFECT_SNOW, {0.7f, -1.6f}, {0.9f, -1.9f}}};
    for (const TCase& c : cases)
    {
        std::unique_ptr<CFXWeather> effect = CreateWeatherEffect(c.type, {});
        auto* layers = dynamic_cast<CFXWeather_2Tex*>(effect.get());
        ASSERT_NE(layers, nullptr) << c.type;
        TWeatherFrame frame;
        frame.seconds = 10.0f;
        layers->UpdateParams(frame);
        const TWeatherParams& p = layers->Params();
        EXPECT_FLOAT_EQ(p.uvA[0], c.uvA[0]) << c.type;
        EXPECT_FLOAT_EQ(p.uvA[1], c.uvA[1]) << c.type;
        EXPECT_FLOAT_EQ(p.uvB[0], c.uvB[0]) << c.type;
        EXPECT_FLOAT_EQ(p.uvB[1], c.uvB[1]) << c.type;
    }
    EXPECT_EQ(CreateWeatherEffect(5, {}), nullptr);
    EXPECT_EQ(CreateWeatherEffect(-1, {}), nullptr);
}

// The fog gathers the camera's moves: sideways along the camera's right axis into offset A,
// north-south (more when the move also goes along the camera's up axis) into offset B.
TEST(WeatherEffects, TheFogFollowsTheCamerasMoves)
{
    const float d = 0.6f, e = 0.8f; // the up axis of a camera looking north and down
    struct TCase
    {
        const char* name;
        TVec3 to;
        float offsetA, offsetB;
    };
    const TCase cases[] = {
        {"standing still", {1000.0f, 2000.0f, 5000.0f}, 0.0f, 0.0f},
        {"1 km east", {2000.0f, 2000.0f, 5000.0f}, 720.0f, 0.0f},
        {"1 km north", {1000.0f, 3000.0f, 5000.0f}, 0.0f, (d + 0.3f) * 1000.0f * 0.44f},
        {"1 km south", {1000.0f, 1000.0f, 5000.0f}, 0.0f, (-d + 0.3f) * -1000.0f * 0.44f},
        {"1 km up", {1000.0f, 2000.0f, 6000.0f}, 0.0f, 0.0f},
    };
    for (const TCase& c : cases)
    {
        CFXWeather_Fog fog({1000.0f, 2000.0f, 5000.0f});
        TWeatherFrame frame;
        frame.seconds = 100.0f;
        frame.cameraPosition = c.to;
        frame.cameraRight = {1.0f, 0.0f, 0.0f};
        frame.cameraUp = {0.0f, d, e};
        fog.UpdateParams(frame);
        EXPECT_NEAR(fog.OffsetA(), c.offsetA, 1e-3f) << c.name;
        EXPECT_NEAR(fog.OffsetB(), c.offsetB, 1e-3f) << c.name;
        const TWeatherParams& p = fog.Params();
        EXPECT_NEAR(p.uvA[0], 1.15f + 3.1e-05f * c.offsetA, 1e-5f) << c.name;
        EXPECT_NEAR(p.uvA[1], 3.1e-05f * c.offsetB, 1e-5f) << c.name;
        EXPECT_NEAR(p.uvB[0], 1.57f + 3.7e-05f * c.offsetA, 1e-5f) << c.name;
        EXPECT_NEAR(p.uvB[1], 3.7e-05f * c.offsetB, 1e-5f) << c.name;
        // The next frame from the same place adds nothing: the position was stored.
        fog.UpdateParams(frame);
        EXPECT_NEAR(fog.OffsetA(), c.offsetA, 1e-3f) << c.name;
        EXPECT_NEAR(fog.OffsetB(), c.offsetB, 1e-3f) << c.name;
    }
}

TEST(WeatherEffects, TheFadeIsWholeBelowTheBandAndNoneAboveIt)
{
    struct TCase
    {
        float height, alpha;
    };
    for (const TCase& c :
         {TCase{-100.0f, 1.0f}, TCase{100.0f, 1.0f}, TCase{150.0f, 0.5f}, TCase{200.0f, 0.0f}, TCase{1e9f, 0.0f}})
        EXPECT_FLOAT_EQ(WeatherFade(100.0f, 200.0f, c.height), c.alpha) << c.height;
}
} // namespace
