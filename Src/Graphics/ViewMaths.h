// Matrix helpers of the 3D view: the look-at view matrix and its axes, the perspective
// projection the device uses, the camera ray through a screen pixel, and the conversion to the
// render layer's matrices. Row vectors throughout (p' = p x M, translation in row 3), matching
// Base/Maths.h, which holds the vector, plane and transform helpers they build on. Pure functions.
#pragma once

#include "Base/Maths.h"
#include "Platform/RenderTypes.h"

// View matrix whose columns are right, up, forward and whose last row is
// (-eye . right, -eye . up, -eye . forward, 1).
TMatrix4 BuildLookAtMatrix(const TVec3& eye, const TVec3& right, const TVec3& up, const TVec3& forward);
// The axes and the eye read back from such a view matrix.
void GetMatrixAxes(const TMatrix4& view, TVec3& right, TVec3& up, TVec3& forward, TVec3& eye);
// Perspective projection: c = cos(fov / 2) / sin(fov / 2); m11 = widthFactor x c, m22 = c,
// m33 = far / (far - near), m34 = 1, m43 = -far x near / (far - near).
TMatrix4 BuildPerspectiveMatrix(float fov, float widthFactor, float nearPlane, float farPlane);
// The ray from the eye through pixel (x, y) of a width x height screen, for a view with these
// axes and a projection whose scale terms (m11, m22) are scaleX and scaleY: direction =
// nx right + ny up + forward, nx = (2x / width - 1) / scaleX, ny = (1 - 2y / height) / scaleY
// (a scale of 0 gives 0).
TLine3 ScreenRay(const TVec3& eye, const TVec3& right, const TVec3& up, const TVec3& forward, float scaleX,
                 float scaleY, float width, float height, float x, float y);

// The same matrix in the render layer's layout and back.
Platform::TRenderMatrix ToRenderMatrix(const TMatrix4& m);
TMatrix4 FromRenderMatrix(const Platform::TRenderMatrix& m);
