// The developer trace pages (`TTrace` and its `TTRZ_` kinds) and the two fixed tables they are
// made from: 38 pages, each with its keyword, title and switch key, and 57 options, each read by
// the subsystem that draws for its page. The debug-draw manager owns the pages; a page prints
// through it and reads its options there. A page's frame input comes as a TTraceKeys snapshot, so
// pages never touch the input devices. Main thread only.
#pragma once

#include <bitset>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CDebugDrawMgr;

inline constexpr int32_t kTraceCount = 38;
inline constexpr int32_t kTraceOptionCount = 57;
inline constexpr int32_t kTraceKeyCount = 154;
// Where a page's option lines start and how far apart they stand.
inline constexpr int32_t kTraceOptionX = 10;
inline constexpr int32_t kTraceOptionTop = 420;
inline constexpr int32_t kTraceOptionStep = 20;
// Each active page that prints option lines takes the next column, so pages never overprint.
inline constexpr int32_t kTraceOptionColumn = 420;
inline constexpr uint32_t kTraceOptionColour = 0xFFFFFF00u;

// Page ids with a meaning elsewhere in the program.
enum ETraceId : int32_t
{
    TRACE_CAMARA = 0,
    TRACE_TERRAINS = 2,
    TRACE_FPS = 3,
    TRACE_INTERFACE = 5,
    TRACE_RIVERS = 6,
    TRACE_GFX_STAGE = 11,
    TRACE_MODELS = 12,
    TRACE_ROADS = 17,
    TRACE_LOGICGRID = 19,
    TRACE_SUPPLIES = 20,
    TRACE_GRWORLD = 21,
    TRACE_PERFORMANCE = 22,
    TRACE_PARTICLES = 23,
    TRACE_TESTMODEL = 24,
    TRACE_SCREENSHOT = 26,
    TRACE_RUTAS = 27,
    TRACE_VISUALIZATIONMGR = 29,
    TRACE_DOMINATIONMGR = 30,
    TRACE_STATS = 31,
    TRACE_BATTLEMGR = 32,
    TRACE_GOALSMGR = 33,
    TRACE_PERF_MEASURE = 34,
    TRACE_SOUND = 35,
    TRACE_NET = 36,
    TRACE_ENT = 37,
};

// Modifier mask of a switch: 1 SHIFT, 2 CONTROL, 4 left ALT; 0 none held.
enum ETraceModifier : uint32_t
{
    TRACEMOD_NONE = 0,
    TRACEMOD_SHIFT = 1,
    TRACEMOD_CONTROL = 2,
    TRACEMOD_ALT = 4,
};

struct TTracePageRow
{
    const char* keyword;
    const char* title;
    const char* className;
    const char* key; // a key name of the input key table; null: no switch
    uint32_t modifiers;
};

struct TTraceOptionRow
{
    int32_t page;
    uint32_t index;
    const char* key;
    uint8_t defaultOn;
    const char* name;
};

// The page table, ids 0..37, and the option table in its order.
const TTracePageRow& TracePageRow(int32_t id);
const TTraceOptionRow& TraceOptionRow(int32_t row);

// One option of a page: its on byte lives in the manager's option table under `index`.
struct TTraceOption
{
    std::string name;
    uint32_t modifiers = 0;
    uint32_t key = 0; // key index
    uint32_t index = 0;
};

// What the pages read of this frame's input.
struct TTraceKeys
{
    uint32_t modifiers = 0;
    std::bitset<kTraceKeyCount> pressed; // went down this frame
    std::bitset<kTraceKeyCount> down;
    int32_t mouseX = 0, mouseY = 0;

    bool Pressed(int32_t key) const { return key >= 0 && key < kTraceKeyCount && pressed[static_cast<size_t>(key)]; }
    bool Down(int32_t key) const { return key >= 0 && key < kTraceKeyCount && down[static_cast<size_t>(key)]; }
    // Whether a key went down this frame while exactly `mask` was held.
    bool PressedWith(int32_t key, uint32_t mask) const { return modifiers == mask && Pressed(key); }
};

class TTrace
{
public:
    TTrace(int32_t id, CDebugDrawMgr& mgr);
    virtual ~TTrace();
    // The frame's drawing; the base prints the option lines and flips an option on its key.
    virtual void Draw(const TTraceKeys& keys);
    // A second drawing pass after every page's first.
    virtual void DrawSecond(const TTraceKeys& keys);
    virtual void SwitchedOn();
    virtual void SwitchedOff();

    int32_t Id() const { return m_id; }
    bool On() const { return m_on != 0; }
    const std::vector<TTraceOption>& Options() const { return m_options; }
    // Whether an option of the page (by its index) is on.
    bool OptionOn(uint32_t index) const;

    // The debug-draw objects the page owns; they go when it is switched off.
    std::vector<int32_t> ownedObjects;

protected:
    // Prints one line at x and the next line position, 20 pixels down.
    void PrintLine(int32_t x, int32_t& y, uint32_t colour, const char* format, ...)
        __attribute__((format(printf, 5, 6)));
    CDebugDrawMgr& m_mgr;

private:
    friend class CDebugDrawMgr;
    int32_t m_id;
    std::vector<TTraceOption> m_options;
    uint8_t m_on = 0;
    int32_t m_optionX = kTraceOptionX;
    int32_t m_nextOptionY = kTraceOptionTop;
};

// The page object of an id, of its class in the page table; null outside 0..37.
std::unique_ptr<TTrace> CreateTrace(int32_t id, CDebugDrawMgr& mgr);
