/*
 * Draws full-screen weather as two scrolling texture layers that fade out as the camera climbs.
 * CreateWeatherEffect picks the class for a type, and the owner then calls Process: the first call
 * only sets up through InitEffect, later ones draw. For rain, snow and fog, Draw has the subclass
 * fill m_params in UpdateParams and passes them to the device with the quad and both pictures.
 * Rain and snow depend only on the clock and camera height, while fog also accumulates camera
 * movement between calls.
 */
#include "Graphics/World/FXWeather.h"

#include "Graphics/GraphicsMgr.h"
#include "Graphics/Shader.h"
#include "Graphics/Texture.h"
#include "Graphics/World/GRWorldDevice.h"

#include <cmath>

namespace
{
// The screen quad: top left, top right, bottom right, bottom left, the picture's first texel at
// the top left.
constexpr TGroundVertex kScreenQuad[4] = {
    {-1.0f, 1.0f, 0.0f, 0.0f, 0.0f},
    {1.0f, 1.0f, 0.0f, 1.0f, 0.0f},
    {1.0f, -1.0f, 0.0f, 1.0f, 1.0f},
    {-1.0f, -1.0f, 0.0f, 0.0f, 1.0f},
};

// Scrolling rates (uA, vA, uB, vB per second) and fade bands (camera heights).
constexpr float kRainRates[4] = {0.26f, -0.69f, 0.23f, -0.62f};
constexpr float kRainBand[2] = {60000.0f, 80000.0f};
constexpr float kSnowRates[4] = {0.07f, -0.16f, 0.09f, -0.19f};
constexpr float kSnowBand[2] = {50000.0f, 60000.0f};
constexpr float kFogBand[2] = {50000.0f, 60000.0f};
// The fog's drift with the clock and its following of the camera's moves.
constexpr float kFogDriftA = 0.0115f;
constexpr float kFogDriftB = 0.0157f;
// An accumulated offset of about 32258 shifts layer A by one whole texture unit; layer B needs
// about 27027.
constexpr float kFogFollowA = 3.1e-05f;
constexpr float kFogFollowB = 3.7e-05f;
constexpr float kFogSideways = 0.72f;
constexpr float kFogAlong = 0.44f;
constexpr float kFogAlongBias = 0.3f;

CTextureList* Textures()
{
    return g_pGraphicsMgr ? g_pGraphicsMgr->Textures() : nullptr;
}

CTexture* LoadWeatherPicture(const char* name)
{
    CTextureList* textures = Textures();
    return textures ? textures->LoadTexture(kWeatherPictureFolder, name, TEXKIND_DDS) : nullptr;
}

void ReleaseWeatherPicture(CTexture*& picture)
{
    // Without a graphics manager there is no list to give the picture back to, so the pointer is
    // just dropped. Clearing it makes a second call harmless.
    if (picture && Textures())
        Textures()->ReleaseTexture(picture);
    picture = nullptr;
}
} // namespace

float WeatherFade(float low, float high, float height)
{
    if (height <= low)
        return 1.0f;
    // Linear between the two heights, then held at 0. For the rain band, 65000 gives 1 - 5000 /
    // 20000 = 0.75, and 80000 or more gives 0.
    const float alpha = 1.0f - (height - low) / (high - low);
    return alpha > 0.0f ? alpha : 0.0f;
}

void CFXWeather::Process(CGRWorldDevice& device, const TWeatherFrame& frame)
{
    if (m_initialised)
        Draw(device, frame);
    else
        InitEffect(device);
}

void CFXWeather::InitEffect(CGRWorldDevice& /*device*/)
{
    m_initialised = 1;
}

void CFXWeather::Draw(CGRWorldDevice& /*device*/, const TWeatherFrame& /*frame*/)
{
}

CFXWeather_2Tex::CFXWeather_2Tex(int32_t type, const char* pictureName) : CFXWeather(type), m_pictureName(pictureName)
{
}

CFXWeather_2Tex::~CFXWeather_2Tex()
{
    m_quad.reset();
    ReleaseWeatherPicture(m_picture);
    ReleaseWeatherPicture(m_patches);
}

void CFXWeather_2Tex::InitEffect(CGRWorldDevice& device)
{
    // This override does not call the base, so it sets the flag itself; otherwise Process would
    // load the pictures again on each call. The flag is set even when a picture or the quad could
    // not be made.
    m_initialised = 1;
    m_picture = LoadWeatherPicture(m_pictureName);
    m_patches = LoadWeatherPicture(kWeatherAlphaPicture);
    m_quad = device.CreateScreenQuad(kScreenQuad);
}

void CFXWeather_2Tex::Draw(CGRWorldDevice& device, const TWeatherFrame& frame)
{
    // Runs even without a quad, so fog keeps following the camera.
    UpdateParams(frame);
    if (m_quad)
        device.DrawWeather(*m_quad, m_picture, m_patches, m_params, TECH_TWO_LAYERS);
}

void CFXWeather_2Tex::Scroll(const float (&rates)[4], float low, float high, const TWeatherFrame& frame)
{
    // Offsets come from the absolute time rather than a running sum, so they do not depend on the
    // frame rate. Rain at 10 seconds has layer A at (2.6, -6.9) and layer B at (2.3, -6.2).
    const float t = frame.seconds;
    m_params.uvA[0] = rates[0] * t;
    m_params.uvA[1] = rates[1] * t;
    m_params.uvB[0] = rates[2] * t;
    m_params.uvB[1] = rates[3] * t;
    m_params.alpha = WeatherFade(low, high, frame.cameraPosition.z);
}

CFXWeather_Rain::CFXWeather_Rain() : CFXWeather_2Tex(WEFFECT_RAIN, "FXWeather_Rain.DDS")
{
}

void CFXWeather_Rain::UpdateParams(const TWeatherFrame& frame)
{
    Scroll(kRainRates, kRainBand[0], kRainBand[1], frame);
}

CFXWeather_Snow::CFXWeather_Snow() : CFXWeather_2Tex(WEFFECT_SNOW, "FXWeather_Snow.DDS")
{
}

void CFXWeather_Snow::UpdateParams(const TWeatherFrame& frame)
{
    Scroll(kSnowRates, kSnowBand[0], kSnowBand[1], frame);
}

// Starting from the given camera keeps the first update from counting the distance from the origin
// as a move.
CFXWeather_Fog::CFXWeather_Fog(const TVec3& camera)
    : CFXWeather_2Tex(WEFFECT_FOG, "FXWeather_fog.DDS"), m_lastCamera(camera)
{
}

void CFXWeather_Fog::UpdateParams(const TWeatherFrame& frame)
{
    const TVec3& p = frame.cameraPosition;
    const TVec3 move = Vec3Sub(p, m_lastCamera);
    // How much of the move went along the camera's up axis: a climb or a push forward.
    float along = 0.0f;
    const float length = std::sqrt(Vec3Dot(move, move));
    // A still camera has no direction, and the test avoids dividing by zero.
    if (length > 0.0f)
        along = Vec3Dot(Vec3Scale(move, 1.0f / length), frame.cameraUp);
    m_offsetA += (move.x * frame.cameraRight.x + move.y * frame.cameraRight.y) * kFogSideways;
    // The bias keeps some scrolling when the move is square to the up axis. A move of (0, 100, 0)
    // with an up axis whose y is 0.7 adds (0.7 + 0.3) * 100 * 0.44 = 44.
    m_offsetB += (along + kFogAlongBias) * move.y * kFogAlong;
    m_lastCamera = p;
    const float t = frame.seconds;
    // The clock drifts only the horizontal coordinates; the vertical ones change with camera
    // movement alone.
    m_params.uvA[0] = kFogDriftA * t + kFogFollowA * m_offsetA;
    m_params.uvA[1] = kFogFollowA * m_offsetB;
    m_params.uvB[0] = kFogDriftB * t + kFogFollowB * m_offsetA;
    m_params.uvB[1] = kFogFollowB * m_offsetB;
    m_params.alpha = WeatherFade(kFogBand[0], kFogBand[1], p.z);
}

std::unique_ptr<CFXWeather> CreateWeatherEffect(int32_t type, const TVec3& camera)
{
    // Cloudy and clear get the base class, which draws nothing. An unknown type gives null, which
    // the caller must expect.
    switch (type)
    {
    case WEFFECT_RAIN:
        return std::make_unique<CFXWeather_Rain>();
    case WEFFECT_SNOW:
        return std::make_unique<CFXWeather_Snow>();
    case WEFFECT_FOG:
        return std::make_unique<CFXWeather_Fog>(camera);
    case WEFFECT_CLOUDY:
    case WEFFECT_CLEAR:
        return std::make_unique<CFXWeather>(type);
    default:
        return nullptr;
    }
}
