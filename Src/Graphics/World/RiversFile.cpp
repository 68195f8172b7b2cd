/*
 * Converts between the bytes of the rivers file and a list of records. Decoding runs through one
 * bounds-checked reader: DecodeRiversFile reads the count, then has ReadRecord take the records
 * one after another, each starting where the last one ended, and stops at the first that is
 * refused. Encoding writes the same layout but checks nothing. RiverSectionCount ties the number
 * of flag bytes to the point count for both directions.
 */
#include "Graphics/World/RiversFile.h"

#include "Base/LittleEndian.h"

#include <algorithm>

namespace
{
// The bytes of the smallest record: name length, texture number, point count.
constexpr size_t kRecordHeadBytes = 12;
// Two 32-bit floats, x and y.
constexpr size_t kPointBytes = 8;

// Reads the file front to back; every read is checked against the bytes left first.
class CRiversReader
{
public:
    CRiversReader(const uint8_t* bytes, size_t size) : m_bytes(bytes), m_size(size) {}

    // Cannot wrap below zero, because m_at moves only after a check that enough bytes are left.
    size_t Left() const { return m_size - m_at; }
    bool ReadU32(uint32_t& out)
    {
        if (Left() < 4)
            return false;
        out = ReadU32LE(m_bytes + m_at);
        m_at += 4;
        return true;
    }
    // Gives a pointer into the file's own bytes, valid only as long as they are, and steps past
    // them. When too few are left it returns null and the position stays put.
    const uint8_t* Take(size_t n)
    {
        if (Left() < n)
            return nullptr;
        const uint8_t* at = m_bytes + m_at;
        m_at += n;
        return at;
    }

private:
    const uint8_t* m_bytes;
    size_t m_size;
    size_t m_at = 0;
};

// Reads record `index`; an empty text, or what is wrong with it.
std::string ReadRecord(CRiversReader& reader, TRiverRecord& record)
{
    uint32_t length = 0;
    if (!reader.ReadU32(length))
        return "the name length is missing";
    if (length > kRiverNameMaxBytes)
        return "its name length " + std::to_string(length) + " is above " + std::to_string(kRiverNameMaxBytes);
    const uint8_t* name = reader.Take(length);
    if (!name)
        return "its name is cut short";
    // The key keeps the characters up to the first zero byte.
    const auto* end = std::find(name, name + length, uint8_t{0});
    // The reader has already passed the full stored length, so a zero byte shortens the name
    // without shifting the fields after it.
    record.name.assign(reinterpret_cast<const char*>(name), static_cast<size_t>(end - name));
    uint32_t points = 0;
    if (!reader.ReadU32(record.texture) || !reader.ReadU32(points))
        return "its texture number or point count is missing";
    if (points < kRiverMinPoints || points % 2 != 0)
        return "its point count " + std::to_string(points) + " is not an even number of at least 4";
    const uint32_t sections = RiverSectionCount(points);
    // Worked out in 64 bits so a huge count cannot wrap past the limit. 43690 points make 21844
    // sections and 65534 vertices, which pass; 43692 points make 65537 and are refused.
    if (uint64_t{sections} * 3 + 2 > kRiverMaxVertices)
        return "its " + std::to_string(sections) + " sections need more than 65536 vertices";
    // Checked before the resize, so a false count cannot cause a large allocation, and the two
    // Take calls below cannot fail. Four points need 4 x 8 + 1 = 33 bytes.
    if (reader.Left() < uint64_t{points} * kPointBytes + sections)
        return "its " + std::to_string(points) + " points and section flags pass the end of the file";
    const uint8_t* at = reader.Take(size_t{points} * kPointBytes);
    record.banks.resize(points);
    for (uint32_t k = 0; k < points; ++k)
        record.banks[k] = {ReadF32LE(at + k * kPointBytes), ReadF32LE(at + k * kPointBytes + 4)};
    // The flags are read and then all set: every section is water.
    reader.Take(sections);
    record.flags.assign(sections, kRiverSectionFlag);
    return {};
}
} // namespace

uint32_t RiverSectionCount(uint32_t points)
{
    // One section between each two neighbouring pairs: 4 points give 1, 6 give 2. Without the
    // test, 0 points would wrap to a huge unsigned number.
    return points >= kRiverMinPoints ? points / 2 - 1 : 0;
}

int32_t DecodeRiversFile(const uint8_t* bytes, size_t size, std::vector<TRiverRecord>& out, std::string& error)
{
    out.clear();
    error.clear();
    // An empty file is a valid one without rivers, while 1 to 3 bytes are an error. Bytes after
    // the last record are not looked at.
    if (size == 0)
        return 0;
    CRiversReader reader(bytes, size);
    uint32_t count = 0;
    if (!reader.ReadU32(count))
    {
        error = std::string(kRiversFileName) + ": the river count is cut short";
        return 1;
    }
    // Every record takes at least its head: a count beyond that is a damaged file, not a reason
    // to allocate.
    if (count > reader.Left() / kRecordHeadBytes)
    {
        error = std::string(kRiversFileName) + ": " + std::to_string(count) + " rivers cannot fit in " +
                std::to_string(size) + " bytes";
        return 1;
    }
    out.reserve(count);
    for (uint32_t index = 0; index < count; ++index)
    {
        TRiverRecord record;
        // The name is filled in before the later checks, so a refusal after that point can quote
        // it.
        const std::string wrong = ReadRecord(reader, record);
        if (!wrong.empty())
        {
            error = std::string(kRiversFileName) + ": river " + std::to_string(index) +
                    (record.name.empty() ? "" : " (\"" + record.name + "\")") + " is refused: " + wrong;
            return 1;
        }
        out.push_back(std::move(record));
    }
    return 0;
}

// The decoder accepts the result only if each record has an even number of at least 4 bank points
// within the vertex limit; that is left to the caller.
std::vector<uint8_t> EncodeRiversFile(const std::vector<TRiverRecord>& records)
{
    std::string bytes;
    AppendU32LE(bytes, static_cast<uint32_t>(records.size()));
    for (const TRiverRecord& record : records)
    {
        const std::string name = record.name.substr(0, kRiverNameMaxBytes);
        AppendU32LE(bytes, static_cast<uint32_t>(name.size()));
        bytes += name;
        AppendU32LE(bytes, record.texture);
        AppendU32LE(bytes, static_cast<uint32_t>(record.banks.size()));
        for (const TVec2& point : record.banks)
        {
            // The float's bits are copied into an integer so that they go through the same
            // little-endian writer as the counts.
            uint32_t bits[2];
            std::memcpy(&bits[0], &point.x, 4);
            std::memcpy(&bits[1], &point.y, 4);
            AppendU32LE(bytes, bits[0]);
            AppendU32LE(bytes, bits[1]);
        }
        // Writes exactly one flag per section, as the decoder expects: missing flags are filled
        // with the default and surplus ones are left out.
        const uint32_t sections = RiverSectionCount(static_cast<uint32_t>(record.banks.size()));
        for (uint32_t k = 0; k < sections; ++k)
            bytes += static_cast<char>(k < record.flags.size() ? record.flags[k] : kRiverSectionFlag);
    }
    return {bytes.begin(), bytes.end()};
}

std::vector<TPolygonF> RiverSectionQuads(const std::vector<TVec2>& banks)
{
    std::vector<TPolygonF> quads;
    // Steps by one cross-section and needs the next one complete, so 6 points give two quads and a
    // leftover single point gives none. The second pair is taken in reverse to follow the outline;
    // in stored order the sides would cross.
    for (size_t j = 0; j + 3 < banks.size(); j += 2)
        quads.push_back({{banks[j], banks[j + 1], banks[j + 3], banks[j + 2]}});
    return quads;
}
