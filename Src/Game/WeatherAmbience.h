// The looping ambient sound of the weather in force (`CWeatherAmbience`), owned by the weather
// schedule: the sound of each of the five weathers ("AMBIENT_WEATHER_<name>" in the global
// sounds, looked up through g_pSoundMgr), started on the first step and cross-faded when the
// weather in force takes another sound: the old one fades out over two seconds of the mode
// manager's real time, then the new one fades in over two more, whatever the game speed. Owns
// its play and stops it when deleted. A weather whose sound is missing stays silent.
#pragma once

#include "Base/NameTables.h"
#include "Sound/SoundEngine.h"

#include <cstdint>

class CWeatherAmbience
{
public:
    static constexpr float kFadeSeconds = 2.0f;

    enum EState : int32_t
    {
        AMBIENT_NOT_STARTED = 0,
        AMBIENT_PLAYING = 1,
        AMBIENT_FADING_IN = 2,
        AMBIENT_FADING_OUT = 3,
    };

    CWeatherAmbience() = default;
    // Stops the sound it plays.
    ~CWeatherAmbience();
    CWeatherAmbience(const CWeatherAmbience&) = delete;
    CWeatherAmbience& operator=(const CWeatherAmbience&) = delete;

    // The global sound of each weather from the running sound manager (-1 without one or when
    // the sound list lacks it).
    void LookUpSounds();
    // One step at `realSeconds`: starts the sound of `weather` (0 to 4) when nothing plays yet,
    // fades a sound that is not the weather's out and the weather's in, and carries a fade on.
    void Update(int32_t weather, float realSeconds);
    // Stops the sound at once; the next step starts the weather's sound afresh.
    void Stop();

    // The global sound of a weather; -1 outside 0 to 4 or when it has none.
    int32_t SoundOf(int32_t weather) const;
    int32_t State() const { return m_state; }
    // The global sound the play belongs to (-1 before the first step or for a silent weather).
    int32_t Sound() const { return m_sound; }
    TSoundHandle Handle() const { return m_handle; }
    float Volume() const { return m_volume; }

private:
    // Plays the global sound at the volume; a missing sound leaves the play empty.
    void Start(int32_t sound, float volume);
    void SetVolume(float volume);

    int32_t m_sounds[kAmbientWeatherCount] = {-1, -1, -1, -1, -1};
    int32_t m_state = AMBIENT_NOT_STARTED;
    int32_t m_sound = -1;
    TSoundHandle m_handle;
    float m_volume = 0.0f;
    // When the fade began, on the mode manager's clock.
    float m_stateTime = 0.0f;
};
