// Speed of the interface input manager's frame over 2,000 click areas: 1,000 screen boxes of
// interface elements and 1,000 world boxes following unit models, the cursor moving between two
// crowded spots so that every frame changes the hover, with a mouse move and a click to send.
// Beside it, in the same run, a bare loop asks each of the same areas ContainsPoint at the same
// point; the end prints how many times as long the whole dispatch (collect, sort, hover, events)
// takes as that loop alone, the goal being at most 1.5, and its share of a 16.7 ms frame.
#include "Base/Node.h"
#include "Graphics/Visual/Visual.h"
#include "Input/InputManager.h"
#include "Interface/ItfInputMgr.h"

#include "RatioReporter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

namespace
{
constexpr int kScreenBoxes = 1000;
constexpr int kWorldBoxes = 1000;
constexpr uint32_t kFrame = 100;
constexpr double kFrameSeconds = 1.0 / 60.0;
// The two spots the cursor moves between, each covered by a few dozen areas.
constexpr TPointI kSpots[2] = {{400, 300}, {900, 600}};

// A projection that drops the height (a view from straight above, one pixel a unit), with the
// frame the models were drawn in.
class CTopView final : public IClickAreaView
{
public:
    bool WorldToScreen(const TVec3& p, int32_t& x, int32_t& y) const override
    {
        x = static_cast<int32_t>(p.x);
        y = static_cast<int32_t>(p.y);
        return true;
    }
    uint32_t CameraStamp() const override { return 1; }
    uint32_t FrameNumber() const override { return kFrame; }
    float Depth(const TVec3& p) const override { return p.z; }
    uint32_t SpriteAlpha(CVisual&, float, float) const override { return 255; }
};

// A receiver that takes every message and does nothing with it.
class CQuietNode final : public CNode
{
public:
    void ReceiveMessage(TNodeMsg* msg) override { benchmark::DoNotOptimize(msg->kind); }
};

// The scene: a registry, 2,000 areas and their owners and models, laid out by the game's own
// generator so that every run sees the same.
class CDispatchScene
{
public:
    CDispatchScene()
    {
        g_pNodeRegistry = &m_registry;
        UseClickAreaView(&m_view);
        m_owners.resize(64);
        for (auto& owner : m_owners)
            owner = std::make_unique<CQuietNode>();
        uint32_t state = 12345;
        auto next = [&state](uint32_t range)
        {
            state = state * 214013u + 2531011u;
            return static_cast<int32_t>(((state >> 16) & 0x7FFF) % range);
        };
        for (int i = 0; i < kScreenBoxes; ++i)
        {
            CCA_2D_Box* box = m_mgr.CreateClickArea(m_owners[static_cast<size_t>(i) % m_owners.size()].get());
            box->SetRect(next(1200), next(700), 40 + next(60), 20 + next(30));
            box->SetEnabled(true);
        }
        for (int i = 0; i < kWorldBoxes; ++i)
        {
            auto model = std::make_unique<CVisual>();
            model->typeCode = VT_OBJ3D;
            model->lastPreparedFrame = kFrame - 1;
            model->position = {static_cast<float>(next(1280)), static_cast<float>(next(720)),
                               static_cast<float>(next(500))};
            model->world = TranslationMatrix(model->position.x, model->position.y, model->position.z);
            CClickArea* area = m_mgr.CreateClickAreaOfType(CA_3D_BOX, CA_OWNER_WORLD,
                                                           m_owners[static_cast<size_t>(i) % m_owners.size()].get());
            area->AttachToVisual(model.get());
            area->SetEnabled(true);
            m_models.push_back(std::move(model));
        }
    }
    ~CDispatchScene()
    {
        UseClickAreaView(nullptr);
        m_owners.clear();
        g_pNodeRegistry = nullptr;
    }
    CDispatchScene(const CDispatchScene&) = delete;
    CDispatchScene& operator=(const CDispatchScene&) = delete;

    CItfInputMgr& Manager() { return m_mgr; }

private:
    CNodeRegistry m_registry;
    CTopView m_view;
    std::vector<std::unique_ptr<CQuietNode>> m_owners;
    std::vector<std::unique_ptr<CVisual>> m_models;
    CItfInputMgr m_mgr;
};

// One scene for both benchmarks, so that both walk the same areas in the same memory.
CDispatchScene& Scene()
{
    static CDispatchScene scene;
    return scene;
}

void DispatchFrame(benchmark::State& state)
{
    CItfInputMgr& mgr = Scene().Manager();
    const TRawInputEvent events[] = {{RAWINPUT_MOUSE_MOVED, 0, 0}, {RAWINPUT_STROKE, 146, 0}};
    TItfInputFrame frame;
    frame.events = events;
    frame.eventCount = 2;
    size_t spot = 0;
    for (auto _ : state)
    {
        frame.cursor = kSpots[spot];
        spot ^= 1;
        mgr.DispatchInput(frame);
        benchmark::DoNotOptimize(mgr.TopArea());
    }
    state.counters["areas"] = static_cast<double>(mgr.FrameAreaCount());
}
BENCHMARK(DispatchFrame)->Unit(benchmark::kMicrosecond);

void BareContainsPoint(benchmark::State& state)
{
    const std::vector<CClickArea*> areas = Scene().Manager().FrameAreas();
    size_t spot = 0;
    int64_t hits = 0;
    for (auto _ : state)
    {
        const TPointI point = kSpots[spot];
        spot ^= 1;
        for (CClickArea* area : areas)
            hits += area->ContainsPoint(point) ? 1 : 0;
        benchmark::DoNotOptimize(hits);
    }
    state.counters["hits per frame"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BareContainsPoint)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksWithSummary(argc, argv, "BareContainsPoint", "DispatchFrame",
                                    [](double bare, double dispatch)
                                    {
                                        std::printf("The dispatch of a frame over %d click areas takes %.2f times as "
                                                    "long as their bare ContainsPoint loop (goal: at most 1.5); "
                                                    "%.2f %% of a 16.7 ms frame.\n",
                                                    kScreenBoxes + kWorldBoxes, dispatch / bare,
                                                    100.0 * dispatch / kFrameSeconds);
                                    });
}
