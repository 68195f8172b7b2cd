// The debug-draw manager (`CDebugDrawMgr`, g_pDebugDrawMgr): any code may put a line of text or
// a primitive (2D line, rectangle, 3D line, box, square, cube, circle) on the screen for the
// current frame without owning a graphics resource, or a drawing of its own in the world (a
// developer page's overlay picture). The records are plain copies kept until
// ClearFrame, which the frame runs after the scene; the 2D part is drawn over the scene, the 3D
// part by the graphic world's traces pass. It owns the persistent debug-draw objects (TSDO) and
// the 38 trace pages with their option bytes, switched by keys once a frame. Text is formatted
// into a bounded buffer: a longer line is cut, never overrun. Main thread only.
#pragma once

#include "Base/Maths.h"
#include "DevTools/DebugObjects.h"
#include "DevTools/Trace.h"

#include <cstdarg>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CGRWorldDevice;
class CGraphicsMgr;
class CSetup;

// Developer trace options read by the program, by option index (the option table's).
enum EDebugOption : int32_t
{
    DBGOPT_FIXED_MODEL_TEXTURE = 1,    // model batches draw with one fixed picture
    DBGOPT_SKINNED_NORMALS = 2,        // skinned and static meshes show their normals
    DBGOPT_TERRAIN_MESH = 5,           // every terrain tile's samples as a line mesh
    DBGOPT_HIDE_TERRAIN = 7,           // the terrain draws neither its ground nor its sea
    DBGOPT_BRAIN_DRAWING = 20,         // the brains' lines: shot traces, the picked contact
    DBGOPT_GRID_ENTITIES = 21,         // the logic grid page lists the cell's entities
    DBGOPT_GRID_ROADS = 22,            // the logic grid page draws the cell's roads and road nodes
    DBGOPT_GRID_DOMINATION_AREAS = 23, // the borders between the domination grid's sides
    DBGOPT_GRID_NODE_TIMES = 24,       // every road node coloured by how long its side has held it
    DBGOPT_GRID_ROAD_SIDES = 25,       // every road in the colour of its holder
    DBGOPT_GRID_FRIENDLY_ROADS = 26,   // the road held by the side of the node nearest the cursor
    DBGOPT_GRID_SHORTEST_PATH = 27,    // the road route from the selected unit (or the view) to the cursor
    DBGOPT_GRID_MULTI_ROADS = 28,      // the roads that several connections share
    DBGOPT_GRID_CONNECTIONS = 29,      // every connection between places and depots
    DBGOPT_GRID_FORTRESS = 30,         // the fortress zones' circles
    DBGOPT_GRID_FLEE_POINTS = 31,      // a line from each unit to the point it would flee to
    DBGOPT_GRID_CITY_ROADS = 32,       // the roads each city lists around it
    DBGOPT_GRID_ROAD_POINTS = 33,      // the nearest road point to the cursor and a stretch through it
    DBGOPT_SUPPLY_HOLDERS = 34,        // its holders' fill, stock and gain; the producers' rings
    DBGOPT_SUPPLY_REFRESH = 35,        // its texture refilled every frame
    DBGOPT_SUPPLY_ROADS = 36,          // its roads as lines between their end nodes
    DBGOPT_SUPPLY_NODES = 37,          // a line from each road node to its place
    DBGOPT_DOMINATION_RAW = 38,        // the domination overlay by the sides the units decide
    DBGOPT_DOMINATION_SIDE = 39,       // the domination overlay by the settled sides
    DBGOPT_DOMINATION_INFLUENCE = 40,  // the domination overlay by the countries of the stronger side
    DBGOPT_DOMINATION_COUNTRY = 41,    // the domination overlay by the shown countries
    DBGOPT_VISGRID_MAP = 44,           // the visibility grid's map on the screen
    DBGOPT_VISGRID_CELLS = 45,         // the boxes of the visible cells in the world
    DBGOPT_FOREST_STATS = 47,
    DBGOPT_TERRAIN_STATS = 48,
    DBGOPT_VISUAL_COUNTS = 49,
    DBGOPT_WORLD_STATS = 51,
};
inline constexpr int32_t kDebugOptionCount = 64;
// Bytes of a formatted debug line, terminator included.
inline constexpr size_t kDebugTextBufferSize = 996;

// Text and 2D primitives are either a page's panel, which the manager lays out beside the other
// pages' panels, or anchored: put where they belong on the screen (beside a unit, over an
// interface element, in an option column) and never moved.
struct TDebugText
{
    std::string text;
    int32_t x = 0, y = 0;
    uint32_t colour = 0; // ARGB
    uint8_t anchored = 0;
};

struct TDebugLine2D
{
    int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    uint32_t colour = 0;
    uint8_t anchored = 0;
};

struct TDebugLine3D
{
    TVec3 a, b;
    uint32_t colour = 0;
};

// A triangle on the screen (z 0) or in the world.
struct TDebugTriangle
{
    TVec3 points[3];
    uint32_t colour = 0;
    uint8_t screen = 0;
    uint8_t anchored = 0;
};

// A laid-out rectangle of the screen.
struct TTracePanelRect
{
    int32_t x = 0, y = 0, w = 0, h = 0;
};
// Where the pages' panels go: the screen below the top bar, clear of the rectangles kept out (the
// interface's own panels) and of the option lines' columns; panels stand one under the other and
// fill the next column when the bottom is reached. A panel keeps its own layout and is only moved.
struct TTracePanelArea
{
    int32_t left = 10, top = 55, right = 1280, bottom = 710;
    int32_t gap = 8;
    std::vector<TTracePanelRect> keepOut;
};
// A text line's size when no measure is set.
inline constexpr int32_t kTraceTextWidth = 7;
inline constexpr int32_t kTraceTextHeight = 14;

// Stacks panels in the area: down a column, below any kept-out rectangle in the way, then a new
// column right of the widest panel so far once the next one would pass the area's bottom. A panel
// that fits in no column stands at the top of a column of its own.
class TPanelPlacer
{
public:
    explicit TPanelPlacer(const TTracePanelArea& area) : m_area(area), m_x(area.left), m_y(area.top) {}
    TTracePanelRect Place(int32_t w, int32_t h);

private:
    // The kept-out rectangle a panel at (x, y) would cross, or null.
    const TTracePanelRect* Blocking(int32_t x, int32_t y, int32_t w, int32_t h) const;
    TTracePanelArea m_area;
    int32_t m_x, m_y;
    int32_t m_columnRight = 0;
};

// What the own pages show of the running program, asked for once a frame.
struct TTraceFacts
{
    uint32_t gameTicks = 0;
    int32_t netState = -1; // -1 no client, 0 server not found, 1 connected
    int32_t playerId = -1;
    int32_t totalEnts = 0;
};

class CDebugDrawMgr
{
public:
    // A page's subsystem drawing, after the page's own lines.
    using TTraceDrawer = std::function<void(TTrace& page, const TTraceKeys& keys)>;
    // The width and height of a text line on the screen.
    using TTextMeasure = std::function<void(const std::string& text, int32_t& w, int32_t& h)>;

    // While one lives, what is queued is anchored (see TDebugText).
    class CAnchored
    {
    public:
        explicit CAnchored(CDebugDrawMgr& mgr) : m_mgr(mgr) { ++m_mgr.m_anchored; }
        ~CAnchored() { --m_mgr.m_anchored; }
        CAnchored(const CAnchored&) = delete;
        CAnchored& operator=(const CAnchored&) = delete;

    private:
        CDebugDrawMgr& m_mgr;
    };
    // A drawing of this frame in the graphic world's traces pass.
    using TWorldDraw = std::function<void(CGRWorldDevice& device)>;

    CDebugDrawMgr();
    ~CDebugDrawMgr();
    CDebugDrawMgr(const CDebugDrawMgr&) = delete;
    CDebugDrawMgr& operator=(const CDebugDrawMgr&) = delete;

    // The option of an index; 0 outside 0..63.
    uint8_t Option(int32_t id) const;
    void SetOption(int32_t id, uint8_t on);

    // Formats a line (cut at 995 characters) and queues it at a pixel in a colour.
    void DebugText(int32_t x, int32_t y, uint32_t colour, const char* format, ...)
        __attribute__((format(printf, 5, 6)));
    // The same, queued only while debug output is wanted (SetDebugOutput).
    void DebugTextIfWanted(int32_t x, int32_t y, uint32_t colour, const char* format, ...)
        __attribute__((format(printf, 5, 6)));
    void SetDebugOutput(bool on) { m_debugOutput = on ? 1 : 0; }
    void AddDebugLine2D(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t colour);
    // The four edges of a rectangle.
    void AddDebugRectOutline2D(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t colour);
    // A filled rectangle between two corners, as two triangles.
    void AddDebugRect2D(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t colour);
    void AddDebugLine3D(const TVec3& a, const TVec3& b, uint32_t colour);
    // The twelve edges of a box from its minimum corner and size.
    void AddDebugBox3D(const TVec3& boxMin, const TVec3& size, uint32_t colour);
    // Vertical lines marking a point.
    void AddDebugMarker3D(const TVec3& point, uint32_t colour);
    // A flat square of half size size x 0.5 about a centre.
    void AddDebugSquare3D(const TVec3& centre, float size, uint32_t colour);
    // A cube of triangles of half size size x 0.5 about a centre.
    void AddDebugCube3D(const TVec3& centre, float size, uint32_t colour);
    // A flat circle of n lines.
    void AddDebugCircle3D(float radius, const TVec3& centre, int32_t n, uint32_t colour);
    // A sphere as its three great circles through the axes, n lines each.
    void AddDebugSphere3D(const TVec3& centre, float radius, int32_t n, uint32_t colour);
    // Queues a drawing for the traces pass of this frame, before its lines and triangles.
    void AddWorldDraw(TWorldDraw draw) { m_worldDraws.push_back(std::move(draw)); }

    // A persistent object of a kind (ESDOKind) appended to the list, with its id (above 0);
    // null for another kind.
    TSDO* CreateObject(int32_t kind, int32_t* id = nullptr);
    TSDO* Object(int32_t id) const;
    void DeleteObject(int32_t id);
    // Keeps an indexed line object of points joined in pairs (pairs past the points dropped),
    // all in one colour; its id.
    int32_t CreateLineObject(std::vector<TVec3> points, std::vector<uint32_t> pairs, uint32_t colour);
    // Puts new points and pairs in a line object in place of what it held (its buffer is refilled
    // at its next draw); false when no object has the id.
    bool ReplaceLineObject(int32_t id, const std::vector<TVec3>& points, const std::vector<uint32_t>& pairs,
                           uint32_t colour);
    // Shows or hides an object; nothing for an id it does not hold.
    void ShowLineObject(int32_t id, bool shown);
    void DeleteLineObject(int32_t id) { DeleteObject(id); }
    size_t ObjectCount() const { return m_objects.size(); }
    // Draws the shown objects with the depth test off (the graphic world's traces pass).
    void DrawObjects(CSDODevice& device);

    // Draws the queued text, 2D lines and screen triangles over the scene.
    void DrawScreen(CGraphicsMgr& graphics) const;
    // Frees this frame's records.
    void ClearFrame();

    const std::vector<TDebugText>& Texts() const { return m_texts; }
    const std::vector<TDebugLine2D>& Lines2D() const { return m_lines2D; }
    const std::vector<TDebugLine3D>& Lines3D() const { return m_lines3D; }
    const std::vector<TDebugTriangle>& Triangles() const { return m_triangles; }
    const std::vector<TWorldDraw>& WorldDraws() const { return m_worldDraws; }

    // Makes the 38 pages with their options at their defaults, switches on the set-up's
    // TRACES_START pages (null: none) and reads its trace switches; 0, or non-zero when made twice.
    int CreateTraces(const CSetup* setup);
    bool TracesCreated() const { return !m_pages.empty(); }
    // Once a frame: switches the pages whose key went down with exactly their modifiers (not
    // while input is captured), then draws every active page.
    void UpdateTraces(const TTraceKeys& keys);
    // Switches a page on (once into the active list) or off (its objects deleted, out of the list).
    void SwitchTrace(int32_t id, bool on);
    void AllTracesOff();
    bool TraceOn(int32_t id) const;
    TTrace* Trace(int32_t id) const;
    const std::vector<TTrace*>& ActiveTraces() const { return m_active; }
    // The page id of a keyword, or -1.
    static int32_t FindTrace(const std::string& keyword);
    void SetTraceDrawer(int32_t id, TTraceDrawer drawer);
    void SetFactsSource(std::function<TTraceFacts()> source) { m_factsSource = std::move(source); }
    // How text is measured for the panels' layout; without one a line is 7 pixels a character
    // and 14 high.
    void SetTextMeasure(TTextMeasure measure) { m_measure = std::move(measure); }
    void SetPanelArea(const TTracePanelArea& area) { m_panelArea = area; }
    const TTracePanelArea& PanelArea() const { return m_panelArea; }
    // Where each active page's panel stood in the last UpdateTraces, by page id (pages that
    // queued no panel are left out).
    const std::map<int32_t, TTracePanelRect>& PanelRects() const { return m_panelRects; }
    const TTraceFacts& Facts() const { return m_facts; }
    // The input UpdateTraces was last given.
    const TTraceKeys& LastKeys() const { return m_lastKeys; }
    // Whether the option lines are printed (SHOW_KEYS_TRACES).
    bool ShowKeys() const { return m_showKeys != 0; }

    // While set, trace keys switch nothing (a text field or a developer dialog has the keys).
    uint8_t captureInput = 0;
    // Set while the screenshot page is on: the cursor and the interface are not drawn.
    uint8_t hideCursorAndIcons = 0;

private:
    void QueueText(int32_t x, int32_t y, uint32_t colour, const char* format, va_list args)
        __attribute__((format(printf, 5, 0)));
    // What a page queued from the given record counts on, as one panel: its bounds.
    struct TPanelStart
    {
        size_t texts = 0, lines = 0, triangles = 0;
    };
    TPanelStart PanelStart() const { return {m_texts.size(), m_lines2D.size(), m_triangles.size()}; }
    uint8_t AnchoredNow() const { return m_anchored > 0 ? 1 : 0; }
    bool PanelBounds(const TPanelStart& start, TTracePanelRect& bounds) const;
    void MovePanel(const TPanelStart& start, int32_t dx, int32_t dy);

    std::vector<TDebugText> m_texts;
    std::vector<TDebugLine2D> m_lines2D;
    std::vector<TDebugLine3D> m_lines3D;
    std::vector<TDebugTriangle> m_triangles;
    std::vector<TWorldDraw> m_worldDraws;
    uint8_t m_options[kDebugOptionCount] = {};
    uint8_t m_debugOutput = 0;
    std::map<int32_t, std::unique_ptr<TSDO>> m_objects;
    int32_t m_nextObjectId = 1;
    std::vector<std::unique_ptr<TTrace>> m_pages;
    std::vector<TTrace*> m_active;
    std::map<int32_t, TTraceDrawer> m_drawers;
    std::function<TTraceFacts()> m_factsSource;
    TTraceFacts m_facts;
    TTraceKeys m_lastKeys;
    uint8_t m_showKeys = 1;
    int32_t m_anchored = 0;
    TTextMeasure m_measure;
    TTracePanelArea m_panelArea;
    std::map<int32_t, TTracePanelRect> m_panelRects;
};

// The program's debug-draw manager; null until start-up creates it.
extern CDebugDrawMgr* g_pDebugDrawMgr;
