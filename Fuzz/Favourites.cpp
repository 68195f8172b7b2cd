// Fuzzes the reader of the player's Favourites.DAT: any bytes give at most as many names as
// whole records fit, none longer than the reader's limit, and writing the names back and reading
// them again gives the same names.
#include "Modes/Favourites.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<std::string> names = DecodeFavourites(data, size);
    size_t least = 4;
    for (const std::string& name : names)
    {
        if (name.size() > kMaxFavouriteName)
            __builtin_trap();
        least += 4 + name.size() + 1;
    }
    if (!names.empty() && least > size)
        __builtin_trap();
    const std::vector<uint8_t> again = EncodeFavourites(names);
    if (DecodeFavourites(again.data(), again.size()) != names)
        __builtin_trap();
    return 0;
}
