// Who did what to each road bridge (`CBridgeLedger`): the side whose engineers laid the charge
// that is waiting on it, the side whose charge brought it down and when, and the side whose
// engineers repaired it and when. The strategic brain reads it so that a side does not undo its
// own work on a bridge while its reason stands. Bridges are kept by node id in an ordered map;
// the ledger is saved with the game.
#pragma once

#include <cstdint>
#include <functional>
#include <map>

class CSaveStream;

// What a bridge's record holds; -1 for a side nobody took.
struct TBridgeRecord
{
    int32_t chargedBy = -1;   // the side of the charge laid and not gone off yet
    int32_t blownBy = -1;     // the side whose charge brought it down last
    float blownAt = 0.0f;     // game seconds
    int32_t repairingBy = -1; // the side whose engineers began the repair under way
    int32_t repairedBy = -1;  // the side whose engineers repaired it last
    float repairedAt = 0.0f;  // game seconds
};

class CBridgeLedger
{
public:
    // A charge of the side was laid on the bridge.
    void ChargeLaid(int32_t bridge, int32_t side);
    // The bridge fell at `now`: the side of the charge laid on it blew it (none when no charge of
    // a known side was laid).
    void Fell(int32_t bridge, float now);
    // Engineers of the side began to repair the fallen bridge.
    void RepairBegun(int32_t bridge, int32_t side);
    // The bridge stands again at `now`, repaired by the side that began the repair.
    void Repaired(int32_t bridge, float now);
    // The bridge's record; an empty one for a bridge nobody touched.
    TBridgeRecord Record(int32_t bridge) const;
    // Drops the records of the bridges `exists` denies.
    void Forget(const std::function<bool(int32_t)>& exists);
    bool Empty() const { return m_bridges.empty(); }
    void Clear() { m_bridges.clear(); }

    // The bridges' count, then by id each one's id and record.
    void Save(CSaveStream& stream) const;
    // Reads what Save wrote; a damaged record fails the stream and keeps the ledger as it was.
    void Load(CSaveStream& stream);

private:
    std::map<int32_t, TBridgeRecord> m_bridges;
};
