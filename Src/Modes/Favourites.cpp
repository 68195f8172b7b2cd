/*
 * Turns a list of names into a byte image and back, and moves that image to and from a loose file.
 * Reading loads the bytes and hands them to the decoder, and writing encodes the whole image
 * before one write. Both directions share the name limit, so what the encoder writes is within
 * what the decoder accepts.
 */
#include "Modes/Favourites.h"

#include "Base/DataFile.h"

#include <cstring>

namespace
{
// Assembled byte by byte, so neither the host's byte order nor the pointer's alignment matters;
// the bytes 1, 2, 0, 0 give 513.
uint32_t ReadU32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

void AppendU32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<uint8_t>(v >> shift));
}
} // namespace

std::vector<std::string> DecodeFavourites(const uint8_t* bytes, size_t size)
{
    std::vector<std::string> names;
    if (!bytes || size < 4)
        return names;
    const uint32_t count = ReadU32(bytes);
    size_t pos = 4;
    // The count is only an upper bound: the records themselves say where the file ends.
    for (uint32_t i = 0; i < count; ++i)
    {
        // pos never passes size, so this unsigned subtraction cannot wrap; the check below keeps
        // that true for the next round.
        if (size - pos < 4)
            break;
        const uint32_t length = ReadU32(bytes + pos);
        pos += 4;
        if (length > kMaxFavouriteName || size - pos < size_t{length} + 1)
            break;
        const auto* name = reinterpret_cast<const char*>(bytes + pos);
        names.emplace_back(name, ::strnlen(name, length));
        // Steps over the closing byte whatever its value. A record for "AB" takes 4 + 2 + 1 = 7
        // bytes, even if a zero inside the name cut it short.
        pos += size_t{length} + 1;
    }
    return names;
}

std::vector<uint8_t> EncodeFavourites(const std::vector<std::string>& names)
{
    std::vector<uint8_t> out;
    uint32_t count = 0;
    // Must apply the same test as the loop below, or the count would disagree with the records.
    for (const std::string& name : names)
        count += name.size() <= kMaxFavouriteName ? 1 : 0;
    AppendU32(out, count);
    for (const std::string& name : names)
    {
        if (name.size() > kMaxFavouriteName)
            continue;
        AppendU32(out, static_cast<uint32_t>(name.size()));
        out.insert(out.end(), name.begin(), name.end());
        out.push_back(0);
    }
    return out;
}

std::vector<std::string> ReadFavouritesFile(const char* path)
{
    TDataFile file;
    file.usePack = 0;
    if (OpenDataFile(path, file) != 0)
        return {};
    const uint64_t size = GetDataFileSize(file);
    // A file far beyond any real list is not read into memory; its first records still count.
    constexpr uint64_t kMaxRead = uint64_t{1} << 24;
    std::vector<uint8_t> bytes(static_cast<size_t>(size < kMaxRead ? size : kMaxRead));
    // After a failed read the buffer is emptied, so the decoder returns no names instead of
    // working on partial data.
    if (!bytes.empty() && ReadDataFile(file, bytes.size(), bytes.data()) != 0)
        bytes.clear();
    CloseDataFile(file);
    return DecodeFavourites(bytes.data(), bytes.size());
}

int WriteFavouritesFile(const std::vector<std::string>& names, const char* path)
{
    TDataFile file;
    if (OpenDataFileForWrite(path, file) != 0)
        return 1;
    const std::vector<uint8_t> bytes = EncodeFavourites(names);
    const int result = WriteDataFile(file, bytes.size(), bytes.data());
    CloseDataFile(file);
    return result;
}
