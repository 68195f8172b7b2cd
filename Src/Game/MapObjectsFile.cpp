/*
 * Turns lists of map object records into little-endian bytes and back, and loads them through the
 * file layer. Two templates hold the layout that both record kinds share, and a small callable for
 * each kind adds or reads what follows the common sixteen bytes, so both formats pass the same
 * checks. Loading runs from opening the file, through reading it whole, to decoding its bytes. The
 * caller's list is cleared first and filled only once every counted record has passed, so a
 * failure leaves it empty.
 */
#include "Game/MapObjectsFile.h"

#include "Base/DataFile.h"
#include "Base/LittleEndian.h"

#include <cmath>

namespace
{
constexpr uint32_t kLastSide = 2;

void AppendF32(std::vector<uint8_t>& out, float v)
{
    const size_t at = out.size();
    out.resize(at + 4);
    // The pointer is taken only after the resize, which may have moved the buffer.
    WriteF32LE(out.data() + at, v);
}

void AppendU32(std::vector<uint8_t>& out, uint32_t v)
{
    const size_t at = out.size();
    out.resize(at + 4);
    WriteU32LE(out.data() + at, v);
}

// The count and the records, each its position and side and then what `writeRest` adds.
template <typename TRecord, typename TWriteRest>
std::vector<uint8_t> EncodeRecords(const std::vector<TRecord>& records, TWriteRest writeRest)
{
    std::vector<uint8_t> out;
    AppendU32(out, static_cast<uint32_t>(records.size()));
    for (const TRecord& r : records)
    {
        AppendF32(out, r.position.x);
        AppendF32(out, r.position.y);
        AppendF32(out, r.position.z);
        AppendU32(out, r.side);
        // Mine fields add their density here and come to 20 bytes a record; bunkers add nothing
        // and stay at 16. Two mine fields make 4 + 2 * 20 = 44 bytes.
        writeRest(out, r);
    }
    return out;
}

// The count and `recordBytes`-byte records both files share: each record's position and side
// are read here, the rest by `readRest`. The count is checked against the bytes present before
// any record is taken.
template <typename TRecord, typename TReadRest>
bool DecodeRecords(const std::vector<uint8_t>& bytes, const char* path, size_t recordBytes, TReadRest readRest,
                   std::vector<TRecord>& out, std::string& error)
{
    out.clear();
    if (bytes.empty())
        return true;
    const std::string refused = std::string(path) + " is damaged: ";
    if (bytes.size() < 4)
    {
        error = refused + "its count is short";
        return false;
    }
    const uint64_t count = ReadU32LE(bytes.data());
    // The division counts whole records only: 50 bytes of mine fields have room for (50 - 4) / 20
    // = 2, so a count of 3 is refused.
    const uint64_t room = (bytes.size() - 4) / recordBytes;
    if (count > room)
    {
        error = refused + "it counts " + std::to_string(count) + " records but holds " + std::to_string(room) +
                " whole ones";
        return false;
    }
    // Records gather in a local list, so a bad one halfway leaves the caller's list empty rather
    // than half filled.
    std::vector<TRecord> records;
    // The count has been held to the file's size by now, so a damaged one cannot ask for a huge
    // reservation.
    records.reserve(static_cast<size_t>(count));
    for (size_t i = 0; i < count; ++i)
    {
        const uint8_t* p = bytes.data() + 4 + i * recordBytes;
        TRecord record;
        record.position = {ReadF32LE(p), ReadF32LE(p + 4), ReadF32LE(p + 8)};
        record.side = ReadU32LE(p + 12);
        const std::string which = "record " + std::to_string(i) + " ";
        // isfinite turns away infinities as well as NaN; z is not tested.
        if (!std::isfinite(record.position.x) || !std::isfinite(record.position.y))
        {
            error = refused + which + "has a position that is no number";
            return false;
        }
        if (record.side > kLastSide)
        {
            error = refused + which + "has side " + std::to_string(record.side) + " (0 Allies, 1 Axis, 2 Neutral)";
            return false;
        }
        if (!readRest(p + 16, record, error))
        {
            // The right side is built in full before it is assigned, so the reason `readRest` left
            // in `error` ends up inside the longer message.
            error = refused + which + error;
            return false;
        }
        records.push_back(record);
    }
    out = std::move(records);
    return true;
}

template <typename TRecord, typename TDecode>
int32_t ReadRecordsFile(const char* path, TDecode decode, std::vector<TRecord>& out, std::string& error)
{
    out.clear();
    TDataFile file;
    // Lets the open go on to a loose file, so it must be set before the call.
    file.looseFallback = 1;
    if (OpenDataFile(path, file) != 0)
    {
        error = std::string(path) + " is missing";
        return 1;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(GetDataFileSize(file)));
    // An empty file has nothing to read; the decoder then gets zero bytes and reports success with
    // no records.
    const bool read = bytes.empty() || ReadDataFile(file, bytes.size(), bytes.data()) == 0;
    CloseDataFile(file);
    if (!read)
    {
        error = std::string(path) + " cannot be read whole";
        return 1;
    }
    // Success of the decoder becomes 0 and damage 2, which keeps a damaged file apart from the 1
    // of a missing or unreadable one.
    return decode(bytes, path, out, error) ? 0 : 2;
}
} // namespace

std::vector<uint8_t> EncodeMineFields(const std::vector<TMineFieldRecord>& records)
{
    return EncodeRecords(records,
                         [](std::vector<uint8_t>& out, const TMineFieldRecord& r) { AppendF32(out, r.density); });
}

std::vector<uint8_t> EncodeBunkers(const std::vector<TBunkerRecord>& records)
{
    return EncodeRecords(records, [](std::vector<uint8_t>&, const TBunkerRecord&) {});
}

bool DecodeMineFields(const std::vector<uint8_t>& bytes, const char* path, std::vector<TMineFieldRecord>& out,
                      std::string& error)
{
    // Refuses only a density that is not finite; its range is not checked here.
    const auto density = [](const uint8_t* p, TMineFieldRecord& record, std::string& why)
    {
        record.density = ReadF32LE(p);
        if (std::isfinite(record.density))
            return true;
        why = "has a density that is no number";
        return false;
    };
    return DecodeRecords(bytes, path, kMineFieldRecordBytes, density, out, error);
}

bool DecodeBunkers(const std::vector<uint8_t>& bytes, const char* path, std::vector<TBunkerRecord>& out,
                   std::string& error)
{
    // A bunker ends with its side, so there is nothing further to read or refuse.
    const auto nothing = [](const uint8_t*, TBunkerRecord&, std::string&) { return true; };
    return DecodeRecords(bytes, path, kBunkerRecordBytes, nothing, out, error);
}

int32_t ReadMineFieldsFile(const char* path, std::vector<TMineFieldRecord>& out, std::string& error)
{
    return ReadRecordsFile(path, DecodeMineFields, out, error);
}

int32_t ReadBunkersFile(const char* path, std::vector<TBunkerRecord>& out, std::string& error)
{
    return ReadRecordsFile(path, DecodeBunkers, out, error);
}
