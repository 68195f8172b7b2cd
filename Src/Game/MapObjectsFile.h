// The map's fixed mine fields and bunkers: DATA/WORLD/MineFields.DAT and DATA/WORLD/Bunkers.DAT,
// little-endian, a u32 count and that many records (mine field: x, y, z, side, density in 20
// bytes; bunker: x, y, z, side in 16). An empty file holds none. The reader checks the count
// against the bytes present before it takes a record: a count beyond the file, a short record, a
// side outside 0..2 or a position that is no number refuses the whole file with a message naming
// it, so nothing is ever made from missing bytes. Keeps no state; the records are the caller's.
#pragma once

#include "Base/Maths.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

inline constexpr const char* kMineFieldsPath = "DATA/WORLD/MineFields.DAT";
inline constexpr const char* kBunkersPath = "DATA/WORLD/Bunkers.DAT";
inline constexpr size_t kMineFieldRecordBytes = 20;
inline constexpr size_t kBunkerRecordBytes = 16;

struct TMineFieldRecord
{
    TVec3 position; // z is kept but never used: the ground gives the height
    uint32_t side = 2;
    float density = 0.0f; // 0 to 1; the mine field's entity clamps it
};

struct TBunkerRecord
{
    TVec3 position;
    uint32_t side = 2;
};

// The file's bytes for these records.
std::vector<uint8_t> EncodeMineFields(const std::vector<TMineFieldRecord>& records);
std::vector<uint8_t> EncodeBunkers(const std::vector<TBunkerRecord>& records);
// Reads the records from a file's bytes; `path` names the file in the message. False, with no
// records and the reason in `error`, when the bytes are damaged.
bool DecodeMineFields(const std::vector<uint8_t>& bytes, const char* path, std::vector<TMineFieldRecord>& out,
                      std::string& error);
bool DecodeBunkers(const std::vector<uint8_t>& bytes, const char* path, std::vector<TBunkerRecord>& out,
                   std::string& error);
// Opens the file through the file layer (the pack first, then a loose file) and decodes it. 0;
// 1 when it is missing or cannot be read whole; 2 when it is damaged. `error` says which.
int32_t ReadMineFieldsFile(const char* path, std::vector<TMineFieldRecord>& out, std::string& error);
int32_t ReadBunkersFile(const char* path, std::vector<TBunkerRecord>& out, std::string& error);
// Keeps the records whose (x, y) lies inside the playing area (x0 <= x < x0 + w, the same for
// y); every record when there is no area.
template <typename TRecord>
std::vector<TRecord> RecordsInPlayingArea(const std::vector<TRecord>& records, const TRectF* area)
{
    std::vector<TRecord> kept;
    for (const TRecord& record : records)
        if (!area || PointInRect(*area, TVec2{record.position.x, record.position.y}))
            kept.push_back(record);
    return kept;
}
