// The screen weather effects (`CFXWeather` and its kinds): rain, snow and fog each draw one quad
// over the whole picture that scrolls two layers of the effect's picture, broken into patches by
// the alpha picture, and fade out while the camera climbs through the effect's band; cloudy and
// clear weather draw nothing. An effect loads its pictures and its quad on its first Process and
// draws from the second on. A two-texture effect owns its quad and holds one count on each of
// its two pictures, given back when it is deleted. Main thread only.
#pragma once

#include "Base/Maths.h"

#include <cstdint>
#include <memory>

class CGRWBuffer;
class CGRWorldDevice;
class CTexture;

// The weather effect types, which are also the weather indices of the schedule.
enum EWeatherEffect : int32_t
{
    WEFFECT_RAIN = 0,
    WEFFECT_SNOW = 1,
    WEFFECT_FOG = 2,
    WEFFECT_CLOUDY = 3,
    WEFFECT_CLEAR = 4,
};
inline constexpr int32_t kWeatherEffectCount = 5;

// Where the weather pictures are read from.
inline constexpr const char* kWeatherPictureFolder = "DATA/GRAPHICS/TERRAIN/";
inline constexpr const char* kWeatherAlphaPicture = "FXWeather_Alpha.dds";

// What an effect reads of the frame: the mode manager's clock and the camera.
struct TWeatherFrame
{
    float seconds = 0.0f;
    TVec3 cameraPosition;
    TVec3 cameraRight; // the camera's second axis
    TVec3 cameraUp;    // the camera's third axis
};

// What the weather shader takes for one draw: the texture offsets of the two layers and the fade.
struct TWeatherParams
{
    float uvA[2] = {};
    float uvB[2] = {};
    float alpha = 0.0f;
};

// The fade over a band of camera heights: 1 at or below `low`, falling linearly to 0 at `high`,
// 0 above it.
float WeatherFade(float low, float high, float height);

class CFXWeather
{
public:
    explicit CFXWeather(int32_t type) : m_type(type) {}
    virtual ~CFXWeather() = default;
    CFXWeather(const CFXWeather&) = delete;
    CFXWeather& operator=(const CFXWeather&) = delete;

    // Once a frame while the effect is current: draws when initialised, else initialises.
    void Process(CGRWorldDevice& device, const TWeatherFrame& frame);
    // Loads what the effect draws with; the plain effect has nothing to load.
    virtual void InitEffect(CGRWorldDevice& device);
    // Draws the effect; the plain effect draws nothing.
    virtual void Draw(CGRWorldDevice& device, const TWeatherFrame& frame);

    bool Initialised() const { return m_initialised != 0; }
    int32_t Type() const { return m_type; }

protected:
    uint8_t m_initialised = 0;

private:
    int32_t m_type;
};

class CFXWeather_2Tex : public CFXWeather
{
public:
    // An effect of `type` drawing the picture `pictureName` of the weather folder.
    CFXWeather_2Tex(int32_t type, const char* pictureName);
    // Frees the quad and gives back the two pictures.
    ~CFXWeather_2Tex() override;

    // Loads the effect's picture and the alpha picture and makes the screen quad.
    void InitEffect(CGRWorldDevice& device) override;
    // This frame's parameters, then the quad with the weather shader.
    void Draw(CGRWorldDevice& device, const TWeatherFrame& frame) override;
    // Sets this frame's offsets and fade from the clock and the camera.
    virtual void UpdateParams(const TWeatherFrame& frame) = 0;

    const TWeatherParams& Params() const { return m_params; }
    CTexture* Picture() const { return m_picture; }
    CTexture* Patches() const { return m_patches; }
    bool HasQuad() const { return m_quad != nullptr; }

protected:
    // Offsets growing with the clock at `rates` (uA, vA, uB, vB per second), faded over the band.
    void Scroll(const float (&rates)[4], float low, float high, const TWeatherFrame& frame);

    TWeatherParams m_params;

private:
    const char* m_pictureName;
    CTexture* m_picture = nullptr;
    CTexture* m_patches = nullptr;
    std::unique_ptr<CGRWBuffer> m_quad;
};

// Rain: fast streaks falling down the screen, gone above 80 km.
class CFXWeather_Rain final : public CFXWeather_2Tex
{
public:
    CFXWeather_Rain();
    void UpdateParams(const TWeatherFrame& frame) override;
};

// Snow: slow flakes drifting down, gone above 60 km.
class CFXWeather_Snow final : public CFXWeather_2Tex
{
public:
    CFXWeather_Snow();
    void UpdateParams(const TWeatherFrame& frame) override;
};

// Fog: banks drifting slowly sideways that also follow the camera's moves over the map, so the
// fog seems to lie on the ground; gone above 60 km.
class CFXWeather_Fog final : public CFXWeather_2Tex
{
public:
    // Starts from the camera at `camera`, with no offset gathered.
    explicit CFXWeather_Fog(const TVec3& camera);
    void UpdateParams(const TWeatherFrame& frame) override;

    // The offsets gathered from the camera's moves.
    float OffsetA() const { return m_offsetA; }
    float OffsetB() const { return m_offsetB; }

private:
    TVec3 m_lastCamera;
    float m_offsetA = 0.0f;
    float m_offsetB = 0.0f;
};

// The effect of a type: 0 rain, 1 snow, 2 fog (starting from the camera at `camera`), 3 and 4
// the plain effect that draws nothing; null for any other type.
std::unique_ptr<CFXWeather> CreateWeatherEffect(int32_t type, const TVec3& camera);
