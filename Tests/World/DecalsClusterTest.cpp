/*
 * Checks the ground-decal clusters a world makes: how a decal's alpha and times are packed into
 * its vertex colour, which decals a cluster takes, and what it uploads and draws as time passes.
 * The tests set the world's real-time clock by hand, add decals and draw, then compare the calls
 * the recording device logged. TakeCalls also empties that log, so a check sees just what happened
 * since the last one.
 */
#include "Graphics/Visual/VI_DecalsCluster.h"

#include "Graphics/World/WorldClock.h"
#include "MarksFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace
{
// A cluster made by the world's factory on the recording device, with the world's real-time
// clock set by the test.
class DecalsCluster : public WorldTest::CMarksTest
{
protected:
    CVI_DecalsCluster& MakeAt(float seconds)
    {
        g_worldClock.realSeconds = seconds;
        return *world->CreateDecalsCluster(1, 2);
    }

    // A unit square decal at (x, y) born at `birth` living `lifetime` seconds.
    static TDecalRecord Square(float x, float y, float birth, float lifetime, float alpha = 1.0f)
    {
        TDecalRecord decal;
        decal.corners[0] = {x, y, 0.0f};
        decal.corners[1] = {x + 1.0f, y, 0.0f};
        decal.corners[2] = {x + 1.0f, y + 1.0f, 0.0f};
        decal.corners[3] = {x, y + 1.0f, 0.0f};
        const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        std::copy(&uv[0][0], &uv[0][0] + 8, &decal.uv[0][0]);
        decal.birthTime = birth;
        decal.lifetime = lifetime;
        decal.alpha = alpha;
        return decal;
    }
};

using Calls = std::vector<std::string>;
} // namespace

// Times are held in fifths of a second, birth (from the cluster's creation) in 14 bits and
// lifetime in 10. Red and green take their low bytes; blue holds the lifetime's top two bits above
// the birth's top six. Birth 60 s is 300 = 0x12C and lifetime 100 s is 500 = 0x1F4, so red is 2C,
// green F4 and blue 0x40 + 1. Ten bits end at 1023, hence the limit of 204.6 s.
TEST(DecalDiffuse, PacksAlphaBirthAndLifetimeInFifthsOfASecond)
{
    struct TCase
    {
        const char* what;
        float birth, lifetime, alpha, creation;
        uint32_t packed;
    };
    const TCase cases[] = {
        {"nothing yet", 0.0f, 0.0f, 1.0f, 0.0f, 0xFF000000u},
        {"low bytes only", 11.0f, 2.0f, 0.5f, 10.0f, 0x7F050A00u},
        {"high bits in blue", 60.0f, 100.0f, 1.0f, 0.0f, 0xFF2CF441u},
        {"the last birth of the window", 3276.6f, 0.2f, 0.0f, 0.0f, 0x00FF013Fu},
        {"a birth before the cluster counts as its creation", 4.0f, 1.0f, 1.0f, 5.0f, 0xFF000500u},
        {"the longest lifetime that fits", 0.0f, 204.6f, 1.0f, 0.0f, 0xFF00FFC0u},
        {"204.8 s is held to 204.6 s", 0.0f, 204.8f, 1.0f, 0.0f, 0xFF00FFC0u},
        {"an hour is held to 204.6 s", 0.0f, 3600.0f, 1.0f, 0.0f, 0xFF00FFC0u},
        {"alpha out of range is held to 0..1", 0.0f, 0.0f, 7.0f, 0.0f, 0xFF000000u},
        {"a lifetime that is not a number is none", 0.0f, std::numeric_limits<float>::quiet_NaN(), 1.0f, 0.0f,
         0xFF000000u},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(PackDecalDiffuse(c.birth, c.lifetime, c.alpha, c.creation), c.packed) << c.what;
}

TEST_F(DecalsCluster, TheFactoryMakesALinkedClusterWithItsBufferAndTheClocksTime)
{
    CVI_DecalsCluster& cluster = MakeAt(42.5f);
    EXPECT_EQ(cluster.typeCode, VT_DECALS_CLUSTER);
    EXPECT_EQ(cluster.layer, 1);
    EXPECT_EQ(cluster.second, 2);
    EXPECT_EQ(cluster.CreationTime(), 42.5f);
    EXPECT_EQ(cluster.gridMode, static_cast<uint32_t>(GRID_SEVERAL));
    EXPECT_EQ(cluster.Count(), 0u);
    const auto& members = world->Pass(cluster.pass).members;
    EXPECT_NE(std::find(members.begin(), members.end(), &cluster), members.end());
    EXPECT_EQ(TakeCalls(), Calls{"decal buffer 16384"});
}

// The window ends 3276.6 s after creation, the 16383 fifths that the birth's 14 bits can hold, so
// the cluster made at 100 s takes expiries up to 3376.6 s.
TEST_F(DecalsCluster, AcceptsDecalsExpiringWithinItsWindowAndBelowItsCapacity)
{
    CVI_DecalsCluster& cluster = MakeAt(0.0f);
    EXPECT_TRUE(cluster.Accepts(3276.6f));
    EXPECT_FALSE(cluster.Accepts(std::nextafter(3276.6f, 4000.0f)));
    // A NaN compares false with any limit, so a check for "too late" alone would let it in.
    EXPECT_FALSE(cluster.Accepts(std::numeric_limits<float>::quiet_NaN()));

    CVI_DecalsCluster& later = MakeAt(100.0f);
    EXPECT_TRUE(later.Accepts(3376.6f));
    EXPECT_FALSE(later.Accepts(3377.0f));

    for (uint32_t i = 0; i < CVI_DecalsCluster::kCapacity; ++i)
        cluster.AddDecal(Square(0, 0, 0, 1));
    EXPECT_FALSE(cluster.Accepts(1.0f));
    // One more is dropped rather than written past the arrays.
    cluster.AddDecal(Square(0, 0, 0, 1));
    EXPECT_EQ(cluster.Count(), CVI_DecalsCluster::kCapacity);
    EXPECT_EQ(cluster.Vertices().size(), size_t{CVI_DecalsCluster::kCapacity} * 4);
}

// Corner 0 of the first decal becomes the position and stays it. The radius expected here is the
// distance from there to a later decal's corner 0: (103, 204) lies 3 and 4 away, giving 5; the
// nearer (101, 201) changes nothing; (100, 190) raises it to 10.
TEST_F(DecalsCluster, TheFirstDecalPlacesTheClusterAndTheFarthestCornerSetsItsReach)
{
    CVI_DecalsCluster& cluster = MakeAt(10.0f);
    cluster.AddDecal(Square(100, 200, 11, 2, 0.5f));
    EXPECT_EQ(cluster.position.x, 100.0f);
    EXPECT_EQ(cluster.position.y, 200.0f);
    EXPECT_EQ(cluster.radius, 0.0f);
    ASSERT_EQ(cluster.Vertices().size(), 4u);
    const TSpriteVertex& corner = cluster.Vertices()[2];
    EXPECT_EQ(corner.x, 101.0f);
    EXPECT_EQ(corner.y, 201.0f);
    EXPECT_EQ(corner.u, 1.0f);
    EXPECT_EQ(corner.v, 1.0f);
    for (const TSpriteVertex& v : cluster.Vertices())
        EXPECT_EQ(v.colour, 0x7F050A00u);

    struct TStep
    {
        float x, y;
        float radius;
    };
    const TStep steps[] = {{103, 204, 5.0f}, {101, 201, 5.0f}, {100, 190, 10.0f}};
    for (const TStep& s : steps)
    {
        cluster.AddDecal(Square(s.x, s.y, 11, 2));
        EXPECT_FLOAT_EQ(cluster.radius, s.radius) << s.x << ", " << s.y;
        EXPECT_EQ(cluster.position.x, 100.0f);
    }
    EXPECT_EQ(cluster.Count(), 4u);
}

// The live decals are one run from FirstLive to the end, so a decal can be skipped only after
// those before it. The three expire at 10, 5 and 20 s; the logged numbers are the first decal and
// the count.
TEST_F(DecalsCluster, DrawSkipsExpiredDecalsFromTheFrontAndUploadsOnlyNewOnes)
{
    CVI_DecalsCluster& cluster = MakeAt(0.0f);
    cluster.AddDecal(Square(0, 0, 0, 10));
    cluster.AddDecal(Square(0, 0, 0, 5));
    cluster.AddDecal(Square(0, 0, 0, 20));
    TakeCalls();

    struct TStep
    {
        float now;
        uint32_t firstLive;
        Calls calls;
    };
    const TStep steps[] = {
        // The first decal's later expiry holds back the second, already expired.
        {6.0f, 0, {"upload decals 0 3", "decals 0 3"}},
        {11.0f, 2, {"decals 2 1"}},
        // Expiry on the clock's own second is not yet past.
        {20.0f, 2, {"decals 2 1"}},
        {20.5f, 3, {}},
    };
    for (const TStep& s : steps)
    {
        g_worldClock.realSeconds = s.now;
        cluster.Update();
        // Update asks for the draw and Draw clears the request, even at 20.5 s when nothing is
        // left to show.
        EXPECT_TRUE(cluster.DrawRequested());
        cluster.Draw();
        EXPECT_FALSE(cluster.DrawRequested());
        EXPECT_EQ(cluster.FirstLive(), s.firstLive) << s.now;
        EXPECT_EQ(TakeCalls(), s.calls) << s.now;
    }

    // The new decal goes behind the expired ones, at index 3, and is uploaded alone.
    cluster.AddDecal(Square(0, 0, 20.5f, 1));
    cluster.Draw();
    EXPECT_EQ(TakeCalls(), (Calls{"upload decals 3 1", "decals 3 1"}));
}

// Born at 1 s and held to 204.6 s, the decal expires at 205.6 s, between the two clock readings
// below. Uncut, it would last to 205.8 s and still be live at the second.
TEST_F(DecalsCluster, LifetimesBeyondWhatThePackedTimesHoldExpireAt204Point6Seconds)
{
    CVI_DecalsCluster& cluster = MakeAt(0.0f);
    cluster.AddDecal(Square(0, 0, 1.0f, 204.8f));
    EXPECT_EQ(cluster.Vertices()[0].colour & 0x0000FFFFu, 0xFFC0u);
    cluster.Draw();
    TakeCalls();
    g_worldClock.realSeconds = 205.5f;
    cluster.Draw();
    EXPECT_EQ(cluster.FirstLive(), 0u);
    g_worldClock.realSeconds = 205.7f;
    cluster.Draw();
    EXPECT_EQ(cluster.FirstLive(), 1u);
    EXPECT_EQ(TakeCalls(), Calls{"decals 0 1"});
}

// The first decal is dead by 2 s, so the refill starts at index 1 and takes two. If the cluster
// still counted those two as uploaded, the new buffer would be drawn without their vertices.
TEST_F(DecalsCluster, ARecreatedBufferTakesEveryLiveDecalAgain)
{
    CVI_DecalsCluster& cluster = MakeAt(0.0f);
    for (float life : {1.0f, 10.0f, 10.0f})
        cluster.AddDecal(Square(0, 0, 0, life));
    g_worldClock.realSeconds = 2.0f;
    cluster.Draw();
    TakeCalls();
    cluster.RecreateBuffer();
    cluster.Draw();
    EXPECT_EQ(TakeCalls(), (Calls{"decal buffer 16384", "upload decals 1 2", "decals 1 2"}));
}
