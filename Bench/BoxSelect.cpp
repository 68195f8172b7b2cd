// Speed of a box selection over 2,000 units' click areas: the end of a CONTROL drag over a box
// that meets about a tenth of them (the walk through every area's IntersectsRect, the eligibility
// of each battalion met, up to 16 joining, the selection cleared again by the next box). Beside
// it, in the same run, a bare loop asks each of the same areas IntersectsRect with the same box;
// the end prints how many times as long the box selection takes (goal: at most 2) and its share
// of a 16.7 ms frame.
#include "Base/Node.h"
#include "Game/DataTables.h"
#include "Game/Ent/Ent.h"
#include "Game/Ent/GE_Battalion.h"
#include "Game/Itf/MapPointer.h"
#include "Game/Itf/MultiSelection.h"
#include "Input/InputManager.h"
#include "Input/KeyNames.h"
#include "Interface/ItfEvent.h"
#include "Interface/ItfInputMgr.h"

#include "RatioReporter.h"
#include "TopDownClickView.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace
{
constexpr int kUnits = 2000;
constexpr double kFrameSeconds = 1.0 / 60.0;
// The box's corners, and the screen the units stand on.
constexpr TPointI kBoxStart = {300, 200};
constexpr TPointI kBoxEnd = {700, 420};
constexpr int32_t kScreenW = 1280, kScreenH = 720;

// The ground under a pixel is the map point of the same coordinates (the top-down view's scale).
class CPixelGround final : public IMapPointer
{
public:
    TPointI Cursor() const override { return {}; }
    bool Ground(const TPointI& pixel, TVec3& out) const override
    {
        out = {static_cast<float>(pixel.x), static_cast<float>(pixel.y), 0.0f};
        return true;
    }
    bool RoadAt(const TPointI&, TRoadPos&) const override { return false; }
};

// The scene: a registry, 2,000 Allied infantry battalions each with a 3D box click area over it,
// laid out by the game's own generator so that every run sees the same, and the selection.
class CBoxScene
{
public:
    CBoxScene()
    {
        g_pNodeRegistry = &m_registry;
        g_pItfInputMgr = &m_mgr;
        g_dataTables.command.commandRadiusGroup = 100000.0f;
        uint32_t state = 4242;
        auto next = [&state](uint32_t range)
        {
            state = state * 214013u + 2531011u;
            return static_cast<float>(((state >> 16) & 0x7FFF) % range);
        };
        for (int i = 0; i < kUnits; ++i)
        {
            auto unit = std::make_unique<CEnt>();
            unit->kind = ENT_BATTALION;
            unit->position = {next(kScreenW), next(kScreenH), next(500)};
            auto battalion = std::make_unique<CGE_Battalion>();
            battalion->SetFaction(SIDE_ALLIES);
            battalion->armIndex = 1;
            unit->gameEntity = std::move(battalion);
            auto* area = static_cast<CCA_3D_Box*>(m_mgr.CreateClickAreaOfType(CA_3D_BOX, CA_OWNER_WORLD, unit.get()));
            area->SetExtents({-8.0f, -8.0f, 0.0f}, {8.0f, 8.0f, 12.0f});
            area->SetPosition(unit->position);
            area->selectable = 1;
            area->SetEnabled(true);
            m_units.push_back(std::move(unit));
        }
        m_selection = std::make_unique<CMultiSelection>(SIDE_ALLIES);
        UseMapPointer(&m_pointer);
        m_mgr.SetSelectionNode(m_selection->Id());
        // The cursor stands at the box's far corner.
        TItfInputFrame frame;
        frame.cursor = kBoxEnd;
        m_mgr.DispatchInput(frame);
    }
    ~CBoxScene()
    {
        m_selection.reset();
        UseMapPointer(nullptr);
        g_pItfInputMgr = nullptr;
    }
    CBoxScene(const CBoxScene&) = delete;
    CBoxScene& operator=(const CBoxScene&) = delete;

    CItfInputMgr& Manager() { return m_mgr; }
    CMultiSelection& Selection() { return *m_selection; }

private:
    CNodeRegistry m_registry;
    TestSupport::CTopDownClickView m_view;
    CItfInputMgr m_mgr;
    CPixelGround m_pointer;
    std::vector<std::unique_ptr<CEnt>> m_units;
    std::unique_ptr<CMultiSelection> m_selection;
};

CBoxScene& Scene()
{
    static CBoxScene scene;
    return scene;
}

// The start and the end of a CONTROL drag, as the input manager offers them.
void OfferDrag(CMultiSelection& selection, int32_t type)
{
    TItfEvent event;
    event.type = type;
    event.key = KEY_BUTTON_1;
    event.modifiers = MODIFIER_CONTROL;
    event.x = kBoxStart.x;
    event.y = kBoxStart.y;
    TItfSelectionData data;
    data.event = &event;
    selection.OnOfferedEvent(data);
}

void BoxSelection(benchmark::State& state)
{
    CMultiSelection& selection = Scene().Selection();
    for (auto _ : state)
    {
        OfferDrag(selection, UIE_MOUSE_START_DRAG);
        OfferDrag(selection, UIE_MOUSE_FINAL_DRAG);
        benchmark::DoNotOptimize(selection.Count());
    }
    state.counters["selected"] = static_cast<double>(selection.Count());
}
BENCHMARK(BoxSelection)->Unit(benchmark::kMicrosecond);

void BareIntersectsRect(benchmark::State& state)
{
    const std::vector<CClickArea*> areas = Scene().Manager().FrameAreas();
    const TClickRect box = CMultiSelection::BoxRect(kBoxStart, kBoxEnd);
    int64_t hits = 0;
    for (auto _ : state)
    {
        for (CClickArea* area : areas)
            hits += area->IntersectsRect(box) ? 1 : 0;
        benchmark::DoNotOptimize(hits);
    }
    state.counters["met per box"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BareIntersectsRect)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksWithSummary(argc, argv, "BareIntersectsRect", "BoxSelection",
                                    [](double bare, double box)
                                    {
                                        std::printf("A box selection over %d unit click areas takes %.2f times as "
                                                    "long as their bare IntersectsRect loop (goal: at most 2); "
                                                    "%.2f %% of a 16.7 ms frame.\n",
                                                    kUnits, box / bare, 100.0 * box / kFrameSeconds);
                                    });
}
