/*
 * Drives CPerfMeters with a fake clock so that measured times are exact. A frame is a Start, some
 * counter movement, a Stop and then EndFrame, which files the value into the meter's history. The
 * tests follow that value through the running average, the correction for the cost of reading the
 * clock, the switch for the massive meters and a timed tick range. Most set the read cost to zero
 * first, so that a measured value equals the counts added.
 */
#include "DevTools/PerfMeters.h"
#include "Base/HiResClock.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// A counter of 1000 counts a second that the test moves by hand: one count is one millisecond.
uint64_t g_counter = 0;

class PerfMeters : public testing::Test
{
protected:
    // The counter is a global shared by the tests, so it goes back to zero for each one. Both
    // frequency fields must agree, at 1000 counts a second.
    PerfMeters()
    {
        g_counter = 0;
        m_clock.frequency = 1000;
        m_clock.frequencyF = 1000.0f;
        m_clock.readCounter = [] { return g_counter; };
    }

    // One frame in which meter `id` measures `ms` milliseconds.
    void Measure(CPerfMeters& meters, int32_t id, uint64_t ms)
    {
        meters.Start(id);
        g_counter += ms;
        meters.Stop(id);
        // Frame numbers start at 1 and rise by one with each call, which the tick range test
        // relies on.
        meters.EndFrame(++m_frame);
    }

    THiResClock m_clock;
    uint32_t m_frame = 0;
};
} // namespace

TEST_F(PerfMeters, ConstructionReadsTheClockToPriceOneRead)
{
    // Every read moves the counter one count: 20,000 counts between the first and last read.
    m_clock.readCounter = [] { return g_counter++; };
    CPerfMeters meters(m_clock);
    EXPECT_FLOAT_EQ(meters.ClockReadCost(), 1.0f) << "20 s over 20,000 reads is 1 ms a read";
    // The counter rises by one per read, so its final value is the number of reads the constructor
    // made.
    EXPECT_EQ(g_counter, static_cast<uint64_t>(kPerfCostReads));
    EXPECT_EQ(meters.FindMeter("PFM_0"), PERF_PFM_0);
    EXPECT_EQ(meters.FindMeter("PFM_9"), PERF_PFM_0 + 9);
    EXPECT_EQ(meters.Meter(PERF_TICK).parent, PERF_UPDATES);
}

TEST_F(PerfMeters, TheAverageCoversTheFramesTheRingHolds)
{
    CPerfMeters meters(m_clock);
    meters.SetClockReadCost(0.0f);
    Measure(meters, PERF_FRAME, 10);
    Measure(meters, PERF_FRAME, 20);
    EXPECT_FLOAT_EQ(meters.Meter(PERF_FRAME).average, 15.0f) << "two frames, not 200";
    // Two values are already in, so this loop fills the ring exactly, and the first value, 10, is
    // still its oldest.
    for (int i = 2; i < kPerfHistory; ++i)
        Measure(meters, PERF_FRAME, 20);
    EXPECT_EQ(meters.Meter(PERF_FRAME).held, kPerfHistory);
    EXPECT_FLOAT_EQ(meters.Meter(PERF_FRAME).History().front(), 10.0f);
    // The 201st value pushes out the oldest, the 10.
    Measure(meters, PERF_FRAME, 20);
    const TPerfMeter& frame = meters.Meter(PERF_FRAME);
    EXPECT_EQ(frame.held, kPerfHistory);
    EXPECT_FLOAT_EQ(frame.average, 20.0f);
    EXPECT_FLOAT_EQ(frame.History().front(), 20.0f);
    EXPECT_EQ(frame.frames, kPerfHistory + 1);
    // The total and the frame count are not limited by the ring: they still include the 10 that
    // was pushed out.
    EXPECT_FLOAT_EQ(frame.total, 10.0f + 20.0f * kPerfHistory);
}

TEST_F(PerfMeters, TheOverheadIsSubtractedButNeverBelowZero)
{
    CPerfMeters meters(m_clock);
    meters.SetClockReadCost(2.0f);
    Measure(meters, PERF_FRAME, 10);
    // 10 ms measured less 2 for the start and 2 for the stop leaves 6.
    EXPECT_FLOAT_EQ(meters.Meter(PERF_FRAME).last, 6.0f) << "a start and a stop cost 2 ms each";
    EXPECT_EQ(meters.Overload(), 3) << "one start and one stop, the stop counted twice";
    EXPECT_FLOAT_EQ(meters.OverloadMs(), 6.0f);
    Measure(meters, PERF_FRAME, 1);
    // 1 - 4 would be -3, so the value is held at 0. The average then covers 6 and 0, which gives
    // 3.
    EXPECT_FLOAT_EQ(meters.Meter(PERF_FRAME).last, 0.0f);
    EXPECT_FLOAT_EQ(meters.Meter(PERF_FRAME).average, 3.0f);
}

TEST_F(PerfMeters, WithMassiveMetersOffADisabledMeterRepeatsItsLastValue)
{
    CPerfMeters meters(m_clock);
    meters.SetClockReadCost(0.0f);
    meters.SetMassive(true);
    Measure(meters, PERF_PFM_0, 7);
    meters.SetMassive(false);
    EXPECT_FALSE(meters.Meter(PERF_PFM_0).enabled);
    EXPECT_TRUE(meters.Meter(PERF_FRAME).enabled) << "the frame's sections always measure";
    Measure(meters, PERF_PFM_0, 50);
    Measure(meters, PERF_PFM_0, 50);
    const std::vector<float> history = meters.Meter(PERF_PFM_0).History();
    // The two 50 ms frames are not measured, yet each still adds an entry, so the ring moves on
    // with the 7 repeated.
    EXPECT_EQ(history, (std::vector<float>{7.0f, 7.0f, 7.0f}));
    // SHIFT+ALT+1 turns them on again: the next frame measures.
    meters.SetMassive(true);
    Measure(meters, PERF_PFM_0, 4);
    EXPECT_FLOAT_EQ(meters.Meter(PERF_PFM_0).last, 4.0f);
}

TEST_F(PerfMeters, ATickRangeTimesItsFramesThenFreezesTheMeters)
{
    CPerfMeters meters(m_clock);
    meters.SetClockReadCost(0.0f);
    std::string reason;
    // Both ends of the range count: ticks 3 to 6 are four frames.
    ASSERT_TRUE(meters.SetTickRange(3, 6, reason)) << reason;
    Measure(meters, PERF_PFM_0 + 1, 5); // frame 1
    EXPECT_EQ(meters.Meter(PERF_PFM_0 + 1).last, 0.0f) << "massive meters are off before the range";
    Measure(meters, PERF_PFM_0 + 1, 5); // frame 2: the range starts, every meter on
    EXPECT_TRUE(meters.Meter(PERF_PFM_0 + 1).enabled);
    EXPECT_EQ(meters.RangeLine(4), "Tick: 4 Timing from 3 to 6...");
    for (int i = 0; i < 4; ++i) // frames 3 to 6, 100 ms each
    {
        g_counter += 100;
        meters.EndFrame(++m_frame);
    }
    EXPECT_TRUE(meters.Frozen());
    // Freezing goes further than switching off the massive meters: the frame's own meter stops as
    // well.
    EXPECT_FALSE(meters.Meter(PERF_FRAME).enabled);
    // Four frames of 100 ms are 0.4 s, so the line below reports an average of 100 ms, or 10
    // frames a second.
    EXPECT_FLOAT_EQ(meters.RangeSeconds(), 0.4f);
    EXPECT_EQ(meters.RangeLine(7), "Done. from tick 3 to 6.  Total seg: 0.40  average ms: 100.00   average fps: 10.00");
    // Frozen meters keep their rings.
    const int32_t frames = meters.Meter(PERF_FRAME).frames;
    Measure(meters, PERF_FRAME, 9);
    EXPECT_EQ(meters.Meter(PERF_FRAME).frames, frames);
}

TEST_F(PerfMeters, ARangeThatIsNoRangeIsRefused)
{
    CPerfMeters meters(m_clock);
    const struct
    {
        int32_t first, last;
        // The first tick must be at least 1 and the last no smaller than the first; a single tick
        // is allowed.
        bool accepted;
    } cases[] = {{1, 1, true}, {1, 100, true}, {0, 10, false}, {-5, 10, false}, {10, 9, false}};
    for (const auto& c : cases)
    {
        std::string reason;
        EXPECT_EQ(meters.SetTickRange(c.first, c.last, reason), c.accepted) << c.first << ".." << c.last;
        // The same meters serve all the cases, so the refusals that follow 1..100 also show that a
        // refused range leaves no earlier one running.
        EXPECT_EQ(meters.TickRangeOn(), c.accepted);
        EXPECT_EQ(reason.empty(), c.accepted) << reason;
    }
}

TEST_F(PerfMeters, ExpandingAMeterShowsItsChildrenAndThePeakListHoldsEachOnce)
{
    CPerfMeters meters(m_clock);
    meters.ToggleExpanded(PERF_FRAME);
    EXPECT_TRUE(meters.Meter(PERF_FRAME).expanded);
    EXPECT_TRUE(meters.Meter(PERF_SCENE).shown);
    EXPECT_FALSE(meters.Meter(PERF_GRAPHIC_WORLD).shown) << "a grandchild waits for its parent";
    meters.ToggleExpanded(PERF_FRAME);
    EXPECT_FALSE(meters.Meter(PERF_SCENE).shown);
    meters.ExpandAll();
    EXPECT_TRUE(meters.Meter(PERF_GRAPHIC_WORLD).shown);
    meters.AddPeak(PERF_SCENE);
    meters.AddPeak(PERF_SCENE);
    // 999 is no meter's id and is left out of the list.
    meters.AddPeak(999);
    EXPECT_EQ(meters.Peaks(), std::vector<int32_t>{PERF_SCENE});
}
