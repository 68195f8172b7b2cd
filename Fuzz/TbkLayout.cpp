// .TBK layouts of any bytes: read within their size or refused, never past the bytes; what is
// read writes back to the same leading bytes.
#include "Graphics/TexBlockLayout.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The block's entry count comes from the last byte so that both limits are explored.
    const size_t entries = size ? data[size - 1] % 16 : 0;
    std::vector<TTbkRecord> records;
    if (!DecodeTbk(data, size, entries, records, nullptr))
        return 0;
    if (records.size() > entries || 4 + records.size() * kTbkRecordBytes > size)
        __builtin_trap();
    const std::vector<uint8_t> again = EncodeTbk(records);
    if (std::memcmp(again.data() + 4, data + 4, records.size() * kTbkRecordBytes) != 0)
        __builtin_trap();
    return 0;
}
