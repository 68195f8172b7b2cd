// The running game's door to the lockstep session: it takes one turn's orders per tick, hands
// back the orders submitted since the last tick, and sends the synchronisation checks. The network
// client implements it; the game never knows whether the session is local, online or a replay.
// The session reads each bundle once, as it arrives, and refuses a damaged one whole: what the
// game takes are orders already read, never bytes.
#pragma once

#include "Game/Order.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

// One entity of a full synchronisation check: its id, where it was before this tick's movement
// and where it is now.
struct TSyncRecord
{
    uint32_t id = 0;
    float previous[3] = {0.0f, 0.0f, 0.0f};
    float position[3] = {0.0f, 0.0f, 0.0f};
};

// Who gave a turn's orders, as the game server said when it merged the players' bundles: the
// first `firstCount` orders are the creator's (slot 0), the rest the joiner's (slot 1).
struct TTurnSenders
{
    uint32_t firstCount = 0;
    int32_t sides[2] = {-1, -1};
};

// One turn's orders as the session read them from the turn's bundle, in bundle order.
struct TTurnOrders
{
    uint32_t turn = 0;
    TOrderList orders;
    // Each order is held to its sender's side before it runs: online, and in the replay of a
    // recording that names the senders. A local game's orders run unchecked.
    bool checked = false;
    // The senders as the server named them; a checked turn without them refuses every order.
    std::optional<TTurnSenders> senders;
};

class CTurnLink
{
public:
    virtual ~CTurnLink() = default;

    // Whether a tick may run now: a connected session holds a turn's orders (or a replay plays).
    virtual bool TurnReady() const = 0;
    // Takes the oldest turn's orders, first in first out; null when none is queued.
    virtual std::unique_ptr<TTurnOrders> PopTurnOrders(uint32_t tick) = 0;
    // Sends pending orders from the front as the bundle for turn tick + order delay (one bundle
    // every tick, also an empty one); returns how many orders it took. Orders beyond one
    // bundle's bytes are left for the next tick.
    virtual size_t SendTurnOrders(const TOrderList& pending, uint32_t tick) = 0;
    // Starts the session again as a local game from the running game's tick (a loaded game);
    // 0 on success. A link that has no session to restart does nothing.
    virtual int RestartLocal() { return 0; }
    // The turns queued for the coming ticks, oldest first: the orders on their way, which a saved
    // game keeps. A replay's turns come from its recording: it has none queued.
    virtual std::vector<const TTurnOrders*> QueuedTurns() const { return {}; }
    // A loaded game's turns on their way take the place of the empty ones RestartLocal queued;
    // a replay keeps to its recording.
    virtual void RequeueTurns(std::vector<std::unique_ptr<TTurnOrders>>& turns) { turns.clear(); }
    // A local game (single player or replay): no synchronisation checks, no order logs.
    virtual bool IsLocalGame() const = 0;
    // The game computes as a network game: online, or the replay of an online game. Its world
    // leaves the computer's strategic factor alone.
    virtual bool NetworkGame() const { return !IsLocalGame(); }
    // The client's single-player flag: set by a local start (single player, replay), clear online;
    // the battle's chat stays closed while it is set.
    virtual bool SinglePlayer() const { return IsLocalGame(); }
    // The local player's slot in the session (what its break orders carry); -1 when none.
    virtual int32_t LocalPlayerSlot() const { return -1; }
    // The full check: every entity's id, previous position and position.
    virtual void SendSyncFull(uint32_t tick, const std::vector<TSyncRecord>& records) = 0;
    // The short check: one sum over the world.
    virtual void SendSyncChecksum(uint32_t tick, uint32_t checksum) = 0;
};
