/*
 * Splits a text block in place into keys and values, and offers bounded copies and checks for
 * plain strings. A table is filled by Load or SetText, then split by Parse, after which Find and
 * the accessors have entries to return. Parse overwrites the separators with NULs, so it should
 * run once for each filling.
 */
#include "Base/TextHelpers.h"

#include "Base/DataFile.h"

#include <algorithm>
#include <cstring>

int CKeyValueText::Load()
{
    // Freeing first means that a failed load leaves an empty table, not the previous one.
    Free();
    std::vector<uint8_t> bytes;
    if (path.empty() || !LoadDataFile(path.c_str(), bytes) || bytes.empty())
        return 1;
    SetText(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    return 0;
}

void CKeyValueText::SetText(std::string_view bytes)
{
    // The entries point into m_text, so they are dropped before its storage is replaced.
    m_keys.clear();
    m_values.clear();
    m_text.assign(bytes.begin(), bytes.end());
    m_text.push_back('\r');
    m_text.push_back('\0');
}

int CKeyValueText::Parse()
{
    m_keys.clear();
    m_values.clear();
    if (m_text.empty())
        return 0;
    // The closing NUL is never scanned: every line ends at the appended carriage return.
    const size_t end = m_text.size() - 1;
    // The cast matters where char is signed: bytes from 0x80 up would be negative and pass for
    // control bytes.
    auto below = [this](size_t i, unsigned limit) { return static_cast<unsigned char>(m_text[i]) < limit; };
    size_t i = 0;
    while (i < end)
    {
        if (below(i, 0x20))
        {
            ++i;
            continue;
        }
        if (m_text[i] != '*')
        {
            while (i < end && !below(i, 0x20))
                ++i;
            continue;
        }
        const size_t keyStart = ++i;
        while (i < end && !below(i, 0x21))
            ++i;
        // A key ended by a space has a value after it; one ended by a control byte has none, and
        // its value becomes the empty text at the key's own NUL.
        const bool lineEnded = i >= end || below(i, 0x20);
        const size_t keyEnd = i;
        size_t valueStart = keyEnd, valueEnd = keyEnd;
        if (!lineEnded)
        {
            valueStart = ++i;
            while (i < end && !below(i, 0x20))
                ++i;
            valueEnd = i;
            m_text[valueEnd] = '\0';
        }
        m_text[keyEnd] = '\0';
        m_keys.push_back(&m_text[keyStart]);
        m_values.push_back(lineEnded ? &m_text[keyEnd] : &m_text[valueStart]);
        // Steps over the terminator just written. For "*A hello" and a carriage return, the key is
        // byte 1, the value bytes 3 to 7, and scanning resumes at 9.
        i = std::max(valueEnd, keyEnd) + 1;
    }
    return 0;
}

int32_t CKeyValueText::Find(const char* key) const
{
    if (!key)
        return -1;
    for (size_t i = 0; i < m_keys.size(); ++i)
        if (std::strcmp(m_keys[i], key) == 0)
            return static_cast<int32_t>(i);
    return -1;
}

void CKeyValueText::Free()
{
    m_text.clear();
    m_text.shrink_to_fit();
    m_keys.clear();
    m_values.clear();
}

std::unique_ptr<char[]> DupString(const char* text)
{
    if (!text)
        return nullptr;
    const size_t n = std::strlen(text) + 1;
    std::unique_ptr<char[]> copy(new char[n]);
    std::memcpy(copy.get(), text, n);
    return copy;
}

void AppendString(char* destination, size_t capacity, const char* source)
{
    if (!destination || !source || capacity == 0)
        return;
    // A destination with no NUL within capacity gives used equal to capacity and is left alone.
    const size_t used = ::strnlen(destination, capacity);
    if (used >= capacity - 1)
        return;
    // One byte is kept for the NUL: a capacity of 8 holding "abc" has room for 4 more.
    const size_t room = capacity - 1 - used;
    const size_t n = ::strnlen(source, room);
    std::memcpy(destination + used, source, n);
    destination[used + n] = '\0';
    destination[capacity - 1] = '\0';
}

std::string AsciiUpper(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return out;
}

bool IsPrintableAscii(std::string_view text)
{
    for (char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E)
            return false;
    return true;
}
