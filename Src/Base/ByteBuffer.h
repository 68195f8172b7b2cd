// Byte buffer of the wire format: orders and network messages are written and read through it.
// A growable buffer owns its bytes and grows to the needed size plus a quarter; a fixed buffer
// never reallocates and refuses writes past its capacity. Every read is checked against the
// bytes present: a short read sets the sticky error flag and returns zero, it never reads past
// the end. All numbers are little-endian.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

struct TDataFile;

class CByteBuffer
{
public:
    // An empty growable buffer.
    CByteBuffer() = default;
    // A growable buffer with room for `capacity` bytes.
    explicit CByteBuffer(int32_t capacity);
    // A fixed buffer over bytes the caller keeps alive (a received message): size n, read from 0.
    static CByteBuffer View(const uint8_t* bytes, int32_t n);
    ~CByteBuffer();
    CByteBuffer(const CByteBuffer&) = delete;
    CByteBuffer& operator=(const CByteBuffer&) = delete;
    CByteBuffer(CByteBuffer&& other) noexcept;
    CByteBuffer& operator=(CByteBuffer&& other) noexcept;

    // Makes room for n more bytes at the write position; false (and the error flag) when a fixed
    // buffer lacks the room.
    bool Reserve(int32_t n);
    void WriteU8(uint8_t v);
    void WriteU16(uint16_t v);
    void WriteU32(uint32_t v);
    void WriteFloat(float v);
    // Two floats, x then y.
    void WritePos(float x, float y);
    void WriteBytes(const void* source, int32_t n);
    // A u16 length (modulo 65536) and that many bytes, no terminator.
    void WriteString(std::string_view text);

    uint8_t ReadU8();
    uint16_t ReadU16();
    uint32_t ReadU32();
    float ReadFloat();
    void ReadPos(float& x, float& y);
    // Copies n bytes out; false (and the error flag, nothing copied) when fewer are left.
    bool ReadBytes(void* out, int32_t n);
    // Reads what WriteString wrote; false when the buffer is short.
    bool ReadString(std::string& out);

    // Makes this an owned copy of the source's first `size` bytes with its positions and flags.
    void CopyFrom(const CByteBuffer& source);
    // Writes u32 size and the bytes to a loose file; a short write sets the file's error flag.
    void SaveToFile(TDataFile& file) const;
    // Reads u32 n and n bytes into an owned fixed buffer; a count larger than the file holds,
    // or a short read, is refused (1) and leaves the buffer as it was.
    int LoadFromFile(TDataFile& file);

    const uint8_t* Data() const { return m_data; }
    int32_t Capacity() const { return m_capacity; }
    int32_t Size() const { return m_size; }
    int32_t ReadPosition() const { return m_readPos; }
    int32_t WritePosition() const { return m_writePos; }
    int32_t BytesLeft() const { return m_size - m_readPos; }
    void SetReadPosition(int32_t position);
    bool Growable() const { return m_growable != 0; }
    bool Failed() const { return m_error != 0; }
    void ClearError() { m_error = 0; }

private:
    void Release();
    void Append(const void* bytes, int32_t n);
    const uint8_t* Take(int32_t n);

    uint8_t* m_data = nullptr;
    int32_t m_capacity = 0;
    int32_t m_readPos = 0;
    int32_t m_writePos = 0;
    int32_t m_size = 0;
    uint8_t m_owns = 1;
    uint8_t m_growable = 1;
    uint8_t m_error = 0;
};
