/*
 * Builds, multiplies and blends the row-vector matrices that pose bones. The transform blends take
 * rotation and row 3 apart: each input's 3x3 part becomes a quaternion, the quaternions are
 * slerped, row 3 is mixed linearly, and the two results are joined in a fresh matrix. Blending
 * quaternions keeps the result a pure rotation, which mixing matrix elements would not. The
 * functions share no state, so they can be called in any order.
 */
#include "Graphics/Model/ModelMath.h"

#include <cmath>

namespace ModelMath
{
TMatrix4 Identity()
{
    return TMatrix4{};
}

void MultiplyMatrix(const TMatrix4& left, const TMatrix4& right, TMatrix4& out)
{
    // The product is gathered in a local because out may be one of the inputs; writing it directly
    // would overwrite elements that later sums still read.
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

TMatrix4 Multiply(const TMatrix4& left, const TMatrix4& right)
{
    TMatrix4 out;
    MultiplyMatrix(left, right, out);
    return out;
}

TVec3 TransformPoint(const TVec3& p, const TMatrix4& m)
{
    // Column 3 is not read and there is no divide by w, so m must be affine.
    return {p.x * m.m[0] + p.y * m.m[4] + p.z * m.m[8] + m.m[12], p.x * m.m[1] + p.y * m.m[5] + p.z * m.m[9] + m.m[13],
            p.x * m.m[2] + p.y * m.m[6] + p.z * m.m[10] + m.m[14]};
}

TVec3 TransformNormal(const TVec3& n, const TMatrix4& m)
{
    // The result is not renormalised: a scale in m also scales the direction.
    return {n.x * m.m[0] + n.y * m.m[4] + n.z * m.m[8], n.x * m.m[1] + n.y * m.m[5] + n.z * m.m[9],
            n.x * m.m[2] + n.y * m.m[6] + n.z * m.m[10]};
}

TQuat QuatFromMatrix(const TMatrix4& m)
{
    // Inverse of SetMatrixRotationFromQuaternion's layout (row-vector rotation matrix).
    TQuat q;
    // Each branch divides by four times the component it takes from the diagonal, and the tests
    // choose one that is well away from zero. The identity has trace 3, so s = 4 and w = 1. A half
    // turn about z has diagonal -1, -1, 1 and trace -1; it reaches the last branch, where s = 4
    // gives z = 1 and w = 0.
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
        q.w = (m.At(1, 2) - m.At(2, 1)) / s;
        q.x = 0.25f * s;
        q.y = (m.At(1, 0) + m.At(0, 1)) / s;
        q.z = (m.At(2, 0) + m.At(0, 2)) / s;
    }
    else if (m.At(1, 1) > m.At(2, 2))
    {
        const float s = std::sqrt(1.0f + m.At(1, 1) - m.At(0, 0) - m.At(2, 2)) * 2.0f;
        q.w = (m.At(2, 0) - m.At(0, 2)) / s;
        q.x = (m.At(1, 0) + m.At(0, 1)) / s;
        q.y = 0.25f * s;
        q.z = (m.At(2, 1) + m.At(1, 2)) / s;
    }
    else
    {
        const float s = std::sqrt(1.0f + m.At(2, 2) - m.At(0, 0) - m.At(1, 1)) * 2.0f;
        q.w = (m.At(0, 1) - m.At(1, 0)) / s;
        q.x = (m.At(2, 0) + m.At(0, 2)) / s;
        q.y = (m.At(2, 1) + m.At(1, 2)) / s;
        q.z = 0.25f * s;
    }
    return q;
}

TQuat Slerp(const TQuat& a, const TQuat& b, float t)
{
    float cosom = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    float sign = 1.0f;
    // q and -q are the same rotation, so a negative dot product means the long way round. Flipping
    // the sign of b's weight takes the short arc; at t = 1 the result may then be -b, which turns
    // the same way.
    if (cosom < 0.0f)
    {
        cosom = -cosom;
        sign = -1.0f;
    }
    float s0 = 1.0f - t;
    float s1 = t;
    // Nearly equal rotations keep the linear weights, since sinom would be close to zero. The test
    // also keeps a dot product rounded above 1 away from acos, which would return NaN.
    if (1.0f - cosom > 1e-5f)
    {
        const float omega = std::acos(cosom);
        const float sinom = std::sin(omega);
        s0 = std::sin((1.0f - t) * omega) / sinom;
        s1 = std::sin(t * omega) / sinom;
    }
    s1 *= sign;
    TQuat q{a.x * s0 + b.x * s1, a.y * s0 + b.y * s1, a.z * s0 + b.z * s1, a.w * s0 + b.w * s1};
    // Linear weights shorten the quaternion slightly, and SetMatrixRotationFromQuaternion needs
    // unit length. A zero quaternion is left as it is.
    const float len = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    if (len > 0.0f)
    {
        q.x /= len;
        q.y /= len;
        q.z /= len;
        q.w /= len;
    }
    return q;
}

void SetMatrixRotationFromQuaternion(const TQuat& q, TMatrix4& m)
{
    const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    // These terms give a rotation only for a unit q, as nothing is normalised here. Column 3 of
    // the three rows is cleared as well, while row 3 stays untouched.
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

namespace
{
void LerpRow3(TMatrix4& out, const TMatrix4& a, const TMatrix4& b, float t)
{
    for (int c = 0; c < 4; ++c)
        out.At(3, c) = a.At(3, c) * (1.0f - t) + b.At(3, c) * t;
}
} // namespace

void LerpTransform(TMatrix4& out, float t, const TMatrix4& a, const TMatrix4& b)
{
    const TQuat q = Slerp(QuatFromMatrix(a), QuatFromMatrix(b), t);
    // Building in r lets out be the same matrix as a or b.
    TMatrix4 r;
    LerpRow3(r, a, b, t);
    SetMatrixRotationFromQuaternion(q, r);
    out = r;
}

void LerpTransform3(TMatrix4& out, const TMatrix4& a, float t1, float t2, const TMatrix4& b, const TMatrix4& c)
{
    // The blends nest, so t2 weighs C against the finished A-B mix. With t1 = t2 = 0.5, row 3 is a
    // quarter A, a quarter B and half C.
    const TQuat q = Slerp(Slerp(QuatFromMatrix(a), QuatFromMatrix(b), t1), QuatFromMatrix(c), t2);
    TMatrix4 ab;
    LerpRow3(ab, a, b, t1);
    TMatrix4 r;
    LerpRow3(r, ab, c, t2);
    SetMatrixRotationFromQuaternion(q, r);
    out = r;
}

void LerpTransform4(TMatrix4& out, const TMatrix4& a, const TMatrix4& b, float t1, float t2, float t3,
                    const TMatrix4& c, const TMatrix4& d)
{
    // Two independent pairs are blended first and then mixed by t3; with all three factors at 0.5,
    // row 3 takes a quarter of each input.
    const TQuat q =
        Slerp(Slerp(QuatFromMatrix(a), QuatFromMatrix(b), t1), Slerp(QuatFromMatrix(c), QuatFromMatrix(d), t2), t3);
    TMatrix4 ab, cd, r;
    LerpRow3(ab, a, b, t1);
    LerpRow3(cd, c, d, t2);
    LerpRow3(r, ab, cd, t3);
    SetMatrixRotationFromQuaternion(q, r);
    out = r;
}

TMatrix4 RotationX(float a)
{
    TMatrix4 m;
    const float c = std::cos(a), s = std::sin(a);
    // A positive angle turns +y towards +z.
    m.At(1, 1) = c;
    m.At(1, 2) = s;
    m.At(2, 1) = -s;
    m.At(2, 2) = c;
    return m;
}

TMatrix4 RotationY(float a)
{
    TMatrix4 m;
    const float c = std::cos(a), s = std::sin(a);
    // A positive angle turns +z towards +x, hence the minus sign in row 0 here, unlike the other
    // two axes.
    m.At(0, 0) = c;
    m.At(0, 2) = -s;
    m.At(2, 0) = s;
    m.At(2, 2) = c;
    return m;
}

TMatrix4 RotationZ(float a)
{
    TMatrix4 m;
    const float c = std::cos(a), s = std::sin(a);
    // A positive angle turns +x towards +y.
    m.At(0, 0) = c;
    m.At(0, 1) = s;
    m.At(1, 0) = -s;
    m.At(1, 1) = c;
    return m;
}

TMatrix4 Translation(float x, float y, float z)
{
    TMatrix4 m;
    m.At(3, 0) = x;
    m.At(3, 1) = y;
    m.At(3, 2) = z;
    return m;
}

TMatrix4 InverseRigid(const TMatrix4& m)
{
    TMatrix4 r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r.At(i, j) = m.At(j, i);
    // The translation has to be undone in the rotated frame, so it is dotted with each row of m.
    // For a quarter turn about z with translation (5, 0, 0), the inverse moves by (0, 5, 0), and
    // the point (5, 0, 0) returns to the origin.
    for (int j = 0; j < 3; ++j)
        r.At(3, j) = -(m.At(3, 0) * m.At(j, 0) + m.At(3, 1) * m.At(j, 1) + m.At(3, 2) * m.At(j, 2));
    return r;
}
} // namespace ModelMath
