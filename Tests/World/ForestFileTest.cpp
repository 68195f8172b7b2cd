// The forests file: its bytes round trip, its coordinates encode as stored, and every damaged or
// foreign file is refused with a message naming it, whether decoded from bytes, read from the file
// a slice of trees at a time, or read a cell at a time as the forest layer reads it.
#include "Graphics/World/ForestFile.h"
#include "Base/DataFile.h"
#include "Base/LittleEndian.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
constexpr float kCell = 1562.5f;

// Three cells: two trees, none (its first is the running total), one tree.
TForestData ThreeCells()
{
    TForestData data;
    data.cells = {{0, 2}, {2, 0}, {2, 1}};
    data.trees = {
        {100, 200, 300, 40, 50, 60, 0, 0xE5, 0}, {65535, 0, 9, 255, 1, 2, 8, 0x1F, 7}, {1, 2, 3, 4, 5, 6, 4, 0, 0}};
    return data;
}

bool SameTree(const TForestTree& a, const TForestTree& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z && a.width == b.width && a.height == b.height && a.shade == b.shade &&
           a.kind == b.kind && a.variation == b.variation && a.reserved == b.reserved;
}

// Writes the bytes as a loose file and reads them back as the forest layer does; the reader's answer.
int ReadThroughFile(const std::vector<uint8_t>& bytes, uint32_t expectedCells, TForestData& data, std::string& error)
{
    TestSupport::CTempFolder folder;
    const std::string path =
        folder.Write("Forests.DAT", std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    TDataFile file;
    file.usePack = 0;
    if (OpenDataFile(path.c_str(), file) != 0)
    {
        error = "the test's file does not open";
        return -1;
    }
    const int result = ReadForestsFile(file, expectedCells, data, error);
    CloseDataFile(file);
    return result;
}

// Writes the bytes as the forests file of a working folder and reads it a cell at a time, as the
// forest layer does: the answer of opening it, or of the first cell that cannot be read.
int ReadCellByCell(const std::vector<uint8_t>& bytes, uint32_t expectedCells, TForestData& data, std::string& error)
{
    TestSupport::CTempFolder folder;
    folder.Write(std::string(kForestsFolder) + kForestsFileName,
                 std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    TestSupport::CScopedWorkingFolder working(folder.Path());
    CForestsFileReader reader;
    const int opened = reader.Open(expectedCells, data, error);
    if (opened != 0)
        return opened;
    std::vector<TForestTree> trees;
    for (const TForestCell& cell : data.cells)
    {
        if (reader.ReadCell(cell, trees, error) != 0)
            return 1;
        data.trees.insert(data.trees.end(), trees.begin(), trees.end());
    }
    return 0;
}

// Two cells sharing `trees` trees, each of its own shape, so any tree read into the wrong place shows.
TForestData ManyTrees(uint32_t trees)
{
    TForestData data;
    data.cells = {{0, trees / 2}, {trees / 2, trees - trees / 2}};
    for (uint32_t i = 0; i < trees; ++i)
        data.trees.push_back({uint16_t(i), uint16_t(i >> 16), uint16_t(i * 7), uint8_t(i), uint8_t(i >> 8),
                              uint8_t(i >> 3), uint8_t(i % 9), uint8_t(i >> 5), uint8_t(i >> 11)});
    return data;
}

TEST(ForestsFile, RoundTripsEveryFieldAndTheLayout)
{
    const TForestData data = ThreeCells();
    const std::vector<uint8_t> bytes = EncodeForestsFile(data);
    ASSERT_EQ(bytes.size(), 8u + 3 * 8 + 3 * 12);
    EXPECT_EQ(ReadU32LE(bytes.data()), 3u);
    EXPECT_EQ(ReadU32LE(bytes.data() + 4), 3u);
    EXPECT_EQ(ReadU32LE(bytes.data() + 8 + 8), 2u) << "the empty cell starts at the running total";
    EXPECT_EQ(ReadU16LE(bytes.data() + 32 + 12), 65535u) << "the second tree's x";
    EXPECT_EQ(bytes[32 + 12 + 9], 8u) << "its kind";

    TForestData read;
    std::string error;
    ASSERT_EQ(DecodeForestsFile(bytes.data(), bytes.size(), 3, read, error), 0) << error;
    ASSERT_EQ(read.cells.size(), 3u);
    ASSERT_EQ(read.trees.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(read.cells[i].first, data.cells[i].first);
        EXPECT_EQ(read.cells[i].count, data.cells[i].count);
        EXPECT_TRUE(SameTree(read.trees[i], data.trees[i])) << i;
    }
}

TEST(ForestsFile, EncodesPositionsShadesAndVariationsAsStored)
{
    struct TCase
    {
        float relative;
        uint16_t code;
    };
    const TCase cases[] = {
        {-0.5f * kCell, 0},    // half a cell before the corner: the first code
        {1.5f * kCell, 65535}, // one and a half cells after: the last
        {0.0f, 16383},         // the corner: trunc(65535 / 4)
        {0.5f * kCell, 32767}, // the middle
        {-kCell, 0},           // before the range: held at the first code
        {2.0f * kCell, 65535}, // after it: held at the last
        {std::nanf(""), 0},    // no number: the first code, never undefined
    };
    for (const TCase& c : cases)
        EXPECT_EQ(EncodeForestCoord(c.relative, kCell), c.code) << c.relative;
    EXPECT_NEAR(DecodeForestCoord(16383, kCell), 0.0f, 0.05f);
    EXPECT_EQ(EncodeForestShade(-0.7f), 38) << "trunc(0.3 x 127)";
    EXPECT_EQ(EncodeForestShade(-0.2f), 101);
    EXPECT_EQ(EncodeForestVariation(1.0f, 1.0f, 1.0f), 0xFF) << "each part held at its top";
    EXPECT_EQ(EncodeForestVariation(0.5f, 0.25f, 0.5f), 4 << 5 | 2 << 2 | 2);
    EXPECT_EQ(EncodeForestVariation(0.0f, 0.0f, 0.0f), 0);
}

TEST(ForestsFile, RefusesWhatDoesNotFitTheMapOrItself)
{
    const auto patched = [](auto change)
    {
        std::vector<uint8_t> bytes = EncodeForestsFile(ThreeCells());
        change(bytes);
        return bytes;
    };
    struct TCase
    {
        const char* what;
        std::vector<uint8_t> bytes;
        uint32_t expectedCells;
    };
    const TCase cases[] = {
        {"another map's cell count", patched([](auto&) {}), 4},
        {"shorter than its counts", patched([](auto& b) { b.pop_back(); }), 3},
        {"no counts at all", {1, 2, 3}, 3},
        {"a tree count beyond the bytes", patched([](auto& b) { WriteU32LE(b.data() + 4, 0x40000000u); }), 3},
        {"a range past the trees", patched([](auto& b) { WriteU32LE(b.data() + 8 + 20, 5); }), 3},
        {"a first index past the trees", patched([](auto& b) { WriteU32LE(b.data() + 8 + 16, 0xFFFFFFFFu); }), 3},
        {"ranges out of cell order",
         patched(
             [](auto& b)
             {
                 WriteU32LE(b.data() + 8 + 16, 0);
                 WriteU32LE(b.data() + 8 + 20, 1);
             }),
         3},
        {"a kind beyond 8", patched([](auto& b) { b[32 + 24 + 9] = 9; }), 3},
    };
    for (const TCase& c : cases)
    {
        TForestData data = ThreeCells();
        std::string error;
        EXPECT_EQ(DecodeForestsFile(c.bytes.data(), c.bytes.size(), c.expectedCells, data, error), 1) << c.what;
        EXPECT_NE(error.find("DATA/GRAPHICS/TERRAIN/Forests.DAT"), std::string::npos) << c.what << ": " << error;
        EXPECT_TRUE(data.cells.empty() && data.trees.empty()) << c.what << ": nothing of it is kept";

        TForestData read = ThreeCells();
        std::string readError;
        EXPECT_EQ(ReadThroughFile(c.bytes, c.expectedCells, read, readError), 1) << c.what;
        EXPECT_EQ(readError, error) << c.what << ": the file is refused as its bytes are";
        EXPECT_TRUE(read.cells.empty() && read.trees.empty()) << c.what << ": nothing of the file is kept";

        // A cell at a time, the counts and the cells are refused on opening, a damaged record
        // when its cell is read.
        TForestData cells;
        std::string cellError;
        EXPECT_EQ(ReadCellByCell(c.bytes, c.expectedCells, cells, cellError), 1) << c.what;
        EXPECT_EQ(cellError, error) << c.what;
    }
}

TEST(ForestsFile, ACellAtATimeReadsWhatTheWholeFileHoldsAndNoMore)
{
    const TForestData data = ManyTrees(1000);
    const std::vector<uint8_t> bytes = EncodeForestsFile(data);
    TForestData read;
    std::string error;
    ASSERT_EQ(ReadCellByCell(bytes, 2, read, error), 0) << error;
    ASSERT_EQ(read.trees.size(), data.trees.size());
    for (size_t i = 0; i < data.trees.size(); ++i)
        ASSERT_TRUE(SameTree(read.trees[i], data.trees[i])) << "tree " << i;

    TestSupport::CTempFolder folder;
    TestSupport::CScopedWorkingFolder working(folder.Path());
    CForestsFileReader reader;
    TForestData cells;
    EXPECT_EQ(reader.Open(2, cells, error), 2) << "no file";
    std::vector<TForestTree> trees;
    EXPECT_EQ(reader.ReadCell({0, 1}, trees, error), 1) << "nothing is open";
    folder.Write(std::string(kForestsFolder) + kForestsFileName,
                 std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    ASSERT_EQ(reader.Open(2, cells, error), 0) << error;
    EXPECT_EQ(reader.TreeCount(), 1000u);
    EXPECT_TRUE(cells.trees.empty()) << "no tree is read before its cell";
    ASSERT_EQ(reader.ReadCell(cells.cells[1], trees, error), 0) << error;
    ASSERT_EQ(trees.size(), 500u);
    EXPECT_TRUE(SameTree(trees[0], data.trees[500]));
    // A cell naming trees the file does not hold reads none of them.
    EXPECT_EQ(reader.ReadCell({999, 2}, trees, error), 1);
    EXPECT_TRUE(trees.empty());
    EXPECT_NE(error.find("Forests.DAT"), std::string::npos) << error;
    ASSERT_EQ(reader.ReadCell(cells.cells[0], trees, error), 0) << "a refused cell leaves the file readable";
    EXPECT_TRUE(SameTree(trees[499], data.trees[499]));
}

TEST(ForestsFile, AFileOfManySlicesReadsAsItsBytesDecode)
{
    // More trees than the reader takes at a time, the last slice a short one.
    const TForestData data = ManyTrees(100000);
    std::vector<uint8_t> bytes = EncodeForestsFile(data);
    TForestData read;
    std::string error;
    ASSERT_EQ(ReadThroughFile(bytes, 2, read, error), 0) << error;
    ASSERT_EQ(read.trees.size(), data.trees.size());
    ASSERT_EQ(read.cells.size(), 2u);
    EXPECT_EQ(read.cells[1].first, 50000u);
    for (size_t i = 0; i < data.trees.size(); ++i)
        ASSERT_TRUE(SameTree(read.trees[i], data.trees[i])) << "tree " << i;

    // A bad kind in the last slice refuses the whole file, naming that tree.
    bytes[8 + 2 * 8 + 99999 * 12 + 9] = 12;
    ASSERT_EQ(ReadThroughFile(bytes, 2, read, error), 1);
    EXPECT_NE(error.find("tree 99999 has kind 12"), std::string::npos) << error;
    EXPECT_TRUE(read.cells.empty() && read.trees.empty());
}
} // namespace
