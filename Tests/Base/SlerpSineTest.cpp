// The sine slerps weigh their ends by: its four-lane form gives the scalar form's bits in every
// lane, and both stay within float rounding of the library sine, across the angles a slerp meets
// and past the series' reach (where the library sine takes over).
#include "Base/MathsLanes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
// Each angle through the scalar sine and, four at a time, through the lanes.
void ExpectSlerpSineLanesMatchScalar(const std::vector<float>& angles, float tolerance)
{
    for (size_t first = 0; first < angles.size(); first += 4)
    {
        alignas(16) float in[4] = {}, out[4];
        for (size_t i = 0; i < 4 && first + i < angles.size(); ++i)
            in[i] = angles[first + i];
        _mm_store_ps(out, SlerpSine4(_mm_load_ps(in)));
        for (size_t i = 0; i < 4; ++i)
        {
            const float scalar = SlerpSine(in[i]);
            EXPECT_EQ(std::memcmp(&out[i], &scalar, sizeof scalar), 0) << "angle " << in[i];
            EXPECT_NEAR(scalar, std::sin(static_cast<double>(in[i])), tolerance) << "angle " << in[i];
        }
    }
}
} // namespace

TEST(SlerpSine, LanesGiveTheScalarBitsWithinRoundingOfTheLibrarySine)
{
    std::vector<float> sweep;
    for (int i = -1750; i <= 1750; ++i)
        sweep.push_back(static_cast<float>(i) * 1e-3f);
    ExpectSlerpSineLanesMatchScalar(sweep, 2.5e-7f);
    // Zeros and tiny angles; past the reach the library sine answers, mixed in one group with
    // lanes the series answers.
    ExpectSlerpSineLanesMatchScalar({0.0f, -0.0f, 1e-20f, -3e-6f, 1.5707964f, kSlerpSineReach, -kSlerpSineReach,
                                     std::nextafter(kSlerpSineReach, 2.0f), 2.5f, 0.25f, -3.1415927f, 40.0f},
                                    2.5e-7f);
}
