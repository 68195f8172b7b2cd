#include "Net/OrdersRecording.h"
#include "Base/ByteBuffer.h"
#include "Base/LittleEndian.h"
#include "Base/Node.h"
#include "Base/Setup.h"
#include "DevTools/DebugDrawMgr.h"
#include "Net/BattleSettings.h"
#include "Net/NetClient.h"
#include "Net/NetFrame.h"
#include "Net/NetSession.h"
#include "Net/TurnSenders.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
using TestSupport::CScopedWorkingFolder;
using TestSupport::CTempFolder;

// The bytes of the battle's head record: battle text, local side, bridge guardians, time zoom,
// the seven battle options, and the fixture's two deployment changes behind their count.
constexpr size_t kBattleHeadBytes = 256 + 4 + 1 + 4 + (3 + 4 * 4) + 4 + 2 * 20;

class CNullTransport final : public CNetTransport
{
public:
    void Send(const TNetMsg&) override {}
    bool Broken() const override { return false; }
};

std::string FrameOf(const TNetMsg& msg)
{
    CByteBuffer out;
    WriteNetFrame(msg, out);
    return std::string(reinterpret_cast<const char*>(out.Data()), static_cast<size_t>(out.WritePosition()));
}

std::string U32(uint32_t v)
{
    uint8_t b[4];
    WriteU32LE(b, v);
    return std::string(reinterpret_cast<const char*>(b), 4);
}

// A record as the file holds it: u32 n and the n bytes.
std::string Record(const std::string& bytes)
{
    return U32(static_cast<uint32_t>(bytes.size())) + bytes;
}

// The orders' bundle bytes: two order lists are the same when these are.
std::vector<uint8_t> BytesOf(const TOrderList& orders)
{
    TOrderBundle bundle;
    EncodeOrderBundle(orders, 0, kMaxBundleBytes, bundle);
    return bundle.bytes;
}

// A bundle for `turn` holding a move and a stop.
TNM_GameOrders BundleWithOrders(uint32_t turn)
{
    TOrderList orders;
    orders.push_back(NewCmdMove(3, 10.0f + static_cast<float>(turn), 20.0f, 0, 1));
    orders.push_back(NewCmd(7, CMD_STOP));
    TNM_GameOrders msg;
    msg.turn = turn;
    msg.ping = 40;
    EncodeOrderBundle(orders, 0, kMaxBundleBytes, msg.bundle);
    return msg;
}

// Every test runs in a fresh working folder with a set-up of its own (the recorded battle's
// head) and a debug-draw manager that catches the replay's line.
class OrdersRecordingFixture : public testing::Test
{
protected:
    OrdersRecordingFixture() : m_workingFolder(m_folder.Path())
    {
        g_pNodeRegistry = &m_registry;
        m_previousSetup = g_pSetup;
        g_pSetup = &setup;
        m_previousDraw = g_pDebugDrawMgr;
        g_pDebugDrawMgr = &draw;
        std::snprintf(setup.battleText, sizeof setup.battleText, "%s", "01_FirstLight.BAT");
        setup.profile.localSide = 1;
        setup.battle.bridgeGuardians = 1;
        setup.profile.timeZoomMode = 2;
        setup.profile.autoTimeLevel = 3;
        setup.profile.suppliesUsed = 0;
        setup.profile.enemyFog = 1;
        setup.profile.affectWeather = 0;
        setup.detail.screenHeight = 600;
        setup.battle.deployments = {kMoved, kGarrison};
    }

    static constexpr TDeployChange kMoved{3, DEPLOY_MOVED, 7, 91000, 211000};
    static constexpr TDeployChange kGarrison{-1, DEPLOY_GARRISON, 1, 88000, 205000};
    ~OrdersRecordingFixture() override
    {
        g_pDebugDrawMgr = m_previousDraw;
        g_pSetup = m_previousSetup;
        g_pNodeRegistry = nullptr;
    }

    std::unique_ptr<CNetSession> Online()
    {
        auto session = std::make_unique<CNetSession>(settings, std::make_unique<CNullTransport>());
        session->SetConnected(true);
        return session;
    }

    void Receive(CNetSession& session, const TNetMsg& msg)
    {
        const std::string frame = FrameOf(msg);
        session.OnBytesReceived(reinterpret_cast<const uint8_t*>(frame.data()), frame.size());
    }

    // An online session recording in OUTPUT/Game.DAT (headed as an online client heads it), whose
    // game the server has just started with an order delay of four.
    std::unique_ptr<CNetSession> StartRecordedGame(COrdersRecording& recording)
    {
        settings.recorderMode = RECORDER_RECORDING;
        TRecordingHead online;
        online.networkGame = 1;
        recording.OpenForWriting("OUTPUT/Game.DAT", online);
        auto session = Online();
        session->SetRecording(&recording);
        TNM_GameStarted start;
        start.orderDelay = 4;
        // The server starts the game with the creator's battle options.
        start.settings = BattleSettingsOf(setup);
        Receive(*session, start);
        return session;
    }

    // Records an online game that starts with an order delay of four and then receives
    // `serverBundles`; the file's bytes.
    std::string RecordOnlineGame(const std::vector<TNM_GameOrders>& serverBundles)
    {
        COrdersRecording recording;
        auto session = StartRecordedGame(recording);
        for (const TNM_GameOrders& bundle : serverBundles)
            Receive(*session, bundle);
        EXPECT_FALSE(session->Dropped());
        // The battle's first tick heads the recording.
        recording.WriteBattleInfo(setup);
        recording.Close();
        return TestSupport::ReadFile("OUTPUT/Game.DAT");
    }

    // A recording's head as a real recording writes it (single-player flag set, then the battle's
    // head record), without any record.
    std::string RecordingHead()
    {
        COrdersRecording recording;
        TRecordingHead head;
        head.singlePlayer = 1;
        recording.OpenForWriting("OUTPUT/Head.DAT", head);
        recording.WriteBattleInfo(setup);
        recording.Close();
        return TestSupport::ReadFile("OUTPUT/Head.DAT");
    }

    // A client replaying OUTPUT/<name>.
    void StartReplay(CNetClient& client, const char* name)
    {
        setup.net.recorderMode = RECORDER_REPLAYING;
        std::snprintf(setup.net.ordersFile, sizeof setup.net.ordersFile, "%s", name);
        ASSERT_EQ(client.StartLocal(), 0);
    }

    // A finished replay: the ticks from `firstTick` on run empty turns of their own numbers, and the
    // overlay says so.
    void ExpectFinishedReplay(CNetClient& client, uint32_t firstTick)
    {
        for (uint32_t tick = firstTick; tick <= firstTick + 1; ++tick)
        {
            ASSERT_TRUE(client.TurnReady());
            std::unique_ptr<TTurnOrders> turn = client.PopTurnOrders(tick);
            ASSERT_NE(turn, nullptr);
            EXPECT_EQ(turn->turn, tick);
            EXPECT_TRUE(turn->orders.empty());
        }
        EXPECT_TRUE(client.ReplayFinished());
        EXPECT_EQ(DrawnLines(client), std::vector<std::string>{"Replay finished"});
    }

    // The text lines the last client update drew.
    std::vector<std::string> DrawnLines(CNetClient& client)
    {
        draw.ClearFrame();
        client.Update(0.0f);
        std::vector<std::string> lines;
        for (const TDebugText& text : draw.Texts())
            lines.push_back(text.text);
        return lines;
    }

    CTempFolder m_folder;
    CScopedWorkingFolder m_workingFolder;
    CNodeRegistry m_registry;
    CSetup setup;
    CDebugDrawMgr draw;
    TNetSettings settings;
    CSetup* m_previousSetup = nullptr;
    CDebugDrawMgr* m_previousDraw = nullptr;
};

TEST_F(OrdersRecordingFixture, OnlineStartWritesTheHeadAndFourEmptyBundlesBeforeTheServersFirst)
{
    const TNM_GameOrders server = BundleWithOrders(5);
    const std::string file = RecordOnlineGame({server});

    // The head (the single-player flag clear online, the network game's bit set), then the
    // battle's head record.
    ASSERT_GE(file.size(), 1 + kBattleHeadBytes);
    EXPECT_EQ(file[0], 0x02);
    EXPECT_STREQ(file.c_str() + 1, "01_FirstLight.BAT");
    const auto* head = reinterpret_cast<const uint8_t*>(file.data()) + 1 + 256;
    EXPECT_EQ(ReadU32LE(head), 1u);
    EXPECT_EQ(head[4], 1);
    EXPECT_EQ(ReadU32LE(head + 5), 2u);
    // The options as a game start carries them (time-outs, supplies, fog; zoom mode and level; the
    // fixed factor; weather), then the deployment.
    const uint8_t* options = head + 9;
    EXPECT_EQ(options[1], 0);
    EXPECT_EQ(options[2], 1);
    EXPECT_EQ(ReadU32LE(options + 3), 2u);
    EXPECT_EQ(ReadU32LE(options + 7), 3u);
    EXPECT_EQ(ReadU32LE(options + 15), 0u);
    const uint8_t* deployment = options + 19;
    EXPECT_EQ(ReadU32LE(deployment), 2u);
    EXPECT_EQ(ReadU32LE(deployment + 4), 3u);
    EXPECT_EQ(ReadU32LE(deployment + 24), 0xFFFFFFFFu);
    EXPECT_EQ(ReadU32LE(deployment + 40), 205000u);

    // Four records of empty bundles for turns 1..4: u32 18, u16 16, u32 17, u16 0, u16 0, turn, ping.
    std::string expected;
    for (uint32_t turn = 1; turn <= 4; ++turn)
    {
        const uint8_t record[] = {18, 0, 0, 0, 16, 0, 17, 0, 0, 0, 0, 0, 0, 0, static_cast<uint8_t>(turn),
                                  0,  0, 0, 0, 0,  0, 0};
        expected.append(reinterpret_cast<const char*>(record), sizeof record);
    }
    // Then the server's bundle, as it entered the queue.
    expected += Record(FrameOf(server));
    EXPECT_EQ(file.substr(1 + kBattleHeadBytes), expected);
}

// A game met through the menus learns its battle in the lobby and its deployment in the briefing:
// the head waits for the battle's first tick, when both are known, and the start bundles follow it.
TEST_F(OrdersRecordingFixture, AnOnlineClientHeadsItsRecordingWithTheBattleThatRuns)
{
    setup.net.recorderMode = RECORDER_RECORDING;
    std::snprintf(setup.net.ordersFile, sizeof setup.net.ordersFile, "%s", "Menus.DAT");
    setup.net.serverIp = "no address";
    std::snprintf(setup.battleText, sizeof setup.battleText, "%s", "01_FirstLight.BAT");
    setup.battle.deployments.clear();
    CNetClient client;
    ASSERT_EQ(client.StartOnline(), 0);
    ASSERT_NE(g_pNetSession, nullptr);
    TNM_GameStarted start;
    start.orderDelay = 4;
    Receive(*g_pNetSession, start);
    // The briefing and the world's start.
    std::snprintf(setup.battleText, sizeof setup.battleText, "%s", "02_TheCrossroads.bat");
    setup.battle.deployments = {kMoved, kGarrison};
    std::unique_ptr<TTurnOrders> first = client.PopTurnOrders(1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->turn, 1u);
    client.Stop();

    const std::string file = TestSupport::ReadFile("OUTPUT/Menus.DAT");
    ASSERT_EQ(file.size(), 1 + kBattleHeadBytes + 4 * 22);
    // The head says the game was a network game.
    EXPECT_EQ(file[0], 0x02);
    EXPECT_STREQ(file.c_str() + 1, "02_TheCrossroads.bat");
    setup.battleText[0] = '\0';
    setup.battle.deployments.clear();
    CNetClient replay;
    StartReplay(replay, "Menus.DAT");
    EXPECT_STREQ(setup.dev.battleFile, "02_TheCrossroads.bat");
    EXPECT_EQ(setup.battle.deployments.size(), 2u);
    for (uint32_t tick = 1; tick <= 4; ++tick)
        EXPECT_EQ(replay.PopTurnOrders(tick)->turn, tick);
    EXPECT_FALSE(replay.ReplayFinished());
    EXPECT_TRUE(replay.NetworkGame());
}

// A network game's world keeps no strategic factor: its replay runs on this machine but computes as
// the network game did, as its head says. A recording made before the head said so was played with
// the factor computed, and still replays whole, computing it.
TEST_F(OrdersRecordingFixture, AReplayComputesAsTheKindOfGameItsHeadNamesAndAnOlderRecordingStillReplays)
{
    const std::string recorded = RecordOnlineGame({BundleWithOrders(5)});
    ASSERT_EQ(recorded[0], 0x02);
    struct TCase
    {
        const char* name;
        std::string bytes;
        bool networkGame, singlePlayer, plays;
    };
    const TCase cases[] = {
        {"an online game's recording", recorded, true, false, true},
        {"an older online recording: no kind", std::string(1, '\0') + recorded.substr(1), false, false, true},
        {"an older recording with the single-player flag", std::string(1, '\1') + recorded.substr(1), false, true,
         true},
        {"both flags", std::string(1, '\3') + recorded.substr(1), true, true, true},
        {"bits beyond the two are ignored", std::string(1, '\xFC') + recorded.substr(1), false, false, true},
        // Nothing read: a local game's defaults.
        {"a damaged head", recorded.substr(0, 20), false, true, false},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_folder.Write("OUTPUT/Kind.DAT", c.bytes);
        CNetClient client;
        StartReplay(client, "Kind.DAT");
        EXPECT_TRUE(client.IsLocalGame());
        EXPECT_EQ(client.NetworkGame(), c.networkGame);
        EXPECT_EQ(client.SinglePlayer(), c.singlePlayer);
        // The recorded turns play: four empty start turns, then the orders of turn 5.
        for (uint32_t tick = 1; tick <= 5; ++tick)
        {
            std::unique_ptr<TTurnOrders> turn = client.PopTurnOrders(tick);
            ASSERT_NE(turn, nullptr);
            EXPECT_EQ(turn->turn, tick);
            EXPECT_EQ(turn->orders.empty(), !c.plays || tick < 5);
        }
        EXPECT_EQ(client.ReplayFinished(), !c.plays);
        // A local game that replays nothing, and an online one, are what they are.
        client.Stop();
        setup.net.recorderMode = RECORDER_INACTIVE;
        ASSERT_EQ(client.StartLocal(), 0);
        EXPECT_FALSE(client.NetworkGame());
    }
    setup.net.serverIp = "no address";
    CNetClient online;
    ASSERT_EQ(online.StartOnline(), 0);
    EXPECT_TRUE(online.NetworkGame());
}

TEST_F(OrdersRecordingFixture, NothingIsRecordedOutsideAnOnlineGameInRecordingMode)
{
    struct TCase
    {
        const char* name;
        bool online;
        int32_t mode;
    };
    const TCase cases[] = {
        {"an online game not recording", true, RECORDER_INACTIVE},
        {"an online game replaying", true, RECORDER_REPLAYING},
        {"a local game recording", false, RECORDER_RECORDING},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        settings.recorderMode = c.mode;
        COrdersRecording recording;
        recording.OpenForWriting("OUTPUT/None.DAT", TRecordingHead{});
        auto session = c.online ? Online() : std::make_unique<CNetSession>(settings, nullptr);
        session->SetRecording(&recording);
        auto start = std::make_unique<TNM_GameStarted>();
        start->orderDelay = 4;
        session->DispatchMsg(std::move(start));
        session->QueueTurnOrders(std::make_unique<TNM_GameOrders>(BundleWithOrders(9)));
        session.reset();
        recording.Close();
        EXPECT_EQ(TestSupport::ReadFile("OUTPUT/None.DAT"), std::string(1, '\0'));
    }
}

TEST_F(OrdersRecordingFixture, ARecordingThatCannotBeMadeStaysSilent)
{
    // A file where the folder should be: the recording cannot be created, and the game runs on.
    m_folder.Write("OUTPUT", "not a folder");
    COrdersRecording recording;
    auto session = StartRecordedGame(recording);
    EXPECT_FALSE(recording.Recording());
    EXPECT_EQ(session->QueuedTurns(), 4);
    EXPECT_FALSE(session->Dropped());
}

TEST_F(OrdersRecordingFixture, ARecordedBattleWithAFolderPartIsNotPlayed)
{
    std::snprintf(setup.battleText, sizeof setup.battleText, "%s", "../SETUP/SetupDev.DTB");
    RecordOnlineGame({});
    std::snprintf(setup.dev.battleFile, sizeof setup.dev.battleFile, "%s", "Own.BAT");
    CNetClient client;
    StartReplay(client, "Game.DAT");
    EXPECT_STREQ(setup.dev.battleFile, "Own.BAT");
}

TEST_F(OrdersRecordingFixture, ARecordingReplaysTheSameTurnsOrdersThenEmptyTurns)
{
    // The fifth turn's word names no senders, as a recording made before the server named them;
    // the sixth turn's names the creator's one order and both sides.
    const TNM_GameOrders fifth = BundleWithOrders(5);
    TNM_GameOrders sixth = BundleWithOrders(6);
    sixth.ping = PackTurnSenders(1, 0, 1);
    RecordOnlineGame({fifth, sixth});

    // The replay plays the recorded battle, side, options and deployment, whatever the set-up held.
    setup.battleText[0] = '\0';
    setup.profile.localSide = 0;
    setup.battle.bridgeGuardians = 0;
    setup.profile.timeZoomMode = 0;
    setup.profile.autoTimeLevel = 0;
    setup.profile.suppliesUsed = 1;
    setup.profile.enemyFog = 0;
    setup.profile.affectWeather = 1;
    setup.battle.deployments.clear();
    CNetClient client;
    StartReplay(client, "Game.DAT");
    EXPECT_STREQ(setup.battleText, "01_FirstLight.BAT");
    EXPECT_STREQ(setup.dev.battleFile, "01_FirstLight.BAT");
    EXPECT_EQ(setup.profile.localSide, 1);
    EXPECT_EQ(client.settings.localSide, 1);
    EXPECT_EQ(setup.battle.bridgeGuardians, 1);
    EXPECT_EQ(setup.profile.timeZoomMode, 2);
    EXPECT_EQ(setup.profile.autoTimeLevel, 3);
    EXPECT_EQ(setup.profile.suppliesUsed, 0);
    EXPECT_EQ(setup.profile.enemyFog, 1);
    EXPECT_EQ(setup.profile.affectWeather, 0);
    ASSERT_EQ(setup.battle.deployments.size(), 2u);
    EXPECT_EQ(setup.battle.deployments[0].unitIndex, kMoved.unitIndex);
    EXPECT_EQ(setup.battle.deployments[0].x, kMoved.x);
    EXPECT_EQ(setup.battle.deployments[1].unitIndex, kGarrison.unitIndex);
    EXPECT_EQ(setup.battle.deployments[1].value, kGarrison.value);
    EXPECT_FALSE(client.SinglePlayer());
    EXPECT_EQ(DrawnLines(client), std::vector<std::string>{"Replaying file: Game.DAT"});

    for (uint32_t tick = 1; tick <= 6; ++tick)
    {
        SCOPED_TRACE(tick);
        ASSERT_TRUE(client.TurnReady());
        // The player's own orders go nowhere.
        TOrderList own;
        own.push_back(NewCmd(1, CMD_STOP));
        client.SendTurnOrders(own, tick);
        std::unique_ptr<TTurnOrders> turn = client.PopTurnOrders(tick);
        ASSERT_NE(turn, nullptr);
        EXPECT_EQ(turn->turn, tick);
        if (tick < 5)
            EXPECT_TRUE(turn->orders.empty());
        else
            EXPECT_EQ(BytesOf(turn->orders), (tick == 5 ? fifth : sixth).bundle.bytes);
        // A turn whose senders were named is checked as it was when played; the others run as
        // they always did.
        EXPECT_EQ(turn->checked, tick == 6);
        EXPECT_EQ(turn->senders.has_value(), tick == 6);
        if (turn->senders)
        {
            EXPECT_EQ(turn->senders->firstCount, 1u);
            EXPECT_EQ(turn->senders->sides[1], 1);
        }
        EXPECT_FALSE(client.ReplayFinished());
    }

    // After the last record every tick runs an empty turn of its own number.
    ExpectFinishedReplay(client, 7);

    // The line sits on a black band at the foot of the screen.
    ASSERT_EQ(draw.Triangles().size(), 2u);
    for (const TDebugTriangle& triangle : draw.Triangles())
    {
        EXPECT_EQ(triangle.colour, 0xFF000000u);
        for (const TVec3& p : triangle.points)
        {
            EXPECT_TRUE(p.x == 10.0f || p.x == 410.0f) << p.x;
            EXPECT_TRUE(p.y == 550.0f || p.y == 580.0f) << p.y;
        }
    }
    ASSERT_EQ(draw.Texts().size(), 1u);
    EXPECT_EQ(draw.Texts()[0].x, 20);
    EXPECT_EQ(draw.Texts()[0].y, 560);
    EXPECT_EQ(draw.Texts()[0].colour, 0xFFFFFFFFu);

    client.Stop();
    EXPECT_FALSE(client.ReplayFinished());
}

TEST_F(OrdersRecordingFixture, DamagedRecordingsFinishTheReplayWithEmptyTurns)
{
    // A valid head and a first record of turn 1 with orders, from a real recording.
    const std::string head = RecordingHead();
    ASSERT_EQ(head.size(), 1 + kBattleHeadBytes);
    const TNM_GameOrders first = BundleWithOrders(1);
    const std::string good = Record(FrameOf(first));
    const std::string emptyFrame = FrameOf(TNM_GameOrders{});

    // A frame of the bundle's header with the given bundle length and count, and no orders.
    auto headerOnly = [](uint16_t length, uint16_t count)
    {
        CByteBuffer out;
        out.WriteU16(16);
        out.WriteU32(NETMSG_GAME_ORDERS);
        out.WriteU16(length);
        out.WriteU16(count);
        out.WriteU32(2);
        out.WriteU32(0);
        return std::string(reinterpret_cast<const char*>(out.Data()), static_cast<size_t>(out.WritePosition()));
    };
    TNM_GameStarted other;
    other.orderDelay = 4;
    std::string otherId = emptyFrame;
    otherId[2] = static_cast<char>(NETMSG_CHECK_SYNQ_SIMPLE); // a bundle's bytes under another id
    std::string longerInside = emptyFrame;
    longerInside[0] = 17; // the frame claims a byte more than the record holds

    struct TCase
    {
        const char* name;
        std::string bytes;
        uint32_t goodTurns; // records played before the replay finishes
    };
    const TCase cases[] = {
        {"an empty file", "", 0},
        {"a short head", head.substr(0, 100), 0},
        {"a head without its battle", head.substr(0, 1), 0},
        {"a head only", head, 0},
        {"a deployment longer than the file", head.substr(0, 285) + U32(1000) + head.substr(289) + good, 0},
        {"a deployment cut short", head.substr(0, 1 + kBattleHeadBytes - 10), 0},
        {"a huge count", head + good + U32(0xFFFFFFFFu) + emptyFrame, 1},
        {"a count beyond one frame", head + good + Record(std::string(COrdersRecording::kMaxRecordBytes + 1, '\0')), 1},
        {"a count under a bundle's frame", head + good + Record(emptyFrame.substr(0, 17)), 1},
        {"a count beyond the file", head + good + U32(18) + emptyFrame.substr(0, 10), 1},
        {"a count cut short", head + good + std::string("\x12\x00", 2), 1},
        {"another message", head + good + Record(FrameOf(other)), 1},
        {"a bundle under another id", head + good + Record(otherId), 1},
        {"a frame shorter than its record", head + good + Record(emptyFrame + '\0'), 1},
        {"a frame longer than its record", head + good + Record(longerInside), 1},
        {"bundle bytes beyond the frame", head + good + Record(headerOnly(4, 0)), 1},
        {"orders that do not read back", head + good + Record(headerOnly(0, 1)), 1},
        {"a good record after a damaged one", head + good + U32(3) + "abc" + good, 1},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_folder.Write("OUTPUT/Damaged.DAT", c.bytes);
        CNetClient client;
        StartReplay(client, "Damaged.DAT");
        EXPECT_TRUE(client.SinglePlayer()) << "the head byte, or the local start's own flag";
        for (uint32_t tick = 1; tick <= c.goodTurns; ++tick)
        {
            std::unique_ptr<TTurnOrders> turn = client.PopTurnOrders(tick);
            EXPECT_EQ(turn->turn, first.turn);
            EXPECT_EQ(BytesOf(turn->orders), first.bundle.bytes);
            EXPECT_FALSE(client.ReplayFinished());
        }
        ExpectFinishedReplay(client, c.goodTurns + 1);
    }

    // A missing file finishes at once too.
    CNetClient client;
    StartReplay(client, "Missing.DAT");
    EXPECT_TRUE(client.ReplayFinished());
    EXPECT_TRUE(client.PopTurnOrders(1)->orders.empty());
}

TEST_F(OrdersRecordingFixture, AReplayRestartedForALoadedGameGoesOnWithTheTurnAfterTheLoadedTick)
{
    // An online game's recording: empty start bundles for turns 1..4, then turns 5 and 6 with orders.
    const std::string recorded = RecordOnlineGame({BundleWithOrders(5), BundleWithOrders(6)});
    const std::string head = RecordingHead();
    auto withOrders = [](uint32_t turn) { return Record(FrameOf(BundleWithOrders(turn))); };
    const std::string damaged = U32(3) + "abc";

    struct TCase
    {
        const char* name;
        std::string bytes;
        uint32_t loadedTick;
        std::vector<uint32_t> turns; // the turns handed out, in order, before the replay finishes
    };
    const TCase cases[] = {
        {"the battle's start", recorded, 0, {1, 2, 3, 4, 5, 6}},
        {"a load inside the start bundles", recorded, 3, {4, 5, 6}},
        {"a load before the last record", recorded, 5, {6}},
        {"a load at the last record", recorded, 6, {}},
        {"a load past the recording's end", recorded, 1000, {}},
        {"a damaged record among the played turns",
         head + withOrders(1) + damaged + withOrders(2) + withOrders(3),
         2,
         {}},
        {"a record cut short among the played turns", head + withOrders(1) + withOrders(2).substr(0, 20), 4, {}},
        {"a damaged record after the first turn to play", head + withOrders(1) + withOrders(2) + damaged, 1, {2}},
        {"a head only", head, 4, {}},
        {"a head only at the battle's start", head, 0, {}},
    };
    COrdersRecording replay;
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The replay object serves every load in turn, as the client's does: each case's load
        // comes after one that read the record of turn 4 ahead and never handed it out.
        m_folder.Write("OUTPUT/Earlier.DAT", recorded);
        TRecordingHead head;
        replay.OpenForReplay("OUTPUT/Earlier.DAT", head, nullptr);
        replay.SkipPlayedTurns(3);
        m_folder.Write("OUTPUT/Loaded.DAT", c.bytes);
        replay.OpenForReplay("OUTPUT/Loaded.DAT", head, nullptr);
        replay.SkipPlayedTurns(c.loadedTick);
        uint32_t tick = c.loadedTick;
        for (const uint32_t expected : c.turns)
        {
            EXPECT_FALSE(replay.Finished());
            std::unique_ptr<TTurnOrders> turn = replay.ReadNext(++tick);
            ASSERT_NE(turn, nullptr);
            EXPECT_EQ(turn->turn, expected);
            EXPECT_EQ(BytesOf(turn->orders), expected < 5 && c.bytes == recorded
                                                 ? std::vector<uint8_t>{}
                                                 : BundleWithOrders(expected).bundle.bytes);
        }
        // From here on every tick runs an empty turn of its own number.
        std::unique_ptr<TTurnOrders> after = replay.ReadNext(++tick);
        EXPECT_TRUE(replay.Finished());
        EXPECT_EQ(after->turn, tick);
        EXPECT_TRUE(after->orders.empty());
    }
}

TEST_F(OrdersRecordingFixture, RecordingsAreNamedByTheSetUpOrStampedWithTheTime)
{
    EXPECT_EQ(OrdersRecordingPath("Game.DAT"), "OUTPUT/Game.DAT");
    const std::string stamped = OrdersRecordingPath("");
    EXPECT_EQ(stamped.rfind("OUTPUT/OrdersRecorded_", 0), 0u) << stamped;
    EXPECT_EQ(stamped.substr(stamped.size() - 4), ".DAT") << stamped;

    struct TCase
    {
        const char* name;
        int32_t mode;
        bool local;
        const char* ordersFile;
        bool written;
    };
    const TCase cases[] = {
        {"named", RECORDER_RECORDING, false, "Named.DAT", true},
        {"unnamed", RECORDER_RECORDING, false, "", true},
        {"not recording", RECORDER_INACTIVE, false, "Named.DAT", false},
        {"replaying", RECORDER_REPLAYING, false, "Named.DAT", false},
        {"a local game", RECORDER_RECORDING, true, "Named.DAT", false},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all("OUTPUT");
        std::snprintf(setup.net.ordersFile, sizeof setup.net.ordersFile, "%s", c.ordersFile);
        setup.net.recorderMode = c.mode;
        CNetClient client;
        if (c.local)
            client.StartLocal();
        client.settings.recorderMode = c.mode;
        client.OpenOrdersRecording();
        client.Stop();

        std::vector<std::string> names;
        if (std::filesystem::is_directory("OUTPUT"))
            for (const auto& entry : std::filesystem::directory_iterator("OUTPUT"))
                names.push_back(entry.path().filename().string());
        if (!c.written)
        {
            EXPECT_TRUE(names.empty());
            continue;
        }
        ASSERT_EQ(names.size(), 1u);
        if (*c.ordersFile)
            EXPECT_EQ(names[0], c.ordersFile);
        else
            EXPECT_EQ(names[0].rfind("OrdersRecorded_", 0), 0u) << names[0];
        // An online recording's head byte: the single-player flag is clear, the network game's
        // bit set.
        EXPECT_EQ(TestSupport::ReadFile("OUTPUT/" + names[0]), std::string(1, '\2'));
    }
}
} // namespace
