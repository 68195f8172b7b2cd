// Maths and geometry shared by cameras, models, animation, interface hit tests and logistics:
// 4x4 row-major matrices for row vectors (p' = p x M, translation in row 3, z up), quaternion
// interpolation of transforms, 2D and 3D vector operations, intersections, point-in-polygon and
// rectangle tests, a small convex hull and a point-path builder. Angles are radians; every
// tolerance is kMathEpsilon. Pure functions over caller-owned values; no allocation except paths.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

inline constexpr float kMathEpsilon = 1e-05f;

struct TVec2
{
    float x = 0, y = 0;
};

struct TVec3
{
    float x = 0, y = 0, z = 0;
};

struct TPointI
{
    int32_t x = 0, y = 0;
};

struct TRectF
{
    float x = 0, y = 0, w = 0, h = 0;
};

struct TSegment2
{
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

struct TQuat
{
    float x = 0, y = 0, z = 0, w = 1;
};

struct TMatrix4
{
    float m[16] = {};

    float& At(int row, int col) { return m[row * 4 + col]; }
    float At(int row, int col) const { return m[row * 4 + col]; }
};

// The identity as a constant, for initialising matrices.
inline constexpr TMatrix4 kIdentityMatrix{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};

struct TMatrix3
{
    float m[9] = {};

    float At(int row, int col) const { return m[row * 3 + col]; }
};

struct TLine3
{
    TVec3 point, direction;
};

// a x + b y + c z + d = 0
struct TPlane
{
    float a = 0, b = 0, c = 0, d = 0;
};

// Edges run from point i to point (i + 1) mod count.
struct TPolygonI
{
    std::vector<TPointI> points;
};

struct TPolygonF
{
    std::vector<TVec2> points;
};

using TPointPath = std::vector<TVec2>;

float MathCos(float a);
float MathSin(float a);
float MathSqrt(float a);
float MathFabs(float a);

// The program's identity matrix, set by InitIdentityMatrix at start.
extern TMatrix4 g_IdentityMatrix;
void SetIdentityMatrix(TMatrix4& m);
const TMatrix4& InitIdentityMatrix();
// out = left x right; out may alias either input. Inline: poses chain it for every bone of every
// instance every frame.
inline void MultiplyMatrix(const TMatrix4& left, const TMatrix4& right, TMatrix4& out)
{
    TMatrix4 r;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
        {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += left.At(row, k) * right.At(k, col);
            r.At(row, col) = sum;
        }
    out = r;
}
// left x right as a value.
inline TMatrix4 MultiplyMatrix(const TMatrix4& left, const TMatrix4& right)
{
    TMatrix4 out;
    MultiplyMatrix(left, right, out);
    return out;
}
// The point times the matrix, the translation of row 3 included, no divide.
TVec3 Vec3TransformCoord(const TVec3& p, const TMatrix4& m);
// A direction through the 3x3 part only (no translation).
TVec3 Vec3TransformNormal(const TVec3& v, const TMatrix4& m);
// The names the model code uses for the two transforms.
inline TVec3 TransformPoint(const TVec3& p, const TMatrix4& m)
{
    return Vec3TransformCoord(p, m);
}
inline TVec3 TransformNormal(const TVec3& n, const TMatrix4& m)
{
    return Vec3TransformNormal(n, m);
}
// Rotations about the x (y towards z), y (z towards x) and z (x towards y) axes, for row vectors.
TMatrix4 RotationMatrixX(float a);
TMatrix4 RotationMatrixY(float a);
TMatrix4 RotationMatrixZ(float a);
// The identity with (x, y, z) in row 3.
TMatrix4 TranslationMatrix(float x, float y, float z);
// Inverse of a matrix whose 3x3 part is a rotation, with a translation t in row 3: that part
// transposed, row 3 -(t . r0, t . r1, t . r2) for its rows r0..r2, last column (0, 0, 0, 1).
TMatrix4 TransposeRotation(const TMatrix4& m);
// The name the model code uses for it.
inline TMatrix4 InverseRigidMatrix(const TMatrix4& m)
{
    return TransposeRotation(m);
}
// Rotation by `angle` about a normalised axis (BuildAxisAngleMatrix3x3 in a 4x4 matrix).
TMatrix4 MatrixRotationAxis(const TVec3& axis, float angle);
// out = Rx(ax) x Ry(-ay) x Rz(az) with the position in row 3 (note the negated y angle).
void BuildTransformFromAngles(const TVec3& angles, const TVec3& position, TMatrix4& out);
// The rotation of a matrix (no scale) as a unit quaternion.
TQuat QuaternionFromMatrix(const TMatrix4& m);
// Spherical interpolation along the shorter arc.
TQuat SlerpQuaternion(const TQuat& a, const TQuat& b, float t);
// The sine a slerp weighs its ends by: for |x| up to kSlerpSineReach (every angle a slerp over
// the shorter arc meets for fractions from 0 to 1) the odd series x - x^3/3! + ... + x^13/13!,
// its terms paired so that the sum waits on few products in a row, within two float steps of
// std::sin and cheap enough to take four lanes at a time (SlerpSine4 gives the same bits); beyond
// it std::sin itself.
inline constexpr float kSlerpSineReach = 1.75f;
inline float SlerpSineSeries(float x)
{
    const float y = x * x;
    const float y2 = y * y;
    const float a = y * (1.0f / 120.0f) - 1.0f / 6.0f;
    const float b = y * (1.0f / 362880.0f) - 1.0f / 5040.0f;
    const float c = y * (1.0f / 6227020800.0f) - 1.0f / 39916800.0f;
    const float p = a + y2 * (b + y2 * c);
    return x + (x * y) * p;
}
inline float SlerpSine(float x)
{
    return std::fabs(x) <= kSlerpSineReach ? SlerpSineSeries(x) : std::sin(x);
}
// The arc a slerp from A to B walks, whatever the fraction: the sign that takes the shorter way,
// the angle and its sine; `linear` when the rotations are too close to slerp and the blend is
// linear.
struct TSlerpArc
{
    float sign = 1.0f;
    float theta = 0.0f;
    float sine = 0.0f;
    bool linear = true;
};
TSlerpArc SlerpArcOf(const TQuat& a, const TQuat& b);
// The two halves of a slerp along a known arc, for callers that take many arcs at once: the
// weights of A and B along the arc at t (from the sines of the two fractions of the arc's angle,
// which a linear arc leaves unused), and the normalised sum of A and B so weighted.
inline void SlerpWeights(const TSlerpArc& arc, float t, float sineFrom, float sineTo, float& wa, float& wb)
{
    wa = 1.0f - t;
    wb = t;
    if (!arc.linear)
    {
        wa = sineFrom / arc.sine;
        wb = sineTo / arc.sine;
    }
    wb *= arc.sign;
}
inline TQuat WeightedUnitQuaternion(const TQuat& a, const TQuat& b, float wa, float wb)
{
    TQuat q{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
    const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    if (length > 0.0f)
    {
        q.x /= length;
        q.y /= length;
        q.z /= length;
        q.w /= length;
    }
    return q;
}
// SlerpQuaternion(a, b, t) with the arc of A and B worked out before: the same operations, the
// same result, for blends that take the same two rotations by many fractions. Inline: a blended
// pose takes it for every bone of every instance.
inline TQuat SlerpAlongArc(const TQuat& a, const TQuat& b, const TSlerpArc& arc, float t)
{
    float wa, wb;
    const bool curved = !arc.linear;
    SlerpWeights(arc, t, curved ? SlerpSine((1.0f - t) * arc.theta) : 0.0f, curved ? SlerpSine(t * arc.theta) : 0.0f,
                 wa, wb);
    return WeightedUnitQuaternion(a, b, wa, wb);
}
// Replaces the matrix's rotation by the quaternion's and keeps its row 3. Inline: blended poses
// take it for every bone of every instance.
inline void SetMatrixRotationFromQuaternion(const TQuat& q, TMatrix4& m)
{
    const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    m.At(0, 0) = 1.0f - 2.0f * (yy + zz);
    m.At(0, 1) = 2.0f * (xy + wz);
    m.At(0, 2) = 2.0f * (xz - wy);
    m.At(0, 3) = 0.0f;
    m.At(1, 0) = 2.0f * (xy - wz);
    m.At(1, 1) = 1.0f - 2.0f * (xx + zz);
    m.At(1, 2) = 2.0f * (yz + wx);
    m.At(1, 3) = 0.0f;
    m.At(2, 0) = 2.0f * (xz + wy);
    m.At(2, 1) = 2.0f * (yz - wx);
    m.At(2, 2) = 1.0f - 2.0f * (xx + yy);
    m.At(2, 3) = 0.0f;
}
// Rotation slerped from A to B by t, row 3 lerped (all four components).
void LerpTransform(TMatrix4& out, float t, const TMatrix4& a, const TMatrix4& b);
// Rotation slerp(slerp(A, B, t1), C, t2); row 3 likewise.
void LerpTransform3(TMatrix4& out, const TMatrix4& a, float t1, float t2, const TMatrix4& b, const TMatrix4& c);
// Rotation slerp(slerp(A, B, t1), slerp(C, D, t2), t3); row 3 likewise.
void LerpTransform4(TMatrix4& out, const TMatrix4& a, const TMatrix4& b, float t1, float t2, float t3,
                    const TMatrix4& c, const TMatrix4& d);

void Vec3Add(TVec3& out, const TVec3& v, float x, float y, float z);
void Vec3Sub(TVec3& out, const TVec3& v, float x, float y, float z);
void Vec3Scale(TVec3& out, const TVec3& v, float s);
// The same as values, for expressions: a + b, a - b, v x s.
TVec3 Vec3Add(const TVec3& a, const TVec3& b);
TVec3 Vec3Sub(const TVec3& a, const TVec3& b);
TVec3 Vec3Scale(const TVec3& v, float s);
// p + d x s: the point s along the direction d from p.
TVec3 Vec3AddScaled(const TVec3& p, const TVec3& d, float s);
// v += (dx, dy, dz); returns a copy of the new v.
TVec3 Vec3AddInPlace(TVec3& v, float dx, float dy, float dz);
float Vec3Dot(const TVec3& a, const TVec3& b);
TVec3 Vec3Cross(const TVec3& a, const TVec3& b);
float Vec3Length(const TVec3& v);
// a - b, a . b and the length of v in the plane.
inline TVec2 Vec2Sub(const TVec2& a, const TVec2& b)
{
    return {a.x - b.x, a.y - b.y};
}
inline float Vec2Dot(const TVec2& a, const TVec2& b)
{
    return a.x * b.x + a.y * b.y;
}
float Vec2Length(const TVec2& v);
// The squared distance and the distance between two points in the ground plane (z ignored).
inline float DistanceSq2D(const TVec3& a, const TVec3& b)
{
    const float dx = b.x - a.x, dy = b.y - a.y;
    return dx * dx + dy * dy;
}
float Distance2D(const TVec3& a, const TVec3& b);
float Distance2D(const TVec2& a, const TVec2& b);
// Whether any coordinate of p differs from `stored` by kMathEpsilon or more.
bool Vec3Differs(const TVec3& p, const TVec3& stored);
// Scales v to unit length in place and copies it to out (a zero vector gives non-finite values).
void Vec3Normalize(TVec3& v, TVec3& out);
void Vec2Normalize(TVec2& v, TVec2& out);
// v scaled by 1 / its length; `fallback` when the length is not above `least` (zero, tiny or not a
// number), so that callers never divide by zero.
TVec3 Vec3NormalizedOr(const TVec3& v, const TVec3& fallback, float least = 0.0f);
TVec2 Vec2NormalizedOr(const TVec2& v, const TVec2& fallback, float least = 0.0f);
// v at unit length, or v itself when it has no length.
inline TVec3 Vec3Normalized(const TVec3& v)
{
    return Vec3NormalizedOr(v, v);
}
bool Vec2NearlyEqual(float x, float y, const TVec2& point);

// Parameter of p's projection on the line a-b (not clamped).
float SegmentParam(const TVec2& a, const TVec2& b, const TVec2& p);
// Projects p on the line a-b into out; returns the parameter.
float ProjectPointOnLine2D(const TVec2& a, const TVec2& b, const TVec2& p, TVec2& out);
TVec2 RectFarCorner(const TRectF& rect);
// Right and bottom edges excluded.
bool PointInRect(const TRectF& rect, const TVec2& p);
// Every edge non-degenerate with p on its inner side (cross product >= 0); no points: true.
bool PointInConvexPolygon(const TPolygonI& polygon, const TPointI& p);
// The same without the degenerate-edge condition; no points: false.
bool PointInConvexPolygonF(const TPolygonF& polygon, const TVec2& p);
// Whether two segments cross (ends included); parallel segments never do.
bool SegmentsCross2D(const TSegment2& a, const TSegment2& b);
// The crossing point of segments a1-a2 and b1-b2; false when parallel or apart.
bool IntersectSegments2D(const TVec2& a1, const TVec2& a2, const TVec2& b1, const TVec2& b2, TVec2& out);
// The plane through a, b and c: normal = normalise((b - a) x (c - a)), d = -normal . a.
TPlane PlaneFromPoints(const TVec3& a, const TVec3& b, const TVec3& c);
// a x + b y + c z + d for the point: its distance to the plane when the normal is a unit vector.
float PlaneDistance(const TPlane& plane, const TVec3& p);
// false when the line is parallel to the plane.
bool IntersectLinePlane(const TLine3& line, const TPlane& plane, TVec3& out);
bool RectOverlapsPolygon(const TRectF& rect, const TPolygonF& polygon);
// Appends the point unless it is within 24 (Manhattan) of the last point or within 5 of the
// line through the last two; true when appended.
bool AddPathPoint(const TVec2& point, TPointPath& path);
// Removes every point within kMathEpsilon of p on both axes.
void RemoveNearPoints(TPointPath& list, const TVec2& p);
// The convex hull of eight points by gift wrapping from the highest point.
void BuildConvexHull8(const TVec2 points[8], TPolygonF& out);
// Rotation about the normalised axis by the angle, for row vectors.
void BuildAxisAngleMatrix3x3(const TVec3& axis, float angle, TMatrix3& out);
// Rotates v in place about the axis by the angle.
void TransformVec3(float angle, const TVec3& axis, TVec3& v);
// Two unit vectors u, v spanning the plane through n with normal n.
void BuildPlaneBasis(const TVec3& n, TVec3& u, TVec3& v);
// Truncates toward zero, held within the 32-bit range; not-a-number gives 0.
int32_t TruncToInt32(double value);
