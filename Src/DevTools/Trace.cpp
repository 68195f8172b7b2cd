/*
 * Holds the tables behind the debug pages and the behaviour a page has by default. A page id
 * indexes both kPages and kMakers, so their rows must stay in step; CreateTrace uses the second to
 * build the page, and ids made as plain TTrace get just the base behaviour. The base Draw prints a
 * page's options and flips them on their keys. Option values live in the CDebugDrawMgr, not in the
 * page, and are reached by option index.
 */
#include "DevTools/Trace.h"

#include "DevTools/DebugDrawMgr.h"
#include "DevTools/TestModelTrace.h"
#include "DevTools/TracePages.h"
#include "Input/KeyNames.h"

#include <cstdarg>
#include <cstdio>

namespace
{
// Short names for the modifier column of kPages. There a quoted letter is a key and a bare one a
// modifier: "S", S | A means the S key with shift and alt. PERF_MEASURE has a null key name, which
// code using that column must allow for.
constexpr uint32_t S = TRACEMOD_SHIFT, C = TRACEMOD_CONTROL, A = TRACEMOD_ALT;

// The 38 pages by id.
constexpr TTracePageRow kPages[kTraceCount] = {
    {"CAMARA", "Camara", "TTRZ_Camara", "C", A},
    {"ILUMINACION", "-----------", "TTRZ_Iluminacion", "L", A},
    {"TERRAINS", "Terrains", "TTRZ_Terrains", "T", A},
    {"FPS", "FPS", "TTRZ_FPS", "F", A},
    {"FPS_EXTENDED", "------------", "TTRZ_FPS_Extended", "F", C},
    {"INTERFACE", "Interface", "TTRZ_Interface", "I", A},
    {"RIVERS", "Rivers", "TTrace", "R", A},
    {"RELOAD SHADERS", "Reload Shaders", "TTrace", "S", C},
    {"WIREFRAMES", "----------", "TTrace", "W", A},
    {"ANIMATIONS", "--Animations", "TTrace", "A", A},
    {"STATE", "-----", "TTrace", "K", A},
    {"GFX_STAGE", "---------", "TTrace", "G", C},
    {"MODELS", "--Models", "TTRZ_Models", "M", A},
    {"SHADOWS", "Shadows", "TTRZ_Shadows", "H", A},
    {"EDITOR_HELP", "Ayuda editores", "TTrace", "F2", A},
    {"MEMORY", "Memoria", "TTRZ_Memory", "M", C},
    {"PROJECTILES", "Projectiles", "TTRZ_Projectiles", "P", A},
    {"ROADS", "Roads", "TTRZ_Roads", "R", C},
    {"DEBUGINFO", "Debug info", "TTrace", "F3", A},
    {"LOGICGRID", "Logical grid", "TTRZ_LogicGrid", "G", A},
    {"SUPPLIES", "Supplies", "TTRZ_Supplies", "U", A},
    {"GRWORLD", "GRWorld", "TTRZ_GRWorld", "W", C},
    {"PERFORMANCE", "Performance", "TTRZ_Performance", "P", S},
    {"PARTICLES", "Particles", "TTRZ_Particles", "P", S | C},
    {"TESTMODEL", "--Test Model", "TTRZ_TestModel", "T", C},
    {"DECALSMGR", "--Decals manager", "TTRZ_DecalsMgr", "D", A},
    {"SCREENSHOT", "Hide cursor and icons for screenshot", "TTRZ_ScreenShot", "S", S | A},
    {"RUTAS", "--Rutas", "TTRZ_Rutas", "R", C},
    {"REPRESENTATIONS", "Representations", "TTrace", "Z", A},
    {"VISUALIZATIONMGR", "Visualization manager", "TTRZ_VisualizationMgr", "V", A},
    {"DOMINATIONMGR", "Domination manager", "TTRZ_Domination", "D", C},
    {"STATS", "Ent statistics", "TTRZ_Stats", "S", A},
    {"BATTLEMGR", "Battle manager", "TTRZ_Battle", "B", A},
    {"GOALSMGR", "Goals manager", "TTRZ_Goals", "O", A},
    {"PERF_MEASURE", "Perf. measure", "TTRZ_PerfMeasure", nullptr, 0},
    {"SOUND", "Sound", "TTRZ_Sound", "S", S | C},
    {"NET", "Net info", "TTRZ_Net", "N", A},
    {"ENT", "Ents info", "TTRZ_Ent", "E", A},
};

// The 57 options in table order: page, option index, key, default, name.
constexpr TTraceOptionRow kOptions[kTraceOptionCount] = {
    {12, 0, "B", 0, "Bump"},
    {12, 1, "C", 0, "Color"},
    {12, 2, "N", 0, "Normals & tangents"},
    {12, 3, "R", 0, "Reference meshes"},
    {9, 4, "E", 0, "Bone axis"},
    {2, 5, "W", 0, "WireFrame"},
    {2, 6, "N", 1, "Noise"},
    {2, 7, "T", 0, "Hide Terrain"},
    {2, 8, "R", 0, "Show Attributes"},
    {37, 9, "S", 1, "Only selected"},
    {37, 10, "M", 0, "Minefields"},
    {37, 11, "R", 0, "Airfields"},
    {37, 12, "A", 0, "Attack info"},
    {37, 13, "I", 0, "General info"},
    {37, 14, "V", 0, "Vision info"},
    {37, 16, "L", 0, "Draw Ent positions"},
    {37, 17, "U", 0, "Supplies info"},
    {37, 18, "B", 0, "Bombarding enemies"},
    {37, 19, "T", 0, "Motor info"},
    {37, 20, "X", 0, "Brain info"},
    {37, 15, "C", 0, "Ent counters"},
    {19, 21, "E", 1, "Print ent list"},
    {19, 22, "R", 1, "Draw roads"},
    {19, 23, "D", 0, "Draw domination areas"},
    {19, 24, "N", 0, "Draw node domination time - RED to BLUE"},
    {19, 25, "F", 0, "Draw road domination"},
    {19, 26, "A", 0, "Draw friendly adjacent roads"},
    {19, 27, "P", 0, "Draw shortest road path to cursor"},
    {19, 28, "C", 0, "Draw multi roads"},
    {19, 29, "H", 0, "Draw city connections"},
    {19, 30, "G", 0, "Show fortress"},
    {19, 31, "S", 0, "Flee points"},
    {19, 32, "V", 0, "Road nearby VIP cities"},
    {19, 33, "T", 0, "Distributed road points (Ctrl+Alt+T to change alignment)"},
    {20, 35, "A", 0, "Show supplies accesibility"},
    {20, 34, "C", 0, "Show supplies in cities"},
    {20, 36, "R", 0, "Show supply routes"},
    {20, 37, "L", 0, "Show city suppliers"},
    {30, 39, "D", 0, "Show faction dominated cells"},
    {30, 38, "I", 0, "Show faction influence"},
    {30, 41, "C", 0, "Show country dominated cells"},
    {30, 40, "K", 0, "Show country influence"},
    {5, 42, "C", 0, "Show click areas"},
    {5, 43, "A", 0, "Show anchors"},
    {21, 44, "G", 0, "Show Grid minimap info"},
    {21, 45, "3", 0, "Show Grid 3D info"},
    {21, 46, "V", 0, "Show Visuals info"},
    {21, 49, "N", 0, "Show Detailed Num Visuals Drawn"},
    {21, 47, "H", 0, "Show Forest info"},
    {21, 48, "T", 0, "Show Terrain info"},
    {21, 50, "W", 0, "Wireframe"},
    {21, 51, "M", 0, "Show 3DModels and light info"},
    {13, 52, "F", 0, "Full traces"},
    {13, 53, "I", 0, "Individual"},
    {13, 54, "T", 0, "Show texture"},
    {16, 55, "T", 0, "Show Trajectories"},
    {28, 57, "N", 1, "Show city names"},
};

// Gives each page class a creating function of one signature, so kMakers can be a plain array of
// function pointers. TPage must be TTrace or derive from it, and be constructible from the id and
// the manager.
template <class TPage> std::unique_ptr<TTrace> Make(int32_t id, CDebugDrawMgr& mgr)
{
    return std::make_unique<TPage>(id, mgr);
}

using TTraceMaker = std::unique_ptr<TTrace> (*)(int32_t, CDebugDrawMgr&);

// The class of each page id.
constexpr TTraceMaker kMakers[kTraceCount] = {
    Make<TTRZ_Camara>,
    Make<TTRZ_Iluminacion>,
    Make<TTRZ_Terrains>,
    Make<TTRZ_FPS>,
    Make<TTRZ_FPS_Extended>,
    Make<TTRZ_Interface>,
    Make<TTrace>,
    Make<TTrace>,
    Make<TTrace>,
    Make<TTrace>,
    Make<TTrace>,
    Make<TTrace>,
    Make<TTRZ_Models>,
    Make<TTRZ_Shadows>,
    Make<TTrace>,
    Make<TTRZ_Memory>,
    Make<TTRZ_Projectiles>,
    Make<TTRZ_Roads>,
    Make<TTrace>,
    Make<TTRZ_LogicGrid>,
    Make<TTRZ_Supplies>,
    Make<TTRZ_GRWorld>,
    Make<TTRZ_Performance>,
    Make<TTRZ_Particles>,
    Make<TTRZ_TestModel>,
    Make<TTRZ_DecalsMgr>,
    Make<TTRZ_ScreenShot>,
    Make<TTRZ_Rutas>,
    Make<TTrace>,
    Make<TTRZ_VisualizationMgr>,
    Make<TTRZ_Domination>,
    Make<TTRZ_Stats>,
    Make<TTRZ_Battle>,
    Make<TTRZ_Goals>,
    Make<TTRZ_PerfMeasure>,
    Make<TTRZ_Sound>,
    Make<TTRZ_Net>,
    Make<TTRZ_Ent>,
};
} // namespace

// Does no range check, unlike CreateTrace: id must lie between 0 and kTraceCount - 1.
const TTracePageRow& TracePageRow(int32_t id)
{
    return kPages[id];
}

// Takes a table position, not an option index, and does not check it. The two differ: row 15 holds
// index 16 and row 20 holds index 15. The indices skip 56 and reach 57, so storage addressed by
// index needs 58 places for the 57 options.
const TTraceOptionRow& TraceOptionRow(int32_t row)
{
    return kOptions[row];
}

TTrace::TTrace(int32_t id, CDebugDrawMgr& mgr) : m_mgr(mgr), m_id(id)
{
}

// Pages are owned through unique_ptr<TTrace>, so this must stay virtual, or deleting a
// TTRZ_TestModel would not run its Release.
TTrace::~TTrace() = default;

// An override that does not call this one, as in TTRZ_TestModel, gets neither option lines nor
// option keys.
void TTrace::Draw(const TTraceKeys& keys)
{
    // The option lines stand in the page's own column, not in its panel.
    const CDebugDrawMgr::CAnchored anchored(m_mgr);
    for (const TTraceOption& option : m_options)
    {
        // Taken before the key test, so on the frame of a press the line still shows the old state
        // and the next Draw shows the new one.
        const bool on = OptionOn(option.index);
        // Hiding the lines does not switch off the keys below. PrintLine advances m_nextOptionY
        // itself, so it has to be set back to the top of the column between frames, or the lines
        // would walk down the screen.
        if (m_mgr.ShowKeys())
            PrintLine(m_optionX, m_nextOptionY, kTraceOptionColour, "%s : %s ON/OFF (%s)",
                      KeyIndexName(static_cast<int>(option.key)), option.name.c_str(), on ? "ON" : "OFF");
        if (!m_mgr.captureInput && keys.PressedWith(static_cast<int32_t>(option.key), option.modifiers))
            m_mgr.SetOption(static_cast<int32_t>(option.index), on ? 0 : 1);
    }
}

void TTrace::DrawSecond(const TTraceKeys&)
{
}

// Empty here, like SwitchedOff; TTRZ_TestModel overrides the pair to show its model on the next
// Draw and to take it off the stage.
void TTrace::SwitchedOn()
{
}

void TTrace::SwitchedOff()
{
}

// Expects the option index stored in the table row, not the row's position. Any non-zero value
// counts as on.
bool TTrace::OptionOn(uint32_t index) const
{
    return m_mgr.Option(static_cast<int32_t>(index)) != 0;
}

// Moves the caller's y down one step after printing, so successive calls form a column. The
// arguments are variadic and must match the format: %s needs a C string, not a std::string.
void TTrace::PrintLine(int32_t x, int32_t& y, uint32_t colour, const char* format, ...)
{
    char text[kDebugTextBufferSize];
    va_list args;
    va_start(args, format);
    // Text longer than the buffer is cut and still ends with a null.
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    // The finished text goes in as an argument, not as the format, so a percent sign in it is not
    // read as a conversion.
    m_mgr.DebugText(x, y, colour, "%s", text);
    y += kTraceOptionStep;
}

std::unique_ptr<TTrace> CreateTrace(int32_t id, CDebugDrawMgr& mgr)
{
    // Tested before kMakers is indexed: -1 or kTraceCount gives null, which the caller has to
    // check for.
    if (id < 0 || id >= kTraceCount)
        return nullptr;
    return kMakers[id](id, mgr);
}
