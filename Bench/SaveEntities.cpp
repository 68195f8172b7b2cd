// Saving a battle's world of 5,000 battalions (each with its motor, game entity, brain and
// vision) through the saved-game stream, beside one raw write of as many bytes to a file: the
// stream's typed writes against the floor the disk sets. A save makes its bytes reach the disk
// before it replaces the saved game, so the raw write is measured so too, and once left in the
// system's cache. The world is the tests' small battle over a flat map, in a temporary folder.
#include "Base/NameTables.h"
#include "Base/Setup.h"
#include "Game/Ent/Ent.h"
#include "Game/Game.h"
#include "Game/GameWorld.h"
#include "Game/SaveStream.h"
#include "IdleLink.h"
#include "Platform/LooseFiles.h"
#include "RatioReporter.h"
#include "RoadBattleFiles.h"
#include "ScopedRegistry.h"
#include "TestSupport.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int kEntities = 5000;
constexpr const char* kBattalionScript = "B_BENCH";

// The battle with its 5,000 battalions, in a working folder of its own for the run's length.
class CSavedWorld
{
public:
    CSavedWorld()
    {
        InitNameTables();
        setup.profile.localSide = 0;
        ready = TestSupport::WriteRoadBattle(setup) &&
                TestSupport::WriteWorkingFile(std::string("DATA/SCRIPTS/ENTS/") + kBattalionScript + ".DTB",
                                              "[\r\n    .ENT_TYPE \"BATTALION\"\r\n    .MOTOR { }\r\n"
                                              "    .ENTITY { .ARM \"Infantry\" }\r\n    .REPRESENTATIONS { }\r\n"
                                              "    .BRAIN { }\r\n    .VISION { }\r\n]\r\n");
        setup.dev.battleFile[0] = '\0';
        ready = ready && game.Start() == 0;
        if (!ready)
        {
            error = "the battle did not start: " + game.StartError();
            return;
        }
        CGameWorld& world = *game.GameWorld();
        for (int i = 0; i < kEntities && ready; ++i)
        {
            // Rows of battalions of both sides around the two places of the road.
            const float x = 140000.0f + 40.0f * static_cast<float>(i % 500);
            const float y = 150000.0f + 400.0f * static_cast<float>(i / 500);
            auto entity = std::make_unique<CEnt>();
            ready = entity->Init(kBattalionScript, 0.0f, i % 2, i % 2 == 0 ? 7 : 2, x, y) == 0;
            world.entities.push_back(std::move(entity));
        }
        if (!ready)
            error = "a battalion could not be made from its script";
    }

    TestSupport::CTempFolder folder;
    TestSupport::CScopedWorkingFolder working{folder.Path()};
    TestSupport::CScopedRegistry ids;
    CSetup setup;
    TestSupport::CIdleLink link;
    CGame game{setup, link};
    bool ready = false;
    std::string error;
};

CSavedWorld& World()
{
    static CSavedWorld world;
    return world;
}

// One save of the world as the game makes it: the header, the world, the file put in place.
bool SaveWorld(const char* name)
{
    CSaveStream stream;
    if (stream.OpenWrite(name, World().setup.battleText, 0) != 0)
        return false;
    World().game.GameWorld()->Save(stream);
    return stream.Close() == 0;
}

void SaveWorldOf5000Entities(benchmark::State& state)
{
    if (!World().ready)
    {
        state.SkipWithError(World().error.c_str());
        return;
    }
    for (auto _ : state)
        if (!SaveWorld("BENCH.DAT"))
        {
            state.SkipWithError("the save failed");
            return;
        }
    const auto bytes = std::filesystem::file_size(World().folder.Path() + "/SAVED_GAMES/BENCH.DAT");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(SaveWorldOf5000Entities)->Unit(benchmark::kMillisecond);

// The same number of bytes as the saved world, written to a file with one fwrite; `durable` makes
// them reach the disk before the close, as a save's do (the save's flush and sync).
void RawWriteOfTheSameBytes(benchmark::State& state, bool durable)
{
    if (!World().ready || !SaveWorld("BENCH.DAT"))
    {
        state.SkipWithError("the save failed");
        return;
    }
    const std::string path = World().folder.Path() + "/SAVED_GAMES/RAW.DAT";
    const std::vector<char> bytes(std::filesystem::file_size(World().folder.Path() + "/SAVED_GAMES/BENCH.DAT"), 'x');
    for (auto _ : state)
    {
        FILE* file = std::fopen(path.c_str(), "wb");
        const bool written = file && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size() &&
                             (!durable || Platform::FlushLooseFile(file));
        if (!file || std::fclose(file) != 0 || !written)
        {
            state.SkipWithError("the raw write failed");
            return;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK_CAPTURE(RawWriteOfTheSameBytes, Durable, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RawWriteOfTheSameBytes, Cached, false)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksWithReport(
        argc, argv,
        [](const CRatioReporter& reporter)
        {
            const double durable = TimeRatio(reporter, "RawWriteOfTheSameBytes/Durable", "SaveWorldOf5000Entities");
            const double cached = TimeRatio(reporter, "RawWriteOfTheSameBytes/Cached", "SaveWorldOf5000Entities");
            if (durable > 0.0)
                std::printf("Saving %d entities takes %.2f times a raw write of its bytes that reaches the disk as "
                            "the save does (goal: at most 3)\n",
                            kEntities, durable);
            if (cached > 0.0)
                std::printf("and %.2f times one left in the system's cache\n", cached);
        });
}
