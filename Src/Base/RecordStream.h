// A stream of little-endian records through which lower layers save and restore their state
// without knowing the saved-game file that carries it (the game's save stream implements it).
// Errors are sticky: after a failed read the remaining reads yield zeros and Failed() is true.
// Markers are u32 stream positions that open and close a record; readers never compare them.
#pragma once

#include "Base/ByteBuffer.h"

#include <cstdint>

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
    bool Failed() const override { return m_buffer.Failed(); }

private:
    CByteBuffer& m_buffer;
    bool m_reading;
};
