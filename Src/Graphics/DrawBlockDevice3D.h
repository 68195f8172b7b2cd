// The draw blocks' device in the program: block vertex buffers are dynamic default-pool buffers
// registered with the graphics device (a reset releases them and the blocks rebuild them when
// they next draw), quads are drawn with the graphics manager's shared quad indices, and clip
// groups become viewports. Failed device calls end the program as every device wrapper does.
#pragma once

#include "Graphics/DrawBlocks.h"

class CDevice3D;
class CGraphicsMgr;

class CDrawBlockDevice3D final : public CDrawBlockDevice
{
public:
    explicit CDrawBlockDevice3D(CGraphicsMgr& graphics);

    std::unique_ptr<CDrawBlockBuffer> CreateBuffer(const TDrawBlock& block, uint32_t vertices, uint32_t stride,
                                                   uint32_t format) override;
    int Fill(const TDrawBlock& block, CDrawBlockBuffer& buffer, const void* data, uint32_t bytes) override;
    int ReserveQuads(int32_t quads) override;
    void BeginBlocks() override;
    void EndBlocks() override;
    int SetClip(const TClipGroup* group) override;
    void SetFiltering(bool linear) override;
    void RestoreTexture(TTexBlock& block) override;
    int Draw(const TDrawBlock& block, EDrawBlockPrimitive primitive, Platform::CRenderTexture* texture) override;

private:
    CGraphicsMgr& m_graphics;
    CDevice3D& m_device;
};
