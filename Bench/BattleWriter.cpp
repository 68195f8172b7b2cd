// Speed of the battle editor's save (the refusals, the writer's text and its write through the
// file layer) on a big battle (05_TheBattle.bat when the data has it, else 01_FirstLight.BAT),
// read from the build's run folder data, beside a raw write of the same bytes in the same run.
#include "Base/DataFile.h"
#include "Base/NameTables.h"
#include "Base/PackFile.h"
#include "Base/Setup.h"
#include "Modes/BattleDocument.h"
#include "RatioReporter.h"
#include "TestSupport.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
// The bytes of a loose file, past the open pack; empty when it cannot be read.
std::string ReadLoose(const char* path)
{
    TDataFile file;
    file.usePack = 0;
    if (OpenDataFile(path, file) != 0)
        return {};
    std::string bytes(static_cast<size_t>(GetDataFileSize(file)), '\0');
    if (!bytes.empty() && ReadDataFile(file, bytes.size(), bytes.data()) != 0)
        bytes.clear();
    CloseDataFile(file);
    return bytes;
}

// The battle loaded into a document in a temporary run folder (the build's data linked in, the
// saved files loose beside it), and the bytes its save writes.
class CBattleFixture
{
public:
    CBattleFixture()
    {
        InitNameTables();
        TestSupport::LinkRunFolderData(m_folder.Path());
        const bool pack = OpenPackFile() == 0 && g_pPackFile;
        const char* name =
            DataFileExists("DATA/WORLD/", "05_TheBattle.bat", pack) ? "05_TheBattle.bat" : "01_FirstLight.BAT";
        if (!DataFileExists("DATA/WORLD/", name, pack))
            std::filesystem::copy_file(std::filesystem::path(TestSupport::SourceDir()) / "Data/DATA/WORLD" / name,
                                       std::filesystem::path(m_folder.Path()) / "DATA/WORLD" / name);
        document.Load(m_setup, name);
        battle = name;
        loaded = !document.Battle().name.empty() && !document.Units().empty();
        document.SetFileName("BenchSave.BAT");
        if (loaded && !document.SaveBattleFile().failed)
            text = ReadLoose("DATA/WORLD/BenchSave.BAT");
    }

    CBattleDocument document;
    std::string battle, text;
    bool loaded = false;

private:
    TestSupport::CTempFolder m_folder;
    TestSupport::CScopedWorkingFolder m_cwd{m_folder.Path()};
    CSetup m_setup;
};

CBattleFixture& Fixture()
{
    static CBattleFixture fixture;
    return fixture;
}

void SaveBattleFile(benchmark::State& state)
{
    CBattleFixture& f = Fixture();
    if (f.text.empty())
    {
        state.SkipWithError(("the battle " + f.battle + " did not load and save").c_str());
        return;
    }
    for (auto _ : state)
        if (f.document.SaveBattleFile().failed)
            state.SkipWithError("the save failed");
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(f.text.size()));
}
BENCHMARK(SaveBattleFile)->Unit(benchmark::kMicrosecond);

void RawWriteOfTheSameBytes(benchmark::State& state)
{
    CBattleFixture& f = Fixture();
    if (f.text.empty())
    {
        state.SkipWithError(("the battle " + f.battle + " did not load and save").c_str());
        return;
    }
    for (auto _ : state)
    {
        TDataFile file;
        if (OpenDataFileForWrite("DATA/WORLD/BenchRaw.BAT", file) != 0)
            state.SkipWithError("the raw file cannot be opened");
        WriteDataFile(file, f.text.size(), f.text.data());
        if (file.loose)
            std::fflush(file.loose);
        CloseDataFile(file);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(f.text.size()));
}
BENCHMARK(RawWriteOfTheSameBytes)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksWithSummary(argc, argv, "RawWriteOfTheSameBytes", "SaveBattleFile",
                                    [](double raw, double save)
                                    {
                                        std::printf("Saving %s (%zu units, %zu bytes) takes %.2f times a raw write "
                                                    "of its bytes (goal: within 2x).\n",
                                                    Fixture().battle.c_str(), Fixture().document.Units().size(),
                                                    Fixture().text.size(), save / raw);
                                    });
}
