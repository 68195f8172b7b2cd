// Four floats at a time for the hot loops of posing, in SSE2 lanes (always present on x86-64).
// Each routine does, lane by lane, the same operations in the same order as its scalar routine
// of Maths.h, so every lane gives the scalar routine's bits.
#pragma once

#include "Base/Maths.h"

#include <emmintrin.h>

// SlerpSine of each lane.
inline __m128 SlerpSine4(__m128 x)
{
    const __m128 y = _mm_mul_ps(x, x);
    const __m128 y2 = _mm_mul_ps(y, y);
    const __m128 a = _mm_sub_ps(_mm_mul_ps(y, _mm_set1_ps(1.0f / 120.0f)), _mm_set1_ps(1.0f / 6.0f));
    const __m128 b = _mm_sub_ps(_mm_mul_ps(y, _mm_set1_ps(1.0f / 362880.0f)), _mm_set1_ps(1.0f / 5040.0f));
    const __m128 c = _mm_sub_ps(_mm_mul_ps(y, _mm_set1_ps(1.0f / 6227020800.0f)), _mm_set1_ps(1.0f / 39916800.0f));
    const __m128 p = _mm_add_ps(a, _mm_mul_ps(y2, _mm_add_ps(b, _mm_mul_ps(y2, c))));
    __m128 sine = _mm_add_ps(x, _mm_mul_ps(_mm_mul_ps(x, y), p));
    // Lanes beyond the series' reach (or not numbers) take std::sin, as SlerpSine does.
    const __m128 magnitude = _mm_andnot_ps(_mm_set1_ps(-0.0f), x);
    const int far = _mm_movemask_ps(_mm_cmpnle_ps(magnitude, _mm_set1_ps(kSlerpSineReach)));
    if (far != 0)
    {
        alignas(16) float in[4], out[4];
        _mm_store_ps(in, x);
        _mm_store_ps(out, sine);
        for (int i = 0; i < 4; ++i)
            if (far & (1 << i))
                out[i] = std::sin(in[i]);
        sine = _mm_load_ps(out);
    }
    return sine;
}

// Lanes of `yes` where the mask is set, else of `no`.
inline __m128 SelectLanes(__m128 mask, __m128 yes, __m128 no)
{
    return _mm_or_ps(_mm_and_ps(mask, yes), _mm_andnot_ps(mask, no));
}
