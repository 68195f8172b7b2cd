// The .TBK layout file of a texture block: a u32 record count, then per picture (in the block's
// entry order) 24 bytes: f32 u0, v0, du, dv and u32 width, height, all little-endian. The
// reader never trusts the count: a file too short for the records it announces is refused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

inline constexpr size_t kTbkRecordBytes = 24;

struct TTbkRecord
{
    float u0 = 0, v0 = 0, du = 0, dv = 0;
    uint32_t width = 0, height = 0;
};

// The bytes of a layout file holding `records`.
std::vector<uint8_t> EncodeTbk(const std::vector<TTbkRecord>& records);
// Reads at most `maxRecords` records into `out`; false (with the reason in `error` when given)
// when the file is shorter than its count header or than the records its count announces.
bool DecodeTbk(const uint8_t* bytes, size_t size, size_t maxRecords, std::vector<TTbkRecord>& out, std::string* error);
