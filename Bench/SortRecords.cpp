// Speed of putting 5,000 alpha-sort records in drawing order (far to near, equal depths in the
// order they came): the graphic world's stable sort beside a bubble sort that swaps neighbours
// until a pass makes no swap, in the same run. The set-up checks that both give the same order;
// the end prints how many times faster the stable sort is.
#include "Graphics/World/GRWorld.h"

#include "RatioReporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace
{
constexpr int kRecords = 5000;
// Depths repeat (a thousand distinct values), so the order of equal depths is tested too.
constexpr uint32_t kDistinctDepths = 1000;

std::vector<TGRWSortRecord>& Records()
{
    static std::vector<TGRWSortRecord> records = []
    {
        std::vector<TGRWSortRecord> made(kRecords);
        uint32_t state = 12345;
        for (int i = 0; i < kRecords; ++i)
        {
            state = state * 214013u + 2531011u;
            made[static_cast<size_t>(i)].depth = static_cast<float>((state >> 16) % kDistinctDepths) * 12.5f;
            made[static_cast<size_t>(i)].param = static_cast<uint32_t>(i);
        }
        return made;
    }();
    return records;
}

std::vector<TGRWSortRecord*> UnsortedOrder()
{
    std::vector<TGRWSortRecord*> order;
    for (TGRWSortRecord& record : Records())
        order.push_back(&record);
    return order;
}

// The reference: passes over the array swapping neighbours whose earlier depth is smaller,
// until a pass makes no swap.
void BubbleSortFarToNear(std::vector<TGRWSortRecord*>& order)
{
    bool swapped = true;
    while (swapped)
    {
        swapped = false;
        for (size_t i = 0; i + 1 < order.size(); ++i)
            if (order[i]->depth < order[i + 1]->depth)
            {
                std::swap(order[i], order[i + 1]);
                swapped = true;
            }
    }
}

bool SameOrderBothWays()
{
    std::vector<TGRWSortRecord*> stable = UnsortedOrder(), bubble = UnsortedOrder();
    SortRecordsFarToNear(stable);
    BubbleSortFarToNear(bubble);
    return stable == bubble;
}

template <void (*Sort)(std::vector<TGRWSortRecord*>&)> void SortFarToNear(benchmark::State& state)
{
    if (!SameOrderBothWays())
    {
        state.SkipWithError("the two sorts give different orders");
        return;
    }
    const std::vector<TGRWSortRecord*> unsorted = UnsortedOrder();
    std::vector<TGRWSortRecord*> order;
    for (auto _ : state)
    {
        order = unsorted;
        Sort(order);
        benchmark::DoNotOptimize(order.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}

void StableSort5000(benchmark::State& state)
{
    SortFarToNear<SortRecordsFarToNear>(state);
}
BENCHMARK(StableSort5000);

void BubbleSort5000(benchmark::State& state)
{
    SortFarToNear<BubbleSortFarToNear>(state);
}
BENCHMARK(BubbleSort5000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksWithSummary(argc, argv, "StableSort5000", "BubbleSort5000",
                                    [](double stable, double bubble)
                                    {
                                        std::printf("The stable sort is %.0f times as fast as the bubble sort on "
                                                    "%d records.\n",
                                                    bubble / stable, kRecords);
                                    });
}
