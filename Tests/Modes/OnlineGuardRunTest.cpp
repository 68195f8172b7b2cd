// Online games that replay what was played and check that both players play alike. Two players
// meet through the menus on the second battle, both recording and the creator placing a garrison
// in the briefing: the server compares their worlds every turn (the shipped set-up checks the
// synchronisation) and finds them alike, both write the same world checksum at the first game
// hour, and the game program replaying either player's recording passes the same ticks with every
// unit where it stood, the garrison among them, and writes that hour's checksum too. A joiner that breaks every
// rule (it asks for side 7, says all players are ready before the creator is, moves the creator's
// battalion and its own where no briefing can drag them, drops paratroopers its airfield lacks,
// floods the map with garrisons, gives every unit of the battle a move order and ends with a frame
// that overruns its message) leaves the creator's world as the rules allow, each change and each
// order for an Allied unit refused with its reason, while its own units march. A joiner whose first
// turn is far off, or that floods the chat, is dropped alone and the creator wins. A joiner that
// confirms its briefing the moment the game starts, before the creator's briefing has opened, is
// heard by it: the battle starts and the joiner's battalion stands where it deployed it. Two games
// started with --online create and join go through the skip-menus mode into the game the server
// starts, and when their worlds differ both show the lost-synchronisation window.
#include "Base/ByteBuffer.h"
#include "Base/ProgramVersion.h"
#include "Net/NetFrame.h"
#include "Net/NetMsg.h"
#include "Net/TurnSenders.h"
#include "OnlineRunSupport.h"
#include "Platform/TcpSocket.h"
#include "QuickEndBattle.h"
#include "TestSupport.h"
#include "UnitsReport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace
{
using OnlineRunSupport::ComparedTurns;
using OnlineRunSupport::CServerRun;
using OnlineRunSupport::Joined;
using OnlineRunSupport::TCompared;
using OnlineRunSupport::TTwoPlayers;

// The shipped developer set-up with each key's value replaced, as `folder`'s loose copy.
void WriteShippedSetupWith(const TestSupport::CTempFolder& folder,
                           const std::vector<std::pair<std::string, std::string>>& values)
{
    std::string setup = TestSupport::ReadFile(TestSupport::SourceDir() + "/Data/DATA/SETUP/SetupDev.DTB");
    for (const auto& [key, value] : values)
        TestSupport::SetDtbValue(setup, key, value);
    folder.Write("DATA/SETUP/SetupDev.DTB", setup);
}

// The creator's run folder, playing against the test's joiner: that sends no data checksum, so
// the creator asks for none.
void PrepareCreatorFolder(const TestSupport::CTempFolder& folder)
{
    TestSupport::LinkRunFolderData(folder.Path());
    std::filesystem::create_directories(folder.Path() + "/OUTPUT");
    WriteShippedSetupWith(folder, {{"CHECK_VERSION", "NO"}});
}

// What a hostile joiner does beyond asking for side 7 and playing empty turns.
struct THostility
{
    // Deployment changes, sent with its readiness 3 s after the start, or at once when it confirms
    // its briefing at once.
    std::vector<std::vector<uint32_t>> changes;
    bool confirmAtOnce = false;
    // Says all players are ready twice a second from the start until the battle's first turn.
    bool earlyAllReady = false;
    // The turn its first bundle names.
    uint32_t firstTurn = 5;
    // The turn whose bundle orders every unit to march; once a turn from the flood turn comes, a
    // chat flood; from the overrun turn, a frame overrunning its message (0: none of them).
    uint32_t moveTurn = 0, floodTurn = 0, overrunTurn = 0;
};

// A joining player that breaks the rules, speaking the protocol itself on its own thread: it
// logs in asking for side 7, joins the first game listed and asks the room for side 7 again. Once
// the game starts (at once, or 3 s later) it sends its deployment changes, then its readiness and
// its first turns, and plays empty turns as the server's turns come, breaking the rules its
// hostility names: in the bundle of the move turn it orders every unit of the battle, of either
// side, to march to the Axis zone. It ends when its opponent leaves.
class CHostileJoiner
{
public:
    // The changes no Axis briefing of the first battle could send.
    static std::vector<std::vector<uint32_t>> Changes()
    {
        constexpr uint32_t kGer = 1, kUsa = 7, kNoUnit = 0xFFFFFFFFu;
        std::vector<std::vector<uint32_t>> changes;
        for (uint32_t i = 0; i < 3; ++i) // paratroopers its airfield does not have
            changes.push_back({1000 + i, 2, kGer, 110000, 215000 + 2000 * i});
        changes.push_back({2, 0, kUsa, kTargetX, kTargetY}); // the creator's battalion, into the Axis zone
        for (uint32_t i = 0; i < 30; ++i)                    // a garrison flood
            changes.push_back({kNoUnit, 1, kGer, 105000 + 100 * i, 220000});
        for (const TAxisMove& move : kAxisMoves) // its own battalions where its briefing cannot drag them
            changes.push_back({move.unit, 0, kGer, move.toX, move.toY});
        return changes;
    }
    static constexpr uint32_t kTargetX = 110000, kTargetY = 215000;
    // The turn whose bundle orders every entity id up to kLastOrderedId to march.
    static constexpr uint32_t kMoveTurn = 20, kLastOrderedId = 400;
    // A point of the river in the Axis zone.
    static constexpr uint32_t kRiverX = 105000, kRiverY = 212500;
    // Axis battalions of the first battle, where the battle puts them, and where the joiner moves
    // them: into the Allied zone, off the playing area, into the river.
    struct TAxisMove
    {
        uint32_t unit;
        float x, y;
        uint32_t toX, toY;
        const char* refused; // the reason the creator logs
    };
    static constexpr TAxisMove kAxisMoves[] = {
        {9, 105000.0f, 218500.0f, 92000, 214600, "the point lies in another side's deployment zone"},
        {13, 108400.0f, 202800.0f, 60000, 150000, "the point lies outside the playing area"},
        {8, 107700.0f, 215800.0f, kRiverX, kRiverY, "the ground there is closed to the unit's arm"},
    };

    CHostileJoiner(int port, THostility hostility)
        : m_hostility(std::move(hostility)), m_thread([this, port] { Run(port); })
    {
    }
    ~CHostileJoiner() { Wait(); }
    CHostileJoiner(const CHostileJoiner&) = delete;
    CHostileJoiner& operator=(const CHostileJoiner&) = delete;
    void Wait()
    {
        if (m_thread.joinable())
            m_thread.join();
    }

    // What it did, a line a step (read once Wait returned).
    std::string log;
    // How many all-ready messages it sent.
    int allReadySent = 0;

private:
    void Run(int port)
    {
        m_socket = Platform::TcpConnect("127.0.0.1", static_cast<uint16_t>(port));
        TNM_NotifPlayerData me;
        me.userName = me.nick = "Mallory";
        me.version = kProgramVersionText;
        me.side = 7;
        Send(me);
        const auto start = std::chrono::steady_clock::now();
        auto lastAsk = start - std::chrono::seconds(1), lastAllReady = lastAsk;
        while (!m_done && std::chrono::steady_clock::now() - start < std::chrono::seconds(240))
        {
            if (!m_joined && std::chrono::steady_clock::now() - lastAsk > std::chrono::milliseconds(500))
            {
                TNM_RequestGames ask;
                ask.filter2 = "ANYBATTLE";
                Send(ask);
                lastAsk = std::chrono::steady_clock::now();
            }
            if (m_started && !m_briefed && std::chrono::steady_clock::now() - m_startedAt > std::chrono::seconds(3))
            {
                SendBriefing();
                m_briefed = true;
            }
            if (m_started && m_hostility.earlyAllReady && !m_played &&
                std::chrono::steady_clock::now() - lastAllReady > std::chrono::milliseconds(500))
            {
                Send(TNM_PlayerReady(NETMSG_ALL_PLAYERS_READY));
                lastAllReady = std::chrono::steady_clock::now();
                ++allReadySent;
            }
            Platform::TcpPoll({m_socket}, 20);
            uint8_t bytes[8192];
            const Platform::TTcpTransfer got = Platform::TcpReceive(m_socket, bytes, sizeof bytes);
            m_reader.Append(bytes, got.bytes);
            if (got.closed)
            {
                log += "connection closed\n";
                break;
            }
            std::unique_ptr<TNetMsg> msg;
            while (!m_done && m_reader.Next(msg) == CNetFrameReader::EResult::Message)
                Handle(*msg);
        }
        Platform::TcpClose(m_socket);
    }

    void Handle(const TNetMsg& msg)
    {
        switch (msg.id)
        {
        case NETMSG_GAMES_LIST:
        {
            const auto& list = static_cast<const TNM_GamesList&>(msg);
            if (m_joined || list.games.empty())
                return;
            TNM_WantToJoinGame join;
            join.value = list.games[0].a;
            Send(join);
            m_joined = true;
            return;
        }
        case NETMSG_JOINED_TO_GAME:
        {
            TNM_SetPlayerGameData side;
            side.first = 1;
            side.second = 7;
            Send(side);
            log += "joined\n";
            return;
        }
        case NETMSG_PING:
            Send(TNetMsg(NETMSG_PING_ANSWER));
            return;
        case NETMSG_GAME_STARTED:
            m_startedAt = std::chrono::steady_clock::now();
            m_started = true;
            log += "game started\n";
            // Before the creator's briefing can have opened, or once it surely listens.
            if (m_hostility.confirmAtOnce)
            {
                SendBriefing();
                m_briefed = true;
            }
            return;
        case NETMSG_OPPONENT_DISCONNECTED:
            log += "the opponent left\n";
            m_done = true;
            return;
        case NETMSG_GAME_ORDERS:
        {
            const uint32_t turn = static_cast<const TNM_GameOrders&>(msg).turn;
            m_played = true;
            if (turn < 5)
                return;
            if (m_hostility.floodTurn != 0 && turn >= m_hostility.floodTurn)
            {
                // Four megabytes of chat at once.
                TNM_Chat line;
                line.text = std::string(500, 'x');
                for (int i = 0; i < 8000; ++i)
                    Send(line);
                log += "flooded the chat at turn " + std::to_string(turn) + "\n";
                m_done = true;
                return;
            }
            if (turn + 4 == m_hostility.moveTurn)
            {
                SendMoves(m_hostility.moveTurn);
                return;
            }
            if (m_hostility.overrunTurn == 0 || turn < m_hostility.overrunTurn)
            {
                SendTurn(turn + 4);
                return;
            }
            // A deployment change of 65,531 bytes: five words and then what no message holds.
            std::vector<uint8_t> frame(2 + kMaxFrameLength, 0xEE);
            frame[0] = frame[1] = 0xFF;
            frame[2] = static_cast<uint8_t>(NETMSG_INIT_DEPLOY_CHANGE);
            frame[3] = frame[4] = frame[5] = 0;
            SendBytes(frame.data(), frame.size());
            log += "overran a frame at turn " + std::to_string(turn) + "\n";
            m_done = true;
            return;
        }
        default:
            return;
        }
    }

    // The deployment changes, the readiness and the first turns.
    void SendBriefing()
    {
        for (const std::vector<uint32_t>& words : m_hostility.changes)
        {
            std::unique_ptr<TNetMsg> change = CreateNetMsg(NETMSG_INIT_DEPLOY_CHANGE);
            static_cast<TNM_PassThrough&>(*change).words = words;
            Send(*change);
        }
        TNM_PlayerReady ready(NETMSG_PLAYER_READY);
        ready.value = 1;
        Send(ready);
        for (uint32_t turn = m_hostility.firstTurn; turn <= m_hostility.firstTurn + 3; ++turn)
            SendTurn(turn);
        log += "briefing sent\n";
    }

    void SendTurn(uint32_t turn)
    {
        TNM_GameOrders bundle;
        bundle.turn = turn;
        Send(bundle);
    }
    // A bundle that orders every id up to kLastOrderedId to march to the target; its ping word
    // names all its orders the creator's, on the Axis side, which the server must not pass on.
    void SendMoves(uint32_t turn)
    {
        TOrderList moves;
        for (uint32_t id = 1; id <= kLastOrderedId; ++id)
            moves.push_back(NewCmdMove(id, static_cast<float>(kTargetX), static_cast<float>(kTargetY), 0, 0));
        TNM_GameOrders bundle;
        bundle.turn = turn;
        bundle.ping = PackTurnSenders(kLastOrderedId, 1, 1);
        if (EncodeOrderBundle(moves, 0, kMaxBundleBytes / 2, bundle.bundle) != moves.size())
            log += "the moves do not fit one bundle\n";
        Send(bundle);
        log += "ordered every unit to march at turn " + std::to_string(turn) + "\n";
    }
    void Send(const TNetMsg& msg)
    {
        CByteBuffer frame;
        if (WriteNetFrame(msg, frame))
            SendBytes(frame.Data(), static_cast<size_t>(frame.WritePosition()));
    }
    void SendBytes(const uint8_t* bytes, size_t n)
    {
        for (size_t sent = 0; sent < n;)
        {
            const Platform::TTcpTransfer put = Platform::TcpSend(m_socket, bytes + sent, n - sent);
            if (put.closed)
                return;
            sent += put.bytes;
            if (put.bytes == 0)
                Platform::TcpPoll({m_socket}, 10);
        }
    }

    THostility m_hostility;
    int32_t m_socket = Platform::kNoSocket;
    CNetFrameReader m_reader;
    bool m_played = false; // a turn of the battle came
    bool m_joined = false;
    bool m_done = false;
    bool m_started = false, m_briefed = false;
    std::chrono::steady_clock::time_point m_startedAt;
    std::thread m_thread;
};

TEST(OnlineRun, AJoinerThatBreaksTheRulesLeavesTheCreatorsWorldAsTheRulesAllow)
{
    CServerRun server;
    const int serverPort = server.Port();
    ASSERT_GT(serverPort, 0) << server.Finish();
    TestSupport::CTempFolder folder;
    PrepareCreatorFolder(folder);
    ASSERT_FALSE(HasFatalFailure());
    TestSupport::TProgramRun creator;
    {
        THostility hostility;
        hostility.changes = CHostileJoiner::Changes();
        hostility.earlyAllReady = true;
        hostility.moveTurn = CHostileJoiner::kMoveTurn;
        hostility.overrunTurn = 70;
        CHostileJoiner joiner(serverPort, std::move(hostility));
        creator = TestSupport::RunInstalledProgram(
            "velmarra", folder.Path(),
            "--headless --log-input --log-units --quit-after-frames 3000 --server-port " + std::to_string(serverPort) +
                " --input-script '" + TestSupport::SourceDir() + "/Tests/Fixtures/Input/HostileCreator.txt'");
        joiner.Wait();
        EXPECT_NE(joiner.log.find("overran a frame at turn "), std::string::npos) << joiner.log;
        EXPECT_NE(joiner.log.find("ordered every unit to march"), std::string::npos) << joiner.log;
        EXPECT_EQ(joiner.log.find("do not fit"), std::string::npos) << joiner.log;
        EXPECT_GT(joiner.allReadySent, 4) << joiner.log;
    }
    const std::string log = server.Finish();
    ASSERT_EQ(creator.exitCode, 0) << creator.err << log.substr(0, 4000);
    // The joiner said all players were ready twice a second from the start on: the server passed
    // none of it on, and the creator stayed in its briefing until it pressed To battle.
    EXPECT_NE(log.find("refused all players ready: only the creator says all players are ready"), std::string::npos)
        << log.substr(0, 4000);
    const size_t briefing = creator.out.find("mode: MODE_BATTLEINTRO");
    ASSERT_NE(briefing, std::string::npos) << creator.out;
    const size_t battle = creator.out.find("mode: MODE_GAME", briefing);
    ASSERT_NE(battle, std::string::npos) << creator.out;
    const size_t stillBriefed = creator.out.find("texts:", briefing);
    EXPECT_LT(stillBriefed, battle) << creator.out;
    // The server seated the joiner on the Axis and never passed side 7 on; the overrun frame
    // dropped it.
    EXPECT_NE(log.find("asked for side 7"), std::string::npos) << log.substr(0, 4000);
    EXPECT_NE(log.find("refused: side 7"), std::string::npos) << log.substr(0, 4000);
    EXPECT_NE(log.find("a damaged frame"), std::string::npos) << log.substr(0, 4000);
    // Every change was refused with its reason.
    const std::vector<std::string> refused = TestSupport::LinesStarting(creator.out, "deploy: refused ");
    EXPECT_EQ(refused.size(), CHostileJoiner::Changes().size()) << creator.out;
    EXPECT_EQ(TestSupport::LinesStarting(creator.out, "deploy: refused (unit 2, kind 0, country 7 ").size(), 1u)
        << creator.out;
    // Every move order the joiner gave an Allied unit was refused, each logged with its reason;
    // the neutral places and the ids that name nothing were refused too.
    const std::string refusals =
        "CGame: tick " + std::to_string(CHostileJoiner::kMoveTurn) + " refused the command MOVE";
    const std::vector<std::string> refusedOrders = TestSupport::LinesStarting(creator.err, refusals);
    EXPECT_FALSE(refusedOrders.empty()) << creator.err;
    const auto refusedWith = [&](const std::string& why)
    {
        for (const std::string& line : refusedOrders)
            if (line.find("from slot 1, side 1: " + why) != std::string::npos)
                return true;
        return false;
    };
    EXPECT_TRUE(refusedWith("unit ")) << Joined(refusedOrders);
    EXPECT_TRUE(refusedWith("no unit has id " + std::to_string(CHostileJoiner::kLastOrderedId)))
        << Joined(refusedOrders);
    // Before the orders (tick 8) and after them (tick 60): every Allied battalion stands where it
    // stood, while the joiner's own battalions took their orders and marched.
    const std::vector<TestSupport::TUnitsReport> reports = TestSupport::ReadUnitsReports(creator.out);
    ASSERT_GE(reports.size(), 2u) << creator.out;
    const TestSupport::TUnitsReport& before = reports[0];
    const TestSupport::TUnitsReport& after = reports[1];
    EXPECT_LT(before.tick, CHostileJoiner::kMoveTurn);
    // The Axis battalions the joiner moved where no briefing can drag them stand where the battle
    // put them, and none where it moved them.
    for (const CHostileJoiner::TAxisMove& move : CHostileJoiner::kAxisMoves)
    {
        SCOPED_TRACE(move.unit);
        const std::string line = "deploy: refused (unit " + std::to_string(move.unit) + ", kind 0, country 1 at " +
                                 std::to_string(move.toX) + " " + std::to_string(move.toY) + "): " + move.refused;
        EXPECT_EQ(TestSupport::LinesStarting(creator.out, line).size(), 1u) << creator.out;
        int atHome = 0;
        for (const TestSupport::TReportedUnit& unit : before.units)
        {
            if (unit.kind != "BATTALION" || unit.side != 1)
                continue;
            atHome += TestSupport::GroundDistance(unit, move.x, move.y) < 50.0f ? 1 : 0;
            EXPECT_GT(TestSupport::GroundDistance(unit, static_cast<float>(move.toX), static_cast<float>(move.toY)),
                      100.0f)
                << unit.name;
        }
        EXPECT_EQ(atHome, 1);
    }
    EXPECT_GT(after.tick, CHostileJoiner::kMoveTurn + 30);
    ASSERT_EQ(before.units.size(), after.units.size());
    int alliedBattalions = 0, axisMarched = 0;
    for (size_t i = 0; i < before.units.size(); ++i)
    {
        const TestSupport::TReportedUnit& was = before.units[i];
        const TestSupport::TReportedUnit& is = after.units[i];
        if (was.kind != "BATTALION")
            continue;
        if (was.side == 0)
        {
            ++alliedBattalions;
            EXPECT_EQ(is.x, was.x) << was.name;
            EXPECT_EQ(is.y, was.y) << was.name;
        }
        else if (was.side == 1 && (is.x != was.x || is.y != was.y))
            ++axisMarched;
    }
    EXPECT_GT(alliedBattalions, 0);
    EXPECT_GT(axisMarched, 0) << "the joiner's orders for its own battalions did not run";
    // In the world no paratrooper came down and no Allied unit stands where the joiner sent one.
    for (const TestSupport::TReportedUnit& unit : reports.back().units)
    {
        EXPECT_EQ(unit.name.find("Paratrooper"), std::string::npos) << unit.name;
        if (unit.side == 0)
            EXPECT_GT(TestSupport::GroundDistance(unit, static_cast<float>(CHostileJoiner::kTargetX),
                                                  static_cast<float>(CHostileJoiner::kTargetY)),
                      2000.0f)
                << unit.name;
    }
}

// A creator started with --online create against a hostile joiner: the server drops the joiner
// alone, and the creator is told its opponent left and wins, never that its connection was lost.
class CHostileQuickRun
{
public:
    explicit CHostileQuickRun(THostility hostility)
    {
        const int serverPort = m_server.Port();
        if (serverPort <= 0)
        {
            ADD_FAILURE() << m_server.Finish();
            return;
        }
        PrepareCreatorFolder(m_folder);
        CHostileJoiner joiner(serverPort, std::move(hostility));
        creator = TestSupport::RunInstalledProgram(
            "velmarra", m_folder.Path(),
            "--online create --headless --log-input --quit-after-frames 3000 --server-port " +
                std::to_string(serverPort) + " --input-script '" + TestSupport::SourceDir() +
                "/Tests/Fixtures/Input/HostileQuickCreator.txt'");
        joiner.Wait();
        joinerLog = joiner.log;
        serverLog = m_server.Finish();
    }

    // The server dropped the joiner for `reason` and nobody else, and the creator, told that its
    // opponent left, reported the battle won (result 0) and ended it with the window's OK.
    void ExpectJoinerDroppedFor(const std::string& reason) const
    {
        ASSERT_EQ(creator.exitCode, 0) << creator.err << creator.out << serverLog.substr(0, 4000);
        const std::smatch creatorId = Match(R"(room 1 created by client ([0-9]+))");
        const std::smatch joinerId = Match(R"(room 1 joined by client ([0-9]+))");
        ASSERT_FALSE(creatorId.empty() || joinerId.empty()) << serverLog.substr(0, 4000);
        EXPECT_NE(serverLog.find("client " + joinerId[1].str() + " dropped: " + reason), std::string::npos)
            << serverLog.substr(0, 4000);
        EXPECT_EQ(serverLog.find("client " + creatorId[1].str() + " dropped"), std::string::npos)
            << serverLog.substr(0, 4000);
        EXPECT_NE(serverLog.find("room 1 end of battle from client " + creatorId[1].str() + ": result 0,"),
                  std::string::npos)
            << serverLog.substr(0, 4000);
        EXPECT_NE(creator.out.find("quit: "), std::string::npos) << creator.out;
    }

    TestSupport::TProgramRun creator;
    std::string joinerLog, serverLog;

private:
    std::smatch Match(const char* pattern) const
    {
        std::smatch match;
        std::regex_search(serverLog, match, std::regex(pattern));
        return match;
    }

    CServerRun m_server;
    TestSupport::CTempFolder m_folder;
};

TEST(OnlineRun, AJoinersFirstBundleOfAFarTurnDropsTheJoinerAndTheCreatorWins)
{
    THostility hostility;
    hostility.firstTurn = 9999;
    const CHostileQuickRun run(std::move(hostility));
    EXPECT_NE(run.joinerLog.find("briefing sent"), std::string::npos) << run.joinerLog;
    run.ExpectJoinerDroppedFor("orders of turn 9999 when turn 5 was due");
}

TEST(OnlineRun, AChatFloodDropsTheFlooderAndTheCreatorWins)
{
    THostility hostility;
    hostility.floodTurn = 30;
    const CHostileQuickRun run(std::move(hostility));
    EXPECT_NE(run.joinerLog.find("flooded the chat at turn 30"), std::string::npos) << run.joinerLog;
    run.ExpectJoinerDroppedFor("more than 262144 bytes relayed at once");
    EXPECT_EQ(run.serverLog.find("unread"), std::string::npos) << run.serverLog.substr(0, 4000);
}

TEST(OnlineRun, AJoinerReadyBeforeTheCreatorsBriefingOpensIsHeardAndTheBattleStartsWithItsDeployment)
{
    // An Axis battalion of the first battle, where the battle puts it and where the joiner's
    // briefing drags it, inside the Axis zone.
    constexpr uint32_t kUnit = 9, kGer = 1, kToX = 105800, kToY = 219200;
    constexpr float kHomeX = 105000.0f, kHomeY = 218500.0f;
    CServerRun server;
    const int serverPort = server.Port();
    ASSERT_GT(serverPort, 0) << server.Finish();
    TestSupport::CTempFolder folder;
    PrepareCreatorFolder(folder);
    ASSERT_FALSE(HasFatalFailure());
    THostility hostility;
    hostility.changes = {{kUnit, 0, kGer, kToX, kToY}};
    hostility.confirmAtOnce = true;
    CHostileJoiner joiner(serverPort, std::move(hostility));
    const TestSupport::TProgramRun creator = TestSupport::RunInstalledProgram(
        "velmarra", folder.Path(),
        "--headless --log-input --log-units --quit-after-frames 1000 --server-port " + std::to_string(serverPort) +
            " --input-script '" + TestSupport::SourceDir() + "/Tests/Fixtures/Input/EarlyReadyCreator.txt'");
    joiner.Wait();
    const std::string log = server.Finish();
    EXPECT_NE(joiner.log.find("game started\nbriefing sent\n"), std::string::npos) << joiner.log;
    ASSERT_EQ(creator.exitCode, 0) << creator.err << creator.out << log.substr(0, 4000);
    // The briefing opened after the change and the readiness had come, and heard both.
    const size_t briefing = creator.out.find("mode: MODE_BATTLEINTRO");
    ASSERT_NE(briefing, std::string::npos) << creator.out;
    const size_t heard = creator.out.find("briefing: heard 2 messages sent before it opened", briefing);
    const size_t battle = creator.out.find("mode: MODE_GAME", briefing);
    EXPECT_LT(heard, battle) << creator.out;
    EXPECT_EQ(creator.out.find("deploy: refused"), std::string::npos) << creator.out;
    EXPECT_EQ(log.find("refused all players ready"), std::string::npos) << log.substr(0, 4000);
    // In the battle's first report the battalion stands where the joiner put it, and none at home.
    const std::vector<TestSupport::TUnitsReport> reports = TestSupport::ReadUnitsReports(creator.out);
    ASSERT_FALSE(reports.empty()) << creator.out;
    int deployed = 0, atHome = 0;
    for (const TestSupport::TReportedUnit& unit : reports.front().units)
    {
        if (unit.kind != "BATTALION" || unit.side != 1)
            continue;
        deployed +=
            TestSupport::GroundDistance(unit, static_cast<float>(kToX), static_cast<float>(kToY)) < 50.0f ? 1 : 0;
        atHome += TestSupport::GroundDistance(unit, kHomeX, kHomeY) < 50.0f ? 1 : 0;
    }
    EXPECT_EQ(deployed, 1) << creator.out;
    EXPECT_EQ(atHome, 0) << creator.out;
}

TEST(OnlineRun, AGameMetThroughTheMenusIsCheckedEveryTurnAndItsRecordingReplaysItsBattleAndDeployment)
{
    CServerRun server;
    const int serverPort = server.Port();
    ASSERT_GT(serverPort, 0) << server.Finish();
    TTwoPlayers players;
    for (const TestSupport::CTempFolder* folder : {&players.creatorFolder, &players.joinerFolder})
        WriteShippedSetupWith(*folder, {{"RECORDER_MODE", "RECORDING"}, {"ORDERS_FILE", "\"Menus.DAT\""}});
    ASSERT_FALSE(HasFatalFailure());
    const std::string scripts = TestSupport::SourceDir() + "/Tests/Fixtures/Input/";
    const std::string options =
        "--headless --log-input --log-units --quit-after-frames 3000 --server-port " + std::to_string(serverPort);
    players.Run("velmarra", options + " --input-script '" + scripts + "RecordCreator.txt'",
                options + " --input-script '" + scripts + "RecordJoiner.txt'");
    const std::string log = server.Finish();
    ASSERT_EQ(players.creator.exitCode, 0) << players.creator.err << log.substr(0, 4000);
    ASSERT_EQ(players.joiner.exitCode, 0) << players.joiner.err << log.substr(0, 4000);
    EXPECT_NE(log.find("on \"02_TheCrossroads.bat\""), std::string::npos) << log.substr(0, 4000);
    // The shipped set-up has both players send a checksum of their world every turn.
    const TCompared checked = ComparedTurns(log);
    EXPECT_GT(checked.last, 200) << log.substr(0, 4000);
    EXPECT_TRUE(checked.everyTurn) << log.substr(0, 4000);
    EXPECT_EQ(log.find("sync lost"), std::string::npos) << log.substr(0, 4000);
    // The battle ran at the speed chosen in the battle selection, past its first game hour, and
    // both players ended that hour with the same world.
    const std::vector<std::string> hours = TestSupport::LinesStarting(players.creator.err, "CGame: hour ");
    ASSERT_FALSE(hours.empty()) << players.creator.err;
    EXPECT_EQ(hours.front().rfind("CGame: hour 1 at tick 360 (08:00) checksum ", 0), 0u) << hours.front();
    EXPECT_EQ(TestSupport::LinesStarting(players.joiner.err, "CGame: hour "), hours) << players.joiner.err;

    const std::vector<TestSupport::TUnitsReport> played = TestSupport::ReadUnitsReports(players.creator.out);
    ASSERT_FALSE(played.empty()) << players.creator.out;
    // The briefing's garrison holds Kestelbach.
    bool garrisoned = false;
    for (const TestSupport::TReportedUnit& unit : played.back().units)
        garrisoned = garrisoned || (unit.name == "Garrison" && unit.side == 0 &&
                                    TestSupport::GroundDistance(unit, 192886.0f, 207169.0f) < 100.0f);
    EXPECT_TRUE(garrisoned) << players.creator.out;

    // Each player's recording replays in its own folder, both at once.
    for (const TestSupport::CTempFolder* folder : {&players.creatorFolder, &players.joinerFolder})
        WriteShippedSetupWith(*folder, {{"RECORDER_MODE", "REPLAYING"}, {"ORDERS_FILE", "\"Menus.DAT\""}});
    const std::string replaying =
        "--headless --log-input --log-units --quit-after-frames 3000 --input-script '" + scripts + "RecordReplay.txt'";
    players.Run("velmarra", replaying, replaying);
    for (const TestSupport::TProgramRun* replay : {&players.creator, &players.joiner})
    {
        SCOPED_TRACE(replay == &players.creator ? "the creator's recording" : "the joiner's recording");
        ASSERT_EQ(replay->exitCode, 0) << replay->err << replay->out;
        EXPECT_NE(replay->out.find("replay: Replaying file: Menus.DAT"), std::string::npos) << replay->out;
        // The replay passes the played hours with the played world.
        EXPECT_EQ(TestSupport::LinesStarting(replay->err, "CGame: hour "), hours) << replay->err;
        const std::vector<TestSupport::TUnitsReport> replayed = TestSupport::ReadUnitsReports(replay->out);
        int compared = 0;
        for (const TestSupport::TUnitsReport& first : played)
            for (const TestSupport::TUnitsReport& again : replayed)
            {
                if (again.tick != first.tick)
                    continue;
                SCOPED_TRACE(first.tick);
                ++compared;
                ASSERT_EQ(again.units.size(), first.units.size());
                for (size_t i = 0; i < first.units.size(); ++i)
                {
                    EXPECT_EQ(again.units[i].name, first.units[i].name);
                    EXPECT_EQ(again.units[i].x, first.units[i].x) << first.units[i].name;
                    EXPECT_EQ(again.units[i].y, first.units[i].y) << first.units[i].name;
                    EXPECT_EQ(again.units[i].men, first.units[i].men) << first.units[i].name;
                }
            }
        EXPECT_GT(compared, 50) << "the replay passed too few of the played ticks";
    }
}
} // namespace

namespace
{
// Of the rectangle's pixels that are light in `expected` (the window's letters), the share that
// are light in `shot` too; -1 when `expected` has too few of them to tell.
double ShareOfLettersShown(const TestSupport::TScreenshot& shot, const TestSupport::TScreenshot& expected, int32_t x0,
                           int32_t y0, int32_t w, int32_t h)
{
    const auto light = [](uint32_t p)
    { return ((p >> 16) & 0xFFu) > 0xC0u && ((p >> 8) & 0xFFu) > 0xC0u && (p & 0xFFu) > 0xC0u; };
    int32_t letters = 0, shown = 0;
    for (int32_t y = y0; y < y0 + h; ++y)
        for (int32_t x = x0; x < x0 + w; ++x)
            if (light(expected.Rgb(x, y)))
            {
                ++letters;
                shown += light(shot.Rgb(x, y)) ? 1 : 0;
            }
    return letters < 50 ? -1.0 : static_cast<double>(shown) / letters;
}

// Two games started online with the shipped set-up meet in the game the server starts, through
// the skip-menus mode. Their worlds differ (the joiner's lacks the map's mine fields): the server
// finds their checksums apart and both players are shown the lost-synchronisation window, the
// same window the screen view draws for its key.
TEST(OnlineRun, TwoGamesStartedOnlineMeetInTheServersGameAndWhenTheirWorldsDifferBothShowTheLostSynchronisationWindow)
{
    CServerRun server;
    const int serverPort = server.Port();
    ASSERT_GT(serverPort, 0) << server.Finish();
    TTwoPlayers players;
    WriteShippedSetupWith(players.joinerFolder, {{"USE_MINEFIELDS", "NO"}});
    ASSERT_FALSE(HasFatalFailure());
    const std::string options = " --headless --log-input --quit-after-frames 3000 --input-script '" +
                                TestSupport::SourceDir() + "/Tests/Fixtures/Input/DesyncShots.txt' --server-port " +
                                std::to_string(serverPort);
    players.Run("velmarra", "--online create" + options, "--online join" + options);
    const std::string log = server.Finish();
    for (const TestSupport::TProgramRun* run : {&players.creator, &players.joiner})
    {
        ASSERT_EQ(run->exitCode, 0) << run->err << log.substr(0, 4000);
        EXPECT_EQ(Joined(TestSupport::LinesStarting(run->out, "mode: ")), "mode: MODE_SKIP_MENUS\nmode: MODE_GAME\n")
            << run->out;
    }
    EXPECT_NE(log.find("room 1 created by client"), std::string::npos) << log.substr(0, 4000);
    EXPECT_NE(log.find("room 1 joined by client"), std::string::npos) << log.substr(0, 4000);
    EXPECT_NE(log.find("room 1 started"), std::string::npos) << log.substr(0, 4000);
    EXPECT_NE(log.find("sync lost at turn "), std::string::npos) << log.substr(0, 4000);

    const std::string window = players.creatorFolder.Path() + "/OUTPUT/Window.png";
    const TestSupport::TProgramRun view = TestSupport::RunInstalledProgram(
        "velmarra-devview", TestSupport::RunDir(),
        "--view screen --screen MsgPanel --msgwin MSGWIN_DESYNC,1 --headless --quit-after-frames 5 --screenshot '" +
            window + "'");
    ASSERT_EQ(view.exitCode, 0) << view.err;
    TestSupport::TScreenshot expected;
    ASSERT_TRUE(TestSupport::ReadScreenshot(window, expected));
    for (const auto* player : {&players.creator, &players.joiner})
    {
        ASSERT_EQ(player->exitCode, 0) << player->err << log.substr(0, 4000);
        const std::string folder =
            player == &players.creator ? players.creatorFolder.Path() : players.joinerFolder.Path();
        // The window's line and its OK button, in the middle of the screen, show the letters the
        // screen view draws for the key (the window's ground lets the map through) in one of the
        // player's pictures.
        bool shown = false;
        for (int k = 1; k <= 8 && !shown; ++k)
        {
            char name[32];
            std::snprintf(name, sizeof name, "/OUTPUT/Desync%02d.png", k);
            TestSupport::TScreenshot shot;
            if (!TestSupport::ReadScreenshot(folder + name, shot) || shot.width != expected.width)
                continue;
            shown = ShareOfLettersShown(shot, expected, 340, 300, 600, 44) > 0.9 &&
                    ShareOfLettersShown(shot, expected, 572, 422, 136, 36) > 0.9;
        }
        EXPECT_TRUE(shown) << folder;
    }
}
} // namespace
