/*
 * Checks the particle visuals a world makes, using a fixture with a recording particle device. A
 * typical test hands a template to the particle manager with Adopt, asks the world for a visual by
 * name, steps time with Frame and then reads the visual's instance. The other things read are the
 * template's use count, the alpha pass, the world's timed visuals and the recorded batches.
 * Creation can yield null, so tests that go on to use a visual assert it first.
 */
#include "DevTools/DebugDrawMgr.h"
#include "ParticleFixture.h"

namespace WorldTest
{
namespace
{
TEST_F(CParticleWorldTest, MissingTemplateMakesNoVisual)
{
    EXPECT_EQ(world.CreateParticleSys("NOSUCHSYSTEM", TVec3{}), nullptr);
    // Starts at a value neither outcome stores, so the check below proves the call wrote its
    // result: 1 for a missing template here, 0 for a found one in the next test.
    int result = -5;
    EXPECT_EQ(world.CreateParticleSysEx("NOSUCHSYSTEM", nullptr, true, &result), nullptr);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(PassSize(PASS_MAIN_ALPHA), 0u);
    EXPECT_TRUE(world.TimedVisuals().empty());
    for (const std::unique_ptr<CParticleSys>& system : particles.Systems())
        EXPECT_EQ(system->useCount, 0) << "the failed visual gives its use back";
}

TEST_F(CParticleWorldTest, FoundTemplateIsLinkedAndStarted)
{
    // The reference stays good after the hand-over, so the test can compare the visual's template
    // by address and watch its use count go to 1.
    CParticleSys& system = Adopt(MakeTemplate("EMIT"));
    int result = -5;
    CVI_ParticleSys* visual = world.CreateParticleSysEx("EMIT", nullptr, false, &result);
    ASSERT_NE(visual, nullptr);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(visual->typeCode, VT_PARTICLESYS);
    EXPECT_EQ(visual->pass, PASS_MAIN_ALPHA);
    EXPECT_EQ(visual->alphaBlended, 1);
    EXPECT_EQ(visual->diesWithWorld, 1);
    EXPECT_EQ(visual->Template(), &system);
    EXPECT_EQ(system.useCount, 1);
    EXPECT_EQ(PassSize(PASS_MAIN_ALPHA), 1u);
    EXPECT_EQ(world.TimedVisuals().size(), 1u);
    EXPECT_EQ(visual->Instance()->alwaysEmit, 0);
}

TEST_F(CParticleWorldTest, ParticlesOffMakesNothing)
{
    Adopt(MakeTemplate("EMIT"));
    CRecordingParticleDevice offDevice;
    CParticleMgr off(&offDevice, false);
    world.SetParticleMgr(&off);
    EXPECT_EQ(world.CreateParticleSys("EMIT", TVec3{}), nullptr);
    EXPECT_EQ(world.CreateParticleSysEx("EMIT", nullptr, true, nullptr), nullptr);
    // The world outlives this test body's `off`, so it must be given the fixture's manager again
    // before `off` is destroyed. The next line checks that no reload hook stays on the manager it
    // left.
    world.SetParticleMgr(&particles);
    EXPECT_FALSE(static_cast<bool>(off.reloadVisuals));
    EXPECT_EQ(PassSize(PASS_MAIN_ALPHA), 0u);
}

TEST_F(CParticleWorldTest, VisualFollowsItsMovingParent)
{
    Adopt(MakeTemplate("EMIT"));
    CVisual parent;
    parent.SetPosition({5.0f, 6.0f, 7.0f});
    CVI_ParticleSys* visual = world.CreateParticleSysEx("EMIT", &parent, false, nullptr);
    ASSERT_NE(visual, nullptr);
    // The parent's place is taken at creation, before any frame has run.
    EXPECT_FLOAT_EQ(visual->position.x, 5.0f);
    parent.SetPosition({100.0f, 50.0f, 3.0f});
    Frame(50);
    EXPECT_FLOAT_EQ(visual->position.x, 100.0f);
    EXPECT_FLOAT_EQ(visual->position.y, 50.0f);
    EXPECT_FLOAT_EQ(visual->position.z, 3.0f);
    // Row 3 of the matrix holds the translation, so this shows the matrix was rebuilt as well as
    // the position.
    EXPECT_FLOAT_EQ(visual->world.At(3, 0), 100.0f);
}

TEST_F(CParticleWorldTest, SystemItsOwnerPlacesStaysWhereItWasPut)
{
    Adopt(MakeTemplate("EMIT"));
    CVisual parent;
    CVI_ParticleSys* visual = world.CreateParticleSysEx("EMIT", &parent, false, nullptr);
    ASSERT_NE(visual, nullptr);
    Frame(50);
    // As an effect does: the model moved, and the system is placed at its bone.
    parent.SetPosition({10.0f, 0.0f, 0.0f});
    // Relative to the parent at 10, 0, 0 this is an offset of 2, 1, 4. The expiry check that
    // follows must not pull the visual back to where the parent would have carried it.
    visual->SetPosition({12.0f, 1.0f, 4.0f});
    visual->CheckExpiry();
    EXPECT_FLOAT_EQ(visual->position.x, 12.0f);
    EXPECT_FLOAT_EQ(visual->position.z, 4.0f);
    // Left alone afterwards, it keeps its offset while the model moves on.
    parent.SetPosition({20.0f, 0.0f, 0.0f});
    Frame(50);
    // The parent's 20 plus the kept offset of 2; in y it is 0 plus 1.
    EXPECT_FLOAT_EQ(visual->position.x, 22.0f);
    EXPECT_FLOAT_EQ(visual->position.y, 1.0f);
}

// A system of one burst of three particles living 100 ms, always emitting.
class ShortBurstTest : public CParticleWorldTest
{
protected:
    // The template is altered before Adopt, because `system` is empty once it has been moved from.
    // Callers differ only in `selfDestruct`, and they must check the result for null.
    CVI_ParticleSys* ShortBurst(uint8_t selfDestruct)
    {
        std::unique_ptr<CParticleSys> system = MakeTemplate("EMIT");
        system->selfDestruct = selfDestruct;
        system->sources[0].creaPartsStart = 3;
        system->sources[0].durationMs = 0;
        system->types[0].run.lifetimeMs = 100;
        Adopt(std::move(system));
        return world.CreateParticleSysEx("EMIT", nullptr, true, nullptr);
    }
};

TEST_F(ShortBurstTest, FinishedSelfDestructingSystemKillsItsVisual)
{
    CVI_ParticleSys* visual = ShortBurst(1);
    ASSERT_NE(visual, nullptr);
    Frame(50); // born at 50 ms
    EXPECT_EQ(visual->Instance()->sprites.LiveCount(), 3);
    Frame(50);
    Frame(50); // 150 ms: exactly their lifetime old
    // Born at 50 ms, the particles are 100 ms old here, equal to their lifetime, and that does not
    // yet end them. The next frame makes them 150 ms old, and the emptied system marks its visual
    // dead.
    EXPECT_EQ(visual->dead, 0);
    Frame(50);
    EXPECT_EQ(visual->dead, 1);
    // `dead` is only a mark at first. One more frame passes before the visual is expected to be
    // out of the pass and the timed list, and the test does not read `visual` again.
    Frame(50);
    EXPECT_EQ(PassSize(PASS_MAIN_ALPHA), 0u);
    EXPECT_TRUE(world.TimedVisuals().empty());
}

TEST_F(ShortBurstTest, SystemWithoutSelfDestructOutlivesItsParticles)
{
    CVI_ParticleSys* visual = ShortBurst(0);
    ASSERT_NE(visual, nullptr);
    // Ten frames are 500 ms, five times the particles' lifetime, so an end that came a few frames
    // late would still be caught.
    for (int i = 0; i < 10; ++i)
        Frame(50);
    EXPECT_TRUE(visual->Instance()->IsEmpty());
    EXPECT_EQ(visual->dead, 0);
}

TEST_F(CParticleWorldTest, StopEmittingLetsParticlesLiveOn)
{
    std::unique_ptr<CParticleSys> system = MakeTemplate("EMIT");
    system->sources[0].freq = 100.0f;
    Adopt(std::move(system));
    CVI_ParticleSys* visual = world.CreateParticleSysEx("EMIT", nullptr, true, nullptr);
    ASSERT_NE(visual, nullptr);
    Frame(100);
    const int32_t live = visual->Instance()->sprites.LiveCount();
    // With no particles alive, the equal counts below would hold without proving anything.
    ASSERT_GT(live, 0);
    visual->StopEmitting();
    Frame(100);
    // An unchanged count means that no particle was born and none was cut short by the stop.
    EXPECT_EQ(visual->Instance()->sprites.LiveCount(), live);
    EXPECT_EQ(visual->Instance()->activeSources, 0);
}

TEST_F(CParticleWorldTest, FreeSystemDrawsAtOnceAndAttachedOneWhenRendered)
{
    std::unique_ptr<CParticleSys> system = MakeTemplate("EMIT");
    system->sources[0].creaPartsStart = 3;
    Adopt(std::move(system));
    CVisual parent;
    CVI_ParticleSys* loose = world.CreateParticleSysEx("EMIT", nullptr, true, nullptr);
    CVI_ParticleSys* attached = world.CreateParticleSysEx("EMIT", &parent, true, nullptr);
    ASSERT_NE(loose, nullptr);
    ASSERT_NE(attached, nullptr);
    Frame(50);
    loose->PrepareRender();
    EXPECT_EQ(particleDevice.batches, (std::vector<std::string>{"batch 0 3"}));
    attached->PrepareRender();
    EXPECT_EQ(particleDevice.batches.size(), 1u) << "an attached system waits for its draw";
    // Set after PrepareRender and before Render, yet the recorded batch carries 0.5: brightness is
    // taken when the batch is drawn.
    attached->Instance()->brightness = 0.5f;
    attached->Render(0);
    // Both systems write to one buffer, so the attached system's three records start at 3, behind
    // the free system's 0 to 2.
    EXPECT_EQ(particleDevice.batches, (std::vector<std::string>{"batch 0 3", "batch 3 3"}));
    EXPECT_EQ(particleDevice.brightness, (std::vector<float>{1.0f, 0.5f})) << "each batch at its system's brightness";
    attached->Render(0);
    EXPECT_EQ(particleDevice.batches.size(), 2u) << "a batch is drawn once";
    EXPECT_EQ(particles.Stats().systemsDrawn, 2u);
    EXPECT_EQ(particles.Stats().particlesDrawn, 6u);
    // Three upward particles 2 x 4 at the origin after 50 ms at 10 units a second: the top of the
    // first and the foot of it.
    TSpriteCorner corners[4];
    ExpandSpriteRecord(particleDevice.buffer[0], CurrentParticleAxes(), corners);
    // The rise is 10 * 0.05 = 0.5, so the foot stands at 0.5 and the top at 0.5 + 4 = 4.5.
    EXPECT_NEAR(corners[0].at.z, 4.5f, 1e-4f);
    EXPECT_NEAR(corners[3].at.z, 0.5f, 1e-4f);
}

TEST_F(CParticleWorldTest, TracePageShowsTheEmittersWhereTheyStand)
{
    std::unique_ptr<CParticleSys> system = MakeTemplate("EMIT");
    system->sources[0].position = {1.0f, 2.0f, 3.0f};
    Adopt(std::move(system));
    CVI_ParticleSys* visual = world.CreateParticleSys("EMIT", {100.0f, 0.0f, 0.0f});
    ASSERT_NE(visual, nullptr);
    CDebugDrawMgr debug;
    CDebugDrawMgr* const previous = g_pDebugDrawMgr;
    g_pDebugDrawMgr = &debug;
    visual->PrepareRender();
    EXPECT_TRUE(debug.Lines3D().empty()) << "the markers are off by default";
    // The first callback drops the trace text; the second reports only the O key as pressed, which
    // switches the markers on.
    particles.ShowTrace([](const char*) {}, [](char key) { return key == 'O'; });
    visual->PrepareRender();
    ASSERT_FALSE(debug.Lines3D().empty());
    // The visual's 100 plus the emitter's own offset of 1; in z it is 0 plus 3.
    EXPECT_FLOAT_EQ(debug.Lines3D()[0].a.x, 101.0f);
    EXPECT_FLOAT_EQ(debug.Lines3D()[0].a.z, 3.0f);
    EXPECT_EQ(debug.Lines3D()[0].colour, 0xFF00FF00u) << "a running emitter";
    g_pDebugDrawMgr = previous;
}

TEST_F(CParticleWorldTest, ReloadRebuildsEveryParticleVisualFromItsName)
{
    CParticleSys& base = Adopt(MakeTemplate("EMIT"));
    base.useCount = 1; // held here, so that the reload keeps it
    Adopt(MakeTemplate("EMITX"));
    CVI_ParticleSys* visual = world.CreateParticleSys("EMITX", TVec3{});
    ASSERT_NE(visual, nullptr);
    particles.ReloadSystems();
    EXPECT_EQ(visual->Name(), "EMIT");
    EXPECT_EQ(visual->Template(), &base);
    ASSERT_NE(visual->Instance(), nullptr);
    // One use is the hold set above, the other belongs to the visual, which was made as EMITX and
    // stands on EMIT after the reload.
    EXPECT_EQ(base.useCount, 2);
    EXPECT_EQ(world.TimedVisuals().size(), 1u);
    // A system an effect runs itself (out of the world's update list) stays out of it.
    world.RemoveTimedVisual(visual);
    particles.ReloadSystems();
    // The instance is there again although the visual had left the timed list, so a reload does
    // not depend on that list to find its visuals.
    ASSERT_NE(visual->Instance(), nullptr);
    EXPECT_TRUE(world.TimedVisuals().empty());
}

} // namespace
} // namespace WorldTest
