// The world device's terrain: the static mesh buffers, the texture tiles read from their DDS
// files, the terrain shader's techniques over runs of patches, and the sea patches' water.
#include "Graphics/Device3D.h"
#include "Graphics/GraphicsMgr.h"
#include "Graphics/Shader.h"
#include "Graphics/Texture.h"
#include "Graphics/World/GRWorldDevice3D.h"
#include "Graphics/World/TerrainMesh.h"
#include "Graphics/World/WorldVertexBuffer.h"

using namespace Platform;

namespace
{
// Given both when a sea buffer is made and when it is bound, and the two must agree. The terrain's
// own vertices pass 0 instead.
constexpr uint32_t kSeaFormat = kVfXYZ | kVfTex1;
constexpr uint32_t kNeutralStage = 0x00808080u;

// The stage's picture, or the neutral one.
CRenderTexture* PictureOf(CTexture* texture, CGRWBuffer& neutral)
{
    // A texture object without a loaded picture counts as none. `neutral` must really be a
    // CWorldPicture, as the cast does not check it.
    return texture && texture->texture ? texture->texture : static_cast<CWorldPicture&>(neutral).texture;
}
} // namespace

float CGRWorldDevice3D::FreeTextureMemoryMB() const
{
    return m_device.TextureMemoryMB();
}

std::unique_ptr<CGRWBuffer> CGRWorldDevice3D::CreateTerrainBuffers(const TTerrainVertex* vertices, uint32_t vertexCount,
                                                                   const uint16_t* indices, uint32_t indexCount)
{
    return MakeStaticMesh(m_device, vertices, vertexCount, sizeof(TTerrainVertex), 0, indices, indexCount);
}

// Null comes back when the device reports no error and yet there is no vertex buffer. A device
// error gives an object without counts instead, so a caller has to look at more than the pointer.
// With no device or no vertices, the base class does the work.
std::unique_ptr<CGRWBuffer>
CGRWorldDevice3D::CreateTerrainBuffersInPlace(uint32_t vertexCount, const std::function<bool(TTerrainVertex*)>& fill,
                                              const std::vector<uint16_t>& indices)
{
    // The vertices are read where the GPU keeps them, never held whole in memory.
    if (!m_device.Render() || vertexCount == 0)
        return CGRWorldDevice::CreateTerrainBuffersInPlace(vertexCount, fill, indices);
    auto buffers = std::make_unique<CStaticMeshBuffers>();
    // Adapts the typed callback to the device's untyped store. It holds `fill` by reference, so it
    // must not be used after this method returns.
    const auto fillVertices = [&fill](void* store) { return fill(static_cast<TTerrainVertex*>(store)); };
    if (m_device.CreateStaticVBInPlace(&buffers->vb, vertexCount, sizeof(TTerrainVertex), 0, fillVertices))
        return buffers;
    if (!buffers->vb)
        return nullptr;
    const uint32_t indexCount = static_cast<uint32_t>(indices.size());
    if (indexCount == 0 || m_device.CreateIndexBuffer16(&buffers->ib, indexCount, indices.data()))
        return buffers;
    // The counts are stored only once both buffers exist; an empty or failed index buffer returns
    // before this point.
    buffers->vertices = vertexCount;
    buffers->indices = indexCount;
    return buffers;
}

// The result of the load is not passed on: the caller gets a picture object whether or not the
// file could be read.
std::unique_ptr<CGRWBuffer> CGRWorldDevice3D::LoadTerrainTexture(const char* path)
{
    auto texture = std::make_unique<CWorldPicture>();
    if (m_device.Render())
        m_device.LoadDdsTexture(path, &texture->texture);
    return texture;
}

// Makes the picture at the first call and keeps it in `slot`, which owns it; callers must not
// release the pointer. `argb` counts only at that first call: a later call with another colour
// still gets the first picture, so each colour needs its own slot.
CRenderTexture* CGRWorldDevice3D::PlainPicture(std::unique_ptr<CGRWBuffer>& slot, uint32_t argb)
{
    if (!slot)
        slot = MakePlainPicture(m_device, argb);
    return static_cast<CWorldPicture&>(*slot).texture;
}

// PlainPicture is called for its effect of filling the slot, which is then handed out as the
// buffer that PictureOf expects.
CGRWBuffer& CGRWorldDevice3D::NeutralStage()
{
    PlainPicture(m_neutralStage, kNeutralStage);
    return *m_neutralStage;
}

// Sets up everything the runs share: pictures, stream, indices, shader values and technique.
// DrawTerrainRun binds none of these itself, so its calls belong between this and EndTerrain, with
// SetTerrainTile changing the tile in between.
void CGRWorldDevice3D::BeginTerrain(CGRWBuffer& buffers, const TTerrainPassSetup& setup)
{
    auto& mesh = static_cast<CStaticMeshBuffers&>(buffers);
    if (!mesh.vb || !m_device.Render())
        return;
    CGRWBuffer& neutral = NeutralStage();
    for (int stage = 0; stage < 4; ++stage)
    {
        m_device.SetSamplerFiltering(stage, true);
        // Stage 0 takes the tiles. Clamping keeps the filtering at a tile's border from blending
        // in its opposite edge, while the other stages repeat their pictures.
        if (stage == 0)
            m_device.SetClampAddressing(stage);
        else
            m_device.SetWrapAddressing(stage);
        m_device.SetTexture(stage, PictureOf(setup.stages[stage], neutral));
    }
    if (m_device.BindStream(TRenderMatrix::Identity(), mesh.vb, sizeof(TTerrainVertex), 0) ||
        !CheckDeviceCall(m_device.Render()->SetIndices(mesh.ib), "SetIndices"))
        return;
    // The shared shader values are filled in before the technique is activated, so that it starts
    // with this pass's distances and grid.
    g_shaderGlobals.paramA = setup.vertWorldDist;
    g_shaderGlobals.paramB = setup.vertTexDist;
    for (int i = 0; i < 3; ++i)
        g_shaderGlobals.supplyGrid[i] = setup.supplyGrid[i];
    m_terrainShader = LoadedShader(m_graphics, SHADER_TERRAIN);
    if (m_terrainShader)
        m_terrainShader->Activate(setup.technique);
}

// Changes only the picture on stage 0; the filtering and clamping set by BeginTerrain stay in
// force.
void CGRWorldDevice3D::SetTerrainTile(CGRWBuffer& texture)
{
    m_device.SetTexture(0, static_cast<CWorldPicture&>(texture).texture);
}

// The device adds `baseVertex` to each index, so 16-bit indices can reach any part of a large
// mesh: index 5 with base 70000 reads vertex 70005. A run reads three indices per triangle from
// `firstIndex` on.
void CGRWorldDevice3D::DrawTerrainRun(uint32_t baseVertex, uint32_t vertexCount, uint32_t firstIndex,
                                      uint32_t triangles)
{
    if (!m_device.Render() || triangles == 0)
        return;
    CheckDeviceCall(m_device.Render()->DrawIndexedPrimitive(EPrimitive::TriangleList, static_cast<int>(baseVertex), 0,
                                                            vertexCount, firstIndex, triangles),
                    "DrawIndexedPrimitive");
}

// Unbinds all four stages and returns stage 0 to wrapping, the only addressing that BeginTerrain
// set differently from the other stages. It does so even when no shader was activated.
void CGRWorldDevice3D::EndTerrain()
{
    if (m_terrainShader && m_terrainShader->IsActive())
        m_terrainShader->Deactivate();
    m_terrainShader = nullptr;
    for (int stage = 0; stage < 4; ++stage)
        m_device.SetTexture(stage, nullptr);
    m_device.SetWrapAddressing(0);
}

std::unique_ptr<CGRWBuffer> CGRWorldDevice3D::CreateSeaBuffers(const TGroundVertex* vertices, uint32_t vertexCount,
                                                               const uint16_t* indices, uint32_t indexCount)
{
    return MakeStaticMesh(m_device, vertices, vertexCount, sizeof(TGroundVertex), kSeaFormat, indices, indexCount);
}

// Draws each patch whole, with its own buffers, under one activation of the terrain shader's water
// technique. The entries of `patches` must not be null, since each is dereferenced before its
// buffer is tested.
void CGRWorldDevice3D::DrawSea(CGRWBuffer* const* patches, size_t count, CTexture* seaColour, CTexture* seaNoise)
{
    CRenderDevice* render = m_device.Render();
    if (!render || count == 0)
        return;
    // The water leaves no depth behind, so it does not hide what is drawn after it; the last line
    // turns depth writes on again.
    render->SetRenderState(ERenderState::ZWriteEnable, 0);
    m_device.SetWrapAddressing(0);
    m_device.SetWrapAddressing(1);
    CGRWBuffer& neutral = NeutralStage();
    m_device.SetTexture(0, PictureOf(seaColour, neutral));
    m_device.SetTexture(1, PictureOf(seaNoise, neutral));
    CShader* shader = LoadedShader(m_graphics, SHADER_TERRAIN);
    if (shader)
        shader->Activate(TECH_WATER);
    for (size_t i = 0; i < count; ++i)
    {
        auto& sea = static_cast<CStaticMeshBuffers&>(*patches[i]);
        // A patch that cannot be bound is passed over rather than ending the method, so the others
        // are still drawn and the states below are still restored.
        if (!sea.vb || m_device.BindStream(TRenderMatrix::Identity(), sea.vb, sizeof(TGroundVertex), kSeaFormat) ||
            !CheckDeviceCall(render->SetIndices(sea.ib), "SetIndices"))
            continue;
        // The stored index count gives the triangles: 96 indices make 32.
        CheckDeviceCall(render->DrawIndexedPrimitive(EPrimitive::TriangleList, 0, 0, sea.vertices, 0, sea.indices / 3),
                        "DrawIndexedPrimitive");
    }
    if (shader && shader->IsActive())
        shader->Deactivate();
    m_device.SetTexture(0, nullptr);
    m_device.SetTexture(1, nullptr);
    render->SetRenderState(ERenderState::ZWriteEnable, 1);
}
