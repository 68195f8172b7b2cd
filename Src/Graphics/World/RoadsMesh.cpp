/*
 * Turns road polylines into coarse quads and wobbled detail strips, both filed by road cell, and
 * moves the result to and from a cache section. A build runs SetGrid, ResetCells, BuildMesh for
 * each road, then Bake; loading instead runs SetGrid and ReadSection, since the section does not
 * store the grid's size. The quad lists live from ResetCells to Bake and hold one list per cell,
 * while the strips go straight into the cells. Cells refer to their quads by index into the shared
 * vertex array, so the two must be filled and cleared together.
 */
#include "Graphics/World/RoadsMesh.h"

#include "Base/DataFile.h"
#include "Base/LittleEndian.h"
#include "Base/Random.h"
#include "Graphics/World/TerrainHeights.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
constexpr uint64_t kVertexBytes = 32;
constexpr uint64_t kPointBytes = 24;
constexpr uint64_t kCellHeadBytes = 12;

// Also fills the side of detail points until BuildMesh has worked out the real one.
const TVec3 kBreak{};

// The horizontal unit vector of (x, y), or null when it has no length.
bool HorizontalUnit(float x, float y, TVec3& out)
{
    const float length = std::hypot(x, y);
    // The negated test also catches NaN. On failure out keeps its former value, which BuildMesh
    // relies on for its fallback normals.
    if (!(length > 0.0f) || !std::isfinite(length))
        return false;
    out = {x / length, y / length, 0.0f};
    return true;
}

TRoadPoint Marker(const TRoadPoint& point)
{
    return {point.position, kBreak};
}

// The polyline without points that repeat the previous one in x, y or are not finite.
std::vector<TVec3> DistinctPoints(const std::vector<TVec3>& polyline)
{
    std::vector<TVec3> out;
    out.reserve(polyline.size());
    for (const TVec3& p : polyline)
    {
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
            continue;
        // Height is left out of the test because two points that differ in z alone have no
        // horizontal direction, and so no perpendicular.
        if (!out.empty() && out.back().x == p.x && out.back().y == p.y)
            continue;
        out.push_back(p);
    }
    return out;
}

void PutVec3(uint8_t*& at, const TVec3& v)
{
    for (const float f : {v.x, v.y, v.z})
    {
        uint32_t bits = 0;
        std::memcpy(&bits, &f, 4);
        WriteU32LE(at, bits);
        at += 4;
    }
}

void PutF32(uint8_t*& at, float f)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &f, 4);
    WriteU32LE(at, bits);
    at += 4;
}

TVec3 GetVec3(const uint8_t* at)
{
    return {ReadF32LE(at), ReadF32LE(at + 4), ReadF32LE(at + 8)};
}

void PutU32(std::vector<uint8_t>& out, uint32_t v)
{
    uint8_t bytes[4];
    WriteU32LE(bytes, v);
    out.insert(out.end(), bytes, bytes + 4);
}
} // namespace

void CRoadsMesh::SetGrid(float originX, float originY, float visCellSize, int32_t visColumns, int32_t visRows)
{
    m_originX = originX;
    m_originY = originY;
    m_cellSize = 2.0f * visCellSize;
    // Integer halving drops an odd column: 7 visibility columns make 3 road columns, and
    // visibility column 6 (6 / 2 = 3) is clamped into road column 2.
    m_columns = std::max(1, visColumns / 2);
    m_rows = std::max(1, visRows / 2);
    Clear();
}

// Keeps the grid's size and leaves the quad lists alone; callers that need those emptied do it
// themselves.
void CRoadsMesh::Clear()
{
    m_cells.assign(static_cast<size_t>(m_columns) * m_rows, TRoadCell{});
    m_vertices.clear();
    m_largestQuads = 0;
}

void CRoadsMesh::ResetCells()
{
    Clear();
    // BuildMesh indexes these lists by cell, so there must be exactly as many as there are cells.
    m_quadLists.assign(m_cells.size(), {});
}

TPointI CRoadsMesh::CellOf(float x, float y) const
{
    if (m_cells.empty())
        return {};
    return {std::clamp(TruncToInt32((x - m_originX) / m_cellSize), 0, m_columns - 1),
            std::clamp(TruncToInt32((y - m_originY) / m_cellSize), 0, m_rows - 1)};
}

TRoadCell& CRoadsMesh::CellUnder(int32_t visColumn, int32_t visRow)
{
    return Cell(std::clamp(visColumn / 2, 0, m_columns - 1), std::clamp(visRow / 2, 0, m_rows - 1));
}

void CRoadsMesh::BuildMesh(const std::vector<TVec3>& polyline, CRandom& random, const CTerrainHeights* heights)
{
    const std::vector<TVec3> p = DistinctPoints(polyline);
    const size_t n = p.size();
    // The size comparison turns the call into a no-op when no build is open, as after Bake or
    // ReadSection, which leave no quad lists.
    if (n < 2 || m_cells.empty() || m_quadLists.size() != m_cells.size())
        return;
    // Across each segment, then across each point (the half sum at a bend).
    std::vector<TVec3> perp(n - 1);
    // Turns each segment a quarter turn to the left: a road running along +x gets (0, 1, 0).
    for (size_t i = 0; i + 1 < n; ++i)
        HorizontalUnit(-(p[i + 1].y - p[i].y), p[i + 1].x - p[i].x, perp[i]);
    std::vector<TVec3> side(n);
    for (size_t i = 0; i < n; ++i)
    {
        // Ends take their one segment's perpendicular. A bend starts from the following segment's,
        // which stays in place when the two perpendiculars cancel out on an exact reversal.
        TVec3 normal = i == 0 ? perp[0] : i == n - 1 ? perp[n - 2] : perp[i];
        if (i > 0 && i < n - 1)
            HorizontalUnit(perp[i - 1].x + perp[i].x, perp[i - 1].y + perp[i].y, normal);
        // The side follows the ground across the road.
        const float ground = heights ? heights->GroundHeightAt(p[i].x + normal.x, p[i].y + normal.y) : 0.0f;
        // Samples the ground one unit across, so the height difference is the slope: ground 1 unit
        // above the point gives (0, 1, 1), normalised to about (0, 0.71, 0.71). Without heights
        // the ground counts as 0.
        side[i] = Vec3Normalized({normal.x, normal.y, ground - p[i].z});
    }
    for (size_t i = 0; i + 1 < n; ++i)
    {
        // A quad goes whole to the cell of its midpoint, even where it crosses a border; unlike
        // the strips, it is not cut.
        const TPointI cell = CellOf(0.5f * (p[i].x + p[i + 1].x), 0.5f * (p[i].y + p[i + 1].y));
        m_quadLists[Index(cell.x, cell.y)].push_back({p[i + 1], p[i], side[i + 1], side[i]});
    }

    // The detailed points: every polyline point, and between two of them points about every 50
    // units, each pushed sideways from the one before.
    std::vector<TRoadPoint> detail;
    for (size_t i = 0; i < n; ++i)
    {
        detail.push_back({p[i], kBreak});
        if (i + 1 == n)
            break;
        const TVec3 d = Vec3Sub(p[i + 1], p[i]);
        const float length = Vec3Length(d);
        // A 120 unit segment gives 120 x 0.02 = 2.4, so 2 extra points and 3 steps of 40 units.
        // Segments shorter than about 50 units get none.
        const int32_t k = TruncToInt32(length * kDetailDensity);
        if (k <= 0)
            continue;
        const TVec3 stepVector = Vec3Scale(d, 1.0f / static_cast<float>(k + 1));
        TVec3 c = p[i];
        for (int32_t j = 0; j < k; ++j)
        {
            // The wobble stays in c, so sideways drift adds up along a segment until the next
            // polyline point, which is pushed unmoved.
            c = Vec3Add(c, stepVector);
            // A draw of 0 gives -15 and a draw of kMax gives +15. One draw is used per extra
            // point, so the order of roads and their points decides the result for a given seed.
            const float r =
                2.0f * static_cast<float>(random.Next()) * kWobble / static_cast<float>(CRandom::kMax) - kWobble;
            c.x += perp[i].x * r;
            c.y += perp[i].y * r;
            detail.push_back({c, kBreak});
        }
    }
    // The road's two ends reuse the ground-following sides of the coarse quads; the points between
    // them get horizontal ones below.
    detail.front().side = side.front();
    detail.back().side = side.back();
    for (size_t k = 1; k + 1 < detail.size(); ++k)
    {
        // The sum of a and b is the line from the previous point to the next, so the side is
        // perpendicular to that chord. Going forwards matters: the fallback reads a side that is
        // already final.
        const TVec3 a = Vec3Sub(detail[k].position, detail[k - 1].position);
        const TVec3 b = Vec3Sub(detail[k + 1].position, detail[k].position);
        // A point doubling back on itself keeps the side of the point before.
        if (!HorizontalUnit(-a.y - b.y, a.x + b.x, detail[k].side))
            detail[k].side = detail[k - 1].side;
    }
    Distribute(detail);
}

void CRoadsMesh::Distribute(const std::vector<TRoadPoint>& points)
{
    // Points P0 and P1 in cell A and a last point P2 in cell B leave A with M0 P0 P1 P2 M2 and B
    // with M2 P2 M2, where M is a marker. Sharing P2 closes the gap at the border, and the markers
    // keep strips apart when several follow one another in a cell.
    TRoadCell* previous = nullptr;
    for (size_t k = 0; k < points.size(); ++k)
    {
        const TPointI at = CellOf(points[k].position.x, points[k].position.y);
        TRoadCell& cell = Cell(at.x, at.y);
        if (k == 0)
            cell.points.push_back(Marker(points[k]));
        if (previous && previous != &cell)
        {
            // The strip leaving ends on this point; the strip entering starts on it.
            previous->points.push_back(points[k]);
            previous->points.push_back(Marker(points[k]));
            cell.points.push_back(Marker(points[k]));
        }
        cell.points.push_back(points[k]);
        if (k + 1 == points.size())
            cell.points.push_back(Marker(points[k]));
        previous = &cell;
    }
}

void CRoadsMesh::Bake()
{
    size_t total = 0;
    m_largestQuads = 0;
    for (const std::vector<TRoadQuad>& list : m_quadLists)
    {
        total += list.size();
        m_largestQuads = std::max(m_largestQuads, static_cast<int32_t>(list.size()));
    }
    m_vertices.clear();
    m_vertices.reserve(total * 4);
    int32_t running = 0;
    for (size_t c = 0; c < m_quadLists.size() && c < m_cells.size(); ++c)
    {
        TRoadCell& cell = m_cells[c];
        // Running totals give each cell one contiguous range: lists of 2, 0 and 3 quads start at
        // quads 0, 2 and 2.
        cell.firstQuad = running;
        cell.quadCount = static_cast<int32_t>(m_quadLists[c].size());
        running += cell.quadCount;
        // Across once (u, -side to +side) and along once (v, 0 at the later point).
        for (const TRoadQuad& q : m_quadLists[c])
        {
            // The order goes round the quad: a minus, a plus, b plus, b minus. Both vertices of an
            // end share the centre point and differ in the sign of their side.
            m_vertices.push_back({q.a, Vec3Scale(q.sideA, -1.0f), 0.0f, 0.0f});
            m_vertices.push_back({q.a, q.sideA, 1.0f, 0.0f});
            m_vertices.push_back({q.b, q.sideB, 1.0f, 1.0f});
            m_vertices.push_back({q.b, Vec3Scale(q.sideB, -1.0f), 0.0f, 1.0f});
        }
    }
    // Ends the build; BuildMesh adds nothing more until ResetCells makes new lists.
    m_quadLists.clear();
    m_quadLists.shrink_to_fit();
}

// Lays out the vertex count, the vertices, then for each cell in row order a 12-byte head and its
// points. Everything is gathered in memory and written with one call. It must run before
// ReleaseVertices, or the vertex count would be written as 0.
int CRoadsMesh::WriteSection(TDataFile& file) const
{
    std::vector<uint8_t> bytes;
    PutU32(bytes, static_cast<uint32_t>(m_vertices.size()));
    const size_t vertexStart = bytes.size();
    bytes.resize(vertexStart + m_vertices.size() * kVertexBytes);
    uint8_t* at = bytes.data() + vertexStart;
    for (const TRoadVertex& v : m_vertices)
    {
        PutVec3(at, v.position);
        PutVec3(at, v.side);
        PutF32(at, v.u);
        PutF32(at, v.v);
    }
    for (const TRoadCell& cell : m_cells)
    {
        PutU32(bytes, static_cast<uint32_t>(cell.firstQuad));
        PutU32(bytes, static_cast<uint32_t>(cell.quadCount));
        PutU32(bytes, static_cast<uint32_t>(cell.points.size()));
        const size_t start = bytes.size();
        bytes.resize(start + cell.points.size() * kPointBytes);
        // Taken afresh after each resize, which may move the buffer.
        at = bytes.data() + start;
        for (const TRoadPoint& point : cell.points)
        {
            PutVec3(at, point.position);
            PutVec3(at, point.side);
        }
    }
    return WriteDataFile(file, bytes.size(), bytes.data()) == 0 && file.error == 0 ? 0 : 1;
}

int CRoadsMesh::ReadSection(TDataFile& file)
{
    // Wipes whatever was read so far, so a refusal halfway leaves no partly filled cells.
    const auto fail = [this]
    {
        Clear();
        return 1;
    };
    Clear();
    m_quadLists.clear();
    uint32_t vertexCount = 0;
    // Dividing the bytes left, rather than trusting the count, bounds the allocation below by the
    // file's real size. Four vertices make a quad, hence the multiple of 4.
    if (ReadDataU32(file, vertexCount) != 0 || vertexCount % 4 != 0 ||
        vertexCount > DataFileBytesLeft(file) / kVertexBytes)
        return fail();
    std::vector<uint8_t> bytes(static_cast<size_t>(vertexCount * kVertexBytes));
    if (!bytes.empty() && ReadDataFile(file, bytes.size(), bytes.data()) != 0)
        return fail();
    m_vertices.resize(vertexCount);
    for (size_t i = 0; i < m_vertices.size(); ++i)
    {
        const uint8_t* at = &bytes[i * kVertexBytes];
        m_vertices[i] = {GetVec3(at), GetVec3(at + 12), ReadF32LE(at + 24), ReadF32LE(at + 28)};
    }
    const int64_t quads = vertexCount / 4;
    int64_t counted = 0;
    for (TRoadCell& cell : m_cells)
    {
        uint8_t head[kCellHeadBytes];
        if (ReadDataFile(file, sizeof head, head) != 0)
            return fail();
        // The head holds the first quad before the count, as WriteSection puts them, which is the
        // reverse of the order of TRoadCell's fields.
        const auto first = static_cast<int32_t>(ReadU32LE(head));
        const auto count = static_cast<int32_t>(ReadU32LE(head + 4));
        const uint32_t points = ReadU32LE(head + 8);
        // Values above the int32 range turn negative and are refused, and the 64-bit sum cannot
        // overflow.
        if (first < 0 || count < 0 || int64_t{first} + count > quads || points > DataFileBytesLeft(file) / kPointBytes)
            return fail();
        counted += count;
        cell.firstQuad = first;
        cell.quadCount = count;
        m_largestQuads = std::max(m_largestQuads, count);
        bytes.resize(static_cast<size_t>(points * kPointBytes));
        if (!bytes.empty() && ReadDataFile(file, bytes.size(), bytes.data()) != 0)
            return fail();
        cell.points.resize(points);
        for (size_t i = 0; i < cell.points.size(); ++i)
            cell.points[i] = {GetVec3(&bytes[i * kPointBytes]), GetVec3(&bytes[i * kPointBytes + 12])};
    }
    // Every quad belongs to one cell, and the section is the file's last.
    if (counted != quads || DataFileBytesLeft(file) != 0)
        return fail();
    return 0;
}

// The cells keep their first quads and counts, which still index the device's copy.
void CRoadsMesh::ReleaseVertices()
{
    m_vertices.clear();
    m_vertices.shrink_to_fit();
}
