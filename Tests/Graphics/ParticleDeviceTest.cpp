// The program's particle device on a started graphics manager: the manager's buffer is made at
// start, a device reset releases it and the next frame makes it again, and a batch drawn from
// the middle of the buffer shows exactly its own quads with the block's picture, the device's
// states put back afterwards.
#include "Graphics/Particles/ParticleMgr.h"
#include "GraphicsFixture.h"

#include <gtest/gtest.h>

namespace
{
using namespace Platform;

class ParticleDevice : public GraphicsTest::CGraphicsMgrTest
{
};

// A quad over x0..x1 (clip space) and the whole height, its four corners on one texel.
void WriteQuad(TParticleVertex* v, float x0, float x1, float u, float vv)
{
    const float xs[4] = {x0, x1, x1, x0}, ys[4] = {-1.0f, -1.0f, 1.0f, 1.0f};
    for (int i = 0; i < 4; ++i)
        v[i] = {xs[i], ys[i], 0.5f, 0xFFFFFFFFu, u, vv};
}

TEST_F(ParticleDevice, AfterAResetABatchDrawsItsOwnQuadsWithTheBlocksPictureAndPutsTheStatesBack)
{
    CParticleMgr* particles = m_graphics->Particles();
    ASSERT_NE(particles, nullptr);
    EXPECT_EQ(particles->BufferVertices(), kParticleBufferVertices);
    // A reset releases the buffer; the frame's BeginFrame makes it again.
    m_device->ReleaseDefaultPoolResources();
    CParticleSys system;
    system.texBlock = m_graphics->TexBlocks()->DefaultBlock();
    ASSERT_NE(system.texBlock, nullptr);
    const TTexEntry& pinky = system.texBlock->entries[0];
    // The first texel of PINKY's checker is magenta.
    const float u = pinky.u0 + pinky.du * 0.05f, v = pinky.v0 + pinky.dv * 0.05f;

    CRenderDevice* render = m_device->Render();
    ASSERT_EQ(m_device->BeginFrame(), 0);
    render->SetTransform(ETransform::View, TRenderMatrix::Identity());
    render->SetTransform(ETransform::Projection, TRenderMatrix::Identity());
    m_graphics->UpdateShaderScene();
    render->SetRenderState(ERenderState::Lighting, 1);
    render->SetRenderState(ERenderState::ZWriteEnable, 1);
    render->SetRenderState(ERenderState::CullMode, kCullCCW);
    particles->BeginFrame();
    const uint32_t first = particles->LockBuffer(8);
    WriteQuad(particles->Vertices(first), -1.0f, 0.0f, u, v);
    WriteQuad(particles->Vertices(first + 4), 0.0f, 1.0f, u, v);
    particles->UnlockBuffer(first, particles->Vertices(first), 8);
    particles->DrawBatch(system, first + 4, 1);
    EXPECT_EQ(render->GetRenderState(ERenderState::Lighting), 1u);
    EXPECT_EQ(render->GetRenderState(ERenderState::ZWriteEnable), 1u);
    EXPECT_EQ(render->GetRenderState(ERenderState::CullMode), static_cast<uint32_t>(kCullCCW));

    uint32_t w = 0, h = 0;
    std::vector<uint32_t> pixels;
    ASSERT_EQ(render->ReadRenderTarget(w, h, pixels), ERenderResult::Ok);
    const uint32_t right = pixels[(h / 2) * w + w * 3 / 4] & 0xFFFFFFu;
    const uint32_t left = pixels[(h / 2) * w + w / 4] & 0xFFFFFFu;
    EXPECT_EQ(right, 0xFF00FFu) << std::hex << right;
    EXPECT_NE(left, 0xFF00FFu) << "the batch started at its own first vertex";
    EXPECT_TRUE(GraphicsTest::Failures().empty());
    m_device->EndFrame();
}
} // namespace
