/*
 * Drives a particle manager against a recording device and checks what reaches that device:
 * templates shared and counted by name, the frame's sprite buffer, batches cut into pieces and the
 * trace page. A manager test makes its own manager over the fixture's recorder and texture blocks.
 * Buffer work runs in the order CreateDeviceObjects, BeginFrame, LockBuffer, UnlockBuffer, and a
 * later lock starts where the earlier one ended. The last two tests need no manager and check
 * number packing and plane axes.
 */
#include "ParticleFixture.h"

#include <gtest/gtest.h>

#include <limits>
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
    // The base builds PTEST, the block these templates name, and the working folder they are
    // written to, so it runs first. Both files hold the same text; Smoke and Fire differ by name
    // alone.
    void SetUp() override
    {
        CParticleFolderTest::SetUp();
        WriteTemplate("Smoke", Template());
        WriteTemplate("Fire", Template());
    }

    CRecordingParticleDevice m_recorder;
    // The manager gets plain pointers to the recorder and the blocks, which the fixture owns. A
    // test keeps it in a local, so it is gone before TearDown resets the blocks.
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
    // Case and extension do not count in the search, so three spellings reach one template and
    // raise its count to 3.
    EXPECT_EQ(manager->GetSystem("SMOKE.DTB"), smoke);
    EXPECT_EQ(manager->GetSystem("smoke"), smoke);
    EXPECT_EQ(smoke->useCount, 3);
    CParticleSys* fire = manager->GetSystem("Fire");
    EXPECT_NE(fire, smoke);
    EXPECT_EQ(manager->Systems().size(), 2u);

    // A template that failed to load stays listed, so that it is not read again each time.
    CParticleSys* missing = manager->GetSystem("Nowhere");
    // A failed load still returns a template, so callers must look at loaded and not at the
    // pointer.
    EXPECT_EQ(missing->loaded, 0);
    EXPECT_EQ(manager->GetSystem("Nowhere"), missing);
    EXPECT_EQ(manager->Systems().size(), 3u);

    // Kept templates stay when their last user lets go.
    for (int i = 0; i < 3; ++i)
        manager->ReleaseSystem(smoke);
    // Three releases match the three lookups; a count of 0 alone removes nothing while keep is
    // set.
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
    // Fire drops to a count of 0 but stays listed, which gives the reload one unused template to
    // delete.
    manager->ReleaseSystem(fire);
    int rebuilt = 0;
    manager->reloadVisuals = [&] { ++rebuilt; };
    manager->ReloadSystems();
    EXPECT_EQ(rebuilt, 1);
    ASSERT_EQ(manager->Systems().size(), 1u);
    // The template in use survives at the same address, so pointers held by its users stay valid;
    // the reload clears its keep flag.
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
    EXPECT_EQ(m_recorder.buffer.size(), kParticleBufferSprites);
    EXPECT_EQ(manager->BufferSprites(), kParticleBufferSprites);
    // The lock and the count leave something for BeginFrame to clear, so the zeros below are not
    // just starting values.
    manager->LockBuffer(8);
    manager->Stats().systemsDrawn = 3;
    m_recorder.ReleaseBuffer(); // as a device reset does
    manager->BeginFrame();
    EXPECT_TRUE(m_recorder.HasBuffer());
    EXPECT_EQ(m_recorder.buffer.size(), kParticleBufferSprites);
    EXPECT_EQ(m_recorder.creates, 2);
    EXPECT_EQ(manager->Stats().spritesUsed, 0u);
    EXPECT_EQ(manager->Stats().systemsDrawn, 0u);
    manager->BeginFrame();
    EXPECT_EQ(m_recorder.creates, 2) << "a buffer that is there is not made again";
}

TEST_F(ParticleManager, LockingFollowsTheFramesWritesAndGrowingKeepsThem)
{
    auto manager = Manager();
    ASSERT_EQ(manager->CreateDeviceObjects(), 0);
    manager->BeginFrame();
    const uint32_t first = manager->LockBuffer(37500);
    EXPECT_EQ(first, 0u);
    std::vector<TParticleSprite> written(37500);
    for (uint32_t i = 0; i < written.size(); ++i)
    {
        written[i].position.x = static_cast<float>(i);
        written[i].look.turn = static_cast<uint16_t>(i);
    }
    manager->UnlockBuffer(first, written.data(), 37500);

    // 25,000 more do not fit: the buffer grows 12,500 beyond the need, the frame's records kept.
    const uint32_t second = manager->LockBuffer(25000);
    EXPECT_EQ(second, 37500u);
    // The need is 37500 + 25000 = 62500, and 12500 on top gives 75000. The recorder's CreateBuffer
    // fills the new buffer with blank records, so the values found below show that the manager
    // wrote them again.
    EXPECT_EQ(manager->BufferSprites(), 75000u);
    ASSERT_EQ(m_recorder.buffer.size(), 75000u);
    EXPECT_EQ(m_recorder.buffer[0].look.turn, 0u);
    EXPECT_EQ(m_recorder.buffer[37499].look.turn, static_cast<uint16_t>(37499));
    EXPECT_EQ(m_recorder.buffer[37499].position.x, 37499.0f);

    // Records written in place reach the device too.
    TParticleSprite* place = manager->Sprites(second);
    place[0].look.turn = 0xABCDu;
    manager->UnlockBuffer(second, place, 1);
    EXPECT_EQ(m_recorder.buffer[37500].look.turn, 0xABCDu);
    // The next lock starts after what was locked, 37500 + 25000, although just one record of the
    // second range was written. One more sprite fits in 75000, so nothing grows.
    EXPECT_EQ(manager->LockBuffer(1), 62500u);
    EXPECT_EQ(manager->BufferSprites(), 75000u);
}

TEST_F(ParticleManager, BatchesAreDrawnInPiecesOf16384SpritesWithTheTemplatesBlockAndAxes)
{
    auto manager = Manager();
    ASSERT_EQ(manager->CreateDeviceObjects(), 0);
    CParticleSys* smoke = manager->GetSystem("Smoke");
    ASSERT_NE(smoke->texBlock, nullptr);
    EXPECT_EQ(smoke->texBlock->useCount, 0) << "the block is counted at its first draw";
    const TParticleAxes axes{{0.0f, 1.0f, 0.0f}, {0.6f, 0.0f, 0.8f}};
    // 40000 is cut into 16384 + 16384 + 7232, each piece starting where the one before ended. A
    // batch that starts at 400 keeps that offset, and an empty one makes no piece.
    struct TCase
    {
        uint32_t first, sprites;
        std::vector<std::pair<uint32_t, uint32_t>> pieces;
    } cases[] = {
        {0, 1, {{0, 1}}},
        {400, 16384, {{400, 16384}}},
        {0, 40000, {{0, 16384}, {16384, 16384}, {32768, 7232}}},
        {8, 0, {}},
    };
    for (const TCase& c : cases)
    {
        m_recorder.batches.clear();
        manager->DrawBatch(*smoke, c.first, c.sprites, axes);
        ASSERT_EQ(m_recorder.batches.size(), c.pieces.size()) << c.sprites;
        for (size_t i = 0; i < c.pieces.size(); ++i)
        {
            EXPECT_EQ(m_recorder.batches[i].block, smoke->texBlock);
            EXPECT_EQ(m_recorder.batches[i].first, c.pieces[i].first) << c.sprites << " piece " << i;
            EXPECT_EQ(m_recorder.batches[i].sprites, c.pieces[i].second) << c.sprites << " piece " << i;
            EXPECT_EQ(m_recorder.batches[i].axes.right.y, axes.right.y) << c.sprites << " piece " << i;
            EXPECT_EQ(m_recorder.batches[i].axes.up.x, axes.up.x) << c.sprites << " piece " << i;
        }
    }
    // Five pieces were drawn, but the template counts its block once, not per draw. The empty
    // batch adds nothing below, so four calls give three systems.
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
    // Systems keeps the order of loading, so entry 1 is Fire. Its count falls to 0, which leaves
    // one template for the R key to delete later.
    manager->ReleaseSystem(manager->Systems()[1].get());
    manager->BeginFrame();
    manager->LockBuffer(10);
    manager->DrawBatch(*smoke, 0, 10, {});
    std::vector<std::string> lines;
    auto print = [&lines](const char* line) { lines.emplace_back(line); };
    manager->ShowTrace(print, nullptr);
    // Without a key reader the page just prints. The unused Fire still counts as loaded, and the
    // room is the buffer's 50000 sprites less the 10 locked.
    const std::vector<std::string> expected{"O -> show Sources ON/OFF",     "S -> show particles ON/OFF",
                                            "R -> reload particle systems", "Sistemas Cargados: 2",
                                            "Sistemas en pantalla: 1",      "Particulas pintadas: 10",
                                            "Room en VB (pars): 49990"};
    EXPECT_EQ(lines, expected);

    int rebuilt = 0;
    manager->reloadVisuals = [&] { ++rebuilt; };
    // The rows run in order on one manager, each building on the one before: sources start hidden
    // and particles shown, O and S flip them, and R leaves both alone while dropping the unused
    // Fire.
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
    manager->DrawBatch(*smoke, 0, 10, {});
    EXPECT_TRUE(m_recorder.batches.empty());
}
} // namespace

namespace
{
// The record's packed numbers: half floats round to nearest even, hold within the largest finite
// half and read back as the floats they stand for; texture coordinates round to 65535ths within
// 0..1.
TEST(ParticleRecordNumbers, HalfFloatsAndTexelsPackAsTheDrawingReadsThem)
{
    // A half has 10 mantissa bits, so the step above 1 is 1/1024. 1 + 1/2048 lies midway between
    // 0x3C00 and 0x3C01 and goes down; 1 + 3/2048 lies midway between 0x3C01 and 0x3C02 and goes
    // up. 0x2E66 reads back as (1 + 614/1024) / 16 = 0.0999755859375. Not-a-number packs as 0.
    const struct
    {
        float value;
        uint16_t half;
        float back;
    } halves[] = {
        {0.0f, 0x0000, 0.0f},
        {1.0f, 0x3C00, 1.0f},
        {-2.0f, 0xC000, -2.0f},
        {0.1f, 0x2E66, 0.0999755859375f},
        {1.0f + 1.0f / 2048.0f, 0x3C00, 1.0f},                  // a tie goes to the even mantissa
        {1.0f + 3.0f / 2048.0f, 0x3C02, 1.0f + 2.0f / 1024.0f}, // and up from an odd one
        {65504.0f, 0x7BFF, 65504.0f},
        {1.0e6f, 0x7BFF, 65504.0f}, // held within the largest finite half
        {-1.0e6f, 0xFBFF, -65504.0f},
        {5.9604645e-8f, 0x0001, 5.9604645e-8f}, // the smallest half, below the normals
        {6.0975552e-5f, 0x03FF, 6.0975552e-5f}, // the largest below the normals
        {std::numeric_limits<float>::quiet_NaN(), 0x0000, 0.0f},
    };
    for (const auto& c : halves)
    {
        EXPECT_EQ(FloatToHalf(c.value), c.half) << c.value;
        EXPECT_EQ(HalfToFloat(c.half), c.back) << c.value;
    }
    EXPECT_EQ(SpriteTexel(-0.5f), 0u);
    EXPECT_EQ(SpriteTexel(0.0f), 0u);
    // 0.5 * 65535 = 32767.5, which rounds up; values outside 0..1 are held at the ends.
    EXPECT_EQ(SpriteTexel(0.5f), 32768u);
    EXPECT_EQ(SpriteTexel(1.0f), 65535u);
    EXPECT_EQ(SpriteTexel(3.0f), 65535u);
}

// The squares a world-plane sprite's half-height axis is turned between are unit, square to the
// half-width axis and to each other, for axes lying flat, tilted, upright and of no length.
TEST(ParticleRecordNumbers, PlaneSquaresAreUnitAndSquareToTheAxis)
{
    // The lengths vary, as the result must not depend on them. For the empty axis the products
    // with x are 0 whatever comes back, so there the unit lengths and the right angle between the
    // two are the real checks.
    const TVec3 axes[] = {{1.0f, 0.0f, 0.0f}, {0.3f, -0.4f, 0.2f}, {0.0f, 0.0f, 2.0f}, {0.0f, 0.0f, -1.0f}, {}};
    for (const TVec3& x : axes)
    {
        TVec3 first, second;
        SpritePlaneSquares(x, first, second);
        EXPECT_NEAR(Vec3Length(first), 1.0f, 1e-5f);
        EXPECT_NEAR(Vec3Length(second), 1.0f, 1e-5f);
        EXPECT_NEAR(Vec3Dot(first, second), 0.0f, 1e-5f);
        EXPECT_NEAR(Vec3Dot(first, x), 0.0f, 1e-5f);
        EXPECT_NEAR(Vec3Dot(second, x), 0.0f, 1e-5f);
    }
}
} // namespace
