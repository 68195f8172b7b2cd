#include "ParticleFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using ParticleTest::CParticleFolderTest;
using ParticleTest::CRecordingParticleDevice;
using ParticleTest::Template;

class ParticleManager : public CParticleFolderTest
{
protected:
    void SetUp() override
    {
        CParticleFolderTest::SetUp();
        WriteTemplate("Smoke", Template());
        WriteTemplate("Fire", Template());
    }

    CRecordingParticleDevice m_recorder;
    std::unique_ptr<CParticleMgr> Manager(bool particlesOn = true)
    {
        return std::make_unique<CParticleMgr>(&m_recorder, particlesOn, m_blocks.get());
    }
};

TEST_F(ParticleManager, TemplatesAreSharedByNameAndCounted)
{
    auto manager = Manager();
    CParticleSys* smoke = manager->GetSystem("Smoke");
    ASSERT_NE(smoke, nullptr);
    EXPECT_EQ(smoke->loaded, 1);
    EXPECT_EQ(manager->GetSystem("SMOKE.DTB"), smoke);
    EXPECT_EQ(manager->GetSystem("smoke"), smoke);
    EXPECT_EQ(smoke->useCount, 3);
    CParticleSys* fire = manager->GetSystem("Fire");
    EXPECT_NE(fire, smoke);
    EXPECT_EQ(manager->Systems().size(), 2u);

    // A template that failed to load stays listed, so that it is not read again each time.
    CParticleSys* missing = manager->GetSystem("Nowhere");
    EXPECT_EQ(missing->loaded, 0);
    EXPECT_EQ(manager->GetSystem("Nowhere"), missing);
    EXPECT_EQ(manager->Systems().size(), 3u);

    // Kept templates stay when their last user lets go.
    for (int i = 0; i < 3; ++i)
        manager->ReleaseSystem(smoke);
    EXPECT_EQ(smoke->useCount, 0);
    EXPECT_EQ(manager->Systems().size(), 3u);
    manager->ReleaseSystem(nullptr);
    EXPECT_EQ(manager->Systems().size(), 3u);
}

TEST_F(ParticleManager, ReloadDeletesUnusedTemplatesAndRebuildsTheVisuals)
{
    auto manager = Manager();
    CParticleSys* smoke = manager->GetSystem("Smoke");
    CParticleSys* fire = manager->GetSystem("Fire");
    manager->ReleaseSystem(fire);
    int rebuilt = 0;
    manager->reloadVisuals = [&] { ++rebuilt; };
    manager->ReloadSystems();
    EXPECT_EQ(rebuilt, 1);
    ASSERT_EQ(manager->Systems().size(), 1u);
    EXPECT_EQ(manager->Systems()[0].get(), smoke);
    EXPECT_EQ(smoke->keep, 0);
    // After the reload a template goes with its last user.
    manager->ReleaseSystem(smoke);
    EXPECT_TRUE(manager->Systems().empty());
    // A template read again after the reload is kept once more.
    EXPECT_EQ(manager->GetSystem("Fire")->keep, 1);
}

TEST_F(ParticleManager, ParticlesOffGiveTemplatesWithoutEmitters)
{
    auto manager = Manager(false);
    CParticleSys* smoke = manager->GetSystem("Smoke");
    EXPECT_EQ(smoke->loaded, 1);
    EXPECT_FALSE(smoke->types.empty());
    EXPECT_TRUE(smoke->sources.empty());
    EXPECT_FALSE(manager->ParticlesOn());
}

TEST_F(ParticleManager, TheBufferIsMadeAtStartAndAgainAfterAReset)
{
    auto manager = Manager();
    ASSERT_EQ(manager->CreateDeviceObjects(), 0);
    EXPECT_EQ(m_recorder.buffer.size(), kParticleBufferVertices);
    EXPECT_EQ(manager->BufferVertices(), kParticleBufferVertices);
    manager->LockBuffer(8);
    manager->Stats().systemsDrawn = 3;
    m_recorder.ReleaseBuffer(); // as a device reset does
    manager->BeginFrame();
    EXPECT_TRUE(m_recorder.HasBuffer());
    EXPECT_EQ(m_recorder.buffer.size(), kParticleBufferVertices);
    EXPECT_EQ(m_recorder.creates, 2);
    EXPECT_EQ(manager->Stats().verticesUsed, 0u);
    EXPECT_EQ(manager->Stats().systemsDrawn, 0u);
    manager->BeginFrame();
    EXPECT_EQ(m_recorder.creates, 2) << "a buffer that is there is not made again";
}

TEST_F(ParticleManager, LockingFollowsTheFramesWritesAndGrowingKeepsThem)
{
    auto manager = Manager();
    ASSERT_EQ(manager->CreateDeviceObjects(), 0);
    manager->BeginFrame();
    const uint32_t first = manager->LockBuffer(150000);
    EXPECT_EQ(first, 0u);
    std::vector<TParticleVertex> written(150000);
    for (uint32_t i = 0; i < written.size(); ++i)
        written[i] = {static_cast<float>(i), 0.0f, 0.0f, i, 0.0f, 0.0f};
    manager->UnlockBuffer(first, written.data(), 150000);

    // 100,000 more do not fit: the buffer grows 50,000 beyond the need, the frame's vertices kept.
    const uint32_t second = manager->LockBuffer(100000);
    EXPECT_EQ(second, 150000u);
    EXPECT_EQ(manager->BufferVertices(), 300000u);
    ASSERT_EQ(m_recorder.buffer.size(), 300000u);
    EXPECT_EQ(m_recorder.buffer[0].colour, 0u);
    EXPECT_EQ(m_recorder.buffer[149999].colour, 149999u);
    EXPECT_EQ(m_recorder.buffer[149999].x, 149999.0f);

    // Vertices written in place reach the device too.
    TParticleVertex* place = manager->Vertices(second);
    place[0].colour = 0xABCDEF01u;
    manager->UnlockBuffer(second, place, 1);
    EXPECT_EQ(m_recorder.buffer[150000].colour, 0xABCDEF01u);
    EXPECT_EQ(manager->LockBuffer(4), 250000u);
    EXPECT_EQ(manager->BufferVertices(), 300000u);
}

TEST_F(ParticleManager, BatchesAreDrawnInPiecesOf16384QuadsWithTheTemplatesBlock)
{
    auto manager = Manager();
    ASSERT_EQ(manager->CreateDeviceObjects(), 0);
    CParticleSys* smoke = manager->GetSystem("Smoke");
    ASSERT_NE(smoke->texBlock, nullptr);
    EXPECT_EQ(smoke->texBlock->useCount, 0) << "the block is counted at its first draw";
    struct TCase
    {
        uint32_t first, quads;
        std::vector<std::pair<uint32_t, uint32_t>> pieces;
    } cases[] = {
        {0, 1, {{0, 1}}},
        {400, 16384, {{400, 16384}}},
        {0, 40000, {{0, 16384}, {65536, 16384}, {131072, 7232}}},
        {8, 0, {}},
    };
    for (const TCase& c : cases)
    {
        m_recorder.batches.clear();
        manager->DrawBatch(*smoke, c.first, c.quads);
        ASSERT_EQ(m_recorder.batches.size(), c.pieces.size()) << c.quads;
        for (size_t i = 0; i < c.pieces.size(); ++i)
        {
            EXPECT_EQ(m_recorder.batches[i].block, smoke->texBlock);
            EXPECT_EQ(m_recorder.batches[i].first, c.pieces[i].first) << c.quads << " piece " << i;
            EXPECT_EQ(m_recorder.batches[i].quads, c.pieces[i].second) << c.quads << " piece " << i;
        }
    }
    EXPECT_EQ(smoke->texBlock->useCount, 1);
    EXPECT_EQ(manager->Stats().systemsDrawn, 3u);
    EXPECT_EQ(manager->Stats().particlesDrawn, 1u + 16384u + 40000u);
    TTexBlock* block = smoke->texBlock;
    manager->Destroy();
    EXPECT_EQ(block->useCount, 0) << "the template gave its use back";
    EXPECT_FALSE(m_recorder.HasBuffer());
}

TEST_F(ParticleManager, TheTracePageShowsTheCountsAndItsKeysSwitchAndReload)
{
    auto manager = Manager();
    ASSERT_EQ(manager->CreateDeviceObjects(), 0);
    CParticleSys* smoke = manager->GetSystem("Smoke");
    manager->GetSystem("Fire");
    manager->ReleaseSystem(manager->Systems()[1].get());
    manager->BeginFrame();
    manager->LockBuffer(40);
    manager->DrawBatch(*smoke, 0, 10);
    std::vector<std::string> lines;
    auto print = [&lines](const char* line) { lines.emplace_back(line); };
    manager->ShowTrace(print, nullptr);
    const std::vector<std::string> expected{"O -> show Sources ON/OFF",     "S -> show particles ON/OFF",
                                            "R -> reload particle systems", "Sistemas Cargados: 2",
                                            "Sistemas en pantalla: 1",      "Particulas pintadas: 10",
                                            "Room en VB (pars): 49990"};
    EXPECT_EQ(lines, expected);

    int rebuilt = 0;
    manager->reloadVisuals = [&] { ++rebuilt; };
    struct TCase
    {
        char key;
        bool sources, particles;
        size_t systems;
    } cases[] = {{'O', true, true, 2}, {'S', true, false, 2}, {'O', false, false, 2}, {'R', false, false, 1}};
    for (const TCase& c : cases)
    {
        lines.clear();
        manager->ShowTrace(print, [&c](char key) { return key == c.key; });
        EXPECT_EQ(manager->ShowSources(), c.sources) << c.key;
        EXPECT_EQ(manager->ShowParticles(), c.particles) << c.key;
        EXPECT_EQ(manager->Systems().size(), c.systems) << c.key;
        EXPECT_EQ(lines.back() == "Particle systems reloaded (only for new ones)", c.key == 'R') << c.key;
    }
    EXPECT_EQ(rebuilt, 1);
    // Hidden particles are not drawn.
    m_recorder.batches.clear();
    manager->DrawBatch(*smoke, 0, 10);
    EXPECT_TRUE(m_recorder.batches.empty());
}
} // namespace
