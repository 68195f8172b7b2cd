// The debug-draw manager (`CDebugDrawMgr`, g_pDebugDrawMgr): any code may put a line of text or
// a primitive (2D line, rectangle, 3D line, box, square, cube, circle) on the screen for the
// current frame without owning a graphics resource. The records are plain copies kept until
// ClearFrame, which the frame runs after the scene; the 2D part is drawn over the scene, the 3D
// part by the graphic world's traces pass. It also holds the developer trace options by id.
// Text is formatted into a bounded buffer: a longer line is cut, never overrun. Main thread only.
#pragma once

#include "Base/Maths.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class CGraphicsMgr;

// Developer trace options read by the map renderer, by id.
enum EDebugOption : int32_t
{
    DBGOPT_FIXED_MODEL_TEXTURE = 1, // model batches draw with one fixed picture
    DBGOPT_TERRAIN_MESH = 5,        // every terrain tile's samples as a line mesh
    DBGOPT_NO_SEA = 7,              // the terrain draws no sea
    DBGOPT_BRAIN_DRAWING = 20,      // the brains' lines: shot traces, the picked contact
    DBGOPT_SUPPLIES = 33,           // the supply network's page: the cell under the cursor
    DBGOPT_SUPPLY_HOLDERS = 34,     // its holders' fill, stock and gain; the producers' rings
    DBGOPT_SUPPLY_REFRESH = 35,     // its texture refilled every frame
    DBGOPT_SUPPLY_ROADS = 36,       // its roads as lines between their end nodes
    DBGOPT_SUPPLY_NODES = 37,       // a line from each road node to its place
    DBGOPT_VISGRID_MAP = 44,        // the visibility grid's map on the screen
    DBGOPT_VISGRID_CELLS = 45,      // the boxes of the visible cells in the world
    DBGOPT_FOREST_STATS = 47,
    DBGOPT_TERRAIN_STATS = 48,
    DBGOPT_VISUAL_COUNTS = 49,
    DBGOPT_PARTICLES = 50, // the particle manager's trace page
    DBGOPT_WORLD_STATS = 51,
    DBGOPT_VISUALIZATION = 52, // the visualisation manager's page: table border and light
    DBGOPT_INTERFACE = 53,     // the interface input page: the top click area and every area's outline
};
inline constexpr int32_t kDebugOptionCount = 64;
// Bytes of a formatted debug line, terminator included.
inline constexpr size_t kDebugTextBufferSize = 996;

struct TDebugText
{
    std::string text;
    int32_t x = 0, y = 0;
    uint32_t colour = 0; // ARGB
};

struct TDebugLine2D
{
    int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    uint32_t colour = 0;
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
};

// A line object that stays until deleted: points joined in pairs by their indices, drawn in the
// world every frame while shown.
struct TDebugLineObject
{
    std::vector<TVec3> points;
    std::vector<uint32_t> pairs;
    uint32_t colour = 0;
    uint8_t shown = 1;
};

class CDebugDrawMgr
{
public:
    // The option of an id; 0 outside 0..63.
    uint8_t Option(int32_t id) const;
    void SetOption(int32_t id, uint8_t on);

    // Formats a line (cut at 995 characters) and queues it at a pixel in a colour.
    void DebugText(int32_t x, int32_t y, uint32_t colour, const char* format, ...)
        __attribute__((format(printf, 5, 6)));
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

    // Keeps a line object (pairs of indices into its points, indices past the points dropped);
    // its id, above 0.
    int32_t CreateLineObject(std::vector<TVec3> points, std::vector<uint32_t> pairs, uint32_t colour);
    // Shows or hides an object; nothing for an id it does not hold.
    void ShowLineObject(int32_t id, bool shown);
    void DeleteLineObject(int32_t id);
    const std::map<int32_t, TDebugLineObject>& LineObjects() const { return m_lineObjects; }

    // Draws the queued text, 2D lines and screen triangles over the scene.
    void DrawScreen(CGraphicsMgr& graphics) const;
    // Frees this frame's records.
    void ClearFrame();

    const std::vector<TDebugText>& Texts() const { return m_texts; }
    const std::vector<TDebugLine2D>& Lines2D() const { return m_lines2D; }
    const std::vector<TDebugLine3D>& Lines3D() const { return m_lines3D; }
    const std::vector<TDebugTriangle>& Triangles() const { return m_triangles; }

private:
    std::vector<TDebugText> m_texts;
    std::vector<TDebugLine2D> m_lines2D;
    std::vector<TDebugLine3D> m_lines3D;
    std::vector<TDebugTriangle> m_triangles;
    uint8_t m_options[kDebugOptionCount] = {};
    std::map<int32_t, TDebugLineObject> m_lineObjects;
    int32_t m_nextObjectId = 1;
};

// The program's debug-draw manager; null until start-up creates it.
extern CDebugDrawMgr* g_pDebugDrawMgr;
