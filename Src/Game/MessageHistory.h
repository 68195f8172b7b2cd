// The last six time-stamped messages of a unit or of the timed events, for their panels: a ring
// that overwrites its oldest entry. Each text is at most 250 characters and always terminated,
// also after loading a damaged or hostile saved game: a load that does not fit its fields fails
// and leaves the history as it was.
#pragma once

#include "Base/Date.h"

#include <array>
#include <cstddef>
#include <cstdint>

class CSaveStream;

class CMessageHistory
{
public:
    static constexpr int32_t kEntries = 6;
    static constexpr uint32_t kCapacity = 250;
    // The length of the "MM/DD HH:MM " stamp that opens every added line.
    static constexpr size_t kStampLength = 12;

    struct TEntry
    {
        char text[kCapacity + 1] = {};
        uint32_t capacity = kCapacity;
        uint32_t day = 0, month = 0, year = 0;
        uint32_t second = 0, minute = 0, hour = 0;
    };

    CMessageHistory() { GetOrdered(); }

    // Stores "MM/DD HH:MM " and the text (cut to 250 characters) in the oldest slot, stamped
    // with the date's day and time; nowMs is the mode manager's millisecond clock.
    void Add(const char* text, const TDate& date, uint32_t nowMs);
    // The six texts, newest first (empty texts for unused slots).
    const char* const* GetOrdered();
    // A line's message after its stamp; the whole line when it is no longer than a stamp.
    static const char* WithoutStamp(const char* line);
    // Empties every entry.
    void Clear();
    // Writes the ring into a saved game.
    void Save(CSaveStream& stream) const;
    // Reads what Save wrote; 0 on success. A slot index past the ring, a text block longer than
    // an entry or a short stream fails (1) and changes nothing.
    int Load(CSaveStream& stream);

    const TEntry& Entry(int32_t slot) const { return m_entries[static_cast<size_t>(slot)]; }
    uint32_t Next() const { return m_next; }
    uint32_t LastAddTime() const { return m_lastAddTime; }
    // How many lines were added since the history was made (not saved; viewers count new lines).
    uint32_t Added() const { return m_added; }

private:
    std::array<TEntry, kEntries> m_entries;
    std::array<const char*, kEntries> m_ordered = {};
    uint32_t m_next = 0;
    uint32_t m_lastAddTime = 0;
    uint32_t m_added = 0;
    int32_t m_capacity = static_cast<int32_t>(kCapacity);
};
