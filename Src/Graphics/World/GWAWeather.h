// The weather layer (`CGWA_Weather`, add-on 3) of the graphic world: the five screen weather
// effects (rain, snow, fog, cloudy, clear; see FXWeather.h), one of them current, drawn over
// everything else in the weather pass while the visualisation manager's weather switch is on
// (rain and snow also only while the layer's own switch of falling weather is).
// It starts on fog; the world's weather schedule selects the effect of the weather in force.
// An effect loads its pictures the first frame it is drawn, so a switch to an effect never shown
// before costs one frame without weather. Owns its effects. Main thread only.
#pragma once

#include "Graphics/World/FXWeather.h"
#include "Graphics/World/GRWorldAddOn.h"

#include <memory>

class CGWA_Weather final : public CGRWorldAddOn
{
public:
    CGWA_Weather();
    ~CGWA_Weather() override;

    // Makes the five effects, makes fog current and joins the weather pass.
    int Init() override;
    // Runs the current effect, unless the weather is switched off.
    void Draw(int32_t pass) override;
    // Makes the effect of `type` (0 to 4) current. Any other value (6 is what the schedule gives
    // for a weather name it does not know) names no effect: the current one stays, the refusal
    // is logged, and the answer is false.
    bool SelectEffect(int32_t type);

    // The effect drawn; null before Init.
    CFXWeather* Current() const { return m_current; }
    // Whether the current effect is falling rain or snow.
    bool Falling() const;

    // The header's switch of the falling rain and snow: off, those two effects are not drawn (fog
    // still is).
    uint8_t fallingShown = 1;
    // The effect of a type, null outside 0 to 4.
    CFXWeather* Effect(int32_t type) const;

private:
    std::unique_ptr<CFXWeather> m_effects[kWeatherEffectCount];
    CFXWeather* m_current = nullptr;
};

// Selects the effect of `type` in the running graphic world's weather layer; false when there is
// no such layer or the type names no effect.
bool SelectWorldWeather(int32_t type);
