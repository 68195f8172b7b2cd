// Every particle-system file the game ships loads from DATA.PACK with the PARTICLES block's
// real layout, with no missing key, and the set together uses what the reader offers; the ground
// marks its particles leave last as long as their fade-out says.
#include "Base/Dtb.h"
#include "Graphics/Particles/ParticleShapes.h"
#include "Graphics/Visual/VI_DecalsCluster.h"
#include "GraphicsFixture.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

namespace
{
// The template names of the files under Data/DATA/SCRIPTS/PARTICLES/.
std::set<std::string> ShippedNames()
{
    std::set<std::string> names;
    const std::filesystem::path folder =
        std::filesystem::path(TestSupport::SourceDir()) / "Data/DATA/SCRIPTS/PARTICLES";
    for (const auto& entry : std::filesystem::directory_iterator(folder))
    {
        const std::string file = entry.path().filename().string();
        // rfind with position 0 matches only a prefix, and both tests are case-sensitive. Passing
        // them guarantees at least nine characters, so the subtraction below can't wrap:
        // "PSYS_ExpGun155.DTB" has 18, and substr(5, 9) leaves "ExpGun155".
        if (file.rfind("PSYS_", 0) == 0 && entry.path().extension() == ".DTB")
            names.insert(file.substr(5, file.size() - 9));
    }
    return names;
}

// Takes the names from the source tree but opens each file by its kParticleFolder path, so a file
// that is listed but can't be opened fails the test. The sets and flags gather over all files and
// are judged only after the loop.
TEST(ParticleData, EveryShippedTemplateLoadsFromThePackWithItsFrames)
{
    GraphicsTest::CRunFolderPack pack;
    if (!pack.IsOpen())
        GTEST_SKIP() << "the build made no DATA.PACK";
    CDevice3D device{TDevice3DSettings{}};
    TTexBlockOptions options;
    // The test reads only the blocks' layout, never their pictures.
    options.makeTextures = false;
    CTexBlockMgr blocks(device, options);
    ASSERT_EQ(blocks.LoadDTB(), 0) << blocks.LastError();
    ASSERT_EQ(blocks.BuildOrLoadBlocks(), 0) << blocks.LastError();
    ASSERT_NE(blocks.FindBlock(MakeNameKey("PARTICLES")), nullptr);

    // The list is a minimum: further files in the folder are allowed, and they go through the same
    // checks below.
    const std::set<std::string> names = ShippedNames();
    for (const char* expected :
         {"ExpGun155", "ExpGun37", "ExpGun75", "ExpGun88", "ExpRocket", "ExpGrenade", "ExpMine", "ExpBomb", "FlakBurst",
          "HitBullets", "MuzzleFlash", "MuzzleFlashBig", "ShellTrail", "SmokeBurning", "FireWreck", "SmokeChimney",
          "SnowSprayTracks", "Footsteps", "Craters"})
        EXPECT_EQ(names.count(expected), 1u) << expected;

    std::set<int32_t> shapes, distributions, layers;
    bool bounce = false, rest = false, bone = false, terrain = false, rotating = false, endless = false;
    for (const std::string& name : names)
    {
        const std::string path = std::string(kParticleFolder) + "PSYS_" + name + ".DTB";
        CDtbReader reader;
        // A failed open ends the whole test, so the later files and the totals after the loop go
        // unchecked.
        ASSERT_EQ(OpenDtbFile(reader, path.c_str(), false, false), 0) << path << ": " << reader.SyntaxError();
        // Declared inside the loop, so an error in one file isn't reported against the next.
        int32_t error = 0;
        TDtbReadCtx ctx;
        ctx.sourceFile = path.c_str();
        ctx.error = &error;
        CParticleSys system;
        EXPECT_EQ(system.Load(reader.Root(), &ctx, &blocks, true), 0) << name;
        EXPECT_EQ(error, 0) << name << ": a required key is missing or malformed";
        EXPECT_STREQ(system.texBlockName.text, "PARTICLES") << name;
        EXPECT_FALSE(system.types.empty()) << name;
        EXPECT_FALSE(system.sources.empty()) << name;
        for (const TPSysType& type : system.types)
        {
            EXPECT_TRUE(type.Emittable()) << name << " " << type.name.text;
            EXPECT_FALSE(type.vis.frames.empty()) << name << " " << type.name.text;
            bounce = bounce || type.run.bounce;
            // A zero speed factor counts only together with bounce; on a type that doesn't bounce
            // it says nothing about coming to rest.
            rest = rest || (type.run.bounce && type.run.bounceSpeedFactor == 0.0f);
            rotating = rotating || type.vis.orientation == PORIENT_ROTATING;
            if (type.vis.decalsLayer != DECALS_NONE)
            {
                layers.insert(type.vis.decalsLayer);
                // A decal lives for its fade-out in whole seconds, which its packing must hold.
                EXPECT_LE(static_cast<float>(type.vis.fadeOutMs / 1000), kDecalLongestLifetime)
                    << name << " " << type.name.text << ": its decals would fade out early";
            }
        }
        for (const TPSysSourceInfo& source : system.sources)
        {
            // The probabilities needn't add up to 1, but an empty or all-zero list fails.
            float sum = 0.0f;
            for (float p : source.probabilities)
                sum += p;
            EXPECT_GT(sum, 0.0f) << name;
            shapes.insert(source.shape->kind);
            distributions.insert(source.distribution);
            bone = bone || source.hasBone;
            terrain = terrain || source.terrainPlacement;
            // A negative duration marks a source that never ends.
            endless = endless || source.durationMs < 0;
        }
        CloseDtbFile(reader);
    }
    // The counts are exact, so a kind no shipped file uses fails here, and so does an additional
    // one. DECALS_NONE was never inserted, so it isn't among the two layers.
    EXPECT_EQ(shapes.size(), 4u) << "every shape";
    EXPECT_EQ(distributions.size(), 4u) << "every distribution";
    EXPECT_EQ(layers.size(), 2u) << "both decal layers";
    EXPECT_TRUE(bounce);
    EXPECT_TRUE(rest);
    EXPECT_TRUE(bone);
    EXPECT_TRUE(terrain);
    EXPECT_TRUE(rotating);
    EXPECT_TRUE(endless);
}
} // namespace
