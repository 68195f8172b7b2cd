/*
 * Plays the game's own pack through a sound manager that sits on the fake output. The fixture
 * swaps its pack into the global pointer before the test and puts the old pointer back afterwards.
 * The test first looks up a table of names and compares their flags, then loads the whole list by
 * index and checks sample rate, channels and size. It needs a DATA.PACK in the run folder.
 */
#include "Base/PackFile.h"
#include "SoundFixture.h"

#include <gtest/gtest.h>

namespace
{
// Opens the run folder's DATA.PACK as the program's pack for the test's lifetime.
class RunFolderPack : public testing::Test
{
protected:
    void SetUp() override
    {
        m_previous = g_pPackFile;
        g_pPackFile = &m_pack;
        ASSERT_EQ(m_pack.Open("DATA.PACK"), 0) << m_pack.LastError();
        // A zero result from Open is not taken as proof that a pack is there, so IsOpen is asked
        // as well.
        ASSERT_TRUE(m_pack.IsOpen()) << "no DATA.PACK in " << TestSupport::RunDir();
    }
    // gtest calls this even when an assertion in SetUp fails, so the global does not keep pointing
    // at m_pack after the fixture is gone.
    void TearDown() override { g_pPackFile = m_previous; }

    // Declared before the pack, so the relative name in SetUp resolves in the run folder and the
    // folder is restored after the pack is destroyed.
    TestSupport::CScopedWorkingFolder m_cwd{TestSupport::RunDir()};
    CPackFile m_pack;
    CPackFile* m_previous = nullptr;
};

TEST_F(RunFolderPack, EverySoundTheGameNamesIsListedAndLoads)
{
    auto out = std::make_shared<TFakeSoundState>();
    CSoundMgr mgr;
    ASSERT_EQ(mgr.Init({}, std::make_unique<CFakeSoundOutput>(out)), 0);

    // Sounds the other subsystems play by name, with how they must behave.
    struct TNamed
    {
        const char* name;
        bool loop;
        bool positional;
        bool music;
    };
    const TNamed named[] = {
        {"BUTTON_CLICK_DEFAULT", false, false, false},
        {"SELECT_ARMY", false, false, false},
        {"CITY_CONQUERED", false, false, false},
        {"CITY_LOST", false, false, false},
        {"REINFORCEMENTS", false, false, false},
        {"PLANES_LAUNCH_AVAILABLE", false, false, false},
        {"AMBIENT_WEATHER_RAIN", true, false, false},
        {"AMBIENT_WEATHER_SNOW", true, false, false},
        {"AMBIENT_WEATHER_FOG", true, false, false},
        {"AMBIENT_WEATHER_CLOUDY", true, false, false},
        {"AMBIENT_WEATHER_CLEAR", true, false, false},
        {"WAR", true, false, true},
        {"GUN_RIFLE", false, true, false},
        {"EXPLOSION_LARGE", false, true, false},
        {"ENGINE_TANK", true, true, false},
        {"MARCH_INFANTRY", true, true, false},
    };
    for (const TNamed& n : named)
    {
        const int32_t index = mgr.FindGlobalSound(MakeNameKey(n.name));
        ASSERT_GE(index, 0) << n.name;
        const TGlobalSound& sound = mgr.GlobalSound(index);
        EXPECT_EQ(sound.loop != 0, n.loop) << n.name;
        EXPECT_EQ(sound.positional != 0, n.positional) << n.name;
        EXPECT_EQ(sound.music != 0, n.music) << n.name;
    }

    ASSERT_GE(mgr.GlobalSoundCount(), std::size(named));
    for (int32_t i = 0; i < static_cast<int32_t>(mgr.GlobalSoundCount()); ++i)
    {
        // Must stop on failure: a sound that did not load has no valid engineIndex for the lookup
        // below.
        ASSERT_EQ(mgr.LoadGlobalSoundData(i), 0) << mgr.GlobalSound(i).path;
        const TLoadedSound& loaded = mgr.Engine().Loaded(mgr.GlobalSound(i).engineIndex);
        EXPECT_EQ(loaded.format.sampleRate, 22050u) << loaded.path;
        EXPECT_EQ(loaded.format.channels, 1) << loaded.path;
        EXPECT_GT(loaded.dataSize, 1000u) << loaded.path;
    }
    const TLoadedSound& war = mgr.Engine().Loaded(mgr.GlobalSound(mgr.FindGlobalSound(MakeNameKey("WAR"))).engineIndex);
    // Two bytes per sample, one channel: 20 seconds need 20 x 22050 x 2 = 882000 bytes.
    EXPECT_GE(war.dataSize / 2 / 22050, 20u) << "the menu music lasts a while before it repeats";
}
} // namespace
