/*
 * Checks a terrain tile as a grid of 161 x 161 height codes of 16 bits: conversion from metres,
 * heights inside a square, the seam between neighbours and the file on disk. Heights go in by
 * sample index and come back by index or, through GetHeight and GetSampleHeight, by map position,
 * which counts from the origin set by the tile's place. Storing metres rounds to a code, so
 * comparisons use read-back heights or a tolerance. Tile paths are relative, so the file tests
 * enter a temporary folder first; Load and Write return true on failure.
 */
#include "Game/Logistics/TerrainTile.h"

#include "Base/DataFile.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
using TestSupport::CScopedWorkingFolder;
using TestSupport::CTempFolder;

constexpr float kS = CTerrainTile::kSpacing;

// A tile that owns its place, heap-held (a tile is 52 kB).
std::unique_ptr<CTerrainTile> MakeTile(int32_t column, int32_t row, float metres)
{
    auto tile = std::make_unique<CTerrainTile>();
    tile->SetPlace(column, row);
    tile->Fill(metres);
    return tile;
}

TEST(TerrainTile, HeightCodesRoundTripAndClampToTheirRange)
{
    EXPECT_EQ(CTerrainTile::MetresToCode(-300.0f), 0);
    EXPECT_EQ(CTerrainTile::MetresToCode(-1000.0f), 0);
    EXPECT_EQ(CTerrainTile::MetresToCode(20000.0f), 65535);
    EXPECT_EQ(CTerrainTile::MetresToCode(NAN), 0);
    // Truncation toward zero: 100 m is 2131.25, so code 2131.
    EXPECT_EQ(CTerrainTile::MetresToCode(100.0f), 2131);
    // 400 m above the floor of -300 m makes 2131.25 codes, so one code is about 0.188 m;
    // truncation loses less than that, hence 0.2.
    for (float metres : {0.0f, 1.0f, 150.0f, 700.0f})
        EXPECT_NEAR(CTerrainTile::CodeToMetres(CTerrainTile::MetresToCode(metres)), metres, 0.2f);
}

TEST(TerrainTile, NameAndOriginFollowItsPlace)
{
    auto tile = MakeTile(2, 5, 0.0f);
    EXPECT_EQ(tile->Name(), "Terrain_002_005");
    EXPECT_EQ(tile->OriginX(), 100000.0f);
    EXPECT_EQ(tile->OriginY(), 250000.0f);
}

// Square (3, 4) of tile (1, 0) carries h00 = 0, h10 = 100, h01 = 0, h11 = 100 m.
class TerrainTileSquare : public testing::Test
{
protected:
    void SetUp() override
    {
        tile = MakeTile(1, 0, 0.0f);
        tile->SetSampleHeight(4, 4, 100.0f);
        tile->SetSampleHeight(4, 5, 100.0f);
        // Read back rather than assumed: 0 m falls between two codes (300 x 5.328 = 1598.4), so
        // the stored height lies a little below 0.
        h0 = tile->SampleHeight(3, 4);
        h1 = tile->SampleHeight(4, 4);
    }
    float X(float dx) const { return tile->OriginX() + 3 * kS + dx; }
    float Y(float dy) const { return tile->OriginY() + 4 * kS + dy; }

    std::unique_ptr<CTerrainTile> tile;
    float h0 = 0.0f, h1 = 0.0f;
};

TEST_F(TerrainTileSquare, HeightIsThePlaneOfTheTriangleHoldingThePoint)
{
    struct TCase
    {
        float dx, dy, share; // expected height: h0 + share x (h1 - h0)
    } cases[] = {
        {0.0f, 0.0f, 0.0f},      {312.5f, 0.0f, 1.0f},    {0.0f, 312.5f, 0.0f},
        {312.5f, 312.5f, 1.0f},  {200.0f, 100.0f, 0.64f}, // lower-right triangle: 64 m of 100
        {100.0f, 200.0f, 0.32f},                          // upper-left triangle: 32 m of 100
        {150.0f, 150.0f, 0.48f},                          // on the diagonal
    };
    for (const TCase& c : cases)
        EXPECT_NEAR(tile->GetHeight(X(c.dx), Y(c.dy)), h0 + c.share * (h1 - h0), 0.01f) << c.dx << ", " << c.dy;
}

TEST_F(TerrainTileSquare, BothTrianglesAgreeOnTheDiagonal)
{
    // Raising the upper-left corner gives the two triangles different slopes, yet the diagonal
    // joins the lower-left and upper-right corners and depends on those two alone. A step of 0.01
    // off it changes the height by a few millimetres.
    tile->SetSampleHeight(3, 5, 40.0f);
    for (float t : {0.0f, 17.0f, 156.25f, 300.0f})
    {
        const float onDiagonal = tile->GetHeight(X(t), Y(t));
        EXPECT_NEAR(tile->GetHeight(X(t + 0.01f), Y(t)), onDiagonal, 0.02f);
        EXPECT_NEAR(tile->GetHeight(X(t), Y(t + 0.01f)), onDiagonal, 0.02f);
    }
}

TEST_F(TerrainTileSquare, SampleHeightTakesTheSquaresLowerCorner)
{
    // 312 is still short of the 312.5 spacing, so the lower corner counts even though the next
    // sample is nearer.
    EXPECT_EQ(tile->GetSampleHeight(X(312.0f), Y(300.0f)), h0);
    EXPECT_EQ(tile->GetSampleHeight(X(312.5f), Y(0.0f)), h1);
}

TEST(TerrainTile, FarEdgeUsesTheLastSquareAndReadsNoSampleBeyondIt)
{
    // Height i metres at column i, and 9000 m on the row above the tile's first: a read past
    // column 160 lands on that row's first sample.
    auto tile = MakeTile(0, 0, 0.0f);
    for (int32_t j = 0; j < CTerrainTile::kSamples; ++j)
        for (int32_t i = 0; i < CTerrainTile::kSamples; ++i)
            tile->SetSampleHeight(i, j, j == 1 && i == 0 ? 9000.0f : float(i));
    const float lastBelow = std::nextafter(CTerrainTile::kSize, 0.0f);
    for (float y : {0.0f, 100.0f, lastBelow})
    {
        // At 50,000 the division by 312.5 gives square 160, whose right-hand corner would be
        // column 161; square 159 has to serve instead and yield column 160's height.
        EXPECT_NEAR(tile->GetHeight(lastBelow, y), tile->SampleHeight(160, 0), 0.01f) << y;
        EXPECT_NEAR(tile->GetHeight(CTerrainTile::kSize, y), tile->SampleHeight(160, 0), 0.01f) << y;
    }
    EXPECT_EQ(tile->GetSampleHeight(CTerrainTile::kSize, 0.0f), tile->SampleHeight(160, 0));
}

TEST(TerrainTile, StitchedNeighboursReportOneHeightAcrossTheirEdges)
{
    auto tile = MakeTile(0, 0, 100.0f);
    auto right = MakeTile(1, 0, 300.0f);
    auto above = MakeTile(0, 1, 500.0f);
    for (int32_t k = 0; k < CTerrainTile::kSamples; k += 7)
    {
        tile->SetSampleHeight(160, k, 100.0f + k);
        tile->SetSampleHeight(k, 160, 200.0f - k);
    }
    tile->StitchEdges(above.get(), right.get());
    for (int32_t k = 0; k < CTerrainTile::kSamples; ++k)
    {
        // At k = 160 both checks meet in the corner the three tiles share. Averaging one edge
        // after the other is not enough there: 100 and 300 give 200, then 200 and 500 give 350,
        // and the right tile would be left at 200.
        EXPECT_EQ(tile->SampleCode(160, k), right->SampleCode(0, k)) << k;
        EXPECT_EQ(tile->SampleCode(k, 160), above->SampleCode(k, 0)) << k;
    }
    // The edge takes the mean of both tiles: (200 + 500) / 2 = 350.
    EXPECT_NEAR(tile->SampleHeight(0, 160), 350.0f, 0.2f);
    const float lastBelow = std::nextafter(CTerrainTile::kSize, 0.0f);
    for (float along : {0.0f, 1234.5f, 31250.0f, 49000.0f})
    {
        EXPECT_NEAR(tile->GetHeight(lastBelow, along), right->GetHeight(CTerrainTile::kSize, along), 0.05f);
        EXPECT_NEAR(tile->GetHeight(along, lastBelow), above->GetHeight(along, CTerrainTile::kSize), 0.05f);
    }
}

TEST(TerrainTile, WrittenFileIsExactlyTheCodesAndLoadsBack)
{
    CTempFolder folder;
    CScopedWorkingFolder here(folder.Path());
    auto tile = MakeTile(3, 7, 0.0f);
    // The largest code, 160 x 300 + 160 = 48,160, fits 16 bits, and as j stays below 300 no two
    // samples share a code, so swapped rows and columns would show.
    for (int32_t j = 0; j < CTerrainTile::kSamples; ++j)
        for (int32_t i = 0; i < CTerrainTile::kSamples; ++i)
            tile->SetSampleCode(i, j, static_cast<uint16_t>(i * 300 + j));
    ASSERT_FALSE(tile->Write());
    const std::string bytes = TestSupport::ReadFile(folder.Path() + "/DATA/WORLD/TERRAIN/Terrain_003_007.TRNF");
    // 161 x 161 codes of two bytes fill the whole file, leaving no room for a header.
    ASSERT_EQ(bytes.size(), 51842u);
    // Sample (1, 0) is the second code, little-endian: 300 = 0x012C.
    EXPECT_EQ(uint8_t(bytes[2]), 0x2C);
    EXPECT_EQ(uint8_t(bytes[3]), 0x01);
    auto loaded = std::make_unique<CTerrainTile>();
    EXPECT_FALSE(loaded->Load(3, 7));
    EXPECT_EQ(loaded->Name(), "Terrain_003_007");
    for (int32_t j = 0; j < CTerrainTile::kSamples; j += 9)
        for (int32_t i = 0; i < CTerrainTile::kSamples; i += 11)
            EXPECT_EQ(loaded->SampleCode(i, j), tile->SampleCode(i, j));
}

TEST(TerrainTile, MissingOrShortFileFailsAndClearsTheHeights)
{
    CTempFolder folder;
    CScopedWorkingFolder here(folder.Path());
    folder.Write("DATA/WORLD/TERRAIN/Terrain_000_000.TRNF", std::string(51841, '\x7F'));
    for (int32_t column : {0, 1}) // short, then missing
    {
        // Starting elsewhere at 500 m shows that a failed load still moves the tile to the
        // requested place and leaves code 0, which is -300 m and not sea level.
        auto tile = MakeTile(9, 9, 500.0f);
        EXPECT_TRUE(tile->Load(column, 0)) << column;
        EXPECT_EQ(tile->Column(), column);
        for (int32_t k = 0; k < CTerrainTile::kSamples; k += 8)
            EXPECT_EQ(tile->SampleCode(k, k), 0) << column;
    }
}
} // namespace
