// A stream of little-endian records through which lower layers save and restore their state
// without knowing the saved-game file that carries it (the game's save stream implements it).
// Errors are sticky: after a failed read the remaining reads yield zeros and Failed() is true.
// Markers are u32 stream positions that open and close a record; readers never compare them.
#pragma once

#include "Base/ByteBuffer.h"

#include <cstdint>
#include <string>
#include <string_view>

class IRecordStream
{
public:
    virtual ~IRecordStream() = default;
    virtual void WriteU32(uint32_t v) = 0;
    virtual void WriteF32(float v) = 0;
    virtual uint32_t ReadU32() = 0;
    virtual float ReadF32() = 0;
    // Bytes from the start of the stream to where the next write or read happens.
    virtual uint64_t Position() const = 0;
    virtual bool Failed() const = 0;
    virtual void WriteU8(uint8_t v) = 0;
    virtual uint8_t ReadU8() = 0;
    // Sets the sticky error: a reader found damage the stream itself cannot see.
    virtual void MarkFailed() = 0;

    // A text as a u32 length and its characters, no terminator (the saved-game form).
    void WriteString(std::string_view text)
    {
        WriteU32(static_cast<uint32_t>(text.size()));
        for (char c : text)
            WriteU8(static_cast<uint8_t>(c));
    }
    // Reads what WriteString wrote; a length above `maxLength` is damage: the error is set, nothing
    // more is read and false returned.
    bool ReadString(std::string& out, uint32_t maxLength)
    {
        out.clear();
        const uint32_t length = ReadU32();
        if (length > maxLength)
        {
            MarkFailed();
            return false;
        }
        for (uint32_t i = 0; i < length && !Failed(); ++i)
            out.push_back(static_cast<char>(ReadU8()));
        return !Failed();
    }
    // Writes the stream's position as a u32 marker.
    void WriteMarker() { WriteU32(static_cast<uint32_t>(Position())); }
    // Reads a marker (never compared).
    void ReadMarker() { ReadU32(); }
};

// Records in a byte buffer: written at its write position, or read from its read position.
class CBufferRecordStream final : public IRecordStream
{
public:
    CBufferRecordStream(CByteBuffer& buffer, bool reading) : m_buffer(buffer), m_reading(reading) {}

    void WriteU32(uint32_t v) override { m_buffer.WriteU32(v); }
    void WriteF32(float v) override { m_buffer.WriteFloat(v); }
    uint32_t ReadU32() override { return m_buffer.ReadU32(); }
    float ReadF32() override { return m_buffer.ReadFloat(); }
    uint64_t Position() const override
    {
        return static_cast<uint64_t>(m_reading ? m_buffer.ReadPosition() : m_buffer.WritePosition());
    }
    bool Failed() const override { return m_failed || m_buffer.Failed(); }
    void WriteU8(uint8_t v) override { m_buffer.WriteU8(v); }
    uint8_t ReadU8() override { return m_buffer.ReadU8(); }
    void MarkFailed() override { m_failed = true; }

private:
    CByteBuffer& m_buffer;
    bool m_reading;
    bool m_failed = false;
};
