#include "Base/PackFormat.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace PackFormat
{
namespace
{
constexpr size_t kPeriod = 256 * kDivisor;

// One period of the key; a run of XORs never crosses its end.
struct TKeyTable
{
    std::array<uint8_t, kPeriod> bytes{};
    TKeyTable()
    {
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = KeyByte(i);
    }
};

const TKeyTable& KeyTable()
{
    static const TKeyTable table;
    return table;
}
} // namespace

void ScrambleCopy(uint8_t* target, const uint8_t* source, size_t n, uint64_t position)
{
    const uint8_t* key = KeyTable().bytes.data();
    size_t phase = static_cast<size_t>(position % kPeriod);
    size_t i = 0;
    while (i < n)
    {
        const size_t run = std::min(n - i, kPeriod - phase);
        uint8_t* out = target + i;
        const uint8_t* in = source + i;
        const uint8_t* k = key + phase;
        // Eight bytes at a time (the bulk of a file), then the bytes left over.
        size_t j = 0;
        for (; j + 8 <= run; j += 8)
        {
            uint64_t word = 0, keyWord = 0;
            std::memcpy(&word, in + j, 8);
            std::memcpy(&keyWord, k + j, 8);
            word ^= keyWord;
            std::memcpy(out + j, &word, 8);
        }
        for (; j < run; ++j)
            out[j] = in[j] ^ k[j];
        i += run;
        phase = 0;
    }
}

void Scramble(uint8_t* bytes, size_t n, uint64_t position)
{
    ScrambleCopy(bytes, bytes, n, position);
}
} // namespace PackFormat
