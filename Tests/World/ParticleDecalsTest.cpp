/*
 * Follows a resting particle into the world's decal store, then checks how the store groups decals
 * into clusters, draws them and retires them. The first test goes the whole way from a falling
 * particle to the picture the device receives; the DecalStoreTest ones hand records straight to
 * the store. Ages there are measured against the real seconds of g_worldClock, which a test sets
 * by hand. A cluster must be asked to draw with Update before the store's Draw.
 */
#include "Graphics/TexBlockMgr.h"
#include "Graphics/Visual/VI_DecalsCluster.h"
#include "Graphics/World/ParticleRenderer.h"
#include "ParticleFixture.h"

#include <algorithm>

namespace WorldTest
{
namespace
{
TEST_F(CParticleWorldTest, RestingParticleOfAMarkingTypeBecomesADecal)
{
    std::unique_ptr<CParticleSys> system = MakeTemplate("MARKS");
    // Without emitters the one particle added below is the only one that can leave a mark.
    system->sources.clear();
    // The 30 seconds become a fade-out of 30,000 ms, and the cluster is looked up under the same
    // 30 further down.
    RestIntoDecals(*system, 10.0f, 30);
    TTexBlock picture;
    system->texBlock = &picture;
    CVisual owner;
    std::unique_ptr<CParticleSysInst> instance = CParticleSysInst::Create(*system, owner, nullptr, &particles);
    // Falling 1 unit at 10 units/s^2 takes about 0.45 s, some nine frames of 50 ms, so the limit
    // of twenty leaves room.
    ASSERT_GE(instance->AddParticle(0, {5.0f, 5.0f, 1.0f}, {}, {}), 0);
    for (int i = 0; i < 20 && instance->sprites.LiveCount() > 0; ++i)
    {
        // The instance belongs to no visual of the world, so Frame only moves the clocks for it
        // and Update is called by hand.
        Frame(50);
        instance->Update();
    }
    EXPECT_EQ(instance->sprites.LiveCount(), 0) << "the rested particle became a decal";

    const CParticleRenderer& store = *world.ParticleDecals();
    EXPECT_EQ(store.ClusterCount(DECALS_FOOTSTEPS), 0u);
    const std::vector<CVI_DecalsCluster*> clusters = store.Clusters(DECALS_PARTICLES, 30);
    ASSERT_EQ(clusters.size(), 1u);
    ASSERT_NE(clusters[0], nullptr);
    EXPECT_EQ(clusters[0]->Count(), 1u);
    // A flat quad at the floor, half the type's 2 x 4 size each way around the resting point.
    const std::vector<TSpriteVertex>& corners = clusters[0]->Vertices();
    ASSERT_EQ(corners.size(), 4u);
    for (const TSpriteVertex& corner : corners)
    {
        EXPECT_EQ(corner.z, 0.0f);
        // The resting point (5, 5) plus and minus half the size: 5 - 1 and 5 + 1 across, 5 - 2 and
        // 5 + 2 along.
        EXPECT_TRUE(corner.x == 4.0f || corner.x == 6.0f);
        EXPECT_TRUE(corner.y == 3.0f || corner.y == 7.0f);
    }
    // Drawn with the picture of the block its frames come from.
    clusters[0]->Update();
    world.ParticleDecals()->Draw(device);
    EXPECT_EQ(device.decalPicture, &picture);
}

// Adds decals without particles. The fixture starts the clock at zero, so a birth time is also the
// real second the decal appears at.
class DecalStoreTest : public CParticleWorldTest
{
protected:
    static TDecalRecord DecalBornAt(float seconds)
    {
        TDecalRecord decal;
        decal.birthTime = seconds;
        return decal;
    }

    // Draws the store with every cluster asking to be drawn (as the grid would have them).
    void DrawAll(CParticleRenderer& store)
    {
        // Only groups with a fade-out of 5 are asked, so a test that draws has to add its decals
        // with 5. Empty entries of the list are skipped.
        for (int32_t layer = 0; layer < kDecalLayers; ++layer)
            for (CVI_DecalsCluster* cluster : store.Clusters(layer, 5))
                if (cluster)
                    cluster->Update();
        store.Draw(device);
    }
};

TEST_F(DecalStoreTest, FillsAClusterWhileItsWindowHoldsTheDecal)
{
    CParticleRenderer& store = *world.ParticleDecals();
    // Both decals expire at 0 + 5 = 5 s, inside the window of the cluster the first one opens.
    ASSERT_TRUE(store.AddDecal(DECALS_FOOTSTEPS, 5, nullptr, DecalBornAt(0.0f)));
    ASSERT_TRUE(store.AddDecal(DECALS_FOOTSTEPS, 5, nullptr, DecalBornAt(0.0f)));
    ASSERT_EQ(store.Clusters(DECALS_FOOTSTEPS, 5).size(), 1u);
    EXPECT_EQ(store.Clusters(DECALS_FOOTSTEPS, 5)[0]->Count(), 2u);
    // Expiring 3,280 s after the cluster was made: past its window, so a second cluster.
    ASSERT_TRUE(store.AddDecal(DECALS_FOOTSTEPS, 5, nullptr, DecalBornAt(3275.0f)));
    EXPECT_EQ(store.Clusters(DECALS_FOOTSTEPS, 5).size(), 2u);
    // Another fade-out time is another group, and so is another picture.
    ASSERT_TRUE(store.AddDecal(DECALS_FOOTSTEPS, 9, nullptr, DecalBornAt(0.0f)));
    // Clusters(layer, fade) gives one group, while ClusterCount adds up the layer: two clusters of
    // fade 5 and one of fade 9.
    EXPECT_EQ(store.ClusterCount(DECALS_FOOTSTEPS), 3u);
    TTexBlock otherPicture;
    ASSERT_TRUE(store.AddDecal(DECALS_FOOTSTEPS, 5, &otherPicture, DecalBornAt(0.0f)));
    EXPECT_EQ(store.ClusterCount(DECALS_FOOTSTEPS), 4u);
    // 7 is no decal layer, and AddDecal answers false.
    EXPECT_FALSE(store.AddDecal(7, 5, nullptr, DecalBornAt(0.0f)));
}

TEST_F(DecalStoreTest, DrawsWithLightingAndDepthWritesOffThenOn)
{
    CParticleRenderer& store = *world.ParticleDecals();
    ASSERT_TRUE(store.AddDecal(DECALS_PARTICLES, 5, nullptr, DecalBornAt(0.0f)));
    // Drops what the device recorded before the draw, so the list below holds the draw alone.
    device.calls.clear();
    DrawAll(store);
    // The new decal is uploaded before it is drawn, and the two states are restored in the reverse
    // of the order they were changed in.
    const std::vector<std::string> expected = {"lighting off", "zwrite off", "decal picture", "upload decals 0 1",
                                               "decals 0 1",   "zwrite on",  "lighting on"};
    EXPECT_EQ(device.calls, expected);
    EXPECT_EQ(store.ClustersDrawn(), 1u);
    EXPECT_EQ(store.DecalsDrawn(), 1u);
}

TEST_F(DecalStoreTest, RetiresEmptyClustersOnlyOnceOld)
{
    CParticleRenderer& store = *world.ParticleDecals();
    ASSERT_TRUE(store.AddDecal(DECALS_FOOTSTEPS, 5, nullptr, DecalBornAt(0.0f)));
    ASSERT_TRUE(store.AddDecal(DECALS_FOOTSTEPS, 5, nullptr, DecalBornAt(3275.0f)));
    const std::vector<CVI_DecalsCluster*> clusters = store.Clusters(DECALS_FOOTSTEPS, 5);
    ASSERT_EQ(clusters.size(), 2u);

    g_worldClock.realSeconds = 10.0f; // the first cluster's decal is gone, but it is young
    DrawAll(store);
    EXPECT_EQ(store.ClusterCount(DECALS_FOOTSTEPS), 2u);
    EXPECT_EQ(clusters[0]->dead, 0);

    // The second decal lives from 3275 to 3280 s, so at 3278 its cluster is still in use.
    g_worldClock.realSeconds = 3278.0f; // old now; the second still shows its decal
    DrawAll(store);
    EXPECT_EQ(store.ClusterCount(DECALS_FOOTSTEPS), 1u);
    EXPECT_EQ(clusters[0]->dead, 1);
    EXPECT_EQ(clusters[1]->dead, 0);
    // A reference to the pass's own list, so it shows what Update removes. Retiring only sets the
    // dead flag; the retired cluster's pointer is not used after Update.
    const std::list<CVisual*>& members = world.Pass(clusters[1]->pass).members;
    world.Update();
    EXPECT_EQ(std::count(members.begin(), members.end(), clusters[1]), 1);
    EXPECT_EQ(members.size(), 1u);
}
} // namespace
} // namespace WorldTest
