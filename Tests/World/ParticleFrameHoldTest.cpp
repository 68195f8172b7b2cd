// A sprite holds its frame between the ages its step changes at, without working the step out:
// the held frame, fade and death must be those the full step gives at every age.
#include "Graphics/Visual/ParticleVis.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace WorldTest
{
namespace
{
struct THoldAgeCase
{
    const char* name;
    uint32_t firstAgeMs; // the age the walk starts at
    uint32_t agesMs;     // how far it walks
    uint32_t frameMs;    // one frame of the game's clock
};

// Every frame count, play time, ping-pong and ending, walked over `c` frame by frame: the held
// sprite against a copy of itself that works the step out afresh at each age.
void ExpectHeldFramesAgree(const THoldAgeCase& c)
{
    const int16_t counts[] = {1, 2, 3, 4, 7, 8, 9, 60, 255};
    const float animTimes[] = {0.016f, 0.1f, 0.37f, 1.0f, 2.0f, 3.3f, 0.0f, -1.0f};
    struct TEnding
    {
        uint8_t endWithAnim;
        int32_t fadeOutMs;
    };
    const TEnding endings[] = {{0, 0}, {0, 300}, {1, 0}, {1, 250}};
    for (int16_t count : counts)
        for (float animTime : animTimes)
            for (uint8_t pingPong : {0, 1})
                for (const TEnding& ending : endings)
                {
                    TPSysVisInfo vis;
                    vis.pingPong = pingPong;
                    vis.endWithAnim = ending.endWithAnim;
                    vis.fadeOutMs = ending.fadeOutMs;
                    TParticleCold held;
                    held.firstFrame = 3;
                    held.frameCount = count;
                    held.frame = held.firstFrame;
                    held.fadeLeftMs = vis.fadeOutMs;
                    held.birthMs = 1000;
                    held.stepRate = SpriteStepRate(SpriteSequence(count, vis), animTime * 1000.0f);
                    held.stepMs = SpriteStepMs(held.stepRate);
                    for (uint32_t age = 0; age <= c.agesMs; age += c.frameMs)
                    {
                        const uint32_t now = held.birthMs + c.firstAgeMs + age;
                        TParticleCold fresh = held;
                        fresh.heldUntilMs = 0;
                        const bool freshAlive = StepSpriteFrame(fresh, vis, now, c.frameMs);
                        const bool heldAlive = StepSpriteFrame(held, vis, now, c.frameMs);
                        const bool same = heldAlive == freshAlive && held.frame == fresh.frame &&
                                          held.fadeLeftMs == fresh.fadeLeftMs && held.alpha == fresh.alpha;
                        ASSERT_TRUE(same)
                            << "frames " << count << " play " << animTime << " s, ping-pong " << int{pingPong}
                            << ", end " << int{ending.endWithAnim} << " fade " << ending.fadeOutMs << ", age "
                            << c.firstAgeMs + age << ": frame " << held.frame << " (afresh " << fresh.frame << ")";
                        if (!heldAlive)
                            break;
                    }
                }
}

class ParticleFrameHold : public testing::TestWithParam<THoldAgeCase>
{
};

TEST_P(ParticleFrameHold, HeldFramesAreThoseTheStepGivesAtEveryAge)
{
    ExpectHeldFramesAgree(GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Ages, ParticleFrameHold,
    testing::Values(THoldAgeCase{"EveryMillisecondFromBirth", 0, 4000, 1},
                    THoldAgeCase{"GameFramesFromBirth", 0, 12000, 16}, THoldAgeCase{"OddFramesFromBirth", 0, 12000, 37},
                    // Past 2^24 ms the age's float steps by more than a millisecond.
                    THoldAgeCase{"WhereAgesLoseMilliseconds", (1u << 24) - 1500, 3000, 1},
                    THoldAgeCase{"WhereStepsReachTheirCeiling", 533332000, 3000, 1},
                    THoldAgeCase{"PastHalfTheClock", (1u << 31) - 1500, 3000, 7},
                    THoldAgeCase{"TheClocksLastAges", std::numeric_limits<uint32_t>::max() - 2000, 2000, 1}),
    [](const testing::TestParamInfo<THoldAgeCase>& info) { return info.param.name; });

// The age a hold ends at is the first whose step is past the held one, never a later one (a
// frame shown late) and never an earlier one (a step worked out for nothing).
TEST(ParticleFrameHoldAge, IsTheFirstAgeOfTheNextStep)
{
    const int32_t sequences[] = {1, 2, 7, 16, 120, 510};
    const float animMsList[] = {1.0f, 16.0f, 370.0f, 2000.0f, 3300.0f, 1.0e7f};
    const uint32_t ages[] = {0u, 1u, 249u, 250u, 999u, (1u << 24) + 3u, 400000000u, 3000000000u};
    for (int32_t sequence : sequences)
        for (float animMs : animMsList)
            for (uint32_t age : ages)
            {
                const float rate = SpriteStepRate(sequence, animMs);
                const uint32_t step = SpriteStepAt(age, rate);
                const uint32_t next = NextSpriteStepAge(age, step, rate, SpriteStepMs(rate));
                ASSERT_GT(next, age);
                if (next == std::numeric_limits<uint32_t>::max() && SpriteStepAt(next, rate) == step)
                    continue; // no later step before the clock's end
                EXPECT_GT(SpriteStepAt(next, rate), step) << sequence << " " << animMs << " " << age;
                EXPECT_EQ(SpriteStepAt(next - 1, rate), step) << sequence << " " << animMs << " " << age;
            }
}
} // namespace
} // namespace WorldTest
