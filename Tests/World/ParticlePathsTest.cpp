// The particle runtime's per-frame loops take shortcuts for the common cases (a dense list of
// live records, free-falling sprites moved inline, camera-facing sprite records written inline).
// These suites hold each shortcut to the general per-particle path it stands for: the same
// order, the same motion, frames and draws, and the same records, bit for bit; and the records
// to the quads they are drawn as.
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
// always visits the live ones newest first, and exactly those born and not yet dead.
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
        pool.Update(
            [&](TParticle& particle, int32_t)
            {
                if ((particle.type * 7 + wave) % 3 != 0)
                    return true;
                alive.erase(particle.type);
                return false;
            });
        std::vector<int32_t> seen;
        pool.ForEach([&](const TParticle& particle, int32_t) { seen.push_back(particle.type); });
        ASSERT_EQ(seen, std::vector<int32_t>(alive.rbegin(), alive.rend())) << "wave " << wave;
        ASSERT_EQ(pool.LiveCount(), static_cast<int32_t>(alive.size()));
    }
    EXPECT_LE(pool.Capacity(), 30) << "freed records are reused before the pool grows";
}

// ---------------------------------------------------------------- motion and frames

class ParticlePathsTest : public CParticleWorldTest
{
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

    // The live records, newest first, with their indices.
    std::vector<std::pair<int32_t, TParticle>> Records() const
    {
        std::vector<std::pair<int32_t, TParticle>> records;
        instance->sprites.ForEach([&](const TParticle& particle, int32_t index)
                                  { records.emplace_back(index, particle); });
        return records;
    }

    // The rest of the live records, in the same order.
    std::vector<TParticleCold> ColdRecords() const
    {
        std::vector<TParticleCold> records;
        instance->sprites.ForEach([&](const TParticle&, int32_t index)
                                  { records.push_back(instance->sprites.Cold(index)); });
        return records;
    }

    std::unique_ptr<CParticleSys> system;
    CVisual owner;
    std::unique_ptr<CParticleSysInst> instance;
};

void ExpectSameRecord(const TParticle& a, const TParticle& b, int32_t index)
{
    EXPECT_EQ(std::memcmp(&a.position, &b.position, sizeof a.position), 0) << index;
    EXPECT_EQ(std::memcmp(&a.velocity, &b.velocity, sizeof a.velocity), 0) << index;
    EXPECT_EQ(a.frame, b.frame) << index;
    EXPECT_EQ(a.fadeLeftMs, b.fadeLeftMs) << index;
    EXPECT_EQ(std::memcmp(&a.alpha, &b.alpha, sizeof a.alpha), 0) << index;
    EXPECT_EQ(a.orientation, b.orientation) << index;
}

// Each frame, the instance's update must leave every record as the general motion and the
// look's own frame step leave a copy of it, drawing the same random numbers in the same order,
// and kill the same particles.
TEST_F(ParticlePathsTest, UpdateAgreesWithTheGeneralMotionAndFrameStep)
{
    for (int frame = 0; frame < 40; ++frame)
    {
        g_worldClock.frameMs = 30;
        g_worldClock.frameSeconds = 0.03f;
        g_worldClock.gameMs += 30;
        g_worldClock.gameSeconds = static_cast<float>(g_worldClock.gameMs) / 1000.0f;
        std::vector<std::pair<int32_t, TParticle>> expected = Records();
        std::vector<TParticleCold> colds = ColdRecords();
        const uint32_t seed = DisplayRandom().State();
        instance->Update();
        const uint32_t after = DisplayRandom().State();

        DisplayRandom().Seed(seed);
        TParticleMotion motion;
        motion.dt = g_worldClock.frameSeconds;
        motion.nowMs = g_worldClock.gameMs;
        std::vector<std::pair<int32_t, TParticle>> survivors;
        for (size_t k = 0; k < expected.size(); ++k)
        {
            auto& [index, particle] = expected[k];
            const TPSysType& type = system->types[static_cast<size_t>(particle.type)];
            CParticleVis& look = *instance->looks[static_cast<size_t>(particle.type)];
            if (MoveParticle(particle, colds[k], type.run, type.vis, look, motion) && look.Update(particle, index))
                survivors.emplace_back(index, particle);
        }
        EXPECT_EQ(DisplayRandom().State(), after) << "frame " << frame;

        const std::vector<std::pair<int32_t, TParticle>> actual = Records();
        ASSERT_EQ(actual.size(), survivors.size()) << "frame " << frame;
        for (size_t i = 0; i < actual.size(); ++i)
        {
            ASSERT_EQ(actual[i].first, survivors[i].first) << "frame " << frame;
            ExpectSameRecord(actual[i].second, survivors[i].second, actual[i].first);
        }
    }
    EXPECT_LT(instance->sprites.LiveCount(), 24) << "some died of age or at the end of their animation";
    EXPECT_GT(instance->sprites.LiveCount(), 0);
}

// ---------------------------------------------------------------- sprite records

// The instance's records, newest first, must be those each particle's look builds, bit for bit,
// for every orientation, frame anchor, alpha and the instance's brightness.
TEST_F(ParticlePathsTest, FilledRecordsAreThoseTheLooksBuild)
{
    instance->sprites.At(0).orientation = PORIENT_POLYGON;
    instance->sprites.Cold(0).normal = {0.0f, 0.6f, 0.8f};
    int32_t n = 0;
    instance->sprites.Update(
        [&](TParticle& particle, int32_t)
        {
            particle.frame = static_cast<int16_t>(n % 4);
            particle.alpha = 0.1f * static_cast<float>(n++ % 10);
            return true;
        });
    g_worldClock.gameSeconds = 1.25f;
    std::vector<TParticleSprite> filled(24);
    ASSERT_EQ(instance->FillSprites(filled.data()), 24u);

    std::vector<TParticleSprite> built;
    instance->sprites.ForEach(
        [&](const TParticle& particle, int32_t index)
        {
            TParticleSprite record;
            ASSERT_TRUE(instance->looks[static_cast<size_t>(particle.type)]->BuildSprite(
                particle, instance->sprites.Cold(index), record));
            built.push_back(record);
        });
    ASSERT_EQ(built.size(), filled.size());
    for (size_t i = 0; i < built.size(); ++i)
        EXPECT_EQ(std::memcmp(&built[i], &filled[i], sizeof(TParticleSprite)), 0) << "record " << i;
    EXPECT_EQ(filled[0].colour & 0x00FFFFFFu, 0x007F7F7Fu) << "the instance's brightness colours the sprites";
}

// The four corners a particle's quad had when the processor wrote them (camera-facing and
// rotating about the frame's anchor in the camera's plane, flat on the ground, or in the plane
// of the polygon it rests on), for comparison with what the drawing expands its record into.
void PathsQuadCorners(const TParticle& particle, const TParticleCold& cold, const TPSysVisInfo& vis,
                      const TParticleAxes& axes, float brightness, float gameSeconds, TSpriteCorner out[4])
{
    const TPSysFrame& frame =
        vis.frames[std::min(static_cast<size_t>(std::max<int32_t>(particle.frame, 0)), vis.frames.size() - 1)];
    const float w = particle.size[0];
    const float h = particle.size[1];
    const TVec3& p = particle.position;
    TVec3 corners[4];
    if (particle.orientation == PORIENT_HORIZONTAL)
    {
        const float hx = vis.sizeWorld[0] * 0.5f;
        const float hy = vis.sizeWorld[1] * 0.5f;
        corners[0] = {p.x - hx, p.y - hy, p.z};
        corners[1] = {p.x + hx, p.y - hy, p.z};
        corners[2] = {p.x + hx, p.y + hy, p.z};
        corners[3] = {p.x - hx, p.y + hy, p.z};
    }
    else if (particle.orientation == PORIENT_POLYGON)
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
        const float angle =
            particle.orientation == PORIENT_ROTATING ? cold.rotSpeed * gameSeconds + cold.rotAngle : 0.0f;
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
    const bool flat = particle.orientation == PORIENT_HORIZONTAL;
    const float us[4] = {frame.u0, frame.u1, frame.u1, frame.u0};
    const float vs[4] = {flat ? frame.v1 : frame.v0, flat ? frame.v1 : frame.v0, flat ? frame.v0 : frame.v1,
                         flat ? frame.v0 : frame.v1};
    const uint32_t colour = PackColorARGB(particle.alpha, brightness, brightness, brightness);
    for (int i = 0; i < 4; ++i)
        out[i] = {corners[i], us[i], vs[i], colour};
}

// After frames of play from a fixed seed (falling, bouncing to rest and lying flat, turning,
// fading, one resting on a slope), every record the fill writes expands into the corners,
// texture coordinates and colour of the quad the processor used to write for that particle,
// under a tilted camera.
TEST_F(ParticlePathsTest, RecordsExpandIntoTheQuadsTheParticlesHad)
{
    // A free-falling particle, which nothing turns back, rests on a slope.
    instance->sprites.At(4).orientation = PORIENT_POLYGON;
    instance->sprites.Cold(4).normal = {0.3f, -0.4f, 0.866f};
    const TParticleAxes axes{{0.6f, 0.8f, 0.0f}, {-0.48f, 0.36f, 0.8f}};
    std::set<uint8_t> orientations;
    for (int frame = 0; frame < 24; ++frame)
    {
        g_worldClock.frameMs = 30;
        g_worldClock.frameSeconds = 0.03f;
        g_worldClock.gameMs += 30;
        g_worldClock.gameSeconds = static_cast<float>(g_worldClock.gameMs) / 1000.0f;
        instance->Update();
        std::vector<TParticleSprite> records(static_cast<size_t>(instance->sprites.LiveCount()));
        ASSERT_EQ(instance->FillSprites(records.data()), records.size());
        size_t k = 0;
        instance->sprites.ForEach(
            [&](const TParticle& particle, int32_t index)
            {
                orientations.insert(particle.orientation);
                TSpriteCorner expected[4], drawn[4];
                PathsQuadCorners(particle, instance->sprites.Cold(index),
                                 system->types[static_cast<size_t>(particle.type)].vis, axes, instance->brightness,
                                 g_worldClock.gameSeconds, expected);
                ExpandSpriteRecord(records[k++], axes, drawn);
                for (int i = 0; i < 4; ++i)
                {
                    SCOPED_TRACE(testing::Message() << "frame " << frame << " particle " << index << " corner " << i);
                    EXPECT_FLOAT_EQ(drawn[i].at.x, expected[i].at.x);
                    EXPECT_FLOAT_EQ(drawn[i].at.y, expected[i].at.y);
                    EXPECT_FLOAT_EQ(drawn[i].at.z, expected[i].at.z);
                    EXPECT_EQ(drawn[i].u, expected[i].u);
                    EXPECT_EQ(drawn[i].v, expected[i].v);
                    EXPECT_EQ(drawn[i].colour, expected[i].colour);
                }
            });
    }
    EXPECT_EQ(orientations, (std::set<uint8_t>{PORIENT_CAMERA, PORIENT_ROTATING, PORIENT_HORIZONTAL, PORIENT_POLYGON}))
        << "every kind of sprite was drawn";
}
} // namespace
} // namespace WorldTest
