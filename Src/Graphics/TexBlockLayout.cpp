/*
 * Converts texture block layouts between records in memory and the bytes of a .TBK file. Both
 * directions use the same field offsets, so a change to one must be made in the other and in
 * kTbkRecordBytes.
 */
#include "Graphics/TexBlockLayout.h"

#include "Base/LittleEndian.h"

std::vector<uint8_t> EncodeTbk(const std::vector<TTbkRecord>& records)
{
    std::vector<uint8_t> bytes(4 + kTbkRecordBytes * records.size());
    WriteU32LE(bytes.data(), static_cast<uint32_t>(records.size()));
    uint8_t* p = bytes.data() + 4;
    for (const TTbkRecord& r : records)
    {
        WriteF32LE(p, r.u0);
        WriteF32LE(p + 4, r.v0);
        WriteF32LE(p + 8, r.du);
        WriteF32LE(p + 12, r.dv);
        WriteU32LE(p + 16, r.width);
        WriteU32LE(p + 20, r.height);
        p += kTbkRecordBytes;
    }
    return bytes;
}

bool DecodeTbk(const uint8_t* bytes, size_t size, size_t maxRecords, std::vector<TTbkRecord>& out, std::string* error)
{
    out.clear();
    if (size < 4)
    {
        if (error)
            *error = "shorter than its record count";
        return false;
    }
    const uint32_t count = ReadU32LE(bytes);
    // Dividing the size, not multiplying the count, keeps a huge count from overflowing. A file of
    // 100 bytes has room for (100 - 4) / 24 = 4 records, so a count of 5 is refused.
    if (count > (size - 4) / kTbkRecordBytes)
    {
        if (error)
            *error = "announces " + std::to_string(count) + " records but holds " +
                     std::to_string((size - 4) / kTbkRecordBytes);
        return false;
    }
    // Surplus records are dropped without an error; a shorter file gives a shorter list, so
    // callers go by out.size().
    const size_t taken = count < maxRecords ? count : maxRecords;
    out.resize(taken);
    const uint8_t* p = bytes + 4;
    for (TTbkRecord& r : out)
    {
        r.u0 = ReadF32LE(p);
        r.v0 = ReadF32LE(p + 4);
        r.du = ReadF32LE(p + 8);
        r.dv = ReadF32LE(p + 12);
        r.width = ReadU32LE(p + 16);
        r.height = ReadU32LE(p + 20);
        p += kTbkRecordBytes;
    }
    return true;
}
