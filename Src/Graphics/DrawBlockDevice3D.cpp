/*
 * Carries out the draw blocks' requests on the graphics device. In a frame BeginBlocks sets the
 * shared state, each block that has vertices then sets its clip and filtering and draws, and
 * EndBlocks puts multisampling, linear filtering and the full viewport back. CreateBuffer and Fill
 * run whenever a block writes its vertices, which can also happen between two draws if a buffer
 * was lost. A nonzero result from SetClip tells the block to skip its draw.
 */
#include "Graphics/DrawBlockDevice3D.h"

#include "Graphics/Device3D.h"
#include "Graphics/GraphicsMgr.h"
#include "Graphics/TexBlockMgr.h"

#include <algorithm>

using namespace Platform;

namespace
{
// A block's vertex buffer, its field registered with the device so that a reset releases it.
class CBlockBuffer3D final : public CDrawBlockBuffer
{
public:
    // The device gets the address of the field, not of a buffer, so registration works while vb is
    // still null. The object must stay at one address for this, hence no copying.
    explicit CBlockBuffer3D(CDevice3D& device) : m_device(device) { m_device.RegisterDefaultPoolResource(0, &vb); }
    ~CBlockBuffer3D() override
    {
        // Unregistering comes first, so the device never holds the address of a destroyed field.
        // After a reset vb is null and there is nothing left to release.
        m_device.UnregisterDefaultPoolResource(0, &vb);
        if (vb)
            vb->Release();
    }
    CBlockBuffer3D(const CBlockBuffer3D&) = delete;
    CBlockBuffer3D& operator=(const CBlockBuffer3D&) = delete;

    bool Lost() const override { return vb == nullptr; }

    CRenderVertexBuffer* vb = nullptr;

private:
    CDevice3D& m_device;
};

CRenderVertexBuffer* VertexBuffer(const TDrawBlock& block)
{
    // The cast relies on every block buffer having come from CreateBuffer below. Null means either
    // no buffer yet or one lost to a reset.
    auto* buffer = static_cast<CBlockBuffer3D*>(block.Buffer());
    return buffer ? buffer->vb : nullptr;
}
} // namespace

CDrawBlockDevice3D::CDrawBlockDevice3D(CGraphicsMgr& graphics) : m_graphics(graphics), m_device(graphics.Device())
{
}

std::unique_ptr<CDrawBlockBuffer> CDrawBlockDevice3D::CreateBuffer(const TDrawBlock&, uint32_t vertices,
                                                                   uint32_t stride, uint32_t format)
{
    CRenderDevice* render = m_device.Render();
    if (!render)
        return nullptr;
    auto buffer = std::make_unique<CBlockBuffer3D>(m_device);
    // The size is in bytes: 8 textured vertices of 28 bytes need 224. On failure the holder is
    // destroyed on return, which also unregisters its field.
    if (!CheckDeviceCall(render->CreateVertexBuffer(vertices * stride, kUsageDynamic | kUsageWriteOnly, format,
                                                    EPool::Default, &buffer->vb),
                         "CreateVertexBuffer", "draw block"))
        return nullptr;
    return buffer;
}

int CDrawBlockDevice3D::Fill(const TDrawBlock&, CDrawBlockBuffer& buffer, const void* data, uint32_t bytes)
{
    return m_device.LockDynamicVB(static_cast<CBlockBuffer3D&>(buffer).vb, bytes, data);
}

int CDrawBlockDevice3D::ReserveQuads(int32_t quads)
{
    return m_graphics.ReserveScratchBuffer(quads);
}

void CDrawBlockDevice3D::BeginBlocks()
{
    CRenderDevice* render = m_device.Render();
    if (!render)
        return;
    m_device.SetWorldTransform(TRenderMatrix::Identity());
    render->SetIndices(m_graphics.SharedQuadIB());
    render->SetRenderState(ERenderState::MultisampleAntialias, 0);
}

void CDrawBlockDevice3D::EndBlocks()
{
    CRenderDevice* render = m_device.Render();
    if (!render)
        return;
    render->SetRenderState(ERenderState::MultisampleAntialias, 1);
    m_device.SetSamplerFiltering(0, true);
    m_device.RestoreFullViewport();
}

int CDrawBlockDevice3D::SetClip(const TClipGroup* group)
{
    if (!group)
        return m_device.RestoreFullViewport();
    // The viewport is the part of the rectangle on the back buffer; an empty one shows nothing.
    const TScreenRect& r = group->rect;
    // Sums are made in 64 bits so that x + w cannot overflow. With x = -10, w = 50 and a back
    // buffer 800 wide, left is 0 and right is 40, a viewport 40 wide.
    const int64_t left = std::max<int64_t>(r.x, 0), top = std::max<int64_t>(r.y, 0);
    const int64_t right = std::min<int64_t>(int64_t{r.x} + r.w, m_device.BackBufferWidth());
    const int64_t bottom = std::min<int64_t>(int64_t{r.y} + r.h, m_device.BackBufferHeight());
    if (right <= left || bottom <= top)
        return 1;
    return m_device.SetViewportRect(static_cast<uint32_t>(left), static_cast<uint32_t>(top),
                                    static_cast<uint32_t>(right - left), static_cast<uint32_t>(bottom - top));
}

void CDrawBlockDevice3D::SetFiltering(bool linear)
{
    m_device.SetSamplerFiltering(0, linear);
}

void CDrawBlockDevice3D::RestoreTexture(TTexBlock& block)
{
    block.UploadImage(m_device);
}

int CDrawBlockDevice3D::Draw(const TDrawBlock& block, EDrawBlockPrimitive primitive, CRenderTexture* texture)
{
    CRenderVertexBuffer* vb = VertexBuffer(block);
    const auto count = static_cast<uint32_t>(block.VertexCount());
    if (!vb || m_device.SetTexture(0, texture) != 0)
        return 1;
    // Stride and format must match what TDrawBlock::FillVertices chose for the kind. Twelve
    // vertices make 3 quads, 6 lines or 4 triangles.
    switch (primitive)
    {
    case EDrawBlockPrimitive::TexturedQuads:
        return m_graphics.DrawQuads(vb, sizeof(TVertex2DTex), count / 4, kVertex2DTexFormat);
    case EDrawBlockPrimitive::ColouredQuads:
        return m_graphics.DrawQuads(vb, sizeof(TVertex2DColor), count / 4, kVertex2DColorFormat);
    case EDrawBlockPrimitive::Lines:
        return m_device.DrawLineList(vb, sizeof(TVertex2DColor), count / 2, kVertex2DColorFormat);
    case EDrawBlockPrimitive::Triangles:
        return m_device.DrawTriList(vb, sizeof(TVertex2DColor), count / 3, kVertex2DColorFormat);
    }
    return 1;
}
