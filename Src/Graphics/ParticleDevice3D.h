// The program's particle device: the particle manager's shared buffer of sprite records as one
// dynamic default-pool buffer on the graphics manager's device (its field registered, so a
// device reset releases it and the manager's next BeginFrame makes it again), and the manager's
// batches drawn instanced with the sprites shader's particles technique (six vertices a record,
// its corners expanded facing the camera), with lighting, depth writes and culling off while
// they draw and put back afterwards. A failed device call ends the program through the device's
// one call check. Main thread only.
#pragma once

#include "Graphics/Particles/ParticleMgr.h"
#include "Platform/RenderDevice.h"

class CGraphicsMgr;
class CDevice3D;

class CParticleDevice3D final : public CParticleDevice
{
public:
    explicit CParticleDevice3D(CGraphicsMgr& graphics);
    ~CParticleDevice3D() override;
    CParticleDevice3D(const CParticleDevice3D&) = delete;
    CParticleDevice3D& operator=(const CParticleDevice3D&) = delete;

    // A dynamic, write-only buffer of `sprites` 64-byte records in the default pool.
    bool CreateBuffer(uint32_t sprites) override;
    bool HasBuffer() const override { return m_buffer != nullptr; }
    void ReleaseBuffer() override;
    // Copies the records in without disturbing what the frame already wrote.
    void Write(uint32_t first, const TParticleSprite* sprites, uint32_t count) override;
    // One instanced draw of the records with the block's picture (its texture loaded when
    // missing).
    void DrawBatch(TTexBlock* block, uint32_t first, uint32_t sprites, const TParticleAxes& axes) override;

private:
    CGraphicsMgr& m_graphics;
    CDevice3D& m_device;
    Platform::CRenderVertexBuffer* m_buffer = nullptr;
};
