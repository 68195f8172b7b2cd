// The option lines of the active pages: each page that prints options takes a column of its own,
// in the order the pages were switched on; a page without options takes none.
#include "DevTools/DebugDrawMgr.h"
#include "DevTools/Trace.h"

#include <gtest/gtest.h>

#include <set>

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
} // namespace
