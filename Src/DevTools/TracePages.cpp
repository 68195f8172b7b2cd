/*
 * Draws the developer pages that print their own text, and runs the screenshot switch. Each Draw
 * takes the frame's key snapshot, prints through PrintLine or the manager, and calls the base Draw
 * so that the page's options still appear and react to their keys. The performance page also
 * changes what it shows: its shortcuts and clicks alter the shared g_pPerfMeters, walked first as
 * a tree and then as a list of peak graphs. The screenshot page draws nothing of its own and works
 * through SwitchedOn and SwitchedOff, which must stay mirror images.
 */
#include "DevTools/TracePages.h"

#include "Base/FrameClock.h"
#include "DevTools/DebugDrawMgr.h"
#include "DevTools/PerfMeters.h"
#include "Input/KeyNames.h"
#include "Platform/Window.h"

#include <algorithm>

namespace
{
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kGreen = 0xFF00FF00u;
constexpr uint32_t kGrey = 0xFF808080u;
constexpr int32_t kPageTextX = 10;
constexpr int32_t kPageTextTop = 60;
// The peak graphs: one value a pixel across, this tall, scaled up while the average is high.
constexpr int32_t kGraphHeight = 40;
constexpr int32_t kGraphGap = 20;
// Equal to the graph height, so once the scale is chosen the average fits: 40 ms at 1 ms a pixel
// is exactly 40 pixels.
constexpr float kGraphScaleAverage = 40.0f;
constexpr uint32_t kShiftAlt = TRACEMOD_SHIFT | TRACEMOD_ALT;
} // namespace

void TTRZ_FPS::Draw(const TTraceKeys& keys)
{
    // The times form a ring: m_next is the slot to overwrite, and after slot 63 it wraps to 0.
    // Until the ring is full, slots 0 to m_held - 1 are the filled ones, so the sum reads just
    // those. m_held is at least 1 here, which keeps the division below defined.
    m_times[static_cast<size_t>(m_next)] = g_frameClock.frameSeconds;
    m_next = (m_next + 1) % kFpsFrames;
    m_held = std::min(m_held + 1, kFpsFrames);
    float sum = 0.0f;
    for (int32_t i = 0; i < m_held; ++i)
        sum += m_times[static_cast<size_t>(i)];
    const float average = sum / static_cast<float>(m_held);
    // An average of 0.02 s prints as 20.00 ms and 50 frames a second; a zero average gives rate 0
    // instead of a division by zero.
    const float rate = average > 0.0f ? 1.0f / average : 0.0f;
    int32_t y = kPageTextTop;
    PrintLine(kPageTextX, y, kWhite, "%14.2f / %3.0f", static_cast<double>(average * 1000.0f),
              static_cast<double>(rate));
    PrintLine(kPageTextX, y, kWhite, "Frames: %6d / GameTicks: %6d", static_cast<int32_t>(g_frameClock.frameNumber),
              static_cast<int32_t>(m_mgr.Facts().gameTicks));
    TTrace::Draw(keys);
}

void TTRZ_Performance::Draw(const TTraceKeys& keys)
{
    TTrace::Draw(keys);
    // The meters' boxes open on a click where they stand: the page keeps its place.
    const CDebugDrawMgr::CAnchored anchored(m_mgr);
    CPerfMeters* meters = g_pPerfMeters;
    if (!meters)
        return;
    // PressedWith compares the whole modifier mask, so holding CONTROL as well blocks these
    // shortcuts. They are also ignored while the manager captures input.
    if (!m_mgr.captureInput && keys.PressedWith(FindKeyIndexByName("1"), kShiftAlt))
        meters->SetMassive(!meters->Massive());
    if (!m_mgr.captureInput && keys.PressedWith(FindKeyIndexByName("S"), kShiftAlt))
        meters->ExpandAll();
    // Three lines at 0, 20 and 40 end just above the tree, which starts at 60.
    int32_t y = 0;
    PrintLine(kPerfPageX, y, kWhite, "Total overload time: %4.1f", static_cast<double>(meters->OverloadMs()));
    PrintLine(kPerfPageX, y, kWhite, "%s",
              "SHIFT+ALT para clickar en cosas. Click en nombre Para sacar detailed info. S = Ver todos");
    PrintLine(kPerfPageX, y, kWhite, "%s", "SHIFT+ALT+1 -> measure massive meters on/off");
    m_mgr.AddDebugRectOutline2D(kPerfPageX, kPerfTreeTop, 499, 649, kGrey);
    // Worked out once and handed down the recursion; each line then tests the mouse position for
    // itself.
    const bool click = !m_mgr.captureInput && keys.PressedWith(KEY_BUTTON_1, kShiftAlt);
    y = kPerfTreeTop;
    // Only roots, the meters with no parent, start here; DrawMeter reaches the others through
    // their parents and moves y on for each line it prints.
    for (size_t id = 0; id < meters->Count(); ++id)
        if (meters->Meter(static_cast<int32_t>(id)).parent < 0)
            DrawMeter(static_cast<int32_t>(id), 0, y, keys, click);
    DrawPeaks();
}

// Prints one meter's line, then recurses into its shown children if it is expanded. y is shared by
// the whole walk, so each call leaves it at the next free line. It dereferences g_pPerfMeters
// unchecked; Draw has already returned if that is null.
void TTRZ_Performance::DrawMeter(int32_t id, int32_t depth, int32_t& y, const TTraceKeys& keys, bool click)
{
    CPerfMeters& meters = *g_pPerfMeters;
    const TPerfMeter& meter = meters.Meter(id);
    const int32_t x = kPerfPageX + kPerfIndent * depth;
    const int32_t nameX = x + kPerfBoxSize + 4;
    // The range is half open, so neighbouring lines never share a click: a line at 60 takes 60 to
    // 74 and the next starts at 75.
    const bool onLine = keys.mouseY >= y && keys.mouseY < y + kPerfLineStep;
    if (!meter.children.empty())
    {
        m_mgr.AddDebugRectOutline2D(x, y + 3, kPerfBoxSize, kPerfBoxSize, kWhite);
        if (click && onLine && keys.mouseX >= x && keys.mouseX <= x + kPerfBoxSize)
            meters.ToggleExpanded(id);
    }
    // Starts one pixel past the box's inclusive right edge, so one click cannot both toggle the
    // meter and add its peak.
    if (click && onLine && keys.mouseX > x + kPerfBoxSize && keys.mouseX < kPerfValueX)
        meters.AddPeak(id);
    m_mgr.DebugText(nameX, y, kWhite, "%s......", meter.name.c_str());
    const float frame = meters.Meter(PERF_FRAME).last;
    // Share of the whole frame, not of the parent: 4 ms in a 16 ms frame is 25%. A frame time of
    // zero gives 0.
    const float share = frame > 0.0f ? meter.last * 100.0f / frame : 0.0f;
    m_mgr.DebugText(kPerfValueX, y, kRed, "%4.1f", static_cast<double>(meter.last));
    m_mgr.DebugText(kPerfShareX, y, kWhite, "%4.1f%%", static_cast<double>(share));
    y += kPerfLineStep;
    if (!meter.expanded)
        return;
    for (int32_t child : meter.children)
        if (meters.Meter(child).shown)
            DrawMeter(child, depth + 1, y, keys, click);
}

void TTRZ_Performance::DrawPeaks()
{
    const CPerfMeters& meters = *g_pPerfMeters;
    int32_t y = kPerfPeakTop;
    for (int32_t id : meters.Peaks())
    {
        const TPerfMeter& meter = meters.Meter(id);
        const std::vector<float> values = meter.History();
        const float peak = values.empty() ? 0.0f : *std::max_element(values.begin(), values.end());
        m_mgr.DebugText(kPerfPeakX, y, kWhite, "%s Peak: %4.1f", meter.name.c_str(), static_cast<double>(peak));
        y += kPerfLineStep;
        // One pixel a millisecond, halved in steps while the average stays above 40 ms.
        float msPerPixel = 1.0f;
        // An average of 100 halves to 50 and then 25, so the scale becomes 4 ms a pixel and 100 ms
        // draws 25 pixels high. Spikes may still exceed the box and are cut at its height below.
        for (float average = meter.average; average > kGraphScaleAverage; average *= 0.5f)
            msPerPixel *= 2.0f;
        const int32_t base = y + kGraphHeight;
        m_mgr.AddDebugRectOutline2D(kPerfPeakX, y, kPerfHistory, kGraphHeight, kGrey);
        for (size_t i = 0; i < values.size(); ++i)
        {
            const auto height = std::min(kGraphHeight, static_cast<int32_t>(values[i] / msPerPixel));
            const int32_t x = kPerfPeakX + static_cast<int32_t>(i);
            m_mgr.AddDebugLine2D(x, base, x, base - height, kGreen);
        }
        // Each graph takes 15 + 40 + 20 = 75 pixels, so titles stand at 40, 115, 190 and so on.
        y = base + kGraphGap;
    }
}

void TTRZ_PerfMeasure::Draw(const TTraceKeys& keys)
{
    TTrace::Draw(keys);
    if (!g_pPerfMeters || !g_pPerfMeters->TickRangeOn())
        return;
    int32_t y = kPageTextTop;
    PrintLine(kPageTextX, y, kWhite, "%s", g_pPerfMeters->RangeLine(g_frameClock.frameNumber).c_str());
}

void TTRZ_Net::Draw(const TTraceKeys& keys)
{
    const TTraceFacts& facts = m_mgr.Facts();
    int32_t y = kPageTextTop;
    PrintLine(kPageTextX, y, kWhite, "%s", "CLIENT");
    PrintLine(kPageTextX, y, kWhite, "%s", facts.netState == 1 ? "Connected to the Server" : "Server NOT found");
    PrintLine(kPageTextX, y, kWhite, "Player ID: %d", facts.playerId);
    TTrace::Draw(keys);
}

void TTRZ_Ent::Draw(const TTraceKeys& keys)
{
    int32_t y = kPageTextTop;
    PrintLine(kPageTextX, y, kWhite, "Total ents: %i", m_mgr.Facts().totalEnts);
    TTrace::Draw(keys);
}

void TTRZ_Models::Draw(const TTraceKeys& keys)
{
    int32_t y = kPageTextTop;
    PrintLine(kPageTextX, y, kWhite, "%s", "ALT+CTRL+N -> create normals trace of visible models");
    TTrace::Draw(keys);
}

void TTRZ_ScreenShot::SwitchedOn()
{
    // SwitchedOn gets no key snapshot, so the mouse position comes from the last one the manager
    // kept.
    const TTraceKeys& keys = m_mgr.LastKeys();
    const Platform::TDesktopRect pixel{keys.mouseX, keys.mouseY, 1, 1};
    Platform::ConfineMouse(&pixel);
    m_mgr.hideCursorAndIcons = 1;
}

void TTRZ_ScreenShot::SwitchedOff()
{
    // A null rectangle lifts the confinement set in SwitchedOn.
    Platform::ConfineMouse(nullptr);
    m_mgr.hideCursorAndIcons = 0;
}
