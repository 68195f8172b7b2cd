// The program's particle device on a started graphics manager: the manager's buffer is made at
// start, a device reset releases it and the next frame makes it again, and a batch drawn from
// the middle of the buffer shows exactly its own sprites, each record's corners expanded where
// its shape puts them (facing, turned, in a plane of the world), with the block's picture at the
// batch's brightness, the device's states put back afterwards. The manager follows the player's
// particles option.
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

// A record on one texel of the picture, opaque, in the camera's plane and unturned unless changed.
TParticleSprite ParticleDeviceRecord(float x, float y, float u, float v)
{
    TParticleSprite record;
    record.position = {x, y, 0.5f};
    const uint16_t tu = SpriteTexel(u), tv = SpriteTexel(v);
    record.look.frame[0] = record.look.frame[2] = tu;
    record.look.frame[1] = record.look.frame[3] = tv;
    record.look.plane = SPRITE_CAMERA_PLANE;
    return record;
}

// Sets a record's four shape values.
void SetShape(TParticleSprite& record, float a, float b, float c, float d)
{
    const float values[4] = {a, b, c, d};
    for (int i = 0; i < 4; ++i)
        record.look.shape[i] = FloatToHalf(values[i]);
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
    const uint32_t first = particles->LockBuffer(5);
    TParticleSprite* records = particles->Sprites(first);
    // Not drawn: the lower-left quarter.
    records[0] = ParticleDeviceRecord(-1.0f, -1.0f, u, v);
    SetShape(records[0], 0.0f, 1.0f, 0.0f, 1.0f);
    // Facing: right 1 along the camera's right and top 1 along its up (half a unit of the
    // screen): the upper half of the lower-right quarter.
    records[1] = ParticleDeviceRecord(0.0f, -1.0f, u, v);
    SetShape(records[1], 0.0f, 1.0f, 0.0f, 1.0f);
    // Turned a quarter counter-clockwise: right 0.4 and top 0.4 become up (0.2 of the screen)
    // and left.
    records[2] = ParticleDeviceRecord(-0.5f, 0.5f, u, v);
    SetShape(records[2], 0.0f, 0.4f, 0.0f, 0.4f);
    records[2].look.turn = 16384;
    // In a plane of the world: 0.2 each way along x, and 0.3 along y, three quarters of a turn
    // from x's first square (the world's up) towards its second (x cross up: south).
    records[3] = ParticleDeviceRecord(0.5f, 0.5f, u, v);
    SetShape(records[3], 0.2f, 0.0f, 0.0f, 0.3f);
    records[3].look.turn = 49152;
    records[3].look.plane = SPRITE_WORLD_PLANE;
    // Drawn in a batch of half brightness: right 0.2 and top 0.4 (0.2 of the screen).
    records[4] = ParticleDeviceRecord(-0.2f, 0.1f, u, v);
    SetShape(records[4], 0.0f, 0.2f, 0.0f, 0.4f);
    particles->UnlockBuffer(first, records, 5);
    const TParticleAxes axes{{1.0f, 0.0f, 0.0f}, {0.0f, 0.5f, 0.0f}};
    particles->DrawBatch(system, first + 1, 3, axes);
    TParticleAxes dim = axes;
    dim.brightness = 0.5f;
    particles->DrawBatch(system, first + 4, 1, dim);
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
    // The half-bright batch: magenta at half its red and blue.
    const uint32_t dimmed = at(-0.1f, 0.2f);
    EXPECT_NEAR(static_cast<int>((dimmed >> 16) & 0xFFu), 128, 2) << std::hex << dimmed;
    EXPECT_EQ((dimmed >> 8) & 0xFFu, 0u) << std::hex << dimmed;
    EXPECT_NEAR(static_cast<int>(dimmed & 0xFFu), 128, 2) << std::hex << dimmed;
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
