// The sound engine under the sound manager: loads WAV files into static buffers of the sound
// output, plays a fresh copy of a buffer for every play, makes sounds in the world quieter with
// their distance from the listener (the camera), shares 16 slots among positional one-shots and
// 16 among positional loops, reaps finished one-shots once a second and re-evaluates positional
// loops every 0.3 s. Callers hold plays by TSoundHandle: a handle names one play for ever and
// is never reused, so a handle whose sound ended or was stopped is inert, never dangling.
// Owns its output, buffers and plays; single-threaded.
#pragma once

#include "Platform/SoundOutput.h"

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct TSoundVec
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

// Where the listener (the camera) is now; absent means the origin.
using TListenerFn = std::function<TSoundVec()>;
// One line of developer text at a pixel position in an ARGB colour.
using TDebugTextFn = std::function<void(int x, int y, uint32_t argb, const std::string& text)>;

// Flags of a loaded sound.
enum : uint32_t
{
    SOUND_LOOP = 2,
    SOUND_POSITIONAL = 4,
    SOUND_MUSIC = 8,
};

// A play of a sound as callers keep it; the default handle is none.
struct TSoundHandle
{
    uint32_t serial = 0;

    explicit operator bool() const { return serial != 0; }
    bool operator==(const TSoundHandle&) const = default;
};

struct TLoadedSound
{
    Platform::TSoundBufferId buffer = 0;
    Platform::TPcmFormat format;
    uint32_t dataSize = 0;
    uint32_t flags = 0;
    std::string path;
    int32_t loopInstances = 0; // counted during the loop pass
};

struct TPlayingSound
{
    uint32_t serial = 0;
    Platform::TVoiceId voice = 0;
    TLoadedSound* loaded = nullptr;
    TSoundVec pos;
    float ownVolume = 1.0f;
    int32_t slot = -1; // index into the one-shot or loop slots, -1 when it holds none
    float distance2 = 0.0f;
};

class CSoundEngine
{
public:
    static constexpr int kSlotCount = 16;
    static constexpr int kMaxSameLoopInSlots = 3;
    static constexpr float kLoopPassSeconds = 0.3f;
    static constexpr float kReapSeconds = 1.0f;

    CSoundEngine() = default;
    ~CSoundEngine();
    CSoundEngine(const CSoundEngine&) = delete;
    CSoundEngine& operator=(const CSoundEngine&) = delete;

    // Releases every play, buffer and the output; the engine is then without a device.
    void Release();
    // Takes the distances and the output (null: no device; nothing loads or plays). Always 0.
    int Create(float minDistance, float maxDistance, std::unique_ptr<Platform::CSoundOutput> output);
    void SetListener(TListenerFn listener) { m_listener = std::move(listener); }
    bool DeviceOk() const { return m_output != nullptr; }

    // Loads a WAV through the file layer into a static buffer; the engine index, or -1.
    int32_t LoadSound(const std::string& path, uint32_t flags);
    // Plays a loaded sound at a position; none when it is too far, finds no slot, or the device refuses.
    TSoundHandle Play(int32_t engineIndex, const TSoundVec& pos);
    // Stops and frees a play; none or an ended play is ignored.
    void Stop(TSoundHandle handle);
    // Sets a play's own volume factor (0..1) and applies it at once with the master and distance.
    void SetPlayingVolume(TSoundHandle handle, float volume);
    // Master volumes; re-applied at once to the loops that are not positional (music or effects).
    void SetEffectsVolume(float volume);
    void SetMusicVolume(float volume);
    float EffectsVolume() const { return m_effectsMaster; }
    float MusicVolume() const { return m_musicMaster; }
    // Once per frame with the frame clock in seconds: reaping and the loop pass when due.
    void Update(float seconds);

    // 1 up to the minimum distance, 0 from the maximum, linear between.
    float DistanceFactor(float distance) const;
    // Volume 0..1 to hundredths of a decibel: 1000 x log2(v), truncated, limited to -10000..0.
    static int32_t VolumeToAttenuation(float volume);

    // The play a handle names, or null when it ended or was stopped.
    const TPlayingSound* Find(TSoundHandle handle) const;
    const TPlayingSound* OneShotSlot(int i) const { return m_oneShotSlots[i]; }
    const TPlayingSound* LoopSlot(int i) const { return m_loopSlots[i]; }
    size_t OneShotCount() const { return m_oneShots.size(); }
    size_t LoopCount() const { return m_loops.size(); }
    size_t PositionalLoopCount() const { return m_positionalLoops.size(); }
    size_t LoadedCount() const { return m_loaded.size(); }
    const TLoadedSound& Loaded(int32_t i) const { return *m_loaded[i]; }
    Platform::CSoundOutput* Output() { return m_output.get(); }

    // The developer page of sound: counts, buffer memory and the 32 slots.
    void DrawDebugText(const TDebugTextFn& text) const;

private:
    using TPlayList = std::list<std::unique_ptr<TPlayingSound>>;

    TSoundVec ListenerPos() const;
    float Distance2To(const TSoundVec& pos) const;
    float MasterFor(const TLoadedSound& loaded) const;
    void ApplyVolume(const TPlayingSound& play, float volume);
    int FindSlot(TPlayingSound* const (&slots)[kSlotCount], float distance2) const;
    int FindOneShotSlot(float distance2) const;
    int FindLoopSlot(const TLoadedSound* loaded, float distance2) const;
    void TakeSlot(TPlayingSound** slots, int slot, TPlayingSound* play);
    TPlayList& ListOf(const TPlayingSound& play);
    void Free(TPlayList& list, TPlayList::iterator it);
    void ReapOneShots();
    void LoopPass();
    void ReapplyMaster(bool music);

    std::unique_ptr<Platform::CSoundOutput> m_output;
    TListenerFn m_listener;
    TPlayingSound* m_oneShotSlots[kSlotCount] = {};
    TPlayingSound* m_loopSlots[kSlotCount] = {};
    std::vector<std::unique_ptr<TLoadedSound>> m_loaded;
    TPlayList m_oneShots;
    TPlayList m_loops;
    TPlayList m_positionalLoops;
    std::unordered_map<uint32_t, TPlayingSound*> m_bySerial;
    uint32_t m_nextSerial = 1;
    float m_effectsMaster = 1.0f;
    float m_musicMaster = 1.0f;
    float m_minDistance = 0.0f;
    float m_maxDistance = 0.0f;
    float m_maxDistance2 = 0.0f;
    uint32_t m_bufferBytes = 0;
    float m_nextLoopPass = 0.0f;
    float m_nextReap = 0.0f;
};
