// The saved-game stream seen as a record stream, so that lower layers (the camera) write their
// records into saved games with the stream's own markers and error flag.
#pragma once

#include "Base/RecordStream.h"
#include "Game/SaveStream.h"

class CSaveRecordStream final : public IRecordStream
{
public:
    explicit CSaveRecordStream(CSaveStream& stream) : m_stream(stream) {}

    void WriteU32(uint32_t v) override { m_stream.WriteU32(v); }
    void WriteF32(float v) override { m_stream.WriteF32(v); }
    uint32_t ReadU32() override { return m_stream.ReadU32(); }
    float ReadF32() override { return m_stream.ReadF32(); }
    uint64_t Position() const override { return m_stream.Position(); }
    bool Failed() const override { return m_stream.Failed(); }
    void WriteU8(uint8_t v) override { m_stream.WriteU8(v); }
    uint8_t ReadU8() override { return m_stream.ReadU8(); }
    void MarkFailed() override { m_stream.error = 1; }

private:
    CSaveStream& m_stream;
};
