// Speed of the game server's merge of one turn: two players' bundles of 1,000 orders each become
// one bundle (the creator's orders, then the joiner's), beside a plain concatenation of the same
// bytes into a reused buffer in the same run. The summary gives the merge's time over the
// concatenation's (goal: within 2x).
#include "RatioReporter.h"
#include "TurnMerger.h"

#include "Game/Order.h"
#include "OrderMix.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
constexpr int kOrders = 1000;

// A player's 1,000 orders: moves, assaults, time-zoom orders and small multiselections.
TNM_GameOrders MakeBundle(uint32_t firstUnit)
{
    const TOrderList orders = MakeOrderMix(kOrders, firstUnit);
    TNM_GameOrders bundle;
    bundle.turn = 5;
    EncodeOrderBundle(orders, 0, kMaxHalfBundleBytes, bundle.bundle);
    return bundle;
}

const TNM_GameOrders& Creator()
{
    static const TNM_GameOrders bundle = MakeBundle(0);
    return bundle;
}

const TNM_GameOrders& Joiner()
{
    static const TNM_GameOrders bundle = MakeBundle(5000);
    return bundle;
}

int64_t MergedBytes()
{
    return static_cast<int64_t>(Creator().bundle.bytes.size() + Joiner().bundle.bytes.size());
}

void MergeTurn(benchmark::State& state)
{
    TNM_GameOrders merged;
    for (auto _ : state)
    {
        MergeTurnOrders(Creator(), Joiner(), TSeatSides{}, merged);
        benchmark::DoNotOptimize(merged.bundle.bytes.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * MergedBytes());
}
BENCHMARK(MergeTurn);

// The reference: the two players' order bytes copied one after the other into a reused buffer.
void ConcatenateBytes(benchmark::State& state)
{
    const std::vector<uint8_t>& first = Creator().bundle.bytes;
    const std::vector<uint8_t>& second = Joiner().bundle.bytes;
    std::vector<uint8_t> out;
    for (auto _ : state)
    {
        out.resize(first.size() + second.size());
        std::memcpy(out.data(), first.data(), first.size());
        std::memcpy(out.data() + first.size(), second.data(), second.size());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * MergedBytes());
}
BENCHMARK(ConcatenateBytes);
} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksWithSummary(argc, argv, "ConcatenateBytes", "MergeTurn",
                                    [](double concatenate, double merge)
                                    {
                                        std::printf("merge of two bundles (%d orders, %lld bytes): %.2fx the "
                                                    "concatenation of their bytes (goal: within 2x)\n",
                                                    Creator().bundle.count + Joiner().bundle.count,
                                                    static_cast<long long>(MergedBytes()), merge / concatenate);
                                    });
}
