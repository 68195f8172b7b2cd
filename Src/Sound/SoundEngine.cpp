/*
 * Turns loaded WAV data into voices and keeps up to three records of each play in step: the list
 * that owns it, the serial map that resolves its handle and, for a sound in the world, a slot.
 * LoadSound gives the index that Play takes; Play makes the voice and fills the records, and Free
 * undoes them on Stop or when ReapOneShots finds the voice silent. Update has to run regularly, as
 * it collects finished one-shots and starts waiting loops. Create comes first: without an output,
 * LoadSound gives -1 and Play an empty handle.
 */
#include "Sound/SoundEngine.h"

#include "Base/TextFormat.h"
#include "Sound/Wav.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kGreen = 0xFF00FF00u;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
} // namespace

// Plays and loaded sounds hold their voices and buffers as bare ids, so destroying the lists alone
// would not hand them back to the output.
CSoundEngine::~CSoundEngine()
{
    Release();
}

void CSoundEngine::Release()
{
    // The slots only point at plays that the lists own, so they are emptied before the plays go.
    std::fill(std::begin(m_oneShotSlots), std::end(m_oneShotSlots), nullptr);
    std::fill(std::begin(m_loopSlots), std::end(m_loopSlots), nullptr);
    for (TPlayList* list : {&m_oneShots, &m_loops, &m_positionalLoops})
    {
        for (auto& play : *list)
            if (m_output)
                m_output->ReleaseVoice(play->voice);
        list->clear();
    }
    m_bySerial.clear();
    for (auto& loaded : m_loaded)
        if (m_output)
            m_output->ReleaseBuffer(loaded->buffer);
    m_loaded.clear();
    m_bufferBytes = 0;
    // The output goes last, since the voices and buffers above are handed back through it. Older
    // handles then find nothing: the serial map is empty and m_nextSerial is not set back.
    m_output.reset();
}

int CSoundEngine::Create(float minDistance, float maxDistance, std::unique_ptr<Platform::CSoundOutput> output)
{
    m_minDistance = minDistance;
    m_maxDistance = maxDistance;
    m_maxDistance2 = maxDistance * maxDistance;
    // Ids from an earlier output mean nothing to a new one, so everything made with the old one
    // goes first. Release leaves the new distances, the listener and the master volumes alone.
    Release();
    m_output = std::move(output);
    return 0;
}

int32_t CSoundEngine::LoadSound(const std::string& path, uint32_t flags)
{
    if (!m_output)
        return -1;
    TWavData wav;
    if (!LoadWav(path, wav))
        return -1;
    // Each entry is its own heap object, so the pointers that plays keep to it stay valid when
    // m_loaded grows. Paths are not compared: loading one file twice makes two buffers with two
    // indexes.
    auto loaded = std::make_unique<TLoadedSound>();
    loaded->buffer = m_output->CreateStaticBuffer(wav.format, wav.pcm.data(), wav.pcm.size());
    if (loaded->buffer == 0)
        return -1;
    loaded->format = wav.format;
    loaded->dataSize = static_cast<uint32_t>(wav.pcm.size());
    loaded->flags = flags;
    loaded->path = MakeWavPath(path);
    m_bufferBytes += loaded->dataSize;
    m_loaded.push_back(std::move(loaded));
    return static_cast<int32_t>(m_loaded.size() - 1);
}

TSoundVec CSoundEngine::ListenerPos() const
{
    return m_listener ? m_listener() : TSoundVec{};
}

float CSoundEngine::Distance2To(const TSoundVec& pos) const
{
    const TSoundVec at = ListenerPos();
    const float dx = pos.x - at.x, dy = pos.y - at.y, dz = pos.z - at.z;
    return dx * dx + dy * dy + dz * dz;
}

float CSoundEngine::MasterFor(const TLoadedSound& loaded) const
{
    return (loaded.flags & SOUND_MUSIC) ? m_musicMaster : m_effectsMaster;
}

float CSoundEngine::DistanceFactor(float distance) const
{
    // Equal or reversed distances would spoil the division below, so the factor becomes a plain
    // cut-off at the minimum distance.
    if (m_maxDistance <= m_minDistance)
        return distance <= m_minDistance ? 1.0f : 0.0f;
    // With distances 10 and 110, a sound at 60 gets 1 - 50 / 100 = 0.5.
    const float f = 1.0f - (distance - m_minDistance) / (m_maxDistance - m_minDistance);
    return std::clamp(f, 0.0f, 1.0f);
}

int32_t CSoundEngine::VolumeToAttenuation(float volume)
{
    // The negated test also catches NaN, so neither that nor zero or less reaches the logarithm.
    if (!(volume > 0.0f))
        return Platform::kSilentHundredthsDb;
    volume = std::min(volume, 1.0f);
    // Half volume gives 1000 x -1 = -1000 and a quarter gives -2000; from 1/1024 down the limit
    // holds the result at -10000.
    const double hundredths = std::trunc(1000.0 * std::log2(static_cast<double>(volume)));
    return static_cast<int32_t>(std::clamp(hundredths, -10000.0, 0.0));
}

void CSoundEngine::ApplyVolume(const TPlayingSound& play, float volume)
{
    m_output->SetVoiceVolume(play.voice, VolumeToAttenuation(volume));
}

// The first free slot; when none is free, the slot of the nearest sound among those farther than
// the new one (the first such slot on a tie); -1 when every holder is as near or nearer.
int CSoundEngine::FindSlot(TPlayingSound* const (&slots)[kSlotCount], float distance2) const
{
    for (int i = 0; i < kSlotCount; ++i)
        if (!slots[i])
            return i;
    int best = -1;
    // For a new sound at squared distance 100 and holders at 50, 150 and 400, the holder at 150 is
    // picked.
    for (int i = 0; i < kSlotCount; ++i)
        if (slots[i]->distance2 > distance2 && (best < 0 || slots[i]->distance2 < slots[best]->distance2))
            best = i;
    return best;
}

int CSoundEngine::FindOneShotSlot(float distance2) const
{
    return FindSlot(m_oneShotSlots, distance2);
}

int CSoundEngine::FindLoopSlot(const TLoadedSound* loaded, float distance2) const
{
    int same = 0;
    for (const TPlayingSound* held : m_loopSlots)
        same += held && held->loaded == loaded;
    // Three copies of one sound in the slots turn away a fourth, even when other slots are free.
    return same >= kMaxSameLoopInSlots ? -1 : FindSlot(m_loopSlots, distance2);
}

// A sound that loses its slot keeps playing without one.
void CSoundEngine::TakeSlot(TPlayingSound** slots, int slot, TPlayingSound* play)
{
    // The old holder forgets its index, so that two plays do not claim one slot.
    if (slots[slot])
        slots[slot]->slot = -1;
    slots[slot] = play;
    play->slot = slot;
}

TSoundHandle CSoundEngine::Play(int32_t engineIndex, const TSoundVec& pos)
{
    if (!m_output || engineIndex < 0 || engineIndex >= static_cast<int32_t>(m_loaded.size()))
        return {};
    TLoadedSound* loaded = m_loaded[engineIndex].get();
    const bool positional = loaded->flags & SOUND_POSITIONAL;
    const bool loop = loaded->flags & SOUND_LOOP;
    float distance2 = 0.0f;
    int slot = -1;
    if (positional)
    {
        distance2 = Distance2To(pos);
        // Comparing squares spares the root. A loop is not refused for distance, because the
        // listener may come nearer while it lasts.
        if (!loop && distance2 > m_maxDistance2)
            return {};
        slot = loop ? FindLoopSlot(loaded, distance2) : FindOneShotSlot(distance2);
        if (!loop && slot < 0)
            return {};
    }
    // A slot has only been chosen so far, not taken, so a refusal here leaves its present holder
    // undisturbed.
    const Platform::TVoiceId voice = m_output->DuplicateForPlay(loaded->buffer);
    if (voice == 0)
        return {};

    auto play = std::make_unique<TPlayingSound>();
    play->serial = m_nextSerial++;
    play->voice = voice;
    play->loaded = loaded;
    play->pos = pos;
    play->distance2 = distance2;
    // A positional loop that found no slot is made but waits for the loop pass to start it.
    if (!(positional && loop && slot < 0))
    {
        // ownVolume is still 1 for a new play, so it is left out of the product.
        float volume = MasterFor(*loaded);
        if (positional)
            volume *= DistanceFactor(std::sqrt(distance2));
        ApplyVolume(*play, volume);
        m_output->PlayVoice(voice, loop);
    }
    if (slot >= 0)
        TakeSlot(loop ? m_loopSlots : m_oneShotSlots, slot, play.get());

    const TSoundHandle handle{play->serial};
    // The play is a heap object that stays in place when the list takes it over, so this pointer
    // holds until the play is freed.
    m_bySerial[play->serial] = play.get();
    ListOf(*play).push_back(std::move(play));
    return handle;
}

CSoundEngine::TPlayList& CSoundEngine::ListOf(const TPlayingSound& play)
{
    if (!(play.loaded->flags & SOUND_LOOP))
        return m_oneShots;
    return (play.loaded->flags & SOUND_POSITIONAL) ? m_positionalLoops : m_loops;
}

// Needs an output and an iterator into `list`, which is no longer valid afterwards. Stop meets the
// first condition because plays exist only while there is an output, ReapOneShots because Update
// tests for one.
void CSoundEngine::Free(TPlayList& list, TPlayList::iterator it)
{
    TPlayingSound& play = **it;
    m_output->StopVoice(play.voice);
    m_output->ReleaseVoice(play.voice);
    if (play.slot >= 0)
    {
        TPlayingSound** slots = (play.loaded->flags & SOUND_LOOP) ? m_loopSlots : m_oneShotSlots;
        if (slots[play.slot] == &play)
            slots[play.slot] = nullptr;
    }
    // Erasing the list entry destroys the play, so its serial is used before that.
    m_bySerial.erase(play.serial);
    list.erase(it);
}

const TPlayingSound* CSoundEngine::Find(TSoundHandle handle) const
{
    auto found = m_bySerial.find(handle.serial);
    return found == m_bySerial.end() ? nullptr : found->second;
}

void CSoundEngine::Stop(TSoundHandle handle)
{
    const TPlayingSound* play = Find(handle);
    if (!play)
        return;
    TPlayList& list = ListOf(*play);
    // The map gives only the play's address, while Free needs its place in the list, hence the
    // walk.
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == play; });
    Free(list, it);
}

void CSoundEngine::SetPlayingVolume(TSoundHandle handle, float volume)
{
    auto found = m_bySerial.find(handle.serial);
    if (found == m_bySerial.end())
        return;
    TPlayingSound& play = *found->second;
    // Kept so that ReapplyMaster and LoopPass can include it when they work out a loop's volume
    // again. The distance used below is the last one stored: from the start of a one-shot, or from
    // the latest pass for a positional loop.
    play.ownVolume = volume;
    float applied = MasterFor(*play.loaded) * volume;
    // A sound in the world keeps its distance attenuation while its own volume changes.
    if (play.loaded->flags & SOUND_POSITIONAL)
        applied *= DistanceFactor(std::sqrt(play.distance2));
    ApplyVolume(play, applied);
}

void CSoundEngine::ReapplyMaster(bool music)
{
    if (!m_output)
        return;
    // Positional loops are left to the next LoopPass, which multiplies the master in again. A
    // one-shot already sounding keeps its volume unless SetPlayingVolume is called for it.
    for (auto& play : m_loops)
        if (((play->loaded->flags & SOUND_MUSIC) != 0) == music)
            ApplyVolume(*play, MasterFor(*play->loaded) * play->ownVolume);
}

void CSoundEngine::SetEffectsVolume(float volume)
{
    m_effectsMaster = volume;
    ReapplyMaster(false);
}

void CSoundEngine::SetMusicVolume(float volume)
{
    m_musicMaster = volume;
    ReapplyMaster(true);
}

void CSoundEngine::ReapOneShots()
{
    for (auto it = m_oneShots.begin(); it != m_oneShots.end();)
    {
        // Taken before Free, which invalidates `it`.
        auto next = std::next(it);
        if (!m_output->IsVoicePlaying((*it)->voice))
            Free(m_oneShots, it);
        it = next;
    }
}

void CSoundEngine::LoopPass()
{
    // Slots are dealt out afresh on each pass, replacing what Play assigned in between.
    for (TPlayingSound*& held : m_loopSlots)
    {
        if (held)
            held->slot = -1;
        held = nullptr;
    }
    for (auto& play : m_positionalLoops)
        play->distance2 = Distance2To(play->pos);
    for (auto& loaded : m_loaded)
        loaded->loopInstances = 0;

    // Counts loops visited, oldest first, not slots filled. If the first four are copies of one
    // sound, three take slots 0 to 2, the fourth is stopped and slot 3 stays empty; a different
    // fifth gets slot 4.
    int index = 0;
    for (auto& play : m_positionalLoops)
    {
        if (index >= kSlotCount)
        {
            // Stopped but not freed: the handle stays valid, and a later pass can start the voice
            // again once older loops are gone.
            m_output->StopVoice(play->voice);
            continue;
        }
        ApplyVolume(*play, DistanceFactor(std::sqrt(play->distance2)) * MasterFor(*play->loaded) * play->ownVolume);
        const bool allowed = play->loaded->loopInstances < kMaxSameLoopInSlots;
        ++play->loaded->loopInstances;
        if (allowed)
        {
            m_loopSlots[index] = play.get();
            play->slot = index;
            // The volume is already set, so a waiting loop starts at the right level; one that is
            // running is not started a second time.
            if (!m_output->IsVoicePlaying(play->voice))
                m_output->PlayVoice(play->voice, true);
        }
        else if (m_output->IsVoicePlaying(play->voice))
        {
            m_output->StopVoice(play->voice);
        }
        ++index;
    }
}

void CSoundEngine::Update(float seconds)
{
    if (!m_output)
        return;
    m_output->Pump();
    if (seconds > m_nextReap)
    {
        // The next time counts from now, not from when this one was due, so a long frame causes
        // one reap and not several to catch up. The loop pass below is timed the same way.
        m_nextReap = seconds + kReapSeconds;
        ReapOneShots();
    }
    if (seconds > m_nextLoopPass)
    {
        m_nextLoopPass = seconds + kLoopPassSeconds;
        LoopPass();
    }
}

void CSoundEngine::DrawDebugText(const TDebugTextFn& text) const
{
    text(50, 60, kWhite,
         FormatLine("PlayingSoundsNoLoop: %d  // m_aPlayinsSoundsLoop: %d  // m_aPlayinsSoundsLoop3D: %d",
                    static_cast<int>(m_oneShots.size()), static_cast<int>(m_loops.size()),
                    static_cast<int>(m_positionalLoops.size())));
    text(50, 80, kWhite, FormatLine("Estimated memory used: %4.1f mb", m_bufferBytes / 1048576.0));
    text(50, 100, kWhite, "NO LOOP");
    text(500, 100, kWhite, "LOOP");
    for (int i = 0; i < kSlotCount; ++i)
    {
        // Rows are 20 pixels apart, so slot 15 is drawn at 120 + 300 = 420.
        const int y = 120 + 20 * i;
        const TPlayingSound* shot = m_oneShotSlots[i];
        text(50, y, shot ? kRed : kGreen, FormatLine("%d  %s", i, shot ? shot->loaded->path.c_str() : "--"));
        // The third value of a loop row is the sound's distance from the listener.
        const TPlayingSound* loop = m_loopSlots[i];
        text(500, y, loop ? kRed : kGreen,
             FormatLine("%d  %s  %.1f", i, loop ? loop->loaded->path.c_str() : "--",
                        loop ? std::sqrt(loop->distance2) : 0.0));
    }
}
