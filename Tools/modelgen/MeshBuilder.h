// Builds low-poly meshes from boxes, general eight-corner blocks, cylinders, prisms and single
// faces, with flat normals and texture coordinates taken from one cell of the model's 4x4
// texture atlas. A face's corners a, b, c, ... run so that (b - a) x (c - a) points out of the
// solid, and its triangles keep that order: in the game's left-handed world such a face seen from
// outside runs clockwise on screen, the side the device draws (it drops counter-clockwise ones).
// Parts are placed through a current transform; the result converts to static vertices or to
// rigid skinned vertices.
#pragma once

#include "Graphics/Model/ModelFile.h"

#include <vector>

namespace ModelGen
{
// Cells of the texture atlas every generated model uses (see Atlas.h).
enum ECell : int
{
    CELL_MAIN = 0,
    CELL_MAIN_DARK,
    CELL_TRACK,
    CELL_METAL,
    CELL_WOOD,
    CELL_WOOD_DARK,
    CELL_ROOF,
    CELL_SLATE,
    CELL_PLASTER,
    CELL_STONE,
    CELL_CONCRETE,
    CELL_GLASS,
    CELL_SKIN,
    CELL_MARK_LIGHT,
    CELL_MARK_DARK,
    CELL_SNOW
};

class CMeshBuilder
{
public:
    // Later parts are placed through m (model space = part space x m).
    void SetTransform(const TMatrix4& m) { m_transform = m; }
    void ResetTransform() { m_transform = kIdentityMatrix; }

    // A face of corners in order round it, (b - a) x (c - a) pointing outward.
    void Quad(const TVec3& a, const TVec3& b, const TVec3& c, const TVec3& d, int cell);
    void Tri(const TVec3& a, const TVec3& b, const TVec3& c, int cell);
    // Eight corners: bottom face 0-3 then top face 4-7, each running x then y ((lo, lo), (hi, lo),
    // (hi, hi), (lo, hi) for a box).
    void Block(const TVec3 (&c)[8], int cell);
    // An axis-aligned box.
    void Box(const TVec3& lo, const TVec3& hi, int cell);
    // A box whose top face is shrunk by `inset` on x and y (sloped sides).
    void TaperedBox(const TVec3& lo, const TVec3& hi, float insetX, float insetY, int cell);
    // A cylinder from `base` along unit `axis`, with caps.
    void Cylinder(const TVec3& base, const TVec3& axis, float radius, float length, int segments, int cell,
                  int capCell);
    // A gabled roof over the box lo-hi whose ridge runs along x at height `ridge`.
    void Roof(const TVec3& lo, const TVec3& hi, float ridge, float overhang, int roofCell, int gableCell);

    const std::vector<TStaticVertex>& Vertices() const { return m_vertices; }
    const std::vector<uint16_t>& Indices() const { return m_indices; }
    // The mesh as a static mesh, vertices moved into a bone's space by `toBone`.
    TStaticMeshData ToStatic(const char* name, const char* texture, int32_t bone,
                             const TMatrix4& toBone = kIdentityMatrix) const;
    // Appends this mesh to a skinned mesh, every vertex rigidly on `bone`, moved by `toBone`.
    void AppendSkinned(TSkinnedMeshData& mesh, uint32_t bone, const TMatrix4& toBone) const;
    // Positions only, for reference meshes.
    TRefMeshData ToRef(const char* name, int32_t bone, const TMatrix4& toBone = kIdentityMatrix) const;

private:
    void Emit(const TVec3& p, const TVec3& n, float u, float v);

    TMatrix4 m_transform = kIdentityMatrix;
    std::vector<TStaticVertex> m_vertices;
    std::vector<uint16_t> m_indices;
};

// The texture rectangle of a cell, inset so that filtering never reaches a neighbour.
void CellRect(int cell, float& u0, float& v0, float& u1, float& v1);
} // namespace ModelGen
