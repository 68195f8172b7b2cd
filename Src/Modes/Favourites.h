// The player's favourite battles, kept in "./Favourites.DAT" in the working folder (never in the
// pack): a little-endian u32 count, then per name a u32 length, the name's bytes and a zero byte.
// The decoder never trusts the file: a record longer than 255 characters or running past the end
// stops the reading there, and the names read before it are kept. Plain functions; no state.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

inline constexpr const char* kFavouritesPath = "./Favourites.DAT";
// The longest name a record may hold (the reader's buffer).
inline constexpr uint32_t kMaxFavouriteName = 255;

// The names of a Favourites.DAT image, up to the first damaged record; a name ends at its first
// zero byte.
std::vector<std::string> DecodeFavourites(const uint8_t* bytes, size_t size);
// The image of `names`; names longer than kMaxFavouriteName are left out so the file stays
// readable whole.
std::vector<uint8_t> EncodeFavourites(const std::vector<std::string>& names);
// The names of the loose file at `path`; none when it is missing or empty.
std::vector<std::string> ReadFavouritesFile(const char* path = kFavouritesPath);
// Creates the loose file at `path` with `names`; 0 on success, 1 when it cannot be written whole.
int WriteFavouritesFile(const std::vector<std::string>& names, const char* path = kFavouritesPath);
