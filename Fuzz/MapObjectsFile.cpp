// The map's mine-field and bunker files from any bytes, read as both: accepted records are as many
// as the count says and fit in the bytes, each side within 0..2 and each position a number; a
// refused file yields no record and a message naming it. Accepted records encode back to the
// same leading bytes.
#include "Game/MapObjectsFile.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace
{
template <typename TRecord, typename TDecode, typename TEncode>
void Check(const std::vector<uint8_t>& bytes, const char* path, size_t recordBytes, TDecode decode, TEncode encode)
{
    std::vector<TRecord> records;
    std::string error;
    if (!decode(bytes, path, records, error))
    {
        if (!records.empty() || error.rfind(path, 0) != 0)
            __builtin_trap();
        return;
    }
    if (4 + records.size() * recordBytes > bytes.size() && !bytes.empty())
        __builtin_trap();
    for (const TRecord& r : records)
        if (r.side > 2 || !std::isfinite(r.position.x) || !std::isfinite(r.position.y))
            __builtin_trap();
    const std::vector<uint8_t> again = encode(records);
    if (!bytes.empty() && std::memcmp(again.data(), bytes.data(), again.size()) != 0)
        __builtin_trap();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<uint8_t> bytes(data, data + size);
    Check<TMineFieldRecord>(bytes, kMineFieldsPath, kMineFieldRecordBytes, DecodeMineFields, EncodeMineFields);
    Check<TBunkerRecord>(bytes, kBunkersPath, kBunkerRecordBytes, DecodeBunkers, EncodeBunkers);
    return 0;
}
