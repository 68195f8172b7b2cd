/*
 * Drives CSoundEngine over the fake output and reads the outcome from the fake's shared state:
 * volumes in hundredths of a decibel, playing flags, slots and live voices. The fixture tests load
 * a short tone, mostly play it at points on the x axis and move the listener by assigning a
 * member. Time is passed to Update as an absolute clock, not as a step, so a test reaches the next
 * loop pass or the next reaping by passing a later value. Volumes multiply as factors before they
 * become decibels, so each halving adds -1000.
 */
#include "SoundFixture.h"

#include <gtest/gtest.h>

namespace
{
struct TAttenuationCase
{
    float volume;
    int32_t hundredthsDb;
};

class Attenuation : public testing::TestWithParam<TAttenuationCase>
{
};

TEST_P(Attenuation, IsTenDecibelsPerHalvingLimitedToSilence)
{
    // The values follow 1000 x log2(volume), held between -10000 and 0: 0.75 gives -415, 0.0001
    // would give about -13288 and stops at -10000, and 2.0 would give +1000 and stops at 0. Zero
    // and negative volumes have no logarithm and count as silence.
    EXPECT_EQ(CSoundEngine::VolumeToAttenuation(GetParam().volume), GetParam().hundredthsDb);
}

INSTANTIATE_TEST_SUITE_P(Sound, Attenuation,
                         testing::Values(TAttenuationCase{1.0f, 0}, TAttenuationCase{0.5f, -1000},
                                         TAttenuationCase{0.25f, -2000}, TAttenuationCase{0.125f, -3000},
                                         TAttenuationCase{0.75f, -415}, TAttenuationCase{0.0001f, -10000},
                                         TAttenuationCase{0.0f, -10000}, TAttenuationCase{-0.5f, -10000},
                                         TAttenuationCase{2.0f, 0}));

TEST(SoundEngine, DistanceFactorFallsLinearlyBetweenMinimumAndMaximum)
{
    CSoundEngine engine;
    engine.Create(1000.0f, 5000.0f, nullptr);
    // Between the limits the factor is (5000 - distance) / 4000, so 2000 gives 3000 / 4000 = 0.75.
    const std::pair<float, float> cases[] = {{0.0f, 1.0f},    {1000.0f, 1.0f}, {2000.0f, 0.75f},
                                             {3000.0f, 0.5f}, {5000.0f, 0.0f}, {6000.0f, 0.0f}};
    for (auto [distance, factor] : cases)
        EXPECT_FLOAT_EQ(engine.DistanceFactor(distance), factor) << distance;

    // With equal limits the linear formula would divide by zero; the factor becomes a step
    // instead, still full at 800 itself and nothing beyond it.
    CSoundEngine degenerate;
    degenerate.Create(800.0f, 800.0f, nullptr);
    EXPECT_EQ(degenerate.DistanceFactor(800.0f), 1.0f);
    EXPECT_EQ(degenerate.DistanceFactor(801.0f), 0.0f);
}

TEST(SoundEngine, WithoutDeviceNothingLoadsOrPlays)
{
    TestSupport::CTempFolder folder;
    TestSupport::CScopedWorkingFolder cwd(folder.Path());
    // The file exists, so the failed load below comes from the null output and not from a missing
    // WAV.
    folder.Write("DATA/SOUND/FX/TONE.WAV", AsText(ToneWav(0.05f)));
    CSoundEngine engine;
    engine.Create(1000.0f, 5000.0f, nullptr);
    EXPECT_EQ(engine.LoadSound("DATA/SOUND/FX/TONE", 0), -1);
    EXPECT_FALSE(engine.Play(0, {}));
    engine.Update(5.0f);
}

// An engine over the fake output with loaded copies of one tone, and a listener at the origin.
class EngineFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        m_folder.Write("DATA/SOUND/FX/TONE.WAV", AsText(ToneWav(0.05f)));
        // With these limits a sound 3000 away has factor 0.5, which is -1000; most volumes
        // expected below rest on that.
        m_engine.Create(1000.0f, 5000.0f, std::make_unique<CFakeSoundOutput>(m_out));
        // The engine asks for the position through this callback, so a test only assigns
        // m_listener and the next play or pass sees it.
        m_engine.SetListener([this] { return m_listener; });
    }

    // Each call gives a separate sound although the path is the same. The test with seventeen
    // loops relies on it, because the limit on instances counts per sound.
    int32_t Load(uint32_t flags)
    {
        const int32_t index = m_engine.LoadSound("DATA/SOUND/FX/TONE", flags);
        EXPECT_GE(index, 0);
        return index;
    }

    // Goes from the handle to the engine's record and from there to the fake's voice. The result
    // is null once the sound was reaped or its voice released, and the pointer is valid only until
    // the voice is erased.
    TFakeVoice* Voice(TSoundHandle handle)
    {
        const TPlayingSound* play = m_engine.Find(handle);
        if (!play)
            return nullptr;
        auto found = m_out->voices.find(play->voice);
        return found == m_out->voices.end() ? nullptr : &found->second;
    }

    static TSoundVec At(float x) { return TSoundVec{x, 0.0f, 0.0f}; }

    TestSupport::CTempFolder m_folder;
    TestSupport::CScopedWorkingFolder m_cwd{m_folder.Path()};
    std::shared_ptr<TFakeSoundState> m_out = std::make_shared<TFakeSoundState>();
    TSoundVec m_listener;
    // Declared last and so destroyed first, while the listener, the fake state and the working
    // folder it may use still exist.
    CSoundEngine m_engine;
};

TEST_F(EngineFixture, PositionalOneShotIsAttenuatedByDistanceAndDroppedBeyondMaximum)
{
    const int32_t shot = Load(SOUND_POSITIONAL);
    m_listener = TSoundVec{100.0f, 200.0f, 0.0f};
    const TSoundHandle half = m_engine.Play(shot, TSoundVec{100.0f, 200.0f, 3000.0f});
    ASSERT_TRUE(half);
    EXPECT_EQ(Voice(half)->volume, -1000);
    EXPECT_TRUE(Voice(half)->playing);
    // 6200 - 200 = 6000 from the listener, beyond the maximum of 5000: the play is refused and
    // leaves no record, so the count stays at one.
    EXPECT_FALSE(m_engine.Play(shot, TSoundVec{100.0f, 6200.0f, 0.0f}));
    EXPECT_EQ(m_engine.OneShotCount(), 1u);

    // A sound without a place plays at its master volume wherever it is.
    const TSoundHandle flat = m_engine.Play(Load(0), At(90000.0f));
    ASSERT_TRUE(flat);
    EXPECT_EQ(Voice(flat)->volume, 0);
    EXPECT_EQ(m_engine.Find(flat)->slot, -1);
}

// Sixteen one-shots at 100, 200, ... 1600 fill the slots in order; a seventeenth takes the slot of
// the nearest sound that is farther than it, or none.
struct TEvictionCase
{
    float distance;
    int takenSlot; // -1: nothing plays
};

class OneShotEviction : public EngineFixture, public testing::WithParamInterface<TEvictionCase>
{
};

TEST_P(OneShotEviction, TakesTheSlotOfTheNearestFartherSound)
{
    const int32_t shot = Load(SOUND_POSITIONAL);
    std::vector<TSoundHandle> held;
    for (int i = 0; i < CSoundEngine::kSlotCount; ++i)
        held.push_back(m_engine.Play(shot, At(100.0f * (i + 1))));
    // The expected slots in the cases hold only if the one-shots filled the slots in start order,
    // so that is settled first.
    for (int i = 0; i < CSoundEngine::kSlotCount; ++i)
        ASSERT_EQ(m_engine.Find(held[i])->slot, i);

    const TSoundHandle newcomer = m_engine.Play(shot, At(GetParam().distance));
    if (GetParam().takenSlot < 0)
    {
        EXPECT_FALSE(newcomer);
        // The refused newcomer must not remain as a seventeenth record.
        EXPECT_EQ(m_engine.OneShotCount(), 16u);
        return;
    }
    ASSERT_TRUE(newcomer);
    const int slot = GetParam().takenSlot;
    // Compares addresses: the slot must hold the very record the new handle leads to.
    EXPECT_EQ(m_engine.OneShotSlot(slot), m_engine.Find(newcomer));
    // The sound that lost its slot keeps playing without one.
    EXPECT_EQ(m_engine.Find(held[slot])->slot, -1);
    EXPECT_TRUE(Voice(held[slot])->playing);
}

// For 750 the nearest farther sound is the one at 800, in slot 7. At 1600 nothing is strictly
// farther, so an equal distance does not evict, and 2500 gets nothing although it is well within
// hearing range.
INSTANTIATE_TEST_SUITE_P(Sound, OneShotEviction,
                         testing::Values(TEvictionCase{50.0f, 0}, TEvictionCase{1550.0f, 15}, TEvictionCase{750.0f, 7},
                                         TEvictionCase{1600.0f, -1}, TEvictionCase{2500.0f, -1}));

TEST_F(EngineFixture, FourthInstanceOfOneLoopStaysSilent)
{
    const int32_t engine = Load(SOUND_POSITIONAL | SOUND_LOOP);
    std::vector<TSoundHandle> loops;
    for (int i = 0; i < 4; ++i)
        loops.push_back(m_engine.Play(engine, At(100.0f * (i + 1))));
    // The fourth play still returns a valid handle: the loop is registered but silent, so it can
    // start later.
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(loops[i]);
    EXPECT_FALSE(Voice(loops[3])->playing);

    m_engine.Update(0.1f);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(Voice(loops[i])->playing) << i;
    EXPECT_FALSE(Voice(loops[3])->playing);
    EXPECT_EQ(m_engine.Find(loops[3])->slot, -1);

    // When one of the three stops, the fourth is started by the next pass.
    m_engine.Stop(loops[0]);
    // The last pass ran at 0.1, so 0.2 comes too early, while 0.45 is 0.35 s later and lets the
    // pass run.
    m_engine.Update(0.2f);
    EXPECT_FALSE(Voice(loops[3])->playing) << "the pass runs every 0.3 s";
    m_engine.Update(0.45f);
    EXPECT_TRUE(Voice(loops[3])->playing);
}

TEST_F(EngineFixture, SeventeenthLoopInStartOrderIsSilentHoweverNear)
{
    std::vector<int32_t> sounds;
    // Six sounds share the sixteen loops, so none has more than three instances and the limit of
    // three per sound silences nothing here.
    for (int i = 0; i < 6; ++i)
        sounds.push_back(Load(SOUND_POSITIONAL | SOUND_LOOP));
    std::vector<TSoundHandle> loops;
    for (int i = 0; i < 16; ++i)
        loops.push_back(m_engine.Play(sounds[i % 6], At(500.0f + 100.0f * i)));
    // The last sound has two instances so far, so this one would be allowed as its third. It stays
    // silent only because the sixteen slots are taken, even at distance 0.
    const TSoundHandle nearest = m_engine.Play(sounds[5], At(0.0f));
    ASSERT_TRUE(nearest);

    m_engine.Update(0.1f);
    EXPECT_FALSE(Voice(nearest)->playing);
    EXPECT_EQ(m_engine.Find(nearest)->slot, -1);
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_TRUE(Voice(loops[i])->playing) << i;
        // Slots follow the order of starting, not the distance.
        EXPECT_EQ(m_engine.LoopSlot(i), m_engine.Find(loops[i]));
    }
}

TEST_F(EngineFixture, LoopPassFollowsTheListener)
{
    const TSoundHandle loop = m_engine.Play(Load(SOUND_POSITIONAL | SOUND_LOOP), At(3000.0f));
    EXPECT_EQ(Voice(loop)->volume, -1000);
    m_listener = At(3000.0f);
    m_engine.Update(0.1f);
    EXPECT_EQ(Voice(loop)->volume, 0);
    m_listener = At(-9000.0f);
    // The listener is now 12000 away, so the factor is 0. A one-shot would be refused at that
    // distance, but a loop must be able to come back when the listener returns.
    m_engine.Update(0.5f);
    EXPECT_EQ(Voice(loop)->volume, -10000);
    EXPECT_TRUE(Voice(loop)->playing) << "a loop out of range keeps its slot and plays silently";
}

TEST_F(EngineFixture, FinishedOneShotsAreReapedOnceASecondAndTheirHandlesTurnInert)
{
    const int32_t ambient = Load(0);
    const TSoundHandle held = m_engine.Play(ambient, {});
    const TSoundHandle running = m_engine.Play(ambient, {});
    m_engine.Update(0.5f); // the first update reaps at once; both still play
    // The fake has no clock of its own, so the test ends the sound by clearing the flag.
    Voice(held)->playing = false;
    m_engine.Update(1.2f);
    ASSERT_NE(m_engine.Find(held), nullptr) << "reaped before its second came";
    // 1.2 was 0.7 s after the reaping at 0.5; 1.6 is 1.1 s after it, so the ended sound goes now.
    m_engine.Update(1.6f);
    EXPECT_EQ(m_engine.Find(held), nullptr);
    ASSERT_NE(m_engine.Find(running), nullptr);
    EXPECT_EQ(m_engine.OneShotCount(), 1u);
    EXPECT_EQ(m_out->voices.size(), 1u) << "the reaped voice is released";

    // A holder of the reaped handle (an ambient effect, the music state) may still use it: nothing happens,
    // and above all it never reaches a later play.
    const TSoundHandle later = m_engine.Play(ambient, {});
    // If the stale handle reached the later play, its volume would drop to -10000 and the stop
    // would silence it.
    m_engine.SetPlayingVolume(held, 0.0f);
    m_engine.Stop(held);
    EXPECT_EQ(Voice(later)->volume, 0);
    EXPECT_TRUE(Voice(later)->playing);
    EXPECT_NE(later, held);
}

TEST_F(EngineFixture, MasterVolumesReachOnlyTheirOwnLoopsAtOnce)
{
    const TSoundHandle effectLoop = m_engine.Play(Load(SOUND_LOOP), {});
    const TSoundHandle musicLoop = m_engine.Play(Load(SOUND_LOOP | SOUND_MUSIC), {});
    const TSoundHandle oneShot = m_engine.Play(Load(0), {});
    const TSoundHandle worldLoop = m_engine.Play(Load(SOUND_LOOP | SOUND_POSITIONAL), At(3000.0f));

    m_engine.SetPlayingVolume(effectLoop, 0.5f);
    EXPECT_EQ(Voice(effectLoop)->volume, -1000);
    m_engine.SetEffectsVolume(0.5f);
    // 0.5 x 0.5 = 0.25, which is two halvings.
    EXPECT_EQ(Voice(effectLoop)->volume, -2000) << "master x own volume";
    EXPECT_EQ(Voice(musicLoop)->volume, 0);
    EXPECT_EQ(Voice(oneShot)->volume, 0) << "a one-shot keeps the volume it started with";
    EXPECT_EQ(Voice(worldLoop)->volume, -1000) << "a positional loop waits for its pass";
    // The pass now applies the new master: distance factor 0.5 x master 0.5 gives -2000.
    m_engine.Update(0.1f);
    EXPECT_EQ(Voice(worldLoop)->volume, -2000);

    m_engine.SetMusicVolume(0.25f);
    EXPECT_EQ(Voice(musicLoop)->volume, -2000);
    EXPECT_EQ(Voice(effectLoop)->volume, -2000);

    // Fading a sound in the world keeps its distance: half the distance factor, half the master, half own.
    m_engine.SetPlayingVolume(worldLoop, 0.5f);
    // 0.5 x 0.5 x 0.5 = 0.125. Unlike a change of the master volume, this reaches a positional
    // loop without waiting for a pass.
    EXPECT_EQ(Voice(worldLoop)->volume, -3000);
}

TEST_F(EngineFixture, ReleaseFreesEveryVoiceAndBuffer)
{
    m_engine.Play(Load(SOUND_LOOP), {});
    // This one-shot takes slot 0, which gives the slot check at the end something to find cleared.
    m_engine.Play(Load(SOUND_POSITIONAL), At(10.0f));
    m_engine.Release();
    // The fixture shares ownership of the fake state, so it can still be read after the engine has
    // let its output go.
    EXPECT_TRUE(m_out->voices.empty());
    EXPECT_TRUE(m_out->buffers.empty());
    EXPECT_FALSE(m_engine.DeviceOk());
    EXPECT_EQ(m_engine.OneShotSlot(0), nullptr);
}
} // namespace
