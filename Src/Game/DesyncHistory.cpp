/*
 * Keeps recent unit positions and shots in fixed rings and writes them out as text around a lost
 * tick. Both classes count records with a running number that is never wrapped; its remainder by
 * the capacity gives the place in the ring, and its distance from a record's number tells whether
 * that record survives. Positions also have a ring of tick slots, each pointing at its tick's
 * first record, so a dump can go straight to a tick. Records hold name indices, which
 * CHistoryNames turns back into text when dumping.
 */
#include "Game/DesyncHistory.h"

#include "Base/DataFile.h"
#include "Base/TextFormat.h"

#include <algorithm>

namespace
{
constexpr const char* kNoName = "<NULL>";

// Opens the history's file under OUTPUT/ for writing; false when it cannot be made.
bool OpenHistoryFile(TDataFile& file, const char* name)
{
    if (OpenDataFileForWriteInDir(kDesyncLogFolder, file, name) == 0)
        return true;
    CloseDataFile(file);
    return false;
}

// Closes a history file; 0, or 1 when any write to it failed.
int32_t CloseHistoryFile(TDataFile& file)
{
    // The dumps do not check their writes one by one; they rely on file.error here, read before
    // the file is closed.
    const int32_t result = file.error ? 1 : 0;
    CloseDataFile(file);
    return result;
}
} // namespace

uint32_t CHistoryNames::IndexOf(int32_t entityId, const std::string& name)
{
    // The vector's size is the index a new name will get, so the map and the vector must grow
    // together. An id already present keeps its first index and name, even if `name` differs now.
    const auto [it, added] = m_indexOfId.try_emplace(entityId, static_cast<uint32_t>(m_names.size()));
    if (added)
        m_names.push_back(name);
    return it->second;
}

const char* CHistoryNames::NameAt(uint32_t index) const
{
    if (index >= m_names.size() || m_names[index].empty())
        return kNoName;
    // Adding a name can move the strings, so the pointer should be used before the next IndexOf.
    return m_names[index].c_str();
}

CUnitPositionHistory::CUnitPositionHistory(size_t tickSlots, size_t records)
    : m_slots(tickSlots), m_records(new TPositionRecord[records]), m_recordCapacity(records)
{
}

void CUnitPositionHistory::Record(uint32_t tick, int32_t entityId, const std::string& name, const TVec3& position,
                                  float heading)
{
    if (m_slots.empty() || m_recordCapacity == 0)
        return;
    const int64_t t = tick;
    TTickSlot& slot = m_slots[static_cast<size_t>(t % static_cast<int64_t>(m_slots.size()))];
    // The first record of a tick claims its slot. With 10000 slots, tick 10003 takes slot 3 from
    // tick 3 and m_lostBelow becomes 4. A return to an earlier tick also restarts the slot,
    // dropping what it pointed at.
    if (t != m_newestTick || slot.tick != t)
    {
        // A slot taken from an older tick: that tick and every one before it are gone.
        if (slot.tick >= 0 && slot.tick != t)
            m_lostBelow = std::max(m_lostBelow, slot.tick + 1);
        slot = {t, m_written, 0};
        m_newestTick = t;
    }
    m_records[m_written % m_recordCapacity] = {position.x, position.y, position.z, heading,
                                               m_names.IndexOf(entityId, name)};
    ++m_written;
    ++slot.count;
}

const CUnitPositionHistory::TTickSlot* CUnitPositionHistory::HeldSlot(int64_t tick) const
{
    if (tick < 0 || m_slots.empty())
        return nullptr;
    const TTickSlot& slot = m_slots[static_cast<size_t>(tick % static_cast<int64_t>(m_slots.size()))];
    // The slot may belong to another tick, or the record ring may have come round over its first
    // record. With a capacity of 100 and `first` at 50, the tick is whole up to 150 records
    // written; the 151st overwrites its start.
    if (slot.tick != tick || m_written - slot.first > m_recordCapacity)
        return nullptr;
    return &slot;
}

int64_t CUnitPositionHistory::BaseTick() const
{
    const int64_t slots = static_cast<int64_t>(m_slots.size());
    // Two limits need no search: ticks whose slots were taken, and ticks further back than the
    // slot ring is long.
    const int64_t base = std::max({int64_t{0}, m_lostBelow, m_newestTick - slots + 1});
    // The newest tick whose first records the record ring has overwritten bounds it too.
    for (int64_t t = m_newestTick; t >= base; --t)
    {
        const TTickSlot& slot = m_slots[static_cast<size_t>(t % slots)];
        // Going from newest to oldest, the first damaged tick settles the answer, since older
        // ticks began earlier in the record ring. If the newest tick alone overflowed the ring,
        // the result is one past it.
        if (slot.tick == t && m_written - slot.first > m_recordCapacity)
            return t + 1;
    }
    return base;
}

int32_t CUnitPositionHistory::Dump(int64_t lostTick) const
{
    TDataFile file;
    bool opened = false;
    // For lost tick 50 and base tick 48 this writes 48, 49 and 50. The file is opened inside the
    // loop so that an empty range creates none.
    for (int64_t t = std::max(lostTick - kDumpTicksBefore, BaseTick()); t <= lostTick; ++t)
    {
        if (!opened && !OpenHistoryFile(file, kUnitPositionsFileName))
            return 1;
        opened = true;
        WriteDataFormat(file, "-----------Tick: %lld -------------\r\n", static_cast<long long>(t));
        const TTickSlot* slot = HeldSlot(t);
        for (uint32_t i = 0; slot && i < slot->count; ++i)
        {
            const TPositionRecord& r = m_records[(slot->first + i) % m_recordCapacity];
            const std::string place = FormatPlaceText(r.x, r.y, r.z, r.heading);
            // The index is printed beside the name because two entities may share a name but not
            // an index.
            WriteDataFormat(file, "%u %s %s\r\n", static_cast<unsigned>(r.nameIndex), m_names.NameAt(r.nameIndex),
                            place.c_str());
        }
    }
    return opened ? CloseHistoryFile(file) : 0;
}

CShotHistory::CShotHistory(size_t records) : m_records(new TShotRecord[records]), m_capacity(records)
{
}

void CShotHistory::Record(uint32_t tick, int32_t entityId, const std::string& name, float casualties, float effect,
                          uint32_t units)
{
    if (m_capacity == 0)
        return;
    m_records[m_written % m_capacity] = {m_names.IndexOf(entityId, name), casualties, effect, units, tick};
    ++m_written;
}

size_t CShotHistory::Count() const
{
    return static_cast<size_t>(std::min<uint64_t>(m_written, m_capacity));
}

int32_t CShotHistory::Dump(int64_t lostTick) const
{
    TDataFile file;
    if (!OpenHistoryFile(file, kShotsFileName))
        return 1;
    // Starts at the oldest shot held: with a capacity of 5 and 7 written, i runs from 2 to 6 and
    // reads places 2, 3, 4, 0, 1.
    for (uint64_t i = m_written - Count(); i < m_written; ++i)
    {
        const TShotRecord& r = m_records[i % m_capacity];
        // For lost tick 1000 the first tick kept is 701. The signed comparison lets the bound go
        // below zero, so a loss before tick 300 keeps every held shot. Shots later than the lost
        // tick are written too.
        if (static_cast<int64_t>(r.tick) <= lostTick - kDumpTicksBefore)
            continue;
        WriteDataFormat(file, "Tick: %u  Unit: %u %s  Casualties: %f   Effect: %f   Units: %u\r\n",
                        static_cast<unsigned>(r.tick), static_cast<unsigned>(r.nameIndex), m_names.NameAt(r.nameIndex),
                        static_cast<double>(r.casualties), static_cast<double>(r.effect),
                        static_cast<unsigned>(r.units));
    }
    return CloseHistoryFile(file);
}
