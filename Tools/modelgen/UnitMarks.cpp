// The looks that stand around or over a battalion rather than in it: the sandbag ring of a
// fortified unit, the foxholes of a unit holding its ground, and the side pennants that mark a
// unit from far away. All stand on the ground at their centre; sizes are in metres and the
// aspects scale them to the unit's spread.
#include "ModelGen.h"

#include <cmath>

namespace ModelGen
{
namespace
{
constexpr float kTwoPi = 6.2831853f;
constexpr TVec3 kAlongZ{0, 0, 1};

// Burlap of the sandbags and the earth thrown up round the foxholes.
constexpr TRgb kBurlap{150, 132, 96};
constexpr TRgb kBurlapDark{104, 90, 62};
constexpr TRgb kEarth{92, 78, 60};
constexpr TRgb kEarthDark{40, 34, 28};

// A quad whose drawn side faces along `outward`, whichever way its corners were given.
void QuadFacing(CMeshBuilder& b, const TVec3& a, const TVec3& c1, const TVec3& c2, const TVec3& d, const TVec3& outward,
                int cell)
{
    if (Vec3Dot(Vec3Cross(Vec3Sub(c1, a), Vec3Sub(c2, a)), outward) >= 0.0f)
        b.Quad(a, c1, c2, d, cell);
    else
        b.Quad(d, c2, c1, a, cell);
}

// A flat four-cornered shape in the x-z plane made solid along y, `half` to either side.
void SlabAlongY(CMeshBuilder& b, const TVec3 (&shape)[4], float half, int cell)
{
    TVec3 c[8];
    // Block wants its first face to run so that its corners turn towards its second face (+y).
    const bool turnsToPlusY = Vec3Cross(Vec3Sub(shape[1], shape[0]), Vec3Sub(shape[2], shape[0])).y > 0.0f;
    for (int i = 0; i < 4; ++i)
    {
        const TVec3& p = shape[turnsToPlusY ? i : 3 - i];
        c[i] = {p.x, -half, p.z};
        c[i + 4] = {p.x, half, p.z};
    }
    b.Block(c, cell);
}

// Sandbags laid in two courses round a ring of radius 6 m, with a gap to the south-west for the
// way in; snow lies on the top course.
TGenModel MakeSandbags()
{
    constexpr int kBags = 18;
    constexpr float kRadius = 6.0f, kHalfLength = 1.0f, kHalfDepth = 0.45f, kCourse = 0.45f;
    CMeshBuilder b;
    for (int i = 0; i < kBags; ++i)
    {
        if (i == kBags * 5 / 8)
            continue; // the way in
        const float angle = kTwoPi * static_cast<float>(i) / kBags;
        for (int course = 0; course < 2; ++course)
        {
            // The upper course sits half a bag round, over the joints of the lower one.
            const float turn = angle + (course ? kTwoPi * 0.5f / kBags : 0.0f);
            b.SetTransform(RotationMatrixZ(turn));
            const float z0 = kCourse * static_cast<float>(course);
            b.TaperedBox({kRadius - kHalfDepth, -kHalfLength, z0}, {kRadius + kHalfDepth, kHalfLength, z0 + kCourse},
                         0.08f, 0.08f, course ? CELL_MAIN : CELL_MAIN_DARK);
            if (course)
                b.Box({kRadius - kHalfDepth + 0.1f, -kHalfLength + 0.1f, z0 + kCourse},
                      {kRadius + kHalfDepth - 0.1f, kHalfLength - 0.1f, z0 + kCourse + 0.08f}, CELL_SNOW);
        }
    }
    b.ResetTransform();
    return OneMeshModel("080_Sandbags", "bags", "Sandbags.bmp", b, kBurlap, kBurlapDark, false);
}

// Seven foxholes round a ring of radius 6 m: each a low bank of earth and snow round a dark pit.
TGenModel MakeFoxholes()
{
    constexpr int kHoles = 7;
    constexpr float kRadius = 6.0f;
    CMeshBuilder b;
    for (int i = 0; i < kHoles; ++i)
    {
        const float angle = kTwoPi * (static_cast<float>(i) + 0.25f) / kHoles;
        const float x = kRadius * std::cos(angle), y = kRadius * std::sin(angle);
        b.Cylinder({x, y, 0.0f}, kAlongZ, 1.1f, 0.6f, 8, CELL_MAIN, CELL_SNOW);            // the bank
        b.Cylinder({x, y, 0.6f}, kAlongZ, 0.7f, 0.02f, 8, CELL_MAIN_DARK, CELL_MAIN_DARK); // the pit
        b.Box({x - 0.9f, y - 0.15f, 0.6f}, {x - 0.5f, y + 0.15f, 0.75f}, CELL_WOOD_DARK);  // a parapet
    }
    return OneMeshModel("081_Foxholes", "holes", "Foxholes.bmp", b, kEarth, kEarthDark, false);
}

// A side's pennant on a tall pole: a broad flag in the side's colour with a patch that tells the
// sides apart at a glance (a white field for the Allies, a dark cross on white for the Axis),
// drawn on both faces, over a wide disc of the side's colour with the same patch on top, so the
// mark reads from above and from the flag's edge alike.
TGenModel MakePennant(const char* name, const char* texture, TRgb main, TRgb mainDark, bool cross)
{
    constexpr float kPole = 12.0f, kFlagTop = 11.6f, kFlagBottom = 7.6f, kFlagLength = 6.5f, kHalf = 0.08f;
    CMeshBuilder b;
    constexpr float kDisc = 0.3f;
    b.Cylinder({0, 0, 0}, kAlongZ, 2.4f, kDisc, 12, CELL_MAIN_DARK, CELL_MAIN);
    b.Box({-1.1f, -1.1f, kDisc}, {1.1f, 1.1f, kDisc + 0.05f}, CELL_MARK_LIGHT);
    if (cross)
    {
        b.Box({-0.9f, -0.25f, kDisc + 0.05f}, {0.9f, 0.25f, kDisc + 0.1f}, CELL_MARK_DARK);
        b.Box({-0.25f, -0.9f, kDisc + 0.05f}, {0.25f, 0.9f, kDisc + 0.1f}, CELL_MARK_DARK);
    }
    b.Cylinder({0, 0, kDisc}, kAlongZ, 0.14f, kPole - kDisc, 6, CELL_WOOD_DARK, CELL_WOOD_DARK);
    b.Box({-0.3f, -0.3f, kPole}, {0.3f, 0.3f, kPole + 0.6f}, CELL_MARK_LIGHT); // the finial
    const float mid = 0.5f * (kFlagTop + kFlagBottom);
    const TVec3 flag[4] = {
        {0.1f, 0, kFlagBottom}, {kFlagLength, 0, mid - 0.5f}, {kFlagLength, 0, mid + 0.5f}, {0.1f, 0, kFlagTop}};
    SlabAlongY(b, flag, kHalf, CELL_MAIN);
    // The patch by the pole, just off each face of the flag.
    const float x0 = 0.6f, x1 = 2.8f, z0 = mid - 1.1f, z1 = mid + 1.1f;
    for (float side : {-1.0f, 1.0f})
    {
        const float y = side * (kHalf + 0.02f);
        const TVec3 out{0, side, 0};
        QuadFacing(b, {x0, y, z0}, {x1, y, z0}, {x1, y, z1}, {x0, y, z1}, out, CELL_MARK_LIGHT);
        if (!cross)
            continue;
        const float yc = side * (kHalf + 0.04f), cx = 0.5f * (x0 + x1), bar = 0.25f;
        QuadFacing(b, {cx - bar, yc, z0 + 0.2f}, {cx + bar, yc, z0 + 0.2f}, {cx + bar, yc, z1 - 0.2f},
                   {cx - bar, yc, z1 - 0.2f}, out, CELL_MARK_DARK);
        QuadFacing(b, {x0 + 0.2f, yc, mid - bar}, {x1 - 0.2f, yc, mid - bar}, {x1 - 0.2f, yc, mid + bar},
                   {x0 + 0.2f, yc, mid + bar}, out, CELL_MARK_DARK);
    }
    return OneMeshModel(name, "pennant", texture, b, main, mainDark, false);
}
} // namespace

std::vector<TGenModel> MakeUnitMarks()
{
    std::vector<TGenModel> out;
    out.push_back(MakeSandbags());
    out.push_back(MakeFoxholes());
    out.push_back(MakePennant("082_MarkerAllied", "MarkerAllied.bmp", kAlliedOlive, kAlliedOliveDark, false));
    out.push_back(MakePennant("083_MarkerAxis", "MarkerAxis.bmp", kAxisFieldGrey, kAxisFieldGreyDark, true));
    return out;
}
} // namespace ModelGen
