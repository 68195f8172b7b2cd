#include "Net/NetClient.h"

#include "Base/ProgramOptions.h"
#include "Base/Setup.h"
#include "Game/Game.h"
#include "Net/NetSocket.h"
#include "Platform/TcpSocket.h"

#include <utility>

CNetClient* g_pNetClient = nullptr;

namespace
{
// The built-in game server: one on this machine.
constexpr const char* kBuiltInServerAddress = "127.0.0.1";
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
    m_session = std::make_unique<CNetSession>(settings, nullptr);
    m_session->SetOrderDelay(CNetSession::kLocalOrderDelay);
    m_session->StartTurns(CurrentGameTick());
    m_session->SetConnected(true);
    auto player = std::make_unique<TNM_SetPlayerGameData>();
    player->first = 0;
    player->second = static_cast<uint32_t>(settings.localSide);
    m_session->DispatchMsg(std::move(player));
    m_started = 1;
    m_singlePlayer = 1;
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
}

void CNetClient::DrawReplayLine() const
{
}

void CNetClient::Stop()
{
    m_session.reset();
    m_localGame = 0;
    m_started = 0;
    m_singlePlayer = 0;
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
    return m_session && m_session->Connected() && m_session->QueuedTurns() > 0;
}

std::unique_ptr<TTurnOrders> CNetClient::PopTurnOrders(uint32_t tick)
{
    (void)tick; // strict first in, first out: the bundle's turn is not compared with the tick
    return m_session ? m_session->PopTurnOrders() : nullptr;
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
