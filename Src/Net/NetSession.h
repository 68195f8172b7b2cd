// The lockstep session: one per connection or local game. It reads each arriving order bundle
// once and keeps its orders in the turn queue, from which the game takes one turn per tick; it
// sends messages (a local session loops order bundles straight back without a socket and
// discards the rest), dispatches received messages to its state and to the listener node (keeping
// the briefing's messages that come before the game's briefing has opened), and
// turns any damaged or out-of-protocol input into a closed connection with
// MSG_NEV_CONNECTION_LOST, never into state. Single-threaded: everything runs inside the frame.
#pragma once

#include "Base/Setup.h"
#include "Interface/ChatChannel.h"
#include "Net/NetFrame.h"
#include "Net/NetMsg.h"
#include "Net/TurnQueue.h"

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

class COrdersRecording;

// The game server's port when none is asked for.
inline constexpr uint16_t kDefaultServerPort = 6840;

// The set-up values the network layer reads and writes; the program fills them from the set-up.
struct TNetSettings
{
    int32_t recorderMode = RECORDER_INACTIVE;
    int32_t localSide = 0;
    TBattleSettings battle;
    // The game server: the set-up's address and the port (--server-port, else the game's own).
    std::string serverAddress;
    uint16_t serverPort = kDefaultServerPort;
    // What the connect tells the server about the player and the program.
    std::string userName, password, nick, version;
    uint32_t dataChecksum = 0; // 0 when versions are not checked
    // Milliseconds added to every round trip (half each way); 0: none.
    int32_t addedPingLag = 0;
};

// Where an online session's messages go: the connection to the game server. It frames each
// message and keeps their order. The calls past Send and Broken have quiet defaults, for a
// transport that has no socket behind it.
class CNetTransport
{
public:
    virtual ~CNetTransport() = default;
    // Sends one message.
    virtual void Send(const TNetMsg& msg) = 0;
    // True once the connection was reset or aborted.
    virtual bool Broken() const = 0;
    // Starts connecting to the dotted IPv4 address and port, its outcome coming as socket events;
    // false, with the reason in `error`, when no connect could even start.
    virtual bool Connect(const char* address, uint16_t port, std::string& error)
    {
        (void)address;
        (void)port;
        error = "no socket behind this connection";
        return false;
    }
    // The platform socket whose events belong to this connection; -1 when none.
    virtual int32_t Handle() const { return -1; }
    // Reads what has arrived into Incoming().
    virtual void Receive() {}
    // The received bytes not yet read as messages; null when the transport receives nothing.
    virtual CNetFrameReader* Incoming() { return nullptr; }
    // Sends what waits behind an earlier send that could not go out whole.
    virtual void FlushPending() {}
    // Closes the connection; nothing is sent or received after.
    virtual void Close() {}
};

struct TNetPlayer
{
    std::string name;      // at most kMaxNickChars characters
    uint32_t slot = 2;     // side or slot value
    uint32_t lagState = 0; // 0 none, 1 lagging, 2 badly lagging
    uint8_t lagShown = 0;  // the lag line is on screen
    float lagShownUntil = 0.0f;
    uint32_t lagColour = 0; // ARGB
    uint32_t ping = 0;      // last reported, milliseconds
};

class CNetSession final : public IItfChatChannel
{
public:
    static constexpr int32_t kMaxPlayers = 16;
    static constexpr int32_t kLocalOrderDelay = 1;
    static constexpr int32_t kOnlineOrderDelay = 4;
    static constexpr float kPingTimeout = 30.0f;
    static constexpr float kDefaultPingInterval = 10.0f;
    static constexpr float kLagLineHold = 2.0f;
    // The most briefing messages kept while no briefing is open; more are refused.
    static constexpr size_t kMaxKeptBriefingMessages = 4096;

    // A local session when transport is null. Becomes the current session (g_pNetSession).
    CNetSession(TNetSettings& settings, std::unique_ptr<CNetTransport> transport);
    ~CNetSession() override;
    CNetSession(const CNetSession&) = delete;
    CNetSession& operator=(const CNetSession&) = delete;

    // Starts the connection to the game server at the dotted IPv4 address and port; its outcome
    // arrives as socket events. A connect that cannot even start (no socket, an address that does
    // not parse) reports MSG_NEV_SERVER_NOT_FOUND at once, or to the first listener set after.
    void ConnectToServer(const char* address, uint16_t port);
    // One readiness event of the platform socket (events of another socket are ignored).
    void OnSocketEvent(uint32_t socket, uint16_t event, uint16_t error);
    // Where the bundles entering the turn queue of an online game are recorded; null: nowhere.
    void SetRecording(COrdersRecording* recording) { m_recording = recording; }
    // Sends a message (taking it): nothing while replaying; online through the transport;
    // locally an order bundle comes straight back into the turn queue and anything else is dropped.
    void SendMsg(std::unique_ptr<TNetMsg> msg);
    // Acts on one received (or looped-back) message; keeps only order bundles.
    void DispatchMsg(std::unique_ptr<TNetMsg> msg);
    // Received bytes of the connection, cut anywhere: every whole frame is dispatched in order.
    void OnBytesReceived(const uint8_t* bytes, size_t n);
    // The receive loop: reads what the transport has received and dispatches every whole frame
    // in order (held for the simulated lag first, when there is one).
    void ReceiveFromTransport();
    // Reads one turn's bundle and queues its orders: the one place a bundle is read, so a damaged
    // bundle (refused whole) or an eleventh turn closes the connection (false) and queues nothing.
    bool QueueTurnOrders(std::unique_ptr<TNM_GameOrders> bundle);
    // The start of a game: the next turn is currentTick + 1, and order-delay empty bundles are
    // queued so the first ticks can run before any bundle has come back.
    void StartTurns(uint32_t currentTick);
    // Takes the oldest queued turn's orders (strict first in, first out); null when none.
    std::unique_ptr<TTurnOrders> PopTurnOrders();
    // The queued turns, oldest first.
    std::vector<const TTurnOrders*> QueuedTurnOrders() const;
    // The queue holds `turns` (taken, oldest first, at most the queue's capacity) in place of what
    // it held, and the next turn is the first one's; no turns leave the queue as it is.
    void ReplaceQueuedTurns(std::vector<std::unique_ptr<TTurnOrders>>& turns);
    // Per frame: the simulated lag's due messages, broken connection, ping time-out, periodic
    // ping, lag lines. `now` is the frame clock in seconds; it is also the session's clock for
    // the simulated lag's due times.
    void Update(float now);

    // Senders of the screens.
    void SendCreateGame(const std::string& name, const std::string& battle, const std::string& shortText,
                        uint32_t setting1, uint32_t setting2);
    void SendRequestGames(const std::string& filter);
    void SendWantToJoinGame(uint32_t gameId);
    void SendStartGame();
    void SendPing();
    void SendChat(const std::string& text) override;
    // The chat window shown now hears received chat lines beside the listener (-1: none).
    void SetChatReceiver(int32_t nodeId) override { m_chatReceiver = nodeId; }
    int32_t ChatReceiver() const override { return m_chatReceiver; }
    // The slot value of player record `playerIndex`; -1 beyond the 16 records.
    int32_t PlayerSide(uint32_t playerIndex) const override;

    bool IsLocal() const { return !m_transport; }
    bool Connected() const { return m_connected != 0; }
    void SetConnected(bool on) { m_connected = on ? 1 : 0; }
    // The session gave up on its connection: the client stops at its next update.
    bool Dropped() const { return m_dropped != 0; }
    const std::string& LastError() const { return m_lastError; }
    int32_t QueuedTurns() const { return m_turns.Count(); }
    int32_t NextTurn() const { return m_nextTurn; }
    int32_t OrderDelay() const { return m_orderDelay; }
    void SetOrderDelay(int32_t turns) { m_orderDelay = turns; }
    int32_t Listener() const { return m_listener; }
    void SetListener(int32_t nodeId);
    // The briefing's messages (ready notices and deployment changes) go to the listener, except
    // between a game's start and its "all players ready" while no briefing is open (the other
    // player confirmed before this one's briefing opened): those are kept, in order, until a
    // briefing opens; "all players ready", a new game's start and the session's end drop them.
    // OpenBriefing tells the listener each kept message, as it would have heard it live, and
    // returns how many it told; from then on they come live.
    size_t OpenBriefing();
    void CloseBriefing() { m_briefingOpen = 0; }
    size_t KeptBriefingMessages() const { return m_keptForBriefing.size(); }
    // Pings the server every `interval` seconds while connected (online sessions only), so that a
    // server that stops answering ends the session after kPingTimeout.
    void SetPeriodicPing(bool on, float interval = kDefaultPingInterval);
    int32_t LocalPlayer() const { return m_localPlayer; }
    // The local player's last round trip to the server (ms), 0 before the first answer.
    uint32_t LocalPing() const;
    bool InRoom() const { return m_inRoom != 0; }
    bool GameRunning() const { return m_gameRunning != 0; }
    // The server reported lost synchronisation (the running world then wrote its desync reports).
    bool SyncLost() const { return m_syncLost != 0; }
    int32_t SyncLostTurn() const { return m_syncLostTurn; }
    int32_t PlayerCount() const { return m_playerCount; }
    const TNetPlayer& Player(int32_t i) const { return m_players[static_cast<size_t>(i)]; }
    const std::string& RoomName() const { return m_roomName; }
    // The battle file of the game the player is in (the joined or created game's entry); empty
    // outside a game.
    const std::string& BattleFile() const { return m_battleFile; }
    // The players the game in the room needs (its entry's places).
    int32_t PlayersNeeded() const { return m_roomValue2; }
    // The side the server gave the local player.
    int32_t LocalSide() const { return m_settings.localSide; }
    // Seconds left of the start countdown, lowered by each Update to 0; nothing waits on it.
    float StartTimer() const { return m_startTimer; }
    void SetStartTimer(float seconds) { m_startTimer = seconds; }
    bool PingOutstanding() const { return m_pingOutstanding != 0; }
    float LastRoundTrip() const { return m_roundTrip; }
    // The simulated lag: seconds each message is held on its way out and on its way in (0: none).
    float LagDelay() const { return m_lagDelay; }
    size_t DelayedSends() const { return m_delayedSend.size(); }
    size_t DelayedReceives() const { return m_delayedReceive.size(); }

private:
    // A message held by the simulated lag until its due time on the session's clock.
    struct TDelayedMsg
    {
        std::unique_ptr<TNetMsg> msg;
        float due = 0.0f;
    };

    // Every whole frame of `reader`, in order; stops at a damaged stream or a dropped session.
    void ReadFrames(CNetFrameReader& reader);
    // A message read from the connection: dispatched now, or held for the simulated lag.
    void Arrived(std::unique_ptr<TNetMsg> msg);
    // Sends, then dispatches, the held messages whose time has come.
    void ReleaseDelayed();
    // The connection opened: the player's data goes to the server.
    void SendPlayerData();
    // The "LAG - %s" line of each lagging player, and the end of lines whose hold ran out.
    void DrawLagLines();
    // Closes the connection over a fault of the other side: reported, listener told, dropped.
    void ProtocolError(const std::string& why);
    // Leaves a message that breaks the game's rules unheard: reported, the connection kept.
    void Refuse(const std::string& what);
    void Notify(int32_t kind, void* data = nullptr);
    // A ready notice or deployment change: told to an open briefing, else kept for the next one.
    void ForBriefing(std::unique_ptr<TNetMsg> msg);
    void OnPingAnswer();
    TNetPlayer* PlayerAt(uint32_t index);
    // An online game in recording mode with a recording attached: its bundles are recorded.
    bool RecordingOrders() const;

    TNetSettings& m_settings;
    std::unique_ptr<CNetTransport> m_transport;
    COrdersRecording* m_recording = nullptr;
    CNetFrameReader m_reader;
    CTurnQueue m_turns;
    int32_t m_nextTurn = 0;
    int32_t m_roomValue = 0;
    int32_t m_listener = -1;
    int32_t m_chatReceiver = -1;
    uint8_t m_inRoom = 0;
    uint8_t m_connected = 0;
    uint8_t m_gameRunning = 0;
    uint8_t m_syncLost = 0;
    uint8_t m_dropped = 0;
    int32_t m_syncLostTurn = 0;
    std::array<TNetPlayer, kMaxPlayers> m_players;
    int32_t m_playerCount = 0;
    int32_t m_roomValue2 = 0;
    int32_t m_localPlayer = -1;
    std::string m_roomName;
    std::string m_battleFile;
    float m_startTimer = 0.0f;
    float m_now = 0.0f;
    float m_pingSentAt = 0.0f;
    double m_pingSentHiRes = 0.0;
    float m_roundTrip = 0.0f;
    uint8_t m_pingOutstanding = 0;
    uint8_t m_periodicPing = 0;
    float m_nextPingAt = 0.0f;
    float m_pingInterval = kDefaultPingInterval;
    int32_t m_orderDelay = kLocalOrderDelay;
    std::string m_lastError;
    // A connect that could not start, not yet told to a listener.
    uint8_t m_connectFailedUntold = 0;
    float m_lagDelay = 0.0f;
    std::deque<TDelayedMsg> m_delayedSend;
    std::deque<TDelayedMsg> m_delayedReceive;
    uint8_t m_briefingOpen = 0;
    // A game started and its battle has not: the briefing's messages are kept for its briefing.
    uint8_t m_briefingDue = 0;
    std::vector<std::unique_ptr<TNetMsg>> m_keptForBriefing;
};

// The current session; null when none.
extern CNetSession* g_pNetSession;
