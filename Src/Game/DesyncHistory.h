// The world's two histories for finding a lost synchronisation between two peers: where every
// unit stood at the end of each recent tick (`CUnitPositionHistory`) and the casualties of every
// recent shot (`CShotHistory`). Each is one ring allocated whole when made, so recording never
// allocates beyond a new unit's name; the oldest records give way once a ring is full. When
// the session reports the lost tick, each writes what it still holds of the ticks before it to
// its text file under OUTPUT/ (`UnitPositions.txt`, `Shots.txt`). The world owns both.
#pragma once

#include "Base/Maths.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

inline constexpr const char* kDesyncLogFolder = "OUTPUT/";
inline constexpr const char* kUnitPositionsFileName = "UnitPositions.txt";
inline constexpr const char* kShotsFileName = "Shots.txt";

// The entity names a history's records point at by index: one index per entity id, given in the
// order the entities are first recorded, each with a copy of the name it had then.
class CHistoryNames
{
public:
    // The index of the entity's name, a new one (with a copy of `name`) for an entity not yet seen.
    uint32_t IndexOf(int32_t entityId, const std::string& name);
    // The name at `index`: "<NULL>" for an entity without one or an index that has none.
    const char* NameAt(uint32_t index) const;
    size_t Count() const { return m_names.size(); }

private:
    std::vector<std::string> m_names;
    std::unordered_map<int32_t, uint32_t> m_indexOfId;
};

// One unit where it stood at the end of a tick (20 bytes).
struct TPositionRecord
{
    float x = 0.0f, y = 0.0f, z = 0.0f;
    float heading = 0.0f; // radians
    uint32_t nameIndex = 0;
};
static_assert(sizeof(TPositionRecord) == 20);

class CUnitPositionHistory
{
public:
    static constexpr size_t kTickSlots = 10000;
    static constexpr size_t kRecords = 5242880;
    // How many ticks before the lost one the dump goes back.
    static constexpr int64_t kDumpTicksBefore = 3;

    // Allocates both rings whole (the default sizes hold about 100 MB).
    explicit CUnitPositionHistory(size_t tickSlots = kTickSlots, size_t records = kRecords);

    // Records one unit at tick `tick`; the ticks come in order, a later tick starting its slot
    // (and a tick that went back starting it again).
    void Record(uint32_t tick, int32_t entityId, const std::string& name, const TVec3& position, float heading);
    // The oldest tick whose records the rings still hold whole; 0 until the rings wrap.
    int64_t BaseTick() const;
    // Writes OUTPUT/UnitPositions.txt for the ticks lostTick - 3 to lostTick that are not before
    // the base tick (a tick no unit was recorded in gets its heading only); no file when none is.
    // 0, or 1 when the file cannot be written.
    int32_t Dump(int64_t lostTick) const;
    const CHistoryNames& Names() const { return m_names; }

private:
    struct TTickSlot
    {
        int64_t tick = -1;  // the tick the slot holds; -1 for none
        uint64_t first = 0; // the running number of its first record
        uint32_t count = 0;
    };
    // The slot of `tick` when it still holds that tick's whole records; null otherwise.
    const TTickSlot* HeldSlot(int64_t tick) const;

    std::vector<TTickSlot> m_slots;
    std::unique_ptr<TPositionRecord[]> m_records;
    size_t m_recordCapacity = 0;
    uint64_t m_written = 0; // records recorded since creation
    int64_t m_newestTick = -1;
    // The lowest tick whose slot or records were overwritten, plus one; 0 while nothing was.
    int64_t m_lostBelow = 0;
    CHistoryNames m_names;
};

// The casualties one shot inflicted on a unit (20 bytes).
struct TShotRecord
{
    uint32_t nameIndex = 0; // the unit hit
    float casualties = 0.0f;
    float effect = 0.0f; // the shooter's effectiveness
    uint32_t units = 0;  // the men of the unit hit
    uint32_t tick = 0;
};
static_assert(sizeof(TShotRecord) == 20);

class CShotHistory
{
public:
    static constexpr size_t kRecords = 5242880;
    // The dump keeps the shots of the ticks after lostTick - 300.
    static constexpr int64_t kDumpTicksBefore = 300;

    // Allocates the ring whole (the default size holds about 100 MB).
    explicit CShotHistory(size_t records = kRecords);

    // Records one casualty computation at tick `tick` on the unit hit.
    void Record(uint32_t tick, int32_t entityId, const std::string& name, float casualties, float effect,
                uint32_t units);
    // Writes OUTPUT/Shots.txt: every shot still held whose tick is after lostTick - 300, oldest
    // first. 0, or 1 when the file cannot be written.
    int32_t Dump(int64_t lostTick) const;
    // The shots held, at most the ring's size.
    size_t Count() const;
    const CHistoryNames& Names() const { return m_names; }

private:
    std::unique_ptr<TShotRecord[]> m_records;
    size_t m_capacity = 0;
    uint64_t m_written = 0;
    CHistoryNames m_names;
};
