/*
 * Carries a lockstep game's messages between a transport and the game, or loops order bundles
 * straight back when there is no transport. Received bytes become messages in ReadFrames, pass
 * Arrived, which may hold them for the simulated lag, and reach DispatchMsg, which updates the
 * session's state and notifies the listener node. Order bundles go on through QueueTurnOrders into
 * m_turns, from which PopTurnOrders takes one turn at a time. Update has to run every frame: it
 * moves m_now, the clock behind held messages, ping time-outs and lag lines. A damaged stream or a
 * ping time-out sets m_dropped, after which no further frame is read.
 */
#include "Net/NetSession.h"

#include "Net/BattleSettings.h"

#include "Base/HiResClock.h"
#include "Base/Node.h"
#include "DevTools/DebugDrawMgr.h"
#include "Game/Game.h"
#include "Game/GameWorld.h"
#include "Net/OrdersRecording.h"
#include "Net/TurnSenders.h"
#include "Platform/TcpSocket.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

CNetSession* g_pNetSession = nullptr;

namespace
{
constexpr uint32_t kLagColourLagging = 0xFFFFFF00u;
constexpr uint32_t kLagColourBadly = 0xFFFF0000u;
// Where the first lag line is drawn, and the step between players' lines, in pixels.
constexpr int32_t kLagLineTop = 50;
// Player record i has its line at 50 + 20 * i, so record 3 is drawn at 110 whether or not the
// records before it are lagging.
constexpr int32_t kLagLineStep = 20;
// The side values a player record may hold (the Allies, the Axis, the neutral side), and those a
// player is seated on online.
constexpr uint32_t kPlayerSides = 3;
// Side 2, the neutral one, therefore passes the check of a player list but not the check of an
// online seat.
constexpr uint32_t kFightingSides = 2;
} // namespace

// The order delay tests m_transport and not the parameter, which has been moved from by then; this
// needs m_transport declared before m_orderDelay. The settings are held by reference, so they must
// outlive the session. The lag is halved in integers: an added 75 ms gives 37 ms each way, a delay
// of 0.037 s.
CNetSession::CNetSession(TNetSettings& settings, std::unique_ptr<CNetTransport> transport)
    : m_settings(settings), m_transport(std::move(transport)),
      m_orderDelay(m_transport ? kOnlineOrderDelay : kLocalOrderDelay)
{
    // Half the added round trip each way, in whole milliseconds.
    if (m_transport && settings.addedPingLag > 0)
        m_lagDelay = static_cast<float>(settings.addedPingLag / 2) * 0.001f;
    g_pNetSession = this;
    g_pItfChatChannel = this;
}

CNetSession::~CNetSession()
{
    // Cleared only while it still names this session: a newer session created before this one is
    // destroyed stays current.
    if (g_pNetSession == this)
        g_pNetSession = nullptr;
    if (g_pItfChatChannel == this)
        g_pItfChatChannel = nullptr;
}

void CNetSession::ConnectToServer(const char* address, uint16_t port)
{
    // An order delay or ping interval chosen before this call is overwritten by the online
    // defaults.
    m_orderDelay = kOnlineOrderDelay;
    m_pingInterval = kDefaultPingInterval;
    std::string why;
    if (m_transport && m_transport->Connect(address, port, why))
        return;
    // No socket event will ever follow: the screen waiting for the connect hears of it now.
    m_lastError = m_transport ? why : "a local session has no server";
    std::fprintf(stderr, "Network: cannot connect to the server: %s\n", m_lastError.c_str());
    if (m_listener >= 0)
        Notify(MSG_NEV_SERVER_NOT_FOUND);
    else
        m_connectFailedUntold = 1;
}

void CNetSession::SetListener(int32_t nodeId)
{
    m_listener = nodeId;
    if (m_connectFailedUntold && m_listener >= 0)
    {
        // Cleared before the notice goes out, so a listener that sets itself again while handling
        // it is not told a second time. A listener of -1 leaves the failure pending.
        m_connectFailedUntold = 0;
        Notify(MSG_NEV_SERVER_NOT_FOUND);
    }
}

void CNetSession::OnSocketEvent(uint32_t socket, uint16_t event, uint16_t error)
{
    // The handle is tested for being negative before the cast: -1 would turn into 4294967295 and
    // could match a socket of that value.
    if (!m_transport || m_transport->Handle() < 0 || static_cast<uint32_t>(m_transport->Handle()) != socket)
        return;
    switch (event)
    {
    case Platform::SOCKEV_READ:
        if (m_connected)
            ReceiveFromTransport();
        break;
    case Platform::SOCKEV_WRITE:
        if (m_connected)
            m_transport->FlushPending();
        break;
    case Platform::SOCKEV_CONNECT:
        if (error != 0)
        {
            m_lastError = "the connect failed with error " + std::to_string(error);
            Notify(MSG_NEV_SERVER_NOT_FOUND);
            break;
        }
        // The listener is not told yet. The player's data goes out first, and MSG_NEV_CONNECTED
        // follows only when the server's NETMSG_CONNECTED is dispatched.
        m_connected = 1;
        SendPlayerData();
        break;
    case Platform::SOCKEV_CLOSE:
        // A loss already reported (a broken send, a damaged stream) is not reported again.
        if (m_connected)
            Notify(MSG_NEV_CONNECTION_LOST);
        m_connected = 0;
        break;
    default:
        break;
    }
}

void CNetSession::SendPlayerData()
{
    auto msg = std::make_unique<TNM_NotifPlayerData>();
    msg->userName = m_settings.userName;
    msg->password = m_settings.password;
    msg->nick = m_settings.nick;
    msg->version = m_settings.version;
    // The side as the settings hold it at this moment; a later NETMSG_SET_PLAYER_GAME_DATA
    // replaces it with the one the server gives.
    msg->side = static_cast<uint32_t>(m_settings.localSide);
    msg->dataChecksum = m_settings.dataChecksum;
    SendMsg(std::move(msg));
}

void CNetSession::SendMsg(std::unique_ptr<TNetMsg> msg)
{
    // While replaying, order bundles are dropped here too, so nothing sent by the local game gets
    // into the turn queue.
    if (!msg || m_settings.recorderMode == RECORDER_REPLAYING)
        return;
    if (m_transport)
    {
        // The due time counts from the last Update's clock: with a delay of 0.05, a message sent
        // at 10.00 leaves in the first Update at or after 10.05. The delay is the same for every
        // message, which keeps the queue in due order as long as the clock does not run back.
        if (m_lagDelay > 0.0f)
            m_delayedSend.push_back({std::move(msg), m_now + m_lagDelay});
        else
            m_transport->Send(*msg);
        return;
    }
    // Dispatched within this call, so a local bundle is already queued when SendMsg returns.
    if (msg->id == NETMSG_GAME_ORDERS)
        DispatchMsg(std::move(msg));
}

void CNetSession::Notify(int32_t kind, void* data)
{
    // Data taken from a message is freed once its dispatch ends, so a listener must copy what it
    // wants to keep.
    SendNodeMessageData(m_listener, kind, data);
}

void CNetSession::ForBriefing(std::unique_ptr<TNetMsg> msg)
{
    const int32_t kind = msg->id == NETMSG_PLAYER_READY ? MSG_NEV_PLAYER_READY : MSG_NEV_INIT_DEPLOY_CHANGE;
    // Outside the span from a game's start to "all players ready", m_briefingDue is 0 and the
    // message goes straight to the listener, even with no briefing open.
    if (m_briefingOpen || !m_briefingDue)
    {
        Notify(kind, msg.get());
        return;
    }
    // Bounds the memory the other side can make this session hold. The message over the limit is
    // dropped, but the connection and the messages already kept stay.
    if (m_keptForBriefing.size() >= kMaxKeptBriefingMessages)
    {
        Refuse("message " + std::to_string(msg->id) + ": more than " + std::to_string(kMaxKeptBriefingMessages) +
               " briefing messages before the briefing opened");
        return;
    }
    m_keptForBriefing.push_back(std::move(msg));
}

size_t CNetSession::OpenBriefing()
{
    // Set before the kept messages are passed on: ForBriefing would otherwise put them back into
    // the store instead of telling the listener.
    m_briefingOpen = 1;
    // Taken out first: whatever the listener does with them, none is told twice.
    std::vector<std::unique_ptr<TNetMsg>> kept;
    kept.swap(m_keptForBriefing);
    for (std::unique_ptr<TNetMsg>& msg : kept)
        ForBriefing(std::move(msg));
    // The messages have been moved out, but their emptied pointers still count, so this is the
    // number handed on.
    return kept.size();
}

int32_t CNetSession::PlayerSide(uint32_t playerIndex) const
{
    return playerIndex < static_cast<uint32_t>(kMaxPlayers) ? static_cast<int32_t>(m_players[playerIndex].slot) : -1;
}

TNetPlayer* CNetSession::PlayerAt(uint32_t index)
{
    // Callers cast a signed index, so the -1 of a player not yet seated arrives as 4294967295 and
    // gives null like any other index out of range.
    return index < static_cast<uint32_t>(kMaxPlayers) ? &m_players[index] : nullptr;
}

void CNetSession::DispatchMsg(std::unique_ptr<TNetMsg> msg)
{
    if (!msg)
        return;
    // Each cast below relies on the id matching the message's real type, so whoever builds a
    // message must pair the two. The message is freed on return unless a case moves it on, as
    // those for orders and the briefing do.
    switch (msg->id)
    {
    case NETMSG_GAME_CREATED:
        SendNodeMessage20(m_listener, &static_cast<TNM_GameCreated&>(*msg).value);
        break;
    case NETMSG_GAMES_LIST:
        Notify(MSG_NEV_RECEIVED_GAME_LIST, msg.get());
        break;
    case NETMSG_JOINED_TO_GAME:
    {
        const TGameListEntry& game = static_cast<TNM_JoinedToGame&>(*msg).game;
        m_inRoom = 1;
        m_roomValue2 = static_cast<int32_t>(game.c);
        m_roomName = game.name;
        m_battleFile = game.battle;
        m_roomValue = static_cast<int32_t>(game.a);
        // The count indexes the player records: it never passes their number.
        m_playerCount = static_cast<int32_t>(std::min<uint32_t>(game.b, kMaxPlayers));
        Notify(MSG_NEV_JOINED_TO_GAME);
        break;
    }
    case NETMSG_PING:
        SendMsg(std::make_unique<TNetMsg>(NETMSG_PING_ANSWER));
        break;
    case NETMSG_PING_ANSWER:
        OnPingAnswer();
        break;
    case NETMSG_CHAT:
    {
        Notify(MSG_NEV_CHAT, msg.get());
        const auto& chat = static_cast<const TNM_Chat&>(*msg);
        // Borrows the message's strings without copying them, so the notice is good only until
        // this case ends.
        TItfChatNotice notice{chat.playerIndex, chat.nick.c_str(), chat.text.c_str()};
        // The listener has the message itself; the chat window hears the line in the interface's terms.
        if (m_chatReceiver != m_listener)
            SendNodeMessageData(m_chatReceiver, MSG_NEV_CHAT, &notice);
        break;
    }
    case NETMSG_CONNECTED:
        Notify(MSG_NEV_CONNECTED);
        break;
    case NETMSG_PLAYER_REJECTED:
        Notify(MSG_NEV_PLAYER_REJECTED);
        break;
    case NETMSG_DBSERVER_OFFLINE:
        Notify(MSG_NEV_DBSERVER_OFFLINE);
        break;
    case NETMSG_WRONG_VERSION:
    case NETMSG_WRONG_VERSION_INFO:
    case NETMSG_WRONG_VERSION_PLAIN:
        Notify(MSG_NEV_WRONG_VERSION, msg.get());
        break;
    case NETMSG_GAME_ORDERS:
        QueueTurnOrders(std::unique_ptr<TNM_GameOrders>(static_cast<TNM_GameOrders*>(msg.release())));
        break;
    case NETMSG_NOTIF_PLAYERS_GAME_DATA:
    {
        // The whole list is checked before any record is written, including entries past the 16th,
        // so one bad side leaves the former players untouched.
        const auto& players = static_cast<TNM_NotifPlayersGameData&>(*msg).players;
        const auto badSlot =
            std::find_if(players.begin(), players.end(), [](const TPlayerSlot& p) { return p.slot >= kPlayerSides; });
        if (badSlot != players.end())
        {
            Refuse("a player list with side " + std::to_string(badSlot->slot));
            break;
        }
        m_playerCount = static_cast<int32_t>(std::min<size_t>(players.size(), kMaxPlayers));
        for (int32_t i = 0; i < m_playerCount; ++i)
        {
            // Only the side and the name are replaced; the ping and lag state stay with the
            // record's index, whoever now holds it.
            TNetPlayer& record = m_players[static_cast<size_t>(i)];
            record.slot = players[static_cast<size_t>(i)].slot;
            record.name = players[static_cast<size_t>(i)].name.substr(0, kMaxNickChars);
        }
        Notify(MSG_NEV_PLAYERS_CHANGED);
        break;
    }
    case NETMSG_SET_PLAYER_GAME_DATA:
    {
        const auto& data = static_cast<TNM_SetPlayerGameData&>(*msg);
        // Online the server seats the player on one of the two fighting sides; a local game takes
        // the set-up's side as it stands (neutral to watch, or none yet).
        if (data.first >= static_cast<uint32_t>(kMaxPlayers) || (m_transport && data.second >= kFightingSides))
        {
            Refuse("player " + std::to_string(data.first) + " seated on side " + std::to_string(data.second));
            break;
        }
        m_localPlayer = static_cast<int32_t>(data.first);
        // Written through to the shared settings, so whatever else reads them sees the new side as
        // well.
        m_settings.localSide = static_cast<int32_t>(data.second);
        // The battle is played, and its recording headed, on the side the server gave.
        if (g_pSetup)
            g_pSetup->profile.localSide = m_settings.localSide;
        break;
    }
    case NETMSG_GAME_STARTED:
    {
        // A delay of 0 is turned away too: StartTurns would queue nothing, and the first tick
        // would find no turn to take.
        const auto& start = static_cast<TNM_GameStarted&>(*msg);
        // Each delay turn queues a bundle up front: more than the queue holds cannot be played.
        if (start.orderDelay < 1 || start.orderDelay > static_cast<uint32_t>(CTurnQueue::kCapacity))
        {
            ProtocolError("a game start with an order delay of " + std::to_string(start.orderDelay));
            break;
        }
        // Must be set before StartTurns below, which queues one empty bundle for each turn of the
        // delay.
        m_orderDelay = static_cast<int32_t>(start.orderDelay);
        m_settings.battle = start.settings;
        // The new game's briefing hears nothing said before it started: the server counts no
        // readiness then.
        m_keptForBriefing.clear();
        m_briefingDue = 1;
        // Every player plays with the options the game was started with.
        if (g_pSetup)
            ApplyBattleSettings(start.settings, *g_pSetup);
        StartTurns(CurrentGameTick());
        Notify(MSG_NEV_GAME_STARTED);
        // Set after Notify returns, so code running inside that call still reads the former value
        // from GameRunning().
        m_gameRunning = 1;
        break;
    }
    case NETMSG_GAME_TERMINATED:
        Notify(MSG_NEV_GAME_TERMINATED);
        m_gameRunning = 0;
        break;
    case NETMSG_SYNC_LOST:
    {
        const uint32_t turn = static_cast<TNM_SyncLost&>(*msg).value;
        // Only noted here: m_gameRunning keeps its value, and no notice goes to the listener.
        m_syncLost = 1;
        m_syncLostTurn = static_cast<int32_t>(turn);
        // The running world writes what its histories hold of the ticks before the lost one.
        if (g_pGameWorld)
            g_pGameWorld->WriteDesyncReports(turn);
        break;
    }
    case NETMSG_PLAYER_LAGGING:
    {
        const auto& lag = static_cast<TNM_PlayerLagging&>(*msg);
        TNetPlayer* player = PlayerAt(lag.first);
        if (!player)
            break;
        // State 0 does not remove the line but starts its hold: a player who recovers at 100.0
        // keeps it until 102.0. States above 2 are stored and leave the line as it was.
        player->lagState = lag.second;
        if (lag.second == 0)
            player->lagShownUntil = m_now + kLagLineHold;
        else if (lag.second <= 2)
        {
            player->lagShown = 1;
            player->lagColour = lag.second == 1 ? kLagColourLagging : kLagColourBadly;
        }
        break;
    }
    case NETMSG_NOTIFY_PING:
    {
        const auto& ping = static_cast<TNM_NotifyPing&>(*msg);
        if (TNetPlayer* player = PlayerAt(ping.first))
            player->ping = ping.second;
        break;
    }
    case NETMSG_PLAYER_READY:
    case NETMSG_INIT_DEPLOY_CHANGE:
        ForBriefing(std::move(msg));
        break;
    case NETMSG_ALL_PLAYERS_READY:
        // The battle starts: nothing kept belongs to a later briefing.
        m_keptForBriefing.clear();
        m_briefingDue = 0;
        Notify(MSG_NEV_ALL_PLAYERS_READY, msg.get());
        break;
    case NETMSG_OPPONENT_SURRENDERED:
    case NETMSG_OPPONENT_DISCONNECTED:
        // A notice about the local player itself is ignored: it neither reaches the listener nor
        // ends the game.
        if (static_cast<int32_t>(static_cast<TNM_OneValue&>(*msg).value) != m_localPlayer)
        {
            Notify(msg->id == NETMSG_OPPONENT_SURRENDERED ? MSG_NEV_PLAYER_SURRENDERED : MSG_NEV_OPPONENT_DISCONNECTED);
            m_gameRunning = 0;
        }
        break;
    default:
        // Messages the client only sends, or that have no handler.
        break;
    }
}

void CNetSession::OnBytesReceived(const uint8_t* bytes, size_t n)
{
    // These bytes go into the session's own reader, apart from the transport's Incoming(), so
    // partial frames of the two never mix.
    m_reader.Append(bytes, n);
    ReadFrames(m_reader);
}

void CNetSession::ReceiveFromTransport()
{
    if (!m_transport || m_dropped)
        return;
    m_transport->Receive();
    if (CNetFrameReader* incoming = m_transport->Incoming())
        ReadFrames(*incoming);
}

void CNetSession::ReadFrames(CNetFrameReader& reader)
{
    // Tested again before each frame because dispatching one can drop the session, for example
    // over a damaged order bundle; the frames behind it then stay unread.
    while (!m_dropped)
    {
        std::unique_ptr<TNetMsg> msg;
        // NeedMore leaves a partly received frame to be completed by later bytes.
        const CNetFrameReader::EResult result = reader.Next(msg);
        if (result == CNetFrameReader::EResult::NeedMore)
            return;
        if (result == CNetFrameReader::EResult::Error)
        {
            ProtocolError("the server sent " + reader.ErrorText());
            return;
        }
        Arrived(std::move(msg));
    }
}

void CNetSession::Arrived(std::unique_ptr<TNetMsg> msg)
{
    if (m_lagDelay > 0.0f)
        m_delayedReceive.push_back({std::move(msg), m_now + m_lagDelay});
    else
        DispatchMsg(std::move(msg));
}

void CNetSession::ReleaseDelayed()
{
    while (!m_delayedSend.empty() && m_delayedSend.front().due <= m_now)
    {
        std::unique_ptr<TNetMsg> msg = std::move(m_delayedSend.front().msg);
        // Removed from the queue before it is used. For received messages this matters, since
        // dispatching one can lead back into the session.
        m_delayedSend.pop_front();
        m_transport->Send(*msg);
    }
    // Runs after the sends, so an answer given here, such as one to a ping, is queued with a due
    // time of its own and leaves in a later Update.
    while (!m_dropped && !m_delayedReceive.empty() && m_delayedReceive.front().due <= m_now)
    {
        std::unique_ptr<TNetMsg> msg = std::move(m_delayedReceive.front().msg);
        m_delayedReceive.pop_front();
        DispatchMsg(std::move(msg));
    }
}

bool CNetSession::QueueTurnOrders(std::unique_ptr<TNM_GameOrders> bundle)
{
    // A bundle whose orders do not read back would stall or split the peers: it never queues.
    auto turn = std::make_unique<TTurnOrders>();
    turn->turn = bundle->turn;
    // Online every order is held to its sender's side, and only the server names the senders.
    turn->checked = !IsLocal();
    // The packed senders travel in the bundle's field named ping, and the order count says how
    // many orders they cover.
    turn->senders = UnpackTurnSenders(bundle->ping, bundle->bundle.count);
    if (!DecodeOrderBundle(bundle->bundle, turn->orders))
    {
        ProtocolError("a damaged order bundle for turn " + std::to_string(bundle->turn));
        return false;
    }
    if (!m_turns.Push(std::move(turn)))
    {
        ProtocolError("an order bundle beyond the " + std::to_string(CTurnQueue::kCapacity) + " queued turns");
        return false;
    }
    // Recorded only once queued, so a refused bundle never enters the recording, while the empty
    // bundles of StartTurns do.
    if (RecordingOrders())
        m_recording->Record(*bundle);
    return true;
}

bool CNetSession::RecordingOrders() const
{
    return m_transport && m_recording && m_settings.recorderMode == RECORDER_RECORDING;
}

void CNetSession::StartTurns(uint32_t currentTick)
{
    // At tick 100 with a delay of 4, turns 101 to 104 are queued and m_nextTurn stays 101: it
    // names the next turn to take, not the next to queue.
    m_nextTurn = static_cast<int32_t>(currentTick + 1);
    for (int32_t i = 0; i < m_orderDelay; ++i)
    {
        auto empty = std::make_unique<TNM_GameOrders>();
        empty->turn = static_cast<uint32_t>(m_nextTurn + i);
        QueueTurnOrders(std::move(empty));
    }
}

std::vector<const TTurnOrders*> CNetSession::QueuedTurnOrders() const
{
    // The queue keeps ownership, so these pointers last only until their turns are popped or
    // cleared.
    std::vector<const TTurnOrders*> turns;
    for (int32_t i = 0; const TTurnOrders* turn = m_turns.At(i); ++i)
        turns.push_back(turn);
    return turns;
}

void CNetSession::ReplaceQueuedTurns(std::vector<std::unique_ptr<TTurnOrders>>& turns)
{
    if (turns.empty())
        return;
    m_turns.Clear();
    // Read before the loop, which moves the turns out and leaves null pointers behind.
    m_nextTurn = static_cast<int32_t>(turns.front()->turn);
    for (std::unique_ptr<TTurnOrders>& turn : turns)
        if (!m_turns.Push(std::move(turn)))
            break;
    turns.clear();
}

std::unique_ptr<TTurnOrders> CNetSession::PopTurnOrders()
{
    std::unique_ptr<TTurnOrders> oldest = m_turns.Pop();
    // An empty queue leaves the number alone, so a tick that has to wait for orders does not skip
    // a turn.
    if (oldest)
        ++m_nextTurn;
    return oldest;
}

void CNetSession::Update(float now)
{
    // Needs the former m_now, so it comes before the clock is moved. From 10.0 to 10.5 a timer of
    // 3.0 falls to 2.5; a clock that stands still or runs back takes nothing off.
    if (m_startTimer > 0.0f && now > m_now)
        m_startTimer = std::max(0.0f, m_startTimer - (now - m_now));
    // Set before ReleaseDelayed, which compares the due times with it.
    m_now = now;
    if (m_transport && m_lagDelay > 0.0f)
        ReleaseDelayed();
    if (m_connected && m_transport && m_transport->Broken())
    {
        Notify(MSG_NEV_CONNECTION_LOST);
        m_connected = 0;
    }
    // A ping sent at 100.0 times out in the first Update later than 130.0. The flags are cleared
    // before the notice, so the listener already finds the session disconnected.
    if (m_pingOutstanding && now - m_pingSentAt > kPingTimeout)
    {
        m_connected = 0;
        m_gameRunning = 0;
        m_pingOutstanding = 0;
        Notify(MSG_NEV_CONNECTION_LOST);
        // The server is gone: nothing more is sent to it or read from it.
        if (m_transport)
            m_transport->Close();
        m_delayedSend.clear();
        m_delayedReceive.clear();
        m_dropped = 1;
        return;
    }
    // One ping at a time: while an answer is outstanding no other is sent, even when the interval
    // has passed, so the time-out keeps counting from the first.
    if (m_connected && m_periodicPing && !m_pingOutstanding && now >= m_nextPingAt)
        SendPing();
    if (m_connected && m_gameRunning)
        DrawLagLines();
}

void CNetSession::DrawLagLines()
{
    for (int32_t i = 0; i < m_playerCount; ++i)
    {
        TNetPlayer& player = m_players[static_cast<size_t>(i)];
        if (!player.lagShown)
            continue;
        if (g_pDebugDrawMgr)
            g_pDebugDrawMgr->DebugText(0, kLagLineTop + kLagLineStep * i, player.lagColour, "LAG - %s",
                                       player.name.c_str());
        // A player still lagging keeps the line however old the hold time is; only state 0 lets it
        // run out.
        if (player.lagState == 0 && m_now > player.lagShownUntil)
            player.lagShown = 0;
    }
}

// The time of the next ping is not touched, so a new interval counts only from the next ping sent.
// As that time starts at 0, the first ping leaves in the next connected Update.
void CNetSession::SetPeriodicPing(bool on, float interval)
{
    // A local game has no server to answer: its pings would only ever time out.
    m_periodicPing = on && m_transport ? 1 : 0;
    m_pingInterval = interval;
}

uint32_t CNetSession::LocalPing() const
{
    return m_localPlayer >= 0 && m_localPlayer < kMaxPlayers ? m_players[static_cast<size_t>(m_localPlayer)].ping : 0;
}

void CNetSession::SendCreateGame(const std::string& name, const std::string& battle, const std::string& shortText,
                                 uint32_t setting1, uint32_t setting2)
{
    auto msg = std::make_unique<TNM_CreateGame>();
    msg->name = name;
    msg->battle = battle;
    msg->shortText = shortText;
    msg->setting1 = setting1;
    msg->setting2 = setting2;
    SendMsg(std::move(msg));
}

void CNetSession::SendRequestGames(const std::string& filter)
{
    auto msg = std::make_unique<TNM_RequestGames>();
    msg->filter2 = filter;
    SendMsg(std::move(msg));
}

void CNetSession::SendWantToJoinGame(uint32_t gameId)
{
    auto msg = std::make_unique<TNM_WantToJoinGame>();
    msg->value = gameId;
    SendMsg(std::move(msg));
}

void CNetSession::SendStartGame()
{
    auto msg = std::make_unique<TNM_StartGame>();
    // These are this session's own values; the game begins only when NETMSG_GAME_STARTED arrives,
    // and the delay and settings in that message replace them.
    msg->orderDelay = static_cast<uint32_t>(m_orderDelay);
    msg->settings = m_settings.battle;
    SendMsg(std::move(msg));
}

void CNetSession::SendPing()
{
    SendMsg(std::make_unique<TNetMsg>(NETMSG_PING));
    // Two clocks are kept: the frame clock serves the time-out, while the high-resolution one
    // measures the round trip, since m_now moves only once per Update. Both are read when the ping
    // is handed over, so simulated lag counts in the result.
    m_pingSentAt = m_now;
    m_pingSentHiRes = GetTimeSeconds();
    m_pingOutstanding = 1;
    if (m_periodicPing)
        m_nextPingAt = m_now + m_pingInterval;
}

void CNetSession::SendChat(const std::string& text)
{
    auto msg = std::make_unique<TNM_Chat>();
    // Before the player is seated, m_localPlayer is -1: the index goes out as 4294967295 and the
    // nick is left unset.
    msg->playerIndex = static_cast<uint32_t>(m_localPlayer);
    if (TNetPlayer* local = PlayerAt(static_cast<uint32_t>(m_localPlayer)))
        msg->nick = local->name;
    msg->text = text;
    SendMsg(std::move(msg));
}

void CNetSession::OnPingAnswer()
{
    m_pingOutstanding = 0;
    m_roundTrip = static_cast<float>(GetTimeSeconds() - m_pingSentHiRes);
    // Rounded to the nearest millisecond: 0.0424 s gives 42.
    const auto milliseconds = static_cast<uint32_t>(std::lround(m_roundTrip * 1000.0f));
    // The server tells the others of this player's ping, never this player: its own record
    // takes the round trip here.
    if (TNetPlayer* local = PlayerAt(static_cast<uint32_t>(m_localPlayer)))
        local->ping = milliseconds;
    // The others are told only while the room waits; once the game runs, the measured ping stays
    // local.
    if (m_inRoom && !m_gameRunning)
    {
        auto msg = std::make_unique<TNM_NotifyPing>();
        msg->first = static_cast<uint32_t>(m_localPlayer);
        msg->second = milliseconds;
        SendMsg(std::move(msg));
    }
}

void CNetSession::Refuse(const std::string& what)
{
    m_lastError = "refused " + what;
    std::fprintf(stderr, "Network: refused %s\n", what.c_str());
}

void CNetSession::ProtocolError(const std::string& why)
{
    // Stored before the notice, so a listener can read the reason from LastError().
    m_lastError = why;
    std::fprintf(stderr, "Network: connection closed: %s\n", why.c_str());
    // Cleared here so that a later close event or broken transport does not report the same loss
    // again.
    m_connected = 0;
    m_gameRunning = 0;
    Notify(MSG_NEV_CONNECTION_LOST);
    // Stops the loops in ReadFrames and ReleaseDelayed, which test it before taking another
    // message.
    m_dropped = 1;
}
