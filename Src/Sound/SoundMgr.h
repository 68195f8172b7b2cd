// The sound manager: the one entry point of all game sound. It reads the list of global sounds
// from "DATA/SOUND/GlobalSounds.DTB" (the index in that list is the sound index every caller
// uses), loads their WAV files into the sound engine, plays them with the set-up's switches,
// volumes and per-frame play limit, and plays music into a TMusicState. It owns the engine and
// the global sounds; handles it gives out stay safe to use after their sound ended (see
// TSoundHandle). Errors are return values: a bad sound list fails Init, a bad WAV leaves its
// sound silent. Single-threaded.
#pragma once

#include "Base/NameKey.h"
#include "Sound/SoundEngine.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

struct TDtbNode;
class CSoundMgr;

// The set-up's sound values that the manager uses (the SOUND block and the player's volumes).
struct TSoundSetup
{
    bool soundOn = true;
    bool musicOn = true;
    float effectsVolume = 1.0f;
    float musicVolume = 1.0f;
    float minSoundDistance = 500.0f;
    float maxSoundDistance = 12000.0f;
    int32_t maxSimultaneousSounds = 40;
};

enum ESoundType : int32_t
{
    SOUND_TYPE_MEMORY = 0,
    SOUND_TYPE_STREAM = 1,
    SOUND_TYPE_OTHER = 2,
};

struct TGlobalSound
{
    TNameKey name;
    std::string path; // folder of the DIR alias + FILE
    int32_t type = SOUND_TYPE_MEMORY;
    int32_t engineIndex = -1;
    uint8_t positional = 0;
    uint8_t loop = 0;
    uint8_t music = 0;
    int32_t lastPlayFrame = -1;
    int32_t playsInFrame = 0;
};

// The music that plays: its global sound index (-1 none), its play and its state.
struct TMusicState
{
    static constexpr int32_t kIdle = 0;
    static constexpr int32_t kPlaying = 2;

    int32_t index = -1;
    TSoundHandle handle;
    int32_t state = kIdle;

    TMusicState() = default;
    // Stops the music through the global sound manager when one still plays.
    ~TMusicState();
    TMusicState(const TMusicState&) = delete;
    TMusicState& operator=(const TMusicState&) = delete;
};

class CSoundMgr
{
public:
    static constexpr const char* kSoundFolder = "DATA/SOUND/";
    static constexpr const char* kSoundList = "GlobalSounds.DTB";

    CSoundMgr() = default;
    ~CSoundMgr() { Shutdown(); }
    CSoundMgr(const CSoundMgr&) = delete;
    CSoundMgr& operator=(const CSoundMgr&) = delete;

    // Creates the engine over `output` (null: no device, the manager still works silently), loads
    // the global sounds and sets the master volumes. 0, or the sound list's failure.
    int Init(const TSoundSetup& setup, std::unique_ptr<Platform::CSoundOutput> output, TListenerFn listener = {});
    // Reads the sound list; 0, or non-zero when it cannot be read or an entry lacks NAME, FILE or DIR.
    int LoadGlobalSounds();
    // Reads one entry of the sound list; its error flag (0 when NAME, FILE and a known DIR are present).
    int AddGlobalSound(const TDtbNode* entry);
    // Loads a global sound's WAV when it is not loaded yet; 0, or 1 when it cannot be loaded.
    int LoadGlobalSoundData(int32_t index);

    // The first sound of that name; -1 when absent or when the key is empty.
    int32_t FindGlobalSound(const TNameKey& key) const;
    // Plays a global sound at a position (callers without a place pass the origin); none when sound is
    // switched off, the sound is not loaded, it reached the per-frame limit, or the engine plays nothing.
    TSoundHandle PlayGlobalSound(int32_t index, const TSoundVec& pos);
    // Stops and frees a play; none or an ended play is ignored.
    void StopSound(TSoundHandle handle);
    // A play's own volume (0..1), scaled by its master volume at once.
    void SetPlayingVolume(TSoundHandle handle, float volume);
    void SetEffectsVolume(float volume);
    void SetMusicVolume(float volume);
    // Stops the music of `music` and plays the named one in its place (a loop of the list). An unknown
    // name leaves the current music; with music switched off, the current one stops and none starts.
    void PlayMusic(const TNameKey& key, TMusicState& music);
    // Stops the music of `music` and leaves it idle.
    void StopMusic(TMusicState& music);

    // Once per frame, before input: the frame number (for the play limit) and the frame clock.
    void Update(float seconds, int32_t frame);
    void SetListener(TListenerFn listener) { m_engine.SetListener(std::move(listener)); }
    // Writes a line ("sound: NAME") for every global sound that starts playing (null: none).
    void SetPlayLog(FILE* file) { m_playLog = file; }
    // The developer page of sound.
    void DrawDebugText(const TDebugTextFn& text) const { m_engine.DrawDebugText(text); }
    // Deletes the global sounds and releases every play and buffer; the manager is silent afterwards.
    void Shutdown();

    bool IsOk() const { return m_ok != 0; }
    size_t GlobalSoundCount() const { return m_sounds.size(); }
    const TGlobalSound& GlobalSound(int32_t index) const { return *m_sounds[index]; }
    CSoundEngine& Engine() { return m_engine; }

private:
    void CreateGlobalSound(std::unique_ptr<TGlobalSound> sound, bool autoload);

    uint8_t m_ok = 0;
    CSoundEngine m_engine;
    std::vector<std::unique_ptr<TGlobalSound>> m_sounds;
    TSoundSetup m_setup;
    int32_t m_frame = 0;
    FILE* m_playLog = nullptr;
};

// The program's sound manager and music state; null until start-up makes them.
extern CSoundMgr* g_pSoundMgr;
extern TMusicState* g_pMusicState;
