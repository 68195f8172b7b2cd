// The program's particle device on a started graphics manager: the manager's buffer is made at
// start, a device reset releases it and the next frame makes it again, and a batch drawn from
// the middle of the buffer shows exactly its own sprites, each record's corners expanded where
// its shape puts them (facing, turned, in a plane of the world), with the block's picture, the
// device's states put back afterwards. The manager follows the player's particles option.
#include "Base/Setup.h"
#include "Graphics/Particles/ParticleMgr.h"
#include "GraphicsFixture.h"

#include <gtest/gtest.h>

namespace
{
using namespace Platform;

class ParticleDevice : public GraphicsTest::CGraphicsMgrTest
{
};

// A record on one texel of the picture, white, in the camera's plane and unturned unless changed.
TParticleSprite ParticleDeviceRecord(float x, float y, float u, float v)
{
    return {x, y, 0.5f, 0xFFFFFFFFu, u, v, u, v, {0.0f, 0.0f, 0.0f, 0.0f}, {1.0f, 0.0f}, 0.0f, 0.0f};
}

TEST_F(ParticleDevice, AfterAResetABatchDrawsItsOwnSpritesWhereTheirShapesPutThemAndPutsTheStatesBack)
{
    CParticleMgr* particles = m_graphics->Particles();
    ASSERT_NE(particles, nullptr);
    EXPECT_EQ(particles->BufferSprites(), kParticleBufferSprites);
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
    const uint32_t first = particles->LockBuffer(4);
    TParticleSprite* records = particles->Sprites(first);
    // Not drawn: the lower-left quarter.
    records[0] = ParticleDeviceRecord(-1.0f, -1.0f, u, v);
    records[0].shape[1] = 1.0f;
    records[0].shape[3] = 1.0f;
    // Facing: right 1 along the camera's right and top 1 along its up (half a unit of the
    // screen): the upper half of the lower-right quarter.
    records[1] = ParticleDeviceRecord(0.0f, -1.0f, u, v);
    records[1].shape[1] = 1.0f;
    records[1].shape[3] = 1.0f;
    // Turned a quarter counter-clockwise: right 0.4 and top 0.4 become up (0.2 of the screen)
    // and left.
    records[2] = ParticleDeviceRecord(-0.5f, 0.5f, u, v);
    records[2].shape[1] = 0.4f;
    records[2].shape[3] = 0.4f;
    records[2].turn[0] = 0.0f;
    records[2].turn[1] = 1.0f;
    // In a plane of the world: 0.2 each way along x, 0.3 along y.
    records[3] = ParticleDeviceRecord(0.5f, 0.5f, u, v);
    records[3].shape[0] = 0.2f;
    records[3].turn[0] = 0.3f;
    records[3].worldPlane = 1.0f;
    particles->UnlockBuffer(first, records, 4);
    particles->DrawBatch(system, first + 1, 3, TParticleAxes{{1.0f, 0.0f, 0.0f}, {0.0f, 0.5f, 0.0f}});
    EXPECT_EQ(render->GetRenderState(ERenderState::Lighting), 1u);
    EXPECT_EQ(render->GetRenderState(ERenderState::ZWriteEnable), 1u);
    EXPECT_EQ(render->GetRenderState(ERenderState::CullMode), static_cast<uint32_t>(kCullCCW));

    uint32_t w = 0, h = 0;
    std::vector<uint32_t> pixels;
    ASSERT_EQ(render->ReadRenderTarget(w, h, pixels), ERenderResult::Ok);
    // The pixel at a point of clip space.
    auto at = [&](float x, float y)
    {
        const auto column = static_cast<uint32_t>((x + 1.0f) * 0.5f * static_cast<float>(w));
        const auto row = static_cast<uint32_t>((1.0f - y) * 0.5f * static_cast<float>(h));
        return pixels[size_t{row} * w + column] & 0xFFFFFFu;
    };
    const struct
    {
        const char* what;
        float x, y;
        bool shown;
    } cases[] = {
        {"the record before the batch", -0.5f, -0.5f, false},
        {"the facing record", 0.5f, -0.75f, true},
        {"above the facing record", 0.5f, -0.25f, false},
        {"the turned record", -0.7f, 0.6f, true},
        {"above the turned record", -0.7f, 0.8f, false},
        {"where the turned record would lie unturned", -0.3f, 0.6f, false},
        {"the record in the world's plane", 0.5f, 0.75f, true},
        {"beside the record in the world's plane", 0.75f, 0.5f, false},
        {"below the record in the world's plane", 0.5f, 0.1f, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(at(c.x, c.y) == 0xFF00FFu, c.shown) << c.what << ": " << std::hex << at(c.x, c.y);
    EXPECT_TRUE(GraphicsTest::Failures().empty());
    m_device->EndFrame();
}

TEST_F(ParticleDevice, TheManagerFollowsThePlayersParticlesOption)
{
    CSetup* previous = g_pSetup;
    for (const uint8_t option : {uint8_t{0}, uint8_t{1}})
    {
        CSetup setup;
        setup.profile.particles = option;
        g_pSetup = &setup;
        CGraphicsMgr graphics(*m_device);
        ASSERT_EQ(graphics.Init(TTexBlockOptions{}), 0);
        ASSERT_NE(graphics.Particles(), nullptr);
        EXPECT_EQ(graphics.Particles()->ParticlesOn(), option != 0);
        g_pSetup = previous;
    }
}
} // namespace
