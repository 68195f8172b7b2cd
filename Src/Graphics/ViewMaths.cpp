/*
 * Builds the view and projection matrices, reads a view matrix back into axes and eye, and turns a
 * screen pixel into a world ray. The ray takes the axes and the projection's two scale terms, so
 * it matches what those matrices put on screen.
 */
#include "Graphics/ViewMaths.h"

#include <cmath>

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
    // The last row holds the eye's negated distances along the axes. Summing the axes by those
    // distances recovers the eye only while they are unit length and at right angles.
    const float tr = view.At(3, 0), tu = view.At(3, 1), tf = view.At(3, 2);
    eye = {-(tr * right.x + tu * up.x + tf * forward.x), -(tr * right.y + tu * up.y + tf * forward.y),
           -(tr * right.z + tu * up.z + tf * forward.z)};
}

TMatrix4 BuildPerspectiveMatrix(float fov, float widthFactor, float nearPlane, float farPlane)
{
    const float c = std::cos(fov / 2.0f) / std::sin(fov / 2.0f);
    TMatrix4 p;
    p.At(0, 0) = widthFactor * c;
    p.At(1, 1) = c;
    // Depth runs from 0 to 1 after the divide by z: near 1 and far 101 give 1.01 and -1.01, so z 1
    // maps to 0 and z 101 to 1. Equal planes would divide by zero.
    p.At(2, 2) = farPlane / (farPlane - nearPlane);
    p.At(2, 3) = 1.0f;
    p.At(3, 2) = -farPlane * nearPlane / (farPlane - nearPlane);
    return p;
}

TLine3 ScreenRay(const TVec3& eye, const TVec3& right, const TVec3& up, const TVec3& forward, float scaleX,
                 float scaleY, float width, float height, float x, float y)
{
    const float nx = scaleX != 0.0f ? (2.0f * x / width - 1.0f) / scaleX : 0.0f;
    // Pixel rows grow downwards while the up axis points up, hence the flipped sign.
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
