// A 2,000-row list scrolled one wheel step per frame: the list's own work (the scroll and the
// layout of every row: visibility, row click areas, the row counters) beside the draw-block
// flush the same frame then needs, in the same run. The goal is a layout that costs less than
// the flush. The device copies vertices into memory as an upload would; nothing is drawn.
#include "Base/Node.h"
#include "Graphics/DrawBlocks.h"
#include "Graphics/Font.h"
#include "Interface/IE_List.h"
#include "Interface/ItfEvent.h"
#include "Interface/ItfInputMgr.h"
#include "Interface/ItfScreen.h"
#include "MemoryDrawDevice.h"
#include "RatioReporter.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int kRows = 2000;

// A font made in code: every character 7 x 12 pixels.
std::unique_ptr<CFont> MakeFont()
{
    auto font = std::make_unique<CFont>();
    font->SetTextureSize(256, 256);
    for (int c = 0; c < 256; ++c)
    {
        TGlyph& g = font->Glyph(static_cast<uint8_t>(c));
        g.width = 7;
        g.height = 12;
        g.yOffset = 9;
        g.defined = 1;
    }
    font->Complete();
    return font;
}

// The program's globals around one screen holding a 300 x 400 list of kRows rows.
struct TListScene
{
    CNodeRegistry registry;
    CMemoryDevice device;
    std::unique_ptr<CFont> font = MakeFont();
    CDrawBlockMgr blocks{device, [this](int32_t) -> const CFont* { return font.get(); }, nullptr};
    CItfInputMgr input;
    std::unique_ptr<CNode> owner;
    std::unique_ptr<CItfScreenList> screens;
    CIE_List* list = nullptr;

    TListScene()
    {
        g_pNodeRegistry = &registry;
        g_pDrawBlockMgr = &blocks;
        g_pItfInputMgr = &input;
        owner = std::make_unique<CNode>();
        screens = std::make_unique<CItfScreenList>();
        const char* text =
            "[\r\n.MAINBLOCK\r\n{\r\n.SIZE (1280 720)\r\n.ELEMENTS\r\n(\r\n{\r\n.TYPE LIST\r\n"
            ".NAME \"L\"\r\n.POS (100 100)\r\n.SIZE (300 400)\r\n.ITEM_HEIGHT 20\r\n}\r\n)\r\n}\r\n]\r\n";
        CGraphicItf* screen = screens->LoadScreenFromText("BENCH", text);
        if (!screen)
        {
            std::fprintf(stderr, "%s\n", screens->LastError().c_str());
            return;
        }
        screen->ShowWithOwner(owner->Id());
        list = static_cast<CIE_List*>(screen->MainBlock()->FindElem(MakeNameKey("L")));
        for (int i = 0; i < kRows; ++i)
            list->AddItem(("Battle of the river crossing number " + std::to_string(i)).c_str());
        list->RecountRows();
        input.Update();
        blocks.FlushDirty();
    }
    ~TListScene()
    {
        screens.reset();
        owner.reset();
        input.Update();
        g_pNodeRegistry = nullptr;
        g_pDrawBlockMgr = nullptr;
        g_pItfInputMgr = nullptr;
    }

    // One wheel step, towards the end until it is reached and back again.
    void Wheel(int32_t& direction)
    {
        if (list->Scrolled() >= list->ScrollRange() - 1)
            direction = 1;
        else if (list->Scrolled() <= 0)
            direction = -1;
        TItfEvent event;
        event.type = UIE_MOUSE_WHEEL;
        event.wheel = direction * 120;
        TItfInputData data{&event, nullptr};
        SendNodeMessage(list->Id(), MSGSC_INTERFACE, MSG_INPUT_EVENT, -1, &data);
    }
};

// One frame: a wheel step with the layout of every row, then the draw-block flush; only the
// part named by `layout` is timed.
void WheelFrames(benchmark::State& state, bool layout)
{
    TListScene scene;
    if (!scene.list)
    {
        state.SkipWithError("the list did not load");
        return;
    }
    int32_t direction = -1;
    double seconds = 0.0;
    for (auto _ : state)
    {
        auto start = std::chrono::steady_clock::now();
        scene.Wheel(direction);
        if (layout)
            seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        start = std::chrono::steady_clock::now();
        scene.blocks.FlushDirty();
        if (!layout)
            seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
    }
    state.counters["rows"] = kRows;
}

// The list's work of a frame: one wheel step and the layout of every row.
void ListWheelLayout(benchmark::State& state)
{
    WheelFrames(state, true);
}

// The draw-block flush the same frame needs after the step.
void FlushAfterWheel(benchmark::State& state)
{
    WheelFrames(state, false);
}
} // namespace

// Each frame times only its own part: the other part runs untimed beside it.
BENCHMARK(ListWheelLayout)->UseManualTime();
BENCHMARK(FlushAfterWheel)->UseManualTime();

int main(int argc, char** argv)
{
    return RunBenchmarksWithSummary(argc, argv, "ListWheelLayout/manual_time", "FlushAfterWheel/manual_time",
                                    [](double layout, double flush)
                                    {
                                        std::printf("layout of a wheel step: %.3f of the flush after it (%s)\n",
                                                    layout / flush, layout < flush ? "goal met" : "goal missed");
                                    });
}
