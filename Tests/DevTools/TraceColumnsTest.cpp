// The option lines of the active pages: each page that prints options takes a column of its own,
// in the order the pages were switched on; a page without options takes none. The pages' own
// panels stand apart in the panel area, each keeping its layout, while text put beside something
// on the screen stays where it was put.
#include "DevTools/DebugDrawMgr.h"
#include "DevTools/Trace.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace
{
// The x of every option line (the options' yellow) queued this frame.
std::set<int32_t> OptionColumns(const CDebugDrawMgr& debug)
{
    std::set<int32_t> columns;
    for (const TDebugText& text : debug.Texts())
        if (text.colour == kTraceOptionColour)
            columns.insert(text.x);
    return columns;
}

TEST(TraceColumns, EachActivePageWithOptionsPrintsThemInItsOwnColumn)
{
    CDebugDrawMgr debug;
    ASSERT_EQ(debug.CreateTraces(nullptr), 0);
    debug.SwitchTrace(TRACE_ENT, true);
    debug.UpdateTraces({});
    EXPECT_EQ(OptionColumns(debug), (std::set<int32_t>{kTraceOptionX}));
    debug.ClearFrame();

    // The frame-rate page has no options: the grid page still takes only the second column.
    debug.SwitchTrace(TRACE_FPS, true);
    debug.SwitchTrace(TRACE_LOGICGRID, true);
    debug.UpdateTraces({});
    EXPECT_EQ(OptionColumns(debug), (std::set<int32_t>{kTraceOptionX, kTraceOptionX + kTraceOptionColumn}));
    debug.ClearFrame();

    // With the first page off the grid page moves back to the first column.
    debug.SwitchTrace(TRACE_ENT, false);
    debug.UpdateTraces({});
    EXPECT_EQ(OptionColumns(debug), (std::set<int32_t>{kTraceOptionX}));
}

bool Overlap(const TTracePanelRect& a, const TTracePanelRect& b)
{
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

bool Inside(const TTracePanelRect& r, const TTracePanelArea& area)
{
    return r.x >= area.left && r.y >= area.top && r.x + r.w <= area.right && r.y + r.h <= area.bottom;
}

// Three pages whose subsystems all print from the same corner, one of them with a world label.
TEST(TracePanels, PagesPrintingAtOnePlaceStandApartInTheAreaAndLabelsStay)
{
    CDebugDrawMgr debug;
    ASSERT_EQ(debug.CreateTraces(nullptr), 0);
    debug.SetPanelArea({100, 80, 1280, 400, 8, {}});
    const auto panel = [&debug](int32_t lines, int32_t width)
    {
        return [&debug, lines, width](TTrace&, const TTraceKeys&)
        {
            for (int32_t i = 0; i < lines; ++i)
                debug.DebugText(30, 30 + 15 * i, 0xFFFFFFFFu, "%.*s", width, "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWW");
            debug.AddDebugRectOutline2D(30, 30, 50, 10, 0xFF00FF00u);
        };
    };
    debug.SetTraceDrawer(TRACE_LOGICGRID, panel(6, 20));
    debug.SetTraceDrawer(TRACE_DOMINATIONMGR, panel(12, 30));
    debug.SetTraceDrawer(TRACE_GOALSMGR,
                         [&debug](TTrace&, const TTraceKeys&)
                         {
                             debug.DebugText(30, 30, 0xFFFFFFFFu, "BATTLE GOALS:");
                             const CDebugDrawMgr::CAnchored anchored(debug);
                             debug.DebugText(700, 500, 0xFFFF0000u, "label");
                             debug.AddDebugLine2D(700, 500, 720, 520, 0xFFFF0000u);
                         });
    for (int32_t id : {TRACE_LOGICGRID, TRACE_DOMINATIONMGR, TRACE_GOALSMGR})
        debug.SwitchTrace(id, true);
    debug.UpdateTraces({});

    const auto& rects = debug.PanelRects();
    ASSERT_EQ(rects.size(), 3u);
    std::vector<TTracePanelRect> placed;
    for (const auto& [id, rect] : rects)
    {
        EXPECT_TRUE(Inside(rect, debug.PanelArea())) << "page " << id;
        for (const TTracePanelRect& other : placed)
            EXPECT_FALSE(Overlap(rect, other)) << "page " << id;
        placed.push_back(rect);
    }
    // The first page switched on opens the area; each line of a page keeps its distance to the next.
    EXPECT_EQ(rects.at(TRACE_LOGICGRID).x, 100);
    EXPECT_EQ(rects.at(TRACE_LOGICGRID).y, 80);
    std::vector<int32_t> gridLines;
    for (const TDebugText& text : debug.Texts())
        if (text.text.size() == 20)
            gridLines.push_back(text.y);
    ASSERT_EQ(gridLines.size(), 6u);
    for (size_t i = 1; i < gridLines.size(); ++i)
        EXPECT_EQ(gridLines[i] - gridLines[i - 1], 15);
    // A page's 2D lines go with its text.
    int32_t outlinesAtGrid = 0;
    for (const TDebugLine2D& line : debug.Lines2D())
        outlinesAtGrid += line.x0 == 100 && line.y0 == 80 ? 1 : 0;
    EXPECT_GE(outlinesAtGrid, 1);
    // The label and its line stay where they were put.
    bool label = false;
    for (const TDebugText& text : debug.Texts())
        label = label || (text.text == "label" && text.x == 700 && text.y == 500);
    EXPECT_TRUE(label);
    bool labelLine = false;
    for (const TDebugLine2D& line : debug.Lines2D())
        labelLine = labelLine || (line.x0 == 700 && line.y0 == 500 && line.x1 == 720 && line.y1 == 520);
    EXPECT_TRUE(labelLine);
}

// A page too tall for what is left of a column starts the next column; one taller than the whole
// area stands alone at the top of its own.
TEST(TracePanels, APanelThatDoesNotFitStartsTheNextColumn)
{
    const TTracePanelArea area{10, 60, 1280, 410, 8, {}};
    TPanelPlacer placer(area);
    const TTracePanelRect first = placer.Place(200, 300);
    const TTracePanelRect second = placer.Place(150, 100);
    const TTracePanelRect tall = placer.Place(100, 500);
    const TTracePanelRect after = placer.Place(50, 20);
    EXPECT_EQ(first.x, 10);
    EXPECT_EQ(first.y, 60);
    EXPECT_EQ(second.x, 10 + 200 + 8) << "300 + 100 pass the bottom";
    EXPECT_EQ(second.y, 60);
    EXPECT_EQ(tall.x, 10 + 200 + 8 + 150 + 8);
    EXPECT_EQ(tall.y, 60);
    EXPECT_EQ(after.x, tall.x + 100 + 8);
    EXPECT_EQ(after.y, 60);
}
} // namespace
