// Speed of encoding and decoding one turn bundle of 1,000 orders (moves, attacks, speed orders
// and small multiselections), beside a raw memcpy of the same bytes in the same run: what the
// checked, order-by-order reading costs over moving the bytes.
#include "Game/Order.h"
#include "Net/NetFrame.h"
#include "OrderMix.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace
{
constexpr int kOrders = 1000;

TOrderList MakeOrders()
{
    return MakeOrderMix(kOrders, 0);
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
