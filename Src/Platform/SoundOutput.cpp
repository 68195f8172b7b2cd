/*
 * Plays PCM sounds through OpenAL, either on a real device that mixes by itself or on a loopback
 * device that only advances when pumped. Sample data is uploaded once into a buffer, and any
 * number of voices can then play it, each with its own volume and loop setting. Ids are the AL
 * names themselves, checked against the lists of live buffers and voices before use, so unknown
 * ids are ignored. Opening tries the real device first unless self-clocking is asked for or the
 * headless rules choose it.
 */
#include "Platform/SoundOutput.h"

#include "Platform/MessageBox.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace Platform
{
float HundredthsDbToGain(int32_t hundredthsDb)
{
    if (hundredthsDb <= kSilentHundredthsDb)
        return 0.0f;
    if (hundredthsDb >= 0)
        return 1.0f;
    // Hundredths of a decibel to amplitude: dividing by 2000 is /100 for decibels and /20 for
    // amplitude. So -600 gives about 0.5 and -2000 gives 0.1. Positive input was capped above, so
    // nothing is amplified.
    return static_cast<float>(std::pow(10.0, hundredthsDb / 2000.0));
}

namespace
{
// Used both for the loopback context's frequency and for turning elapsed time into frames in Pump;
// the two must agree or sounds would run at the wrong speed.
constexpr ALCint kSelfClockedRate = 22050;

// Only 8 and 16 bits in mono or stereo are supported; AL_NONE makes CreateStaticBuffer refuse the
// rest.
ALenum AlFormat(const TPcmFormat& format)
{
    if (format.channels == 1 && format.bitsPerSample == 8)
        return AL_FORMAT_MONO8;
    if (format.channels == 1 && format.bitsPerSample == 16)
        return AL_FORMAT_MONO16;
    if (format.channels == 2 && format.bitsPerSample == 8)
        return AL_FORMAT_STEREO8;
    if (format.channels == 2 && format.bitsPerSample == 16)
        return AL_FORMAT_STEREO16;
    return AL_NONE;
}

// The OpenAL output: one device and context; a buffer is an AL buffer, a voice an AL source
// placed at the listener (no positional rendering: distance is handled by the caller's volume).
class CAlSoundOutput final : public CSoundOutput
{
public:
    CAlSoundOutput(ALCdevice* device, ALCcontext* context, LPALCRENDERSAMPLESSOFT render)
        : m_device(device), m_context(context), m_render(render), m_lastPump(std::chrono::steady_clock::now())
    {
        alcMakeContextCurrent(m_context);
    }

    ~CAlSoundOutput() override
    {
        // Sources go before the buffers they hold, and both before the context they live in. The
        // context must be detached before it is destroyed, and the device closes last.
        Use();
        for (auto& [source, buffer] : m_voices)
        {
            alSourceStop(source);
            alDeleteSources(1, &source);
        }
        for (ALuint buffer : m_buffers)
            alDeleteBuffers(1, &buffer);
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(m_context);
        alcCloseDevice(m_device);
    }

    TSoundBufferId CreateStaticBuffer(const TPcmFormat& format, const uint8_t* pcm, size_t bytes) override
    {
        const ALenum alFormat = AlFormat(format);
        // Bytes of one sample for all channels: 16-bit stereo gives 2 * 16 / 8 = 4.
        const size_t frame = format.channels * format.bitsPerSample / 8u;
        // The upper bound is the largest value the signed ALsizei can take. Testing the format
        // here also keeps a zero frame size away from the modulo below.
        if (alFormat == AL_NONE || format.sampleRate == 0 || bytes < frame || bytes > 0x7FFFFFFF || !pcm)
            return 0;
        Use();
        // Clears any error left by earlier calls, so the check after alGenBuffers reports on that
        // call alone.
        alGetError();
        ALuint buffer = 0;
        alGenBuffers(1, &buffer);
        if (alGetError() != AL_NO_ERROR)
            return 0;
        // A trailing partial frame is cut off: 10 bytes of 16-bit stereo upload as 8.
        alBufferData(buffer, alFormat, pcm, static_cast<ALsizei>(bytes - bytes % frame),
                     static_cast<ALsizei>(format.sampleRate));
        if (alGetError() != AL_NO_ERROR)
        {
            alDeleteBuffers(1, &buffer);
            return 0;
        }
        m_buffers.insert(buffer);
        return buffer;
    }

    void ReleaseBuffer(TSoundBufferId buffer) override
    {
        if (!m_buffers.count(buffer))
            return;
        // Collected first because ReleaseVoice erases from m_voices, which would invalidate the
        // iterator of a loop running over it.
        std::vector<ALuint> users;
        for (auto& [source, owner] : m_voices)
            if (owner == buffer)
                users.push_back(source);
        // OpenAL refuses to delete a buffer still attached to a source, so its voices are released
        // first, even those still playing.
        for (ALuint source : users)
            ReleaseVoice(source);
        Use();
        ALuint name = buffer;
        alDeleteBuffers(1, &name);
        m_buffers.erase(buffer);
    }

    // The new voice refers to the buffer's samples without copying them. It starts silent until
    // PlayVoice, and 0 is returned when OpenAL has no source left to give.
    TVoiceId DuplicateForPlay(TSoundBufferId buffer) override
    {
        if (!m_buffers.count(buffer))
            return 0;
        Use();
        alGetError();
        ALuint source = 0;
        alGenSources(1, &source);
        if (alGetError() != AL_NO_ERROR)
            return 0;
        alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
        alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
        alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
        alSourcef(source, AL_GAIN, 1.0f);
        m_voices[source] = buffer;
        return source;
    }

    void SetVoiceVolume(TVoiceId voice, int32_t hundredthsDb) override
    {
        if (!m_voices.count(voice))
            return;
        Use();
        alSourcef(voice, AL_GAIN, HundredthsDbToGain(hundredthsDb));
    }

    void PlayVoice(TVoiceId voice, bool loop) override
    {
        if (!m_voices.count(voice))
            return;
        Use();
        alSourcei(voice, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
        // Rewinding first makes the sound start from its beginning whatever state the voice was
        // in.
        alSourceRewind(voice);
        alSourcePlay(voice);
    }

    void StopVoice(TVoiceId voice) override
    {
        if (!m_voices.count(voice))
            return;
        Use();
        // The source is kept, so the voice can be played again until ReleaseVoice.
        alSourceStop(voice);
    }

    bool IsVoicePlaying(TVoiceId voice) override
    {
        if (!m_voices.count(voice))
            return false;
        Use();
        // A voice never started, stopped or played to its end is not AL_PLAYING and answers false.
        // On the self-clocked output this state only moves on when Pump mixes.
        ALint state = AL_STOPPED;
        alGetSourcei(voice, AL_SOURCE_STATE, &state);
        return state == AL_PLAYING;
    }

    void ReleaseVoice(TVoiceId voice) override
    {
        auto found = m_voices.find(voice);
        if (found == m_voices.end())
            return;
        Use();
        ALuint source = voice;
        alSourceStop(source);
        alDeleteSources(1, &source);
        m_voices.erase(found);
    }

    // The self-clocked output mixes the wall-clock time passed since the last pump (at most one
    // second, so a long stall does not mix for long) into a scratch buffer that nobody hears.
    void Pump() override
    {
        const auto now = std::chrono::steady_clock::now();
        // No render function means a real device that mixes on its own, so there is nothing to do
        // but keep the time current.
        if (!m_render)
        {
            m_lastPump = now;
            return;
        }
        const double seconds = std::chrono::duration<double>(now - m_lastPump).count();
        // 10 ms gives 220 frames; a 3 s stall is cut to 1 s, or 22050 frames.
        const ALCsizei frames = static_cast<ALCsizei>(std::min(seconds, 1.0) * kSelfClockedRate);
        // Less than one frame has passed. m_lastPump is left alone so that very frequent pumps
        // still add up to a frame.
        if (frames <= 0)
            return;
        m_lastPump = now;
        // Two 16-bit samples per frame, matching the stereo short format requested in
        // OpenSelfClockedOutput. Changing one without the other would let the render call write
        // past the buffer.
        m_scratch.resize(static_cast<size_t>(frames) * 2);
        Use();
        m_render(m_device, m_scratch.data(), frames);
    }

private:
    // AL calls act on whichever context is current, so each method that makes them calls this
    // first in case another one was made current.
    void Use()
    {
        if (alcGetCurrentContext() != m_context)
            alcMakeContextCurrent(m_context);
    }

    ALCdevice* m_device;
    ALCcontext* m_context;
    // Null on a real device; its presence is what marks the output as self-clocked.
    LPALCRENDERSAMPLESSOFT m_render;
    std::chrono::steady_clock::time_point m_lastPump;
    std::vector<int16_t> m_scratch;
    std::unordered_set<ALuint> m_buffers;
    std::unordered_map<ALuint, ALuint> m_voices; // source -> its buffer
};

std::unique_ptr<CSoundOutput> OpenDeviceOutput()
{
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device)
        return nullptr;
    // Asks for 224 mono and 32 stereo sources; the list of pairs ends with 0.
    const ALCint attributes[] = {ALC_MONO_SOURCES, 224, ALC_STEREO_SOURCES, 32, 0};
    ALCcontext* context = alcCreateContext(device, attributes);
    if (!context)
    {
        // No output object owns the device yet, so it has to be closed here.
        alcCloseDevice(device);
        return nullptr;
    }
    return std::make_unique<CAlSoundOutput>(device, context, nullptr);
}

std::unique_ptr<CSoundOutput> OpenSelfClockedOutput()
{
    // Loopback is an optional extension, so its functions are looked up at run time and the output
    // is given up if either is absent.
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback"))
        return nullptr;
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!open || !render)
        return nullptr;
    ALCdevice* device = open(nullptr);
    if (!device)
        return nullptr;
    // A loopback device has no hardware format to adopt, so channels, sample type and rate must be
    // stated for the context.
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                 ALC_STEREO_SOFT,
                                 ALC_FORMAT_TYPE_SOFT,
                                 ALC_SHORT_SOFT,
                                 ALC_FREQUENCY,
                                 kSelfClockedRate,
                                 ALC_MONO_SOURCES,
                                 224,
                                 ALC_STEREO_SOURCES,
                                 32,
                                 0};
    ALCcontext* context = alcCreateContext(device, attributes);
    if (!context)
    {
        alcCloseDevice(device);
        return nullptr;
    }
    return std::make_unique<CAlSoundOutput>(device, context, render);
}
} // namespace

std::unique_ptr<CSoundOutput> OpenSoundOutput(bool selfClocked)
{
    if (IsHeadless())
    {
        // OpenAL reads its driver list once, at its first call: choose before that. Its null output
        // would mix on a thread of its own, in real time, for nobody: headless, the output mixes at
        // its pumps instead, unless another driver was named.
        ::setenv("ALSOFT_DRIVERS", "null", 0);
        // The call above does not overwrite an existing value, so a driver named in the
        // environment is still read here and keeps the caller's choice of selfClocked.
        const char* drivers = std::getenv("ALSOFT_DRIVERS");
        if (drivers && std::strcmp(drivers, "null") == 0)
            selfClocked = true;
    }
    if (!selfClocked)
    {
        // If no device opens, control falls through to the self-clocked output, so the game can go
        // on without audible sound. The result is null only when that fails too.
        if (auto output = OpenDeviceOutput())
            return output;
    }
    return OpenSelfClockedOutput();
}
} // namespace Platform
