/*
 * Keeps the table of named sounds read from the sound list and applies the game's rules before the
 * sound engine is asked to play: the sound and music switches, a limit of plays per frame, and one
 * music at a time per TMusicState. Init fills the table; FindGlobalSound turns a name into a table
 * index, and PlayGlobalSound takes that index. An entry can sound only after LoadGlobalSoundData
 * has stored the engine's own index in it, a separate number. Update supplies the frame number
 * that the play limit compares.
 */
#include "Sound/SoundMgr.h"

#include "Base/DataFile.h"
#include "Base/Dtb.h"

#include <strings.h>

CSoundMgr* g_pSoundMgr = nullptr;
TMusicState* g_pMusicState = nullptr;

TMusicState::~TMusicState()
{
    // A music can be in the playing state without a handle, as a stream entry is, so both are
    // tested.
    if (state != kIdle && handle && g_pSoundMgr)
        g_pSoundMgr->StopSound(handle);
    index = -1;
    handle = {};
    state = kIdle;
}

int CSoundMgr::Init(const TSoundSetup& setup, std::unique_ptr<Platform::CSoundOutput> output, TListenerFn listener)
{
    // Entries hold engine indexes that mean nothing after the engine is created anew, so the old
    // table goes first.
    Shutdown();
    m_setup = setup;
    m_ok = m_engine.Create(setup.minSoundDistance, setup.maxSoundDistance, std::move(output)) == 0;
    m_engine.SetListener(std::move(listener));
    // Comes after Create because autoload entries need the output. The result is that of the list
    // alone; without a device the table is still filled, but its sounds stay unloaded.
    const int result = LoadGlobalSounds();
    m_engine.SetEffectsVolume(setup.effectsVolume);
    m_engine.SetMusicVolume(setup.musicVolume);
    return result;
}

int CSoundMgr::LoadGlobalSounds()
{
    CDtbReader reader;
    if (OpenDtbFileInDir(kSoundFolder, reader, kSoundList, false) != 0)
    {
        CloseDtbFile(reader);
        return 1;
    }
    int result = 0;
    const TDtbNode* root = reader.Root();
    // The first bad entry ends the reading and its error is returned; the sounds added before it
    // stay in the table.
    for (uint32_t i = 0; result == 0 && i < root->childCount; ++i)
        result = AddGlobalSound(root->Child(i));
    CloseDtbFile(reader);
    return result;
}

int CSoundMgr::AddGlobalSound(const TDtbNode* entry)
{
    int32_t error = 0;
    const TDtbReadCtx ctx{".\\Src\\Sound\\SoundMgr.cpp", "CSoundMgr::AddGlobalSound", "", &error, 1, 0};
    auto optional = [&](const char* keyword) { return FindDtbChild(entry, keyword, nullptr, true); };

    auto sound = std::make_unique<TGlobalSound>();
    if (const TDtbNode* type = optional("TYPE"))
    {
        const char* text = GetDtbString(type, &ctx);
        sound->type = !text                               ? SOUND_TYPE_OTHER
                      : ::strcasecmp(text, "MEMORY") == 0 ? SOUND_TYPE_MEMORY
                      : ::strcasecmp(text, "STREAM") == 0 ? SOUND_TYPE_STREAM
                                                          : SOUND_TYPE_OTHER;
    }
    // Read for MEMORY sounds only, so an AUTOLOAD on another type has no effect.
    bool autoload = false;
    if (sound->type == SOUND_TYPE_MEMORY)
        if (const TDtbNode* node = optional("AUTOLOAD"))
            autoload = GetDtbBool(node, &ctx);
    if (const TDtbNode* node = optional("3D"))
        sound->positional = GetDtbBool(node, &ctx);
    if (const TDtbNode* node = optional("MUSIC"))
        sound->music = GetDtbBool(node, &ctx);
    if (const TDtbNode* node = optional("LOOP"))
        sound->loop = GetDtbBool(node, &ctx);
    const char* name = FindDtbString(entry, "NAME", &ctx);
    const char* file = FindDtbString(entry, "FILE", &ctx);
    const char* dir = FindDtbString(entry, "DIR", &ctx);
    const char* folder = dir ? FindDirAlias(dir) : nullptr;
    if (dir && !folder)
        ctx.SetError();
    // The reads above share one error variable, tested once here, before name, folder and file are
    // used.
    if (error)
        return error;
    sound->name = MakeNameKey(name);
    sound->path = JoinDataPath(folder, file);
    CreateGlobalSound(std::move(sound), autoload);
    return 0;
}

void CSoundMgr::CreateGlobalSound(std::unique_ptr<TGlobalSound> sound, bool autoload)
{
    // The first sound of a name wins and a later one is dropped without an error. Sounds with an
    // empty name are all kept, but can be reached only by index.
    if (!sound->name.IsEmpty() && FindGlobalSound(sound->name) >= 0)
        return;
    const bool load = autoload && sound->type != SOUND_TYPE_STREAM;
    m_sounds.push_back(std::move(sound));
    if (load)
        LoadGlobalSoundData(static_cast<int32_t>(m_sounds.size() - 1));
}

int CSoundMgr::LoadGlobalSoundData(int32_t index)
{
    if (index < 0 || index >= static_cast<int32_t>(m_sounds.size()))
        return 1;
    TGlobalSound& sound = *m_sounds[index];
    // Calling again for a loaded sound costs nothing and succeeds; after a failed load the index
    // is still negative, so the next call tries again.
    if (sound.engineIndex >= 0)
        return 0;
    const uint32_t flags =
        (sound.positional ? SOUND_POSITIONAL : 0u) | (sound.loop ? SOUND_LOOP : 0u) | (sound.music ? SOUND_MUSIC : 0u);
    sound.engineIndex = m_engine.LoadSound(sound.path, flags);
    return sound.engineIndex < 0 ? 1 : 0;
}

int32_t CSoundMgr::FindGlobalSound(const TNameKey& key) const
{
    if (key.IsEmpty())
        return -1;
    for (size_t i = 0; i < m_sounds.size(); ++i)
        if (m_sounds[i]->name == key)
            return static_cast<int32_t>(i);
    return -1;
}

TSoundHandle CSoundMgr::PlayGlobalSound(int32_t index, const TSoundVec& pos)
{
    if (!m_setup.soundOn || index < 0 || index >= static_cast<int32_t>(m_sounds.size()))
        return {};
    TGlobalSound& sound = *m_sounds[index];
    if (sound.engineIndex < 0)
        return {};
    // With a limit of 2, the third play of one sound in a frame gives an empty handle. Plays are
    // counted before the engine is asked, so one that it refuses uses up the limit too.
    if (sound.lastPlayFrame == m_frame)
    {
        if (sound.playsInFrame >= m_setup.maxSimultaneousSounds)
            return {};
        ++sound.playsInFrame;
    }
    else
    {
        sound.lastPlayFrame = m_frame;
        sound.playsInFrame = 1;
    }
    if (m_playLog)
    {
        std::fprintf(m_playLog, "sound: %.31s\n", sound.name.text);
        std::fflush(m_playLog);
    }
    return m_engine.Play(sound.engineIndex, pos);
}

void CSoundMgr::StopSound(TSoundHandle handle)
{
    m_engine.Stop(handle);
}

void CSoundMgr::SetPlayingVolume(TSoundHandle handle, float volume)
{
    m_engine.SetPlayingVolume(handle, volume);
}

void CSoundMgr::SetEffectsVolume(float volume)
{
    m_engine.SetEffectsVolume(volume);
}

void CSoundMgr::SetMusicVolume(float volume)
{
    m_engine.SetMusicVolume(volume);
}

void CSoundMgr::StopMusic(TMusicState& music)
{
    if (music.state != TMusicState::kIdle)
        StopSound(music.handle);
    music.index = -1;
    music.handle = {};
    music.state = TMusicState::kIdle;
}

void CSoundMgr::PlayMusic(const TNameKey& key, TMusicState& music)
{
    const int32_t index = FindGlobalSound(key);
    // An unknown name leaves the current music playing, whereas a known one stops it even when
    // music is switched off.
    if (index < 0)
        return;
    // Only one music plays: whatever plays now stops before the next starts.
    StopMusic(music);
    if (!m_setup.musicOn)
        return;
    // Set after StopMusic, which resets the index to -1.
    music.index = index;
    LoadGlobalSoundData(index);
    if (m_sounds[index]->type != SOUND_TYPE_STREAM)
        music.handle = PlayGlobalSound(index, TSoundVec{});
    // Set even when the handle is empty, so this state alone does not prove that anything is
    // sounding.
    music.state = TMusicState::kPlaying;
}

void CSoundMgr::Update(float seconds, int32_t frame)
{
    // Plays made from now until the next Update count as the same frame.
    m_frame = frame;
    m_engine.Update(seconds);
}

void CSoundMgr::Shutdown()
{
    m_sounds.clear();
    m_engine.Release();
    m_ok = 0;
}
