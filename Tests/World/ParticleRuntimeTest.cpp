/*
 * Plays small emitters frame by frame and checks how many particles they bear, where they are born
 * and how the time between births is worked out. Most tests alter the first source of a template,
 * hand the template to the world, create a visual by the template's name, run frames of 50 ms and
 * then read the instance's sprite pool or its source. The template is moved away when the world
 * adopts it, so its settings must be made before that. The births also depend on shared state set
 * up around them: the world clock, the camera and the terrain heights. The period and scale tests
 * call the arithmetic directly, without a world.
 */
#include "ParticleFixture.h"

#include "Graphics/World/TerrainHeights.h"

#include <cmath>
#include <limits>

namespace WorldTest
{
namespace
{
// ---------------------------------------------------------------- emission

struct TEmissionCase
{
    const char* name;
    float freq;
    int32_t burst;
    // In these cases -1 sets no end to the births, while 0 allows the burst and nothing after it.
    int32_t durationMs;
    float timeZoom;
    int32_t expected; // live particles after twenty frames of 50 ms
};

class ParticleEmission : public CParticleWorldTest, public testing::WithParamInterface<TEmissionCase>
{
};

// A period is passed only when the gathered time exceeds it, not when it equals it: with 50 ms
// frames and a 100 ms period, frame 2 stands at exactly 100 ms and bears nothing, frame 3 reaches
// 150 ms, bears one and keeps 50 ms. At a time zoom of 100 the expected 10 is a halved burst of 5
// plus five births, not the whole burst alone.
TEST_P(ParticleEmission, BurstAndRateOverOneSecond)
{
    const TEmissionCase& c = GetParam();
    std::unique_ptr<CParticleSys> system = MakeTemplate("EMIT");
    system->sources[0].freq = c.freq;
    system->sources[0].creaPartsStart = c.burst;
    system->sources[0].durationMs = c.durationMs;
    Adopt(std::move(system));
    g_worldClock.timeZoom = c.timeZoom;
    // Frame is never told that this visual was drawn, yet it is expected to emit, unlike the one
    // made by CreateParticleSys in the next test.
    CVI_ParticleSys* visual = world.CreateParticleSysEx("EMIT", nullptr, true, nullptr);
    ASSERT_NE(visual, nullptr);
    for (int i = 0; i < 20; ++i)
        Frame(50);
    EXPECT_EQ(visual->Instance()->sprites.LiveCount(), c.expected);
}

// At 10 a second the first period (100 ms) is passed on frames 3, 5, ... 19: nine births. At a
// time zoom of 100 the scale is 0.5: half the burst, and every period after the first is 200 ms
// (births on frames 3, 7, 11, 15, 19).
INSTANTIATE_TEST_SUITE_P(Rates, ParticleEmission,
                         testing::Values(TEmissionCase{"FreqZeroEmitsOnlyTheBurst", 0.0f, 10, -1, 1.0f, 10},
                                         TEmissionCase{"TenASecondAfterTheBurst", 10.0f, 10, -1, 1.0f, 19},
                                         TEmissionCase{"DurationZeroAllowsOnlyTheBurst", 10.0f, 10, 0, 1.0f, 10},
                                         TEmissionCase{"TimeZoomHundredHalvesBurstAndRate", 10.0f, 10, -1, 100.0f, 10}),
                         [](const testing::TestParamInfo<TEmissionCase>& info) { return info.param.name; });

// Time spent undrawn uses up births instead of saving them, so a system coming into view does not
// release a backlog all at once.
TEST_F(CParticleWorldTest, UndrawnSystemBirthsNothingThoughItsTimingRuns)
{
    std::unique_ptr<CParticleSys> system = MakeTemplate("EMIT");
    system->sources[0].freq = 10.0f;
    system->sources[0].creaPartsStart = 5;
    Adopt(std::move(system));
    // Made some frames into the battle: a visual never prepared counts as drawn in frame 0.
    g_frameClock.frameNumber = 10;
    CVI_ParticleSys* visual = world.CreateParticleSys("EMIT", TVec3{});
    ASSERT_NE(visual, nullptr);
    for (int i = 0; i < 20; ++i)
        Frame(50);
    const CParticleSource& source = visual->Instance()->sources[0];
    EXPECT_EQ(visual->Instance()->sprites.LiveCount(), 0);
    // The source counts as started although its five burst particles were never born, which is why
    // drawing it later does not bring them back.
    EXPECT_EQ(source.started, 1);
    // A second of 50 ms frames passed nine periods of 100 ms: what is left is 100 ms.
    EXPECT_EQ(source.accumulated, 100000u);

    // Drawn from now on: the first of these frames was not preceded by a drawn one; the third
    // passes a period.
    for (int i = 0; i < 3; ++i)
        Frame(50, {visual});
    // The 100 ms left over grow to 150 ms on the first drawn frame, whose birth is lost, leaving
    // 50 ms. The second frame stands at exactly 100 ms, which is not yet past the period, and the
    // third reaches 150 ms and bears the one particle. A burst made up for would give six.
    EXPECT_EQ(visual->Instance()->sprites.LiveCount(), 1) << "the start burst is not made up for";
}

TEST_F(CParticleWorldTest, CameraAboveTheZoomLimitStopsBirths)
{
    std::unique_ptr<CParticleSys> system = MakeTemplate("EMIT");
    system->sources[0].creaPartsStart = 5;
    Adopt(std::move(system));
    camera.SetFromAngles({0.0f, 0.0f, 40000.0f}, 0.0f, 1.2f);
    // Checks the premise: with the camera any lower, a count of zero would not show that the zoom
    // was the cause.
    ASSERT_GT(camera.ZoomScale(), 0.9f);
    CVI_ParticleSys* visual = world.CreateParticleSysEx("EMIT", nullptr, true, nullptr);
    ASSERT_NE(visual, nullptr);
    // One frame is enough, since a start burst is born on the first frame that allows it.
    Frame(50);
    EXPECT_EQ(visual->Instance()->sprites.LiveCount(), 0);
}

struct TInterpCase
{
    const char* name;
    uint8_t interpMove;
    std::vector<float> xs; // births newest first
};

class ParticleBirthPlaces : public CParticleWorldTest, public testing::WithParamInterface<TInterpCase>
{
};

// Four births in a frame in which the system moved from x = 0 to x = 40.
TEST_P(ParticleBirthPlaces, SpreadAlongTheFramesMotion)
{
    // A rate of 100 a second is a period of 10 ms. The 50 ms frame exceeds it four times (50, 40,
    // 30, 20) and stops at exactly 10, hence four births and not five.
    std::unique_ptr<CParticleSys> system = MakeTemplate("EMIT");
    system->sources[0].freq = 100.0f;
    // Without speed the particles stay where they were born, so the x read after the frame is the
    // birth place.
    system->sources[0].iniSpeed = 0.0f;
    system->sources[0].interpMove = GetParam().interpMove;
    Adopt(std::move(system));
    CVI_ParticleSys* visual = world.CreateParticleSysEx("EMIT", nullptr, true, nullptr);
    ASSERT_NE(visual, nullptr);
    // Moving the visual between its creation and the first frame is what gives that frame a motion
    // to spread the births along. The four births then fall at quarters of the 40 units, the last
    // at the new place.
    visual->SetPosition({40.0f, 0.0f, 0.0f});
    Frame(50);
    std::vector<float> xs;
    visual->Instance()->sprites.ForEach([&](const TParticle& particle, const TSpriteLook&, int32_t)
                                        { xs.push_back(particle.position.x); });
    EXPECT_EQ(xs, GetParam().xs);
}

INSTANTIATE_TEST_SUITE_P(Motion, ParticleBirthPlaces,
                         testing::Values(TInterpCase{"Interpolated", 1, {40.0f, 30.0f, 20.0f, 10.0f}},
                                         TInterpCase{"AllAtTheNewPlace", 0, {40.0f, 40.0f, 40.0f, 40.0f}}),
                         [](const testing::TestParamInfo<TInterpCase>& info) { return info.param.name; });

// A map of one tile whose ground rises 1 m a metre eastward between samples and whose samples
// stand at 1000 m plus their column's number (so the coarse and the exact height differ).
class CSampledRise final : public CTerrainHeights
{
public:
    TRectF Rect() const override { return {0.0f, 0.0f, kTileSize, kTileSize}; }
    int32_t Columns() const override { return 1; }
    int32_t Rows() const override { return 1; }
    float GroundHeightAt(float x, float) const override { return 100.0f + x; }
    float LowestHeightAround(float x, float y, int32_t) const override { return GroundHeightAt(x, y); }
    // The height names the sample column, so an expected z tells which column the coarse placement
    // picked.
    float TileSampleHeight(int32_t, int32_t, int32_t i, int32_t) const override { return 1000.0f + float(i); }
};

struct TPlacementCase
{
    const char* name;
    uint8_t accurate;
    bool map; // the map's heights are known (a battle), not only the camera's ground
    float x;  // the emitter's place east of the origin
    float z;  // every particle's birth height (5 m above its ground)
};

class ParticleTerrainPlacement : public CParticleWorldTest, public testing::WithParamInterface<TPlacementCase>
{
};

TEST_P(ParticleTerrainPlacement, BirthsAboveTheExactOrTheCoarseGround)
{
    const TPlacementCase& c = GetParam();
    const CSampledRise map;
    const CTerrainHeights* const previous = g_pTerrainHeights;
    // Without the map there are no samples to read, and the placement has to fall back on the
    // camera's ground hook set below.
    g_pTerrainHeights = c.map ? &map : nullptr;
    std::unique_ptr<CParticleSys> system = MakeTemplate("EMIT");
    TPSysSourceInfo& source = system->sources[0];
    source.creaPartsStart = 3;
    source.iniSpeed = 0.0f;
    // The height of 500 must not show in the result: terrain placement replaces it with the
    // ground's height plus the 5 m offset.
    source.position = {c.x, 0.0f, 500.0f};
    source.terrainPlacement = 1;
    source.zOffsetAccurate = c.accurate;
    source.zOffsetTerrain = 5.0f;
    Adopt(std::move(system));
    camera.Hooks().groundHeight = [&map](float x, float y) { return map.GroundHeightAt(x, y); };
    CVI_ParticleSys* visual = world.CreateParticleSysEx("EMIT", nullptr, true, nullptr);
    ASSERT_NE(visual, nullptr);
    Frame(50);
    g_pTerrainHeights = previous;
    ASSERT_EQ(visual->Instance()->sprites.LiveCount(), 3);
    visual->Instance()->sprites.ForEach([&c](const TParticle& particle, const TSpriteLook&, int32_t)
                                        { EXPECT_FLOAT_EQ(particle.position.z, c.z); });
}

// Exact cases are 100 + x + 5, so x = 10 gives 115 and x = -10, west of the tile, gives 95 even
// though the coarse height was asked for. Coarse cases are 1000 + column + 5: x = 700 lies in
// column 2 and gives 1007, and the last column, 159, gives 1164.
INSTANTIATE_TEST_SUITE_P(Cases, ParticleTerrainPlacement,
                         testing::Values(TPlacementCase{"ExactWhenAsked", 1, true, 10.0f, 115.0f},
                                         TPlacementCase{"CoarseAtTheFirstSample", 0, true, 10.0f, 1005.0f},
                                         TPlacementCase{"CoarseInTheThirdSampleSquare", 0, true, 700.0f, 1007.0f},
                                         TPlacementCase{"CoarseInTheLastSampleSquare", 0, true, 49999.0f, 1164.0f},
                                         TPlacementCase{"ExactOffTheMap", 0, true, -10.0f, 95.0f},
                                         TPlacementCase{"ExactWithoutAMap", 0, false, 700.0f, 805.0f}),
                         [](const testing::TestParamInfo<TPlacementCase>& info) { return info.param.name; });

// ---------------------------------------------------------------- periods

struct TPeriodCase
{
    float rate;
    uint32_t period;
};

class ParticlePeriod : public testing::TestWithParam<TPeriodCase>
{
};

TEST_P(ParticlePeriod, IsFiniteAndNeverZero)
{
    EXPECT_EQ(CParticleSource::PeriodOf(GetParam().rate), GetParam().period);
}

// Periods are whole microseconds, so 10 a second gives 100000. Rates that are zero, negative or
// not a number have no usable period and take the longest one, as does 1e-4, whose 10^10
// microseconds do not fit in 32 bits. At 1e7 the quotient is 0.1, which is raised to 1 so that it
// does not become zero.
INSTANTIATE_TEST_SUITE_P(
    Rates, ParticlePeriod,
    testing::Values(TPeriodCase{10.0f, 100000u}, TPeriodCase{3.0f, 333333u},
                    TPeriodCase{0.0f, CParticleSource::kLongest}, TPeriodCase{-4.0f, CParticleSource::kLongest},
                    TPeriodCase{std::numeric_limits<float>::quiet_NaN(), CParticleSource::kLongest},
                    TPeriodCase{1e-4f, CParticleSource::kLongest}, TPeriodCase{1e7f, 1u}));

TEST_F(CParticleWorldTest, DurationSpreadStaysAboutItsBase)
{
    std::unique_ptr<CParticleSys> system = MakeTemplate("EMIT");
    system->sources[0].durationMs = 1000;
    system->sources[0].varDuration = 0.5f;
    CVisual owner;
    // Both extremes start at the base, so the last two checks pass only if some draws fell well
    // below 1000 and others well above it. A spread of 0.5 bounds them to 500 and 1500.
    int32_t least = 1000, most = 1000;
    for (int i = 0; i < 100; ++i)
    {
        // The instance is a temporary that dies at the end of this statement, so the duration is
        // copied out of it here.
        const int32_t duration = CParticleSysInst::Create(*system, owner, nullptr, nullptr)->sources[0].durationMs;
        least = std::min(least, duration);
        most = std::max(most, duration);
    }
    EXPECT_GE(least, 500);
    EXPECT_LE(most, 1500);
    EXPECT_LT(least, 800) << "the spread is drawn";
    EXPECT_GT(most, 1200);
}

// Zooms of 1 and 50 leave the scale whole, and a zoom of 0 also gives 1 instead of an unbounded or
// zero scale.
TEST(ParticleEmissionScale, HalvesAtTimeZoomHundred)
{
    EXPECT_FLOAT_EQ(CParticleSource::EmissionScale(1.0f), 1.0f);
    EXPECT_FLOAT_EQ(CParticleSource::EmissionScale(50.0f), 1.0f);
    EXPECT_FLOAT_EQ(CParticleSource::EmissionScale(100.0f), 0.5f);
    EXPECT_FLOAT_EQ(CParticleSource::EmissionScale(0.0f), 1.0f);
}

// With a spread equal to the rate, a drawn rate can come down to about zero, where a plain
// reciprocal would grow without bound. The period is therefore checked after every frame.
TEST_F(CParticleWorldTest, RateSpreadAsLargeAsTheRateKeepsEveryPeriodFinite)
{
    std::unique_ptr<CParticleSys> system = MakeTemplate("EMIT");
    system->sources[0].freq = 200.0f;
    system->sources[0].varFreq = 200.0f;
    Adopt(std::move(system));
    CVI_ParticleSys* visual = world.CreateParticleSysEx("EMIT", nullptr, true, nullptr);
    ASSERT_NE(visual, nullptr);
    for (int i = 0; i < 200; ++i)
    {
        Frame(50);
        const uint32_t period = visual->Instance()->sources[0].period;
        ASSERT_GT(period, 0u);
        ASSERT_LE(period, CParticleSource::kLongest);
    }
    // Births must really have happened, or the bounds above could be met by a source that stood
    // still.
    EXPECT_GT(visual->Instance()->sprites.LiveCount(), 0);
}
} // namespace
} // namespace WorldTest
