/*
 * Draws model instances, their normal lines and their ground shadows. DrawModelInstance walks the
 * static and then the skinned meshes and hands each to DrawMesh. For a shadow, RenderModelShadow
 * builds a light view with MakeShadowView and runs the same drawing into a pooled texture.
 * ShadowPatchCorners then projects that view's square onto the ground, and DrawModelShadowPatch
 * blends the texture there. Both steps must use the same light direction, origin and shadow size,
 * or the patch will not line up with the silhouette.
 */
#include "Graphics/ModelDraw.h"

#include "Graphics/Device3D.h"
#include "Graphics/ModelDevice.h"
#include "Graphics/RenderTargetPool.h"
#include "Graphics/Texture.h"
#include "Graphics/ViewMaths.h"

#include <algorithm>
#include <cmath>

using namespace Platform;

namespace
{
// Distance from the eye to the target. The far plane lies about as far again behind the target, so
// casters on both sides of it fit in the depth range.
constexpr float kShadowEyeDistance = 1000.0f;
// Below this the light runs too close to level for a patch on the ground.
constexpr float kLeastShadowDip = 0.05f;

CRenderTexture* DeviceTexture(const CTexture* record)
{
    return record ? record->texture : nullptr;
}

// One mesh: its matrix as the shader's world, the technique around the draw, its textures.
void DrawMesh(CDevice3D& device, CShader& shader, int technique, const TMatrix4& meshMatrix, const TMeshTextures& t,
              CTexture* colour, CRenderVertexBuffer* vb, CRenderIndexBuffer* ib, uint32_t stride, size_t indices,
              size_t vertices, const CModelBuffers& buffers)
{
    // The shared inputs are filled before the technique is activated, as in DrawPatchWith.
    g_shaderGlobals.world = meshMatrix;
    shader.ActivateOrDefault(technique);
    device.SetTexture(0, DeviceTexture(colour));
    if (t.bump)
        device.SetTexture(1, DeviceTexture(t.bump));
    if (t.specular)
        device.SetTexture(2, DeviceTexture(t.specular));
    const TRenderMatrix world = ToRenderMatrix(meshMatrix);
    const uint32_t triangles = static_cast<uint32_t>(indices / 3);
    const uint32_t count = static_cast<uint32_t>(vertices);
    // Long vertices are described by a declaration and short ones by a flexible format, and each
    // has its own overload.
    if (buffers.Declaration())
        device.DrawIndexedTriListWorld(world, vb, ib, stride, triangles, count, buffers.Declaration());
    else
        device.DrawIndexedTriListWorld(world, vb, ib, stride, triangles, count, buffers.VertexFormat());
    if (shader.IsActive())
        shader.Deactivate();
}

} // namespace

void DrawModelInstance(CDevice3D& device, TModelInstance& instance, const TMatrix4& world, CShader& shader, float alpha,
                       int technique)
{
    // The instance must have a current state; a state without a model is fine and draws nothing.
    TModelInstanceState& state = *instance.current;
    TModel3D* model = state.model;
    CModelBuffers* buffers = model ? ModelBuffers(*model) : nullptr;
    if (!buffers)
        return;
    device.SetMaterialColor(alpha);
    if (model->file.LongVertices())
    {
        for (int sampler = 1; sampler <= 3; ++sampler)
            device.SetSamplerFiltering(sampler, true);
        device.SetClampAddressing(3);
    }
    // Bounded by both lists, so a state that holds fewer entries than the model has meshes is not
    // read past its end.
    for (size_t i = 0; i < model->statics.size() && i < state.staticShown.size(); ++i)
    {
        const TStaticMeshDevice& mesh = buffers->Statics()[i];
        // A mesh without triangles has no buffers and is passed over here.
        if (!state.staticShown[i] || !mesh.vb || !mesh.ib)
            continue;
        const TStaticMeshData& data = model->file.staticMeshes[i];
        DrawMesh(device, shader, technique, GetMeshMatrix(state, instance.scale, data.bone, world), mesh.textures,
                 buffers->StaticColour(i, instance.variantSlot), mesh.vb, mesh.ib, model->statics[i].stride,
                 data.indices.size(), data.vertices.size(), *buffers);
    }
    for (size_t i = 0; i < model->skinned.size() && i < state.skinned.size(); ++i)
    {
        const TSkinnedMeshDevice& mesh = buffers->Skinned()[i];
        if (!state.skinned[i].draw || !mesh.ib)
            continue;
        // May upload vertices to the device as a side effect; null means this entry has no
        // skinning to show.
        CRenderVertexBuffer* vb = buffers->SkinnedBuffer(i, state.skinned[i]);
        if (!vb)
            continue;
        const TSkinnedMeshData& data = model->file.skinnedMeshes[i];
        // Takes the plain world matrix, since skinning has already put the vertices in their posed
        // places; static meshes need their bone's matrix instead.
        DrawMesh(device, shader, technique, world, mesh.textures, buffers->SkinnedColour(i, instance.variantSlot), vb,
                 mesh.ib, model->skinned[i].stride, data.indices.size(), data.vertices.size(), *buffers);
    }
}

void ForEachNormalLine(const TModelInstance& instance, const TMatrix4& world, bool skinned, float length,
                       const std::function<void(const TVec3& from, const TVec3& to)>& line)
{
    const TModelInstanceState& state = *instance.current;
    const TModel3D* model = state.model;
    if (!model)
        return;
    for (size_t i = 0; i < model->statics.size() && i < state.staticShown.size(); ++i)
    {
        const TStaticMeshBuffers& mesh = model->statics[i];
        if (!state.staticShown[i] || !mesh.showNormals)
            continue;
        const TMatrix4 matrix = GetMeshMatrix(state, instance.scale, model->file.staticMeshes[i].bone, world);
        // Points come in from-to pairs, and an odd last point is ignored: five points give two
        // lines.
        for (size_t end = 0; end + 1 < mesh.normalLines.size(); end += 2)
            line(TransformPoint(mesh.normalLines[end], matrix), TransformPoint(mesh.normalLines[end + 1], matrix));
    }
    // The flag sits in the loop condition, so a false `skinned` skips the whole loop.
    for (size_t i = 0; skinned && i < model->skinned.size() && i < state.skinned.size(); ++i)
    {
        const TSkinnedMeshBuffers& mesh = model->skinned[i];
        const int32_t buffer = state.skinned[i].buffer;
        if (!state.skinned[i].draw || buffer < 0 || static_cast<size_t>(buffer) >= mesh.pool.size())
            continue;
        // Position and normal lead every vertex of the skinned array.
        const std::vector<float>& vertices = mesh.pool[static_cast<size_t>(buffer)];
        // A 32-byte stride gives steps of 8 floats. The minimum of 6 keeps the loop moving forward
        // if the stride is zero.
        const size_t floats = std::max<size_t>(mesh.stride / sizeof(float), 6);
        for (size_t v = 0; v + 6 <= vertices.size(); v += floats)
        {
            const TVec3 at{vertices[v], vertices[v + 1], vertices[v + 2]};
            const TVec3 normal{vertices[v + 3], vertices[v + 4], vertices[v + 5]};
            // The length is added before the transform, so a scale in the world matrix stretches
            // the lines as well.
            line(TransformPoint(at, world), TransformPoint(Vec3AddScaled(at, normal, length), world));
        }
    }
}

TShadowView MakeShadowView(const TVec3& origin, const TVec3& lightDirection, float shadowSize)
{
    TShadowView v;
    v.size = shadowSize;
    v.target = {origin.x, origin.y, origin.z + 0.5f * shadowSize};
    v.forward = Vec3NormalizedOr(lightDirection, {0.0f, 0.0f, -1.0f}, 1e-6f);
    // Within about 8 degrees of vertical the z axis is nearly parallel to the light and would
    // leave almost nothing to build `up` from, so y takes its place.
    const TVec3 reference = std::fabs(v.forward.z) > 0.99f ? TVec3{0.0f, 1.0f, 0.0f} : TVec3{0.0f, 0.0f, 1.0f};
    // Removes the part of the reference that runs along the light, which leaves `up` at right
    // angles to it. For a light straight down, `up` is (0, 1, 0).
    v.up = Vec3NormalizedOr(Vec3AddScaled(reference, v.forward, -Vec3Dot(reference, v.forward)), {0.0f, 1.0f, 0.0f},
                            1e-6f);
    v.right = Vec3Cross(v.up, v.forward);
    v.view = BuildLookAtMatrix(Vec3AddScaled(v.target, v.forward, -kShadowEyeDistance), v.right, v.up, v.forward);
    const float nearPlane = 1.0f, farPlane = 2.0f * kShadowEyeDistance + shadowSize;
    // Maps half the size to the edge of the view: at size 200 the scale is 0.01, so an offset of
    // 100 lands on 1. A size of zero or less gives 0 instead of a division by zero.
    const float scale = shadowSize > 0.0f ? 2.0f / shadowSize : 0.0f;
    v.projection = TMatrix4{};
    v.projection.At(0, 0) = scale;
    v.projection.At(1, 1) = scale;
    // Together with the term below this maps the near plane to depth 0 and the far plane to 1. At
    // size 200 the far plane is 2200, and the target, 1000 away, gets 999 / 2199, about 0.45.
    v.projection.At(2, 2) = 1.0f / (farPlane - nearPlane);
    v.projection.At(3, 2) = -nearPlane / (farPlane - nearPlane);
    v.projection.At(3, 3) = 1.0f;
    return v;
}

TRenderTargetItem* RenderModelShadow(CDevice3D& device, CRenderTargetPool& pool, TModelInstance& instance,
                                     const TMatrix4& world, const TVec3& lightDirection, CShader& shader, int32_t frame)
{
    // The instance is passed as the key of the request, and a negative texture size counts as 0.
    TRenderTargetItem* item =
        pool.Acquire(TextureSizeToIndex(static_cast<uint32_t>(std::max(instance.shadowTexSize, 0))), &instance);
    if (!item)
        return nullptr;
    item->lastUseFrame = frame;
    // The fourth row of the world matrix is its translation, which is the instance's origin.
    const TShadowView light =
        MakeShadowView({world.At(3, 0), world.At(3, 1), world.At(3, 2)}, lightDirection, instance.shadowSize);
    // Non-zero means failure, and then there is nothing to pop.
    if (device.PushViewProjection(ToRenderMatrix(light.projection), ToRenderMatrix(light.view)))
        return nullptr;
    if (device.BeginRenderToTexture(item->texture) == 0)
    {
        DrawModelInstance(device, instance, world, shader, 1.0f, TECH_GENSHADOW);
        device.EndRenderToTexture();
    }
    // Runs whether or not the target could be begun, to match the push above.
    device.PopViewProjection();
    return item;
}

bool ShadowPatchCorners(const TShadowView& view, float groundZ, TVec3 corners[4])
{
    // Refuses light that points upwards too. Written as a negated test so that a NaN also fails;
    // passing it keeps the division below away from zero.
    if (!(view.forward.z < -kLeastShadowDip))
        return false;
    static const float kUv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 4; ++i)
    {
        // v grows downwards while `up` grows upwards, hence the swapped sign: at size 200, (u, v)
        // = (0, 0) is x = -100, y = 100.
        const float x = (kUv[i][0] - 0.5f) * view.size, y = (0.5f - kUv[i][1]) * view.size;
        const TVec3 onPlane = Vec3AddScaled(Vec3AddScaled(view.target, view.right, x), view.up, y);
        // Slides the point along the light until its z is groundZ. With forward (0.6, 0, -0.8) and
        // a point at z 100 over ground 0, the distance is -100 / -0.8 = 125, which moves x by 75.
        // A point below the ground slides back towards the light.
        corners[i] = Vec3AddScaled(onPlane, view.forward, (groundZ - onPlane.z) / view.forward.z);
    }
    return true;
}

void ShadowPatchVertices(const TVec3 corners[4], TShadowPatchVertex out[4])
{
    // Must keep the same order as the table in ShadowPatchCorners, or the texture turns or mirrors
    // on the ground.
    static const float kUv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 4; ++i)
        out[i] = {corners[i].x, corners[i].y, corners[i].z, kUv[i][0], kUv[i][1]};
}

namespace
{
// Sets the patch's blending, technique, texture and depth bias, runs `draw`, and puts the
// device's state back.
template <class TDraw>
void DrawPatchWith(CDevice3D& device, CShader& shader, CRenderTexture* texture, float strength, const TDraw& draw)
{
    CRenderDevice* render = device.Render();
    // These three states are read first because they are restored to what the caller had; depth
    // bias and addressing go back to fixed values instead.
    const uint32_t blend = render->GetRenderState(ERenderState::AlphaBlendEnable);
    const uint32_t source = render->GetRenderState(ERenderState::SrcBlend);
    const uint32_t destination = render->GetRenderState(ERenderState::DestBlend);
    render->SetRenderState(ERenderState::AlphaBlendEnable, 1);
    render->SetRenderState(ERenderState::SrcBlend, kBlendSrcAlpha);
    render->SetRenderState(ERenderState::DestBlend, kBlendInvSrcAlpha);
    // The corners are already in world space.
    g_shaderGlobals.world = kIdentityMatrix;
    // In this technique the shared `shadowSize` input carries the strength, not a size in units.
    g_shaderGlobals.shadowSize = strength;
    // Width of one texel in texture coordinates, 1/512 for a 512 wide texture; 0 without a
    // texture.
    g_shaderGlobals.shadowTexelSize = texture && texture->Width() ? 1.0f / static_cast<float>(texture->Width()) : 0.0f;
    shader.Activate(TECH_SHADOW);
    device.SetTexture(0, texture);
    // Keeps filtering at the patch's border from pulling in texels of the opposite edge.
    device.SetClampAddressing(0);
    device.SetDepthBias(kOnGroundDepthBias);
    draw();
    device.SetDepthBias(0.0f);
    if (shader.IsActive())
        shader.Deactivate();
    device.SetWrapAddressing(0);
    render->SetRenderState(ERenderState::AlphaBlendEnable, blend);
    render->SetRenderState(ERenderState::SrcBlend, source);
    render->SetRenderState(ERenderState::DestBlend, destination);
}
} // namespace

void DrawModelShadowPatch(CDevice3D& device, CShader& shader, CRenderTexture* texture, const TVec3 corners[4],
                          float strength)
{
    // Spells the two triangles out as six vertices, so this one-off draw needs no index buffer.
    static const int kOrder[6] = {0, 1, 2, 0, 2, 3};
    TShadowPatchVertex quad[4];
    ShadowPatchVertices(corners, quad);
    TShadowPatchVertex vertices[6];
    for (int i = 0; i < 6; ++i)
        vertices[i] = quad[kOrder[i]];
    CRenderVertexBuffer* vb = nullptr;
    // Non-zero means the buffer was not made, so there is nothing to draw.
    if (device.CreateDynamicVB(&vb, 6, sizeof(TShadowPatchVertex), kShadowPatchFormat, vertices))
        return;
    DrawPatchWith(
        device, shader, texture, strength,
        [&]
        { device.DrawTriListWorld(TRenderMatrix::Identity(), vb, sizeof(TShadowPatchVertex), 2, kShadowPatchFormat); });
    // The buffer belongs to this call alone and is not registered with the device, so it is
    // released here.
    vb->Release();
}

void DrawModelShadowPatch(CDevice3D& device, CShader& shader, CRenderTexture* texture, CRenderVertexBuffer* vb,
                          CRenderIndexBuffer* ib, float strength)
{
    if (!vb || !ib || !device.Render())
        return;
    DrawPatchWith(device, shader, texture, strength,
                  [&]
                  {
                      // Two triangles over four vertices; the caller's buffers are used but not
                      // released.
                      device.DrawIndexedTriListWorld(TRenderMatrix::Identity(), vb, ib, sizeof(TShadowPatchVertex), 2,
                                                     4, kShadowPatchFormat);
                  });
}
