/*
 * Follows sounds through CSoundMgr from the text of the list to the voices on the fake output. A
 * test writes the list and its tone files into a temporary folder, then calls InitManager, then
 * plays by index or through a TMusicState and reads the fake's state; the files must be there
 * before Init reads them. Update carries both the clock, which drives reaping, and the frame
 * number, which resets the count of plays per sound. Music differs from other sounds in that
 * starting one stops what the same TMusicState held before.
 */
#include "SoundFixture.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
const std::string kAuto = " .AUTOLOAD YES\r\n";

// The sound list's reading: which entries fail it and what the entries that load become.
struct TListCase
{
    // Becomes part of the gtest test name, so it must be unique and hold only letters and digits.
    const char* name;
    std::vector<std::string> entries;
    int result;                       // 0, or non-zero (failure)
    std::vector<std::string> sounds;  // names in index order, read until the failure
    std::map<std::string, int> types; // name -> TYPE
};

class SoundList : public SoundFixture, public testing::WithParamInterface<TListCase>
{
};

TEST_P(SoundList, ReadsEntriesUntilTheFirstBadOne)
{
    WriteSounds(GetParam().entries, {"A.WAV", "B.WAV"});
    // Compares only success with failure; the 1 in the cases stands for a non-zero result, not for
    // a particular code.
    EXPECT_EQ(InitManager() != 0, GetParam().result != 0);
    // Entries read before a bad one stay in the list even though Init fails: in MissingName, ONE
    // is kept and THREE is never reached.
    ASSERT_EQ(m_mgr.GlobalSoundCount(), GetParam().sounds.size());
    for (size_t i = 0; i < GetParam().sounds.size(); ++i)
        EXPECT_EQ(Index(GetParam().sounds[i].c_str()), static_cast<int32_t>(i));
    for (auto& [name, type] : GetParam().types)
        EXPECT_EQ(m_mgr.GlobalSound(Index(name.c_str())).type, type) << name;
}

// Names match without regard to case, so "same" repeats SAME and is dropped without failing the
// list or using up an index: OTHER gets 1, not 2. A type is read without regard to case too;
// memory is 0 and also the default, STREAM is 1, and an unknown word gives 2 instead of an error.
INSTANTIATE_TEST_SUITE_P(
    Sound, SoundList,
    testing::Values(
        TListCase{"AllKeysPresent", {SoundEntry("ONE", "A.WAV"), SoundEntry("TWO", "B.WAV")}, 0, {"ONE", "TWO"}, {}},
        TListCase{"MissingName",
                  {SoundEntry("ONE", "A.WAV"), ".SOUND { .FILE \"B.WAV\" .DIR DIR_SOUNDFX }\r\n",
                   SoundEntry("THREE", "A.WAV")},
                  1,
                  {"ONE"},
                  {}},
        TListCase{"MissingFile", {".SOUND { .NAME \"X\" .DIR DIR_SOUNDFX }\r\n"}, 1, {}, {}},
        TListCase{"MissingDir", {".SOUND { .NAME \"X\" .FILE \"A.WAV\" }\r\n"}, 1, {}, {}},
        TListCase{"UnknownDirAlias", {SoundEntry("X", "A.WAV", "", "DIR_NOWHERE")}, 1, {}, {}},
        TListCase{"DuplicateNameKeepsFirst",
                  {SoundEntry("SAME", "A.WAV"), SoundEntry("same", "B.WAV"), SoundEntry("OTHER", "B.WAV")},
                  0,
                  {"SAME", "OTHER"},
                  {}},
        TListCase{"Types",
                  {SoundEntry("M", "A.WAV", " .TYPE memory\r\n"), SoundEntry("S", "A.WAV", " .TYPE STREAM\r\n"),
                   SoundEntry("U", "A.WAV", " .TYPE TAPE\r\n"), SoundEntry("D", "A.WAV")},
                  0,
                  {"M", "S", "U", "D"},
                  {{"M", 0}, {"S", 1}, {"U", 2}, {"D", 0}}}),
    [](const testing::TestParamInfo<TListCase>& info) { return std::string(info.param.name); });

TEST_F(SoundFixture, MissingOrUnparsableListFailsInit)
{
    // No list has been written yet. The failed Init leaves the manager able to try again, which
    // the second call does with a list that breaks off inside an entry.
    EXPECT_NE(InitManager(), 0);
    m_folder.Write("DATA/SOUND/GlobalSounds.DTB", "[ .SOUND { .NAME \"X\" ");
    EXPECT_NE(InitManager(), 0);
}

TEST_F(SoundFixture, EntriesKeepTheirFlagsPathAndLoadOnlyWhenAskedTo)
{
    WriteSounds({SoundEntry("FIRST", "A.WAV", kAuto + " .3D YES\r\n .LOOP TRUE\r\n"),
                 SoundEntry("SECOND", "B.WAV", " .MUSIC yes\r\n", "DIR_MUSIC"), SoundEntry("LAZY", "A.WAV"),
                 SoundEntry("STREAMED", "A.WAV", kAuto + " .TYPE STREAM\r\n"),
                 SoundEntry("ODD", "A.WAV", kAuto + " .TYPE TAPE\r\n"), SoundEntry("BROKEN", "NONE.WAV", kAuto)},
                {"A.WAV"});
    ASSERT_EQ(InitManager(), 0) << "a missing WAV leaves its sound silent, it does not fail the list";
    const TGlobalSound& first = m_mgr.GlobalSound(Index("first"));
    // The path is built from the folder behind the .DIR alias and the file name; DIR_MUSIC leads
    // to another folder below.
    EXPECT_EQ(first.path, "DATA/SOUND/FX/A.WAV");
    EXPECT_TRUE(first.positional && first.loop && !first.music);
    EXPECT_GE(first.engineIndex, 0);
    const TGlobalSound& second = m_mgr.GlobalSound(Index("SECOND"));
    EXPECT_EQ(second.path, "DATA/SOUND/MUSIC/B.WAV");
    EXPECT_TRUE(second.music && !second.loop);
    // Each stays unloaded for its own reason: SECOND and LAZY do not ask for autoload, STREAMED
    // and ODD ask for it but are not of the memory type, and BROKEN has no file.
    for (const char* unloaded : {"SECOND", "LAZY", "STREAMED", "ODD", "BROKEN"})
        EXPECT_EQ(m_mgr.GlobalSound(Index(unloaded)).engineIndex, -1) << unloaded;

    EXPECT_FALSE(m_mgr.PlayGlobalSound(Index("LAZY"), {})) << "an unloaded sound does not play";
    EXPECT_FALSE(m_mgr.PlayGlobalSound(Index("BROKEN"), {}));
    // Loading on request reports the missing file as 1, whereas the same failure during Init was
    // let pass.
    EXPECT_EQ(m_mgr.LoadGlobalSoundData(Index("BROKEN")), 1);
    EXPECT_EQ(m_mgr.LoadGlobalSoundData(Index("LAZY")), 0);
    EXPECT_TRUE(m_mgr.PlayGlobalSound(Index("LAZY"), {}));
    EXPECT_EQ(Index(""), -1);
    EXPECT_EQ(Index("UNKNOWN"), -1);
    // A failed lookup returns -1, so its result can be handed straight to the play call. The list
    // has six entries, so 99 lies past its end.
    EXPECT_FALSE(m_mgr.PlayGlobalSound(-1, {}));
    EXPECT_FALSE(m_mgr.PlayGlobalSound(99, {}));
}

TEST_F(SoundFixture, OneSoundPlaysAtMostTheSetUpNumberOfTimesPerFrame)
{
    WriteSounds({SoundEntry("SHOT", "A.WAV", kAuto), SoundEntry("OTHER", "A.WAV", kAuto)}, {"A.WAV"});
    TSoundSetup setup;
    setup.maxSimultaneousSounds = 2;
    ASSERT_EQ(InitManager(setup), 0);
    // The second argument is the frame number; plays are counted per sound until it changes, as it
    // does with 8 below.
    m_mgr.Update(0.1f, 7);
    int plays = 0;
    for (int i = 0; i < 5; ++i)
        plays += m_mgr.PlayGlobalSound(Index("SHOT"), {}) ? 1 : 0;
    // Five tries in one frame: the first two play, the other three return an empty handle.
    EXPECT_EQ(plays, 2);
    EXPECT_TRUE(m_mgr.PlayGlobalSound(Index("OTHER"), {})) << "the limit is per sound";
    m_mgr.Update(0.12f, 8);
    EXPECT_TRUE(m_mgr.PlayGlobalSound(Index("SHOT"), {})) << "a new frame starts a new count";
}

TEST_F(SoundFixture, SoundSwitchedOffPlaysNothing)
{
    // The file exists for both entries, so the silence below comes from the switch. WAR shows that
    // soundOn silences music as well, although musicOn is left alone.
    WriteSounds({SoundEntry("SHOT", "A.WAV", kAuto), SoundEntry("WAR", "A.WAV", " .MUSIC YES\r\n .LOOP YES\r\n")},
                {"A.WAV"});
    TSoundSetup setup;
    setup.soundOn = false;
    ASSERT_EQ(InitManager(setup), 0);
    EXPECT_FALSE(m_mgr.PlayGlobalSound(Index("SHOT"), {}));
    TMusicState music;
    m_mgr.PlayMusic(MakeNameKey("WAR"), music);
    EXPECT_EQ(m_out->Playing(), 0);
}

TEST_F(SoundFixture, InitAppliesThePlayersVolumes)
{
    WriteSounds({SoundEntry("RAIN", "A.WAV", kAuto + " .LOOP YES\r\n"),
                 SoundEntry("WAR", "A.WAV", " .MUSIC YES\r\n .LOOP YES\r\n")},
                {"A.WAV"});
    TSoundSetup setup;
    setup.effectsVolume = 0.5f;
    setup.musicVolume = 0.25f;
    ASSERT_EQ(InitManager(setup), 0);
    // One halving for the effects volume. The music below takes its own master instead: 0.25 is
    // two halvings, -2000.
    EXPECT_EQ(Voice(m_mgr.PlayGlobalSound(Index("RAIN"), {}))->volume, -1000);
    TMusicState music;
    // WAR has no autoload, so PlayMusic has to load it on first use.
    m_mgr.PlayMusic(MakeNameKey("WAR"), music);
    EXPECT_EQ(Voice(music.handle)->volume, -2000);
}

// Writes the list and the files but leaves InitManager to the test, so that a test can pass its
// own set-up.
class MusicFixture : public SoundFixture
{
protected:
    void SetUp() override
    {
        const std::string music = " .MUSIC YES\r\n .LOOP YES\r\n";
        WriteSounds({SoundEntry("WAR", "A.WAV", music, "DIR_MUSIC"), SoundEntry("PEACE", "B.WAV", music, "DIR_MUSIC"),
                     SoundEntry("JINGLE", "B.WAV", " .MUSIC YES\r\n", "DIR_MUSIC")},
                    {});
        // WriteSounds puts its tones in the effects folder only, so the music files are written
        // here by hand.
        m_folder.Write("DATA/SOUND/MUSIC/A.WAV", AsText(ToneWav(0.05f)));
        m_folder.Write("DATA/SOUND/MUSIC/B.WAV", AsText(ToneWav(0.05f, 330.0f)));
    }

    // Counts whatever voice is playing, which equals the music only because these tests play
    // nothing else.
    int MusicVoicesPlaying() const { return m_out->Playing(); }
};

TEST_F(MusicFixture, OnlyOneMusicPlaysAtATime)
{
    ASSERT_EQ(InitManager(), 0);
    TMusicState music;
    m_mgr.PlayMusic(MakeNameKey("war"), music);
    EXPECT_EQ(music.index, Index("WAR"));
    EXPECT_EQ(music.state, TMusicState::kPlaying);
    ASSERT_NE(Voice(music.handle), nullptr);
    EXPECT_TRUE(Voice(music.handle)->loop);
    const TSoundHandle war = music.handle;

    m_mgr.PlayMusic(MakeNameKey("PEACE"), music);
    // The old handle no longer finds a record, so the stop takes effect at once and does not wait
    // for the next reaping.
    EXPECT_EQ(m_mgr.Engine().Find(war), nullptr) << "the previous music was stopped and freed";
    EXPECT_EQ(music.index, Index("PEACE"));
    EXPECT_EQ(MusicVoicesPlaying(), 1);

    // Kept to show that a restart is a new play with a new handle, not the old voice rewound.
    const TSoundHandle peace = music.handle;
    m_mgr.PlayMusic(MakeNameKey("PEACE"), music);
    EXPECT_EQ(m_mgr.Engine().Find(peace), nullptr) << "the same music starts again from its beginning";
    EXPECT_EQ(MusicVoicesPlaying(), 1);
    // WAR and PEACE make two; the second start of PEACE reuses its loaded data.
    EXPECT_EQ(m_mgr.Engine().LoadedCount(), 2u) << "music is loaded once";

    m_mgr.PlayMusic(MakeNameKey("SILENCE"), music);
    // The name is looked up before the old music is stopped, so a wrong name costs nothing.
    EXPECT_EQ(music.index, Index("PEACE")) << "an unknown name leaves the music playing";
    EXPECT_EQ(MusicVoicesPlaying(), 1);

    m_mgr.StopMusic(music);
    EXPECT_EQ(music.state, TMusicState::kIdle);
    EXPECT_EQ(music.index, -1);
    EXPECT_EQ(MusicVoicesPlaying(), 0);
}

TEST_F(MusicFixture, MusicSwitchedOffStopsTheMusicAndStartsNone)
{
    TSoundSetup setup;
    setup.musicOn = false;
    ASSERT_EQ(InitManager(setup), 0);
    TMusicState music;
    m_mgr.PlayMusic(MakeNameKey("WAR"), music);
    // The state stays idle, so its holder can tell that no music was started.
    EXPECT_EQ(music.state, TMusicState::kIdle);
    EXPECT_EQ(MusicVoicesPlaying(), 0);
}

TEST_F(MusicFixture, MusicStateStopsItsMusicWhenDestroyedEvenAfterItsSoundWasReaped)
{
    ASSERT_EQ(InitManager(), 0);
    // A destructor takes no arguments, so the manager is made reachable through the global pointer
    // before any state goes out of scope.
    g_pSoundMgr = &m_mgr;
    {
        TMusicState music;
        m_mgr.PlayMusic(MakeNameKey("WAR"), music);
        ASSERT_EQ(MusicVoicesPlaying(), 1);
    }
    EXPECT_EQ(MusicVoicesPlaying(), 0);
    EXPECT_TRUE(m_out->voices.empty());

    {
        // A music that is not a loop ends and is reaped while the state still names it.
        TMusicState music;
        m_mgr.PlayMusic(MakeNameKey("JINGLE"), music);
        const TSoundHandle jingle = music.handle;
        ASSERT_NE(Voice(jingle), nullptr);
        // The block above left no voices, so the first one in the map is the jingle.
        m_out->voices.begin()->second.playing = false;
        m_mgr.Update(1.0f, 1);
        ASSERT_EQ(m_mgr.Engine().Find(jingle), nullptr);
        // The state still holds the handle of the reaped jingle; stopping that must do nothing and
        // must not keep WAR from starting.
        m_mgr.PlayMusic(MakeNameKey("WAR"), music);
        EXPECT_EQ(MusicVoicesPlaying(), 1);
        m_mgr.PlayMusic(MakeNameKey("JINGLE"), music);
        // Starting the jingle released WAR's voice, so the first voice is the jingle's again.
        m_out->voices.begin()->second.playing = false;
        // Two seconds after the last reaping, so the jingle is reaped and the state is destroyed
        // while it holds a dead handle.
        m_mgr.Update(3.0f, 2);
    }
    EXPECT_TRUE(m_out->voices.empty());
    // The manager dies with the fixture, so the global must not keep pointing to it.
    g_pSoundMgr = nullptr;
}

TEST_F(SoundFixture, DebugPageListsCountsAndSlotsWithTheLoopDistance)
{
    WriteSounds({SoundEntry("ENGINE", "A.WAV", kAuto + " .3D YES\r\n .LOOP YES\r\n"),
                 SoundEntry("SHOT", "A.WAV", kAuto + " .3D YES\r\n")},
                {"A.WAV"});
    ASSERT_EQ(InitManager(), 0);
    m_mgr.PlayGlobalSound(Index("ENGINE"), TSoundVec{0.0f, 2500.0f, 0.0f});
    m_mgr.PlayGlobalSound(Index("SHOT"), TSoundVec{10.0f, 0.0f, 0.0f});
    using TLine = std::pair<uint32_t, std::string>;
    // Keyed by position: two texts drawn at the same place would overwrite each other and make the
    // final count too small.
    std::map<std::pair<int, int>, TLine> lines;
    m_mgr.DrawDebugText([&](int x, int y, uint32_t argb, const std::string& text) { lines[{x, y}] = {argb, text}; });
    // Asking for a position where nothing was drawn adds an empty entry, so a misplaced line fails
    // its own check and the count at the end too.
    auto at = [&](int x, int y) { return lines[std::make_pair(x, y)]; };
    EXPECT_EQ(at(50, 60).second, "PlayingSoundsNoLoop: 1  // m_aPlayinsSoundsLoop: 0  // m_aPlayinsSoundsLoop3D: 1");
    // The loop column ends with the distance to the listener at the origin, here 2500. Used slots
    // are red, free ones green, and rows lie 20 apart.
    EXPECT_EQ(at(500, 120), TLine(0xFFFF0000u, "0  DATA/SOUND/FX/A.WAV  2500.0"));
    EXPECT_EQ(at(50, 120), TLine(0xFFFF0000u, "0  DATA/SOUND/FX/A.WAV"));
    EXPECT_EQ(at(50, 140), TLine(0xFF00FF00u, "1  --"));
    // Sixteen one-shot slots and sixteen loop slots make 32, and four more lines stand outside the
    // slot rows.
    EXPECT_EQ(lines.size(), 4u + 32u);
}

TEST_F(SoundFixture, ShutdownLeavesASilentManager)
{
    WriteSounds({SoundEntry("LOOP", "A.WAV", kAuto + " .LOOP YES\r\n")}, {"A.WAV"});
    ASSERT_EQ(InitManager(), 0);
    const TSoundHandle loop = m_mgr.PlayGlobalSound(0, {});
    m_mgr.Shutdown();
    EXPECT_TRUE(m_out->voices.empty());
    EXPECT_TRUE(m_out->buffers.empty());
    EXPECT_EQ(m_mgr.GlobalSoundCount(), 0u);
    // The handle outlived its engine data; stopping it and updating must both do nothing. No
    // result is checked, so the test passes by getting through.
    m_mgr.StopSound(loop);
    m_mgr.Update(2.0f, 3);
}
} // namespace
