// Speed of building the battle selection's list (listing "DATA/WORLD/*.BAT" and reading each
// battle's header through the set-up's battle reader) over the shipped battles and 200 loose
// copies of them in a temporary folder, beside a raw read of the same files' bytes through the
// file layer in the same run.
#include "Modes/BattleList.h"
#include "Base/DataFile.h"
#include "Base/Setup.h"
#include "RatioReporter.h"
#include "TestSupport.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int kCopies = 200;

// The temporary folder with the shipped battles and their copies, the working folder while the
// benchmarks run; no pack is open, so every battle is a loose file.
class CBattleFolder
{
public:
    CBattleFolder()
    {
        namespace fs = std::filesystem;
        const fs::path shipped = fs::path(TestSupport::SourceDir()) / "Data/DATA/WORLD";
        const fs::path world = fs::path(m_folder.Path()) / "DATA/WORLD";
        fs::create_directories(world);
        for (const auto& file : fs::directory_iterator(shipped))
        {
            if (file.path().extension() != ".BAT")
                continue;
            m_shipped.push_back(file.path().filename().string());
            fs::copy_file(file.path(), world / file.path().filename());
            for (int i = 0; i < kCopies; ++i)
                fs::copy_file(file.path(), world / ("Copy" + std::to_string(i) + "_" + m_shipped.back()));
        }
    }
    size_t Battles() const { return m_shipped.size() * (kCopies + 1); }

private:
    TestSupport::CTempFolder m_folder;
    TestSupport::CScopedWorkingFolder m_cwd{m_folder.Path()};
    std::vector<std::string> m_shipped;
};

CBattleFolder& Folder()
{
    static CBattleFolder folder;
    return folder;
}

void BuildBattleList(benchmark::State& state)
{
    CBattleFolder& folder = Folder();
    CSetup scratch;
    CBattleList list;
    for (auto _ : state)
    {
        list.Build(false, scratch);
        benchmark::DoNotOptimize(list.Count());
    }
    if (static_cast<size_t>(list.Count()) != folder.Battles())
    {
        std::fprintf(stderr, "%d of %zu listed; %zu left out%s%s\n", list.Count(), folder.Battles(),
                     list.Skipped().size(), list.Skipped().empty() ? "" : ", the first: ",
                     list.Skipped().empty() ? "" : list.Skipped().front().c_str());
        state.SkipWithError("not every battle was listed");
    }
    state.SetItemsProcessed(state.iterations() * list.Count());
}
BENCHMARK(BuildBattleList)->Unit(benchmark::kMillisecond);

void RawReadOfTheBattleFiles(benchmark::State& state)
{
    CBattleFolder& folder = Folder();
    std::vector<uint8_t> bytes;
    size_t files = 0;
    for (auto _ : state)
    {
        std::vector<std::string> names;
        ListDataFolder(kBattlePattern, names);
        files = 0;
        for (const std::string& name : names)
            files += LoadDataFile(JoinDataPath("DATA/WORLD/", name).c_str(), bytes) ? 1 : 0;
        benchmark::DoNotOptimize(bytes.data());
    }
    if (files != folder.Battles())
        state.SkipWithError("not every battle was read");
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(files));
}
BENCHMARK(RawReadOfTheBattleFiles)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksWithSummary(argc, argv, "RawReadOfTheBattleFiles", "BuildBattleList",
                                    [](double raw, double build)
                                    {
                                        std::printf("Building the list of %zu battles takes %.2f times a raw read "
                                                    "of their files (goal: within 4x).\n",
                                                    Folder().Battles(), build / raw);
                                    });
}
