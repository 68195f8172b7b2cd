#include "Graphics/World/TableBorder.h"

#include "Graphics/Camera.h"
#include "Graphics/Model/Model3D.h"
#include "Graphics/Visual/VI_Obj3D.h"
#include "Graphics/World/GRWorld.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kHalfPi = 1.5707964f;

// One edge of the map: its middle, its length and the heading that turns the model's +x along
// it with the model's -y (the rail's outer face) away from the map.
struct TEdge
{
    TVec3 middle;
    float length;
    float heading;
};

// The four edges counter-clockwise from the south (lowest y): south, east, north, west.
void EdgesOf(const TRectF& map, TEdge (&edges)[Table_Border::kPieces])
{
    const float midX = map.x + map.w * 0.5f, midY = map.y + map.h * 0.5f;
    edges[0] = {{midX, map.y, 0.0f}, map.w, 0.0f};
    edges[1] = {{map.x + map.w, midY, 0.0f}, map.h, kHalfPi};
    edges[2] = {{midX, map.y + map.h, 0.0f}, map.w, 2.0f * kHalfPi};
    edges[3] = {{map.x, midY, 0.0f}, map.h, 3.0f * kHalfPi};
}

// Whether the visual found its model and read it whole.
bool HasModel(const CVI_Obj3D& piece)
{
    return piece.mainModel && piece.mainModel->loadError.empty();
}

// The piece's box in the world as its minimum corner and its size: the model's box turned,
// scaled and moved as the piece draws it.
void WorldBox(const CVI_Obj3D& piece, TVec3& corner, TVec3& size)
{
    const TModelBox box = piece.mainModel ? piece.mainModel->box : TModelBox{};
    TVec3 lo{INFINITY, INFINITY, INFINITY}, hi{-INFINITY, -INFINITY, -INFINITY};
    for (int i = 0; i < 8; ++i)
    {
        const TVec3 local{box.min.x + ((i & 1) ? box.extent.x : 0.0f), box.min.y + ((i & 2) ? box.extent.y : 0.0f),
                          box.min.z + ((i & 4) ? box.extent.z : 0.0f)};
        const TVec3 p = TransformPoint(local, piece.drawMatrix);
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    corner = lo;
    size = {hi.x - lo.x, hi.y - lo.y, hi.z - lo.z};
}

// The piece's own sphere about its position, wide enough to hold its box: what the visibility
// grid tests it by, wherever the camera is.
float EnclosingRadius(const CVI_Obj3D& piece)
{
    TVec3 corner, size;
    WorldBox(piece, corner, size);
    const float dx = std::max(std::fabs(corner.x - piece.position.x), std::fabs(corner.x + size.x - piece.position.x));
    const float dy = std::max(std::fabs(corner.y - piece.position.y), std::fabs(corner.y + size.y - piece.position.y));
    const float dz = std::max(std::fabs(corner.z - piece.position.z), std::fabs(corner.z + size.z - piece.position.z));
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}
} // namespace

Table_Border::~Table_Border()
{
    Release();
}

int Table_Border::Create(CGRWorld& world, const TRectF& map)
{
    Release();
    // A map without a finite, positive width and height has no edges to lay a piece along.
    if (!(map.w > 0.0f && map.h > 0.0f && std::isfinite(map.x + map.w) && std::isfinite(map.y + map.h)))
        return 2;
    TEdge edges[kPieces];
    EdgesOf(map, edges);
    for (int i = 0; i < kPieces; ++i)
    {
        CVI_Obj3D* piece = world.CreateObj3D(kModelName);
        if (!HasModel(*piece))
        {
            // Every piece shares the one model: without it there is no border at all.
            KillVisual(piece);
            Release();
            return 1;
        }
        piece->SetPosDir(edges[i].middle, {0.0f, 0.0f, edges[i].heading});
        piece->SetScale(edges[i].length);
        piece->radius = EnclosingRadius(*piece);
        piece->MoveToGridOverflow();
        m_pieces[i].Set(piece);
    }
    SetVisible(false);
    return 0;
}

void Table_Border::SetVisible(bool on)
{
    m_visible = on ? 1 : 0;
    for (int i = 0; i < kPieces; ++i)
        if (CVI_Obj3D* piece = Piece(i))
            piece->visible = m_visible;
}

bool Table_Border::AnyPieceInView(const CCamera& camera) const
{
    for (int i = 0; i < kPieces; ++i)
    {
        const CVI_Obj3D* piece = Piece(i);
        if (!piece)
            continue;
        int answer = camera.SphereInFrustum(piece->position, piece->radius * piece->radius);
        if (answer == FRUSTUM_CROSSING)
        {
            TVec3 corner, size;
            WorldBox(*piece, corner, size);
            answer = camera.BoxInFrustum(corner, size);
        }
        if (answer != FRUSTUM_OUTSIDE)
            return true;
    }
    return false;
}

CVI_Obj3D* Table_Border::Piece(int index) const
{
    if (index < 0 || index >= kPieces)
        return nullptr;
    return static_cast<CVI_Obj3D*>(m_pieces[index].Get());
}

void Table_Border::Release()
{
    for (CGPointer_Visual& handle : m_pieces)
    {
        KillVisual(handle.Get());
        handle.Set(nullptr);
    }
    m_visible = 0;
}
