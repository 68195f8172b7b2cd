/*
 * Checks the particle pool and what an instance does with a particle from birth to death: motion,
 * age, bouncing and resting, frames and fading, and the quad it is drawn as. The pool tests use
 * CParticlePool alone. The others change the template the fixture holds, then call Instance(), add
 * particles by hand, and either move time with Run or set the clock and call the sprite look
 * directly. Expected values come from the template's 2 x 4 size and its four frames played in a
 * second.
 */
#include "ParticleFixture.h"

#include <cmath>
#include <limits>

namespace WorldTest
{
namespace
{
// ---------------------------------------------------------------- pools

struct TPoolCase
{
    const char* name;
    // The size the pool starts with, the most particles that may live, and how many times Take is
    // called.
    int32_t capacity, maximum, takes;
    // The takes that must succeed, and the size the pool must end with.
    int32_t live, grownCapacity;
};

class ParticlePoolGrowth : public testing::TestWithParam<TPoolCase>
{
};

TEST_P(ParticlePoolGrowth, GrowsByHalfWithinItsMaximum)
{
    const TPoolCase& c = GetParam();
    CParticlePool pool(c.capacity, c.maximum, false);
    int32_t refused = 0;
    // A refused Take answers a negative index, so refusals are counted apart from the live
    // records.
    for (int32_t i = 0; i < c.takes; ++i)
        refused += pool.Take() < 0 ? 1 : 0;
    EXPECT_EQ(pool.LiveCount(), c.live);
    EXPECT_EQ(refused, c.takes - c.live);
    EXPECT_EQ(pool.Capacity(), c.grownCapacity);
}

// Growth adds half of the present size: 100 becomes 150, and the 151st take makes it 150 + 75 =
// 225. A maximum of 120 cuts the first growth short, and 80 of the 200 takes are refused. A
// maximum of 50 under a capacity of 100 does not shrink the pool but still limits it to 50 live
// records, refusing 30 of 80.
INSTANTIATE_TEST_SUITE_P(Pools, ParticlePoolGrowth,
                         testing::Values(TPoolCase{"FullPoolStaysAtItsSize", 100, 1000, 100, 100, 100},
                                         TPoolCase{"OneMoreGrowsToOneAndAHalf", 100, 1000, 101, 101, 150},
                                         TPoolCase{"GrowthStopsAtTheMaximum", 100, 120, 200, 120, 120},
                                         TPoolCase{"MaximumBelowTheCapacity", 100, 50, 80, 50, 100},
                                         TPoolCase{"SecondGrowth", 100, 1000, 151, 151, 225}),
                         [](const testing::TestParamInfo<TPoolCase>& info) { return info.param.name; });

TEST(ParticlePool, ReleasedRecordsAreReusedNewestFirst)
{
    CParticlePool pool(4, 100, false);
    for (int32_t i = 0; i < 4; ++i)
        pool.At(pool.Take()).type = i;
    // Drop the records of odd type; the walk goes newest first.
    std::vector<int32_t> seen;
    // The callback's answer decides each record's fate: true keeps it, false frees it. Freeing the
    // current record must not disturb the rest of the walk.
    pool.Update(
        [&](TParticle& particle, TParticleFlight&, int32_t)
        {
            seen.push_back(particle.type);
            return particle.type % 2 == 0;
        });
    EXPECT_EQ(seen, (std::vector<int32_t>{3, 2, 1, 0}));
    EXPECT_EQ(pool.LiveCount(), 2);
    pool.At(pool.Take()).type = 7;
    pool.At(pool.Take()).type = 8;
    EXPECT_EQ(pool.Capacity(), 4) << "freed records come back before the pool grows";
    seen.clear();
    pool.ForEach([&](const TParticle& particle, const TSpriteLook&, int32_t) { seen.push_back(particle.type); });
    // The two new records go to the head of the live list, and the survivors 2 and 0 keep their
    // order behind them.
    EXPECT_EQ(seen, (std::vector<int32_t>{8, 7, 2, 0}));
}

TEST(ParticlePool, GrowthKeepsLiveRecordsAndHandles)
{
    // With true as the last argument each record also has a visual handle; the third take below
    // grows the pool from 2 to 2 + 1 = 3.
    CParticlePool pool(2, 100, true);
    CVisual target;
    const int32_t first = pool.Take();
    pool.At(first).type = 5;
    pool.Handle(first)->Set(&target);
    pool.Take();
    pool.Take();
    EXPECT_EQ(pool.Capacity(), 3);
    // An index outlives growth, whereas a reference taken before it may not, so the record is
    // looked up again.
    EXPECT_EQ(pool.At(first).type, 5);
    EXPECT_EQ(pool.Handle(first)->Get(), &target);
}

// The rest of a record (sticking, turn, slope) stays with it: a freed record taken again starts
// unstuck, unturned and level, and a live one keeps its rest when the pool grows.
TEST(ParticlePool, TheRestOfARecordFollowsItThroughReuseAndGrowth)
{
    CParticlePool pool(2, 100, false);
    const int32_t kept = pool.Take();
    const int32_t dying = pool.Take();
    // Both records get values unlike the defaults, so a reset or a copy that was left out would
    // show.
    for (const int32_t index : {kept, dying})
    {
        TParticleCold& cold = pool.Cold(index);
        cold.mesh = 3;
        cold.triangle = 7;
        cold.rotAngle = 1.5f;
        cold.normal = {0.0f, 1.0f, 0.0f};
    }
    pool.Update([&](TParticle&, TParticleFlight&, int32_t index) { return index != dying; });
    const int32_t reused = pool.Take();
    // Only one record is free and the pool need not grow, so Take has to hand back the same index.
    ASSERT_EQ(reused, dying);
    const TParticleCold& fresh = pool.Cold(reused);
    // -1 stands for no mesh and no triangle, that is, not stuck.
    EXPECT_EQ(fresh.mesh, -1);
    EXPECT_EQ(fresh.triangle, -1);
    EXPECT_EQ(fresh.rotAngle, 0.0f);
    EXPECT_EQ(fresh.normal.z, 1.0f);
    // Both records are in use again, so this take makes the pool grow and move the kept record's
    // rest.
    pool.Take();
    ASSERT_EQ(pool.Capacity(), 3);
    EXPECT_EQ(pool.Cold(kept).mesh, 3);
    EXPECT_EQ(pool.Cold(kept).triangle, 7);
    EXPECT_EQ(pool.Cold(kept).normal.y, 1.0f);
}

// ---------------------------------------------------------------- motion

class ParticleMotionTest : public CParticleWorldTest
{
protected:
    // The template is ready before a test body runs, so a test can change its type before calling
    // Instance().
    ParticleMotionTest() : system(MakeTemplate("MOVE")) {}

    // An instance of the template for a plain owner at the origin, no emitter.
    std::unique_ptr<CParticleSysInst> Instance()
    {
        // Without emitters the only particles are those a test adds. The template and the owner
        // are members of the fixture and so outlive an instance held in a test body.
        system->sources.clear();
        return CParticleSysInst::Create(*system, owner, nullptr, &particles);
    }

    // Moves the instance `frames` frames of `ms`.
    void Run(CParticleSysInst& instance, int frames, uint32_t ms)
    {
        // The clock moves before each Update, so the instance sees the new time. Unlike Frame,
        // this leaves the real seconds, the frame clock and the world's own update alone: nothing
        // but the given instance moves.
        for (int i = 0; i < frames; ++i)
        {
            g_worldClock.frameMs = ms;
            g_worldClock.frameSeconds = static_cast<float>(ms) / 1000.0f;
            g_worldClock.gameMs += ms;
            instance.Update();
        }
    }

    // Makes the type bounce with a speed factor (and fall at 10 units/s^2 when `falls`).
    TPSysRunInfo& Bouncing(float factor, bool falls)
    {
        // Gives back the type's own settings, so a caller can set the bounce height in the same
        // statement. Without falls the acceleration is cleared, which keeps the speed constant
        // between bounces.
        TPSysRunInfo& run = system->types[0].run;
        run.acceleration = {0.0f, 0.0f, falls ? -10.0f : 0.0f};
        run.bounce = 1;
        run.bounceSpeedFactor = factor;
        return run;
    }

    std::unique_ptr<CParticleSys> system;
    CVisual owner;
};

struct TAgeCase
{
    const char* name;
    // In game milliseconds; -1 means no limit.
    int32_t lifetimeMs;
    // Each frame lasts 100 ms.
    int frames;
    int32_t live;
};

class ParticleAge : public ParticleMotionTest, public testing::WithParamInterface<TAgeCase>
{
};

TEST_P(ParticleAge, DiesOnlyPastItsLifetime)
{
    system->types[0].run.lifetimeMs = GetParam().lifetimeMs;
    // With no animation time the sprite holds its first frame, so only age can end the particle.
    system->types[0].vis.animTime = 0.0f;
    std::unique_ptr<CParticleSysInst> instance = Instance();
    ASSERT_GE(instance->AddParticle(0, {}, {}, {}), 0);
    Run(*instance, GetParam().frames, 100);
    EXPECT_EQ(instance->sprites.LiveCount(), GetParam().live);
}

// Ten frames reach 1000 ms, equal to the lifetime, and the particle still lives; the eleventh
// takes it to 1100 ms and ends it. The case without a limit runs for 10,000 seconds.
INSTANTIATE_TEST_SUITE_P(Lifetimes, ParticleAge,
                         testing::Values(TAgeCase{"WithoutTimeNeverDiesOfAge", -1, 100000, 1},
                                         TAgeCase{"AliveAtExactlyItsLifetime", 1000, 10, 1},
                                         TAgeCase{"DeadPastItsLifetime", 1000, 11, 0}),
                         [](const testing::TestParamInfo<TAgeCase>& info) { return info.param.name; });

TEST_F(ParticleMotionTest, GravityMovesAndSpeedsUp)
{
    system->types[0].run.acceleration = {0.0f, 0.0f, -10.0f};
    std::unique_ptr<CParticleSysInst> instance = Instance();
    const int32_t index = instance->AddParticle(0, {0.0f, 0.0f, 100.0f}, {1.0f, 0.0f, 0.0f}, {});
    // Each frame adds 10 x 0.1 = 1 unit/s downwards. Moving before speeding up would drop the
    // particle by only 0.1 x (0 + 1 + ... + 9) = 4.5 units, so the height checked below fixes the
    // order of the two steps.
    Run(*instance, 10, 100);
    const TParticle& particle = instance->sprites.At(index);
    EXPECT_NEAR(instance->sprites.Flight(index).velocity.z, -10.0f, 1e-4f);
    EXPECT_NEAR(particle.position.x, 1.0f, 1e-4f);
    // Velocity first, then position: 0.1 s x (1 + 2 + ... + 10) x 1 unit/s.
    EXPECT_NEAR(particle.position.z, 100.0f - 5.5f, 1e-3f);
}

// The instance's reach is the distance from the owner to the farthest corner of the box about
// its particles, plus the largest sprite its types can have (2 x 4 here): a bound on every
// particle, reached where particles hold the corner's coordinates apart. A coordinate that is
// not a number counts for nothing, wherever its particle lies on the live list.
TEST_F(ParticleMotionTest, ReachIsTheBoxsFarthestCornerPlusTheLargestSprite)
{
    // Nothing accelerates and the particles are added at rest, so they are measured where they
    // were placed.
    system->types[0].run.acceleration = {};
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct TReachCase
    {
        const char* name;
        std::vector<TVec3> places;
        float reach;
    };
    // Each 54 is the 3-4-5 distance sqrt(30 x 30 + 40 x 40) = 50 plus the sprite's longer side, 4.
    // In the second case no particle is farther than 40, yet the box has a corner at (30, 40). In
    // the third the box spans (-30, -40) to (10, 0), so the negative side decides. The pool walks
    // newest first, so a place listed first is met last; the two mixed cases cover both ends. With
    // no usable coordinate only the 4 remains.
    const std::vector<TReachCase> cases = {
        {"one particle", {{30.0f, 40.0f, 0.0f}}, 54.0f},
        {"a corner no particle holds", {{30.0f, 0.0f, 0.0f}, {0.0f, 40.0f, 0.0f}}, 54.0f},
        {"both sides of the owner", {{-30.0f, 0.0f, 0.0f}, {10.0f, -40.0f, 0.0f}}, 54.0f},
        {"not a number first", {{nan, nan, nan}, {30.0f, 40.0f, 0.0f}, {3.0f, 4.0f, 0.0f}}, 54.0f},
        {"not a number last", {{30.0f, 40.0f, 0.0f}, {3.0f, 4.0f, 0.0f}, {nan, 0.0f, 0.0f}}, 54.0f},
        {"nothing but not a number", {{nan, nan, nan}}, 4.0f},
    };
    for (const TReachCase& c : cases)
    {
        std::unique_ptr<CParticleSysInst> instance = Instance();
        for (const TVec3& place : c.places)
            instance->AddParticle(0, place, {}, {});
        // The radius is worked out during the update, so one frame has to pass before it is read.
        Run(*instance, 1, 50);
        EXPECT_FLOAT_EQ(instance->radius, c.reach) << c.name;
    }
}

// A particle that moves its own way (here one that bounces) counts where its step leaves it.
TEST_F(ParticleMotionTest, ReachTakesABouncingParticleWhereItsStepLeavesIt)
{
    Bouncing(1.0f, false);
    std::unique_ptr<CParticleSysInst> instance = Instance();
    // One frame of 50 ms carries it 800 x 0.05 = 40 units along y, to (30, 40, 5). Measured before
    // the step, the reach would be about 34.4 instead of 54.3.
    const int32_t index = instance->AddParticle(0, {30.0f, 0.0f, 5.0f}, {0.0f, 800.0f, 0.0f}, {});
    Run(*instance, 1, 50);
    const TVec3 place = instance->sprites.At(index).position;
    EXPECT_FLOAT_EQ(place.y, 40.0f);
    EXPECT_FLOAT_EQ(instance->radius, Vec3Length(place) + 4.0f);
}

TEST_F(ParticleMotionTest, BounceFactorZeroRestsAtTheFirstBounce)
{
    Bouncing(0.0f, true).bounceHeight = 0.0f;
    // Asks for a sprite that lies flat once it rests; the orientation is checked after the fall.
    system->types[0].vis.horizontalWhenStop = 1;
    std::unique_ptr<CParticleSysInst> instance = Instance();
    const int32_t index = instance->AddParticle(0, {0.0f, 0.0f, 1.0f}, {3.0f, 0.0f, 0.0f}, {});
    const TParticle& particle = instance->sprites.At(index);
    int frames = 0;
    // The limit of 100 frames ends the loop even if the particle does not reach the floor; the
    // fall of 1 unit takes about nine.
    while (particle.position.z > 0.0f && frames < 100)
    {
        Run(*instance, 1, 50);
        ++frames;
    }
    EXPECT_LT(frames, 100);
    EXPECT_EQ(particle.position.z, 0.0f);
    // Resting also stops the sideways speed of 3, not only the fall.
    EXPECT_EQ(instance->sprites.Flight(index).velocity.x, 0.0f);
    EXPECT_EQ(instance->sprites.Flight(index).velocity.z, 0.0f);
    EXPECT_EQ(instance->sprites.Cold(index).orientation, PORIENT_HORIZONTAL);
    EXPECT_EQ(instance->sprites.LiveCount(), 1) << "without a decal layer it stays where it rests";
    // Another second under the same gravity must not pull a resting particle through the floor.
    Run(*instance, 20, 50);
    EXPECT_EQ(particle.position.z, 0.0f);
}

TEST_F(ParticleMotionTest, RestingOnASlopeAlignsWithTheGround)
{
    Bouncing(0.0f, true).bounceHeightFloor = 1; // on the ground itself
    system->types[0].vis.alignPolyWhenStop = 1;
    // The ground rises one unit for each unit of x, a slope of 45 degrees. At x = 3 it stands at
    // 3, so the particle starts 0.5 above it and lands well within the ten frames.
    camera.Hooks().groundHeight = [](float x, float) { return x; };
    std::unique_ptr<CParticleSysInst> instance = Instance();
    const int32_t index = instance->AddParticle(0, {3.0f, 0.0f, 3.5f}, {}, {});
    Run(*instance, 10, 50);
    const TParticle& particle = instance->sprites.At(index);
    EXPECT_FLOAT_EQ(particle.position.z, 3.0f);
    EXPECT_EQ(instance->sprites.Cold(index).orientation, PORIENT_POLYGON);
    // The ground's normal is (-1, 0, 1) brought to length one, which gives 1 / sqrt(2) = 0.7071
    // for both parts.
    EXPECT_NEAR(instance->sprites.Cold(index).normal.x, -0.70710677f, 1e-5f);
    EXPECT_NEAR(instance->sprites.Cold(index).normal.z, 0.70710677f, 1e-5f);
}

TEST_F(ParticleMotionTest, LivelyBounceMirrorsAboveTheFloor)
{
    // No acceleration, so the particle meets the floor at exactly the 10 units/s it was given.
    Bouncing(0.5f, false).bounceHeight = 2.0f;
    std::unique_ptr<CParticleSysInst> instance = Instance();
    const int32_t index = instance->AddParticle(0, {0.0f, 0.0f, 2.5f}, {0.0f, 0.0f, -10.0f}, {});
    Run(*instance, 1, 100);
    const TParticle& particle = instance->sprites.At(index);
    // 2.5 - 1.0 = 1.5 lies 0.5 under the floor: mirrored to 2.5, going up at half the speed.
    EXPECT_NEAR(particle.position.z, 2.5f, 1e-5f);
    // The factor scales the speed, 10 x 0.5 = 5, but not the mirrored height: 2 + (2 - 1.5) = 2.5.
    EXPECT_NEAR(instance->sprites.Flight(index).velocity.z, 5.0f, 1e-5f);
}

TEST_F(ParticleMotionTest, SpreadsNeverLeaveLessThanOneFrame)
{
    TPSysVisInfo& vis = system->types[0].vis;
    // The spreads of 6 are wider than the template's four frames, so the drawn first and last
    // frames can cross or fall outside 0 to 3 unless they are limited.
    vis.firstFrame = 2;
    vis.varFirstFrame = 6;
    vis.lastFrame = 3;
    vis.varLastFrame = 6;
    std::unique_ptr<CParticleSysInst> instance = Instance();
    // Many births, because each one draws its own frames; the fixture seeds the draws, so a
    // failure repeats.
    for (int i = 0; i < 200; ++i)
    {
        const TParticleCold& particle = instance->sprites.Cold(instance->AddParticle(0, {}, {}, {}));
        ASSERT_GE(particle.frameCount, 1);
        ASSERT_GE(particle.firstFrame, 0);
        // The last frame a particle plays must still be in the list, whose highest index is 3.
        ASSERT_LE(particle.firstFrame + particle.frameCount - 1, 3);
    }
}

TEST_F(ParticleMotionTest, ModelTypesAreNeverBorn)
{
    system->types[0].vis.type = PVIS_MODEL3D;
    std::unique_ptr<CParticleSysInst> instance = Instance();
    // A refused birth answers -1 and takes no record from the pool.
    EXPECT_EQ(instance->AddParticle(0, {}, {}, {}), -1);
    EXPECT_TRUE(instance->IsEmpty());
}

// ---------------------------------------------------------------- frames

struct TFrameCase
{
    const char* name;
    uint8_t pingPong, endWithAnim;
    int32_t fadeOutMs;
    float animTime;
    // The game clock when the frame is asked for; it equals the particle's age, as the birth is at
    // zero.
    uint32_t elapsedMs;
    int32_t index;
    // What UpdateFrame must answer; false means the particle is to end.
    bool alive;
    float alpha;
};

class SpriteFrames : public ParticleMotionTest, public testing::WithParamInterface<TFrameCase>
{
};

// Four frames played in a second (a quarter second each; ping-pong plays eight steps).
TEST_P(SpriteFrames, IndexFadeAndEnd)
{
    const TFrameCase& c = GetParam();
    TPSysVisInfo& vis = system->types[0].vis;
    vis.pingPong = c.pingPong;
    vis.endWithAnim = c.endWithAnim;
    vis.fadeOutMs = c.fadeOutMs;
    vis.animTime = c.animTime;
    std::unique_ptr<CParticleSysInst> instance = Instance();
    const int32_t index = instance->AddParticle(0, {}, {}, {});
    TParticleCold& particle = instance->sprites.Cold(index);
    // The fade loses one frame's time per call, so this 50 decides the alpha of the fading case.
    g_worldClock.frameMs = 50;
    g_worldClock.gameMs = c.elapsedMs;
    // Asking the look directly keeps the record readable after it reports its end; the instance's
    // Update would free it.
    const auto& look = static_cast<const CPV_Sprite&>(*instance->looks[0]);
    EXPECT_EQ(look.UpdateFrame(particle), c.alive);
    EXPECT_EQ(particle.frame, c.index);
    EXPECT_FLOAT_EQ(particle.alpha, c.alpha);
}

// Played forwards, a step lasts 250 ms: at 1250 ms it is step 5, and 5 mod 4 gives frame 1.
// Ping-pong plays 0 1 2 3 3 2 1 0 in steps of 125 ms, so 500 ms is step 4 (frame 3), 625 ms step 5
// (frame 2) and 875 ms step 7 (frame 0). When the animation ends the particle at 1000 ms, a fade
// of 500 ms keeps it alive with (500 - 50) / 500 = 0.9. With a zero or negative play time it stays
// on the first frame, even when told to end with its animation.
INSTANTIATE_TEST_SUITE_P(
    Sequences, SpriteFrames,
    testing::Values(TFrameCase{"FirstFrameAtBirth", 0, 0, 0, 1.0f, 0, 0, true, 1.0f},
                    TFrameCase{"SecondQuarter", 0, 0, 0, 1.0f, 250, 1, true, 1.0f},
                    TFrameCase{"LastBeforeTheEnd", 0, 0, 0, 1.0f, 999, 3, true, 1.0f},
                    TFrameCase{"LoopsAfterOneRun", 0, 0, 0, 1.0f, 1250, 1, true, 1.0f},
                    TFrameCase{"PingPongTurnsAtTheLastFrame", 1, 0, 0, 1.0f, 500, 3, true, 1.0f},
                    TFrameCase{"PingPongComesBack", 1, 0, 0, 1.0f, 625, 2, true, 1.0f},
                    TFrameCase{"PingPongEndsOnTheFirst", 1, 0, 0, 1.0f, 875, 0, true, 1.0f},
                    TFrameCase{"EndWithAnimHoldsTheLastAndDies", 0, 1, 0, 1.0f, 1000, 3, false, 1.0f},
                    TFrameCase{"EndWithAnimFadesFirst", 0, 1, 500, 1.0f, 1000, 3, true, 0.9f},
                    TFrameCase{"ZeroAnimationTimeHoldsTheFirst", 0, 1, 0, 0.0f, 5000, 0, true, 1.0f},
                    TFrameCase{"NegativeAnimationTimeHoldsTheFirst", 0, 0, 0, -2.0f, 5000, 0, true, 1.0f}),
    [](const testing::TestParamInfo<TFrameCase>& info) { return info.param.name; });

TEST_F(ParticleMotionTest, FadeOutRunsDownBeforeTheEnd)
{
    TPSysVisInfo& vis = system->types[0].vis;
    vis.endWithAnim = 1;
    vis.fadeOutMs = 100;
    std::unique_ptr<CParticleSysInst> instance = Instance();
    instance->AddParticle(0, {}, {}, {});
    Run(*instance, 20, 50); // 1000 ms: played once, 50 ms of fade left
    ASSERT_EQ(instance->sprites.LiveCount(), 1);
    // The single particle took index 0. Its alpha is the fade left over the whole: (100 - 50) /
    // 100.
    EXPECT_FLOAT_EQ(instance->sprites.Cold(0).alpha, 0.5f);
    Run(*instance, 1, 50); // 1050 ms: none left, alpha 0
    ASSERT_EQ(instance->sprites.LiveCount(), 1);
    EXPECT_FLOAT_EQ(instance->sprites.Cold(0).alpha, 0.0f);
    // At 1100 ms the fade is found used up and the particle ends, so it has spent one frame alive
    // at alpha 0.
    Run(*instance, 1, 50);
    EXPECT_EQ(instance->sprites.LiveCount(), 0);
}

// ---------------------------------------------------------------- quads

struct TQuadCase
{
    const char* name;
    uint8_t orientation;
    float rotAngle;
    // In the order left-top, right-top, right-bottom, left-bottom, as ExpandSpriteRecord writes
    // them.
    TVec3 corners[4];
};

class SpriteQuads : public ParticleMotionTest, public testing::WithParamInterface<TQuadCase>
{
};

// A 2 x 4 sprite at (10, 20, 30), anchored at its bottom centre, seen by a camera whose right
// is +x and up +z; the flat and polygon kinds lie on the ground plane.
TEST_P(SpriteQuads, CornersFollowTheOrientation)
{
    const TQuadCase& c = GetParam();
    std::unique_ptr<CParticleSysInst> instance = Instance();
    const int32_t index = instance->AddParticle(0, {10.0f, 20.0f, 30.0f}, {}, {});
    TParticleCold& cold = instance->sprites.Cold(index);
    // Overwrites what the birth chose, so one template serves all the orientations.
    cold.orientation = c.orientation;
    cold.rotAngle = c.rotAngle;
    cold.alpha = 0.5f;
    TParticleSprite record;
    // BuildSprite fills only the look, so the position is copied from the pool by hand.
    record.position = instance->sprites.At(index).position;
    ASSERT_TRUE(instance->looks[0]->BuildSprite(cold, record.look));
    TSpriteCorner out[4];
    ExpandSpriteRecord(record, TParticleAxes{}, out);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_NEAR(out[i].at.x, c.corners[i].x, 1e-4f) << i;
        EXPECT_NEAR(out[i].at.y, c.corners[i].y, 1e-4f) << i;
        EXPECT_NEAR(out[i].at.z, c.corners[i].z, 1e-4f) << i;
        // Half alpha is 127.5 of 255, cut down to 0x7F; full brightness leaves the colour white.
        EXPECT_EQ(out[i].colour, 0x7FFFFFFFu);
    }
    EXPECT_FLOAT_EQ(out[0].u, 0.0f);
    // Texture coordinates are stored in steps of 1/65535, and 0.25 falls between two of them,
    // hence the tolerance of one step.
    EXPECT_NEAR(out[1].u, 0.25f, 1.0f / 65535.0f);
}

// Facing the camera, the quad spans 10 - 1 to 10 + 1 across and 30 to 34 upwards. A quarter turn
// takes an offset (x, y) to (-y, x), so the left-top one, (-1, 4), becomes (-4, -1) and lands at
// (6, 20, 29). Lying flat, the quad is centred on the point instead of standing on it: 20 - 2 to
// 20 + 2 along y, with its top edge on the lower y.
INSTANTIATE_TEST_SUITE_P(
    Orientations, SpriteQuads,
    testing::Values(
        TQuadCase{"FacingTheCamera", PORIENT_CAMERA, 0.0f, {{9, 20, 34}, {11, 20, 34}, {11, 20, 30}, {9, 20, 30}}},
        TQuadCase{"RotatedAQuarterTurn",
                  PORIENT_ROTATING,
                  1.5707964f,
                  {{6, 20, 29}, {6, 20, 31}, {10, 20, 31}, {10, 20, 29}}},
        TQuadCase{"Horizontal", PORIENT_HORIZONTAL, 0.0f, {{9, 18, 30}, {11, 18, 30}, {11, 22, 30}, {9, 22, 30}}}),
    [](const testing::TestParamInfo<TQuadCase>& info) { return info.param.name; });
} // namespace
} // namespace WorldTest
