// One room of the game server: a game of two players, as the creator asked for it. Index 0 is the
// creator, index 1 the joiner; a free place is empty. It keeps the players' sides (no two alike),
// the start's layout, the room's lockstep turns and synchronisation checks, which players said
// they are ready in the briefing, and the lag state last told to the players. It sends nothing itself: the server reads
// it to build its messages.
#pragma once

#include "SyncComparer.h"
#include "TurnMerger.h"

#include "Net/NetMsg.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

struct TRoomPlayer
{
    uint32_t client = 0;
    uint32_t side = 0;
    std::string nick;
};

class CGameRoom
{
public:
    static constexpr int kPlaces = 2;
    // The players a room holds, as the games list tells it.
    static constexpr uint32_t kListedPlaces = 2;

    CGameRoom(uint32_t id, const TNM_CreateGame& request, TRoomPlayer creator, uint32_t dataChecksum);

    uint32_t Id() const { return m_id; }
    uint32_t DataChecksum() const { return m_dataChecksum; }
    const std::string& Battle() const { return m_battle; }
    // The room's entry in the games list.
    TGameListEntry Entry() const;
    // Who is in the room: each present player's side and nick, by index.
    TNM_NotifPlayersGameData PlayersMessage() const;

    const std::optional<TRoomPlayer>& Player(int index) const { return m_players[index]; }
    // The index of the client's place; -1 when it is not in the room.
    int IndexOf(uint32_t client) const;
    uint32_t PlayerCount() const;
    bool Full() const { return PlayerCount() == kPlaces; }
    bool Empty() const { return PlayerCount() == 0; }

    // Seats the joiner at index 1 with the side it asked for, or the other side when the creator
    // has that one.
    void Seat(TRoomPlayer joiner);
    // Gives the player at `index` the side; a player who had it takes the old side in exchange.
    // Returns the indices whose side changed.
    std::vector<int> SetSide(int index, uint32_t side);
    void Leave(int index) { m_players[index].reset(); }

    bool Started() const { return m_start.has_value(); }
    const TNM_GameStarted& StartMessage() const { return *m_start; }
    // Starts the game with the creator's start layout.
    void Start(const TNM_StartGame& request);
    // The player at `index` confirmed its briefing.
    void SetReady(int index) { m_ready[index] = true; }
    bool AllReady() const { return m_ready[0] && m_ready[1]; }
    bool Ended() const { return m_ended; }
    void SetEnded() { m_ended = true; }

    CTurnMerger& Turns() { return m_turns; }
    CSyncComparer& SyncChecks() { return m_sync; }
    bool SyncLost() const { return m_syncLost; }
    void SetSyncLost() { m_syncLost = true; }
    // The lag state the players were last told of a player.
    uint32_t& ToldLag(int index) { return m_toldLag[index]; }

private:
    uint32_t m_id;
    std::string m_name, m_battle, m_password;
    uint32_t m_battleChecksum;
    uint32_t m_dataChecksum;
    std::string m_creatorNick;
    std::array<std::optional<TRoomPlayer>, kPlaces> m_players;
    std::optional<TNM_GameStarted> m_start;
    bool m_ready[kPlaces] = {false, false};
    bool m_ended = false;
    bool m_syncLost = false;
    CTurnMerger m_turns;
    CSyncComparer m_sync;
    uint32_t m_toldLag[kPlaces] = {0, 0};
};
