// Sound output: static PCM buffers held by the audio device, and voices that play a copy of a
// buffer (a buffer is loaded once, every play makes a new voice over the same samples). Volume is
// given in hundredths of a decibel, 0 full and -10000 silent. Ids are never 0; calls with an
// unknown or released id do nothing. The output owns its buffers and voices and frees what is left
// when it is destroyed. Single-threaded: all calls come from the main loop.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace Platform
{
// Layout of the PCM samples of a buffer: 8-bit unsigned or 16-bit signed little-endian.
struct TPcmFormat
{
    uint16_t channels = 1;
    uint16_t bitsPerSample = 16;
    uint32_t sampleRate = 22050;
};

using TSoundBufferId = uint32_t;
using TVoiceId = uint32_t;

inline constexpr int32_t kSilentHundredthsDb = -10000;

class CSoundOutput
{
public:
    virtual ~CSoundOutput() = default;

    // Copies PCM samples into a new static buffer; 0 when the format is not playable or the device refuses.
    virtual TSoundBufferId CreateStaticBuffer(const TPcmFormat& format, const uint8_t* pcm, size_t bytes) = 0;
    // Frees a buffer; its voices stop first.
    virtual void ReleaseBuffer(TSoundBufferId buffer) = 0;
    // A new stopped voice over the buffer's samples at full volume; 0 when none can be made.
    virtual TVoiceId DuplicateForPlay(TSoundBufferId buffer) = 0;
    // Sets a voice's volume in hundredths of a decibel, limited to -10000..0.
    virtual void SetVoiceVolume(TVoiceId voice, int32_t hundredthsDb) = 0;
    // Plays a voice from its start, once or looping.
    virtual void PlayVoice(TVoiceId voice, bool loop) = 0;
    virtual void StopVoice(TVoiceId voice) = 0;
    // Whether the voice is still playing (a one-shot stops by itself at its end).
    virtual bool IsVoicePlaying(TVoiceId voice) = 0;
    virtual void ReleaseVoice(TVoiceId voice) = 0;
    // Called once per frame; an output that has no device clock of its own advances here.
    virtual void Pump() {}
};

// The gain factor (0..1) of a volume in hundredths of a decibel; -10000 and below give 0.
float HundredthsDbToGain(int32_t hundredthsDb);

// Opens the default audio device through OpenAL. With no usable device, when `selfClocked` is asked
// for, or headless (unless ALSOFT_DRIVERS names a driver other than "null", as the wave writer in
// tests does), it renders into memory on each Pump, so every path still runs without a mixing
// thread. Null only when OpenAL offers neither.
std::unique_ptr<CSoundOutput> OpenSoundOutput(bool selfClocked = false);
} // namespace Platform
