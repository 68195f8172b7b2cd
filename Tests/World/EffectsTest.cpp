// The effects an animation starts, in the graphic world's effect list: the type names, the
// list's update and deletion order, the factory, the starter by type (sound, texture, ambient
// sound, particle), the ambient sound's fades on the mode manager's clock, the controller's stop
// reaching the world's effects, and the projectile's four-phase description.
#include "../Sound/SoundFixture.h"
#include "Base/Dtb.h"
#include "Graphics/Effects/FXKinds.h"
#include "Graphics/Effects/ScriptFX.h"
#include "Graphics/Model/AnimCtrl.h"
#include "ObjectKindsFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace ModelFixtures;

// The whole name has to match, apart from case: a space does not stand for the underscore, and
// "SOUNDS" is not taken for "SOUND". A null name is accepted as input and gives -1 like an unknown
// one.
TEST(FXTypes, NamesReadInAnyCaseAndUnknownOnesAreMinusOne)
{
    struct TCase
    {
        const char* name;
        int32_t code;
    };
    for (const TCase& c : {TCase{"BONEPARTICLE", FX_BONEPARTICLE}, TCase{"boneParticle", FX_BONEPARTICLE},
                           TCase{"Particle", FX_PARTICLE}, TCase{"sound", FX_SOUND}, TCase{"TeXtUrE", FX_TEXTURE},
                           TCase{"ambient_sound", FX_AMBIENT_SOUND}, TCase{"AMBIENT SOUND", -1}, TCase{"SOUNDS", -1},
                           TCase{"", -1}, TCase{nullptr, -1}})
        EXPECT_EQ(ParseFXType(c.name), c.code) << (c.name ? c.name : "(null)");
}

// An effect that logs its updates and its deletion, and finishes after a number of updates.
class CLogFX final : public CFX
{
public:
    // A count of 0 makes an effect that is finished before its first update. A count of -1 moves
    // away from zero with each update, so such an effect lasts through the test.
    CLogFX(std::string name, std::vector<std::string>& log, int updatesToFinish)
        : m_name(std::move(name)), m_log(log), m_left(updatesToFinish)
    {
        finished = updatesToFinish == 0 ? 1 : 0;
    }
    ~CLogFX() override { m_log.push_back("delete " + m_name); }
    void Update() override
    {
        m_log.push_back("update " + m_name);
        if (--m_left == 0)
            finished = 1;
    }

private:
    std::string m_name;
    // Held by reference and written to by the destructor, so the log has to outlive the effects.
    // The list test meets this by calling DeleteFXList while its log is in scope.
    std::vector<std::string>& m_log;
    int m_left;
};

// An update deletes an effect that is already finished instead of updating it, and updates the
// others in list order. Finishing during an update therefore leaves the effect in the list for one
// more frame, where its owner can still see it as finished.
TEST(FXList, AFinishedEffectIsDeletedOnTheNextUpdateAndTheOthersKeepTheirOrder)
{
    std::vector<std::string> log;
    TFXList list;
    list.items = {new CLogFX("born finished", log, 0), new CLogFX("one update", log, 1),
                  new CLogFX("lasting", log, -1)};
    UpdateFXList(list);
    // The effect that finished in its update stays until the next one.
    EXPECT_EQ(log, (std::vector<std::string>{"delete born finished", "update one update", "update lasting"}));
    ASSERT_EQ(list.items.size(), 2u);
    list.items.push_back(new CLogFX("late", log, -1));
    log.clear();
    UpdateFXList(list);
    EXPECT_EQ(log, (std::vector<std::string>{"delete one update", "update lasting", "update late"}));
    log.clear();
    // Deleting the list takes unfinished effects too, in list order and without a last update.
    DeleteFXList(list);
    EXPECT_EQ(log, (std::vector<std::string>{"delete lasting", "delete late"}));
    EXPECT_TRUE(list.items.empty());
}

TEST(FXList, CreateMakesTheKindOfItsCodeAndAppendsIt)
{
    TFXList list;
    list.items.push_back(nullptr); // a place taken before: the new ones go after it
    for (int32_t code : {FX_BONEPARTICLE, FX_PARTICLE, FX_SOUND, FX_TEXTURE, FX_AMBIENT_SOUND})
    {
        CFX* fx = CFX::Create(code, list);
        ASSERT_NE(fx, nullptr) << code;
        EXPECT_EQ(fx->type, code);
        EXPECT_EQ(fx->ownerList, &list);
        EXPECT_EQ(fx->finished, 0);
        EXPECT_EQ(list.items.back(), fx);
    }
    // The iterator starts on the null placeholder, so the increment before each look steps past it
    // to the first created effect and then on in the order of the codes above.
    auto kind = list.items.begin();
    EXPECT_NE(dynamic_cast<CBoneParticleFX*>(*++kind), nullptr);
    EXPECT_NE(dynamic_cast<CParticleFX*>(*++kind), nullptr);
    EXPECT_NE(dynamic_cast<CSoundFX*>(*++kind), nullptr);
    EXPECT_NE(dynamic_cast<CTextureFX*>(*++kind), nullptr);
    EXPECT_NE(dynamic_cast<CAmbientSoundFX*>(*++kind), nullptr);
    // An unknown code must append nothing as well as return null: the size below stays at the
    // placeholder plus five effects.
    for (int32_t unknown : {-1, 5, 99})
        EXPECT_EQ(CFX::Create(unknown, list), nullptr) << unknown;
    EXPECT_EQ(list.items.size(), 6u);
    // The placeholder is taken off first so that DeleteFXList gets a list of real effects.
    list.items.pop_front();
    DeleteFXList(list);
}

// A world on the recording device with global sounds on a recording sound output, the mode
// manager's clock at zero and a model host at a map point.
class Effects : public WorldTest::CRecordingWorldTest
{
protected:
    // The sound list and its wave file are written before Init, which loads them. SHOT comes first
    // in the list and ENGINE second, which gives them the indices 0 and 1 that the scripted effect
    // test expects.
    void SetUp() override
    {
        const std::string loop = " .AUTOLOAD YES\r\n .LOOP YES\r\n";
        m_sounds.folder.Write("DATA/SOUND/GlobalSounds.DTB", "[\r\n" +
                                                                 SoundEntry("SHOT", "A.WAV", " .AUTOLOAD YES\r\n") +
                                                                 SoundEntry("ENGINE", "A.WAV", loop) + "]\r\n");
        m_sounds.folder.Write("DATA/SOUND/FX/A.WAV", AsText(ToneWav(0.05f)));
        ASSERT_EQ(m_sounds.mgr.Init({}, std::make_unique<CFakeSoundOutput>(m_sounds.out)), 0);
        g_pSoundMgr = &m_sounds.mgr;
        // The frame clock is global, so it is reset here to keep time from an earlier test out of
        // this one.
        g_frameClock = TFrameClock{};
        host.position = {100.0f, 200.0f, 5.0f};
    }
    void TearDown() override
    {
        // The manager is a member of this fixture, so the global pointer would dangle once the
        // fixture is gone.
        g_pSoundMgr = nullptr;
        CRecordingWorldTest::TearDown();
    }

    static TFXAspect Entry(int32_t type, const char* sound = "")
    {
        TFXAspect e;
        e.type = type;
        // Start frame 0 lets the animation tests see the effect after a single Step.
        e.frameStart = 0;
        e.sound = MakeNameKey(sound);
        return e;
    }
    // Starts an entry through the starter the world installed.
    CFX* Start(const TFXAspect& entry) { return g_startFX(entry, host); }
    // One game frame of the world's effects after `seconds` of the mode manager's clock.
    void Frame(float seconds)
    {
        // The clock moves first, so the effects updated next already see the new time.
        g_frameClock.Advance(seconds);
        world.UpdateTimedVisuals();
    }
    // Starts nothing: it looks up the sound behind a handle and gives null once that sound no
    // longer plays.
    const TPlayingSound* Play(TSoundHandle handle) { return m_sounds.mgr.Engine().Find(handle); }

    // The order of the members matters. The folder has to exist before it becomes the working
    // folder, and as members are destroyed in reverse, the manager goes first and the working
    // folder is restored before the temporary one is removed.
    struct TSounds
    {
        TestSupport::CTempFolder folder;
        TestSupport::CScopedWorkingFolder cwd{folder.Path()};
        std::shared_ptr<TFakeSoundState> out = std::make_shared<TFakeSoundState>();
        CSoundMgr mgr;
    } m_sounds;
    TModelHost host;
};

// The starter is a global that the world sets when it is made and clears when it is destroyed;
// left set, it would lead to a dead world.
TEST(FXWorld, TheWorldInstallsItsStarterWhileItLives)
{
    CSetup setup;
    CCamera camera;
    WorldTest::CRecordingWorldDevice device;
    EXPECT_FALSE(g_startFX);
    {
        CGRWorld world{device, camera, setup};
        EXPECT_TRUE(g_startFX);
    }
    EXPECT_FALSE(g_startFX);
}

// The effect is finished as soon as it has started its sound, yet it stays in the list until the
// next frame's update deletes it.
TEST_F(Effects, ASoundPlaysOnceAtItsOwnerAndIsGoneTheNextFrame)
{
    CFX* fx = Start(Entry(FX_SOUND, "shot"));
    ASSERT_NE(fx, nullptr);
    EXPECT_EQ(fx->type, FX_SOUND);
    EXPECT_TRUE(fx->finished);
    EXPECT_EQ(world.FXList().items, (std::list<CFX*>{fx}));
    EXPECT_EQ(m_sounds.out->Playing(), 1);
    Frame(0.02f);
    EXPECT_TRUE(world.FXList().items.empty());
    // A sound the list does not know plays nothing and goes the same way.
    ASSERT_NE(Start(Entry(FX_SOUND, "nosuchsound")), nullptr);
    // Still 1: the first shot plays on although its effect has been deleted, and the unknown name
    // has added nothing.
    EXPECT_EQ(m_sounds.out->Playing(), 1);
    Frame(0.02f);
    EXPECT_TRUE(world.FXList().items.empty());
}

// CFX::Create does make an effect for FX_PARTICLE, but the starter refuses that type just as it
// refuses unknown codes, and leaves the list untouched.
TEST_F(Effects, AParticleEntryOrAnUnknownTypeStartsNothing)
{
    for (int32_t type : {int32_t{FX_PARTICLE}, -1, 7})
    {
        EXPECT_EQ(Start(Entry(type, "shot")), nullptr) << type;
        EXPECT_TRUE(world.FXList().items.empty()) << type;
    }
    EXPECT_EQ(m_sounds.out->Playing(), 0);
}

TEST_F(Effects, ATextureEffectSwitchesTheModelsColourVariant)
{
    TModel3D model;
    model.name = MakeNameKey("Tank");
    model.file.staticMeshes = {StaticTriangle("hull", -1)};
    model.BuildFromFile();
    // One letter stands in for the picture, since the test checks the chosen slot and name and not
    // the pixels. The file lies in the folder named after the model.
    m_sounds.folder.Write("DATA/GRAPHICS/3DMODELS/TANK/Winter.bmp", "x");
    std::unique_ptr<CVI_Obj3D> visual = CopyOf(model, {});
    // The starter is handed just the host, so this link back to the visual is how the effect
    // reaches the model whose texture it switches.
    ASSERT_EQ(visual->host.visual, visual.get());
    TFXAspect entry = Entry(FX_TEXTURE);
    // The missing file comes first: its effect is still made and finishes at once, and it must not
    // keep the next one from switching the variant.
    for (const char* texture : {"Missing.bmp", "Winter.bmp"})
    {
        entry.texture = texture;
        CFX* fx = g_startFX(entry, visual->host);
        ASSERT_NE(fx, nullptr);
        EXPECT_TRUE(fx->finished);
    }
    EXPECT_EQ(visual->instance->variantSlot, 1);
    EXPECT_EQ(visual->variantName, "Winter.bmp");
    Frame(0.02f);
    EXPECT_TRUE(world.FXList().items.empty());
}

// With no fade-in time set the effect skips the fading state and begins steady. ENGINE is a
// looping entry, so it still plays after 5 s.
TEST_F(Effects, AnAmbientSoundWithoutFadeInStartsAtFullVolume)
{
    TFXAspect entry = Entry(FX_AMBIENT_SOUND, "engine");
    entry.fadeOutTime = 1.0f;
    host.nodeId = 42;
    auto* fx = dynamic_cast<CAmbientSoundFX*>(Start(entry));
    ASSERT_NE(fx, nullptr);
    EXPECT_TRUE(fx->FadesOutOnStop());
    EXPECT_FALSE(fx->WantsFinalFrame());
    EXPECT_EQ(fx->state, CAmbientSoundFX::kSteady);
    EXPECT_EQ(fx->ownerNode, 42u);
    ASSERT_NE(Play(fx->sound), nullptr);
    EXPECT_FLOAT_EQ(Play(fx->sound)->ownVolume, 1.0f);
    Frame(5.0f);
    EXPECT_FALSE(fx->finished);
    EXPECT_FLOAT_EQ(Play(fx->sound)->ownVolume, 1.0f);
}

TEST_F(Effects, AnAmbientSoundFadesInThenOutLinearlyOnTheModeManagersClock)
{
    TFXAspect entry = Entry(FX_AMBIENT_SOUND, "engine");
    entry.fadeInTime = 0.5f;
    entry.fadeOutTime = 2.0f;
    g_frameClock.Advance(10.0f); // the clock need not start at zero
    auto* fx = dynamic_cast<CAmbientSoundFX*>(Start(entry));
    ASSERT_NE(fx, nullptr);
    // The handle is copied because it is looked up again at the end, after the effect that held it
    // has been deleted.
    const TSoundHandle sound = fx->sound;
    ASSERT_NE(Play(sound), nullptr);
    EXPECT_EQ(fx->state, CAmbientSoundFX::kFadingIn);
    EXPECT_FLOAT_EQ(Play(sound)->ownVolume, 0.0f);
    struct TStep
    {
        float seconds; // since the last step
        float volume;
        int32_t state;
    };
    // Each step advances the clock, then compares the effect's own volume with that of the playing
    // sound, which must agree. It also expects an unfinished effect, so the last step of the
    // fade-out is checked outside it.
    const auto run = [&](const std::vector<TStep>& steps)
    {
        for (const TStep& s : steps)
        {
            Frame(s.seconds);
            SCOPED_TRACE(testing::Message() << "at " << g_frameClock.totalSeconds);
            ASSERT_NE(Play(sound), nullptr);
            EXPECT_FLOAT_EQ(Play(sound)->ownVolume, s.volume);
            EXPECT_FLOAT_EQ(fx->volume, s.volume);
            EXPECT_EQ(fx->state, s.state);
            EXPECT_FALSE(fx->finished);
        }
    };
    // The fade-in lasts 0.5 s, so 0.25 s gives 0.25 / 0.5 = 0.5 and the next 0.25 s reaches full
    // volume and the steady state.
    run({{0.25f, 0.5f, CAmbientSoundFX::kFadingIn},
         {0.25f, 1.0f, CAmbientSoundFX::kSteady},
         {1.0f, 1.0f, CAmbientSoundFX::kSteady}});
    // The fade-out is timed from this call, not from the start of the effect. Over 2 s each half
    // second takes off a quarter: 0.75, 0.5, 0.25, then 0 and finished.
    fx->FadeOut();
    run({{0.5f, 0.75f, CAmbientSoundFX::kFadingOut},
         {0.5f, 0.5f, CAmbientSoundFX::kFadingOut},
         {0.5f, 0.25f, CAmbientSoundFX::kFadingOut}});
    Frame(0.5f);
    EXPECT_TRUE(fx->finished);
    EXPECT_FLOAT_EQ(fx->volume, 0.0f);
    // The next frame deletes it, and the sound stops with it.
    Frame(0.02f);
    EXPECT_TRUE(world.FXList().items.empty());
    EXPECT_EQ(Play(sound), nullptr);
    EXPECT_EQ(m_sounds.out->Playing(), 0);
}

// Both cases leave nothing to fade: one has no fade-out time, the other no sound. Unlike a plain
// sound effect, an ambient one with an unknown sound stays in the list until it is told to fade
// out.
TEST_F(Effects, AnAmbientSoundEndsAtOnceOnFadeOutWithoutAFadeOutTimeOrASound)
{
    struct TCase
    {
        const char* sound;
        float fadeOut;
    };
    for (const TCase& c : {TCase{"engine", 0.0f}, TCase{"nosuchsound", 2.0f}})
    {
        SCOPED_TRACE(c.sound);
        TFXAspect entry = Entry(FX_AMBIENT_SOUND, c.sound);
        entry.fadeOutTime = c.fadeOut;
        CFX* fx = Start(entry);
        ASSERT_NE(fx, nullptr);
        Frame(0.5f);
        EXPECT_FALSE(fx->finished);
        fx->FadeOut();
        EXPECT_TRUE(fx->finished);
        Frame(0.02f);
        EXPECT_TRUE(world.FXList().items.empty());
        EXPECT_EQ(m_sounds.out->Playing(), 0);
    }
}

// The controller of a model playing animations whose entries start effects through the world.
class AnimatedEffects : public Effects
{
protected:
    void SetUp() override
    {
        Effects::SetUp();
        BuildWalker(model, instance, host, "ten");
    }
    // Sets up the controller with a looping "work" animation carrying the entry and an "idle".
    void SetUpWith(const TFXAspect& entry)
    {
        TAnimAspect work, idle;
        work.name = MakeNameKey("work");
        // Both animations share one clip and differ in that "work" carries the effect, so
        // switching to "idle" drops the effect's animation without starting another effect.
        work.file = idle.file = MakeNameKey("ten");
        work.loop = idle.loop = 1;
        work.effects = {entry};
        idle.name = MakeNameKey("idle");
        animations = {work, idle};
        ASSERT_EQ(ctrl.Setup(&host, &model, animations), 0);
    }
    // One frame of 40 ms: the animation, then the world's effects.
    void Step()
    {
        // The controller runs before the world's effects, so an effect it starts or stops is
        // updated in the same frame. The frame's length is given twice, as 40 ms for the animation
        // and as 0.04 s for the clock, and the two have to agree.
        ++g_frameClock.frameNumber;
        g_frameClock.frameMilliseconds = 40;
        ctrl.Update();
        Frame(0.04f);
    }

    TModel3D model;
    TModelInstance instance;
    std::vector<TAnimAspect> animations;
    TAnimCtrl ctrl;
};

TEST_F(AnimatedEffects, StoppingTheAnimationFadesItsAmbientSoundOut)
{
    struct TCase
    {
        float fadeOut;
        int framesToSilence; // after the stop, counting the frame that deletes the effect
    };
    // Without a fade-out the effect finishes at the stop and the first frame deletes it. With 0.3
    // s, seven frames reach 0.28 s, the eighth passes the end at 0.32 s and finishes the effect,
    // and the ninth deletes it.
    for (const TCase& c : {TCase{0.0f, 1}, TCase{0.3f, 9}})
    {
        SCOPED_TRACE(c.fadeOut);
        TFXAspect entry = Entry(FX_AMBIENT_SOUND, "engine");
        entry.fadeOutTime = c.fadeOut;
        SetUpWith(entry);
        ctrl.Play("work", 0.0f);
        Step();
        ASSERT_EQ(world.FXList().items.size(), 1u);
        EXPECT_EQ(m_sounds.out->Playing(), 1);
        ctrl.Play("idle", 0.0f);
        int frames = 0;
        // The limit of 100 keeps the test from hanging if the effect does not end; the count below
        // then fails.
        while (!world.FXList().items.empty() && frames < 100)
        {
            Step();
            ++frames;
        }
        EXPECT_EQ(frames, c.framesToSilence);
        EXPECT_EQ(m_sounds.out->Playing(), 0);
    }
}

// Reads an FX block from DTB text.
TScriptFX LoadScript(const std::string& text)
{
    CDtbReader reader;
    // EXPECT is used since ASSERT cannot return from a function that has a result.
    EXPECT_EQ(reader.ParseText(text), 0) << reader.SyntaxError();
    TScriptFX fx;
    // Neither -1 nor an index in the test's sound list, 77 would show up if Load left a field
    // alone when its sound is absent.
    fx.endSound = fx.travelSound = 77; // Load reads the whole record
    EXPECT_EQ(fx.Load(reader.Root()), 0);
    return fx;
}

// The "second" fields take a different entry by phase: the decal at the start, the crater at the
// end. Names are read with or without quotes.
TEST_F(Effects, AScriptedEffectReadsItsFourPhases)
{
    const TScriptFX fx = LoadScript("[ .START [ .PSYS \"MUZZLE\" .DECAL \"SCORCH\" ]\r\n"
                                    "  .WHILE [ .PSYS TRAIL .MODEL3D SHELL .SOUND ENGINE ]\r\n"
                                    "  .END [ .PSYS BLAST .CRATER HOLE .SOUND SHOT ]\r\n"
                                    "  .POST [ .PSYS SMOKE ] ]");
    EXPECT_EQ(NameKeyText(fx.startParticles), "MUZZLE");
    EXPECT_EQ(NameKeyText(fx.startSecond), "SCORCH");
    EXPECT_EQ(NameKeyText(fx.travelParticles), "TRAIL");
    EXPECT_EQ(NameKeyText(fx.travelModel), "SHELL");
    EXPECT_EQ(fx.travelSound, m_sounds.mgr.FindGlobalSound(MakeNameKey("ENGINE")));
    EXPECT_EQ(fx.travelSound, 1);
    EXPECT_EQ(NameKeyText(fx.endParticles), "BLAST");
    EXPECT_EQ(NameKeyText(fx.endSecond), "HOLE");
    // Index 0 is a real sound, SHOT, which is why an absent one has to be -1 and not 0.
    EXPECT_EQ(fx.endSound, 0);
    EXPECT_EQ(NameKeyText(fx.postParticles), "SMOKE");
    EXPECT_TRUE(fx.postSecond.IsEmpty()); // POST has one entry only
}

// A missing phase, an unknown sound and a phase given as a plain number all load without an error;
// they leave the sounds at -1 and the names empty.
TEST_F(Effects, AScriptedEffectWithoutSoundsOrPhasesHasNone)
{
    struct TCase
    {
        const char* name;
        const char* text;
    };
    for (const TCase& c : {TCase{"while without sound", "[ .WHILE [ .PSYS TRAIL ] .END [ .PSYS BLAST ] ]"},
                           TCase{"unknown sounds", "[ .WHILE [ .SOUND NOPE ] .END [ .SOUND NOPE ] ]"},
                           TCase{"no phases", "[ .OTHER 1 ]"},
                           TCase{"phases that are not blocks", "[ .START 1 .WHILE 2 .END 3 .POST 4 ]"}})
    {
        SCOPED_TRACE(c.name);
        const TScriptFX fx = LoadScript(c.text);
        EXPECT_EQ(fx.travelSound, -1);
        EXPECT_EQ(fx.endSound, -1);
        EXPECT_TRUE(fx.startParticles.IsEmpty());
        EXPECT_TRUE(fx.startSecond.IsEmpty());
        EXPECT_TRUE(fx.travelModel.IsEmpty());
    }
    // Without a sound manager no sound is found.
    g_pSoundMgr = nullptr;
    // ENGINE is in the test's sound list, so the -1 here comes from the missing manager, which
    // Load has to cope with.
    EXPECT_EQ(LoadScript("[ .WHILE [ .SOUND ENGINE ] ]").travelSound, -1);
}
} // namespace
