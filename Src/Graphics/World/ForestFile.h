// The forests file (`Forests.DAT`, folder "DATA/GRAPHICS/TERRAIN/"): the map's trees grouped by
// forest cell. Little-endian: the cell count and tree count (u32 each), then per cell row by row
// the index of its first tree and its tree count (u32 each), then the 12-byte tree records in
// cell order. A file is accepted only sound: the cell count the caller expects, every cell's
// range inside the records and after the previous cell's, every kind 0 to 8; anything else is
// refused with a message naming the file and nothing of it is kept. Read whole, every record is
// checked at once; read a cell at a time (CForestsFileReader), a cell's records when it is read.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct TDataFile;

inline constexpr const char* kForestsFolder = "DATA/GRAPHICS/TERRAIN/";
inline constexpr const char* kForestsFileName = "Forests.DAT";
inline constexpr int32_t kForestKindCount = 9;
inline constexpr uint32_t kForestTreeBytes = 12;

// One tree as stored: position in its cell (trunc((p + S/2) / 2S x 65535)), base height code,
// width and height in units, shade, kind, variation bits (va 7-5, vb 4-2, vc 1-0).
struct TForestTree
{
    uint16_t x = 0, y = 0, z = 0;
    uint8_t width = 0, height = 0, shade = 0, kind = 0, variation = 0, reserved = 0;
};

// One cell's trees: the index of its first record and how many follow.
struct TForestCell
{
    uint32_t first = 0;
    uint32_t count = 0;
};

struct TForestData
{
    std::vector<TForestCell> cells;
    std::vector<TForestTree> trees;
};

// A coordinate relative to its cell's corner as stored: trunc((p + S/2) / (2S) x 65535),
// clamped to the u16 range (positions from S/2 before to 1.5 S after the corner).
uint16_t EncodeForestCoord(float relative, float cellSize);
// The stored value back to a position relative to the cell's corner.
float DecodeForestCoord(uint16_t code, float cellSize);
// The stored shade of a shade between -1 and 1: trunc((shade + 1) x 127).
uint8_t EncodeForestShade(float shade);
// The variation byte of three values 0 to 1.
uint8_t EncodeForestVariation(float va, float vb, float vc);

// The file's bytes.
std::vector<uint8_t> EncodeForestsFile(const TForestData& data);
// Reads a whole file from an open handle: 0, or 1 with `error` saying why (`data` then empty).
// `expectedCells` is the map's forest cell count.
int ReadForestsFile(TDataFile& file, uint32_t expectedCells, TForestData& data, std::string& error);
// The same over bytes in memory.
int DecodeForestsFile(const uint8_t* bytes, size_t size, uint32_t expectedCells, TForestData& data, std::string& error);
// Writes the file under the folder (creating it); 0 or 1.
int WriteForestsFile(const TForestData& data);

// The file read a cell at a time, as the game draws it: opening reads and checks the counts and
// the cells (refused as ReadForestsFile refuses them); a cell's trees are read when asked for,
// each checked as ReadForestsFile checks it, so the trees of the cells never drawn are never
// held. The file stays open while the reader lives.
class CForestsFileReader
{
public:
    CForestsFileReader();
    ~CForestsFileReader();
    CForestsFileReader(const CForestsFileReader&) = delete;
    CForestsFileReader& operator=(const CForestsFileReader&) = delete;

    // Opens the file (in the pack, else beside it) and reads its cells into `data` (its trees
    // left empty): 0; 1 with `error` saying why when it is damaged or does not fit the map's
    // `expectedCells`; 2 when there is no file to open. `data` is empty unless 0.
    int Open(uint32_t expectedCells, TForestData& data, std::string& error);
    // The trees a cell of the opened file names into `trees`: 0, or 1 with `error` saying why
    // (`trees` then empty).
    int ReadCell(const TForestCell& cell, std::vector<TForestTree>& trees, std::string& error);
    // The tree count of the opened file's head.
    uint32_t TreeCount() const { return m_treeCount; }

private:
    std::unique_ptr<TDataFile> m_file;
    uint32_t m_treeCount = 0;
    uint64_t m_treesAt = 0; // where the records start
    std::vector<uint8_t> m_bytes;
};
