/*
 * Collects debug texts, lines and triangles in per-frame queues, keeps longer-lived line objects
 * by id, and runs the trace pages that fill both. CreateTraces builds the pages once; UpdateTraces
 * then toggles them by key, lets the active ones draw, and shifts what each queued on screen so
 * that the panels do not pile up. DrawScreen sends the 2D queues to the device without emptying
 * them, which is left to ClearFrame. Panel placement depends on queue positions noted before a
 * page draws, so the queues must not be cleared while UpdateTraces runs.
 */
#include "DevTools/DebugDrawMgr.h"

#include "Base/Setup.h"
#include "DevTools/TestModelTrace.h"

#include "Base/Log.h"
#include "Graphics/Device3D.h"
#include "Graphics/GraphicsMgr.h"
#include "Graphics/Vertex2D.h"
#include "Input/KeyNames.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>

CDebugDrawMgr* g_pDebugDrawMgr = nullptr;

namespace
{
constexpr float kTwoPi = 6.28318530717958647692f;
// Heights of the marker's lines: the one through the point and the four around it.
constexpr float kMarkerHeight = 1000.0f;
constexpr float kMarkerSideHeight = 500.0f;
constexpr float kMarkerSpread = 50.0f;

bool ValidOption(int32_t id)
{
    return id >= 0 && id < kDebugOptionCount;
}

TVertex2DColor ScreenVertex(float x, float y, uint32_t colour)
{
    return {x, y, 0.0f, 1.0f, colour};
}

// Hands a list of screen vertices to the device as lines (two per primitive) or triangles.
void DrawScreenList(CDevice3D& device, const std::vector<TVertex2DColor>& vertices, bool lines)
{
    const uint32_t perPrimitive = lines ? 2 : 3;
    const auto primitives = static_cast<uint32_t>(vertices.size() / perPrimitive);
    if (primitives == 0)
        return;
    Platform::CRenderVertexBuffer* vb = nullptr;
    // Each call reports success as 0, and the chain stops at the first failure, so nothing is
    // drawn with a half-prepared state.
    if (device.SetTexture(0, nullptr) == 0 && device.SetMaterialColor(1.0f) == 0 &&
        device.CreateDynamicVB(&vb, static_cast<uint32_t>(vertices.size()), sizeof(TVertex2DColor),
                               kVertex2DColorFormat, vertices.data()) == 0)
    {
        if (lines)
            device.DrawLineList(vb, sizeof(TVertex2DColor), primitives, kVertex2DColorFormat);
        else
            device.DrawTriList(vb, sizeof(TVertex2DColor), primitives, kVertex2DColorFormat);
    }
    // Released even when drawing was skipped; the pointer is still null if an earlier step failed.
    if (vb)
        vb->Release();
}
} // namespace

uint8_t CDebugDrawMgr::Option(int32_t id) const
{
    return ValidOption(id) ? m_options[id] : 0;
}

// An id outside the option table is ignored here and reads as 0 in Option, so m_options is not
// indexed out of range.
void CDebugDrawMgr::SetOption(int32_t id, uint8_t on)
{
    if (ValidOption(id))
        m_options[id] = on;
}

CDebugDrawMgr::CDebugDrawMgr() = default;

CDebugDrawMgr::~CDebugDrawMgr()
{
    // Pages must still exist here: switching one off calls its SwitchedOff and deletes its
    // objects, and m_active holds plain pointers to pages that m_pages owns.
    AllTracesOff();
    m_pages.clear();
    ClearFrame();
}

void CDebugDrawMgr::QueueText(int32_t x, int32_t y, uint32_t colour, const char* format, va_list args)
{
    char text[kDebugTextBufferSize];
    const int length = std::vsnprintf(text, sizeof text, format, args);
    // A text longer than the buffer is cut and still queued; a failed format queues nothing. The
    // anchored state is stored with the item at this moment, and anchored items are later left out
    // of panel measuring and moving.
    if (length >= 0)
        m_texts.push_back({text, x, y, colour, AnchoredNow()});
}

void CDebugDrawMgr::DebugText(int32_t x, int32_t y, uint32_t colour, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    QueueText(x, y, colour, format, args);
    va_end(args);
}

void CDebugDrawMgr::DebugTextIfWanted(int32_t x, int32_t y, uint32_t colour, const char* format, ...)
{
    if (!m_debugOutput)
        return;
    va_list args;
    va_start(args, format);
    QueueText(x, y, colour, format, args);
    va_end(args);
}

void CDebugDrawMgr::AddDebugLine2D(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t colour)
{
    m_lines2D.push_back({x0, y0, x1, y1, colour, AnchoredNow()});
}

void CDebugDrawMgr::AddDebugRectOutline2D(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t colour)
{
    AddDebugLine2D(x, y, x + w, y, colour);
    AddDebugLine2D(x + w, y, x + w, y + h, colour);
    AddDebugLine2D(x + w, y + h, x, y + h, colour);
    AddDebugLine2D(x, y + h, x, y, colour);
}

void CDebugDrawMgr::AddDebugRect2D(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t colour)
{
    const auto fx0 = static_cast<float>(x0), fy0 = static_cast<float>(y0);
    const auto fx1 = static_cast<float>(x1), fy1 = static_cast<float>(y1);
    // The rectangle is split along the diagonal from (x0, y0) to (x1, y1). The 1 marks the
    // triangles as screen-space, which is what DrawScreen, PanelBounds and MovePanel select on.
    m_triangles.push_back({{{fx0, fy0, 0.0f}, {fx1, fy0, 0.0f}, {fx1, fy1, 0.0f}}, colour, 1, AnchoredNow()});
    m_triangles.push_back({{{fx0, fy0, 0.0f}, {fx1, fy1, 0.0f}, {fx0, fy1, 0.0f}}, colour, 1, AnchoredNow()});
}

void CDebugDrawMgr::AddDebugLine3D(const TVec3& a, const TVec3& b, uint32_t colour)
{
    m_lines3D.push_back({a, b, colour});
}

// Draws the 12 edges of the box from its lowest corner and its size. Corner 5, binary 101, lies at
// the far side in x and z. Taking only bits that are clear in i draws an edge once: corner 0 joins
// 1, 2 and 4, while corner 7 starts none.
void CDebugDrawMgr::AddDebugBox3D(const TVec3& boxMin, const TVec3& size, uint32_t colour)
{
    // Corner i has bit 0 for x, bit 1 for y and bit 2 for z at the far side.
    TVec3 corners[8];
    for (int i = 0; i < 8; ++i)
        corners[i] = {boxMin.x + ((i & 1) ? size.x : 0.0f), boxMin.y + ((i & 2) ? size.y : 0.0f),
                      boxMin.z + ((i & 4) ? size.z : 0.0f)};
    // Each edge joins two corners that differ in one bit.
    for (int i = 0; i < 8; ++i)
        for (int bit = 1; bit < 8; bit <<= 1)
            if (!(i & bit))
                AddDebugLine3D(corners[i], corners[i | bit], colour);
}

void CDebugDrawMgr::AddDebugMarker3D(const TVec3& point, uint32_t colour)
{
    AddDebugLine3D(point, {point.x, point.y, point.z + kMarkerHeight}, colour);
    const float offsets[4][2] = {
        {-kMarkerSpread, 0.0f}, {kMarkerSpread, 0.0f}, {0.0f, -kMarkerSpread}, {0.0f, kMarkerSpread}};
    for (const auto& offset : offsets)
    {
        const TVec3 foot{point.x + offset[0], point.y + offset[1], point.z};
        AddDebugLine3D(foot, {foot.x, foot.y, foot.z + kMarkerSideHeight}, colour);
    }
}

void CDebugDrawMgr::AddDebugSquare3D(const TVec3& centre, float size, uint32_t colour)
{
    const float half = size * 0.5f;
    const TVec3 corners[4] = {{centre.x - half, centre.y - half, centre.z},
                              {centre.x + half, centre.y - half, centre.z},
                              {centre.x + half, centre.y + half, centre.z},
                              {centre.x - half, centre.y + half, centre.z}};
    // The remainder closes the outline, joining corner 3 back to corner 0.
    for (int i = 0; i < 4; ++i)
        AddDebugLine3D(corners[i], corners[(i + 1) % 4], colour);
}

void CDebugDrawMgr::AddDebugCube3D(const TVec3& centre, float size, uint32_t colour)
{
    const float half = size * 0.5f;
    const auto corner = [&](int i) -> TVec3
    {
        return {centre.x + ((i & 1) ? half : -half), centre.y + ((i & 2) ? half : -half),
                centre.z + ((i & 4) ? half : -half)};
    };
    // The six faces by their corners in turn; each face is two triangles.
    constexpr int faces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
    for (const auto& face : faces)
    {
        // The face's first corner is shared by both halves: {0, 1, 3, 2} gives triangles 0, 1, 3
        // and 0, 3, 2. The 0 after the colour marks them as world-space, so the screen pass and
        // the panel code skip them.
        m_triangles.push_back({{corner(face[0]), corner(face[1]), corner(face[2])}, colour, 0});
        m_triangles.push_back({{corner(face[0]), corner(face[2]), corner(face[3])}, colour, 0});
    }
}

void CDebugDrawMgr::AddDebugCircle3D(float radius, const TVec3& centre, int32_t n, uint32_t colour)
{
    // A count of zero or less draws nothing, and the division below needs a non-zero n.
    if (n <= 0)
        return;
    const float step = kTwoPi / static_cast<float>(n);
    for (int32_t i = 0; i < n; ++i)
    {
        // Both ends come from the segment's index and not from a running sum, so rounding does not
        // build up. With n = 4 the ends lie a quarter turn apart.
        const float a0 = step * static_cast<float>(i);
        const float a1 = step * static_cast<float>(i + 1);
        AddDebugLine3D({centre.x + radius * std::cos(a0), centre.y + radius * std::sin(a0), centre.z},
                       {centre.x + radius * std::cos(a1), centre.y + radius * std::sin(a1), centre.z}, colour);
    }
}

// Shows the sphere as three circles around its centre, one in each axis plane: the level one from
// AddDebugCircle3D, and the x-z and y-z ones from the loop. That makes 3 * n lines, so n = 16
// queues 48.
void CDebugDrawMgr::AddDebugSphere3D(const TVec3& centre, float radius, int32_t n, uint32_t colour)
{
    if (n <= 0)
        return;
    AddDebugCircle3D(radius, centre, n, colour);
    const float step = kTwoPi / static_cast<float>(n);
    for (int32_t i = 0; i < n; ++i)
    {
        const float c0 = radius * std::cos(step * static_cast<float>(i));
        const float s0 = radius * std::sin(step * static_cast<float>(i));
        const float c1 = radius * std::cos(step * static_cast<float>(i + 1));
        const float s1 = radius * std::sin(step * static_cast<float>(i + 1));
        AddDebugLine3D({centre.x + c0, centre.y, centre.z + s0}, {centre.x + c1, centre.y, centre.z + s1}, colour);
        AddDebugLine3D({centre.x, centre.y + c0, centre.z + s0}, {centre.x, centre.y + c1, centre.z + s1}, colour);
    }
}

// Draws lines first, then filled triangles, then texts, so a text is drawn after the rectangle
// meant as its background. World-space lines and triangles are not handled here.
void CDebugDrawMgr::DrawScreen(CGraphicsMgr& graphics) const
{
    std::vector<TVertex2DColor> vertices;
    vertices.reserve(m_lines2D.size() * 2);
    for (const TDebugLine2D& line : m_lines2D)
    {
        vertices.push_back(ScreenVertex(static_cast<float>(line.x0), static_cast<float>(line.y0), line.colour));
        vertices.push_back(ScreenVertex(static_cast<float>(line.x1), static_cast<float>(line.y1), line.colour));
    }
    DrawScreenList(graphics.Device(), vertices, true);

    vertices.clear();
    for (const TDebugTriangle& triangle : m_triangles)
        if (triangle.screen)
            for (const TVec3& point : triangle.points)
                vertices.push_back(ScreenVertex(point.x, point.y, triangle.colour));
    DrawScreenList(graphics.Device(), vertices, false);

    // Without a default font the texts are skipped, but the shapes above have already been drawn.
    if (const CFont* font = graphics.DefaultFont())
        for (const TDebugText& text : m_texts)
            font->DrawText(graphics, text.text, text.x, text.y, text.colour, 1.0f);
}

// Empties the per-frame queues only; objects made by CreateObject stay until they are deleted by
// id.
void CDebugDrawMgr::ClearFrame()
{
    m_texts.clear();
    m_lines2D.clear();
    m_lines3D.clear();
    m_triangles.clear();
    m_worldDraws.clear();
}

// Makes an object of the given kind and files it under the next id. When the kind yields no
// object, no id is used up and the caller's id is left as it was. The map owns the object, so the
// returned pointer is good until DeleteObject gets that id.
TSDO* CDebugDrawMgr::CreateObject(int32_t kind, int32_t* id)
{
    std::unique_ptr<TSDO> object = MakeSDO(kind);
    if (!object)
        return nullptr;
    TSDO* made = object.get();
    // Ids only count up, so an id kept after its object was deleted does not come to mean a newer
    // one.
    const int32_t newId = m_nextObjectId++;
    m_objects.emplace(newId, std::move(object));
    if (id)
        *id = newId;
    return made;
}

TSDO* CDebugDrawMgr::Object(int32_t id) const
{
    const auto it = m_objects.find(id);
    return it == m_objects.end() ? nullptr : it->second.get();
}

void CDebugDrawMgr::DeleteObject(int32_t id)
{
    m_objects.erase(id);
}

int32_t CDebugDrawMgr::CreateLineObject(std::vector<TVec3> points, std::vector<uint32_t> pairs, uint32_t colour)
{
    int32_t id = 0;
    CreateObject(SDO_3DILINES, &id);
    // Filling goes through the same path as a later replacement. If no object could be made, id is
    // still 0 and that is what the caller gets.
    ReplaceLineObject(id, points, pairs, colour);
    return id;
}

bool CDebugDrawMgr::ReplaceLineObject(int32_t id, const std::vector<TVec3>& points, const std::vector<uint32_t>& pairs,
                                      uint32_t colour)
{
    TSDO* object = Object(id);
    if (!object)
        return false;
    // Old points and pairs go first, since the new pairs index the new points from the start. The
    // object keeps its id, so holders of the id need no update.
    object->Clear();
    for (const TVec3& point : points)
        object->AddPoint(point, colour);
    // Takes two indices at a time and drops an odd one at the end: five indices give two lines.
    for (size_t k = 0; k + 1 < pairs.size(); k += 2)
        object->AddIndexPair(pairs[k], pairs[k + 1]);
    return true;
}

void CDebugDrawMgr::ShowLineObject(int32_t id, bool shown)
{
    if (TSDO* object = Object(id))
        object->visible = shown ? 1 : 0;
}

void CDebugDrawMgr::DrawObjects(CSDODevice& device)
{
    for (const auto& [id, object] : m_objects)
        if (object->visible)
            object->Draw(device);
}

int32_t CDebugDrawMgr::FindTrace(const std::string& keyword)
{
    for (int32_t id = 0; id < kTraceCount; ++id)
        if (keyword == TracePageRow(id).keyword)
            return id;
    return -1;
}

// Builds the pages, hands out their options, then applies the set-up. It returns 1 and changes
// nothing if the pages already exist. With a null setup the pages and option defaults are still
// made, but no test model is loaded and no start page is switched on.
int CDebugDrawMgr::CreateTraces(const CSetup* setup)
{
    if (!m_pages.empty())
        return 1;
    // A page's position in m_pages is its id; Trace and the option loop below index by it.
    for (int32_t id = 0; id < kTraceCount; ++id)
        m_pages.push_back(CreateTrace(id, *this));
    // The options go to their pages in the table's order, each at its default.
    for (int32_t row = 0; row < kTraceOptionCount; ++row)
    {
        const TTraceOptionRow& option = TraceOptionRow(row);
        TTraceOption record;
        record.name = option.name;
        record.modifiers = TRACEMOD_NONE;
        record.key = static_cast<uint32_t>(FindKeyIndexByName(option.key));
        record.index = option.index;
        m_pages[static_cast<size_t>(option.page)]->m_options.push_back(std::move(record));
        SetOption(static_cast<int32_t>(option.index), option.defaultOn);
    }
    if (!setup)
        return 0;
    m_showKeys = setup->traces.showKeys;
    if (setup->dev.testModel)
    {
        // The cast has no run-time check: it relies on CreateTrace making a TTRZ_TestModel for
        // this id.
        auto& viewer = static_cast<TTRZ_TestModel&>(*m_pages[TRACE_TESTMODEL]);
        viewer.LoadPosAngs();
        viewer.Load(setup->dev.testModelName.text);
    }
    // Start pages come last because SwitchTrace runs their SwitchedOn code, which may then count
    // on the options and the test model being in place. An unknown keyword is logged and the rest
    // are still tried.
    for (const std::string& keyword : setup->traces.start)
    {
        const int32_t id = FindTrace(keyword);
        if (id < 0)
            std::fprintf(LogFile() ? LogFile() : stderr, "TRACES_START: no trace page is called \"%s\"\n",
                         keyword.c_str());
        else
            SwitchTrace(id, true);
    }
    return 0;
}

void CDebugDrawMgr::SwitchTrace(int32_t id, bool on)
{
    TTrace* page = Trace(id);
    // Asking for the state a page already has does nothing, which keeps a page from being listed
    // twice in m_active.
    if (!page || page->On() == on)
        return;
    if (on)
    {
        // The flag is set before the hook runs, so a repeated request from inside SwitchedOn
        // returns at once.
        page->m_on = 1;
        page->SwitchedOn();
        m_active.push_back(page);
        return;
    }
    page->m_on = 0;
    // The manager deletes what the page listed in ownedObjects, and clears the list so that old
    // ids are not deleted again after the next switch-on. SwitchedOff runs when these objects are
    // already gone.
    for (int32_t object : page->ownedObjects)
        DeleteObject(object);
    page->ownedObjects.clear();
    page->SwitchedOff();
    m_active.erase(std::remove(m_active.begin(), m_active.end(), page), m_active.end());
}

void CDebugDrawMgr::AllTracesOff()
{
    // Ends because each call takes the last page out of m_active; that relies on the page's Id
    // being its index in m_pages.
    while (!m_active.empty())
        SwitchTrace(m_active.back()->Id(), false);
}

bool CDebugDrawMgr::TraceOn(int32_t id) const
{
    const TTrace* page = Trace(id);
    return page && page->On();
}

TTrace* CDebugDrawMgr::Trace(int32_t id) const
{
    if (id < 0 || static_cast<size_t>(id) >= m_pages.size())
        return nullptr;
    return m_pages[static_cast<size_t>(id)].get();
}

// Sets the extra drawing step for a page, replacing any earlier one. An empty drawer is accepted
// and skipped by UpdateTraces.
void CDebugDrawMgr::SetTraceDrawer(int32_t id, TTraceDrawer drawer)
{
    m_drawers[id] = std::move(drawer);
}

// Runs one frame of the trace pages: toggle by key, refresh the facts, draw each active page and
// move its panel into place, then give the pages a second drawing turn. Pages are placed in the
// order they were switched on, so an earlier page keeps its spot when another is added after it.
void CDebugDrawMgr::UpdateTraces(const TTraceKeys& keys)
{
    if (m_pages.empty())
        return;
    m_lastKeys = keys;
    // While input is captured the page keys do nothing, but active pages go on drawing.
    if (!captureInput)
        for (int32_t id = 0; id < kTraceCount; ++id)
        {
            const TTracePageRow& row = TracePageRow(id);
            if (row.key && keys.PressedWith(FindKeyIndexByName(row.key), row.modifiers))
                SwitchTrace(id, !TraceOn(id));
        }
    // Fetched once before the drawing, so the pages of one frame work from the same facts.
    if (m_factsSource)
        m_facts = m_factsSource();
    // A page may switch itself off while it draws: the list is copied first.
    const std::vector<TTrace*> active = m_active;
    int32_t column = 0;
    m_panelRects.clear();
    // The option lines' columns are kept clear too.
    TTracePanelArea area = m_panelArea;
    int32_t optionColumns = 0;
    // Counts the columns before anything is drawn, because the first panel placed must already
    // avoid the last column.
    for (const TTrace* page : active)
        optionColumns += m_showKeys && !page->Options().empty() ? 1 : 0;
    // The rectangle goes into the local copy of the area; adding it to m_panelArea would pile up
    // one more each frame. Its height is area.bottom, which reaches past the lower limit from any
    // start at or below 0.
    if (optionColumns > 0)
        area.keepOut.push_back(
            {0, kTraceOptionTop - area.gap, kTraceOptionX + optionColumns * kTraceOptionColumn, area.bottom});
    TPanelPlacer placer(area);
    for (TTrace* page : active)
    {
        page->m_optionX = kTraceOptionX + column * kTraceOptionColumn;
        page->m_nextOptionY = kTraceOptionTop;
        // Notes how long the queues are now; what is appended from here to PanelBounds counts as
        // this page's panel.
        const TPanelStart start = PanelStart();
        page->Draw(keys);
        // The option column moves on only if the page wrote an option line, so pages without
        // options leave no empty column.
        if (page->m_nextOptionY != kTraceOptionTop)
            ++column;
        const auto drawer = m_drawers.find(page->Id());
        // Runs before the measuring, so what the drawer adds belongs to the page's panel and moves
        // with it.
        if (drawer != m_drawers.end() && drawer->second)
            drawer->second(*page, keys);
        TTracePanelRect bounds;
        // A page that queued nothing movable takes up no space and gets no entry in m_panelRects.
        if (!PanelBounds(start, bounds))
            continue;
        const TTracePanelRect placed = placer.Place(bounds.w, bounds.h);
        // Moves by the difference: a panel drawn at x 10 and placed at x 210 shifts by 200.
        MovePanel(start, placed.x - bounds.x, placed.y - bounds.y);
        m_panelRects[page->Id()] = placed;
    }
    // Comes after the placing, so what is queued here stays at the coordinates the page gave. It
    // uses the copied list, so a page that switched itself off in Draw still gets this call.
    for (TTrace* page : active)
        page->DrawSecond(keys);
}

const TTracePanelRect* TPanelPlacer::Blocking(int32_t x, int32_t y, int32_t w, int32_t h) const
{
    // Edges that only touch do not overlap: a rectangle from x 0 with width 10 leaves x 10 free.
    // The first match in list order is returned, not the nearest.
    for (const TTracePanelRect& r : m_area.keepOut)
        if (x < r.x + r.w && r.x < x + w && y < r.y + r.h && r.y < y + h)
            return &r;
    return nullptr;
}

// Finds the next free spot, filling columns downwards. Take top 10, bottom 100, gap 4 and a start
// at x 0 with nothing to avoid. A 50 by 40 panel goes to (0, 10), and a 60 by 40 one to (0, 54),
// ending at 94. A third of height 20 would start at 98 and pass the bottom, so it opens a column
// at x 64, the widest panel's 60 plus the gap.
TTracePanelRect TPanelPlacer::Place(int32_t w, int32_t h)
{
    // Columns are tried left to right; each is walked down past what it must keep clear of.
    int32_t x = m_x, y = m_y, columnRight = m_columnRight;
    while (x < m_area.right)
    {
        const TTracePanelRect* blocking = Blocking(x, y, w, h);
        if (!blocking && y + h <= m_area.bottom)
        {
            m_x = x;
            m_y = y + h + m_area.gap;
            m_columnRight = std::max(columnRight, x + w);
            return {x, y, w, h};
        }
        // Tries just below the obstacle if the panel still fits there; y grows each time, so an
        // obstacle already passed is not met again.
        if (blocking && blocking->y + blocking->h + m_area.gap + h <= m_area.bottom)
        {
            y = blocking->y + blocking->h + m_area.gap;
            continue;
        }
        // Leaves the column. A column that starts blocked has no width of its own yet, so the
        // search then goes right in steps of one gap until it is clear.
        x = std::max(columnRight, x) + m_area.gap;
        columnRight = x;
        y = m_area.top;
    }
    // It fits in no column: it stands alone at the top of the next one, over whatever is there,
    // and the panel after it starts the column after that.
    m_x = m_y == m_area.top ? m_x : m_columnRight + m_area.gap;
    // One past the bottom leaves no room in this column for a following panel. It also differs
    // from top, so another panel that fits nowhere moves on to a new column.
    m_y = m_area.bottom + 1;
    m_columnRight = m_x + w;
    return {m_x, m_area.top, w, h};
}

// Finds the box around the movable screen items queued since start. Anchored items and world-space
// triangles are left out; MovePanel must apply the same tests, or items would move without being
// measured. When nothing qualifies it returns false and leaves bounds untouched.
bool CDebugDrawMgr::PanelBounds(const TPanelStart& start, TTracePanelRect& bounds) const
{
    int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool any = false;
    const auto add = [&](int32_t ax, int32_t ay, int32_t bx, int32_t by)
    {
        // The first item sets the box outright; starting from the zeros would stretch it to the
        // screen's corner.
        x0 = any ? std::min(x0, ax) : ax;
        y0 = any ? std::min(y0, ay) : ay;
        x1 = any ? std::max(x1, bx) : bx;
        y1 = any ? std::max(y1, by) : by;
        any = true;
    };
    for (size_t i = start.texts; i < m_texts.size(); ++i)
    {
        const TDebugText& text = m_texts[i];
        if (text.anchored)
            continue;
        int32_t w = 0, h = 0;
        if (m_measure)
            m_measure(text.text, w, h);
        else
        {
            // Without a measuring function the width is estimated from a fixed width per byte.
            w = static_cast<int32_t>(text.text.size()) * kTraceTextWidth;
            h = kTraceTextHeight;
        }
        add(text.x, text.y, text.x + w, text.y + h);
    }
    for (size_t i = start.lines; i < m_lines2D.size(); ++i)
        if (const TDebugLine2D& line = m_lines2D[i]; !line.anchored)
            add(std::min(line.x0, line.x1), std::min(line.y0, line.y1), std::max(line.x0, line.x1) + 1,
                std::max(line.y0, line.y1) + 1);
    for (size_t i = start.triangles; i < m_triangles.size(); ++i)
        if (const TDebugTriangle& triangle = m_triangles[i]; triangle.screen && !triangle.anchored)
            for (const TVec3& point : triangle.points)
                add(static_cast<int32_t>(point.x), static_cast<int32_t>(point.y), static_cast<int32_t>(point.x) + 1,
                    static_cast<int32_t>(point.y) + 1);
    if (!any)
        return false;
    bounds = {x0, y0, x1 - x0, y1 - y0};
    return true;
}

// Shifts the items that PanelBounds measured, from the same start. Both ends of a line and all
// three points of a triangle get the same offset, so the panel keeps its shape.
void CDebugDrawMgr::MovePanel(const TPanelStart& start, int32_t dx, int32_t dy)
{
    for (size_t i = start.texts; i < m_texts.size(); ++i)
        if (TDebugText& text = m_texts[i]; !text.anchored)
        {
            text.x += dx;
            text.y += dy;
        }
    for (size_t i = start.lines; i < m_lines2D.size(); ++i)
        if (TDebugLine2D& line = m_lines2D[i]; !line.anchored)
        {
            line.x0 += dx;
            line.x1 += dx;
            line.y0 += dy;
            line.y1 += dy;
        }
    for (size_t i = start.triangles; i < m_triangles.size(); ++i)
        if (TDebugTriangle& triangle = m_triangles[i]; triangle.screen && !triangle.anchored)
            for (TVec3& point : triangle.points)
            {
                point.x += static_cast<float>(dx);
                point.y += static_cast<float>(dy);
            }
}
