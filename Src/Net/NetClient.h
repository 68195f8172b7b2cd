// The network client: one object for the whole program, created at start-up after the main
// window. It owns the current session (none when stopped) and is the running game's turn link:
// the game takes one bundle per tick from it and hands it each tick's orders. A local game
// (single player or replay) runs the same session without a socket, with an order delay of one
// turn. The online start arrives with the socket connection; until then only StartLocal starts.
#pragma once

#include "Game/TurnLink.h"
#include "Net/NetSession.h"
#include "Net/OrdersRecording.h"

#include <cstdint>
#include <memory>
#include <string>

class CNetClient final : public CTurnLink
{
public:
    // The set-up values the network layer reads and writes.
    TNetSettings settings;

    // Starts a local session: connected at once, one empty bundle queued for the running game's
    // next turn (turn 1 outside a battle), the local player is index 0 on the set-up's side.
    // Takes the recorder mode and the local side from the set-up when there is one. A replay
    // reopens its recording and goes on with the first turn after the running game's tick (a
    // loaded game's). 0 on success.
    int StartLocal();
    // Starts an online session: takes the player's login, the version and the lag from the
    // set-up, opens the orders recording when recording, then connects to the game server (the
    // set-up's address, or the built-in one; the --server-port port, else the game's own); the
    // outcome arrives as network events at the session's listener, also a connect that cannot
    // start. 0 on success.
    int StartOnline();
    // One readiness event of a platform socket, from the window's socket notification.
    void OnSocketEvent(uint32_t socket, uint16_t event, uint16_t error);
    // Deletes the session and clears every flag.
    void Stop();
    // Per frame: the session's update; a session that gave up on its connection stops the client.
    void Update(float now);

    bool TurnReady() const override;
    // The next turn's orders; online, the first one also heads the orders recording with the
    // running battle (its battle, options and deployment are known by then).
    std::unique_ptr<TTurnOrders> PopTurnOrders(uint32_t tick) override;
    size_t SendTurnOrders(const TOrderList& pending, uint32_t tick) override;
    // A loaded game goes on as a local game: StartLocal from the loaded tick.
    int RestartLocal() override { return StartLocal(); }
    std::vector<const TTurnOrders*> QueuedTurns() const override;
    void RequeueTurns(std::vector<std::unique_ptr<TTurnOrders>>& turns) override;
    bool IsLocalGame() const override { return m_localGame != 0; }
    // Online, or the replay of a recording that says its game was a network game.
    bool NetworkGame() const override { return m_localGame == 0 || m_recordedNetworkGame != 0; }
    void SendSyncFull(uint32_t tick, const std::vector<TSyncRecord>& records) override;
    void SendSyncChecksum(uint32_t tick, uint32_t checksum) override;

    CNetSession* Session() const { return m_session.get(); }
    bool Started() const { return m_started != 0; }
    bool SinglePlayer() const override { return m_singlePlayer != 0; }
    int32_t LocalPlayerSlot() const override { return m_session ? m_session->LocalPlayer() : -1; }
    // The replay ran out of records (or had none): every tick since is an empty turn.
    bool ReplayFinished() const { return m_recording.Finished(); }
    // Opens the recording of an online game when the recorder mode is recording: "OUTPUT/" + the
    // set-up's orders file, or a time-stamped default name when that is empty. The current
    // session, when there is one, records every bundle that enters its turn queue; a session made
    // later is handed the recording with SetRecording.
    void OpenOrdersRecording();
    // The replay's line at the foot of the screen: "Replaying file: <name>", or "Replay finished"
    // once the records ran out.
    std::string ReplayLine() const;
    // 0: the set-up's server address; 1: the built-in one.
    int32_t serverChoice = 0;

private:
    bool Replaying() const { return settings.recorderMode == RECORDER_REPLAYING; }
    // The replay's line on a black band at the foot of the screen, each frame while replaying.
    void DrawReplayLine() const;

    std::unique_ptr<CNetSession> m_session;
    COrdersRecording m_recording;
    uint8_t m_localGame = 0;
    uint8_t m_started = 0;
    uint8_t m_singlePlayer = 0;
    // The replayed recording's head says its game was a network game.
    uint8_t m_recordedNetworkGame = 0;
};

// The program's network client; null until start-up creates it.
extern CNetClient* g_pNetClient;

// Start-up step: creates the client (stopped).
int StartNetClient(std::string& reason);
void StopNetClient();
