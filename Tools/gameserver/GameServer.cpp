/*
 * Turns each connection's bytes into messages and answers them from two maps, the clients and the
 * rooms. Receive feeds a client's frame reader and passes finished messages to Handle, which picks
 * the handler; replies leave through SendTo, SendToRoom or Relay. The maps refer to each other by
 * id: a client's room number and the client id in the room's seat are set together on creating or
 * joining, and LeaveRoom undoes both. Clients are erased in Forget alone, reached from Drop and
 * Disconnect. A TClient reference must therefore not be used after a call that may drop that
 * client.
 */
#include "GameServer.h"

#include "Base/ByteBuffer.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <strings.h>
#include <vector>

namespace
{
// The sides a player may be seated on: the Allies and the Axis.
constexpr uint32_t kFightingSides = 2;
// A battle filter beginning with this lists every game; the no-password one only the games
// without a password.
constexpr std::string_view kAnyBattle = "ANYBATTLE";
constexpr std::string_view kAnyBattleNoPassword = "ANYBATTLE_NOPASSWORD";

bool GameMatches(const std::string& filter, const TGameListEntry& game)
{
    // Tested before the prefix check below, because this filter also begins with ANYBATTLE and
    // would otherwise list the games with a password too. A filter that is neither empty nor
    // begins that way has to equal the whole battle name, letter case aside.
    if (filter == kAnyBattleNoPassword)
        return game.shortText.empty();
    return filter.empty() || filter.starts_with(kAnyBattle) || ::strcasecmp(filter.c_str(), game.battle.c_str()) == 0;
}

// The text in quotes for a log line; control characters become '?' so that a line stays one line.
std::string Quoted(const std::string& text)
{
    std::string out = "\"";
    for (char c : text)
        out += std::iscntrl(static_cast<unsigned char>(c)) ? '?' : c;
    return out + "\"";
}
} // namespace

CGameServer::CGameServer(CServerLink& link, std::string version, FLog log)
    : m_link(link), m_version(std::move(version)), m_log(std::move(log))
{
}

uint32_t CGameServer::Connect(double now)
{
    // Ids count up from 1, and the lookup on the next line creates the entry. lastHeard is set at
    // once, since its default of 0 would make a new client look long silent to Update.
    const uint32_t id = m_nextClient++;
    m_clients[id].lastHeard = now;
    Log("client " + std::to_string(id) + " connected");
    return id;
}

void CGameServer::Receive(uint32_t id, const uint8_t* bytes, size_t n, double now)
{
    auto it = m_clients.find(id);
    if (it == m_clients.end())
        return;
    // Any bytes count as a sign of life, even part of a frame. Clearing the pinged mark lets the
    // next quiet spell be pinged anew.
    it->second.lastHeard = now;
    it->second.pinged = false;
    it->second.reader.Append(bytes, n);
    // Each message may drop its sender, so the client is looked up again before the next one.
    for (; it != m_clients.end(); it = m_clients.find(id))
    {
        std::unique_ptr<TNetMsg> msg;
        switch (it->second.reader.Next(msg))
        {
        // The start of a split frame stays in the reader until a later call brings the rest.
        case CNetFrameReader::EResult::NeedMore:
            return;
        case CNetFrameReader::EResult::Error:
            Drop(id, "a damaged frame (" + it->second.reader.ErrorText() + ")");
            return;
        case CNetFrameReader::EResult::Message:
            Handle(id, it->second, std::move(msg), now);
            break;
        }
    }
}

void CGameServer::Disconnect(uint32_t id)
{
    if (!m_clients.contains(id))
        return;
    Log("client " + std::to_string(id) + " disconnected");
    Forget(id);
}

void CGameServer::Update(double now)
{
    // Silent clients are gathered here and dropped after the loop, since Drop erases from
    // m_clients and would invalidate the iterator in use. The limit is kept with the id so that
    // the log line names the one that applied, 30 or 300 seconds.
    std::vector<std::pair<uint32_t, double>> silent;
    for (auto& [id, client] : m_clients)
    {
        // A client last heard at 100 is pinged by the first Update from 110 on and dropped by the
        // first from 130 on, or from 400 while loading. The pinged mark keeps it to one ping in
        // each quiet spell.
        const double limit = client.loading ? kLoadingSeconds : kSilenceSeconds;
        if (now - client.lastHeard >= limit)
            silent.emplace_back(id, limit);
        else if (now - client.lastHeard >= kPingSeconds && !client.pinged)
        {
            client.pinged = true;
            SendTo(id, TNetMsg(NETMSG_PING));
        }
    }
    for (const auto& [id, limit] : silent)
        Drop(id, "silent for " + std::to_string(static_cast<int>(limit)) + " s");
    for (auto& [roomId, room] : m_rooms)
        TellLag(*room, now);
}

void CGameServer::Handle(uint32_t id, TClient& client, std::unique_ptr<TNetMsg> msg, double now)
{
    if (!client.loggedIn && msg->id != NETMSG_NOTIF_PLAYER_DATA && msg->id != NETMSG_PING)
    {
        Drop(id, "a message " + std::to_string(msg->id) + " before its player data");
        return;
    }
    // The casts below rely on the reader having built the message type that belongs to the id.
    switch (msg->id)
    {
    case NETMSG_NOTIF_PLAYER_DATA:
        OnPlayerData(id, client, static_cast<const TNM_NotifPlayerData&>(*msg));
        break;
    case NETMSG_CREATE_GAME:
        OnCreateGame(id, client, static_cast<const TNM_CreateGame&>(*msg));
        break;
    case NETMSG_REQUEST_GAMES:
        OnRequestGames(id, static_cast<const TNM_RequestGames&>(*msg));
        break;
    case NETMSG_WANT_TO_JOIN_GAME:
        OnWantToJoin(id, client, static_cast<const TNM_WantToJoinGame&>(*msg));
        break;
    case NETMSG_SKIP_MENUS:
        client.wantsLists = true;
        break;
    case NETMSG_PING:
        SendTo(id, TNetMsg(NETMSG_PING_ANSWER));
        break;
    case NETMSG_PING_ANSWER:
    case NETMSG_BATTLE_REPORT:
        break; // the server asks for neither and keeps no results
    case NETMSG_CHAT:
        // The sender's index and nick are the ones of its place, whatever it wrote.
        if (const CGameRoom* room = RoomOf(id))
        {
            auto& chat = static_cast<TNM_Chat&>(*msg);
            chat.playerIndex = static_cast<uint32_t>(room->IndexOf(id));
            chat.nick = client.nick;
            Relay(id, client, chat, false, now);
        }
        break;
    case NETMSG_GAME_ORDERS:
        // Orders show that the battle has loaded, so the client goes back to the shorter silence
        // limit, even if OnGameOrders then ignores them.
        client.loading = false;
        OnGameOrders(id, static_cast<TNM_GameOrders&>(*msg), now);
        break;
    case NETMSG_SET_PLAYER_GAME_DATA:
        OnSetSide(id, static_cast<const TNM_SetPlayerGameData&>(*msg));
        break;
    case NETMSG_START_GAME:
        OnStartGame(id, static_cast<const TNM_StartGame&>(*msg));
        break;
    case NETMSG_CHECK_SYNQ:
    {
        const auto& check = static_cast<const TNM_CheckSynq&>(*msg);
        OnSyncCheck(id, check.turn, CSyncComparer::EKind::Positions, DigestOfPositions(check));
        break;
    }
    case NETMSG_CHECK_SYNQ_SIMPLE:
    {
        const auto& check = static_cast<const TNM_CheckSynqSimple&>(*msg);
        OnSyncCheck(id, check.first, CSyncComparer::EKind::Checksum, check.second);
        break;
    }
    case NETMSG_NOTIFY_PING:
        // A player tells its own ping only.
        if (const CGameRoom* room = RoomOf(id))
        {
            auto& ping = static_cast<TNM_TwoValues&>(*msg);
            ping.first = static_cast<uint32_t>(room->IndexOf(id));
            Relay(id, client, ping, false, now);
        }
        break;
    case NETMSG_PLAYER_READY:
        OnPlayerReady(id, client, static_cast<TNM_PlayerReady&>(*msg), now);
        break;
    case NETMSG_ALL_PLAYERS_READY:
        OnAllPlayersReady(id, client, static_cast<TNM_PlayerReady&>(*msg), now);
        break;
    case NETMSG_INIT_DEPLOY_CHANGE:
    case NETMSG_OPPONENT_SURRENDERED:
        Relay(id, client, *msg, true, now);
        break;
    case NETMSG_END_BATTLE_INFO:
        OnEndBattleInfo(id, static_cast<const TNM_EndBattleInfo&>(*msg));
        break;
    case NETMSG_CHECK_USER:
        // There is no user database behind this server.
        SendTo(id, TNetMsg(NETMSG_DBSERVER_OFFLINE));
        break;
    default:
        Drop(id, "a message " + std::to_string(msg->id) + " that players do not send");
        break;
    }
}

void CGameServer::OnPlayerData(uint32_t id, TClient& client, const TNM_NotifPlayerData& msg)
{
    // A repeated login changes nothing. The room's seat holds copies of the nick and side, which
    // would no longer match if they could be replaced here.
    if (client.loggedIn)
        return;
    if (msg.version != m_version)
    {
        // The answer has to go out before Drop closes the connection; it tells the player which
        // version is accepted.
        TNM_WrongGameVersionWInfo answer;
        answer.info = m_version;
        SendTo(id, answer);
        Drop(id, "version " + Quoted(msg.version) + ", not " + Quoted(m_version));
        return;
    }
    client.loggedIn = true;
    client.nick = msg.nick;
    // A player asks for one of the two fighting sides; any other wish (a watcher's neutral side
    // among them) is seated as the Allies.
    client.side = msg.side < kFightingSides ? msg.side : 0;
    if (msg.side >= kFightingSides)
        Log("client " + std::to_string(id) + " asked for side " + std::to_string(msg.side) + ": seated as side 0");
    client.dataChecksum = msg.dataChecksum;
    SendTo(id, TNetMsg(NETMSG_CONNECTED));
    Log("client " + std::to_string(id) + " logged in as " + Quoted(msg.nick));
}

void CGameServer::OnCreateGame(uint32_t id, TClient& client, const TNM_CreateGame& msg)
{
    if (client.room != 0)
    {
        SendTo(id, TNetMsg(NETMSG_PLAYER_REJECTED));
        return;
    }
    const uint32_t roomId = m_nextRoom++;
    auto room =
        std::make_unique<CGameRoom>(roomId, msg, TRoomPlayer{id, client.side, client.nick}, client.dataChecksum);
    client.room = roomId;
    Log("room " + std::to_string(roomId) + " created by client " + std::to_string(id) + ": " + Quoted(msg.name) +
        " on " + Quoted(msg.battle));

    TNM_JoinedToGame joined;
    joined.game = room->Entry();
    SendTo(id, joined);
    TNM_GameCreated created;
    created.value = roomId;
    SendTo(id, created);
    TNM_SetPlayerGameData place;
    place.first = 0;
    place.second = client.side;
    SendTo(id, place);
    SendToRoom(*room, room->PlayersMessage());
    // The room must be in m_rooms before ListGames runs, or the list would lack the new game. The
    // move leaves `room` null, so the messages that read it come first.
    m_rooms[roomId] = std::move(room);

    const TNM_GamesList list = ListGames(std::string());
    for (const auto& [otherId, other] : m_clients)
        if (other.wantsLists)
            SendTo(otherId, list);
}

void CGameServer::OnRequestGames(uint32_t id, const TNM_RequestGames& msg)
{
    SendTo(id, ListGames(msg.filter2));
}

void CGameServer::OnWantToJoin(uint32_t id, TClient& client, const TNM_WantToJoinGame& msg)
{
    // The order of the tests matters: `found` may be the end iterator and is followed only once
    // that is ruled out. Started is asked besides Full because a running game that one player has
    // left has a free seat, yet takes no joiner.
    const auto found = m_rooms.find(msg.value);
    const char* refusal = nullptr;
    if (client.room != 0)
        refusal = "it is in a room already";
    else if (found == m_rooms.end())
        refusal = "no such room";
    else if (found->second->Full() || found->second->Started())
        refusal = "the room is full";
    if (refusal)
    {
        Log("client " + std::to_string(id) + " refused room " + std::to_string(msg.value) + ": " + refusal);
        SendTo(id, TNetMsg(NETMSG_PLAYER_REJECTED));
        return;
    }
    CGameRoom& room = *found->second;
    if (room.DataChecksum() != client.dataChecksum)
    {
        Log("client " + std::to_string(id) + " refused room " + std::to_string(room.Id()) +
            ": its data differ from the creator's");
        SendTo(id, TNetMsg(NETMSG_WRONG_VERSION));
        return;
    }
    // Seat may change the side, so the joiner is told the one read back from the room. If the
    // creator has side 1 and client.side is 1 too, the joiner plays side 0; client.side stays 1
    // and is the wish for its next room.
    room.Seat({id, client.side, client.nick});
    client.room = room.Id();
    Log("room " + std::to_string(room.Id()) + " joined by client " + std::to_string(id));
    TNM_JoinedToGame joined;
    joined.game = room.Entry();
    SendTo(id, joined);
    TNM_SetPlayerGameData place;
    place.first = 1;
    place.second = room.Player(1)->side;
    SendTo(id, place);
    SendToRoom(room, room.PlayersMessage());
}

void CGameServer::OnSetSide(uint32_t id, const TNM_SetPlayerGameData& msg)
{
    CGameRoom* room = RoomOf(id);
    if (!room || room->Started())
        return;
    if (msg.second >= kFightingSides)
    {
        Log("client " + std::to_string(id) + " refused: side " + std::to_string(msg.second));
        return;
    }
    // SetSide returns one index, two after an exchange, or none when the player already had the
    // side. The player list goes to the room in all three cases.
    for (int index : room->SetSide(room->IndexOf(id), msg.second))
    {
        TNM_SetPlayerGameData place;
        place.first = static_cast<uint32_t>(index);
        place.second = room->Player(index)->side;
        SendTo(room->Player(index)->client, place);
    }
    SendToRoom(*room, room->PlayersMessage());
}

void CGameServer::OnStartGame(uint32_t id, const TNM_StartGame& msg)
{
    CGameRoom* room = RoomOf(id);
    if (!room || room->Started() || room->IndexOf(id) != 0 || !room->Full())
        return;
    room->Start(msg);
    // at() throws on an unknown id. Both seats are taken here, and LeaveRoom empties a seat before
    // Forget erases its client, so the seated ids are in the map.
    for (int index = 0; index < CGameRoom::kPlaces; ++index)
        m_clients.at(room->Player(index)->client).loading = true;
    Log("room " + std::to_string(room->Id()) + " started");
    SendToRoom(*room, room->StartMessage());
}

void CGameServer::OnGameOrders(uint32_t id, TNM_GameOrders& msg, double now)
{
    CGameRoom* room = RoomOf(id);
    if (!room || !room->Started() || !room->Full())
        return; // late orders of a game that is over
    const int index = room->IndexOf(id);
    // The due turn and the message's own turn are both read before Add, which is given the message
    // by move; the log line of a refused bundle needs them. After a refusal the sender's seat is
    // empty, so the cases return before the sides are read.
    const std::optional<uint32_t> expected = room->Turns().NextTurn(index);
    const uint32_t turn = msg.turn;
    switch (room->Turns().Add(index, std::move(msg), now))
    {
    case CTurnMerger::EAdd::Queued:
        break;
    case CTurnMerger::EAdd::OutOfOrder:
        Drop(id, "orders of turn " + std::to_string(turn) + " when turn " + std::to_string(expected.value_or(0)) +
                     " was due");
        return;
    case CTurnMerger::EAdd::TooLarge:
        Drop(id, "orders larger than half a frame");
        return;
    case CTurnMerger::EAdd::TooFarAhead:
        Drop(id, "orders too far ahead of the other player's");
        return;
    }
    // The server names each merged order's sender, so that no player can give orders as the other.
    const TSeatSides sides{room->Player(0)->side, room->Player(1)->side};
    // Asks until no merged turn is left, in case this bundle completed more than one. SendToRoom
    // counts no bytes, so merged turns do not use up the sender's relay allowance.
    while (room->Turns().PopMerged(sides, m_merged))
        SendToRoom(*room, m_merged);
    TellLag(*room, now);
}

void CGameServer::OnSyncCheck(uint32_t id, uint32_t turn, CSyncComparer::EKind kind, uint64_t digest)
{
    CGameRoom* room = RoomOf(id);
    if (!room || !room->Started())
        return;
    const std::optional<bool> same = room->SyncChecks().Add(room->IndexOf(id), turn, kind, digest);
    if (!same)
        return;
    const std::string roomText = "room " + std::to_string(room->Id());
    Log(roomText + " turn " + std::to_string(turn) + " compared");
    // The loss is told once per room: later mismatches still log their comparison but send nothing
    // more.
    if (*same || room->SyncLost())
        return;
    room->SetSyncLost();
    Log(roomText + " sync lost at turn " + std::to_string(turn));
    TNM_SyncLost lost;
    lost.value = turn;
    SendToRoom(*room, lost);
}

void CGameServer::OnEndBattleInfo(uint32_t id, const TNM_EndBattleInfo& msg)
{
    const CGameRoom* room = RoomOf(id);
    // The scores are the player's floats as sent, printed as they are (any value, also no number).
    char scores[64];
    // Two of the largest floats need 39 digits each and a slash, 79 characters. snprintf then cuts
    // the text to 63 and a closing null, so the buffer holds any value.
    std::snprintf(scores, sizeof scores, "%.0f/%.0f", msg.scores[0], msg.scores[1]);
    Log((room ? "room " + std::to_string(room->Id()) + " " : std::string()) + "end of battle from client " +
        std::to_string(id) + ": result " + std::to_string(msg.result) + ", scores " + scores + ", " +
        std::to_string(msg.turnCount) + " turns, " + std::to_string(msg.gameSeconds) + " s");
}

void CGameServer::OnPlayerReady(uint32_t id, TClient& client, TNM_PlayerReady& msg, double now)
{
    CGameRoom* room = RoomOf(id);
    if (!room)
        return;
    // Before the start the message is still relayed but leaves no mark, so it cannot satisfy the
    // AllReady test in OnAllPlayersReady.
    const int index = room->IndexOf(id);
    // Readiness counts once the game has started, in the briefing.
    if (room->Started())
        room->SetReady(index);
    msg.value = static_cast<uint32_t>(index);
    Relay(id, client, msg, false, now);
}

void CGameServer::OnAllPlayersReady(uint32_t id, TClient& client, TNM_PlayerReady& msg, double now)
{
    CGameRoom* room = RoomOf(id);
    if (!room)
        return;
    const char* refusal = nullptr;
    if (room->IndexOf(id) != 0)
        refusal = "only the creator says all players are ready";
    else if (!room->Started() || !room->AllReady())
        refusal = "not every player said it is ready";
    if (refusal)
    {
        Log("client " + std::to_string(id) + " refused all players ready: " + refusal);
        return;
    }
    msg.value = 0;
    Relay(id, client, msg, true, now);
}

void CGameServer::Relay(uint32_t id, TClient& client, const TNetMsg& msg, bool toSender, double now)
{
    const CGameRoom* room = RoomOf(id);
    if (!room)
        return;
    CByteBuffer frame;
    if (!WriteNetFrame(msg, frame))
        return;
    const auto bytes = static_cast<size_t>(frame.WritePosition());
    // Each recipient costs a whole frame: 1000 bytes sent to both players charge 2000, to the
    // other alone 1000, and nothing when there is no other.
    size_t charged = 0;
    for (int i = 0; i < CGameRoom::kPlaces; ++i)
        if (room->Player(i) && (toSender || room->Player(i)->client != id))
            charged += bytes;
    // The allowance grows by 16384 bytes a second up to 262144, so an empty one is full again
    // after 16 seconds. With 10000 bytes left and 2 seconds gone by, it is 42768. The max() keeps
    // a time that runs backwards from taking allowance away. On a client's first relay the time
    // counted from 0 adds nothing, as the allowance starts at its cap.
    client.relayAllowance = std::min(
        kRelayBurstBytes, client.relayAllowance + std::max(0.0, now - client.relayCountedAt) * kRelayBytesPerSecond);
    client.relayCountedAt = now;
    // Tested before the first send, so a message over the allowance reaches nobody. Drop erases
    // `client`, so the subtraction below must not be reached.
    if (static_cast<double>(charged) > client.relayAllowance)
    {
        Drop(id, "more than " + std::to_string(static_cast<int>(kRelayBurstBytes)) + " bytes relayed at once");
        return;
    }
    client.relayAllowance -= static_cast<double>(charged);
    for (int i = 0; i < CGameRoom::kPlaces; ++i)
        if (room->Player(i) && (toSender || room->Player(i)->client != id))
            m_link.Send(room->Player(i)->client, frame.Data(), bytes);
}

TNM_GamesList CGameServer::ListGames(const std::string& battleFilter) const
{
    TNM_GamesList list;
    for (const auto& [roomId, room] : m_rooms)
        if (!room->Started())
            if (TGameListEntry entry = room->Entry(); GameMatches(battleFilter, entry))
                list.games.push_back(std::move(entry));
    return list;
}

void CGameServer::TellLag(CGameRoom& room, double now)
{
    if (!room.Started() || !room.Full())
        return;
    // The told state starts at 0, so a player who is at 0 from the start causes no message; after
    // that only changes are sent. This keeps the calls from Update and from OnGameOrders from
    // repeating each other.
    for (int i = 0; i < CGameRoom::kPlaces; ++i)
    {
        const uint32_t state = room.Turns().LagState(i, now);
        if (state == room.ToldLag(i))
            continue;
        room.ToldLag(i) = state;
        TNM_PlayerLagging lagging;
        lagging.first = static_cast<uint32_t>(i);
        lagging.second = state;
        SendToRoom(room, lagging);
    }
}

void CGameServer::LeaveRoom(uint32_t id, TClient& client)
{
    // Looked up before client.room is cleared, because RoomOf finds the room through that number.
    CGameRoom* room = RoomOf(id);
    client.room = 0;
    client.loading = false;
    if (!room)
        return;
    const int index = room->IndexOf(id);
    const std::string roomText = "room " + std::to_string(room->Id());
    // The seat is emptied before anything is sent, so the leaver is not among the receivers of the
    // messages below.
    room->Leave(index);
    if (!room->Started())
    {
        if (index == 0)
        {
            // Without its creator the room is gone: the joiner is told and is back in the lobby.
            if (room->Player(1))
            {
                SendTo(room->Player(1)->client, TNetMsg(NETMSG_GAME_TERMINATED));
                // The joiner's room number has to go with the room. If it stayed, OnCreateGame and
                // OnWantToJoin would refuse the joiner as already being in a room.
                if (const auto joiner = m_clients.find(room->Player(1)->client); joiner != m_clients.end())
                    joiner->second.room = 0;
            }
            Log(roomText + " closed: its creator left");
            m_rooms.erase(room->Id());
            return;
        }
        Log(roomText + " left by client " + std::to_string(id));
        SendToRoom(*room, room->PlayersMessage());
        return;
    }
    Log(roomText + " player " + std::to_string(index) + " left the game");
    const int other = 1 - index;
    if (room->Player(other))
    {
        TNM_OpponentDisconnected gone;
        gone.value = static_cast<uint32_t>(index);
        SendTo(room->Player(other)->client, gone);
        return;
    }
    // A started room outlives the first player to leave. Only the second finds the other seat
    // empty, so each game is counted once.
    ++m_gamesEnded;
    Log(roomText + " ended");
    m_rooms.erase(room->Id());
}

void CGameServer::Drop(uint32_t id, const std::string& reason)
{
    if (!m_clients.contains(id))
        return;
    Log("client " + std::to_string(id) + " dropped: " + reason);
    // The client is forgotten before its connection is closed; should closing lead to a Disconnect
    // for this id, that call finds no client and does nothing.
    Forget(id);
    m_link.Close(id);
}

void CGameServer::Forget(uint32_t id)
{
    const auto it = m_clients.find(id);
    if (it == m_clients.end())
        return;
    // Has to come before the erase: RoomOf looks the id up in m_clients, and LeaveRoom writes
    // through the reference into the entry.
    LeaveRoom(id, it->second);
    m_clients.erase(id);
}

void CGameServer::SendTo(uint32_t id, const TNetMsg& msg)
{
    CByteBuffer frame;
    if (WriteNetFrame(msg, frame))
        m_link.Send(id, frame.Data(), static_cast<size_t>(frame.WritePosition()));
}

void CGameServer::SendToRoom(const CGameRoom& room, const TNetMsg& msg)
{
    // The frame is built once and sent to each taken seat; a message that cannot be written goes
    // to nobody.
    CByteBuffer frame;
    if (!WriteNetFrame(msg, frame))
        return;
    for (int i = 0; i < CGameRoom::kPlaces; ++i)
        if (room.Player(i))
            m_link.Send(room.Player(i)->client, frame.Data(), static_cast<size_t>(frame.WritePosition()));
}

CGameRoom* CGameServer::RoomOf(uint32_t id)
{
    const auto client = m_clients.find(id);
    // Room numbers start at 1, which leaves 0 free to mean no room.
    if (client == m_clients.end() || client->second.room == 0)
        return nullptr;
    const auto room = m_rooms.find(client->second.room);
    return room == m_rooms.end() ? nullptr : room->second.get();
}

void CGameServer::Log(const std::string& line) const
{
    // The callback may be empty, and calling an empty std::function would throw.
    if (m_log)
        m_log(line);
}
