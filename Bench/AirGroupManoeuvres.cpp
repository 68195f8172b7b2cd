// One tick of 8 air groups of 36 planes each flying their manoeuvres (every plane moved along its
// key frames and its model placed in a recording graphic world), beside the 50 ms the tick has at
// normal speed: it should take at most 1 % of it. The groups start a new manoeuvre when the last
// one ends, so every measured tick moves planes in flight.
#include "Base/Dtb.h"
#include "Game/Ent/Ent.h"
#include "Game/Ent/Repr/ReprCtr.h"
#include "Game/Ent/Repr/Repr_AirGroup.h"
#include "Game/GameWorld.h"
#include "LooksStage.h"
#include "TickShare.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int kGroups = 8;
constexpr int kPlanesPerType = 12;

constexpr const char* kPlaneLooks = "[\r\n .AIRGROUP { .FIGHTERS { .MODEL3D \"040_Fighter\" .SCALE 24 } .BOMBERS { "
                                    ".MODEL3D \"041_Bomber\" .SCALE 24 }\r\n"
                                    "  .TRANSPORTERS { .MODEL3D \"042_Transport\" .SCALE 24 } }\r\n]\r\n";

void AirGroupsOf36PlanesManoeuvring(benchmark::State& state)
{
    TLooksStage stage("bench-airgroups", "[ ]", "[ ]", "[ ]");
    CGameWorld world(stage.setup);
    CDtbReader looks;
    if (!stage.Started() || looks.ParseText(kPlaneLooks) != 0)
    {
        state.SkipWithError("the bench's game or looks did not start");
        return;
    }
    std::vector<std::unique_ptr<CEnt>> owners;
    std::vector<CRepr_AirGroup*> groups;
    for (int i = 0; i < kGroups; ++i)
    {
        auto owner = std::make_unique<CEnt>();
        owner->position = {50000.0f + 20000.0f * static_cast<float>(i), 80000.0f, 4500.0f};
        owner->heading = 0.4f * static_cast<float>(i);
        owner->reprCtr = std::make_unique<CReprCtr>(owner.get());
        if (owner->reprCtr->Build(owner.get(), looks.Root()) != 0)
        {
            state.SkipWithError(("the planes' looks did not build: " + owner->reprCtr->Error()).c_str());
            return;
        }
        auto* group = dynamic_cast<CRepr_AirGroup*>(owner->reprCtr->Slot(RSLOT_AIRGROUP));
        group->CreatePlanes(kPlanesPerType, kPlanesPerType, kPlanesPerType);
        group->StartManoeuvres(i % CRepr_AirGroup::kManoeuvreCount, static_cast<uint8_t>(i % 2));
        groups.push_back(group);
        owners.push_back(std::move(owner));
    }
    int manoeuvre = 0;
    for (auto _ : state)
    {
        world.gameTime += 0.05f;
        for (CRepr_AirGroup* group : groups)
        {
            group->UpdatePlanes();
            if (group->AllFinished())
                group->StartManoeuvres(++manoeuvre % CRepr_AirGroup::kManoeuvreCount, 0);
        }
    }
    owners.clear();
}
BENCHMARK(AirGroupsOf36PlanesManoeuvring)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksWithTickShare(argc, argv,
                                      "The flight of " + std::to_string(kGroups) + " air groups of 36 planes");
}
