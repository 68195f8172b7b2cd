// The world device's batched draws: the sprites and bars blocks' dynamic buffers, drawn in runs
// that 16-bit indices can address, and the instanced draws of static model copies from a
// model's packed buffers.
#include "DevTools/DebugDrawMgr.h"
#include "Graphics/BlockQuads.h"
#include "Graphics/Device3D.h"
#include "Graphics/GraphicsMgr.h"
#include "Graphics/ModelDevice.h"
#include "Graphics/TexBlockMgr.h"
#include "Graphics/Texture.h"
#include "Graphics/Vertex2D.h"
#include "Graphics/World/GRWorldDevice3D.h"
#include "Graphics/World/WorldVertexBuffer.h"

#include <algorithm>
#include <vector>

using namespace Platform;

namespace
{
// Must describe the layout of TSpriteVertex, because the same buffer is filled with those
// structures and drawn with this format.
constexpr uint32_t kSpriteFormat = kVfXYZ | kVfDiffuse | kVfTex1;
// Bars whose four outline vertices 16-bit indices can address in one run.
constexpr uint32_t kBarsPerRun = 8192;

// DrawSprites casts its buffer to this type without a check, so it may only be given buffers from
// CreateSpriteBuffer.
class CSpriteBuffer final : public CGRWBuffer
{
public:
    // The size is counted in vertices, four to a sprite, whereas CBarBuffers below is sized in
    // whole bars.
    CSpriteBuffer(CDevice3D& device, uint32_t vertices)
        : vertexBuffer(device, vertices * static_cast<uint32_t>(sizeof(TSpriteVertex)), kSpriteFormat)
    {
    }
    CWorldVertexBuffer vertexBuffer;
};

class CBarBuffers final : public CGRWBuffer
{
public:
    // A bar takes eight fill vertices (two quads) and four outline corners, so 100 bars need 800
    // and 400 vertices.
    CBarBuffers(CDevice3D& device, uint32_t bars)
        : fill(device, bars * 8 * static_cast<uint32_t>(sizeof(TBarVertex)), kVertex2DColorFormat),
          outline(device, bars * 4 * static_cast<uint32_t>(sizeof(TBarVertex)), kVertex2DColorFormat)
    {
        // The outline indices of one run: (0, 1), (1, 2), (2, 3), (3, 0) for each bar.
        const uint32_t run = std::min(bars, kBarsPerRun);
        // Only one run of indices is kept, as later runs reuse it with a higher base vertex. A
        // full run has 8,192 * 4 = 32,768 corners, so its highest index is 32,767 and fits in 16
        // bits.
        std::vector<uint16_t> indices(size_t{run} * 8);
        for (uint32_t b = 0; b < run; ++b)
            for (uint32_t k = 0; k < 4; ++k)
            {
                indices[b * 8 + k * 2] = static_cast<uint16_t>(b * 4 + k);
                // The remainder closes the outline: for bar 1 the pairs are (4, 5), (5, 6), (6, 7)
                // and (7, 4).
                indices[b * 8 + k * 2 + 1] = static_cast<uint16_t>(b * 4 + (k + 1) % 4);
            }
        // With no bars there is no index buffer, and DrawBars then returns early on the null
        // pointer.
        if (run > 0)
            device.CreateIndexBuffer16(&outlineIndices, static_cast<uint32_t>(indices.size()), indices.data());
    }
    ~CBarBuffers() override
    {
        // The index buffer is held by a raw pointer and owned here. It is null if the object was
        // made for zero bars.
        if (outlineIndices)
            outlineIndices->Release();
    }
    // A copy would hold the same index buffer pointer and release it a second time.
    CBarBuffers(const CBarBuffers&) = delete;
    CBarBuffers& operator=(const CBarBuffers&) = delete;

    CWorldVertexBuffer fill, outline;
    CRenderIndexBuffer* outlineIndices = nullptr;
};

// The first mesh of a batch in model order.
int FirstMeshOf(const TStaticBatch& batch)
{
    // Looks only at the front of each list, so both must be kept in ascending mesh order. A batch
    // with neither kind of mesh gives -1, which DrawModelBatch turns into no picture.
    if (batch.unattached.empty())
        return batch.attached.empty() ? -1 : batch.attached.front();
    return batch.attached.empty() ? batch.unattached.front()
                                  : std::min(batch.unattached.front(), batch.attached.front());
}
} // namespace

std::unique_ptr<CGRWBuffer> CGRWorldDevice3D::CreateSpriteBuffer(uint32_t vertices)
{
    return std::make_unique<CSpriteBuffer>(m_device, vertices);
}

void CGRWorldDevice3D::DrawSprites(CGRWBuffer& buffer, TTexBlock* block, const TSpriteVertex* vertices,
                                   uint32_t sprites)
{
    CWorldVertexBuffer& vb = static_cast<CSpriteBuffer&>(buffer).vertexBuffer;
    // The whole set of sprites is written anew for each draw, four corners each; if the fill
    // fails, nothing is drawn.
    if (sprites == 0 || !vb.Fill(vertices, sprites * 4 * static_cast<uint32_t>(sizeof(TSpriteVertex))))
        return;
    DrawBlockQuads(m_graphics, block, vb.vb, sizeof(TSpriteVertex), sprites, kSpriteFormat);
}

std::unique_ptr<CGRWBuffer> CGRWorldDevice3D::CreateBarBuffers(uint32_t bars)
{
    return std::make_unique<CBarBuffers>(m_device, bars);
}

void CGRWorldDevice3D::DrawBars(CGRWBuffer& buffers, const TBarVertex* fill, const TBarVertex* outline, uint32_t bars)
{
    auto& b = static_cast<CBarBuffers&>(buffers);
    const auto stride = static_cast<uint32_t>(sizeof(TBarVertex));
    // Both buffers are filled before anything is drawn, so a failed outline fill also leaves out
    // the bars' fills.
    if (bars == 0 || !b.outlineIndices || !b.fill.Fill(fill, bars * 8 * stride) ||
        !b.outline.Fill(outline, bars * 4 * stride))
        return;
    // Bars carry only vertex colours, so a picture left on stage 0 by an earlier draw must not
    // reach them.
    m_device.SetTexture(0, nullptr);
    // Two quads a bar (empty and filled part) through the shared quad indices, in runs of 8,192 bars.
    if (m_graphics.DrawQuads(b.fill.vb, stride, bars * 2, kVertex2DColorFormat))
        return;
    // Outlines come after the fills so that their lines lie on top. BindStream reports failure
    // with a nonzero value, while CheckDeviceCall returns true on success.
    if (m_device.BindStream(TRenderMatrix::Identity(), b.outline.vb, stride, kVertex2DColorFormat) ||
        !CheckDeviceCall(m_device.Render()->SetIndices(b.outlineIndices), "SetIndices"))
        return;
    // The base vertex moves the same indices along the buffer. With 10,000 bars the first run
    // draws 8,192 from vertex 0 and the second draws 1,808 from vertex 32,768, with four lines for
    // each bar.
    for (uint32_t first = 0; first < bars; first += kBarsPerRun)
    {
        const uint32_t count = std::min(bars - first, kBarsPerRun);
        if (!CheckDeviceCall(m_device.Render()->DrawIndexedPrimitive(EPrimitive::LineList, static_cast<int>(4 * first),
                                                                     0, 4 * count, 0, 4 * count),
                             "DrawIndexedPrimitive"))
            return;
    }
}

void CGRWorldDevice3D::BeginModelBatches(TModel3D& model, const float lightColour[4], const float ambientColour[4])
{
    // The colours are copied into the globals, so the caller's arrays need not outlive this call.
    std::copy(lightColour, lightColour + 4, g_shaderGlobals.lightColour);
    std::copy(ambientColour, ambientColour + 4, g_shaderGlobals.ambientColour);
    CModelBuffers* buffers = ModelBuffers(model);
    if (!buffers || !buffers->PackedVertices() || !buffers->PackedIndices() || !m_device.Render())
        return;
    // DrawModelBatch binds no buffers itself and relies on these staying bound. Call this once
    // before a model's batches, with no draw that binds other buffers in between.
    if (m_device.BindStream(TRenderMatrix::Identity(), buffers->PackedVertices(),
                            static_cast<uint32_t>(kPackedVertexBytes), 0) ||
        !CheckDeviceCall(m_device.Render()->SetIndices(buffers->PackedIndices()), "SetIndices"))
        return;
    m_device.SetSamplerFiltering(0, true);
}

void CGRWorldDevice3D::DrawModelBatch(TModel3D& model, size_t batch, int32_t variantSlot,
                                      const TShaderInstance* records, uint32_t recordCount, uint32_t copies)
{
    CModelBuffers* buffers = ModelBuffers(model);
    if (!buffers || !buffers->PackedVertices() || batch >= model.batches.size() || copies == 0 || !m_device.Render())
        return;
    const TStaticBatch& b = model.batches[batch];
    const int mesh = FirstMeshOf(b);
    const bool fixedPicture = g_pDebugDrawMgr && g_pDebugDrawMgr->Option(DBGOPT_FIXED_MODEL_TEXTURE);
    // The debug option needs the texture manager; without it the batch keeps its usual picture.
    // That picture is the one of the batch's first mesh in the given variant, and it serves the
    // whole batch.
    const CTexture* picture = fixedPicture && m_graphics.Textures() ? m_graphics.Textures()->NeutralColor()
                              : mesh >= 0 ? buffers->StaticColour(static_cast<size_t>(mesh), variantSlot)
                                          : nullptr;
    m_device.SetTexture(0, picture ? picture->texture : nullptr);
    // Only the pointer is stored, so the records must stay valid until the draw below is done.
    g_shaderGlobals.instances = records;
    g_shaderGlobals.instanceCount = static_cast<int32_t>(std::min<uint32_t>(recordCount, kMaxShaderInstances));
    CShader* shader = LoadedShader(m_graphics, SHADER_3DMODEL);
    if (shader)
    {
        // The instance records and their count must be in the globals before the technique is
        // activated.
        shader->Activate(TECH_INSTANCING);
        m_graphics.Shaders()->current = shader;
    }
    // The packed buffers must hold the batch's copies one after another from firstVertex and
    // firstIndex, as a single call draws them all. A batch of 120 indices in 5 copies gives 120 *
    // 5 / 3 = 200 triangles.
    CheckDeviceCall(m_device.Render()->DrawIndexedPrimitive(EPrimitive::TriangleList, static_cast<int>(b.firstVertex),
                                                            0, b.vertexTotal * copies, b.firstIndex,
                                                            b.indexTotal * copies / 3),
                    "DrawIndexedPrimitive");
    if (shader && shader->IsActive())
        shader->Deactivate();
    // Cleared whenever it was set above, even if the technique never became active.
    if (shader)
        m_graphics.Shaders()->current = nullptr;
    // The records belong to the caller, so the pointer must not remain for a later draw to read.
    g_shaderGlobals.instances = nullptr;
    g_shaderGlobals.instanceCount = 0;
}
