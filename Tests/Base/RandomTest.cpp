/*
 * Pins the number sequence to known values, so that a change to the generator shows at once, and
 * checks the scaled draws and that the simulation and display generators keep separate states.
 */
#include "Base/Random.h"

#include <gtest/gtest.h>

namespace
{
TEST(Random, FirstValuesFromKnownSeeds)
{
    struct TCase
    {
        uint32_t seed;
        int32_t values[5];
    } cases[] = {
        {1, {41, 18467, 6334, 26500, 19169}},
        {0, {38, 7719, 21238, 2437, 8855}},
    };
    for (const TCase& c : cases)
    {
        CRandom generator(c.seed);
        for (int32_t expected : c.values)
            EXPECT_EQ(generator.Next(), expected) << "seed " << c.seed;
    }
}

TEST(Random, DisplayDrawsNeverMoveTheSimulationSequence)
{
    SimRandom().Seed(1234);
    // A second generator with the same seed serves as the yardstick: after 100 display draws, the
    // simulation must still give its second value.
    CRandom reference(1234);
    EXPECT_EQ(SimRandom().Next(), reference.Next());
    for (int i = 0; i < 100; ++i)
        DisplayRandom().Next();
    EXPECT_EQ(SimRandom().Next(), reference.Next());
}

TEST(Random, ScaledDrawsStayInTheirRanges)
{
    CRandom generator(7);
    for (int i = 0; i < 2000; ++i)
    {
        const float u = generator.Next01(), s = generator.NextSigned();
        ASSERT_GE(u, 0.0f);
        ASSERT_LE(u, 1.0f);
        ASSERT_GE(s, -1.0f);
        ASSERT_LE(s, 1.0f);
    }
}
} // namespace
