/*
 * Turns the map's trees into packed bytes and back, with the same checks whether the bytes come
 * from memory, from a whole file or from one cell's part of it. Every way of reading goes through
 * DecodeCounts, then DecodeCells, then DecodeTreeRecords, and each step relies on the bounds the
 * one before it proved. A refusal leaves a message and emptied output, so a caller need only test
 * the return value. CForestsFileReader keeps its handle, the tree count and the offset of the
 * records between calls, so Open has to succeed before ReadCell can return trees.
 */
#include "Graphics/World/ForestFile.h"

#include "Base/DataFile.h"
#include "Base/LittleEndian.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr size_t kHeadBytes = 8;
constexpr size_t kCellBytes = 8;
constexpr const char* kTooShort = "the file is too short for its counts";

// Scales, cuts off the fraction and clamps to 0..top. The cast comes before the clamp, so value *
// scale has to fit an int32_t.
uint8_t Bits(float value, float scale, int32_t top)
{
    return static_cast<uint8_t>(std::clamp(static_cast<int32_t>(value * scale), 0, top));
}

// The whole file's path, for messages.
std::string FilePath()
{
    return std::string(kForestsFolder) + kForestsFileName;
}

// Returns 1 so that a check can refuse in a single return statement, with `data` emptied on the
// way out.
int Refuse(const std::string& why, TForestData& data, std::string& error)
{
    data = {};
    error = FilePath() + ": " + why;
    return 1;
}
} // namespace

// The cell's own corner is not code 0: relative 0 gives 0.25 x 65535 = 16383.75, stored as 16383.
// The quarter below it is for trees that stand left of or below their cell.
uint16_t EncodeForestCoord(float relative, float cellSize)
{
    const float code = (relative + 0.5f * cellSize) / (2.0f * cellSize) * 65535.0f;
    // The negated test also sends a NaN to 0, before it could reach the cast.
    if (!(code > 0.0f))
        return 0;
    return static_cast<uint16_t>(std::min(code, 65535.0f));
}

// Encoding cuts the fraction, so a decoded position can lie up to one step, 2 x cellSize / 65535,
// below the one encoded.
float DecodeForestCoord(uint16_t code, float cellSize)
{
    return static_cast<float>(code) / 65535.0f * 2.0f * cellSize - 0.5f * cellSize;
}

// Shade -1 gives 0, 0 gives 127 and 1 gives 254.
uint8_t EncodeForestShade(float shade)
{
    return Bits(shade + 1.0f, 127.0f, 255);
}

// Each value is clamped to its own bit field, so 1.0 (which scales to 8) becomes 7 and cannot
// spill into its neighbour. For 0.5, 1.0 and 0.25 the parts are 4 << 5, 7 << 2 and 1, together
// 157.
uint8_t EncodeForestVariation(float va, float vb, float vc)
{
    return static_cast<uint8_t>(Bits(va, 8.0f, 7) << 5 | Bits(vb, 8.0f, 7) << 2 | Bits(vc, 4.0f, 3));
}

std::vector<uint8_t> EncodeForestsFile(const TForestData& data)
{
    // The size has to match what the loops below write, since they advance `p` without a bounds
    // check: 2 cells and 3 trees take 8 + 16 + 36 = 60 bytes.
    std::vector<uint8_t> bytes(kHeadBytes + data.cells.size() * kCellBytes + data.trees.size() * kForestTreeBytes);
    uint8_t* p = bytes.data();
    WriteU32LE(p, static_cast<uint32_t>(data.cells.size()));
    WriteU32LE(p + 4, static_cast<uint32_t>(data.trees.size()));
    p += kHeadBytes;
    for (const TForestCell& cell : data.cells)
    {
        WriteU32LE(p, cell.first);
        WriteU32LE(p + 4, cell.count);
        p += kCellBytes;
    }
    for (const TForestTree& tree : data.trees)
    {
        WriteU16LE(p, tree.x);
        WriteU16LE(p + 2, tree.y);
        WriteU16LE(p + 4, tree.z);
        p[6] = tree.width;
        p[7] = tree.height;
        p[8] = tree.shade;
        p[9] = tree.kind;
        p[10] = tree.variation;
        p[11] = tree.reserved;
        p += kForestTreeBytes;
    }
    return bytes;
}

namespace
{
// Trees decoded at a time while a file is read.
constexpr uint32_t kTreesPerSlice = 32768;

// The head's counts, checked against the map and the bytes the file holds.
int DecodeCounts(const uint8_t* head, uint64_t size, uint32_t expectedCells, uint32_t& cellCount, uint32_t& treeCount,
                 TForestData& data, std::string& error)
{
    cellCount = ReadU32LE(head);
    treeCount = ReadU32LE(head + 4);
    if (cellCount != expectedCells)
        return Refuse("it holds " + std::to_string(cellCount) + " cells, the map has " + std::to_string(expectedCells),
                      data, error);
    // Summed in 64 bits, because a u32 tree count times 12 can pass 32 bits: 400 million trees
    // need 4.8 billion bytes. Bytes beyond the need are accepted and not read.
    const uint64_t need = kHeadBytes + uint64_t{cellCount} * kCellBytes + uint64_t{treeCount} * kForestTreeBytes;
    if (size < need)
        return Refuse("the file is shorter than its counts say", data, error);
    return 0;
}

int DecodeCells(const uint8_t* p, uint32_t cellCount, uint32_t treeCount, TForestData& data, std::string& error)
{
    data.cells.resize(cellCount);
    // Each cell's trees lie inside the records and after the previous cell's, so every cell
    // reads only its own records.
    uint64_t previousEnd = 0;
    for (uint32_t i = 0; i < cellCount; ++i, p += kCellBytes)
    {
        TForestCell& cell = data.cells[i];
        cell.first = ReadU32LE(p);
        cell.count = ReadU32LE(p + 4);
        // A 64-bit end keeps first + count from wrapping round to a small number that would pass
        // the test below.
        const uint64_t end = uint64_t{cell.first} + cell.count;
        // Gaps between ranges are allowed, overlaps are not: after a cell with first 0 and count
        // 5, the next may start at 5 or later. An empty cell has to keep this order too.
        if (cell.first < previousEnd || end > treeCount)
            return Refuse("cell " + std::to_string(i) + " names trees " + std::to_string(cell.first) + " to " +
                              std::to_string(end) + " of " + std::to_string(treeCount) + " out of order",
                          data, error);
        previousEnd = end;
    }
    return 0;
}

// Records first .. first + count - 1 into `trees` (sized for them); on a damaged record, 1 with
// `error` naming it.
int DecodeTreeRecords(const uint8_t* p, uint32_t first, uint32_t count, TForestTree* trees, std::string& error)
{
    // `i` is the tree's index in the file, so that the message can name it, while `trees` is
    // indexed from 0.
    for (uint32_t i = first; i < first + count; ++i, p += kForestTreeBytes)
    {
        TForestTree& tree = trees[i - first];
        tree.x = ReadU16LE(p);
        tree.y = ReadU16LE(p + 2);
        tree.z = ReadU16LE(p + 4);
        tree.width = p[6];
        tree.height = p[7];
        tree.shade = p[8];
        tree.kind = p[9];
        tree.variation = p[10];
        tree.reserved = p[11];
        // The kind is the one field with forbidden values; any byte is accepted in the others.
        if (tree.kind >= kForestKindCount)
        {
            error = FilePath() + ": tree " + std::to_string(i) + " has kind " + std::to_string(tree.kind);
            return 1;
        }
    }
    return 0;
}

// Records first .. first + count - 1 into the trees already sized for them.
int DecodeTrees(const uint8_t* p, uint32_t first, uint32_t count, TForestData& data, std::string& error)
{
    if (DecodeTreeRecords(p, first, count, data.trees.data() + first, error) == 0)
        return 0;
    // DecodeTreeRecords has already set `error`, so only the data is dropped here; Refuse would
    // overwrite the message that names the tree.
    data = {};
    return 1;
}
} // namespace

int DecodeForestsFile(const uint8_t* bytes, size_t size, uint32_t expectedCells, TForestData& data, std::string& error)
{
    data = {};
    if (size < kHeadBytes)
        return Refuse(kTooShort, data, error);
    uint32_t cellCount = 0, treeCount = 0;
    if (DecodeCounts(bytes, size, expectedCells, cellCount, treeCount, data, error) != 0 ||
        DecodeCells(bytes + kHeadBytes, cellCount, treeCount, data, error) != 0)
        return 1;
    // Sized only after DecodeCounts has found the records present, so a damaged count cannot ask
    // for memory the file does not back.
    data.trees.resize(treeCount);
    if (DecodeTrees(bytes + kHeadBytes + size_t{cellCount} * kCellBytes, 0, treeCount, data, error) != 0)
        return 1;
    error.clear();
    return 0;
}

namespace
{
// The head and the cells of a file open at its start, into `data` (its trees left empty); the
// counts are checked against the bytes present before anything of their size is made. 0, or 1
// with `error` saying why (`data` then empty).
int ReadCountsAndCells(TDataFile& file, uint32_t expectedCells, TForestData& data, uint32_t& treeCount,
                       std::string& error)
{
    // Taken before the head is read, so that it counts the head too, as the total in DecodeCounts
    // does.
    const uint64_t size = DataFileBytesLeft(file);
    // The largest size a head can describe. The tree part alone may reach about 51.5 billion
    // bytes, hence the 64-bit sums.
    const uint64_t most = kHeadBytes + uint64_t{expectedCells} * kCellBytes + uint64_t{UINT32_MAX} * kForestTreeBytes;
    if (size > most)
        return Refuse("the file is longer than any forest", data, error);
    data = {};
    uint8_t head[kHeadBytes];
    if (size < kHeadBytes)
        return Refuse(kTooShort, data, error);
    if (ReadDataFile(file, kHeadBytes, head) != 0)
        return Refuse("the file cannot be read", data, error);
    uint32_t cellCount = 0;
    if (DecodeCounts(head, size, expectedCells, cellCount, treeCount, data, error) != 0)
        return 1;
    std::vector<uint8_t> bytes(size_t{cellCount} * kCellBytes);
    // With no cells there is nothing to read, and the empty vector's pointer is not passed on.
    if (!bytes.empty() && ReadDataFile(file, bytes.size(), bytes.data()) != 0)
        return Refuse("the file cannot be read", data, error);
    return DecodeCells(bytes.data(), cellCount, treeCount, data, error);
}
} // namespace

int ReadForestsFile(TDataFile& file, uint32_t expectedCells, TForestData& data, std::string& error)
{
    uint32_t treeCount = 0;
    if (ReadCountsAndCells(file, expectedCells, data, treeCount, error) != 0)
        return 1;
    // The trees a slice at a time: the file's bytes are never held whole.
    data.trees.resize(treeCount);
    // One buffer serves every slice, at most 32768 x 12 = 393216 bytes. A file of 100000 trees
    // takes three full slices and a last one of 1696.
    std::vector<uint8_t> bytes(size_t{std::min(treeCount, kTreesPerSlice)} * kForestTreeBytes);
    for (uint32_t first = 0; first < treeCount; first += kTreesPerSlice)
    {
        const uint32_t count = std::min(kTreesPerSlice, treeCount - first);
        if (ReadDataFile(file, size_t{count} * kForestTreeBytes, bytes.data()) != 0)
            return Refuse("the file cannot be read", data, error);
        if (DecodeTrees(bytes.data(), first, count, data, error) != 0)
            return 1;
    }
    error.clear();
    return 0;
}

int WriteForestsFile(const TForestData& data)
{
    const std::vector<uint8_t> bytes = EncodeForestsFile(data);
    TDataFile file;
    if (OpenDataFileForWriteInDir(kForestsFolder, file, kForestsFileName) != 0)
        return 1;
    // The result is held until the file is closed, so the handle is released after a failed write
    // as well.
    const int result = WriteDataFile(file, bytes.size(), bytes.data());
    CloseDataFile(file);
    return result != 0 ? 1 : 0;
}

// Defined here and not in the header, where TDataFile is only declared and unique_ptr could not
// delete it.
CForestsFileReader::CForestsFileReader() = default;

// Freeing the TDataFile is left to unique_ptr, so the file is closed first. Open resets the
// pointer on failure, so a set pointer means an open file.
CForestsFileReader::~CForestsFileReader()
{
    if (m_file)
        CloseDataFile(*m_file);
}

int CForestsFileReader::Open(uint32_t expectedCells, TForestData& data, std::string& error)
{
    data = {};
    m_file = std::make_unique<TDataFile>();
    m_file->looseFallback = 1;
    if (OpenDataFileInDir(*m_file, kForestsFolder, kForestsFileName) != 0)
    {
        m_file.reset();
        error = FilePath() + ": the file cannot be opened";
        return 2;
    }
    if (ReadCountsAndCells(*m_file, expectedCells, data, m_treeCount, error) != 0)
    {
        CloseDataFile(*m_file);
        m_file.reset();
        // ReadCountsAndCells may have stored the count before it refused a cell; zero keeps
        // TreeCount from reporting a refused file.
        m_treeCount = 0;
        return 1;
    }
    // ReadCell seeks from this offset: with 100 cells the records start at byte 808.
    m_treesAt = kHeadBytes + uint64_t{data.cells.size()} * kCellBytes;
    error.clear();
    return 0;
}

// The range is checked against the tree count, not against the file's own cells, so any range
// inside the records can be read. The byte buffer is a member so that its memory is reused from
// call to call.
int CForestsFileReader::ReadCell(const TForestCell& cell, std::vector<TForestTree>& trees, std::string& error)
{
    trees.clear();
    if (!m_file || uint64_t{cell.first} + cell.count > m_treeCount)
    {
        error = FilePath() + ": no trees " + std::to_string(cell.first) + " to " +
                std::to_string(uint64_t{cell.first} + cell.count);
        return 1;
    }
    m_bytes.resize(size_t{cell.count} * kForestTreeBytes);
    trees.resize(cell.count);
    if (SeekDataFile(*m_file, m_treesAt + uint64_t{cell.first} * kForestTreeBytes) != 0 ||
        (!m_bytes.empty() && ReadDataFile(*m_file, m_bytes.size(), m_bytes.data()) != 0))
    {
        // The handle stays in use for other cells, so the failure is not left marked on it.
        m_file->error = 0;
        trees.clear();
        error = FilePath() + ": the file cannot be read";
        return 1;
    }
    if (DecodeTreeRecords(m_bytes.data(), cell.first, cell.count, trees.data(), error) != 0)
    {
        // Records before the damaged one are already decoded, and a partly filled cell must not
        // reach the caller.
        trees.clear();
        return 1;
    }
    return 0;
}
