// A sound output that records what the engine asks of it: buffers, voices, volumes and plays.
// A voice plays until the test ends it with Finish (or the engine stops it); shared state lets a
// test keep looking after the engine took the output over.
#pragma once

#include "Platform/SoundOutput.h"

#include <map>
#include <memory>

struct TFakeVoice
{
    Platform::TSoundBufferId buffer = 0;
    int32_t volume = 0;
    bool playing = false;
    bool loop = false;
    int plays = 0;
};

struct TFakeSoundState
{
    std::map<Platform::TSoundBufferId, size_t> buffers; // id -> bytes
    std::map<Platform::TVoiceId, TFakeVoice> voices;    // live voices only
    uint32_t nextId = 1;
    int released = 0;
    int pumps = 0;

    int Playing() const
    {
        int n = 0;
        for (auto& [id, voice] : voices)
            n += voice.playing;
        return n;
    }
};

class CFakeSoundOutput final : public Platform::CSoundOutput
{
public:
    explicit CFakeSoundOutput(std::shared_ptr<TFakeSoundState> state) : m_state(std::move(state)) {}

    Platform::TSoundBufferId CreateStaticBuffer(const Platform::TPcmFormat&, const uint8_t*, size_t bytes) override
    {
        m_state->buffers[m_state->nextId] = bytes;
        return m_state->nextId++;
    }
    void ReleaseBuffer(Platform::TSoundBufferId buffer) override { m_state->buffers.erase(buffer); }
    Platform::TVoiceId DuplicateForPlay(Platform::TSoundBufferId buffer) override
    {
        if (!m_state->buffers.count(buffer))
            return 0;
        m_state->voices[m_state->nextId].buffer = buffer;
        return m_state->nextId++;
    }
    void SetVoiceVolume(Platform::TVoiceId voice, int32_t hundredthsDb) override
    {
        if (auto* v = Find(voice))
            v->volume = hundredthsDb;
    }
    void PlayVoice(Platform::TVoiceId voice, bool loop) override
    {
        if (auto* v = Find(voice))
        {
            v->playing = true;
            v->loop = loop;
            ++v->plays;
        }
    }
    void StopVoice(Platform::TVoiceId voice) override
    {
        if (auto* v = Find(voice))
            v->playing = false;
    }
    bool IsVoicePlaying(Platform::TVoiceId voice) override
    {
        auto* v = Find(voice);
        return v && v->playing;
    }
    void ReleaseVoice(Platform::TVoiceId voice) override { m_state->released += m_state->voices.erase(voice) ? 1 : 0; }
    void Pump() override { ++m_state->pumps; }

private:
    TFakeVoice* Find(Platform::TVoiceId voice)
    {
        auto found = m_state->voices.find(voice);
        return found == m_state->voices.end() ? nullptr : &found->second;
    }

    std::shared_ptr<TFakeSoundState> m_state;
};
