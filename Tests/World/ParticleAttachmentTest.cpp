/*
 * Checks how a particle system follows the model visual it is attached to: births at a bone,
 * particles stuck to a reference mesh, and births refused when that mesh is absent. The fixture
 * builds the model and stands its visual at (100, 0, 0). Each test finishes its template first,
 * because Adopt takes it over, then creates the system on the host, steps Frame and reads the live
 * particles back.
 */
#include "../Model/ModelFixtures.h"
#include "Graphics/Particles/ParticleShapes.h"
#include "Graphics/Visual/VI_Obj3D.h"
#include "ParticleFixture.h"

namespace WorldTest
{
namespace
{
// A model of two bones ("root", "arm") and a reference mesh "plate" (one 10 x 10 triangle on
// the ground plane), shown by a model visual the particle systems attach to.
class ParticleAttachmentTest : public CParticleWorldTest
{
protected:
    ParticleAttachmentTest()
    {
        model.file.skeleton = ModelFixtures::TwoBones();
        TRefMeshData plate;
        plate.name = MakeNameKey("plate");
        plate.indices = {0, 1, 2};
        plate.positions = {{0.0f, 0.0f, 0.0f}, {10.0f, 0.0f, 0.0f}, {0.0f, 10.0f, 0.0f}};
        model.file.refMeshes = {plate};
        host.typeCode = VT_OBJ3D;
        host.instance = std::make_unique<TModelInstance>();
        // The skeleton has to be in the model by now: the instance's bones, which a test indexes
        // directly, come from it.
        host.instance->main.Init(&model);
        host.mainModel = host.currentModel = &model;
        host.SetPosDir({100.0f, 0.0f, 0.0f}, TVec3{});
    }

    // Positions of the live sprites of a visual.
    static std::vector<TVec3> Positions(const CVI_ParticleSys& visual)
    {
        // Filled in the pool's walk order, so two results match index by index only while nothing
        // is born or dies between them.
        std::vector<TVec3> out;
        visual.Instance()->sprites.ForEach([&](const TParticle& particle, const TSpriteLook&, int32_t)
                                           { out.push_back(particle.position); });
        return out;
    }

    TModel3D model;
    CVI_Obj3D host;
};

TEST_F(ParticleAttachmentTest, BoneEmitterBirthsAtTheBoneWhereverTheModelStands)
{
    std::unique_ptr<CParticleSys> system = MakeTemplate("GUN");
    TPSysSourceInfo& source = system->sources[0];
    source.hasBone = 1;
    source.bone = MakeNameKey("arm");
    source.creaPartsStart = 1;
    // Without a speed the particle stays at its birth point for the frame that is measured.
    source.iniSpeed = 0.0f;
    Adopt(std::move(system));
    TMatrix4 arm = kIdentityMatrix;
    // Row 3 holds the translation: 5 along x and 2 up, which the host at x = 100 turns into (105,
    // 0, 2).
    arm.At(3, 0) = 5.0f;
    arm.At(3, 2) = 2.0f;
    host.instance->main.bones[1].final = arm;
    CVI_ParticleSys* visual = world.CreateParticleSysEx("GUN", &host, true, nullptr);
    ASSERT_NE(visual, nullptr);
    // The emitter's bone name has been resolved to the index of "arm", the second bone.
    EXPECT_EQ(visual->Instance()->sources[0].bone, 1);
    Frame(50);
    const std::vector<TVec3> at = Positions(*visual);
    ASSERT_EQ(at.size(), 1u);
    EXPECT_FLOAT_EQ(at[0].x, 105.0f);
    EXPECT_FLOAT_EQ(at[0].z, 2.0f);
}

TEST_F(ParticleAttachmentTest, StuckParticlesRideTheirMeshAndLieInItsPlane)
{
    std::unique_ptr<CParticleSys> system = MakeTemplate("STICK");
    TPSysType& type = system->types[0];
    type.run.stick = 1;
    type.run.stickMesh = MakeNameKey("plate");
    // A free particle would drop 10 x 0.05 x 0.05 = 0.025 units in one frame, far more than the
    // 1e-4 allowed below.
    type.run.acceleration = {0.0f, 0.0f, -10.0f};
    auto shape = std::make_unique<TSH_RefMesh>();
    shape->mesh = MakeNameKey("plate");
    system->sources[0].shape = std::move(shape);
    system->sources[0].creaPartsStart = 4;
    Adopt(std::move(system));
    CVI_ParticleSys* visual = world.CreateParticleSysEx("STICK", &host, true, nullptr);
    ASSERT_NE(visual, nullptr);
    Frame(50);
    const std::vector<TVec3> before = Positions(*visual);
    ASSERT_EQ(before.size(), 4u);
    // The host goes from (100, 0, 0) to (130, 20, 0), so each stuck particle must shift by (30,
    // 20).
    host.SetPosDir({130.0f, 20.0f, 0.0f}, TVec3{});
    Frame(50);
    const std::vector<TVec3> after = Positions(*visual);
    ASSERT_EQ(after.size(), 4u);
    for (size_t i = 0; i < after.size(); ++i)
    {
        EXPECT_NEAR(after[i].x - before[i].x, 30.0f, 1e-3f) << i;
        EXPECT_NEAR(after[i].y - before[i].y, 20.0f, 1e-3f) << i;
        EXPECT_NEAR(after[i].z, kRefMeshLift, 1e-4f) << "no fall while stuck";
    }
    const CParticlePool& pool = visual->Instance()->sprites;
    pool.ForEach(
        [&](const TParticle&, const TSpriteLook&, int32_t index)
        {
            EXPECT_EQ(pool.Cold(index).orientation, PORIENT_POLYGON);
            // The plate's corners run (0, 0), (10, 0), (0, 10), which makes its normal point up.
            EXPECT_NEAR(pool.Cold(index).normal.z, 1.0f, 1e-5f);
        });
}

TEST_F(ParticleAttachmentTest, StickingTypeIsNotBornWithoutItsMesh)
{
    std::unique_ptr<CParticleSys> system = MakeTemplate("STICK");
    system->types[0].run.stick = 1;
    // No mesh of the model has this name. The visual is still created; only its four starting
    // births are refused.
    system->types[0].run.stickMesh = MakeNameKey("nosuchmesh");
    system->sources[0].creaPartsStart = 4;
    Adopt(std::move(system));
    CVI_ParticleSys* visual = world.CreateParticleSysEx("STICK", &host, true, nullptr);
    ASSERT_NE(visual, nullptr);
    Frame(50);
    EXPECT_TRUE(visual->Instance()->IsEmpty());
}
} // namespace
} // namespace WorldTest
