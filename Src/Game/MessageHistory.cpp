/*
 * Keeps a small ring of stamped messages and hands them out newest first. Adding fills the next
 * slot and moves on, and each change of the ring rebuilds a table of pointers into the entries'
 * own texts. Saving writes the slots in ring order with the next index; loading fills a spare ring
 * and takes it over only when the whole stream has proved good.
 */
#include "Game/MessageHistory.h"

#include "Base/TextHelpers.h"
#include "Game/SaveStream.h"

#include <cstdio>
#include <cstring>

void CMessageHistory::Add(const char* text, const TDate& date, uint32_t nowMs)
{
    TEntry& entry = m_entries[m_next];
    // 7 March at 14:05 gives "03/07 14:05 ", the 12 characters WithoutStamp skips, so this format
    // and kStampLength must change together.
    std::snprintf(entry.text, sizeof entry.text, "%02u/%02u %02u:%02u ", date.month, date.day, date.hour, date.minute);
    if (text)
        AppendString(entry.text, sizeof entry.text, text);
    entry.day = date.day;
    entry.month = date.month;
    entry.year = date.year;
    entry.second = date.second;
    entry.minute = date.minute;
    entry.hour = date.hour;
    m_next = (m_next + 1) % kEntries;
    m_lastAddTime = nowMs;
    ++m_added;
    GetOrdered();
}

const char* const* CMessageHistory::GetOrdered()
{
    for (int32_t i = 0; i < kEntries; ++i)
    {
        // With m_next at 2, i = 0 gives slot 1 and i = 2 gives (-1 % 6 + 6) % 6 = 5. The ring's
        // size is added because % keeps the sign of a negative number.
        const int32_t slot = ((static_cast<int32_t>(m_next) - 1 - i) % kEntries + kEntries) % kEntries;
        m_ordered[static_cast<size_t>(i)] = m_entries[static_cast<size_t>(slot)].text;
    }
    return m_ordered.data();
}

const char* CMessageHistory::WithoutStamp(const char* line)
{
    if (!line || std::strlen(line) <= kStampLength)
        return line;
    return line + kStampLength;
}

void CMessageHistory::Clear()
{
    m_entries = {};
    // The add time and the count of added lines stay, so the count never falls for those who
    // compare it.
    m_next = 0;
    GetOrdered();
}

void CMessageHistory::Save(CSaveStream& stream) const
{
    stream.WriteMarker();
    stream.WriteU32(m_next);
    stream.WriteU32(m_lastAddTime);
    stream.WriteU32(static_cast<uint32_t>(m_capacity));
    for (const TEntry& entry : m_entries)
    {
        stream.WriteMarker();
        stream.WriteU32(entry.day);
        stream.WriteU32(entry.month);
        stream.WriteU32(entry.year);
        stream.WriteU32(entry.second);
        stream.WriteU32(entry.minute);
        stream.WriteU32(entry.hour);
        stream.WriteU32(entry.capacity);
        // The whole buffer goes out with its terminator, 251 bytes however short the text is.
        stream.WriteBlock(entry.text, entry.capacity + 1);
        stream.WriteMarker();
    }
    stream.WriteMarker();
}

int CMessageHistory::Load(CSaveStream& stream)
{
    std::array<TEntry, kEntries> entries;
    stream.ReadMarker();
    const uint32_t next = stream.ReadU32();
    const uint32_t lastAddTime = stream.ReadU32();
    stream.ReadU32(); // the capacity: every entry holds 250 characters
    for (TEntry& entry : entries)
    {
        stream.ReadMarker();
        entry.day = stream.ReadU32();
        entry.month = stream.ReadU32();
        entry.year = stream.ReadU32();
        entry.second = stream.ReadU32();
        entry.minute = stream.ReadU32();
        entry.hour = stream.ReadU32();
        stream.ReadU32(); // the entry's capacity, likewise
        // The block may hold no terminator: the last byte of the entry always stays one.
        const uint32_t length = stream.ReadBlock(entry.text, kCapacity + 1);
        // A length of kNone gives an empty text, and 251 bytes are cut at index 250, the last of
        // the buffer.
        entry.text[length == CSaveStream::kNone ? 0 : std::min(length, kCapacity)] = '\0';
        stream.ReadMarker();
    }
    stream.ReadMarker();
    // The next slot indexes the ring in Add, so it must be below 6. Nothing of the history has
    // been touched yet.
    if (stream.Failed() || next >= static_cast<uint32_t>(kEntries))
        return 1;
    m_entries = entries;
    m_next = next;
    m_lastAddTime = lastAddTime;
    GetOrdered();
    return 0;
}
