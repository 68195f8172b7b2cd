// The weather layer drawn on the real device with the game's weather shader: snow of a
// half-transparent white picture over the dark clear colour, read back from the screen. Low down
// the whole screen is veiled; halfway up the snow's fade band the veil is half as strong; above
// the band the screen stays clear. Deleting the layer gives its pictures back.
#include "Graphics/Texture.h"
#include "Graphics/World/GWAWeather.h"
#include "WorldOnDeviceFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
using WorldTest::CWorldOnDeviceTest;

int Channel(uint32_t argb, int shift)
{
    return static_cast<int>(argb >> shift & 0xFF);
}

class WeatherOnDevice : public CWorldOnDeviceTest
{
protected:
    void SetUp() override
    {
        CWorldOnDeviceTest::SetUp();
        const std::string folder = kWeatherPictureFolder;
        // Snow as a white veil of half strength, with patches that hide nothing.
        GraphicsTest::WriteBytes(
            folder + "FXWeather_Snow.DDS",
            EncodeDdsWithMips(GraphicsTest::Solid(32, 32, 0x80FFFFFFu), Platform::ETextureFormat::A8R8G8B8, 0));
        GraphicsTest::WriteBytes(
            folder + kWeatherAlphaPicture,
            EncodeDdsWithMips(GraphicsTest::Solid(32, 32, 0xFFFFFFFFu), Platform::ETextureFormat::A8R8G8B8, 0));
    }

    // One frame of the layer with the camera at `height`; the middle pixel shown.
    uint32_t DrawFrame(CGWA_Weather& weather, float height)
    {
        m_graphics->Camera()->SetFromAngles({0.0f, 0.0f, height}, 1.5707964f, -0.8f);
        EXPECT_EQ(m_device->BeginFrame(), 0);
        weather.Draw(PASS_WEATHER);
        m_device->EndFrame();
        EXPECT_TRUE(GraphicsTest::Failures().empty());
        return At(Shown(), kWidth / 2, kHeight / 2);
    }
};

TEST_F(WeatherOnDevice, SnowVeilsTheScreenAndFadesAsTheCameraClimbs)
{
    auto weather = std::make_unique<CGWA_Weather>();
    ASSERT_EQ(weather->Init(), 0);
    ASSERT_TRUE(weather->SelectEffect(WEFFECT_SNOW));
    const uint32_t clear = m_device->ClearColor();
    EXPECT_EQ(DrawFrame(*weather, 1000.0f), clear) << "the first frame loads the snow";

    struct TCase
    {
        float height;
        int grey; // the veil's share of white over the clear colour, in 255ths
    };
    for (const TCase& c : {TCase{1000.0f, 128}, TCase{55000.0f, 64}, TCase{70000.0f, 0}})
    {
        const uint32_t shown = DrawFrame(*weather, c.height);
        for (int shift : {0, 8, 16})
        {
            const int below = Channel(clear, shift);
            const int expected = below + (255 - below) * c.grey / 255;
            EXPECT_NEAR(Channel(shown, shift), expected, 4) << std::hex << shown << " at " << c.height;
        }
    }
    const std::string snowPath = std::string(kWeatherPictureFolder) + "FXWeather_Snow.DDS";
    ASSERT_NE(m_graphics->Textures()->FindTexture(snowPath.c_str()), nullptr);
    weather.reset();
    EXPECT_EQ(m_graphics->Textures()->FindTexture(snowPath.c_str()), nullptr) << "given back with the layer";
}
} // namespace
