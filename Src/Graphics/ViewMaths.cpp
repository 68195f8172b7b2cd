#include "Graphics/ViewMaths.h"

#include <cmath>

TVec3 Vec3Cross(const TVec3& a, const TVec3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

float Vec3Dot(const TVec3& a, const TVec3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

bool Vec3Differs(const TVec3& p, const TVec3& stored)
{
    return std::fabs(p.x - stored.x) >= kMathEpsilon || std::fabs(p.y - stored.y) >= kMathEpsilon ||
           std::fabs(p.z - stored.z) >= kMathEpsilon;
}

TPlane PlaneFromPoints(const TVec3& a, const TVec3& b, const TVec3& c)
{
    TVec3 n = Vec3Cross({b.x - a.x, b.y - a.y, b.z - a.z}, {c.x - a.x, c.y - a.y, c.z - a.z});
    Vec3Normalize(n, n);
    return {n.x, n.y, n.z, -Vec3Dot(n, a)};
}

float PlaneDistance(const TPlane& plane, const TVec3& p)
{
    return plane.a * p.x + plane.b * p.y + plane.c * p.z + plane.d;
}

TVec3 Vec3TransformNormal(const TVec3& v, const TMatrix4& m)
{
    return {v.x * m.At(0, 0) + v.y * m.At(1, 0) + v.z * m.At(2, 0),
            v.x * m.At(0, 1) + v.y * m.At(1, 1) + v.z * m.At(2, 1),
            v.x * m.At(0, 2) + v.y * m.At(1, 2) + v.z * m.At(2, 2)};
}

TVec3 Vec3TransformCoord(const TVec3& p, const TMatrix4& m)
{
    const TVec3 r = Vec3TransformNormal(p, m);
    return {r.x + m.At(3, 0), r.y + m.At(3, 1), r.z + m.At(3, 2)};
}

TMatrix4 MatrixRotationAxis(const TVec3& axis, float angle)
{
    TMatrix3 r;
    BuildAxisAngleMatrix3x3(axis, angle, r);
    TMatrix4 out;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            out.At(row, col) = r.At(row, col);
    out.At(3, 3) = 1.0f;
    return out;
}

TMatrix4 BuildLookAtMatrix(const TVec3& eye, const TVec3& right, const TVec3& up, const TVec3& forward)
{
    TMatrix4 view;
    const TVec3 axes[3] = {right, up, forward};
    for (int col = 0; col < 3; ++col)
    {
        view.At(0, col) = axes[col].x;
        view.At(1, col) = axes[col].y;
        view.At(2, col) = axes[col].z;
        view.At(3, col) = -Vec3Dot(eye, axes[col]);
    }
    view.At(3, 3) = 1.0f;
    return view;
}

void GetMatrixAxes(const TMatrix4& view, TVec3& right, TVec3& up, TVec3& forward, TVec3& eye)
{
    right = {view.At(0, 0), view.At(1, 0), view.At(2, 0)};
    up = {view.At(0, 1), view.At(1, 1), view.At(2, 1)};
    forward = {view.At(0, 2), view.At(1, 2), view.At(2, 2)};
    const float tr = view.At(3, 0), tu = view.At(3, 1), tf = view.At(3, 2);
    eye = {-(tr * right.x + tu * up.x + tf * forward.x), -(tr * right.y + tu * up.y + tf * forward.y),
           -(tr * right.z + tu * up.z + tf * forward.z)};
}

TMatrix4 TransposeRotation(const TMatrix4& m)
{
    TMatrix4 out;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            out.At(row, col) = m.At(col, row);
    const TVec3 t{m.At(3, 0), m.At(3, 1), m.At(3, 2)};
    for (int col = 0; col < 3; ++col)
        out.At(3, col) = -Vec3Dot(t, {m.At(col, 0), m.At(col, 1), m.At(col, 2)});
    out.At(3, 3) = 1.0f;
    return out;
}

TMatrix4 BuildPerspectiveMatrix(float fov, float widthFactor, float nearPlane, float farPlane)
{
    const float c = std::cos(fov / 2.0f) / std::sin(fov / 2.0f);
    TMatrix4 p;
    p.At(0, 0) = widthFactor * c;
    p.At(1, 1) = c;
    p.At(2, 2) = farPlane / (farPlane - nearPlane);
    p.At(2, 3) = 1.0f;
    p.At(3, 2) = -farPlane * nearPlane / (farPlane - nearPlane);
    return p;
}

TLine3 ScreenRay(const TVec3& eye, const TVec3& right, const TVec3& up, const TVec3& forward, float scaleX,
                 float scaleY, float width, float height, float x, float y)
{
    const float nx = scaleX != 0.0f ? (2.0f * x / width - 1.0f) / scaleX : 0.0f;
    const float ny = scaleY != 0.0f ? (1.0f - 2.0f * y / height) / scaleY : 0.0f;
    return {eye,
            {nx * right.x + ny * up.x + forward.x, nx * right.y + ny * up.y + forward.y,
             nx * right.z + ny * up.z + forward.z}};
}

Platform::TRenderMatrix ToRenderMatrix(const TMatrix4& m)
{
    Platform::TRenderMatrix out{};
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
            out.m[row][col] = m.At(row, col);
    return out;
}

TMatrix4 FromRenderMatrix(const Platform::TRenderMatrix& m)
{
    TMatrix4 out;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
            out.At(row, col) = m.m[row][col];
    return out;
}
