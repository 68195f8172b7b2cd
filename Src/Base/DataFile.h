// The file layer every data file is read through: a TDataFile handle reads an entry of the
// open DATA.PACK or a loose file, and writes go to loose files only. Every operation returns
// 0 on success and 1 on failure and sets the handle's sticky error flag, so a reader issues a
// run of reads and tests once. Paths are relative to the working folder, use "/", hold at most
// 255 characters, and resolve on disk without regard to case.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

struct TPackFileEntry;

inline constexpr size_t kMaxDataPath = 255;

struct TDataFile
{
    FILE* loose = nullptr;
    TPackFileEntry* entry = nullptr;
    std::string path;
    uint8_t error = 0;
    uint8_t usePack = 1;
    uint8_t looseFallback = 0;

    TDataFile() = default;
    ~TDataFile();
    TDataFile(const TDataFile&) = delete;
    TDataFile& operator=(const TDataFile&) = delete;
};

// Joins a folder and a name, stopping at kMaxDataPath characters.
std::string JoinDataPath(std::string_view folder, std::string_view name);

// Opens for reading: the pack entry when the pack is open and the handle may use it, else
// (no pack, pack skipped, or the loose-fallback flag) the loose file. A null path fails.
int OpenDataFile(const char* path, TDataFile& file);
int OpenDataFileInDir(TDataFile& file, std::string_view folder, std::string_view name);
// Opens "DATA/WORLD/TERRAIN/" + name + ".TRNF".
int OpenTerrainFile(TDataFile& file, std::string_view name);

// Opens a loose file for binary writing, creating its missing folders.
int OpenDataFileForWrite(const char* path, TDataFile& file);
int OpenDataFileForWriteInDir(std::string_view folder, TDataFile& file, std::string_view name);
int CreateTerrainFile(std::string_view name, TDataFile& file);

int ReadDataFile(TDataFile& file, size_t n, void* buffer);
// Writes raw bytes to a loose file opened for writing.
int WriteDataFile(TDataFile& file, size_t n, const void* bytes);
// Little-endian 32-bit values; a short read leaves `out` unchanged.
int WriteDataU32(TDataFile& file, uint32_t v);
int WriteDataF32(TDataFile& file, float v);
int ReadDataU32(TDataFile& file, uint32_t& out);
int ReadDataF32(TDataFile& file, float& out);
// Writes the text's bytes without a terminator; a null text is a failure.
int WriteDataText(TDataFile& file, const char* text);
// Formats and writes; output of any length is written whole.
int WriteDataFormat(TDataFile& file, const char* format, ...) __attribute__((format(printf, 2, 3)));

// The entry's size, or the loose file's length (after which the loose file is at its start).
uint64_t GetDataFileSize(TDataFile& file);
int SeekDataFile(TDataFile& file, uint64_t position);
// The read or write position: the loose file's offset, or the entry's position.
uint64_t TellDataFile(TDataFile& file);
// The bytes between the position and the end (0 for a closed handle); the position is kept.
uint64_t DataFileBytesLeft(TDataFile& file);
int SkipDataFile(TDataFile& file, int64_t n);
int RewindDataFile(TDataFile& file);

// Frees the path, closes the loose file and releases the pack entry.
void CloseDataFile(TDataFile& file);
// The same but keeps the path.
void CloseDataFileHandle(TDataFile& file);

// Reads a whole data file; false when it cannot be opened or read whole.
bool LoadDataFile(const char* path, std::vector<uint8_t>& out);

// With the pack open and `usePack`: whether the pack holds folder + name; otherwise whether a
// loose file of that path exists.
bool DataFileExists(std::string_view folder, std::string_view name, bool usePack);

// Appends the names of the files matching a pattern such as "DATA/WORLD/*.BAT": with the pack
// open, its matching files and then the loose ones (a name in both is listed twice), folders
// skipped; with no pack, every matching loose entry, folders included.
void ListDataFolder(std::string_view pattern, std::vector<std::string>& list);

// The folder of a DIR_ alias ("DIR_WORLD" gives "DATA/WORLD/"), any case; null when unknown.
const char* FindDirAlias(std::string_view alias);

// Creates the program's pack object when needed and opens "DATA.PACK" of the working folder.
// A missing pack is no failure; a damaged one is (1), with the reason in `error`.
int OpenPackFile(std::string* error = nullptr);
