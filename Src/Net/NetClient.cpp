#include "Net/NetClient.h"

#include "Net/BattleSettings.h"

#include "Base/ProgramOptions.h"
#include "Base/Setup.h"
#include "Base/TextFormat.h"
#include "DevTools/DebugDrawMgr.h"
#include "Game/Game.h"
#include "Graphics/Device3D.h"
#include "Net/NetQuickStart.h"
#include "Net/NetSocket.h"
#include "Platform/TcpSocket.h"

#include <cstdio>
#include <utility>

CNetClient* g_pNetClient = nullptr;

namespace
{
// The built-in game server: one on this machine.
constexpr const char* kBuiltInServerAddress = "127.0.0.1";
constexpr uint32_t kReplayBandColour = 0xFF000000u;
constexpr uint32_t kReplayTextColour = 0xFFFFFFFFu;
// The screen height when neither the device nor the set-up gives one.
constexpr int32_t kDefaultScreenHeight = 768;

// The set-up's orders file: the recording's name inside its folder; empty without a set-up.
const char* OrdersFileName()
{
    return g_pSetup ? g_pSetup->net.ordersFile : "";
}

// The screen's height in pixels: the device's back buffer, else the set-up's screen mode.
int32_t ScreenHeight()
{
    if (g_pDevice3D && g_pDevice3D->BackBufferHeight() > 0)
        return g_pDevice3D->BackBufferHeight();
    return g_pSetup ? g_pSetup->detail.screenHeight : kDefaultScreenHeight;
}
} // namespace

int CNetClient::StartLocal()
{
    Stop();
    if (g_pSetup)
    {
        settings.recorderMode = g_pSetup->net.recorderMode;
        settings.localSide = g_pSetup->profile.localSide;
    }
    m_localGame = 1;
    m_singlePlayer = 1;
    m_recordedNetworkGame = 0;
    // A replay reads its head first: the recorded battle, side and kind of game are the ones played.
    if (Replaying())
    {
        TRecordingHead head;
        head.singlePlayer = m_singlePlayer;
        m_recording.OpenForReplay(JoinDataPath(kOrdersFolder, OrdersFileName()), head, g_pSetup);
        m_singlePlayer = head.singlePlayer;
        m_recordedNetworkGame = head.networkGame;
        if (g_pSetup)
        {
            settings.localSide = g_pSetup->profile.localSide;
            // A recording may come from elsewhere: its battle is taken only as a plain file name.
            if (IsPlainFileName(g_pSetup->battleText))
                std::snprintf(g_pSetup->dev.battleFile, sizeof g_pSetup->dev.battleFile, "%s", g_pSetup->battleText);
        }
        // A loaded game goes on from its own tick: the turns it already played are not played again.
        m_recording.SkipPlayedTurns(CurrentGameTick());
    }
    m_session = std::make_unique<CNetSession>(settings, nullptr);
    m_session->SetOrderDelay(CNetSession::kLocalOrderDelay);
    m_session->StartTurns(CurrentGameTick());
    m_session->SetConnected(true);
    auto player = std::make_unique<TNM_SetPlayerGameData>();
    player->first = 0;
    player->second = static_cast<uint32_t>(settings.localSide);
    m_session->DispatchMsg(std::move(player));
    m_started = 1;
    return 0;
}

int CNetClient::StartOnline()
{
    Stop();
    if (g_pSetup)
    {
        const CSetup& setup = *g_pSetup;
        settings.recorderMode = setup.net.recorderMode;
        settings.localSide = setup.profile.localSide;
        settings.serverAddress = setup.net.serverIp;
        settings.userName = setup.profile.loginName;
        settings.password = setup.profile.loginPassword;
        settings.nick = setup.profile.displayName;
        settings.version = setup.dev.version;
        settings.addedPingLag = setup.net.addedPingLag;
        settings.battle = BattleSettingsOf(setup);
    }
    if (serverChoice == 1)
        settings.serverAddress = kBuiltInServerAddress;
    settings.serverPort = g_programOptions.serverPort != 0 ? g_programOptions.serverPort : kDefaultServerPort;
    OpenOrdersRecording();
    m_session = std::make_unique<CNetSession>(settings, std::make_unique<CNetSocket>(Platform::kNoSocket));
    m_session->SetRecording(&m_recording);
    m_started = 1;
    m_localGame = 0;
    m_singlePlayer = 0;
    // A connect that cannot start is told to the session's listener, never waited for.
    m_session->ConnectToServer(settings.serverAddress.c_str(), settings.serverPort);
    return 0;
}

void CNetClient::OnSocketEvent(uint32_t socket, uint16_t event, uint16_t error)
{
    if (m_session)
        m_session->OnSocketEvent(socket, event, error);
}

void CNetClient::OpenOrdersRecording()
{
    if (settings.recorderMode != RECORDER_RECORDING || m_localGame)
        return;
    // Only an online game is recorded: its replay computes as a network game.
    TRecordingHead head;
    head.singlePlayer = m_singlePlayer;
    head.networkGame = 1;
    m_recording.OpenForWriting(OrdersRecordingPath(OrdersFileName()), head);
    if (m_session)
        m_session->SetRecording(&m_recording);
}

std::string CNetClient::ReplayLine() const
{
    return ReplayFinished() ? std::string("Replay finished") : FormatLine("Replaying file: %s", OrdersFileName());
}

void CNetClient::DrawReplayLine() const
{
    if (!g_pDebugDrawMgr)
        return;
    const int32_t height = ScreenHeight();
    g_pDebugDrawMgr->AddDebugRect2D(10, height - 50, 410, height - 20, kReplayBandColour);
    g_pDebugDrawMgr->DebugText(20, height - 40, kReplayTextColour, "%s", ReplayLine().c_str());
}

void CNetClient::Stop()
{
    // The session holds the recording: it goes first.
    m_session.reset();
    m_recording.Close();
    m_localGame = 0;
    m_started = 0;
    m_singlePlayer = 0;
    m_recordedNetworkGame = 0;
}

void CNetClient::Update(float now)
{
    if (!m_started || !m_session)
        return;
    m_session->Update(now);
    if (m_session->Dropped())
    {
        Stop();
        return;
    }
    if (Replaying())
        DrawReplayLine();
}

bool CNetClient::TurnReady() const
{
    // A replay allows every tick: its turns come from the file, or empty once it ran out.
    if (m_session && Replaying())
        return true;
    return m_session && m_session->Connected() && m_session->QueuedTurns() > 0;
}

std::unique_ptr<TTurnOrders> CNetClient::PopTurnOrders(uint32_t tick)
{
    if (!m_session)
        return nullptr;
    // The records are played in file order, as the turns entered the recorded game's queue.
    if (Replaying())
        return m_recording.ReadNext(tick);
    // The battle runs now, built with its deployment: the recording's head can say what it is.
    if (!m_localGame && g_pSetup)
        m_recording.WriteBattleInfo(*g_pSetup);
    // Strict first in, first out: the bundle's turn is not compared with the tick.
    return m_session->PopTurnOrders();
}

std::vector<const TTurnOrders*> CNetClient::QueuedTurns() const
{
    if (!m_session || Replaying())
        return {};
    return m_session->QueuedTurnOrders();
}

void CNetClient::RequeueTurns(std::vector<std::unique_ptr<TTurnOrders>>& turns)
{
    if (m_session && !Replaying() && m_localGame)
        m_session->ReplaceQueuedTurns(turns);
    turns.clear();
}

size_t CNetClient::SendTurnOrders(const TOrderList& pending, uint32_t tick)
{
    // Without a session, or while replaying, the orders go nowhere and are dropped.
    if (!m_session || Replaying())
        return pending.size();
    auto msg = std::make_unique<TNM_GameOrders>();
    msg->turn = tick + static_cast<uint32_t>(m_session->OrderDelay());
    // Online the server merges both players' bundles into one frame: each fills at most half.
    const size_t limit = m_localGame ? kMaxBundleBytes : kMaxBundleBytes / 2;
    const size_t taken = EncodeOrderBundle(pending, 0, limit, msg->bundle);
    msg->ping = m_localGame ? 0 : m_session->LocalPing();
    m_session->SendMsg(std::move(msg));
    return taken;
}

void CNetClient::SendSyncFull(uint32_t tick, const std::vector<TSyncRecord>& records)
{
    if (!m_session)
        return;
    auto msg = std::make_unique<TNM_CheckSynq>();
    msg->turn = tick;
    msg->records = records;
    m_session->SendMsg(std::move(msg));
}

void CNetClient::SendSyncChecksum(uint32_t tick, uint32_t checksum)
{
    if (!m_session)
        return;
    auto msg = std::make_unique<TNM_CheckSynqSimple>();
    msg->first = tick;
    msg->second = checksum;
    m_session->SendMsg(std::move(msg));
}

int StartNetClient(std::string&)
{
    g_pNetClient = new CNetClient;
    return 0;
}

void StopNetClient()
{
    if (g_pNetClient)
        g_pNetClient->Stop();
    delete g_pNetClient;
    g_pNetClient = nullptr;
}
