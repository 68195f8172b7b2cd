/*
 * Holds a byte sequence with separate read and write positions, storing numbers in little-endian
 * order. The writers shown go through Append, which asks Reserve for room, and the typed reads go
 * through Take, which checks what is left. A refused write or an overlong read sets m_error, after
 * which reads fail and give zeros, so a caller can read a whole record and test once at the end.
 * The bytes may be owned or borrowed, and m_owns decides whether Release frees them.
 */
#include "Base/ByteBuffer.h"

#include "Base/DataFile.h"
#include "Base/LittleEndian.h"

#include <algorithm>
#include <cstring>
#include <utility>

CByteBuffer::CByteBuffer(int32_t capacity)
{
    if (capacity > 0)
    {
        m_data = new uint8_t[capacity];
        m_capacity = capacity;
    }
}

// Copies nothing: the bytes stay the caller's and must outlive the view. A refused write also sets
// m_error, which makes later reads from the view fail.
CByteBuffer CByteBuffer::View(const uint8_t* bytes, int32_t n)
{
    CByteBuffer view;
    // The bytes are only read: the write position sits at the end of a fixed buffer, so every
    // write is refused.
    view.m_data = const_cast<uint8_t*>(bytes);
    view.m_capacity = view.m_size = view.m_writePos = std::max(n, 0);
    view.m_owns = 0;
    view.m_growable = 0;
    return view;
}

CByteBuffer::~CByteBuffer()
{
    Release();
}

// Relies on the members' default values, because the assignment first releases what this object
// holds.
CByteBuffer::CByteBuffer(CByteBuffer&& other) noexcept
{
    *this = std::move(other);
}

CByteBuffer& CByteBuffer::operator=(CByteBuffer&& other) noexcept
{
    // Without this test a self-move would free the very bytes it is about to take.
    if (this != &other)
    {
        Release();
        m_data = std::exchange(other.m_data, nullptr);
        m_capacity = std::exchange(other.m_capacity, 0);
        m_readPos = std::exchange(other.m_readPos, 0);
        m_writePos = std::exchange(other.m_writePos, 0);
        m_size = std::exchange(other.m_size, 0);
        // The source is left empty, owning and growable, so it can be destroyed or filled again.
        m_owns = std::exchange(other.m_owns, 1);
        m_growable = std::exchange(other.m_growable, 1);
        m_error = std::exchange(other.m_error, 0);
    }
    return *this;
}

// Leaves the size and both positions alone: Reserve swaps the block and counts on them surviving,
// while the other callers set them afterwards.
void CByteBuffer::Release()
{
    if (m_owns)
        delete[] m_data;
    m_data = nullptr;
    m_capacity = 0;
}

bool CByteBuffer::Reserve(int32_t n)
{
    // Summed in 64 bits so that a large position plus n cannot overflow.
    const int64_t need = int64_t{m_writePos} + std::max(n, 0);
    if (need <= m_capacity)
        return true;
    // A quarter is added to spare reallocations: position 100 plus 20 bytes needs 120 and gets
    // 150. The limit below applies to the grown size, so needs above about 1.7 billion are
    // refused.
    const int64_t grown = need + need / 4;
    if (!m_growable || grown > INT32_MAX)
    {
        m_error = 1;
        return false;
    }
    uint8_t* block = new uint8_t[grown];
    // Must come before Release, which frees the old block.
    if (m_size > 0)
        std::memcpy(block, m_data, static_cast<size_t>(m_size));
    Release();
    m_data = block;
    m_capacity = static_cast<int32_t>(grown);
    m_owns = 1;
    return true;
}

void CByteBuffer::Append(const void* bytes, int32_t n)
{
    if (n <= 0 || !Reserve(n))
        return;
    std::memcpy(m_data + m_writePos, bytes, static_cast<size_t>(n));
    m_writePos += n;
    m_size = std::max({m_size, m_writePos, m_readPos});
}

void CByteBuffer::WriteU8(uint8_t v)
{
    Append(&v, 1);
}

void CByteBuffer::WriteU16(uint16_t v)
{
    uint8_t b[2];
    WriteU16LE(b, v);
    Append(b, 2);
}

void CByteBuffer::WriteU32(uint32_t v)
{
    uint8_t b[4];
    WriteU32LE(b, v);
    Append(b, 4);
}

void CByteBuffer::WriteFloat(float v)
{
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    WriteU32(bits);
}

void CByteBuffer::WritePos(float x, float y)
{
    WriteFloat(x);
    WriteFloat(y);
}

void CByteBuffer::WriteBytes(const void* source, int32_t n)
{
    Append(source, n);
}

void CByteBuffer::WriteString(std::string_view text)
{
    // The prefix has 16 bits, so a text must not exceed 65535 bytes.
    const uint16_t length = static_cast<uint16_t>(text.size());
    WriteU16(length);
    Append(text.data(), length);
}

const uint8_t* CByteBuffer::Take(int32_t n)
{
    // Comparing with the bytes left avoids the overflow that position + n could have. With size 10
    // and position 8, a request for 4 fails since only 2 remain, and the position stays at 8.
    if (n < 0 || m_error || n > m_size - m_readPos)
    {
        m_error = 1;
        return nullptr;
    }
    const uint8_t* p = m_data + m_readPos;
    m_readPos += n;
    return p;
}

uint8_t CByteBuffer::ReadU8()
{
    const uint8_t* p = Take(1);
    return p ? *p : 0;
}

uint16_t CByteBuffer::ReadU16()
{
    const uint8_t* p = Take(2);
    return p ? ReadU16LE(p) : 0;
}

uint32_t CByteBuffer::ReadU32()
{
    const uint8_t* p = Take(4);
    return p ? ReadU32LE(p) : 0;
}

float CByteBuffer::ReadFloat()
{
    const uint8_t* p = Take(4);
    return p ? ReadF32LE(p) : 0.0f;
}

void CByteBuffer::ReadPos(float& x, float& y)
{
    x = ReadFloat();
    y = ReadFloat();
}

bool CByteBuffer::ReadBytes(void* out, int32_t n)
{
    const uint8_t* p = Take(n);
    if (!p)
        return false;
    if (n > 0)
        std::memcpy(out, p, static_cast<size_t>(n));
    return true;
}

bool CByteBuffer::ReadString(std::string& out)
{
    out.clear();
    const uint16_t length = ReadU16();
    // If the length itself could not be read it is 0, but m_error is set by then, so Take(0) still
    // fails and the result is false.
    const uint8_t* p = Take(length);
    if (!p)
        return false;
    out.assign(reinterpret_cast<const char*>(p), length);
    return true;
}

void CByteBuffer::SetReadPosition(int32_t position)
{
    m_readPos = std::clamp(position, 0, m_size);
}

void CByteBuffer::CopyFrom(const CByteBuffer& source)
{
    if (&source == this)
        return;
    // The copy owns its block even when the source is a view, but it takes over m_growable, so a
    // copied view still refuses writes. Positions and error state come along too.
    uint8_t* block = source.m_capacity > 0 ? new uint8_t[source.m_capacity] : nullptr;
    if (source.m_size > 0)
        std::memcpy(block, source.m_data, static_cast<size_t>(source.m_size));
    Release();
    m_data = block;
    m_capacity = source.m_capacity;
    m_readPos = source.m_readPos;
    m_writePos = source.m_writePos;
    m_size = source.m_size;
    m_owns = 1;
    m_growable = source.m_growable;
    m_error = source.m_error;
}

void CByteBuffer::SaveToFile(TDataFile& file) const
{
    uint8_t b[4];
    // Layout: a 4-byte count, then the bytes from the start up to m_size, wherever the read
    // position stands.
    WriteU32LE(b, static_cast<uint32_t>(m_size));
    WriteDataFile(file, 4, b);
    if (m_size > 0)
        WriteDataFile(file, static_cast<size_t>(m_size), m_data);
}

int CByteBuffer::LoadFromFile(TDataFile& file)
{
    uint8_t b[4];
    if (ReadDataFile(file, 4, b) != 0)
        return 1;
    const uint32_t n = ReadU32LE(b);
    // The count comes from the file: it may claim more than the file holds.
    if (n > static_cast<uint32_t>(INT32_MAX) || n > DataFileBytesLeft(file))
    {
        file.error = 1;
        return 1;
    }
    // Read into a separate block, so a failed load leaves the old contents in place. At least one
    // byte is allocated, which keeps m_data non-null for a count of 0.
    std::unique_ptr<uint8_t[]> block(new uint8_t[n > 0 ? n : 1]);
    if (n > 0 && ReadDataFile(file, n, block.get()) != 0)
        return 1;
    Release();
    m_data = block.release();
    m_capacity = m_size = m_writePos = static_cast<int32_t>(n);
    m_readPos = 0;
    m_owns = 1;
    // A loaded buffer is fixed: the write position sits at its end, so further appends are
    // refused.
    m_growable = 0;
    m_error = 0;
    return 0;
}
