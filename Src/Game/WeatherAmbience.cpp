/*
 * Keeps one playing sound in step with the weather through a small state machine, deriving the
 * volume from the time since the fade began. LookUpSounds has to run before the first Update, or
 * every weather maps to -1 and the play starts silent.
 */
#include "Game/WeatherAmbience.h"

#include "Sound/SoundMgr.h"

#include <algorithm>

CWeatherAmbience::~CWeatherAmbience()
{
    if (g_pSoundMgr)
        g_pSoundMgr->StopSound(m_handle);
}

void CWeatherAmbience::LookUpSounds()
{
    for (int32_t weather = 0; weather < kAmbientWeatherCount; ++weather)
        m_sounds[weather] =
            g_pSoundMgr ? g_pSoundMgr->FindGlobalSound(g_NameTables.ambientWeather[weather].soundKey) : -1;
}

int32_t CWeatherAmbience::SoundOf(int32_t weather) const
{
    return weather >= 0 && weather < kAmbientWeatherCount ? m_sounds[weather] : -1;
}

void CWeatherAmbience::Update(int32_t weather, float realSeconds)
{
    // Sounds are compared, not weathers: two weathers sharing a sound, or both without one, cause
    // no fade.
    const int32_t wanted = SoundOf(weather);
    if (m_state == AMBIENT_NOT_STARTED)
    {
        Start(wanted, 1.0f);
        m_state = AMBIENT_PLAYING;
        return;
    }
    // A change of sound turns the fade around where the volume stands, so the volume never
    // jumps: another weather's sound fades the play out, the play's own weather back fades it in.
    if (wanted != m_sound && m_state != AMBIENT_FADING_OUT)
    {
        m_state = AMBIENT_FADING_OUT;
        // Backdates the start so the fade resumes at the present volume: at 0.25 it lies 1.5 s
        // back, and 1 - 1.5 / 2 gives 0.25 again.
        m_stateTime = realSeconds - (1.0f - m_volume) * kFadeSeconds;
    }
    else if (wanted == m_sound && m_state == AMBIENT_FADING_OUT)
    {
        m_state = AMBIENT_FADING_IN;
        m_stateTime = realSeconds - m_volume * kFadeSeconds;
    }
    const float t = realSeconds - m_stateTime;
    if (m_state == AMBIENT_FADING_OUT)
    {
        if (t < kFadeSeconds)
            SetVolume(1.0f - t / kFadeSeconds);
        else
        {
            if (g_pSoundMgr)
                g_pSoundMgr->StopSound(m_handle);
            // Takes the sound wanted now, so a further weather change during the fade-out goes
            // straight to the latest one.
            Start(wanted, 0.0f);
            m_state = AMBIENT_FADING_IN;
            m_stateTime = realSeconds;
        }
    }
    else if (m_state == AMBIENT_FADING_IN)
    {
        if (t < kFadeSeconds)
            SetVolume(t / kFadeSeconds);
        else
        {
            SetVolume(1.0f);
            m_state = AMBIENT_PLAYING;
        }
    }
}

void CWeatherAmbience::Stop()
{
    if (g_pSoundMgr)
        g_pSoundMgr->StopSound(m_handle);
    m_handle = {};
    m_sound = -1;
    m_volume = 0.0f;
    // Makes the next Update start at full volume, without a fade-in.
    m_state = AMBIENT_NOT_STARTED;
}

void CWeatherAmbience::Start(int32_t sound, float volume)
{
    m_sound = sound;
    m_handle = g_pSoundMgr && sound >= 0 ? g_pSoundMgr->PlayGlobalSound(sound, {}) : TSoundHandle{};
    SetVolume(volume);
}

void CWeatherAmbience::SetVolume(float volume)
{
    // The clamp also covers a clock that steps back, where a negative t would push a fade outside
    // 0 to 1.
    m_volume = std::clamp(volume, 0.0f, 1.0f);
    if (g_pSoundMgr)
        g_pSoundMgr->SetPlayingVolume(m_handle, m_volume);
}
