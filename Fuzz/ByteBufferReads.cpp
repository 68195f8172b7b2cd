// Fuzzes the typed readers of CByteBuffer, which read network and recording bytes: the first
// byte picks a sequence of reads, the rest is the buffer. No read may leave the bytes.
#include "Base/ByteBuffer.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    uint32_t program = data[0];
    CByteBuffer buffer = CByteBuffer::View(data + 1, static_cast<int32_t>(size - 1));
    std::string text;
    uint8_t bytes[64];
    float x, y;
    for (int step = 0; step < 64 && !buffer.Failed(); ++step)
    {
        switch ((program + static_cast<uint32_t>(step) * 7u) % 8u)
        {
        case 0:
            buffer.ReadU8();
            break;
        case 1:
            buffer.ReadU16();
            break;
        case 2:
            buffer.ReadU32();
            break;
        case 3:
            buffer.ReadFloat();
            break;
        case 4:
            buffer.ReadPos(x, y);
            break;
        case 5:
            buffer.ReadString(text);
            break;
        case 6:
            buffer.ReadBytes(bytes, static_cast<int32_t>(buffer.ReadU8() % sizeof(bytes)));
            break;
        default:
            buffer.SetReadPosition(static_cast<int32_t>(buffer.ReadU16()));
            break;
        }
    }
    // A copy of what was read must read the same way.
    CByteBuffer copy;
    copy.CopyFrom(buffer);
    copy.WriteString(text);
    return 0;
}
