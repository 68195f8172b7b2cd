/*
 * Collects triangles in one growing vertex and index list and exports them as static, skinned or
 * reference meshes. The solid shapes are all put together from Quad and Tri, which work out a flat
 * normal and the atlas coordinates and pass each corner to Emit. Emit applies the transform
 * current at that moment, so it must be set before a shape is added and later changes leave
 * earlier shapes alone. The exporters only read the lists, so one builder can be exported
 * repeatedly.
 */
#include "MeshBuilder.h"

#include "Base/Maths.h"

#include <cmath>

namespace ModelGen
{
// The inset of two texels on each side keeps sampling off the dark seams and the neighbouring
// cells. Cell 6 is column 2, row 1: u runs from 0.53125 to 0.71875 and v from 0.28125 to 0.46875.
void CellRect(int cell, float& u0, float& v0, float& u1, float& v1)
{
    const float size = 1.0f / 4.0f, inset = 2.0f / 64.0f;
    u0 = static_cast<float>(cell % 4) * size + inset;
    v0 = static_cast<float>(cell / 4) * size + inset;
    u1 = u0 + size - 2 * inset;
    v1 = v0 + size - 2 * inset;
}

void CMeshBuilder::Emit(const TVec3& p, const TVec3& n, float u, float v)
{
    TStaticVertex out;
    out.pos = TransformPoint(p, m_transform);
    // Normalised again because a scaling transform would change the length.
    out.normal = Vec3NormalizedOr(TransformNormal(n, m_transform), {0, 0, 1});
    out.u = u;
    out.v = v;
    m_vertices.push_back(out);
}

// Corners run counter-clockwise seen from the drawn side, a to b being the lower edge of the atlas
// cell. The normal comes from a, b and c alone, so d should lie in their plane. Corners are not
// shared between faces, which keeps edges hard.
void CMeshBuilder::Quad(const TVec3& a, const TVec3& b, const TVec3& c, const TVec3& d, int cell)
{
    const TVec3 n = Vec3NormalizedOr(Vec3Cross(Vec3Sub(b, a), Vec3Sub(c, a)), {0, 0, 1});
    float u0, v0, u1, v1;
    CellRect(cell, u0, v0, u1, v1);
    // Indices are 16 bits wide, so one builder has room for 65536 vertices.
    const auto first = static_cast<uint16_t>(m_vertices.size());
    Emit(a, n, u0, v1);
    Emit(b, n, u1, v1);
    Emit(c, n, u1, v0);
    Emit(d, n, u0, v0);
    for (uint16_t i : {0, 1, 2, 0, 2, 3})
        m_indices.push_back(static_cast<uint16_t>(first + i));
}

void CMeshBuilder::Tri(const TVec3& a, const TVec3& b, const TVec3& c, int cell)
{
    const TVec3 n = Vec3NormalizedOr(Vec3Cross(Vec3Sub(b, a), Vec3Sub(c, a)), {0, 0, 1});
    float u0, v0, u1, v1;
    CellRect(cell, u0, v0, u1, v1);
    const auto first = static_cast<uint16_t>(m_vertices.size());
    Emit(a, n, u0, v1);
    Emit(b, n, u1, v1);
    Emit(c, n, (u0 + u1) * 0.5f, v0);
    for (uint16_t i : {0, 1, 2})
        m_indices.push_back(static_cast<uint16_t>(first + i));
}

// Corners 0-3 go round the bottom counter-clockwise seen from above, and 4-7 sit over them in the
// same order. Any other order turns faces inwards.
void CMeshBuilder::Block(const TVec3 (&c)[8], int cell)
{
    Quad(c[3], c[2], c[1], c[0], cell); // bottom, seen from below
    Quad(c[4], c[5], c[6], c[7], cell); // top
    for (int i = 0; i < 4; ++i)
    {
        const int j = (i + 1) % 4;
        Quad(c[i], c[j], c[j + 4], c[i + 4], cell);
    }
}

void CMeshBuilder::Box(const TVec3& lo, const TVec3& hi, int cell)
{
    TaperedBox(lo, hi, 0.0f, 0.0f, cell);
}

// The top is drawn in by ix and iy on each side, so a width of 4 with ix 1 leaves 2 on top. An
// inset of half the width closes the top to a ridge; beyond that the sides would cross.
void CMeshBuilder::TaperedBox(const TVec3& lo, const TVec3& hi, float ix, float iy, int cell)
{
    const TVec3 c[8] = {{lo.x, lo.y, lo.z},           {hi.x, lo.y, lo.z},           {hi.x, hi.y, lo.z},
                        {lo.x, hi.y, lo.z},           {lo.x + ix, lo.y + iy, hi.z}, {hi.x - ix, lo.y + iy, hi.z},
                        {hi.x - ix, hi.y - iy, hi.z}, {lo.x + ix, hi.y - iy, hi.z}};
    Block(c, cell);
}

void CMeshBuilder::Cylinder(const TVec3& base, const TVec3& axis, float radius, float length, int segments, int cell,
                            int capCell)
{
    // The helper must not be parallel to the axis, or the cross product would vanish;
    // near-vertical axes therefore use x.
    const TVec3 helper = std::fabs(axis.z) < 0.9f ? TVec3{0, 0, 1} : TVec3{1, 0, 0};
    const TVec3 u = Vec3NormalizedOr(Vec3Cross(axis, helper), {0, 0, 1});
    // Has the radius's proper scale only if the axis is of unit length, as the top's distance does
    // too.
    const TVec3 v = Vec3Cross(axis, u);
    const TVec3 top = Vec3AddScaled(base, axis, length);
    std::vector<TVec3> ring;
    for (int i = 0; i < segments; ++i)
    {
        const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(segments);
        ring.push_back(Vec3AddScaled(Vec3AddScaled({0, 0, 0}, u, std::cos(a) * radius), v, std::sin(a) * radius));
    }
    for (int i = 0; i < segments; ++i)
    {
        const TVec3& r0 = ring[i];
        // The modulo joins the last segment to the first.
        const TVec3& r1 = ring[(i + 1) % segments];
        const TVec3 a = Vec3Add(base, r0), b = Vec3Add(base, r1), c = Vec3Add(top, r1), d = Vec3Add(top, r0);
        Quad(a, b, c, d, cell);
        Tri(top, d, c, capCell);
        // Reversed against the top cap so that it faces away along the axis.
        Tri(base, b, a, capCell);
    }
}

// The ridge runs along x at the absolute height `ridge`: with hi.z 3 and ridge 5 the roof rises by
// 2. The overhang `o` widens the slopes and underside, while the gables stay in the wall planes.
void CMeshBuilder::Roof(const TVec3& lo, const TVec3& hi, float ridge, float o, int roofCell, int gableCell)
{
    const float midY = (lo.y + hi.y) * 0.5f;
    const float x0 = lo.x - o, x1 = hi.x + o, y0 = lo.y - o, y1 = hi.y + o, z = hi.z;
    const TVec3 r0{x0, midY, ridge}, r1{x1, midY, ridge};
    Quad({x0, y0, z}, {x1, y0, z}, r1, r0, roofCell);                    // south slope
    Quad({x1, y1, z}, {x0, y1, z}, r0, r1, roofCell);                    // north slope
    Quad({x0, y1, z}, {x1, y1, z}, {x1, y0, z}, {x0, y0, z}, gableCell); // eaves underside
    Tri({lo.x, hi.y, z}, {lo.x, lo.y, z}, {lo.x, midY, ridge}, gableCell);
    Tri({hi.x, lo.y, z}, {hi.x, hi.y, z}, {hi.x, midY, ridge}, gableCell);
}

TStaticMeshData CMeshBuilder::ToStatic(const char* name, const char* texture, int32_t bone,
                                       const TMatrix4& toBone) const
{
    TStaticMeshData mesh;
    mesh.name = MakeNameKey(name);
    mesh.material.colour = texture;
    mesh.bone = bone;
    mesh.indices = m_indices;
    mesh.vertices = m_vertices;
    for (TStaticVertex& v : mesh.vertices)
    {
        // Applied on top of the transform already baked in by Emit.
        v.pos = TransformPoint(v.pos, toBone);
        v.normal = TransformNormal(v.normal, toBone);
    }
    return mesh;
}

void CMeshBuilder::AppendSkinned(TSkinnedMeshData& mesh, uint32_t bone, const TMatrix4& toBone) const
{
    // Taken before any vertex is added: with 24 vertices already in the mesh, index 0 becomes 24.
    // The joined mesh has to fit 16-bit indices as well.
    const auto offset = static_cast<uint16_t>(mesh.vertices.size());
    for (uint16_t i : m_indices)
        mesh.indices.push_back(static_cast<uint16_t>(offset + i));
    for (const TStaticVertex& s : m_vertices)
    {
        TSkinnedVertex v;
        // Each vertex follows a single bone at full weight, so the part moves rigidly.
        v.influenceCount = 1;
        v.slots[0].bone = bone;
        v.slots[0].weight = 1.0f;
        v.slots[0].pos = TransformPoint(s.pos, toBone);
        v.slots[0].normal = TransformNormal(s.normal, toBone);
        v.u = s.u;
        v.v = s.v;
        mesh.vertices.push_back(v);
    }
}

TRefMeshData CMeshBuilder::ToRef(const char* name, int32_t bone, const TMatrix4& toBone) const
{
    TRefMeshData mesh;
    mesh.name = MakeNameKey(name);
    mesh.bone = bone;
    mesh.indices = m_indices;
    // Keeps one position per vertex in the same order, duplicates included, so the copied indices
    // still match.
    for (const TStaticVertex& v : m_vertices)
        mesh.positions.push_back(TransformPoint(v.pos, toBone));
    return mesh;
}
} // namespace ModelGen
