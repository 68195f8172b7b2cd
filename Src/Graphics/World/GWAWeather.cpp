/*
 * Keeps one object per weather effect and hands the current one a frame record built from the
 * frame clock and the camera. Init fills the table and has to come before SelectEffect, which can
 * only pick from it. The current effect is a plain pointer into that table, so it is valid only as
 * long as its entry is not replaced.
 */
#include "Graphics/World/GWAWeather.h"

#include "Base/FrameClock.h"
#include "Graphics/Camera.h"
#include "Graphics/Visual/Visual.h"
#include "Graphics/World/GRWorld.h"
#include "Graphics/World/VisualizationMgr.h"

#include <cstdio>

CGWA_Weather::CGWA_Weather() = default;

CGWA_Weather::~CGWA_Weather() = default;

int CGWA_Weather::Init()
{
    const TVec3 camera = g_pGRWorld ? g_pGRWorld->Camera().Position() : TVec3{};
    for (int32_t type = 0; type < kWeatherEffectCount; ++type)
        m_effects[type] = CreateWeatherEffect(type, camera);
    m_current = m_effects[WEFFECT_FOG].get();
    return JoinPasses({PASS_WEATHER});
}

void CGWA_Weather::Draw(int32_t /*pass*/)
{
    if (!m_current || !g_pGRWorld || (g_pVisualizationMgr && !g_pVisualizationMgr->showWeather) ||
        (!fallingShown && Falling()))
        return;
    const CCamera& camera = g_pGRWorld->Camera();
    TWeatherFrame frame;
    frame.seconds = g_frameClock.totalSeconds;
    frame.cameraPosition = camera.Position();
    frame.cameraRight = camera.Right();
    frame.cameraUp = camera.Up();
    m_current->Process(g_pGRWorld->Device(), frame);
}

bool CGWA_Weather::Falling() const
{
    // Before Init the current effect and the table entries are all null and would compare equal;
    // the first test keeps the answer false then.
    return m_current && (m_current == Effect(WEFFECT_RAIN) || m_current == Effect(WEFFECT_SNOW));
}

bool CGWA_Weather::SelectEffect(int32_t type)
{
    CFXWeather* effect = Effect(type);
    if (!effect)
    {
        std::fprintf(stderr, "weather: %d names no weather effect (0 to 4); effect %d stays\n", static_cast<int>(type),
                     m_current ? static_cast<int>(m_current->Type()) : -1);
        return false;
    }
    m_current = effect;
    return true;
}

CFXWeather* CGWA_Weather::Effect(int32_t type) const
{
    return type >= 0 && type < kWeatherEffectCount ? m_effects[type].get() : nullptr;
}

bool SelectWorldWeather(int32_t type)
{
    // The cast gives null both for an absent add-on and for one of another class, so one test
    // covers both.
    auto* weather = g_pGRWorld ? dynamic_cast<CGWA_Weather*>(g_pGRWorld->FindAddOn(ADDON_WEATHER)) : nullptr;
    return weather && weather->SelectEffect(type);
}
