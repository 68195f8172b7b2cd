// The running game ticking headless against the local session and against a scripted link.
#include "../Game/AspectFiles.h"
#include "../Game/BattleFiles.h"
#include "../Game/ScopedRegistry.h"
#include "../Game/TerrainFiles.h"
#include "Base/Setup.h"
#include "Game/Ent/Ent.h"
#include "Game/Game.h"
#include "Game/GameWorld.h"
#include "KeptMapFiles.h"
#include "Net/NetClient.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <iterator>
#include <vector>

namespace
{
// A turn link whose bundles the test queues by hand and whose sends it records.
class CScriptedLink final : public CTurnLink
{
public:
    bool TurnReady() const override { return !bundles.empty(); }
    std::unique_ptr<TTurnOrders> PopTurnOrders(uint32_t) override
    {
        if (bundles.empty())
            return nullptr;
        auto turn = std::make_unique<TTurnOrders>(std::move(bundles.front()));
        bundles.pop_front();
        return turn;
    }
    size_t SendTurnOrders(const TOrderList& pending, uint32_t) override
    {
        sentOrders += pending.size();
        return pending.size();
    }
    bool IsLocalGame() const override { return local; }
    void SendSyncFull(uint32_t tick, const std::vector<TSyncRecord>& records) override
    {
        fullChecks.push_back(tick);
        lastRecords = records;
    }
    void SendSyncChecksum(uint32_t tick, uint32_t sum) override { checksums.push_back({tick, sum}); }

    std::deque<TTurnOrders> bundles;
    bool local = false;
    size_t sentOrders = 0;
    std::vector<uint32_t> fullChecks;
    std::vector<TSyncRecord> lastRecords;
    std::vector<std::pair<uint32_t, uint32_t>> checksums;
};

// What a brain received, and at which tick.
struct TReceived
{
    uint32_t tick;
    uint32_t entity;
    uint32_t sequence;
};

// A brain that notes every order its unit receives.
class CNotingBrain final : public CBrain
{
public:
    CNotingBrain(const CGame& game, std::vector<TReceived>& log) : m_game(game), m_log(log) {}
    void ReceiveOrder(const TOD_Command& command) override
    {
        m_log.push_back({m_game.TickCount(), static_cast<uint32_t>(owner->Id()), command.sequence});
    }

private:
    const CGame& m_game;
    std::vector<TReceived>& m_log;
};

class LockstepFixture : public testing::Test
{
protected:
    LockstepFixture() { setup.battle.timeStart = "1944/12/15 - 05:00"; }
    // The games run in a folder of their own, over a flat map.
    void SetUp() override
    {
        ASSERT_TRUE(TestSupport::WriteFlatTerrain());
        ASSERT_TRUE(TestSupport::WriteBattleWorldFiles(setup));
        ASSERT_TRUE(TestSupport::WriteShippedAspects());
    }

    TestSupport::CScopedRegistry registry;
    TestSupport::CTempFolder folder;
    TestSupport::CScopedWorkingFolder working{folder.Path()};

    // A game over `link`, started, with three units of its battle world at x 1000, 1100 and 1200
    // (their ids in `units`) whose brains note what they receive.
    std::unique_ptr<CGame> MakeGame(CTurnLink& link)
    {
        auto game = std::make_unique<CGame>(setup, link);
        EXPECT_EQ(TestSupport::StartWithKeptMapFiles([&] { return game->Start(); }), 0);
        units.clear();
        for (int i = 0; i < 3; ++i)
        {
            auto unit = std::make_unique<CEnt>();
            unit->position.x = 1000.0f + 100.0f * static_cast<float>(i);
            unit->brain = std::make_unique<CNotingBrain>(*game, received);
            unit->brain->owner = unit.get();
            units.push_back(static_cast<uint32_t>(unit->Id()));
            game->GameWorld()->entities.push_back(std::move(unit));
        }
        return game;
    }

    // One frame a tick's length after the last.
    void Frame(CGame& game)
    {
        m_now += CGame::kTickSeconds;
        game.Frame({m_now, 50});
    }

    CSetup setup;
    std::vector<TReceived> received;
    std::vector<uint32_t> units;
    float m_now = 0.0f;
};

TEST_F(LockstepFixture, AnOrderSubmittedAtTickTExecutesAtTPlusOneNumberedFromOne)
{
    CNetClient client;
    ASSERT_EQ(client.StartLocal(), 0);
    std::unique_ptr<CGame> game = MakeGame(client);
    for (int i = 0; i < 3; ++i)
        Frame(*game);
    ASSERT_EQ(game->TickCount(), 3u);

    game->SubmitOrder(NewCmdMove(units[1], 500, 0, 0, 0));
    game->SubmitOrder(NewTimeZoomOrder(TIMEZOOM_RESET));
    game->SubmitOrder(NewCmd(units[2] + 1000, CMD_STOP)); // no such unit: numbered, then dropped
    game->SubmitOrder(NewCmd(units[2], CMD_HOLD));
    Frame(*game);
    ASSERT_EQ(game->TickCount(), 4u);
    EXPECT_TRUE(received.empty());
    EXPECT_EQ(game->PendingOrders(), 0u);

    Frame(*game);
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].tick, 5u);
    EXPECT_EQ(received[0].entity, units[1]);
    EXPECT_EQ(received[0].sequence, 1u);
    EXPECT_EQ(received[1].entity, units[2]);
    EXPECT_EQ(received[1].sequence, 3u);

    // Many ticks later the local session still holds exactly the next turn.
    for (int i = 0; i < 50; ++i)
        Frame(*game);
    EXPECT_EQ(game->TickCount(), 55u);
    EXPECT_EQ(client.Session()->QueuedTurns(), 1);
}

TEST_F(LockstepFixture, StartPausedRunsTheClocksButNoTick)
{
    setup.dev.startPaused = 1;
    CNetClient client;
    client.StartLocal();
    std::unique_ptr<CGame> game = MakeGame(client);
    for (int i = 0; i < 10; ++i)
        Frame(*game);
    EXPECT_EQ(game->TickCount(), 0u);
    EXPECT_EQ(game->TotalRealMs(), 500u);
    EXPECT_EQ(game->GameTime(), 0.0f);

    game->SetPaused(false);
    Frame(*game);
    EXPECT_EQ(game->TickCount(), 1u);
}

TEST_F(LockstepFixture, AtMostOneTickPerFrameAndNoneWithoutABundle)
{
    CScriptedLink link;
    std::unique_ptr<CGame> game = MakeGame(link);

    // Due, but nothing has arrived: the game waits.
    game->Frame({1.0f, 1000});
    EXPECT_EQ(game->TickCount(), 0u);

    // Three bundles arrive after a long wait: one tick, the next due a tick's length later.
    link.bundles.resize(3);
    game->Frame({5.0f, 4000});
    EXPECT_EQ(game->TickCount(), 1u);
    EXPECT_FLOAT_EQ(game->NextTickTime(), 5.05f);
    game->Frame({5.01f, 10});
    EXPECT_EQ(game->TickCount(), 1u);
    game->Frame({5.05f, 40});
    EXPECT_EQ(game->TickCount(), 2u);
}

TEST_F(LockstepFixture, DoubleSpeedAddsATenthOfASecondPerTick)
{
    // A manual game at x1 of the speeds x1, x2, with no limit.
    const TTimeZoomParams zoom = g_dataTables.timeZoom;
    g_dataTables.timeZoom.manualZoomValues = {1.0f, 2.0f};
    setup.profile.timeZoomMode = SPEED_MANUAL;
    setup.profile.manualTimeLevel = 0;
    setup.dev.limitTimeZoom = 0;
    CNetClient client;
    client.StartLocal();
    std::unique_ptr<CGame> game = MakeGame(client);
    g_dataTables.timeZoom = zoom;
    game->SubmitOrder(NewTimeZoomOrder(TIMEZOOM_INCREASE));
    Frame(*game); // sends the order
    Frame(*game); // executes it: the new factor waits for the next tick's step
    ASSERT_EQ(game->Speed()->Factor(), 1.0f);
    ASSERT_EQ(game->Speed()->PendingFactor(), 2.0f);
    const float before = game->GameTime();
    const float secondsBefore = game->Date().secondsOfDay;
    Frame(*game);
    EXPECT_EQ(game->Speed()->Factor(), 2.0f);
    EXPECT_FLOAT_EQ(game->LastStep(), 0.1f);
    EXPECT_FLOAT_EQ(game->GameTime() - before, 0.1f);
    // The time of day is a float near 18000: its steps are about 0.002 s.
    EXPECT_NEAR(game->Date().secondsOfDay - secondsBefore, 0.1f, 0.002f);
    Frame(*game);
    EXPECT_EQ(game->FrameGameMs(), 100u) << "the frame's game time follows the factor";
}

TEST_F(LockstepFixture, TheDateRollsIntoTheNewYear)
{
    CNetClient client;
    client.StartLocal();
    std::unique_ptr<CGame> game = MakeGame(client);
    TDate& date = game->Date();
    date.day = 31;
    date.month = 12;
    date.year = 1944;
    date.secondsOfDay = 86399.98f;
    Frame(*game);
    EXPECT_EQ(date.day, 1u);
    EXPECT_EQ(date.month, 1u);
    EXPECT_EQ(date.year, 1945u);
    EXPECT_EQ(date.hour, 0u);
    EXPECT_LT(date.secondsOfDay, 1.0f);
}

TEST_F(LockstepFixture, SynchronisationChecksOnlyOnline)
{
    struct TCase
    {
        int32_t mode;
        bool local;
        size_t full;
        size_t sums;
    };
    const TCase cases[] = {
        {SYNC_FULL, true, 0, 0},      {SYNC_CHECKSUM, true, 0, 0}, {SYNC_FULL, false, 1, 0},
        {SYNC_CHECKSUM, false, 0, 1}, {SYNC_NO, false, 0, 0},
    };
    for (const TCase& c : cases)
    {
        setup.net.checkSync = c.mode;
        CScriptedLink link;
        link.local = c.local;
        link.bundles.resize(1);
        std::unique_ptr<CGame> game = MakeGame(link);
        Frame(*game);
        ASSERT_EQ(game->TickCount(), 1u);
        EXPECT_EQ(link.fullChecks.size(), c.full) << c.mode << c.local;
        EXPECT_EQ(link.checksums.size(), c.sums) << c.mode << c.local;
        if (c.full)
        {
            ASSERT_EQ(link.lastRecords.size(), game->GameWorld()->entities.size()) << "every entity of the world";
            EXPECT_EQ(link.lastRecords.back().id, units[2]);
            EXPECT_EQ(link.lastRecords.back().position[0], 1200.0f);
            EXPECT_EQ(link.lastRecords.back().previous[0], 1200.0f);
        }
    }
}

TEST_F(LockstepFixture, TheChecksumSeesOneBitOfOneHeading)
{
    CScriptedLink link;
    std::unique_ptr<CGame> game = MakeGame(link);
    CEnt& unit = **std::next(game->GameWorld()->entities.end(), -2);
    unit.heading = 1.25f;
    const uint32_t sound = game->WorldChecksum();
    EXPECT_EQ(game->WorldChecksum(), sound) << "the same world, the same sum";

    uint32_t bits;
    std::memcpy(&bits, &unit.heading, 4);
    bits ^= 1u;
    std::memcpy(&unit.heading, &bits, 4);
    EXPECT_NE(game->WorldChecksum(), sound);
    unit.heading = 1.25f;
    EXPECT_EQ(game->WorldChecksum(), sound);
}

TEST_F(LockstepFixture, ADamagedBundleNeverReachesABrain)
{
    CNetClient client;
    ASSERT_EQ(client.StartLocal(), 0);
    std::unique_ptr<CGame> game = MakeGame(client);
    TOrderList orders;
    orders.push_back(NewCmdMove(units[0], 1, 2, 0, 0));
    orders.push_back(NewCmd(units[1], CMD_STOP));
    auto damaged = std::make_unique<TNM_GameOrders>();
    damaged->turn = 2;
    EncodeOrderBundle(orders, 0, kMaxBundleBytes, damaged->bundle);
    damaged->bundle.bytes[28 + 20] = 200; // the second order's command code
    client.Session()->DispatchMsg(std::move(damaged));

    // The session refused the bundle whole and closed the game's connection: no tick runs again.
    EXPECT_TRUE(client.Session()->Dropped());
    EXPECT_EQ(client.Session()->QueuedTurns(), 1);
    for (int i = 0; i < 5; ++i)
    {
        Frame(*game);
        client.Update(m_now);
    }
    EXPECT_EQ(game->TickCount(), 0u);
    EXPECT_FALSE(client.Started());
    EXPECT_TRUE(received.empty());
    EXPECT_EQ(g_orderSequence, 0u);
}
} // namespace
