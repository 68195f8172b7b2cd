// Particle systems in a world made as the program makes it: on a started graphics manager (whose
// particle manager the world takes, with its reload hook) and the program's world device, drawn
// in real pixels: a free system's sprites at once, an attached one's when the world draws it,
// and a resting particle's decal with the picture of its frames.
#include "Base/FrameClock.h"
#include "Base/Setup.h"
#include "Graphics/Particles/ParticleMgr.h"
#include "Graphics/Visual/ParticleSysInst.h"
#include "Graphics/Visual/VI_DecalsCluster.h"
#include "Graphics/Visual/VI_ParticleSys.h"
#include "Graphics/World/GRWorld.h"
#include "Graphics/World/GRWorldDevice3D.h"
#include "Graphics/World/ParticleRenderer.h"
#include "Graphics/World/WorldClock.h"
#include "ParticleFixture.h"
#include "WorldOnDeviceFixture.h"

#include <cmath>
#include <memory>

namespace
{
class ParticlesOnDevice : public WorldTest::CWorldOnDeviceTest
{
protected:
    void SetUp() override
    {
        CWorldOnDeviceTest::SetUp();
        g_frameClock.frameNumber = 10;
    }

    // A template named `name` of one large centred sprite type whose frame is the first texel of
    // the PINKY picture (magenta), born in a burst of one at the origin, never moving.
    CParticleSys& AdoptMagentaSystem(const char* name)
    {
        auto system = std::make_unique<CParticleSys>();
        system->name = MakeNameKey(name);
        system->loaded = 1;
        system->texBlock = m_graphics->TexBlocks()->DefaultBlock();
        const TTexEntry& pinky = system->texBlock->entries[0];
        TPSysType type;
        TPSysFrame frame;
        frame.u0 = frame.u1 = pinky.u0 + pinky.du * 0.05f;
        frame.v0 = frame.v1 = pinky.v0 + pinky.dv * 0.05f;
        frame.anchorY = -0.5f;
        type.vis.frames = {frame};
        type.vis.sizeWorld[0] = type.vis.sizeWorld[1] = 1200.0f;
        type.vis.animTime = 1.0f;
        system->types.push_back(std::move(type));
        TPSysSourceInfo source;
        source.direction = {0.0f, 0.0f, 1.0f};
        source.probabilities = {1.0f};
        source.creaPartsStart = 1;
        system->sources.push_back(std::move(source));
        return *m_graphics->Particles()->AdoptSystem(std::move(system));
    }

    // One game frame of 50 ms: the world's update and its particle visuals' frame.
    void GameFrame()
    {
        g_frameClock.Advance(0.05f);
        g_worldClock.Advance(0.05f);
        m_world->Update();
        m_world->UpdateTimedVisuals();
    }

    // One drawn frame of `draw`; the pixel at the middle of the screen.
    template <typename TDraw> uint32_t MiddlePixelOf(TDraw draw)
    {
        m_device->BeginFrame();
        m_graphics->UpdateShaderScene();
        draw();
        m_device->EndFrame();
        return At(Shown(), kWidth / 2, kHeight / 2) & 0xFFFFFFu;
    }
};

TEST_F(ParticlesOnDevice, TheWorldDrawsThroughTheGraphicsManagersParticles)
{
    ASSERT_NE(m_graphics->Particles(), nullptr);
    EXPECT_EQ(m_world->Particles(), m_graphics->Particles());
    EXPECT_TRUE(static_cast<bool>(m_graphics->Particles()->reloadVisuals));
    AdoptMagentaSystem("MAGENTA");
    CVI_ParticleSys* loose = m_world->CreateParticleSysEx("MAGENTA", nullptr, true, nullptr);
    ASSERT_NE(loose, nullptr);
    GameFrame();
    ASSERT_EQ(loose->Instance()->sprites.LiveCount(), 1);
    EXPECT_EQ(MiddlePixelOf([&] { loose->PrepareRender(); }), 0xFF00FFu);
    EXPECT_TRUE(GraphicsTest::Failures().empty());
    m_world.reset();
    EXPECT_FALSE(static_cast<bool>(m_graphics->Particles()->reloadVisuals)) << "the world takes its hook back";
}

TEST_F(ParticlesOnDevice, AnAttachedSystemShowsWhenItsVisualIsDrawn)
{
    AdoptMagentaSystem("MAGENTA");
    CVisual model;
    CVI_ParticleSys* attached = m_world->CreateParticleSysEx("MAGENTA", &model, true, nullptr);
    ASSERT_NE(attached, nullptr);
    GameFrame();
    EXPECT_NE(MiddlePixelOf([&] { attached->PrepareRender(); }), 0xFF00FFu) << "prepared, not yet drawn";
    EXPECT_EQ(MiddlePixelOf(
                  [&]
                  {
                      attached->PrepareRender();
                      attached->Render(0);
                  }),
              0xFF00FFu);
}

TEST_F(ParticlesOnDevice, ARestingParticlesDecalShowsThePictureOfItsFrame)
{
    WorldTest::RestIntoDecals(AdoptMagentaSystem("MARKS"), 100.0f, 100);
    CVI_ParticleSys* visual = m_world->CreateParticleSysEx("MARKS", nullptr, true, nullptr);
    ASSERT_NE(visual, nullptr);
    for (int i = 0; i < 3; ++i)
        GameFrame();
    const std::vector<CVI_DecalsCluster*> clusters = m_world->ParticleDecals()->Clusters(DECALS_PARTICLES, 100);
    ASSERT_EQ(clusters.size(), 1u);
    ASSERT_NE(clusters[0], nullptr);
    clusters[0]->Update();
    g_worldClock.realSeconds += 2.0f; // past the decal's fade-in
    // Whatever was on the stage before, the decal shows the picture of its frame.
    EXPECT_EQ(MiddlePixelOf(
                  [&]
                  {
                      m_device->SetTexture(0, nullptr);
                      m_world->ParticleDecals()->Draw(*m_worldDevice);
                  }),
              0xFF00FFu);
    EXPECT_EQ(m_world->ParticleDecals()->ClustersDrawn(), 1u);
    EXPECT_TRUE(GraphicsTest::Failures().empty());
}
} // namespace
