// The game server's logic: the clients' connections, the rooms of two players, the lockstep turns
// and the messages between the players. It knows no socket and no clock: the transport hands it
// each client's bytes and the time (seconds), and it answers through its CServerLink. Every
// client's bytes go through the bounded frame reader; a client that sends a damaged frame, a
// message a player never sends, or nothing at all for kSilenceSeconds is dropped alone (a client
// quiet for kPingSeconds is pinged first, so that a player merely waiting is not). A player whose
// game has started is loading the battle until its first orders come, and cannot answer meanwhile:
// it has kLoadingSeconds of silence before it is dropped. Each event worth knowing is one line to
// the log callback. What a player sends the other is held to the sender's seat: the chat's nick
// and player index and the ping notice's player index are the seat's, whatever the message said;
// the briefing's all-ready goes out only from the creator and only after both players said they
// are ready. The bytes relayed for a client are charged to it: past kRelayBurstBytes, refilled at
// kRelayBytesPerSecond, the sender is dropped and the other player plays on. A room's password
// (the short text of its creation) is listed as it came, in clear, like everything on this
// connection. One thread.
#pragma once

#include "GameRoom.h"
#include "ServerLink.h"

#include "Net/NetFrame.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

class CGameServer
{
public:
    using FLog = std::function<void(const std::string&)>;

    static constexpr double kSilenceSeconds = 30.0;
    static constexpr double kPingSeconds = 10.0;
    static constexpr double kLoadingSeconds = 300.0;
    static constexpr double kRelayBurstBytes = 256.0 * 1024.0;
    static constexpr double kRelayBytesPerSecond = 16.0 * 1024.0;

    // Accepts players of the program version `version` ("%d.%d" as the game sends it).
    CGameServer(CServerLink& link, std::string version, FLog log);

    // A new connection at `now`; returns its client id (never 0).
    uint32_t Connect(double now);
    // Bytes the client sent, in any pieces.
    void Receive(uint32_t client, const uint8_t* bytes, size_t n, double now);
    // The client's connection ended from its side (closed or broken).
    void Disconnect(uint32_t client);
    // Pings the quiet clients, drops the silent ones and tells the rooms' players who is lagging.
    void Update(double now);

    // Drops a known client, logging the reason, and closes its connection.
    void Drop(uint32_t id, const std::string& reason);

    // Games started and since ended (both players gone).
    uint32_t GamesEnded() const { return m_gamesEnded; }
    size_t ClientCount() const { return m_clients.size(); }
    size_t RoomCount() const { return m_rooms.size(); }

private:
    struct TClient
    {
        CNetFrameReader reader;
        double lastHeard = 0.0;
        bool pinged = false;  // pinged since it was last heard
        bool loading = false; // its game started and no orders of it came yet
        bool loggedIn = false;
        bool wantsLists = false; // sent the shortcut message: told of every new game
        std::string nick;
        uint32_t side = 0;
        uint32_t dataChecksum = 0;
        uint32_t room = 0;                        // 0: in no room
        double relayAllowance = kRelayBurstBytes; // bytes it may still have relayed
        double relayCountedAt = 0.0;              // when the allowance was last refilled
    };

    void Handle(uint32_t id, TClient& client, std::unique_ptr<TNetMsg> msg, double now);
    void OnPlayerData(uint32_t id, TClient& client, const TNM_NotifPlayerData& msg);
    void OnCreateGame(uint32_t id, TClient& client, const TNM_CreateGame& msg);
    void OnRequestGames(uint32_t id, const TNM_RequestGames& msg);
    void OnWantToJoin(uint32_t id, TClient& client, const TNM_WantToJoinGame& msg);
    void OnSetSide(uint32_t id, const TNM_SetPlayerGameData& msg);
    void OnStartGame(uint32_t id, const TNM_StartGame& msg);
    void OnGameOrders(uint32_t id, TNM_GameOrders& msg, double now);
    void OnSyncCheck(uint32_t id, uint32_t turn, CSyncComparer::EKind kind, uint64_t digest);
    void OnEndBattleInfo(uint32_t id, const TNM_EndBattleInfo& msg);
    void OnPlayerReady(uint32_t id, TClient& client, TNM_PlayerReady& msg, double now);
    void OnAllPlayersReady(uint32_t id, TClient& client, TNM_PlayerReady& msg, double now);
    // Relays a message of a player in a room: to the other player, or to the whole room. The bytes
    // are charged to the sender, which is dropped (and nothing relayed) past its allowance.
    void Relay(uint32_t id, TClient& client, const TNetMsg& msg, bool toSender, double now);

    // The list of the rooms not started yet whose battle matches the filter.
    TNM_GamesList ListGames(const std::string& battleFilter) const;
    void TellLag(CGameRoom& room, double now);
    // Takes the client out of its room and tells the one left behind.
    void LeaveRoom(uint32_t id, TClient& client);
    void Forget(uint32_t id);

    void SendTo(uint32_t id, const TNetMsg& msg);
    void SendToRoom(const CGameRoom& room, const TNetMsg& msg);
    CGameRoom* RoomOf(uint32_t id);
    void Log(const std::string& line) const;

    CServerLink& m_link;
    std::string m_version;
    FLog m_log;
    std::map<uint32_t, TClient> m_clients;
    std::map<uint32_t, std::unique_ptr<CGameRoom>> m_rooms;
    uint32_t m_nextClient = 1;
    uint32_t m_nextRoom = 1;
    uint32_t m_gamesEnded = 0;
    TNM_GameOrders m_merged; // reused for every turn's merged bundle
};
