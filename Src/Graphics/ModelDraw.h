// Drawing of model instances on the device: every shown static mesh and every skinned mesh to
// draw, each with its mesh matrix as the shader's world, the shader's technique around it, the
// colour texture of the instance's variant slot, the bump and specular textures on stages 1 and
// 2, from the mesh's own buffers (the skinned ones from the dynamic buffer of their last
// skinning). The shadow texture: the instance's silhouette seen from the light, drawn into a
// pooled render target, and the ground patch that lays it under the model. Models without
// device objects draw nothing. Main thread only; the shadow texture is made outside the frame's
// scene, the draws inside it.
#pragma once

#include "Base/Maths.h"
#include "Graphics/Model/ModelInstance.h"
#include "Graphics/Shader.h"
#include "Platform/RenderTypes.h"

#include <cstdint>
#include <functional>

class CDevice3D;
class CRenderTargetPool;
struct TRenderTargetItem;

// Draws the instance's current model state with `shader` in a technique slot (Default unless
// asked), the material's alpha `alpha`. The shared inputs other than the world matrix (light,
// ambient, alpha, highlight) are the caller's to fill.
void DrawModelInstance(CDevice3D& device, TModelInstance& instance, const TMatrix4& world, CShader& shader, float alpha,
                       int technique = TECH_DEFAULT);

// The developer normal lines of what DrawModelInstance draws of an instance, in world space:
// each vertex of the skinned meshes' last skinning along its normal (when `skinned`), and the
// pairs ShowNormals built for the static meshes whose normals are shown. `length` model units.
void ForEachNormalLine(const TModelInstance& instance, const TMatrix4& world, bool skinned, float length,
                       const std::function<void(const TVec3& from, const TVec3& to)>& line);

// Where the light looks from when it makes an instance's shadow texture: a view down the light
// direction onto the instance's origin raised by half the shadow size, from 1000 units back, and
// an orthographic projection as wide and high as the shadow size.
struct TShadowView
{
    TVec3 target, right, up, forward;
    float size = 0.0f;
    TMatrix4 view, projection;
};
// The view for a world origin, a light direction (from the light toward the ground; a zero
// direction is taken as straight down) and a shadow size.
TShadowView MakeShadowView(const TVec3& origin, const TVec3& lightDirection, float shadowSize);

// Draws the instance's silhouette from the light (the shader's GenShadow technique) into a render
// target of the pool at the instance's shadow texture size, kept for `frame`; the previous view
// and projection are put back. The item, or null when no render target can be had.
TRenderTargetItem* RenderModelShadow(CDevice3D& device, CRenderTargetPool& pool, TModelInstance& instance,
                                     const TMatrix4& world, const TVec3& lightDirection, CShader& shader,
                                     int32_t frame);

// The four ground points under the shadow texture's corners (u, v) = (0, 0), (1, 0), (1, 1),
// (0, 1): where the light's rays through them meet the plane z = groundZ. False when the light
// runs almost level with the ground.
bool ShadowPatchCorners(const TShadowView& view, float groundZ, TVec3 corners[4]);

// A shadow patch's vertex: position and texture coordinates.
struct TShadowPatchVertex
{
    float x, y, z, u, v;
};
constexpr uint32_t kShadowPatchFormat = Platform::kVfXYZ | Platform::kVfTex1;
// The patch's four vertices at the corners, in the order of the indices 0 1 2, 0 2 3.
void ShadowPatchVertices(const TVec3 corners[4], TShadowPatchVertex out[4]);

// Lays a shadow texture on the ground at the corners with the shader's DrawShadow technique,
// blended over what is there, with the on-ground depth bias so that the ground under it never
// hides it; `strength` 0..1. Makes a vertex buffer for the one draw.
void DrawModelShadowPatch(CDevice3D& device, CShader& shader, Platform::CRenderTexture* texture, const TVec3 corners[4],
                          float strength);
// The same from buffers the caller keeps: the four vertices of ShadowPatchVertices and the six
// indices 0 1 2 0 2 3; nothing without them.
void DrawModelShadowPatch(CDevice3D& device, CShader& shader, Platform::CRenderTexture* texture,
                          Platform::CRenderVertexBuffer* vb, Platform::CRenderIndexBuffer* ib, float strength);
