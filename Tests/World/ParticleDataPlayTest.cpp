// Every particle system the game ships, read from DATA.PACK with the real PARTICLES block, plays
// in the runtime on a sloped stand-in ground, always emitting: it gives birth, builds finite
// quads for every live particle, its resting marks reach the decal store, and once its emitters
// stop its particles go and (when it ends itself) so does it.
#include "../Graphics/GraphicsFixture.h"
#include "Graphics/Visual/VI_DecalsCluster.h"
#include "Graphics/World/ParticleRenderer.h"
#include "ParticleFixture.h"

#include <cmath>

namespace WorldTest
{
namespace
{
constexpr const char* kShipped[] = {"ExpGun155",    "ExpGun37",        "ExpGun75",   "ExpGun88",     "ExpRocket",
                                    "ExpGrenade",   "ExpMine",         "ExpBomb",    "FlakBurst",    "HitBullets",
                                    "MuzzleFlash",  "MuzzleFlashBig",  "ShellTrail", "SmokeBurning", "FireWreck",
                                    "SmokeChimney", "SnowSprayTracks", "Footsteps",  "Craters"};

// Every corner the drawing expands the record into stands at a finite place.
bool FiniteCorners(const TParticleSprite& record)
{
    TSpriteCorner corners[4];
    ExpandSpriteRecord(record, CurrentParticleAxes(), corners);
    for (const TSpriteCorner& c : corners)
        if (!std::isfinite(c.at.x) || !std::isfinite(c.at.y) || !std::isfinite(c.at.z) || !std::isfinite(c.u) ||
            !std::isfinite(c.v))
            return false;
    return true;
}

TEST_F(CParticleWorldTest, EveryShippedSystemPlaysLeavesItsMarksAndEnds)
{
    GraphicsTest::CRunFolderPack pack;
    if (!pack.IsOpen())
        GTEST_SKIP() << "the build made no DATA.PACK";
    CDevice3D device3d{TDevice3DSettings{}};
    TTexBlockOptions options;
    options.makeTextures = false;
    CTexBlockMgr blocks(device3d, options);
    ASSERT_EQ(blocks.LoadDTB(), 0) << blocks.LastError();
    ASSERT_EQ(blocks.BuildOrLoadBlocks(), 0) << blocks.LastError();
    CParticleMgr shipped(nullptr, true, &blocks);
    world.SetParticleMgr(&shipped);
    camera.Hooks().groundHeight = [](float x, float) { return 0.01f * x; };

    for (const char* name : kShipped)
    {
        SCOPED_TRACE(name);
        CVI_ParticleSys* visual = world.CreateParticleSysEx(name, nullptr, true, nullptr);
        ASSERT_NE(visual, nullptr);
        visual->SetPosition({100.0f, 200.0f, 3.0f});
        CGPointer_Visual handle;
        handle.Set(visual);
        int32_t mostAlive = 0;
        std::vector<TParticleSprite> records;
        // Five seconds of play, then the emitters stop and a minute passes. The records are
        // written here (drawing would load the block's picture, and there is no device).
        for (int frame = 0; frame < 1300 && handle.Get(); ++frame)
        {
            if (frame == 100)
                visual->StopEmitting();
            Frame(50);
            if (!handle.Get() || visual->dead)
                continue;
            const CParticleSysInst& instance = *visual->Instance();
            mostAlive = std::max(mostAlive, instance.sprites.LiveCount());
            records.resize(static_cast<size_t>(instance.sprites.LiveCount()));
            const uint32_t written = instance.FillSprites(records.data());
            ASSERT_EQ(written, static_cast<uint32_t>(instance.sprites.LiveCount()));
            for (const TParticleSprite& record : records)
                ASSERT_TRUE(FiniteCorners(record));
        }
        Frame(50);
        EXPECT_GT(mostAlive, 0);
        // A system that does not end itself is left empty, for its owner to end.
        if (CVisual* kept = handle.Get())
        {
            EXPECT_FALSE(visual->Template()->selfDestruct) << "still playing a minute after its emitters stopped";
            EXPECT_TRUE(visual->Instance()->IsEmpty());
            KillVisual(kept);
            Frame(50);
        }
    }
    const CParticleRenderer& store = *world.ParticleDecals();
    EXPECT_GT(store.ClusterCount(DECALS_PARTICLES), 0u) << "the craters rest into marks";
    EXPECT_GT(store.ClusterCount(DECALS_FOOTSTEPS), 0u) << "the footsteps rest into marks";
    world.SetParticleMgr(&particles);
}
} // namespace
} // namespace WorldTest
