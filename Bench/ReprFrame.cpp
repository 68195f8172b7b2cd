// One frame of the units' looks: 2,000 battalions, each shown by a representation container
// holding a group of four soldiers, a status model and a marker, each unit a step farther along
// than last frame (the containers place their representations, then run their frame step:
// turning, the switches by kind, visibility), beside placing the same model visuals directly at
// the same points. The graphic world records its draws only. Prints the ratio, which should stay
// at 1.5 or below, and the frame's share of the 16.7 ms frame.
#include "Base/Dtb.h"
#include "Game/Ent/Ent.h"
#include "Game/Ent/GameEntity.h"
#include "Game/Ent/Repr/ReprCtr.h"
#include "Game/Ent/Repr/ReprEnv.h"
#include "Game/Ent/Repr/Repr_3DGroup.h"
#include "Game/Ent/Repr/Repr_3DModel.h"
#include "Game/Ent/Repr/Repr_3DStatusModel.h"
#include "Game/Game.h"
#include "Graphics/Visual/VI_Obj3D.h"
#include "Graphics/World/GRWorld.h"
#include "LooksStage.h"
#include "RatioReporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int kUnits = 2000;
constexpr float kStep = 0.5f;
constexpr double kFrameSeconds = 0.0167;

constexpr const char* kLooks = "[\r\n"
                               " .GROUP { .TYPE \"3DGROUP\" .MODELS ( ( \"SOLDIER\" 4 ) ) }\r\n"
                               " .STATUS_MODEL { .OK { .ASPECT \"PENNANT\" } .HOLD { .ASPECT \"FOXHOLES\" } }\r\n"
                               " .MARKER { .ASPECT \"MARKER_ALLIED\" }\r\n"
                               "]\r\n";
constexpr const char* kGenericAspects =
    "[\r\n .SOLDIER { .MODEL3D \"020_Soldier\" .VISCRITERIA \"NO_CRITERIA\" }\r\n]\r\n";
constexpr const char* kUnitAspects =
    "[\r\n .MARKER_ALLIED { .MODEL3D \"082_MarkerAllied\" .POS_REL ( 0 0 100 ) }\r\n]\r\n";
constexpr const char* kGroupAspects = "[\r\n .FOXHOLES { .MODEL3D \"081_Foxholes\" }\r\n"
                                      " .PENNANT { .MODEL3D \"082_MarkerAllied\" .POS_REL ( 0 0 40 ) }\r\n]\r\n";

// One visual placed directly: the model and where it stands about its unit.
struct TDirect
{
    CVI_Obj3D* visual = nullptr;
    TVec3 offset;
};

// The aspects in a folder of their own, the running game that reads them, a recording graphic
// world, and 2,000 battalions with their looks built from one REPRESENTATIONS block.
struct TReprScene
{
    TReprScene()
    {
        CDtbReader reader;
        if (!stage.Started() || reader.ParseText(kLooks) != 0)
        {
            std::fprintf(stderr, "the bench's game, world or looks did not start\n");
            return;
        }
        for (int i = 0; i < kUnits; ++i)
        {
            auto unit = std::make_unique<CEnt>();
            unit->kind = ENT_BATTALION;
            unit->position = {1000.0f + 8.0f * static_cast<float>(i % 50) * 100.0f,
                              1000.0f + static_cast<float>(i / 50) * 800.0f, 0.0f};
            unit->gameEntity = std::make_unique<CGameEntity>(unit.get());
            unit->gameEntity->side = SIDE_ALLIES;
            unit->reprCtr = std::make_unique<CReprCtr>(unit.get());
            if (unit->reprCtr->Build(unit.get(), reader.Root()) != 0)
            {
                std::fprintf(stderr, "the looks did not build: %s\n", unit->reprCtr->Error().c_str());
                return;
            }
            unit->reprCtr->UpdateByKind();
            Collect(*unit);
            units.push_back(std::move(unit));
        }
        ready = true;
    }
    ~TReprScene() { units.clear(); }

    // The visuals a unit's looks made, with their offsets from the unit.
    void Collect(const CEnt& unit)
    {
        const CReprCtr& looks = *unit.reprCtr;
        const CRepr_3DGroup* group = looks.Group();
        for (int32_t i = 0; group && i < group->ModelCount(); ++i)
        {
            const CRepr_3DGroup::TMember& member = group->Member(i);
            direct.push_back({member.model.Visual(), {member.offset.x, member.offset.y, 0.0f}});
        }
        if (const auto* status = dynamic_cast<const CRepr_3DStatusModel*>(looks.Slot(RSLOT_STATUS_MODEL)))
            direct.push_back({status->Visual(), status->ShownRecord()->posRel});
        if (const auto* marker = dynamic_cast<const CRepr_3DModel*>(looks.Slot(RSLOT_MARKER)))
            direct.push_back({marker->model.Visual(), marker->posRel});
    }

    // Every unit a step on; each container places its looks and runs its frame step.
    void Containers()
    {
        // The view is read once a frame, as the game's frame reads it.
        const uint32_t view = RefreshReprViewStamp();
        for (const auto& unit : units)
        {
            unit->position.x += kStep;
            unit->reprCtr->PlaceAll();
            unit->reprCtr->UpdateByKind(view);
        }
    }
    // The same visuals moved the same step directly.
    void Direct()
    {
        size_t next = 0;
        const size_t perUnit = direct.size() / units.size();
        for (const auto& unit : units)
        {
            unit->position.x += kStep;
            for (size_t k = 0; k < perUnit; ++k, ++next)
            {
                const TDirect& d = direct[next];
                d.visual->SetPosDir(
                    {unit->position.x + d.offset.x, unit->position.y + d.offset.y, unit->position.z + d.offset.z},
                    {0.0f, 0.0f, unit->heading});
            }
        }
    }

    TLooksStage stage{"velmarra-bench-repr", kGenericAspects, kUnitAspects, kGroupAspects};
    std::vector<std::unique_ptr<CEnt>> units;
    std::vector<TDirect> direct;
    bool ready = false;
};

TReprScene& Scene()
{
    static TReprScene scene;
    return scene;
}

template <void (TReprScene::*Frame)()> void Frames(benchmark::State& state)
{
    TReprScene& scene = Scene();
    if (!scene.ready)
    {
        state.SkipWithError("the looks of the units were not built");
        return;
    }
    for (auto _ : state)
        (scene.*Frame)();
}
} // namespace

BENCHMARK(Frames<&TReprScene::Direct>)->Name("DirectVisuals")->Unit(benchmark::kMillisecond);
BENCHMARK(Frames<&TReprScene::Containers>)->Name("ReprContainers")->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return RunBenchmarksWithSummary(
        argc, argv, "DirectVisuals", "ReprContainers",
        [](double direct, double containers)
        {
            std::printf("%d units' looks: containers / direct placing = %.2fx (expected at most 1.5x); the "
                        "containers' frame takes %.1f %% of the %.1f ms frame\n",
                        kUnits, containers / direct, 100.0 * containers / kFrameSeconds, kFrameSeconds * 1e3);
        });
}
