/*
 * Turns template text into a CParticleSys and checks what was read: defaults, refusals, converted
 * units, frames, and run and source keys; then it checks the birth points that shapes give. Most
 * reader tests go through LoadText, which parses the text, calls Load and keeps the error flag in
 * lastError. The two answers differ: a missing required key sets lastError while Load returns 0,
 * and refused input makes Load return 1 and leaves no source. Shape tests skip the template and
 * build one shape from its keys; a mesh shape must also be bound to a model before it gives
 * points.
 */
#include "Base/Random.h"
#include "Graphics/Model/Model3D.h"
#include "Graphics/Model/ModelInstance.h"
#include "Graphics/Particles/ParticleShapes.h"
#include "ParticleFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using ParticleTest::CParticleFolderTest;
using ParticleTest::Source;
using ParticleTest::SpriteVis;
using ParticleTest::Template;
using ParticleTest::Type;

class ParticleReader : public CParticleFolderTest
{
};

TEST_F(ParticleReader, AMinimalTemplateTakesTheDefaults)
{
    CParticleSys system;
    ASSERT_EQ(LoadText(system, Template(Type("SMOKE", ".GRAV_ANG ( 0 -90 ) .GRAV 10"), Source())), 0);
    EXPECT_EQ(lastError, 0);
    EXPECT_EQ(system.maxSprites, kParticleUnlimited);
    EXPECT_EQ(system.maxModels, kParticleUnlimited);
    EXPECT_EQ(system.selfDestruct, 1);
    EXPECT_EQ(system.keep, 1);
    EXPECT_EQ(system.lit, 0);
    EXPECT_EQ(system.initialSprites, 100);
    EXPECT_EQ(system.initialModels, 10);
    ASSERT_NE(system.texBlock, nullptr);
    EXPECT_STREQ(system.texBlock->name.text, "PTEST");

    ASSERT_EQ(system.types.size(), 1u);
    const TPSysType& type = system.types[0];
    EXPECT_STREQ(type.name.text, "SMOKE");
    EXPECT_TRUE(type.Emittable());
    EXPECT_NEAR(type.run.acceleration.x, 0.0f, 1e-5f);
    // The angles are heading and elevation in degrees. An elevation of -90 with GRAV 10 gives an
    // acceleration of (0, 0, -10).
    EXPECT_NEAR(type.run.acceleration.z, -10.0f, 1e-5f);
    EXPECT_EQ(type.run.lifetimeMs, -1);
    EXPECT_EQ(type.run.bounce, 0);
    EXPECT_EQ(type.run.bounceHeight, kBounceNone);
    EXPECT_EQ(type.run.bounceSpeedFactor, 1.0f);
    EXPECT_EQ(type.run.stick, 0);
    EXPECT_EQ(type.vis.orientation, PORIENT_CAMERA);
    EXPECT_EQ(type.vis.decalsLayer, DECALS_NONE);
    EXPECT_EQ(type.vis.frames.size(), 6u);

    ASSERT_EQ(system.sources.size(), 1u);
    const TPSysSourceInfo& source = system.sources[0];
    EXPECT_EQ(source.shape->kind, PSHAPE_SPHERE);
    EXPECT_EQ(static_cast<const TSH_Sphere&>(*source.shape).radius, 2.0f);
    EXPECT_EQ(source.interpMove, 1);
    EXPECT_EQ(source.durationMs, -1);
    EXPECT_EQ(source.terrainPlacement, 0);
    EXPECT_EQ(source.freq, 10.0f);
    EXPECT_EQ(source.varFreq, 2.0f);
    EXPECT_EQ(source.position.z, 3.0f);
    // DIR_ANG ( 90 0 ) points along y; the two cross vectors are unit and square to it.
    EXPECT_NEAR(source.direction.y, 1.0f, 1e-5f);
    EXPECT_NEAR(Vec3Length(source.cross1), 1.0f, 1e-4f);
    EXPECT_NEAR(Vec3Dot(source.cross1, source.direction), 0.0f, 1e-4f);
    EXPECT_NEAR(Vec3Dot(source.cross2, source.direction), 0.0f, 1e-4f);
    EXPECT_NEAR(Vec3Dot(source.cross1, source.cross2), 0.0f, 1e-4f);
    // Without PROB_PARTS every particle is of the first type.
    ASSERT_EQ(source.probabilities.size(), 1u);
    EXPECT_EQ(source.probabilities[0], 1.0f);
}

TEST_F(ParticleReader, MissingRequiredKeysAreReportedAndTakeTheirDefaults)
{
    CParticleSys system;
    // No GRAV_ANG: the acceleration points down; no POS, DIR_ANG, VAR_DIR: zeros.
    const std::string source =
        ".SOURCE { .SHAPE { .TYPE \"SPHERE\" .RADIUS 1 } .DISTRIBUTION \"UNIFORM\" .FREQ 1 .VAR_FREQ 0 "
        ".INI_SPEED 1 .VAR_INI_SPEED 0 }";
    ASSERT_EQ(LoadText(system, Template(Type("A", ".GRAV 4"), source)), 0);
    // The load went through, yet the missing keys are flagged here: 0 from Load does not mean that
    // nothing was reported.
    EXPECT_EQ(lastError, 1);
    EXPECT_NEAR(system.types[0].run.acceleration.z, -4.0f, 1e-5f);
    EXPECT_EQ(system.sources[0].position.x, 0.0f);
    // Zero angles are a direction along x, not a vector of no length.
    EXPECT_NEAR(system.sources[0].direction.x, 1.0f, 1e-5f);
}

TEST_F(ParticleReader, RefusedInputFailsTheTemplateAndLeavesNoEmitter)
{
    // Rows replace keys through Source's keys argument, since a second key of the same name would
    // not be read. VAR_FREQ equal to FREQ is the one accepted row and marks the limit, whereas a
    // size spread is refused already when equal: 6 against 6 in the second number. LAST_FRAME 7
    // lies past 5, the last index of the six frames.
    struct TCase
    {
        const char* what;
        std::string text;
        int result;
    } cases[] = {
        {"VAR_FREQ above FREQ", Template(Type("A"), Source("", ".FREQ 4 .VAR_FREQ 4.5 .INI_SPEED 1 .VAR_INI_SPEED 0")),
         1},
        {"VAR_FREQ equal to FREQ", Template(Type("A"), Source("", ".FREQ 4 .VAR_FREQ 4 .INI_SPEED 1 .VAR_INI_SPEED 0")),
         0},
        {"CENTERED with USE_HOTSPOT", Template(Type("A", ".GRAV 1", SpriteVis(".CENTERED YES .USE_HOTSPOT YES"))), 1},
        {"unknown SHAPE",
         Template(Type("A"),
                  Source("", ".FREQ 1 .VAR_FREQ 0 .INI_SPEED 1 .VAR_INI_SPEED 0", ".SHAPE { .TYPE \"CONE\" }")),
         1},
        {"unknown DISTRIBUTION",
         Template(Type("A"), Source("", ".FREQ 1 .VAR_FREQ 0 .INI_SPEED 1 .VAR_INI_SPEED 0",
                                    ".SHAPE { .TYPE \"SPHERE\" .RADIUS 1 }", "GAUSSIAN")),
         1},
        {"no frames", Template(Type("A", ".GRAV 1", SpriteVis("", "NOPE"))), 1},
        {"PROB_PARTS of an unknown type", Template(Type("A"), Source(".PROB_PARTS { .B 1 }")), 1},
        {"PROB_PARTS not a number", Template(Type("A"), Source(".PROB_PARTS { .A \"much\" }")), 1},
        {"a number given as a list", Template(Type("A"), Source(".CREA_PARTS_START ( 1 2 )")), 1},
        {"a shape's radius given as a list",
         Template(Type("A"), Source("", ".FREQ 1 .VAR_FREQ 0 .INI_SPEED 1 .VAR_INI_SPEED 0",
                                    ".SHAPE { .TYPE \"SPHERE\" .RADIUS ( 1 2 ) }")),
         1},
        {"a box corner of two numbers",
         Template(Type("A"), Source("", ".FREQ 1 .VAR_FREQ 0 .INI_SPEED 1 .VAR_INI_SPEED 0",
                                    ".SHAPE { .TYPE \"BOXL\" .CORNER ( 1 2 ) }")),
         1},
        {"FIRST_FRAME above LAST_FRAME", Template(Type("A", ".GRAV 1", SpriteVis(".FIRST_FRAME 4 .LAST_FRAME 2"))), 1},
        {"LAST_FRAME past the frames", Template(Type("A", ".GRAV 1", SpriteVis(".LAST_FRAME 7"))), 1},
        {"size spread as large as the size", Template(Type("A", ".GRAV 1", SpriteVis(".VAR_SIZE_WORLD ( 1 6 )"))), 1},
        {"no RUN block", Template(".A { " + SpriteVis() + " }"), 1},
        {"empty PARTICLES", Template(""), 1},
        {"empty SOURCES", Template(Type("A"), ""), 1},
    };
    for (const TCase& c : cases)
    {
        CParticleSys system;
        EXPECT_EQ(LoadText(system, c.text), c.result) << c.what;
        EXPECT_EQ(system.sources.empty(), c.result != 0) << c.what;
    }
}

TEST_F(ParticleReader, SourcesStopAtTheFirstFailingOne)
{
    CParticleSys system;
    // VAR_FREQ 2 above FREQ 1 is refused. With a good source on each side, the empty list shows
    // that the one already read is dropped too.
    const std::string bad = Source("", ".FREQ 1 .VAR_FREQ 2 .INI_SPEED 1 .VAR_INI_SPEED 0");
    EXPECT_EQ(LoadText(system, Template(Type("A"), Source() + bad + Source())), 1);
    EXPECT_TRUE(system.sources.empty());
}

TEST_F(ParticleReader, DurationIsMillisecondsOrEndless)
{
    // Seconds become whole milliseconds by cutting, not rounding: 0.0019 s is 1.9 ms and gives 1.
    // The three spellings of INFINITE give -1, which stays distinct from a duration of 0.
    struct TCase
    {
        const char* text;
        int32_t ms;
    } cases[] = {{"\"INFINITE\"", -1}, {"\"infinite\"", -1}, {"\"Infinite\"", -1}, {"0", 0},
                 {"2.5", 2500},        {"0.0019", 1}};
    for (const TCase& c : cases)
    {
        CParticleSys system;
        ASSERT_EQ(LoadText(system, Template(Type("A"), Source(std::string(".DURATION ") + c.text))), 0) << c.text;
        EXPECT_EQ(system.sources[0].durationMs, c.ms) << c.text;
    }
}

TEST_F(ParticleReader, FramesAreCountedUntilTheFirstMissingNumber)
{
    // FIRST_FRAME and LAST_FRAME narrow the range, not the list, which keeps its six frames.
    // LAST_FRAME 0 stands for the last one there is, so it gives 5. The GAP set has 00, 01 and 03,
    // so counting ends at 2 and GAP_03 is not reached.
    struct TCase
    {
        std::string vis;
        size_t frames;
        int32_t first, last;
    } cases[] = {
        {SpriteVis(), 6, 0, 5},
        {SpriteVis(".FIRST_FRAME 2 .LAST_FRAME 0"), 6, 2, 5},
        {SpriteVis(".FIRST_FRAME 1 .LAST_FRAME 3"), 6, 1, 3},
        {SpriteVis("", "GAP"), 2, 0, 1},
    };
    for (const TCase& c : cases)
    {
        CParticleSys system;
        ASSERT_EQ(LoadText(system, Template(Type("A", ".GRAV 1", c.vis))), 0) << c.vis;
        const TPSysVisInfo& vis = system.types[0].vis;
        EXPECT_EQ(vis.frames.size(), c.frames) << c.vis;
        EXPECT_EQ(vis.firstFrame, c.first) << c.vis;
        EXPECT_EQ(vis.lastFrame, c.last) << c.vis;
    }
}

TEST_F(ParticleReader, FramesKeepTheirRectanglesAndAnchors)
{
    // Anchors are fractions of the picture, with y taken from its bottom edge and negative above
    // it. The hot spot (2, 6) of an 8 by 8 picture gives 2/8 = 0.25 and (6 - 8)/8 = -0.25; without
    // a key the anchor is the middle of the bottom edge.
    struct TCase
    {
        const char* keys;
        float anchorX, anchorY;
    } cases[] = {{"", 0.5f, 0.0f}, {".CENTERED YES", 0.5f, -0.5f}, {".USE_HOTSPOT YES", 2.0f / 8.0f, (6.0f - 8) / 8}};
    for (const TCase& c : cases)
    {
        CParticleSys system;
        ASSERT_EQ(LoadText(system, Template(Type("A", ".GRAV 1", SpriteVis(c.keys)))), 0) << c.keys;
        const TPSysFrame& frame = system.types[0].vis.frames[3];
        const TTexEntry* entry = system.texBlock->FindFirstEntry(MakeNameKey("FX_03"));
        ASSERT_NE(entry, nullptr);
        // The frame points at the block's own entry, so the block must outlive the template that
        // uses it.
        EXPECT_EQ(frame.entry, entry);
        EXPECT_EQ(frame.u0, entry->u0);
        EXPECT_EQ(frame.v1, entry->v0 + entry->dv);
        EXPECT_FLOAT_EQ(frame.anchorX, c.anchorX) << c.keys;
        EXPECT_FLOAT_EQ(frame.anchorY, c.anchorY) << c.keys;
    }
}

TEST_F(ParticleReader, OrientationAndAnglesFollowTheirKeys)
{
    // A rotation key, even a starting angle with no speed, makes the sprite ROTATING; HORIZONTAL
    // wins over that but keeps the speed. Speeds are stored in radians: 90 degrees is 1.5707963,
    // and 270 becomes 270 - 360 = -90.
    struct TCase
    {
        const char* keys;
        uint8_t orientation;
        float rotSpeed; // radians per second
    } cases[] = {
        {".ROTSPEED 90", PORIENT_ROTATING, 1.5707963f},
        {".ROTSPEED 270", PORIENT_ROTATING, -1.5707963f}, // wrapped into [-180, 180)
        {".ROTANG_INI 10", PORIENT_ROTATING, 0.0f},
        {".ROTSPEED 90 .HORIZONTAL YES", PORIENT_HORIZONTAL, 1.5707963f},
    };
    for (const TCase& c : cases)
    {
        CParticleSys system;
        ASSERT_EQ(LoadText(system, Template(Type("A", ".GRAV 1", SpriteVis(c.keys)))), 0) << c.keys;
        EXPECT_EQ(system.types[0].vis.orientation, c.orientation) << c.keys;
        EXPECT_NEAR(system.types[0].vis.rotSpeed, c.rotSpeed, 1e-5f) << c.keys;
    }
}

TEST_F(ParticleReader, RunKeysSetBouncingStickingAndStoppingParticles)
{
    CParticleSys system;
    const std::string types =
        Type("ROCK", ".GRAV_ANG ( 0 -90 ) .GRAV 9.8 .TIME 1.5 .VAR_TIME 0.25 .BOUNCE_HEIGHT_FLOOR YES "
                     ".BOUNCE_SPEED_FACTOR 0 .BOUNCE_ANGLE_VAR 90") +
        Type("DUST", ".GRAV_ANG ( 0 90 ) .GRAV 1 .BOUNCE_HEIGHT 2.5 .STICK_MESH \"hull\"");
    ASSERT_EQ(LoadText(system, Template(types, Source(".PROB_PARTS { .DUST 0.25 .ROCK 0.75 }"))), 0);
    const TPSysRunInfo& rock = system.types[0].run;
    // Times are given in seconds and kept in milliseconds: 1.5 becomes 1500 and 0.25 becomes 250.
    EXPECT_EQ(rock.lifetimeMs, 1500);
    EXPECT_EQ(rock.varLifetimeMs, 250);
    EXPECT_EQ(rock.bounce, 1);
    EXPECT_EQ(rock.bounceHeightFloor, 1);
    // A floor on the ground without a height lies on the ground.
    EXPECT_EQ(rock.bounceHeight, 0.0f);
    EXPECT_NEAR(rock.bounceAngleVar, 1.5707963f, 1e-5f);
    const TPSysRunInfo& dust = system.types[1].run;
    EXPECT_EQ(dust.bounce, 1);
    EXPECT_EQ(dust.bounceHeight, 2.5f);
    EXPECT_EQ(dust.bounceHeightFloor, 0);
    // STICK_MESH alone turns sticking on, and the mesh name is kept in upper case.
    EXPECT_EQ(dust.stick, 1);
    EXPECT_STREQ(dust.stickMesh.text, "HULL");
    EXPECT_NEAR(dust.acceleration.z, 1.0f, 1e-5f);
    EXPECT_EQ(system.hasStoppingParticles, 1);
    // Probabilities follow the order of the types, not of the keys: DUST is written first in
    // PROB_PARTS but is type 1, so its 0.25 comes second.
    const std::vector<float> expected{0.75f, 0.25f};
    EXPECT_EQ(system.sources[0].probabilities, expected);
    EXPECT_EQ(system.FindType(MakeNameKey("dust")), 1);
    EXPECT_EQ(system.FindType(MakeNameKey("FIRE")), -1);
}

TEST_F(ParticleReader, ModelTypesLoadButAreNeverEmittedAndTheLoadSaysSo)
{
    CParticleSys system;
    const std::string model = ".VIS { .TYPE \"MODEL3D\" .MODEL3D \"Tank\" .ANIM \"Idle\" .SHOW_MESH \"hull\" "
                              ".BONE_PARENT \"hull\" .PARTICLESYS \"SmokeBurning\" .PARTICLESYS_POS ( 0 0 1 ) }";
    testing::internal::CaptureStderr();
    ASSERT_EQ(LoadText(system, Template(Type("WRECK", ".GRAV_ANG ( 0 -90 ) .GRAV 1", model) + Type("SMOKE"))), 0);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("particle type WRECK is MODEL3D, which is not shown: it is never emitted\n"), std::string::npos)
        << said;
    EXPECT_EQ(said.find("SMOKE"), std::string::npos) << "a sprite type loads without a word";
    EXPECT_EQ(lastError, 0);
    EXPECT_EQ(system.hasModelParticles, 1);
    EXPECT_EQ(system.types[0].vis.type, PVIS_MODEL3D);
    EXPECT_STREQ(system.types[0].vis.particleSys.text, "SMOKEBURNING");
    EXPECT_EQ(system.types[0].vis.particleSysPos.z, 1.0f);
    // The model type keeps its place in types, so the sprite after it is index 1; Emittable is
    // what tells them apart.
    EXPECT_FALSE(system.types[0].Emittable());
    EXPECT_TRUE(system.types[1].Emittable());
}

TEST_F(ParticleReader, SourceKeysAreRead)
{
    CParticleSys system;
    const std::string extra = ".BONE \"cannon\" .INTERP_MOVE NO .CREA_PARTS_START 12 .VAR_PARTS_START 3 "
                              ".DURATION 0.5 .VAR_DURATION 0.1 .VAR_ZOFFSET_TERRAIN 0.5 .ZOFFSET_ACCURATE YES";
    ASSERT_EQ(LoadText(system, Template(Type("A"), Source(extra))), 0);
    const TPSysSourceInfo& s = system.sources[0];
    EXPECT_EQ(s.hasBone, 1);
    EXPECT_STREQ(s.bone.text, "CANNON");
    EXPECT_EQ(s.interpMove, 0);
    EXPECT_EQ(s.creaPartsStart, 12);
    EXPECT_EQ(s.varPartsStart, 3);
    // The duration is turned into milliseconds, but its spread stays in seconds, so the two cannot
    // be added as they stand.
    EXPECT_EQ(s.durationMs, 500);
    EXPECT_FLOAT_EQ(s.varDuration, 0.1f);
    // The spread and the accuracy key are enough to switch terrain placement on; the offset itself
    // was not given and stays 0.
    EXPECT_EQ(s.terrainPlacement, 1);
    EXPECT_EQ(s.zOffsetTerrain, 0.0f);
    EXPECT_EQ(s.varZOffsetTerrain, 0.5f);
    EXPECT_EQ(s.zOffsetAccurate, 1);
    EXPECT_NEAR(s.varDir, 10.0f * 0.017453292f, 1e-6f);
}

TEST_F(ParticleReader, ParticlesOffLeavesNoSource)
{
    CParticleSys system;
    EXPECT_EQ(LoadText(system, Template(), false), 0);
    EXPECT_EQ(system.types.size(), 1u);
    EXPECT_TRUE(system.sources.empty());
}

TEST_F(ParticleReader, ANameWithAnExtensionLoadsTheFileBeforeTheDot)
{
    WriteTemplate("Smoke", Template());
    CParticleSys system;
    // The name is cut at its first dot. Cut at the last one, it would ask for PSYS_Smoke.old.DTB,
    // which the test did not write.
    EXPECT_EQ(system.LoadByName("Smoke.old.DTB", m_blocks.get()), 0);
    EXPECT_EQ(system.loaded, 1);
    EXPECT_STREQ(system.name.text, "SMOKE");
    EXPECT_EQ(system.sources.size(), 1u);

    CParticleSys missing;
    EXPECT_EQ(missing.LoadByName("Nowhere", m_blocks.get()), 1);
    EXPECT_EQ(missing.loaded, 0);
    EXPECT_TRUE(missing.sources.empty());
}

TEST_F(ParticleReader, AnUnknownTextureBlockTakesTheDefaultBlock)
{
    CParticleSys system;
    const std::string text = "{ .TEXBLOCK \"NOWHERE\" .PARTICLES { " + Type("A", ".GRAV 1", SpriteVis("", "PINKY")) +
                             " } .SOURCES { " + Source() + " } }";
    LoadText(system, text);
    EXPECT_EQ(system.texBlock, m_blocks->DefaultBlock());
}

// Shapes: every birth point lies where its shape says.
class ParticleShapes : public CParticleFolderTest
{
protected:
    // Builds one shape from its keys: TYPE picks the class, then Init reads the rest from the same
    // node. An unknown TYPE gives null. The reader ends with this function, so a shape must not
    // hold on to the nodes it was read from.
    std::unique_ptr<TParticleShape> Shape(const std::string& keys)
    {
        CDtbReader reader;
        EXPECT_EQ(reader.ParseText("{ " + keys + " }"), 0);
        const TDtbNode* type = FindDtbChild(reader.Root(), "TYPE", nullptr, false);
        std::unique_ptr<TParticleShape> shape = CreateParticleShape(type ? type->value : nullptr);
        if (shape)
            EXPECT_EQ(shape->Init(reader.Root(), nullptr), 0);
        return shape;
    }
    TParticleShapeContext m_context;
};

TEST_F(ParticleShapes, PointsLieInsideTheirShape)
{
    DisplayRandom().Seed(7);
    // A centre away from the origin catches a shape that leaves it out of its points.
    const TVec3 centre{10.0f, 20.0f, 30.0f};
    // The distribution sets how far out points may lie: RAIZ must put the points of a sphere of
    // radius 3 at distance 1 from the centre, and LINEAL must put those of the box on the centre
    // itself. The box runs from (-1, -2, 0) to (1, 2, 1), corner plus extent. The circle reaches 5
    // + 1 = 6 and stays flat.
    struct TCase
    {
        const char* keys;
        int32_t distribution;
        std::function<bool(const TVec3& offset)> inside;
    } cases[] = {
        {".TYPE \"SPHERE\" .RADIUS 3", PDIST_UNIFORM, [](const TVec3& o) { return Vec3Length(o) <= 3.0f + 1e-4f; }},
        {".TYPE \"SPHERE\" .RADIUS 3", PDIST_RAIZ,
         [](const TVec3& o) { return std::fabs(Vec3Length(o) - 1.0f) < 1e-4f; }},
        {".TYPE \"BOXL\" .CORNER ( -1 -2 0 ) .EXTENT ( 2 4 1 )", PDIST_UNIFORM,
         [](const TVec3& o) { return o.x >= -1 && o.x <= 1 && o.y >= -2 && o.y <= 2 && o.z >= 0 && o.z <= 1 + 1e-5f; }},
        {".TYPE \"BOXL\" .CORNER ( -1 -2 0 ) .EXTENT ( 2 4 1 )", PDIST_LINEAL,
         [](const TVec3& o) { return Vec3Length(o) == 0.0f; }},
        {".TYPE \"CIRCLE\" .RADIUS 5 .VAR_RADIUS 1", PDIST_CUADRATIC,
         [](const TVec3& o) { return o.z == 0.0f && std::hypot(o.x, o.y) <= 6.0f + 1e-4f; }},
    };
    for (const TCase& c : cases)
    {
        std::unique_ptr<TParticleShape> shape = Shape(c.keys);
        ASSERT_NE(shape, nullptr) << c.keys;
        EXPECT_TRUE(shape->IsReady(m_context));
        EXPECT_FALSE(shape->UsesMesh());
        float farthest = 0.0f;
        for (int i = 0; i < 200; ++i)
        {
            const TVec3 offset = Vec3Sub(shape->GetPoint(centre, c.distribution, m_context, 0, nullptr), centre);
            ASSERT_TRUE(c.inside(offset)) << c.keys << " " << offset.x << " " << offset.y << " " << offset.z;
            farthest = std::max(farthest, Vec3Length(offset));
        }
        // A uniform shape that gave the centre each time would pass the tests of inside, so its
        // points must also reach some distance. The other distributions are left out because
        // LINEAL does stay on the centre.
        if (c.distribution == PDIST_UNIFORM)
            EXPECT_GT(farthest, 0.5f) << c.keys;
    }
    EXPECT_EQ(CreateParticleShape("CONE"), nullptr);
}

TEST_F(ParticleShapes, AMeshShapeBindsToTheAttachedModelsMeshAndBirthsOnItsTriangles)
{
    std::unique_ptr<TParticleShape> shape = Shape(".TYPE \"REFMESH\" .MESH \"muzzle\"");
    ASSERT_NE(shape, nullptr);
    EXPECT_TRUE(shape->UsesMesh());
    std::vector<int32_t> bound;
    // The context holds a pointer to this list, where Bind stores the mesh index found for a
    // source.
    m_context.boundMeshes = &bound;
    EXPECT_FALSE(shape->IsReady(m_context));
    EXPECT_EQ(shape->Bind(m_context, 1), 1) << "no model attached";

    TModel3D model;
    TRefMeshData exhaust;
    // exhaust comes first so that muzzle has index 1, which a left-over 0 cannot pass for.
    MakeNameKey(exhaust.name, "exhaust");
    TRefMeshData muzzle;
    MakeNameKey(muzzle.name, "muzzle");
    // One triangle in the plane z = 2.
    muzzle.positions = {{0, 0, 2}, {4, 0, 2}, {0, 4, 2}};
    muzzle.indices = {0, 1, 2};
    model.file.refMeshes = {exhaust, muzzle};
    TModelInstanceState state;
    state.Init(&model);
    m_context.model = &model;
    m_context.state = &state;
    // The model stands at x = 100, so points given in its own space instead of the world's would
    // fail the bounds below.
    m_context.world = TranslationMatrix(100, 0, 0);
    // The second argument is the place in the list: binding 1 makes it two long, with the mesh
    // index in entry 1.
    ASSERT_EQ(shape->Bind(m_context, 1), 0);
    ASSERT_EQ(bound.size(), 2u);
    EXPECT_EQ(bound[1], 1);
    EXPECT_TRUE(shape->IsReady(m_context));
    for (int i = 0; i < 50; ++i)
    {
        TParticleMeshPlace place;
        const TVec3 p = shape->GetPoint({}, PDIST_UNIFORM, m_context, 1, &place);
        EXPECT_EQ(place.mesh, 1);
        EXPECT_EQ(place.triangle, 0);
        // Points are raised off the triangle by kRefMeshLift, here along z as the triangle lies
        // flat.
        EXPECT_NEAR(p.z, 2.0f + kRefMeshLift, 1e-5f);
        EXPECT_GE(p.x, 100.0f - 1e-4f);
        // With the 100 taken off, x + y = 4 is the triangle's long side, from (4, 0) to (0, 4).
        EXPECT_LE(p.x - 100.0f + p.y, 4.0f + 1e-4f);
    }

    TModel3D other;
    m_context.model = &other;
    EXPECT_EQ(shape->Bind(m_context, 0), 1) << "a model without the mesh";
}
} // namespace
