// The compass of the battle view: a round slate rose of radius 10 lying in the x-y plane with
// its face up (+z), eight raised points (the four cardinal ones long, north along +y), tick
// marks round a steel rim, and over it a needle (the mesh "needle", its north half muted red,
// its south half snow) on a steel pivot. The interface turns and places the whole model before
// the camera; its aspect scales it.
#include "ModelGen.h"

#include <cmath>

namespace ModelGen
{
namespace
{
constexpr float kPi = 3.14159265f;
constexpr TVec3 kAlongZ{0, 0, 1};
constexpr float kRadius = 10.0f, kDisc = 0.6f;

constexpr TRgb kRoseSlate{62, 72, 82};
constexpr TRgb kNorthRed{150, 62, 56};

// A triangle whose drawn side faces up (+z) or down, whichever way its corners were given.
void TriFacing(CMeshBuilder& b, const TVec3& p, const TVec3& q, const TVec3& r, bool up, int cell)
{
    const float z = Vec3Cross(Vec3Sub(q, p), Vec3Sub(r, p)).z;
    if ((z >= 0.0f) == up)
        b.Tri(p, q, r, cell);
    else
        b.Tri(r, q, p, cell);
}

TVec3 Polar(float radius, float angle, float z)
{
    return {radius * std::cos(angle), radius * std::sin(angle), z};
}

// One raised point of the rose towards `angle`: two faces meeting along a ridge from the centre
// to the tip, one lit and one shaded, so the star reads at any light.
void RosePoint(CMeshBuilder& b, float angle, float length, float halfWidth, int lit, int shaded)
{
    const TVec3 centre{0, 0, kDisc + 0.5f}, tip = Polar(length, angle, kDisc + 0.05f);
    const TVec3 left = Polar(halfWidth, angle + kPi / 2, kDisc + 0.05f);
    const TVec3 right = Polar(halfWidth, angle - kPi / 2, kDisc + 0.05f);
    TriFacing(b, centre, left, tip, true, lit);
    TriFacing(b, centre, tip, right, true, shaded);
}

CMeshBuilder Rose()
{
    CMeshBuilder b;
    b.Cylinder({0, 0, -0.2f}, kAlongZ, kRadius + 0.6f, 0.5f, 32, CELL_METAL, CELL_METAL); // the rim
    b.Cylinder({0, 0, 0}, kAlongZ, kRadius, kDisc, 32, CELL_MAIN, CELL_MAIN);
    for (int i = 0; i < 16; ++i)
    {
        const float a = static_cast<float>(i) * kPi / 8;
        const float inner = kRadius - (i % 4 == 0 ? 1.6f : 0.9f);
        b.SetTransform(RotationMatrixZ(a));
        b.Box({inner, -0.12f, kDisc}, {kRadius - 0.3f, 0.12f, kDisc + 0.05f}, CELL_SNOW);
    }
    b.ResetTransform();
    for (int i = 0; i < 8; ++i)
    {
        const float a = kPi / 2 + static_cast<float>(i) * kPi / 4;
        const bool cardinal = i % 2 == 0;
        RosePoint(b, a, cardinal ? kRadius - 1.8f : kRadius * 0.55f, cardinal ? 1.4f : 1.0f,
                  cardinal ? CELL_SNOW : CELL_MARK_LIGHT, CELL_SLATE);
    }
    return b;
}

// The needle: a flat diamond along y, north half red and south half snow, each half a ridge of
// two faces over a flat underside, on a pivot.
CMeshBuilder Needle()
{
    CMeshBuilder b;
    constexpr float kLength = kRadius - 1.5f, kHalfWidth = 0.9f, kLow = 1.3f, kHigh = 1.65f;
    for (float dir : {1.0f, -1.0f})
    {
        const int cell = dir > 0 ? CELL_MAIN_DARK : CELL_SNOW;
        const TVec3 tip{0, dir * kLength, kLow}, ridge{0, 0, kHigh};
        const TVec3 left{-kHalfWidth, 0, kLow}, right{kHalfWidth, 0, kLow};
        TriFacing(b, ridge, left, tip, true, cell);
        TriFacing(b, ridge, tip, right, true, cell);
        TriFacing(b, left, right, tip, false, cell);
    }
    b.Cylinder({0, 0, kDisc}, kAlongZ, 0.45f, kHigh + 0.3f - kDisc, 10, CELL_METAL, CELL_METAL);
    return b;
}
} // namespace

TGenModel MakeCompass()
{
    TGenModel model{"016_Compass", {}};
    TModelFile f = ShortVertexModel();
    f.staticMeshes = {Rose().ToStatic("rose", "Compass.bmp", -1), Needle().ToStatic("needle", "Compass.bmp", -1)};
    model.AddModel(f);
    model.AddAtlas("Compass.bmp", kRoseSlate, kNorthRed);
    return model;
}
} // namespace ModelGen
