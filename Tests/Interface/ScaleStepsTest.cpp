// The scale's steps: one step a frame towards a screen length of 100 .. 500 pixels, its ticks
// and labels in metres and kilometres.
#include "Interface/ScaleSteps.h"

#include <gtest/gtest.h>

TEST(ScaleSteps, StepMovesOneAtATimeTowardsTheWantedLength)
{
    struct Case
    {
        int32_t index;
        // Lengths are compared squared, so 100 and 500 pixels become 10000 and 250000. Both limits
        // belong to the wanted range: 9999 moves a step up, 10000 and 250000 stay, 250001 moves a
        // step down. The index is held within 0 to 9.
        float lengthSquared;
        int32_t next;
    } cases[] = {
        {0, 100.0f, 1},    {4, 9999.0f, 5},   {9, 1.0f, 9},   {4, 10000.0f, 4},
        {4, 250000.0f, 4}, {4, 250001.0f, 3}, {0, 1.0e9f, 0}, {9, 1.0e9f, 8},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NextScaleStep(c.index, c.lengthSquared), c.next) << c.index << " " << c.lengthSquared;
}

TEST(ScaleSteps, LabelsAndTicksFollowTheStep)
{
    struct Case
    {
        int32_t index;
        float metres;
        int32_t ticks;
        const char* label;
    } cases[] = {
        {0, 10, 10, "10 mts"}, {1, 50, 5, "50 mts"},       {4, 1000, 10, "1000 mts"},
        {5, 5000, 5, "5 kms"}, {8, 100000, 10, "100 kms"}, {9, 500000, 5, "500 kms"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(ScaleStepMetres(c.index), c.metres);
        EXPECT_EQ(ScaleStepTicks(c.index), c.ticks);
        EXPECT_EQ(ScaleStepLabel(c.index), c.label);
    }
    // Step 9 is the last; an index past it gives 0 metres, which a caller must not divide by.
    EXPECT_EQ(ScaleStepMetres(10), 0.0f);
}
