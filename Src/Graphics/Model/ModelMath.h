// Small maths of the model code: 4x4 row-major matrices for row vectors (p' = p x M, translation
// in row 3, z up), quaternions and the transform blends the pose builder uses. Kept here, in its
// own namespace, until the shared maths library offers the same routines; nothing allocates.
#pragma once

namespace ModelMath
{
struct TVec3
{
    float x = 0.0f, y = 0.0f, z = 0.0f;
};

struct TQuat
{
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 1.0f;
};

// Element (r, c) is m[r * 4 + c].
struct TMatrix4
{
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    float& At(int r, int c) { return m[r * 4 + c]; }
    float At(int r, int c) const { return m[r * 4 + c]; }
};

// The identity.
TMatrix4 Identity();
// out = left x right; out may alias either side.
void MultiplyMatrix(const TMatrix4& left, const TMatrix4& right, TMatrix4& out);
TMatrix4 Multiply(const TMatrix4& left, const TMatrix4& right);
// A point transformed with translation, and a direction by the 3x3 part only.
TVec3 TransformPoint(const TVec3& p, const TMatrix4& m);
TVec3 TransformNormal(const TVec3& n, const TMatrix4& m);

// The rotation of the upper 3x3 part, which must be orthonormal.
TQuat QuatFromMatrix(const TMatrix4& m);
// Spherical blend along the shorter arc; t = 0 gives a, 1 gives b.
TQuat Slerp(const TQuat& a, const TQuat& b, float t);
// Replaces the rotation part of m by q and keeps its row 3.
void SetMatrixRotationFromQuaternion(const TQuat& q, TMatrix4& m);

// Rotation slerped from A to B by t; row 3 blended linearly (all four components).
void LerpTransform(TMatrix4& out, float t, const TMatrix4& a, const TMatrix4& b);
// Rotation slerp(slerp(A, B, t1), C, t2); row 3 likewise.
void LerpTransform3(TMatrix4& out, const TMatrix4& a, float t1, float t2, const TMatrix4& b, const TMatrix4& c);
// Rotation slerp(slerp(A, B, t1), slerp(C, D, t2), t3); row 3 likewise.
void LerpTransform4(TMatrix4& out, const TMatrix4& a, const TMatrix4& b, float t1, float t2, float t3,
                    const TMatrix4& c, const TMatrix4& d);

// Rotations about the axes, for row vectors.
TMatrix4 RotationX(float a);
TMatrix4 RotationY(float a);
TMatrix4 RotationZ(float a);
TMatrix4 Translation(float x, float y, float z);
// Inverse of a rigid transform (orthonormal rotation plus translation).
TMatrix4 InverseRigid(const TMatrix4& m);
} // namespace ModelMath
