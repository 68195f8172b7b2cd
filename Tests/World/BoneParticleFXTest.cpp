// The bone particle effect on a world with a particle manager: a missing bone or template
// finishes it at once; its system stands at the bone as the model moves, turns and scales, facing
// the entry's direction as the bone turns it; it emits always while the model is in view; it
// ends once its system has nothing more to show; once the play that started it ends, or without
// its model, it emits no more; it hides while its model is hidden.
#include "Graphics/Effects/FXKinds.h"
#include "Graphics/Model/AnimAspect.h"
#include "Graphics/Model/AnimCtrl.h"
#include "ObjectKindsFixture.h"
#include "ParticleFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
using namespace ModelFixtures;

class BoneParticles : public WorldTest::CParticleWorldTest
{
protected:
    BoneParticles()
    {
        model.name = MakeNameKey("Walker");
        model.file.skeleton = TwoBones();
        model.BuildFromFile();
        visual = WorldTest::ModelVisualOf(model, {100.0f, 200.0f, 0.0f});
        // The arm stands 5 ahead and 10 up of the model's origin, turned a quarter left.
        TMatrix4& arm = visual->instance->main.bones[1].final;
        arm = RotationMatrixZ(kHalfPi);
        arm.At(3, 0) = 5.0f;
        arm.At(3, 2) = 10.0f;
    }

    // A template of sprites shooting up (see the fixture) whose emitter bursts `burst` at its
    // start, then gives `perSecond` a second for `durationMs` (-1 endless); particles live 200 ms.
    void AdoptSparks(int32_t burst, float perSecond, int32_t durationMs)
    {
        std::unique_ptr<CParticleSys> sparks = MakeTemplate("SPARKS");
        sparks->types[0].run.lifetimeMs = 200;
        TPSysSourceInfo& source = sparks->sources[0];
        source.creaPartsStart = burst;
        source.freq = perSecond;
        source.durationMs = durationMs;
        Adopt(std::move(sparks));
    }

    CBoneParticleFX* Start(const char* bone, const char* system = "SPARKS", float heading = 0.0f, float climb = 0.0f)
    {
        TFXAspect entry;
        entry.type = FX_BONEPARTICLE;
        entry.bone = MakeNameKey(bone);
        entry.particleSystem = system;
        entry.dirAng[0] = heading;
        entry.dirAng[1] = climb;
        return dynamic_cast<CBoneParticleFX*>(g_startFX(entry, visual->host));
    }

    // Whether any emitter of the system is still active.
    static bool Emitting(const CVI_ParticleSys& system)
    {
        return std::any_of(system.Instance()->sources.begin(), system.Instance()->sources.end(),
                           [](const CParticleSource& s) { return s.active; });
    }

    static CVI_ParticleSys* SystemOf(const CBoneParticleFX& fx)
    {
        return static_cast<CVI_ParticleSys*>(fx.particles.Get());
    }

    // Frames of 40 ms with the particle systems drawn, until the effect list is empty (at most `limit`).
    int FramesUntilTheListEmpties(int limit)
    {
        int frames = 0;
        while (!world.FXList().items.empty() && frames < limit)
        {
            // Only live visuals: the frame's sweep deletes the dead ones before they are drawn.
            std::vector<CVisual*> drawn;
            for (CVisual* v : world.Pass(PASS_MAIN_ALPHA).members)
                if (!v->dead)
                    drawn.push_back(v);
            Frame(40, drawn);
            ++frames;
        }
        return frames;
    }

    TModel3D model;
    std::unique_ptr<CVI_Obj3D> visual;
};

TEST_F(BoneParticles, AMissingBoneOrTemplateFinishesOnTheFirstUpdate)
{
    AdoptSparks(3, 0.0f, -1);
    for (const auto& [bone, system] : {std::pair{"nose", "SPARKS"}, std::pair{"arm", "NOSUCHSYSTEM"}})
    {
        SCOPED_TRACE(testing::Message() << bone << " " << system);
        CBoneParticleFX* fx = Start(bone, system);
        ASSERT_NE(fx, nullptr);
        EXPECT_EQ(fx->particles.Get(), nullptr);
        EXPECT_EQ(PassSize(PASS_MAIN_ALPHA), 0u);
        EXPECT_FALSE(fx->finished);
        Frame(40);
        EXPECT_TRUE(fx->finished);
        Frame(40);
        EXPECT_TRUE(world.FXList().items.empty());
    }
}

TEST_F(BoneParticles, TheSystemStandsAtTheBoneAsTheModelMovesTurnsAndScales)
{
    AdoptSparks(0, 10.0f, -1);
    // Straight ahead of the bone and 0.3 up from level.
    CBoneParticleFX* fx = Start("ARM", "SPARKS", 0.0f, 0.3f);
    ASSERT_NE(fx, nullptr);
    CVI_ParticleSys* system = SystemOf(*fx);
    ASSERT_NE(system, nullptr);
    struct TPlace
    {
        TVec3 modelAt;
        float modelHeading, scale;
        TVec3 at;
        float heading; // the bone turns the direction a quarter, the model on from there
    };
    const TPlace places[] = {
        {{100.0f, 200.0f, 0.0f}, 0.0f, 1.0f, {105.0f, 200.0f, 10.0f}, kHalfPi},
        {{300.0f, 50.0f, 0.0f}, kHalfPi, 1.0f, {300.0f, 55.0f, 10.0f}, 2.0f * kHalfPi},
        {{300.0f, 50.0f, 0.0f}, -kHalfPi, 2.0f, {300.0f, 40.0f, 20.0f}, 0.0f},
    };
    for (const TPlace& p : places)
    {
        SCOPED_TRACE(testing::Message() << p.modelAt.x << " " << p.modelHeading << " " << p.scale);
        visual->SetPosDir(p.modelAt, {0.0f, 0.0f, p.modelHeading});
        visual->instance->scale = p.scale;
        fx->PlaceAtBone();
        EXPECT_NEAR(system->position.x, p.at.x, 1e-3f);
        EXPECT_NEAR(system->position.y, p.at.y, 1e-3f);
        EXPECT_NEAR(system->position.z, p.at.z, 1e-3f);
        EXPECT_NEAR(std::remainder(system->angles.z - p.heading, 4.0f * kHalfPi), 0.0f, 1e-4f);
        EXPECT_NEAR(system->angles.y, 0.3f, 1e-4f);
        EXPECT_EQ(system->angles.x, 0.0f);
    }
    // The effect runs the system's frame itself: the world's timed walk does not run it again.
    const auto& timed = world.TimedVisuals();
    EXPECT_EQ(std::count(timed.begin(), timed.end(), system), 0);
}

TEST_F(BoneParticles, ItEmitsAlwaysWhenTheModelIsInViewAtItsStart)
{
    AdoptSparks(0, 10.0f, -1);
    // Looking along -y from the origin, with the camera's own projection.
    ASSERT_EQ(camera.Init(setup.camera, {}), 0);
    camera.SetFromVectors({0.0f, 0.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
    for (const auto& [y, always] : {std::pair{-10000.0f, 1}, std::pair{5000.0f, 0}})
    {
        visual->SetPosDir({0.0f, y, 0.0f}, {});
        CBoneParticleFX* fx = Start("arm");
        ASSERT_NE(fx, nullptr);
        ASSERT_NE(SystemOf(*fx), nullptr);
        EXPECT_EQ(SystemOf(*fx)->Instance()->alwaysEmit, always) << y;
    }
}

TEST_F(BoneParticles, ItEndsOnceItsSystemHasNothingMoreToShow)
{
    // A burst at the start, the emitter done after 100 ms, the particles gone 200 ms later.
    AdoptSparks(3, 0.0f, 100);
    CBoneParticleFX* fx = Start("arm");
    ASSERT_NE(fx, nullptr);
    CVI_ParticleSys* system = SystemOf(*fx);
    ASSERT_NE(system, nullptr);
    Frame(40, {system});
    EXPECT_GT(system->Instance()->sprites.LiveCount(), 0u);
    EXPECT_FALSE(fx->finished);
    const int frames = FramesUntilTheListEmpties(50);
    EXPECT_GE(frames, 5); // the particles' 200 ms at least
    EXPECT_LT(frames, 50);
    // Deleting the effect killed its system; the sweep took it.
    Frame(40);
    EXPECT_EQ(PassSize(PASS_MAIN_ALPHA), 0u);
}

// Another play of the model's animations (a walk that ends), the next loop of an entry that
// starts each loop, or the loss of its model ends the emission; the effect ends once its
// particles have died. An entry started once for all the loops emits on through them.
TEST_F(BoneParticles, OnceItsPlayEndsOrWithoutItsModelItEmitsNoMoreAndEndsWhenItsParticlesHaveDied)
{
    AdoptSparks(0, 50.0f, -1);
    visual->animCtrl = std::make_unique<TAnimCtrl>();
    for (const char* name : {"WALK", "IDLE"})
    {
        TAnimSlot slot;
        slot.name = MakeNameKey(name);
        slot.frameCount = 10;
        slot.msPerFrame = 40;
        visual->animCtrl->slots.push_back(slot);
    }
    TAnimCtrl& ctrl = *visual->animCtrl;
    ctrl.Play(MakeNameKey("WALK"), 0.0f);
    enum EEnd
    {
        OTHER_PLAY,
        NEXT_LOOP,
        NEXT_LOOP_ONCE,
        MODEL_GONE
    };
    // The model goes last: the cases before it start on it.
    for (const EEnd end : {OTHER_PLAY, NEXT_LOOP, NEXT_LOOP_ONCE, MODEL_GONE})
    {
        SCOPED_TRACE(static_cast<int>(end));
        CBoneParticleFX* fx = Start("arm");
        ASSERT_NE(fx, nullptr);
        fx->onlyOnce = end == NEXT_LOOP_ONCE ? 1 : 0;
        CVI_ParticleSys* system = SystemOf(*fx);
        ASSERT_NE(system, nullptr);
        for (int i = 0; i < 5; ++i)
            Frame(40, {system});
        EXPECT_GT(system->Instance()->sprites.LiveCount(), 0u);
        EXPECT_FALSE(fx->finished);
        if (end == OTHER_PLAY)
            ctrl.Play(MakeNameKey("IDLE"), 0.0f);
        else if (end == MODEL_GONE)
            visual.reset();
        else
            ++ctrl.current.loops;
        Frame(40, {system});
        if (end == NEXT_LOOP_ONCE)
        {
            EXPECT_TRUE(Emitting(*system)) << "started once for every loop";
            system->StopEmitting();
        }
        else
            EXPECT_FALSE(Emitting(*system));
        EXPECT_GT(system->Instance()->sprites.LiveCount(), 0u) << "its particles live on";
        const int frames = FramesUntilTheListEmpties(50);
        EXPECT_LT(frames, 50);
        Frame(40);
        EXPECT_EQ(PassSize(PASS_MAIN_ALPHA), 0u);
    }
}

// While its model is hidden (a unit out of sight, a corpse gone), so is its system.
TEST_F(BoneParticles, ItHidesWhileItsModelIsHidden)
{
    AdoptSparks(0, 50.0f, -1);
    CBoneParticleFX* fx = Start("arm");
    ASSERT_NE(fx, nullptr);
    CVI_ParticleSys* system = SystemOf(*fx);
    ASSERT_NE(system, nullptr);
    for (const uint8_t shown : {1, 0, 1})
    {
        visual->visible = shown;
        Frame(40, {system});
        EXPECT_EQ(system->visible, shown);
    }
}
} // namespace
