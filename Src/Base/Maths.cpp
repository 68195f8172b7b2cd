/*
 * Builds transforms, takes them apart and blends them, and answers intersection, containment and
 * path questions in the plane and in space. The matrix blends split each input into a quaternion
 * and its row 3, slerp the first, lerp the second and join the two again at the end. The
 * containment and crossing tests rest on the sign of 2D cross products, so a polygon must list its
 * points in the order that makes that product non-negative on the inside. Apart from the program's
 * identity matrix, which must be set once at start, everything works on the caller's values alone.
 */
#include "Base/Maths.h"

#include <algorithm>
#include <cmath>
#include <numbers>

// All zeros until InitIdentityMatrix runs; kIdentityMatrix is a constant and has no such order to
// keep.
TMatrix4 g_IdentityMatrix;

float MathCos(float a)
{
    return std::cos(a);
}

float MathSin(float a)
{
    return std::sin(a);
}

float MathSqrt(float a)
{
    return std::sqrt(a);
}

float MathFabs(float a)
{
    return std::fabs(a);
}

void SetIdentityMatrix(TMatrix4& m)
{
    m = kIdentityMatrix;
}

const TMatrix4& InitIdentityMatrix()
{
    SetIdentityMatrix(g_IdentityMatrix);
    return g_IdentityMatrix;
}

// Column 3 of the matrix is never read, so only affine matrices make sense here. Through
// TranslationMatrix(10, 0, 0) the point (1, 2, 3) becomes (11, 2, 3), while Vec3TransformNormal
// leaves it as it is.
TVec3 Vec3TransformCoord(const TVec3& p, const TMatrix4& m)
{
    return {p.x * m.m[0] + p.y * m.m[4] + p.z * m.m[8] + m.m[12], p.x * m.m[1] + p.y * m.m[5] + p.z * m.m[9] + m.m[13],
            p.x * m.m[2] + p.y * m.m[6] + p.z * m.m[10] + m.m[14]};
}

TVec3 Vec3TransformNormal(const TVec3& v, const TMatrix4& m)
{
    return {v.x * m.m[0] + v.y * m.m[4] + v.z * m.m[8], v.x * m.m[1] + v.y * m.m[5] + v.z * m.m[9],
            v.x * m.m[2] + v.y * m.m[6] + v.z * m.m[10]};
}

namespace
{
// Elementary rotation in the plane of axes i and j, for row vectors: axis i turns towards axis j
// for a positive angle (x towards y about z, y towards z about x, z towards x about y).
TMatrix4 PlaneRotation(int i, int j, float a)
{
    TMatrix4 m = kIdentityMatrix;
    const float c = std::cos(a), s = std::sin(a);
    m.At(i, i) = c;
    // The sine sits in row i because vectors are rows: with i = 0, j = 1 and a quarter turn, row 0
    // becomes (0, 1, 0), so (1, 0, 0) comes out as (0, 1, 0).
    m.At(i, j) = s;
    m.At(j, i) = -s;
    m.At(j, j) = c;
    return m;
}

TMatrix4 MatrixFromQuaternion(const TQuat& q)
{
    // SetMatrixRotationFromQuaternion leaves row 3 alone, so the identity has to supply (0, 0, 0,
    // 1) there.
    TMatrix4 m = kIdentityMatrix;
    SetMatrixRotationFromQuaternion(q, m);
    return m;
}

void SetRow3(TMatrix4& out, const float row[4])
{
    for (int c = 0; c < 4; ++c)
        out.At(3, c) = row[c];
}

void LerpRow3(const TMatrix4& a, const TMatrix4& b, float t, float out[4])
{
    for (int c = 0; c < 4; ++c)
        out[c] = a.At(3, c) * (1.0f - t) + b.At(3, c) * t;
}

float Cross2(float ax, float ay, float bx, float by)
{
    return ax * by - ay * bx;
}
} // namespace

TMatrix4 RotationMatrixX(float a)
{
    return PlaneRotation(1, 2, a);
}

TMatrix4 RotationMatrixY(float a)
{
    // The axes go in as z then x; swapping them would reverse the sense of the turn.
    return PlaneRotation(2, 0, a);
}

TMatrix4 RotationMatrixZ(float a)
{
    return PlaneRotation(0, 1, a);
}

TMatrix4 TranslationMatrix(float x, float y, float z)
{
    TMatrix4 m = kIdentityMatrix;
    m.At(3, 0) = x;
    m.At(3, 1) = y;
    m.At(3, 2) = z;
    return m;
}

TMatrix4 TransposeRotation(const TMatrix4& m)
{
    TMatrix4 r = kIdentityMatrix;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r.At(i, j) = m.At(j, i);
    // Undoing the translation has to happen in the rotated frame, hence the dot product with each
    // source row rather than a plain negation. With no rotation, a translation of (5, 0, 0) simply
    // gives (-5, 0, 0).
    for (int j = 0; j < 3; ++j)
        r.At(3, j) = -(m.At(3, 0) * m.At(j, 0) + m.At(3, 1) * m.At(j, 1) + m.At(3, 2) * m.At(j, 2));
    return r;
}

void BuildTransformFromAngles(const TVec3& angles, const TVec3& position, TMatrix4& out)
{
    // Most visuals turn about the vertical only: the two other turns are the identity and their
    // products would give the heading's matrix unchanged, so it is taken as it is.
    if (angles.x == 0.0f && angles.y == 0.0f)
        out = RotationMatrixZ(angles.z);
    else
        MultiplyMatrix(MultiplyMatrix(RotationMatrixX(angles.x), RotationMatrixY(-angles.y)), RotationMatrixZ(angles.z),
                       out);
    // Both branches assign the whole matrix, so the position can only go in afterwards.
    out.At(3, 0) = position.x;
    out.At(3, 1) = position.y;
    out.At(3, 2) = position.z;
    out.At(3, 3) = 1.0f;
}

// Finds one component from the diagonal and divides by it to get the others from sums and
// differences of mirrored elements; s is four times that component. Choosing the branch by the
// trace or the largest diagonal element keeps s well above zero. The identity has trace 3, so s =
// 4 and w = 1. A half turn about z has the diagonal (-1, -1, 1) and trace -1, so the last branch
// takes it: s = 4, z = 1 and the rest 0.
TQuat QuaternionFromMatrix(const TMatrix4& m)
{
    TQuat q;
    const float trace = m.At(0, 0) + m.At(1, 1) + m.At(2, 2);
    if (trace > 0.0f)
    {
        const float s = std::sqrt(trace + 1.0f) * 2.0f;
        q.w = 0.25f * s;
        q.x = (m.At(1, 2) - m.At(2, 1)) / s;
        q.y = (m.At(2, 0) - m.At(0, 2)) / s;
        q.z = (m.At(0, 1) - m.At(1, 0)) / s;
    }
    else if (m.At(0, 0) > m.At(1, 1) && m.At(0, 0) > m.At(2, 2))
    {
        const float s = std::sqrt(1.0f + m.At(0, 0) - m.At(1, 1) - m.At(2, 2)) * 2.0f;
        q.x = 0.25f * s;
        q.y = (m.At(0, 1) + m.At(1, 0)) / s;
        q.z = (m.At(0, 2) + m.At(2, 0)) / s;
        q.w = (m.At(1, 2) - m.At(2, 1)) / s;
    }
    else if (m.At(1, 1) > m.At(2, 2))
    {
        const float s = std::sqrt(1.0f + m.At(1, 1) - m.At(0, 0) - m.At(2, 2)) * 2.0f;
        q.y = 0.25f * s;
        q.x = (m.At(0, 1) + m.At(1, 0)) / s;
        q.z = (m.At(1, 2) + m.At(2, 1)) / s;
        q.w = (m.At(2, 0) - m.At(0, 2)) / s;
    }
    else
    {
        const float s = std::sqrt(1.0f + m.At(2, 2) - m.At(0, 0) - m.At(1, 1)) * 2.0f;
        q.z = 0.25f * s;
        q.x = (m.At(0, 2) + m.At(2, 0)) / s;
        q.y = (m.At(1, 2) + m.At(2, 1)) / s;
        q.w = (m.At(0, 1) - m.At(1, 0)) / s;
    }
    return q;
}

TSlerpArc SlerpArcOf(const TQuat& a, const TQuat& b)
{
    TSlerpArc arc;
    float cosine = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    // A quaternion and its negative are the same rotation, so a negative cosine means the other
    // sign of b is nearer. The flip is kept in the arc's sign and applied to b's weight later; b
    // itself is not changed.
    if (cosine < 0.0f)
    {
        cosine = -cosine;
        arc.sign = -1.0f;
    }
    // Nearly equal rotations keep the default linear arc, because their sine is close to zero and
    // SlerpWeights would divide by it.
    if (1.0f - cosine > kMathEpsilon)
    {
        arc.linear = false;
        // With the cosine no longer negative, the angle is at most a quarter turn, about 1.571,
        // which stays inside kSlerpSineReach. A cosine of 0.5 gives about 1.047.
        arc.theta = std::acos(std::min(cosine, 1.0f));
        arc.sine = SlerpSine(arc.theta);
    }
    return arc;
}

TQuat SlerpQuaternion(const TQuat& a, const TQuat& b, float t)
{
    return SlerpAlongArc(a, b, SlerpArcOf(a, b), t);
}

void LerpTransform(TMatrix4& out, float t, const TMatrix4& a, const TMatrix4& b)
{
    float row[4];
    // Row 3 is blended into a local before out is written, so out may be the same matrix as a or
    // b. The two longer blends keep the same order for the same reason.
    LerpRow3(a, b, t, row);
    out = MatrixFromQuaternion(SlerpQuaternion(QuaternionFromMatrix(a), QuaternionFromMatrix(b), t));
    SetRow3(out, row);
}

// The second fraction weighs the finished blend of a and b against c: with t1 = t2 = 0.5, row 3
// takes 0.25 of a, 0.25 of b and 0.5 of c. The rotations nest in the same way, so the order of the
// inputs matters.
void LerpTransform3(TMatrix4& out, const TMatrix4& a, float t1, float t2, const TMatrix4& b, const TMatrix4& c)
{
    float ab[4], row[4];
    LerpRow3(a, b, t1, ab);
    for (int i = 0; i < 4; ++i)
        row[i] = ab[i] * (1.0f - t2) + c.At(3, i) * t2;
    const TQuat qab = SlerpQuaternion(QuaternionFromMatrix(a), QuaternionFromMatrix(b), t1);
    out = MatrixFromQuaternion(SlerpQuaternion(qab, QuaternionFromMatrix(c), t2));
    SetRow3(out, row);
}

// Blends the pairs a-b and c-d first, then the two results. Fractions of 0.5, 0.5 and 0.25 give a
// and b 0.375 each of row 3, and c and d 0.125 each.
void LerpTransform4(TMatrix4& out, const TMatrix4& a, const TMatrix4& b, float t1, float t2, float t3,
                    const TMatrix4& c, const TMatrix4& d)
{
    float ab[4], cd[4], row[4];
    LerpRow3(a, b, t1, ab);
    LerpRow3(c, d, t2, cd);
    for (int i = 0; i < 4; ++i)
        row[i] = ab[i] * (1.0f - t3) + cd[i] * t3;
    const TQuat qab = SlerpQuaternion(QuaternionFromMatrix(a), QuaternionFromMatrix(b), t1);
    const TQuat qcd = SlerpQuaternion(QuaternionFromMatrix(c), QuaternionFromMatrix(d), t2);
    out = MatrixFromQuaternion(SlerpQuaternion(qab, qcd, t3));
    SetRow3(out, row);
}

// The new value is complete before out is assigned, so out may be v itself; Vec3Sub and Vec3Scale
// below behave alike.
void Vec3Add(TVec3& out, const TVec3& v, float x, float y, float z)
{
    out = {v.x + x, v.y + y, v.z + z};
}

void Vec3Sub(TVec3& out, const TVec3& v, float x, float y, float z)
{
    out = {v.x - x, v.y - y, v.z - z};
}

void Vec3Scale(TVec3& out, const TVec3& v, float s)
{
    out = {v.x * s, v.y * s, v.z * s};
}

TVec3 Vec3Add(const TVec3& a, const TVec3& b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}

TVec3 Vec3Sub(const TVec3& a, const TVec3& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

TVec3 Vec3Scale(const TVec3& v, float s)
{
    return {v.x * s, v.y * s, v.z * s};
}

TVec3 Vec3AddScaled(const TVec3& p, const TVec3& d, float s)
{
    return {p.x + d.x * s, p.y + d.y * s, p.z + d.z * s};
}

TVec3 Vec3AddInPlace(TVec3& v, float dx, float dy, float dz)
{
    v = {v.x + dx, v.y + dy, v.z + dz};
    return v;
}

float Vec3Dot(const TVec3& a, const TVec3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// The order of the operands sets the sign: (1, 0, 0) x (0, 1, 0) gives (0, 0, 1), and swapping
// them gives (0, 0, -1).
TVec3 Vec3Cross(const TVec3& a, const TVec3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

float Vec2Length(const TVec2& v)
{
    return std::sqrt(Vec2Dot(v, v));
}

float Distance2D(const TVec3& a, const TVec3& b)
{
    return std::sqrt(DistanceSq2D(a, b));
}

float Distance2D(const TVec2& a, const TVec2& b)
{
    return Vec2Length(Vec2Sub(b, a));
}

float Vec3Length(const TVec3& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

bool Vec3Differs(const TVec3& p, const TVec3& stored)
{
    return std::fabs(p.x - stored.x) >= kMathEpsilon || std::fabs(p.y - stored.y) >= kMathEpsilon ||
           std::fabs(p.z - stored.z) >= kMathEpsilon;
}

TVec3 Vec3NormalizedOr(const TVec3& v, const TVec3& fallback, float least)
{
    const float length = Vec3Length(v);
    // Written as "not greater" instead of "less or equal" because a NaN length fails every
    // comparison and must also take the fallback.
    if (!(length > least))
        return fallback;
    const float inverse = 1.0f / length;
    return {v.x * inverse, v.y * inverse, v.z * inverse};
}

TVec2 Vec2NormalizedOr(const TVec2& v, const TVec2& fallback, float least)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y);
    // Negated for the same NaN case as in Vec3NormalizedOr.
    if (!(length > least))
        return fallback;
    const float inverse = 1.0f / length;
    return {v.x * inverse, v.y * inverse};
}

// Changes v as well as out, so callers that must keep their vector pass a copy. Both may name the
// same vector, as in PlaneFromPoints.
void Vec3Normalize(TVec3& v, TVec3& out)
{
    const float inverse = 1.0f / Vec3Length(v);
    v = {v.x * inverse, v.y * inverse, v.z * inverse};
    out = v;
}

void Vec2Normalize(TVec2& v, TVec2& out)
{
    const float inverse = 1.0f / std::sqrt(v.x * v.x + v.y * v.y);
    v = {v.x * inverse, v.y * inverse};
    out = v;
}

bool Vec2NearlyEqual(float x, float y, const TVec2& point)
{
    return std::fabs(x - point.x) <= kMathEpsilon && std::fabs(y - point.y) <= kMathEpsilon;
}

// Dot product of a-p with a-b over the squared length of a-b, so 0 is at a and 1 at b. For a = (0,
// 0), b = (10, 0) and p = (4, 3) it is 40 / 100 = 0.4. The points a and b must differ, or the
// divisor is zero.
float SegmentParam(const TVec2& a, const TVec2& b, const TVec2& p)
{
    const float dx = b.x - a.x, dy = b.y - a.y;
    return ((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy);
}

float ProjectPointOnLine2D(const TVec2& a, const TVec2& b, const TVec2& p, TVec2& out)
{
    // A parameter below 0 or above 1 tells the caller that the foot of the perpendicular lies
    // beyond a or b.
    const float t = SegmentParam(a, b, p);
    out = {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
    return t;
}

TVec2 RectFarCorner(const TRectF& rect)
{
    return {rect.x + rect.w, rect.y + rect.h};
}

bool PointInRect(const TRectF& rect, const TVec2& p)
{
    // The half-open edges give a shared border to one neighbour only: x = 10 is outside a
    // rectangle spanning 0 to 10 and inside the one that starts at 10.
    return rect.x <= p.x && p.x < rect.x + rect.w && rect.y <= p.y && p.y < rect.y + rect.h;
}

bool PointInConvexPolygon(const TPolygonI& polygon, const TPointI& p)
{
    const size_t n = polygon.points.size();
    for (size_t i = 0; i < n; ++i)
    {
        const TPointI& a = polygon.points[i];
        const TPointI& b = polygon.points[(i + 1) % n];
        // Widened before subtracting, since the difference of two distant 32-bit coordinates may
        // not fit in 32 bits.
        const int64_t dx = int64_t{b.x} - a.x, dy = int64_t{b.y} - a.y;
        // A repeated point makes the whole test fail here, while PointInConvexPolygonF passes over
        // it because its cross product is zero.
        if (dx == 0 && dy == 0)
            return false;
        // For the square (0, 0), (10, 0), (10, 10), (0, 10) and p = (5, 5), the first edge gives
        // 10 * 5 - 0 * 5 = 50. The same square listed backwards gives negative values and rejects
        // p. Zero means p is on the edge's line, which counts as inside.
        if (dx * (int64_t{p.y} - a.y) - dy * (int64_t{p.x} - a.x) < 0)
            return false;
    }
    return true;
}

bool PointInConvexPolygonF(const TPolygonF& polygon, const TVec2& p)
{
    const size_t n = polygon.points.size();
    // Without this the loop would not run and the answer would be true; RectOverlapsPolygon relies
    // on false for an empty polygon.
    if (n == 0)
        return false;
    for (size_t i = 0; i < n; ++i)
    {
        const TVec2& a = polygon.points[i];
        const TVec2& b = polygon.points[(i + 1) % n];
        if (Cross2(b.x - a.x, b.y - a.y, p.x - a.x, p.y - a.y) < 0.0f)
            return false;
    }
    return true;
}

bool SegmentsCross2D(const TSegment2& a, const TSegment2& b)
{
    const float rx = a.x1 - a.x0, ry = a.y1 - a.y0;
    const float sx = b.x1 - b.x0, sy = b.y1 - b.y0;
    const float det = Cross2(rx, ry, sx, sy);
    if (std::fabs(det) < kMathEpsilon)
        return false;
    const float qx = b.x0 - a.x0, qy = b.y0 - a.y0;
    // Solves start + r * t = start + s * u for both segments; crossing with s removes u, and
    // crossing with r removes t. For (0, 0)-(4, 4) and (0, 4)-(4, 0), det is -32 and both t and u
    // are -16 / -32 = 0.5.
    const float t = Cross2(qx, qy, sx, sy) / det;
    const float u = Cross2(qx, qy, rx, ry) / det;
    return t >= 0.0f && t <= 1.0f && u >= 0.0f && u <= 1.0f;
}

bool IntersectSegments2D(const TVec2& a1, const TVec2& a2, const TVec2& b1, const TVec2& b2, TVec2& out)
{
    const float rx = a2.x - a1.x, ry = a2.y - a1.y;
    const float sx = b2.x - b1.x, sy = b2.y - b1.y;
    const float det = Cross2(rx, ry, sx, sy);
    // The determinant grows with both lengths, so the tolerance also turns away pairs of very
    // short segments. On every false return out keeps its old value.
    if (std::fabs(det) <= kMathEpsilon)
        return false;
    const float qx = b1.x - a1.x, qy = b1.y - a1.y;
    const float t = Cross2(qx, qy, sx, sy) / det;
    const float u = Cross2(qx, qy, rx, ry) / det;
    if (t < 0.0f || t > 1.0f || u < 0.0f || u > 1.0f)
        return false;
    out = {b1.x + sx * u, b1.y + sy * u};
    return true;
}

// The order of the points picks the side the normal faces: (0, 0, 0), (1, 0, 0), (0, 1, 0) gives
// (0, 0, 1), so PlaneDistance is positive above. The points must not lie on one line, because the
// normal would then have no length to divide by.
TPlane PlaneFromPoints(const TVec3& a, const TVec3& b, const TVec3& c)
{
    TVec3 n = Vec3Cross(Vec3Sub(b, a), Vec3Sub(c, a));
    Vec3Normalize(n, n);
    return {n.x, n.y, n.z, -Vec3Dot(n, a)};
}

float PlaneDistance(const TPlane& plane, const TVec3& p)
{
    return plane.a * p.x + plane.b * p.y + plane.c * p.z + plane.d;
}

bool IntersectLinePlane(const TLine3& line, const TPlane& plane, TVec3& out)
{
    const TVec3& p = line.point;
    const TVec3& d = line.direction;
    const float denominator = plane.a * d.x + plane.b * d.y + plane.c * d.z;
    if (std::fabs(denominator) <= kMathEpsilon)
        return false;
    // The line has no ends, so t may be negative. For the plane z = 2, stored as (0, 0, 1, -2),
    // and a line from (0, 0, 10) along (0, 0, -1), t is (2 - 10) / -1 = 8 and the point is (0, 0,
    // 2).
    const float t = (-plane.d - (plane.a * p.x + plane.b * p.y + plane.c * p.z)) / denominator;
    out = {p.x + d.x * t, p.y + d.y * t, p.z + d.z * t};
    return true;
}

bool RectOverlapsPolygon(const TRectF& rect, const TPolygonF& polygon)
{
    const float x0 = rect.x, y0 = rect.y, x1 = rect.x + rect.w, y1 = rect.y + rect.h;
    const TVec2 corners[4] = {{x0, y0}, {x1, y0}, {x0, y1}, {x1, y1}};
    // The corner test finds a rectangle wholly inside the polygon and the point test after it
    // finds a polygon wholly inside the rectangle. Two bars laid across each other pass neither,
    // which is why the edges are compared last.
    for (const TVec2& corner : corners)
        if (PointInConvexPolygonF(polygon, corner))
            return true;
    for (const TVec2& p : polygon.points)
        if (PointInRect(rect, p))
            return true;
    // The side at x0 needs no test: a segment crossing the rectangle with both ends outside
    // always crosses one of the other three.
    const TSegment2 sides[3] = {{x0, y0, x1, y0}, {x1, y0, x1, y1}, {x1, y1, x0, y1}};
    const size_t n = polygon.points.size();
    for (size_t i = 0; i < n; ++i)
    {
        const TVec2& a = polygon.points[i];
        const TVec2& b = polygon.points[(i + 1) % n];
        const TSegment2 edge{a.x, a.y, b.x, b.y};
        for (const TSegment2& side : sides)
            if (SegmentsCross2D(edge, side))
                return true;
    }
    return false;
}

bool AddPathPoint(const TVec2& point, TPointPath& path)
{
    if (!path.empty())
    {
        const TVec2& last = path.back();
        // From a last point of (0, 0), the point (10, 14) sums to 24 and is refused, while (10,
        // 15) goes on to the next test.
        if (std::fabs(point.x - last.x) + std::fabs(point.y - last.y) <= 24.0f)
            return false;
    }
    if (path.size() >= 2)
    {
        TVec2 projected;
        // The distance is taken to the endless line, so a point straight ahead is refused however
        // far away it is. After (0, 0) and (100, 0), the point (200, 3) is 3 off the line; 9 is
        // not above 25, the square of 5, and it is dropped.
        ProjectPointOnLine2D(path[path.size() - 2], path.back(), point, projected);
        const float dx = point.x - projected.x, dy = point.y - projected.y;
        if (dx * dx + dy * dy <= 25.0f)
            return false;
    }
    path.push_back(point);
    return true;
}

void RemoveNearPoints(TPointPath& list, const TVec2& p)
{
    std::erase_if(list, [&p](const TVec2& q) { return Vec2NearlyEqual(q.x, q.y, p); });
}

void BuildConvexHull8(const TVec2 points[8], TPolygonF& out)
{
    constexpr float kPi = std::numbers::pi_v<float>;
    // The start point stays among the candidates on purpose: choosing it again is how the walk
    // learns that the hull is closed.
    TPointPath candidates(points, points + 8);
    TVec2 centroid;
    size_t startIndex = 0;
    for (size_t i = 0; i < 8; ++i)
    {
        centroid.x += points[i].x;
        centroid.y += points[i].y;
        if (points[i].y > points[startIndex].y)
            startIndex = i;
    }
    centroid = {centroid.x * 0.125f, centroid.y * 0.125f};
    const TVec2 start = points[startIndex];
    // The first direction points outward from the centroid through the start; later rounds use the
    // direction of the edge just walked.
    float reference = std::atan2(start.y - centroid.y, start.x - centroid.x);

    TPointPath hull{start};
    TVec2 current = start;
    // Each round either stops or removes the chosen candidate, so the loop ends.
    while (!candidates.empty())
    {
        int best = -1;
        float bestTurn = 0.0f, bestDirection = 0.0f;
        for (size_t i = 0; i < candidates.size(); ++i)
        {
            const TVec2& c = candidates[i];
            // A copy of the current point has no direction to measure, so it cannot be a next
            // step.
            if (Vec2NearlyEqual(c.x, c.y, current))
                continue;
            const float direction = std::atan2(c.y - current.y, c.x - current.x);
            float turn = direction - reference;
            // Both angles lie between -pi and pi, so their difference can be almost a full turn
            // too large. A reference of 3.0 and a direction of -3.0 differ by -6.0, which becomes
            // about 0.28.
            if (turn > kPi)
                turn -= 2.0f * kPi;
            else if (turn < -kPi)
                turn += 2.0f * kPi;
            // The smallest turn either way wins, and on a tie the earlier candidate stays.
            if (best < 0 || std::fabs(turn) < std::fabs(bestTurn))
            {
                best = static_cast<int>(i);
                bestTurn = turn;
                bestDirection = direction;
            }
        }
        // Reached when every remaining candidate coincides with the current point; eight equal
        // points give a hull of one point.
        if (best < 0)
            break;
        const TVec2 chosen = candidates[best];
        if (Vec2NearlyEqual(chosen.x, chosen.y, start))
            break;
        hull.push_back(chosen);
        // Near copies go together with the chosen point, so a corner given twice enters the hull
        // once.
        RemoveNearPoints(candidates, chosen);
        current = chosen;
        reference = bestDirection;
    }
    out.points = std::move(hull);
}

void BuildAxisAngleMatrix3x3(const TVec3& axis, float angle, TMatrix3& out)
{
    // Vec3Normalize changes its first argument, so it works on a copy of the caller's axis. The
    // axis must have a length.
    TVec3 a = axis, n;
    Vec3Normalize(a, n);
    const float c = std::cos(angle), s = std::sin(angle), t = 1.0f - c;
    const float x = n.x, y = n.y, z = n.z;
    // Laid out for row vectors, in step with PlaneRotation: the axis (0, 0, 1) gives the rows (c,
    // s, 0), (-s, c, 0) and (0, 0, 1), as in RotationMatrixZ.
    const float m[9] = {t * x * x + c,     t * x * y + s * z, t * x * z - s * y, //
                        t * x * y - s * z, t * y * y + c,     t * y * z + s * x, //
                        t * x * z + s * y, t * y * z - s * x, t * z * z + c};
    std::copy(m, m + 9, out.m);
}

TMatrix4 MatrixRotationAxis(const TVec3& axis, float angle)
{
    TMatrix3 r;
    BuildAxisAngleMatrix3x3(axis, angle, r);
    TMatrix4 out;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            out.At(row, col) = r.At(row, col);
    // A new TMatrix4 is all zeros, so the corner element must be set for the result to carry a
    // translation through a product.
    out.At(3, 3) = 1.0f;
    return out;
}

void TransformVec3(float angle, const TVec3& axis, TVec3& v)
{
    TMatrix3 m;
    BuildAxisAngleMatrix3x3(axis, angle, m);
    // All three results need the old v, so they are gathered before v is overwritten.
    const TVec3 r{v.x * m.At(0, 0) + v.y * m.At(1, 0) + v.z * m.At(2, 0),
                  v.x * m.At(0, 1) + v.y * m.At(1, 1) + v.z * m.At(2, 1),
                  v.x * m.At(0, 2) + v.y * m.At(1, 2) + v.z * m.At(2, 2)};
    v = r;
}

// Finds a second point p on the plane through n, takes the direction from n to p as u and turns it
// a quarter about n for v. For n = (0, 0, 1), p is (1, 1, 1), u is about (0.707, 0.707, 0) and v
// about (-0.707, 0.707, 0). The normal must not be zero, since it also serves as the rotation
// axis.
void BuildPlaneBasis(const TVec3& n, TVec3& u, TVec3& v)
{
    const float n2 = n.x * n.x + n.y * n.y + n.z * n.z;
    auto degenerate = [&n](float divisor, const TVec3& p)
    {
        return std::fabs(divisor) < kMathEpsilon ||
               (std::fabs(p.x - n.x) < kMathEpsilon && std::fabs(p.y - n.y) < kMathEpsilon &&
                std::fabs(p.z - n.z) < kMathEpsilon);
    };
    TVec3 p{n.x + 1.0f, n.y + 1.0f, 0.0f};
    // Two coordinates are chosen freely and the third is solved from p . n = n . n, which needs a
    // divisor away from zero.
    if (std::fabs(n.z) >= kMathEpsilon)
        p.z = (n2 - n.x * p.x - n.y * p.y) / n.z;
    if (degenerate(n.z, p))
    {
        p = {0.0f, n.y + 1.0f, n.z + 1.0f};
        if (std::fabs(n.x) >= kMathEpsilon)
            p.x = (n2 - n.y * p.y - n.z * p.z) / n.x;
        if (degenerate(n.x, p))
        {
            // Only normals with tiny x and z normally get this far, so y carries the length and
            // can be the divisor. For (0, 1, 0), p is (1, 1, 1) and the direction (1, 0, 1).
            p = {n.x + 1.0f, 0.0f, n.z + 1.0f};
            if (std::fabs(n.y) >= kMathEpsilon)
                p.y = (n2 - n.x * p.x - n.z * p.z) / n.y;
        }
    }
    TVec3 d{p.x - n.x, p.y - n.y, p.z - n.z};
    Vec3Normalize(d, u);
    v = u;
    TransformVec3(1.5707964f, n, v);
}

int32_t TruncToInt32(double value)
{
    // NaN has to be caught first: it fails both range checks below and would reach the cast, which
    // is undefined for it.
    if (std::isnan(value))
        return 0;
    // The limits are tested before the cast because converting an out-of-range double is
    // undefined. So 1e10 gives INT32_MAX, 3.9 gives 3 and -3.9 gives -3.
    if (value >= 2147483647.0)
        return INT32_MAX;
    return value <= -2147483648.0 ? INT32_MIN : static_cast<int32_t>(value);
}
