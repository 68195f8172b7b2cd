// The particle runtime's per-frame loops take shortcuts for the common cases (a dense list of
// live records, free-falling sprites moved inline and left alone until their steady time, sprite
// looks built only when they change). These suites hold each shortcut to the general
// per-particle path it stands for: the same order, the same motion, frames and draws, and the
// same records, bit for bit; and the records to the quads they are drawn as.
#include "ParticleFixture.h"

#include "Base/Color.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>

namespace WorldTest
{
namespace
{
// ---------------------------------------------------------------- live order

// Births and deaths in waves, each record named by its birth's serial in its type: the walk
// always visits the live ones newest first, and exactly those born and not yet dead, whether the
// dead leave in the walk or are removed after it by their places.
TEST(ParticlePoolOrder, NewestFirstThroughManyBirthsAndDeaths)
{
    CParticlePool pool(3, 1000, false);
    std::set<int32_t> alive;
    int32_t serial = 0;
    for (int32_t wave = 0; wave < 40; ++wave)
    {
        for (int32_t i = 0; i < 1 + wave % 5; ++i)
        {
            const int32_t index = pool.Take();
            ASSERT_GE(index, 0);
            pool.At(index).type = serial;
            alive.insert(serial++);
        }
        // Deaths in the middle and at both ends of the list.
        const auto dies = [&](const TParticle& particle) { return (particle.type * 7 + wave) % 3 == 0; };
        if (wave % 2 == 0)
            pool.Update(
                [&](TParticle& particle, TParticleFlight&, int32_t)
                {
                    if (!dies(particle))
                        return true;
                    alive.erase(particle.type);
                    return false;
                });
        else
        {
            std::vector<size_t> dead;
            pool.Move(
                [&](TParticle& particle, TParticleFlight&, size_t place)
                {
                    if (!dies(particle))
                        return;
                    alive.erase(particle.type);
                    dead.push_back(place);
                });
            pool.Remove(dead);
        }
        std::vector<int32_t> seen;
        pool.ForEach([&](const TParticle& particle, const TSpriteLook&, int32_t) { seen.push_back(particle.type); });
        ASSERT_EQ(seen, std::vector<int32_t>(alive.rbegin(), alive.rend())) << "wave " << wave;
        ASSERT_EQ(pool.LiveCount(), static_cast<int32_t>(alive.size()));
    }
    EXPECT_LE(pool.Capacity(), 30) << "freed records are reused before the pool grows";
}

// ---------------------------------------------------------------- motion and frames

class ParticlePathsTest : public CParticleWorldTest
{
public:
    // A live record whole: its index, place, flight and the rest.
    struct TWhole
    {
        int32_t index = 0;
        TParticle particle;
        TParticleFlight flight;
        TParticleCold cold;
    };

protected:
    // Four sprite types: 0 falls freely and ping-pongs, 1 bounces on the ground and rests,
    // 2 rotates and ends with its animation after a fade, 3 lies flat and dies of age.
    ParticlePathsTest() : system(MakeTemplate("PATHS"))
    {
        system->sources.clear();
        TPSysType base = system->types[0];
        system->types.assign(4, base);
        system->types[0].run.acceleration = {0.5f, -1.0f, -9.8f};
        system->types[0].vis.pingPong = 1;
        system->types[0].vis.fadeOutMs = 300;
        TPSysType& bouncing = system->types[1];
        bouncing.run.acceleration = {0.0f, 0.0f, -20.0f};
        bouncing.run.bounce = 1;
        bouncing.run.bounceHeight = 0.5f;
        bouncing.run.bounceHeightFloor = 1;
        bouncing.run.bounceSpeedFactor = 0.6f;
        bouncing.run.bounceAngleVar = 0.8f;
        bouncing.vis.horizontalWhenStop = 1;
        TPSysType& rotating = system->types[2];
        rotating.vis.orientation = PORIENT_ROTATING;
        rotating.vis.rotSpeed = 2.0f;
        rotating.vis.varRotAngIni = 1.0f;
        rotating.vis.endWithAnim = 1;
        rotating.vis.fadeOutMs = 200;
        rotating.vis.animTime = 0.4f;
        rotating.vis.frames[2].anchorX = 0.2f;
        rotating.vis.frames[2].anchorY = -0.5f;
        TPSysType& flat = system->types[3];
        flat.vis.orientation = PORIENT_HORIZONTAL;
        flat.run.lifetimeMs = 700;
        flat.run.acceleration = {0.0f, 0.0f, 3.0f};
        camera.Hooks().groundHeight = [](float x, float y) { return 0.1f * x - 0.05f * y; };
        instance = CParticleSysInst::Create(*system, owner, nullptr, &particles);
        instance->brightness = 0.5f;
        for (int32_t i = 0; i < 24; ++i)
        {
            const auto f = static_cast<float>(i);
            instance->AddParticle(i % 4, {f, 2.0f * f, 3.0f + f}, {1.0f - 0.1f * f, 0.5f, 4.0f - 0.5f * f}, {});
        }
    }

    // Moves the game's clock on one frame of 30 ms.
    static void AdvanceFrame()
    {
        g_worldClock.frameMs = 30;
        g_worldClock.frameSeconds = 0.03f;
        g_worldClock.gameMs += 30;
        g_worldClock.gameSeconds = static_cast<float>(g_worldClock.gameMs) / 1000.0f;
    }

    // Plays one frame and fills the instance's sprite records (as many as it wrote).
    std::vector<TParticleSprite> PlayAndFill()
    {
        AdvanceFrame();
        instance->Update();
        std::vector<TParticleSprite> records(static_cast<size_t>(instance->sprites.LiveCount()));
        records.resize(instance->FillSprites(records.data()));
        return records;
    }

    // The live records, newest first.
    std::vector<TWhole> Records() const
    {
        std::vector<TWhole> records;
        const CParticlePool& pool = instance->sprites;
        pool.ForEach(
            [&](const TParticle& particle, const TSpriteLook&, int32_t index) {
                records.push_back({index, particle, pool.Flight(index), pool.Cold(index)});
            });
        return records;
    }

    std::unique_ptr<CParticleSys> system;
    CVisual owner;
    std::unique_ptr<CParticleSysInst> instance;
};

void ExpectSameRecord(const ParticlePathsTest::TWhole& a, const ParticlePathsTest::TWhole& b)
{
    const int32_t index = a.index;
    EXPECT_EQ(std::memcmp(&a.particle.position, &b.particle.position, sizeof a.particle.position), 0) << index;
    EXPECT_EQ(std::memcmp(&a.flight.velocity, &b.flight.velocity, sizeof a.flight.velocity), 0) << index;
    EXPECT_EQ(a.cold.frame, b.cold.frame) << index;
    EXPECT_EQ(a.cold.fadeLeftMs, b.cold.fadeLeftMs) << index;
    EXPECT_EQ(std::memcmp(&a.cold.alpha, &b.cold.alpha, sizeof a.cold.alpha), 0) << index;
    EXPECT_EQ(a.cold.orientation, b.cold.orientation) << index;
}

// Each frame, the instance's update must leave every record as the general motion and a frame
// step worked out afresh leave a copy of it, drawing the same random numbers in the same order,
// and kill the same particles; and every sprite's kept look must be the one its look builds now.
TEST_F(ParticlePathsTest, UpdateAgreesWithTheGeneralMotionAndFrameStep)
{
    for (int frame = 0; frame < 40; ++frame)
    {
        AdvanceFrame();
        std::vector<TWhole> expected = Records();
        const uint32_t seed = DisplayRandom().State();
        instance->Update();
        const uint32_t after = DisplayRandom().State();

        DisplayRandom().Seed(seed);
        TParticleMotion motion;
        motion.dt = g_worldClock.frameSeconds;
        motion.nowMs = g_worldClock.gameMs;
        std::vector<TWhole> survivors;
        for (TWhole& whole : expected)
        {
            const TPSysType& type = system->types[static_cast<size_t>(whole.particle.type)];
            CParticleVis& look = *instance->looks[static_cast<size_t>(whole.particle.type)];
            whole.cold.heldUntilMs = 0;
            if (MoveParticle(whole.particle, whole.flight.velocity, whole.cold, type.run, type.vis, look, motion) &&
                StepSpriteFrame(whole.cold, type.vis, motion.nowMs, g_worldClock.frameMs))
                survivors.push_back(whole);
        }
        EXPECT_EQ(DisplayRandom().State(), after) << "frame " << frame;

        const std::vector<TWhole> actual = Records();
        ASSERT_EQ(actual.size(), survivors.size()) << "frame " << frame;
        for (size_t i = 0; i < actual.size(); ++i)
        {
            ASSERT_EQ(actual[i].index, survivors[i].index) << "frame " << frame;
            ExpectSameRecord(actual[i], survivors[i]);
            TSpriteLook built;
            ASSERT_TRUE(
                instance->looks[static_cast<size_t>(actual[i].particle.type)]->BuildSprite(actual[i].cold, built));
            EXPECT_EQ(std::memcmp(&built, &instance->sprites.Look(actual[i].index), sizeof built), 0)
                << "frame " << frame << ": the kept look of " << actual[i].index << " is stale";
        }
    }
    EXPECT_LT(instance->sprites.LiveCount(), 24) << "some died of age or at the end of their animation";
    EXPECT_GT(instance->sprites.LiveCount(), 0);
}

// ---------------------------------------------------------------- sprite records

// After frames of play, the instance's records, newest first, must be each particle's place and
// the look it builds now, bit for bit, for every orientation, frame anchor and alpha.
TEST_F(ParticlePathsTest, FilledRecordsAreThoseTheLooksBuild)
{
    // Before its first step: a free-falling particle lying in the plane of a slope.
    instance->sprites.Cold(0).orientation = PORIENT_POLYGON;
    instance->sprites.Cold(0).normal = {0.0f, 0.6f, 0.8f};
    std::set<uint8_t> orientations;
    std::set<float> alphas;
    for (int frame = 0; frame < 20; ++frame)
    {
        const std::vector<TParticleSprite> filled = PlayAndFill();
        ASSERT_EQ(filled.size(), static_cast<size_t>(instance->sprites.LiveCount()));
        std::vector<TParticleSprite> built;
        instance->sprites.ForEach(
            [&](const TParticle& particle, const TSpriteLook&, int32_t index)
            {
                const TParticleCold& cold = instance->sprites.Cold(index);
                orientations.insert(cold.orientation);
                alphas.insert(cold.alpha);
                TParticleSprite record;
                record.position = particle.position;
                ASSERT_TRUE(instance->looks[static_cast<size_t>(particle.type)]->BuildSprite(cold, record.look));
                built.push_back(record);
            });
        ASSERT_EQ(built.size(), filled.size());
        for (size_t i = 0; i < built.size(); ++i)
            EXPECT_EQ(std::memcmp(&built[i], &filled[i], sizeof(TParticleSprite)), 0)
                << "frame " << frame << " record " << i;
    }
    EXPECT_EQ(orientations, (std::set<uint8_t>{PORIENT_CAMERA, PORIENT_ROTATING, PORIENT_HORIZONTAL, PORIENT_POLYGON}));
    EXPECT_GT(alphas.size(), 2u) << "sprites fading";
}

// The four corners a particle's quad had when the processor wrote them (camera-facing and
// rotating about the frame's anchor in the camera's plane, flat on the ground, or in the plane
// of the polygon it rests on), for comparison with what the drawing expands its record into.
void PathsQuadCorners(const TParticle& particle, const TParticleCold& cold, const TPSysVisInfo& vis,
                      const TParticleAxes& axes, float gameSeconds, TSpriteCorner out[4])
{
    const TPSysFrame& frame =
        vis.frames[std::min(static_cast<size_t>(std::max<int32_t>(cold.frame, 0)), vis.frames.size() - 1)];
    const float w = cold.size[0];
    const float h = cold.size[1];
    const TVec3& p = particle.position;
    TVec3 corners[4];
    if (cold.orientation == PORIENT_HORIZONTAL)
    {
        const float hx = vis.sizeWorld[0] * 0.5f;
        const float hy = vis.sizeWorld[1] * 0.5f;
        corners[0] = {p.x - hx, p.y - hy, p.z};
        corners[1] = {p.x + hx, p.y - hy, p.z};
        corners[2] = {p.x + hx, p.y + hy, p.z};
        corners[3] = {p.x - hx, p.y + hy, p.z};
    }
    else if (cold.orientation == PORIENT_POLYGON)
    {
        TVec3 u, v;
        BuildPlaneBasis(cold.normal, u, v);
        const TVec3 du = Vec3Scale(u, w * 0.5f);
        const TVec3 dv = Vec3Scale(v, h * 0.5f);
        corners[0] = Vec3Add(Vec3Sub(p, du), dv);
        corners[1] = Vec3Add(Vec3Add(p, du), dv);
        corners[2] = Vec3Sub(Vec3Add(p, du), dv);
        corners[3] = Vec3Sub(Vec3Sub(p, du), dv);
    }
    else
    {
        const float left = -frame.anchorX * w, right = (1.0f - frame.anchorX) * w;
        const float bottom = frame.anchorY * h, top = (1.0f + frame.anchorY) * h;
        const float angle = cold.orientation == PORIENT_ROTATING ? cold.rotSpeed * gameSeconds + cold.rotAngle : 0.0f;
        const float c = std::cos(angle);
        const float s = std::sin(angle);
        const float xs[4] = {left, right, right, left};
        const float ys[4] = {top, top, bottom, bottom};
        const TVec3& r = axes.right;
        const TVec3& u = axes.up;
        for (int i = 0; i < 4; ++i)
        {
            const float x = xs[i] * c - ys[i] * s;
            const float y = xs[i] * s + ys[i] * c;
            corners[i] = {p.x + r.x * x + u.x * y, p.y + r.y * x + u.y * y, p.z + r.z * x + u.z * y};
        }
    }
    const bool flat = cold.orientation == PORIENT_HORIZONTAL;
    const float us[4] = {frame.u0, frame.u1, frame.u1, frame.u0};
    const float vs[4] = {flat ? frame.v1 : frame.v0, flat ? frame.v1 : frame.v0, flat ? frame.v0 : frame.v1,
                         flat ? frame.v0 : frame.v1};
    const uint32_t colour = PackColorARGB(cold.alpha, axes.brightness, axes.brightness, axes.brightness);
    for (int i = 0; i < 4; ++i)
        out[i] = {corners[i], us[i], vs[i], colour};
}

// After frames of play from a fixed seed (falling, bouncing to rest and lying flat, turning,
// fading, one resting on a slope), every record the fill writes expands into the corners,
// texture coordinates and colour of the quad the processor used to write for that particle,
// within the record's precision, under a tilted camera and the instance's brightness.
TEST_F(ParticlePathsTest, RecordsExpandIntoTheQuadsTheParticlesHad)
{
    // A free-falling particle, which nothing turns back, rests on a slope.
    instance->sprites.Cold(4).orientation = PORIENT_POLYGON;
    instance->sprites.Cold(4).normal = {0.3f, -0.4f, 0.866f};
    const TParticleAxes axes{{0.6f, 0.8f, 0.0f}, {-0.48f, 0.36f, 0.8f}, instance->brightness};
    std::set<uint8_t> orientations;
    for (int frame = 0; frame < 24; ++frame)
    {
        const std::vector<TParticleSprite> records = PlayAndFill();
        ASSERT_EQ(records.size(), static_cast<size_t>(instance->sprites.LiveCount()));
        size_t k = 0;
        instance->sprites.ForEach(
            [&](const TParticle& particle, const TSpriteLook&, int32_t index)
            {
                orientations.insert(instance->sprites.Cold(index).orientation);
                TSpriteCorner expected[4], drawn[4];
                PathsQuadCorners(particle, instance->sprites.Cold(index),
                                 system->types[static_cast<size_t>(particle.type)].vis, axes, g_worldClock.gameSeconds,
                                 expected);
                ExpandSpriteRecord(records[k++], axes, drawn);
                // A record keeps its shape in half floats (11 bits) and its turn in 65536ths of a
                // turn, its frame in 65535ths of the picture.
                const TParticleCold& cold = instance->sprites.Cold(index);
                const float reach = 1.0e-3f * (1.0f + std::fabs(cold.size[0]) + std::fabs(cold.size[1]));
                const float texel = 1.0f / 65535.0f;
                for (int i = 0; i < 4; ++i)
                {
                    SCOPED_TRACE(testing::Message() << "frame " << frame << " particle " << index << " corner " << i);
                    EXPECT_NEAR(drawn[i].at.x, expected[i].at.x, reach);
                    EXPECT_NEAR(drawn[i].at.y, expected[i].at.y, reach);
                    EXPECT_NEAR(drawn[i].at.z, expected[i].at.z, reach);
                    EXPECT_NEAR(drawn[i].u, expected[i].u, texel);
                    EXPECT_NEAR(drawn[i].v, expected[i].v, texel);
                    EXPECT_EQ(drawn[i].colour, expected[i].colour);
                }
            });
    }
    EXPECT_EQ(orientations, (std::set<uint8_t>{PORIENT_CAMERA, PORIENT_ROTATING, PORIENT_HORIZONTAL, PORIENT_POLYGON}))
        << "every kind of sprite was drawn";
}
} // namespace
} // namespace WorldTest
