// Speed of TranslateString over 5,000 keys (through the program's tables and their index), beside
// a std::unordered_map<std::string, std::string> lookup of the same keys in the same run.
#include "Base/StringTables.h"

#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>
#include <vector>

namespace
{
constexpr int kKeys = 5000;

std::string KeyName(int i)
{
    return "ITF_LABEL_" + std::to_string(i);
}

CStringTables& Tables()
{
    static CStringTables tables = []
    {
        CStringTables t;
        std::string csv;
        for (int i = 0; i < kKeys; ++i)
            csv += KeyName(i) + ";source " + std::to_string(i) + ";Label text number " + std::to_string(i) + "\r\n";
        t.ParseTranslatedStrings(csv);
        return t;
    }();
    return tables;
}

// Looks up every 37th key so hits spread over the whole table.
void TranslateStringIndexed(benchmark::State& state)
{
    CStringTables* previous = g_pStringTables;
    g_pStringTables = &Tables();
    std::vector<TNameKey> keys;
    for (int i = 0; i < kKeys; i += 37)
        keys.push_back(MakeNameKey(KeyName(i).c_str()));
    for (auto _ : state)
        for (const TNameKey& key : keys)
            benchmark::DoNotOptimize(TranslateString(key, nullptr));
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(keys.size()));
    g_pStringTables = previous;
}
BENCHMARK(TranslateStringIndexed);

void UnorderedMapReference(benchmark::State& state)
{
    std::unordered_map<std::string, std::string> map;
    for (int i = 0; i < kKeys; ++i)
        map[KeyName(i)] = "Label text number " + std::to_string(i);
    std::vector<std::string> keys;
    for (int i = 0; i < kKeys; i += 37)
        keys.push_back(KeyName(i));
    for (auto _ : state)
        for (const std::string& key : keys)
            benchmark::DoNotOptimize(map.find(key));
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(keys.size()));
}
BENCHMARK(UnorderedMapReference);
} // namespace

BENCHMARK_MAIN();
