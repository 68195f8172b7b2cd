/*
 * Stores a tile's ground as 16-bit codes and answers height and ray queries from them in world
 * coordinates. SetPlace has to run before world queries or file access, because it supplies the
 * origin they subtract and the name the files are found by. Bytes come in through Read and go out
 * through Encode in the same layout. A ray is clipped to the tile, walked square by square and
 * tested against two triangles in each, using the same diagonal split as GetHeight, so picked
 * points agree with queried heights.
 */
#include "Game/Logistics/TerrainTile.h"

#include "Base/DataFile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

namespace
{
constexpr float kInvSpacing = 0.0032f; // 1 / 312.5
// The smallest magnitude of a ray's x direction, so its ground projection always has a slope.
constexpr float kMinDirectionX = 0.00001f;
// How far outside its triangle a plane hit may lie and still count (numerical error, metres).
constexpr double kTriangleSlack = 0.001;

// The sample square under a tile-local coordinate, 0..159 whatever the coordinate.
int32_t SquareIndex(float local)
{
    const float f = local * kInvSpacing;
    // Written as a negated comparison so that NaN falls to square 0 along with negative
    // coordinates.
    if (!(f > 0.0f))
        return 0;
    // The cap is 159, not 160, because callers also read sample i + 1. It is tested before the
    // cast, so a huge coordinate cannot overflow the integer. A local 1,000 m gives 3.2 and square
    // 3.
    if (f >= float(CTerrainTile::kSquares - 1))
        return CTerrainTile::kSquares - 1;
    return static_cast<int32_t>(f);
}

// A float near 400,000 moves in steps of about 0.03, coarser than the 0.001 triangle slack, so the
// intersection arithmetic runs in double.
struct TVec3D
{
    double x, y, z;
};

TVec3D Sub(const TVec3D& a, const TVec3D& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

TVec3D Cross(const TVec3D& a, const TVec3D& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

double Dot(const TVec3D& a, const TVec3D& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// The parameter at which the ray meets the plane through a, b, c; false when it runs parallel.
bool RayPlane(const TVec3D& o, const TVec3D& d, const TVec3D& a, const TVec3D& b, const TVec3D& c, double& t)
{
    // The normal is left unnormalised: its length appears in both parts of the quotient below and
    // cancels out.
    const TVec3D n = Cross(Sub(b, a), Sub(c, a));
    const double denom = Dot(n, d);
    if (std::fabs(denom) < 1e-12)
        return false;
    t = Dot(n, Sub(a, o)) / denom;
    return true;
}

TVec3 Direction(const TVec3& direction)
{
    TVec3 d = direction;
    // This keeps the divisions by d.x finite. A ray pointing straight down with z = -1 drifts only
    // 1 cm over a 1,000 m drop. The sign bit is used so that a negative zero still walks west.
    if (std::fabs(d.x) < kMinDirectionX)
        d.x = std::signbit(d.x) ? -kMinDirectionX : kMinDirectionX;
    return d;
}
} // namespace

std::string CTerrainTile::NameOf(int32_t column, int32_t row)
{
    char name[48];
    std::snprintf(name, sizeof(name), "Terrain_%03d_%03d%s", column, row, "");
    return name;
}

void CTerrainTile::SetPlace(int32_t column, int32_t row)
{
    m_column = column;
    m_row = row;
    m_originX = static_cast<float>(column) * kSize;
    m_originY = static_cast<float>(row) * kSize;
    m_name = NameOf(column, row);
}

bool CTerrainTile::Load(int32_t column, int32_t row, bool fromSource, const TCellFlagGrid* flags)
{
    SetPlace(column, row);
    // The result is not checked: when nothing was rebuilt, the height file already on disk is read
    // instead.
    if (fromSource)
        BuildFromSource(flags);
    TDataFile file;
    if (OpenTerrainFile(file, m_name) != 0)
    {
        m_heights.fill(0);
        return true;
    }
    const bool failed = Read(file);
    CloseDataFile(file);
    return failed;
}

bool CTerrainTile::Read(TDataFile& file)
{
    // The codes are cleared first, so a short file leaves no stale ground behind.
    m_heights.fill(0);
    // The bytes go to a scratch buffer first, so a partial read never reaches the codes.
    std::vector<uint8_t> bytes(kFileBytes);
    if (ReadDataFile(file, bytes.size(), bytes.data()) != 0)
        return true;
    // The low byte comes first whatever the machine's own order: bytes 0x34, 0x12 give code
    // 0x1234.
    for (size_t k = 0; k < m_heights.size(); ++k)
        m_heights[k] = static_cast<uint16_t>(bytes[2 * k] | (bytes[2 * k + 1] << 8));
    return false;
}

void CTerrainTile::Encode(uint8_t* bytes) const
{
    for (size_t k = 0; k < m_heights.size(); ++k)
    {
        bytes[2 * k] = static_cast<uint8_t>(m_heights[k] & 0xFF);
        bytes[2 * k + 1] = static_cast<uint8_t>(m_heights[k] >> 8);
    }
}

bool CTerrainTile::Write() const
{
    std::vector<uint8_t> bytes(kFileBytes);
    Encode(bytes.data());
    TDataFile file;
    bool failed = CreateTerrainFile(m_name, file) != 0;
    if (!failed)
        failed = WriteDataFile(file, bytes.size(), bytes.data()) != 0;
    CloseDataFile(file);
    return failed;
}

void CTerrainTile::StitchEdges(CTerrainTile* above, CTerrainTile* right)
{
    // The corner sample at k = 160 belongs to both edges and is averaged twice. With 10 here, 20
    // above and 5 to the right, the first join gives 15 and the second 10, while the tile above
    // keeps 15. CTerrainMap::WriteStitched evens out such corners afterwards.
    for (int32_t k = 0; k < kSamples; ++k)
    {
        if (above)
        {
            const uint16_t code = MetresToCode((SampleHeight(k, kSquares) + above->SampleHeight(k, 0)) * 0.5f);
            SetSampleCode(k, kSquares, code);
            above->SetSampleCode(k, 0, code);
        }
        if (right)
        {
            const uint16_t code = MetresToCode((SampleHeight(kSquares, k) + right->SampleHeight(0, k)) * 0.5f);
            SetSampleCode(kSquares, k, code);
            right->SetSampleCode(0, k, code);
        }
    }
}

void CTerrainTile::Fill(float metres)
{
    m_heights.fill(MetresToCode(metres));
}

float CTerrainTile::GetHeight(float x, float y) const
{
    const float lx = x - m_originX;
    const float ly = y - m_originY;
    const int32_t i = SquareIndex(lx);
    const int32_t j = SquareIndex(ly);
    const float h00 = SampleHeight(i, j);
    const float h10 = SampleHeight(i + 1, j);
    const float h01 = SampleHeight(i, j + 1);
    const float h11 = SampleHeight(i + 1, j + 1);
    // The index is clamped but the offset is not. At the far edge, local 50,000, the square is 159
    // and the offset a full 312.5, which yields sample 160 exactly.
    const float dx = lx - static_cast<float>(i) * kSpacing;
    const float dy = ly - static_cast<float>(j) * kSpacing;
    // Below the diagonal the height follows the bottom edge, then the right edge. With h00 = 10,
    // h10 = 20, h11 = 40, dx = 250 and dy = 125 it is 10 + 8 + 8 = 26. On the diagonal both
    // formulas agree, so the surface has no seam.
    if (dy < dx)
        return h00 + (h10 - h00) * dx / kSpacing + (h11 - h10) * dy / kSpacing;
    return h00 + (h01 - h00) * dy / kSpacing + (h11 - h01) * dx / kSpacing;
}

float CTerrainTile::GetSampleHeight(float x, float y) const
{
    auto sample = [](float local)
    {
        const float f = local / kSpacing;
        if (!(f > 0.0f))
            return 0;
        // Unlike SquareIndex this may return 160, since one sample is read and no neighbour beyond
        // it.
        return f >= float(kSquares) ? kSquares : static_cast<int32_t>(f);
    };
    return SampleHeight(sample(x - m_originX), sample(y - m_originY));
}

bool CTerrainTile::RayBelowEdge(const TVec3& origin, const TVec3& direction, double t, int32_t ia, int32_t ja,
                                int32_t ib, int32_t jb) const
{
    const double px = origin.x + direction.x * t - m_originX;
    const double py = origin.y + direction.y * t - m_originY;
    const double pz = origin.z + direction.z * t;
    // The two samples must differ in exactly one index; the position is measured along that axis.
    // Clamping keeps rounding at the crossing from extrapolating past either sample.
    const double along = ia != ib ? px - ia * double(kSpacing) : py - ja * double(kSpacing);
    const double f = std::clamp(along / kSpacing, 0.0, 1.0);
    const double ha = SampleHeight(ia, ja);
    const double hb = SampleHeight(ib, jb);
    return pz <= ha + (hb - ha) * f;
}

bool CTerrainTile::IntersectSquare(int32_t i, int32_t j, const TVec3& origin, const TVec3& direction, double t0,
                                   double t1, TVec3& hit) const
{
    const double s = kSpacing;
    const double x0 = i * s, y0 = j * s;
    const TVec3D o{origin.x - double(m_originX), origin.y - double(m_originY), origin.z};
    const TVec3D d{direction.x, direction.y, direction.z};
    const TVec3D p00{x0, y0, SampleHeight(i, j)};
    const TVec3D p10{x0 + s, y0, SampleHeight(i + 1, j)};
    const TVec3D p01{x0, y0 + s, SampleHeight(i, j + 1)};
    const TVec3D p11{x0 + s, y0 + s, SampleHeight(i + 1, j + 1)};
    // The range is widened slightly, by 0.0001 at t = 1,000, so that a hit on the line between two
    // squares is not lost to both by rounding.
    const double tMin = t0 - 1e-7 * std::max(1.0, std::fabs(t0));
    const double tMax = t1 + 1e-7 * std::max(1.0, std::fabs(t1));
    double best = std::numeric_limits<double>::infinity();
    // Lower-right triangle (dy <= dx), then upper-left (dy >= dx).
    for (int32_t triangle = 0; triangle < 2; ++triangle)
    {
        double t = 0.0;
        // Rejecting t >= best leaves the nearer hit when the ray meets both triangles.
        if (!RayPlane(o, d, p00, triangle == 0 ? p10 : p01, p11, t) || t < tMin || t > tMax || t >= best)
            continue;
        const double u = o.x + d.x * t - x0;
        const double v = o.y + d.y * t - y0;
        const bool inside = triangle == 0
                                ? (u <= s + kTriangleSlack && v >= -kTriangleSlack && v <= u + kTriangleSlack)
                                : (u >= -kTriangleSlack && v <= s + kTriangleSlack && v >= u - kTriangleSlack);
        if (inside)
            best = t;
    }
    if (!std::isfinite(best))
        return false;
    hit = {static_cast<float>(origin.x + direction.x * best), static_cast<float>(origin.y + direction.y * best),
           static_cast<float>(origin.z + direction.z * best)};
    return true;
}

bool CTerrainTile::IntersectRay(const TVec3& origin, const TVec3& rayDirection, TVec3& hit, int32_t& exitEdge) const
{
    // Set before the early returns, so a ray that misses the tile reports no edge and the map's
    // walk stops there.
    exitEdge = TERRAIN_EDGE_NONE;
    const TVec3 d = Direction(rayDirection);
    const int32_t stepX = d.x < 0.0f ? -1 : 1;
    const int32_t stepY = d.y < 0.0f ? -1 : 1;
    constexpr double kInf = std::numeric_limits<double>::infinity();
    // The ray's parameter range over the tile's square.
    const double ox = origin.x, oy = origin.y;
    const double minX = m_originX, maxX = double(m_originX) + kSize;
    const double minY = m_originY, maxY = double(m_originY) + kSize;
    const double txNear = ((stepX > 0 ? minX : maxX) - ox) / d.x;
    const double txFar = ((stepX > 0 ? maxX : minX) - ox) / d.x;
    double tyNear = -kInf, tyFar = kInf;
    // With no y movement the ray stays at one y, so it is either within the tile's span throughout
    // or never enters it.
    if (d.y != 0.0f)
    {
        tyNear = ((stepY > 0 ? minY : maxY) - oy) / d.y;
        tyFar = ((stepY > 0 ? maxY : minY) - oy) / d.y;
    }
    else if (oy < minY || oy > maxY)
        return false;
    // The 0.0 cuts off the part of the line behind the origin.
    const double tEnter = std::max({0.0, txNear, tyNear});
    const double tLeave = std::min(txFar, tyFar);
    if (tEnter > tLeave)
        return false;
    const int32_t leaveEdge = txFar <= tyFar ? (stepX > 0 ? TERRAIN_EDGE_RIGHT : TERRAIN_EDGE_LEFT)
                                             : (stepY > 0 ? TERRAIN_EDGE_UP : TERRAIN_EDGE_DOWN);
    // The square where the ray enters, taken a millimetre along the way so that a start on a
    // grid line picks the square the ray moves into.
    const double tProbe = std::min(tLeave, tEnter + 0.001 / std::hypot(double(d.x), double(d.y)));
    int32_t i = SquareIndex(static_cast<float>(ox + d.x * tProbe - minX));
    int32_t j = SquareIndex(static_cast<float>(oy + d.y * tProbe - minY));
    double tIn = tEnter;
    while (i >= 0 && i < kSquares && j >= 0 && j < kSquares)
    {
        // Going east the next grid line is the square's right side, going west its left: from
        // square 3 they lie 1,250 m and 937.5 m from the tile's origin.
        const double tNextX = ((minX + (stepX > 0 ? i + 1 : i) * double(kSpacing)) - ox) / d.x;
        const double tNextY = d.y != 0.0f ? ((minY + (stepY > 0 ? j + 1 : j) * double(kSpacing)) - oy) / d.y : kInf;
        const bool acrossColumn = tNextX <= tNextY;
        const double tOut = std::min({tNextX, tNextY, tLeave});
        if (IntersectSquare(i, j, origin, d, tIn, tOut, hit))
            return true;
        // A ray found below the square's far edge met the ground in it: the plane tests missed it
        // by rounding only, so the edge point stands for the hit.
        const int32_t ie = stepX > 0 ? i + 1 : i;
        const int32_t je = stepY > 0 ? j + 1 : j;
        // The edge tested is the one the ray crosses next: a side edge when it changes column, a
        // top or bottom edge when it changes row.
        const bool below = acrossColumn ? RayBelowEdge(origin, d, tOut, ie, j, ie, j + 1)
                                        : RayBelowEdge(origin, d, tOut, i, je, i + 1, je);
        if (below)
        {
            hit = {static_cast<float>(ox + d.x * tOut), static_cast<float>(oy + d.y * tOut), 0.0f};
            hit.z = GetHeight(hit.x, hit.y);
            return true;
        }
        if (tOut >= tLeave)
            break;
        tIn = tOut;
        // One index moves per pass. Through a grid corner the column changes first, and the next
        // pass covers a stretch of no length before the row changes.
        if (acrossColumn)
            i += stepX;
        else
            j += stepY;
    }
    exitEdge = leaveEdge;
    return false;
}
