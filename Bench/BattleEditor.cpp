// Speed of loading a big battle (05_TheBattle.bat when the data has it, else 01_FirstLight.BAT)
// into the battle editor: the description, the units with their scripts, the places and base
// cities, formations, scores and the places' countries; beside the set-up's reader of the
// description alone and a raw parse of the same file, in the same run.
#include "Base/DataFile.h"
#include "Base/Dtb.h"
#include "Base/HiResClock.h"
#include "Base/NameTables.h"
#include "Base/PackFile.h"
#include "Base/Setup.h"
#include "Modes/ModeBattleEditor.h"
#include "Modes/ModeManager.h"
#include "RatioReporter.h"
#include "TestSupport.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

namespace
{
// The editor on the build's run folder data (linked into a temporary folder), its map ready.
class CEditorFixture
{
public:
    CEditorFixture()
    {
        InitNameTables();
        TestSupport::LinkRunFolderData(m_folder.Path());
        const bool pack = OpenPackFile() == 0 && g_pPackFile;
        battle = DataFileExists("DATA/WORLD/", "05_TheBattle.bat", pack) ? "05_TheBattle.bat" : "01_FirstLight.BAT";
        m_manager = std::make_unique<CModeManager>(m_clock);
        editor = std::make_unique<CModeBattleEditor>(*m_manager);
        editor->PrepareMap();
        editor->NewBattle();
        loaded = editor->Load(battle) == 0 && !editor->Document().Units().empty();
    }

    std::string battle;
    std::unique_ptr<CModeBattleEditor> editor;
    bool loaded = false;

private:
    TestSupport::CTempFolder m_folder;
    TestSupport::CScopedWorkingFolder m_cwd{m_folder.Path()};
    THiResClock m_clock;
    std::unique_ptr<CModeManager> m_manager;
};

CEditorFixture& Fixture()
{
    static CEditorFixture fixture;
    return fixture;
}

bool Ready(benchmark::State& state)
{
    if (!Fixture().loaded)
        state.SkipWithError(("the battle " + Fixture().battle + " did not load into the editor").c_str());
    return Fixture().loaded;
}

void LoadIntoEditor(benchmark::State& state)
{
    if (!Ready(state))
        return;
    for (auto _ : state)
        benchmark::DoNotOptimize(Fixture().editor->Load(Fixture().battle));
}
BENCHMARK(LoadIntoEditor)->Unit(benchmark::kMicrosecond);

void SetupReaderPlusRawParse(benchmark::State& state)
{
    if (!Ready(state))
        return;
    CSetup setup;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(setup.LeerBattleFile(Fixture().battle.c_str()));
        CDtbReader reader;
        benchmark::DoNotOptimize(OpenDtbFileInDir("DATA/WORLD/", reader, Fixture().battle, true));
        CloseDtbFile(reader);
    }
}
BENCHMARK(SetupReaderPlusRawParse)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksWithSummary(argc, argv, "SetupReaderPlusRawParse", "LoadIntoEditor",
                                    [](double reference, double editor)
                                    {
                                        std::printf("Loading %s (%zu units) into the editor takes %.2f times the "
                                                    "set-up's reader plus a raw parse (goal: within 3x).\n",
                                                    Fixture().battle.c_str(),
                                                    Fixture().editor->Document().Units().size(), editor / reference);
                                    });
}
