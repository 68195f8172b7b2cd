// Speed of encoding and decoding one turn bundle of 1,000 orders (moves, attacks, speed orders
// and small multiselections), beside a raw memcpy of the same bytes in the same run: what the
// checked, order-by-order reading costs over moving the bytes.
#include "Game/Order.h"
#include "Net/NetFrame.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace
{
constexpr int kOrders = 1000;

TOrderList MakeOrders()
{
    TOrderList orders;
    for (int i = 0; i < kOrders; ++i)
    {
        const uint32_t unit = static_cast<uint32_t>(i);
        switch (i % 4)
        {
        case 0:
            orders.push_back(NewCmdMove(unit, 1000.0f + i, 2000.0f - i, 0, 1));
            break;
        case 1:
            orders.push_back(NewCmdAssault(unit, 500.0f, 600.0f, unit + 1));
            break;
        case 2:
            orders.push_back(NewTimeZoomOrder(TIMEZOOM_INCREASE));
            break;
        default:
            orders.push_back(NewCmdSetMultisel(unit, {unit, unit + 1, unit + 2}));
            break;
        }
    }
    return orders;
}

const TOrderBundle& Bundle()
{
    static const TOrderBundle bundle = []
    {
        TOrderBundle b;
        EncodeOrderBundle(MakeOrders(), 0, kMaxBundleBytes, b);
        return b;
    }();
    return bundle;
}

void EncodeBundle(benchmark::State& state)
{
    const TOrderList orders = MakeOrders();
    TOrderBundle bundle;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(EncodeOrderBundle(orders, 0, kMaxBundleBytes, bundle));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bundle.bytes.size()));
}
BENCHMARK(EncodeBundle);

void DecodeBundle(benchmark::State& state)
{
    const TOrderBundle& bundle = Bundle();
    TOrderList orders;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(DecodeOrderBundle(bundle, orders));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bundle.bytes.size()));
}
BENCHMARK(DecodeBundle);

// The reference: copying the bundle's bytes, which is all a bundle needs without its orders.
void MemcpyReference(benchmark::State& state)
{
    const TOrderBundle& bundle = Bundle();
    std::vector<uint8_t> copy(bundle.bytes.size());
    for (auto _ : state)
    {
        std::memcpy(copy.data(), bundle.bytes.data(), bundle.bytes.size());
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bundle.bytes.size()));
}
BENCHMARK(MemcpyReference);
} // namespace

BENCHMARK_MAIN();
