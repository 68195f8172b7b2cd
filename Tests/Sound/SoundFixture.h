// Shared set-up of the sound tests: a temporary working folder that holds a sound list and WAV
// files, and a sound manager over a recording fake output with a listener the test moves.
#pragma once

#include "FakeSoundOutput.h"
#include "Sound/SoundMgr.h"
#include "Sound/Wav.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

// A mono 16-bit tone at 22050 Hz.
inline std::vector<uint8_t> ToneWav(float seconds, float hertz = 440.0f, float amplitude = 0.5f)
{
    const Platform::TPcmFormat format;
    const size_t frames = static_cast<size_t>(seconds * format.sampleRate);
    std::vector<uint8_t> pcm(frames * 2);
    for (size_t i = 0; i < frames; ++i)
    {
        const double s = amplitude * std::sin(2.0 * M_PI * hertz * i / format.sampleRate);
        const int16_t v = static_cast<int16_t>(std::lround(s * 32767.0));
        pcm[2 * i] = static_cast<uint8_t>(v & 0xFF);
        pcm[2 * i + 1] = static_cast<uint8_t>((v >> 8) & 0xFF);
    }
    return MakeWavFile(format, pcm.data(), pcm.size());
}

inline std::string AsText(const std::vector<uint8_t>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

// One entry of a sound list, its options written as DTB lines (CR LF).
inline std::string SoundEntry(const std::string& name, const std::string& file, const std::string& options = "",
                              const std::string& dir = "DIR_SOUNDFX")
{
    return ".SOUND\r\n{\r\n .NAME \"" + name + "\"\r\n .FILE \"" + file + "\"\r\n .DIR " + dir + "\r\n" + options +
           "}\r\n";
}

class SoundFixture : public testing::Test
{
protected:
    // Writes the sound list from entries and a tone WAV for each listed file name.
    void WriteSounds(const std::vector<std::string>& entries, const std::vector<std::string>& wavFiles)
    {
        std::string text = "[\r\n";
        for (const std::string& entry : entries)
            text += entry;
        text += "]\r\n";
        m_folder.Write("DATA/SOUND/GlobalSounds.DTB", text);
        for (const std::string& file : wavFiles)
            m_folder.Write("DATA/SOUND/FX/" + file, AsText(ToneWav(0.05f)));
    }

    int InitManager(TSoundSetup setup = {})
    {
        setup.minSoundDistance = 1000.0f;
        setup.maxSoundDistance = 5000.0f;
        return m_mgr.Init(setup, std::make_unique<CFakeSoundOutput>(m_out), [this] { return m_listener; });
    }

    const TFakeVoice* Voice(TSoundHandle handle)
    {
        const TPlayingSound* play = m_mgr.Engine().Find(handle);
        if (!play)
            return nullptr;
        auto found = m_out->voices.find(play->voice);
        return found == m_out->voices.end() ? nullptr : &found->second;
    }

    int32_t Index(const char* name) const { return m_mgr.FindGlobalSound(MakeNameKey(name)); }

    TestSupport::CTempFolder m_folder;
    TestSupport::CScopedWorkingFolder m_cwd{m_folder.Path()};
    std::shared_ptr<TFakeSoundState> m_out = std::make_shared<TFakeSoundState>();
    TSoundVec m_listener;
    CSoundMgr m_mgr;
};
