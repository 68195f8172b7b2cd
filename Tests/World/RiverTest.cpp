// The rivers: the rivers file's records and every refusal of a damaged one, a river's mesh (its
// vertices, the four triangles fanned about each section's centre, the water over the ground, the
// across vectors, the centre line's middle), the scroll of its texture, and its sections'
// quadrilaterals.
#include "Graphics/World/River.h"
#include "Graphics/World/RiversFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// A straight river along x from 0, `sections` sections of 100 units, banks at y = +50 and -50.
TRiverRecord StraightRiver(const std::string& name, uint32_t sections)
{
    TRiverRecord record;
    record.name = name;
    record.texture = 1;
    // One more cross-section than sections, hence the <=. Each pushes its +50 bank first and its
    // -50 bank second, so cross-section j holds points 2j and 2j + 1: 3 sections give 4
    // cross-sections and 8 points.
    for (uint32_t j = 0; j <= sections; ++j)
    {
        record.banks.push_back({100.0f * static_cast<float>(j), 50.0f});
        record.banks.push_back({100.0f * static_cast<float>(j), -50.0f});
    }
    // One flag a section. The 7 differs from the value the decoder sets, so a flag merely copied
    // from the file would show up in the round trip.
    record.flags.assign(sections, 7);
    return record;
}

// Appends the value as four bytes, lowest first, whatever the byte order of the machine running
// the test: 400 (0x190) becomes 90 01 00 00.
void PutU32(std::vector<uint8_t>& bytes, uint32_t v)
{
    for (int k = 0; k < 4; ++k)
        bytes.push_back(static_cast<uint8_t>(v >> (8 * k)));
}

// One record's bytes as written, with the name length and point count given freely.
std::vector<uint8_t> RawRecord(uint32_t nameLength, const std::string& name, uint32_t points, size_t pointBytes,
                               size_t flagBytes)
{
    // The length and count are written as told and never checked against the bytes that follow, so
    // a record can promise more than it holds. An intact one has 8 bytes a point and 1 flag byte a
    // section: 4 points take 32 bytes and 1 flag.
    std::vector<uint8_t> bytes;
    PutU32(bytes, nameLength);
    bytes.insert(bytes.end(), name.begin(), name.end());
    PutU32(bytes, 0);
    PutU32(bytes, points);
    // Points and flags are all zeros, as these records only test sizes and counts.
    bytes.insert(bytes.end(), pointBytes + flagBytes, 0);
    return bytes;
}

// The count is independent of the records passed, so a file can claim a record it lacks, as
// FileOf(2, {good}) does.
std::vector<uint8_t> FileOf(uint32_t count, const std::vector<std::vector<uint8_t>>& records)
{
    std::vector<uint8_t> bytes;
    PutU32(bytes, count);
    for (const std::vector<uint8_t>& record : records)
        bytes.insert(bytes.end(), record.begin(), record.end());
    return bytes;
}

// Encodes two rivers and decodes them again. The second has an empty name and a different length,
// so it only comes back right if the first record was consumed to its exact end.
TEST(RiversFile, RecordsComeBackAsWrittenWithEverySectionFlaggedAsWater)
{
    const std::vector<TRiverRecord> written = {StraightRiver("Morvelle", 3), StraightRiver("", 1)};
    const std::vector<uint8_t> bytes = EncodeRiversFile(written);
    std::vector<TRiverRecord> read;
    std::string error;
    ASSERT_EQ(DecodeRiversFile(bytes.data(), bytes.size(), read, error), 0) << error;
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].name, "Morvelle");
    EXPECT_EQ(read[0].texture, 1u);
    ASSERT_EQ(read[0].banks.size(), 8u);
    // Point 7 is the second bank of cross-section 3, hence x = 3 * 100 and y = -50.
    EXPECT_EQ(read[0].banks[7].x, 300.0f);
    EXPECT_EQ(read[0].banks[7].y, -50.0f);
    EXPECT_EQ(read[0].flags, std::vector<uint8_t>(3, kRiverSectionFlag)) << "the file's 7s are replaced by 64";
    EXPECT_EQ(read[1].name, "");
}

TEST(RiversFile, AnEmptyFileHoldsNoRivers)
{
    // Starts with one stale record, so the empty result shows that decoding clears the caller's
    // list. No bytes at all, with a null pointer, counts as success just like a stored count of 0.
    std::vector<TRiverRecord> read(1);
    std::string error;
    EXPECT_EQ(DecodeRiversFile(nullptr, 0, read, error), 0);
    EXPECT_TRUE(read.empty());
    const std::vector<uint8_t> none = FileOf(0, {});
    EXPECT_EQ(DecodeRiversFile(none.data(), none.size(), read, error), 0);
    EXPECT_TRUE(read.empty());
}

TEST(RiversFile, ANameKeepsItsCharactersUpToTheFirstZero)
{
    // The string is built with an explicit length because the literal would otherwise end at its
    // embedded zero. The stored length covers all six characters, so the decoder has to step over
    // "cde" too before it reads the rest of the record.
    const std::vector<uint8_t> bytes = FileOf(1, {RawRecord(6, std::string("Ab\0cde", 6), 4, 32, 1)});
    std::vector<TRiverRecord> read;
    std::string error;
    ASSERT_EQ(DecodeRiversFile(bytes.data(), bytes.size(), read, error), 0) << error;
    EXPECT_EQ(read[0].name, "Ab");
}

// Every way a record can be damaged is refused by its number, before anything is read past the
// end or allocated for it; the records before it are kept.
TEST(RiversFile, TheFirstDamagedRecordIsRefusedByItsNumber)
{
    const std::vector<uint8_t> good = RawRecord(5, "Lison", 4, 32, 1);
    // A mesh of s sections has 3s + 2 vertices, so this is the first section count over the limit:
    // 21844 sections make 65534 vertices and still fit, 21845 make 65537 and do not.
    const uint32_t tooManySections = (kRiverMaxVertices - 2) / 3 + 1;
    const uint32_t tooManyPoints = 2 * (tooManySections + 1);
    // Most cases put the damaged record second, after a good one, so the message must name river
    // 1, counting from 0. Each case also gives a piece of text that only the right refusal would
    // contain, so being refused for another reason fails the test.
    struct TCase
    {
        const char* what;
        std::vector<uint8_t> file;
        const char* says;
    } cases[] = {
        {"a name longer than 32 bytes", FileOf(2, {good, RawRecord(33, std::string(33, 'x'), 4, 32, 1)}),
         "name length 33"},
        {"a name cut short", FileOf(2, {good, RawRecord(20, "Vel", 0, 0, 0)}), "river 1"},
        {"no point at all", FileOf(2, {good, RawRecord(1, "V", 0, 0, 0)}), "point count 0"},
        {"an odd count below 4", FileOf(2, {good, RawRecord(1, "V", 3, 24, 0)}), "point count 3"},
        {"an even count below 4", FileOf(2, {good, RawRecord(1, "V", 2, 16, 0)}), "point count 2"},
        {"an odd count above 4", FileOf(2, {good, RawRecord(1, "V", 5, 40, 1)}), "point count 5"},
        {"points past the end", FileOf(2, {good, RawRecord(1, "V", 400, 32, 1)}), "pass the end"},
        {"flags past the end", FileOf(2, {good, RawRecord(1, "V", 6, 48, 1)}), "pass the end"},
        {"more vertices than 16-bit indices reach",
         FileOf(2, {good, RawRecord(1, "V", tooManyPoints, size_t{tooManyPoints} * 8, tooManySections)}),
         "65536 vertices"},
        {"a count the file cannot hold", FileOf(3000000000u, {good}), "cannot fit"},
        {"a record missing", FileOf(2, {good}), "river 1"},
    };
    for (const TCase& c : cases)
    {
        // Fresh for each case, so the one record found afterwards can only come from that case's
        // own file.
        std::vector<TRiverRecord> read;
        std::string error;
        EXPECT_EQ(DecodeRiversFile(c.file.data(), c.file.size(), read, error), 1) << c.what;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.what << ": " << error;
        EXPECT_NE(error.find("Rivers.DAT"), std::string::npos) << c.what;
        // The impossible count is refused before any record is looked at, so that case has no
        // river number to report and no earlier record to keep.
        if (std::string(c.says) != "cannot fit")
        {
            EXPECT_NE(error.find("river 1"), std::string::npos) << c.what << ": " << error;
            EXPECT_EQ(read.size(), 1u) << c.what << ": the good record before it is kept";
        }
    }
    // Two bytes are too few for the four-byte count itself.
    const std::vector<uint8_t> shortCount = {1, 0};
    std::vector<TRiverRecord> read;
    std::string error;
    EXPECT_EQ(DecodeRiversFile(shortCount.data(), shortCount.size(), read, error), 1);
}

TEST(RiversFile, TheLongestMeshThatFitsIsAccepted)
{
    // The largest section count within the limit, the other side of the boundary from the refusal
    // test: 21844 sections, 43690 points.
    const uint32_t sections = (kRiverMaxVertices - 2) / 3;
    const uint32_t points = 2 * (sections + 1);
    const std::vector<uint8_t> bytes = FileOf(1, {RawRecord(1, "V", points, size_t{points} * 8, sections)});
    std::vector<TRiverRecord> read;
    std::string error;
    ASSERT_EQ(DecodeRiversFile(bytes.data(), bytes.size(), read, error), 0) << error;
    TRiver river;
    // Every point is at the origin, yet the mesh is still built in full, since its size depends on
    // the number of points and not on where they lie.
    ASSERT_EQ(river.Read(read[0], 0, {}), 0);
    EXPECT_EQ(river.VertexCount(), 65534);
    EXPECT_EQ(*std::max_element(river.indices.begin(), river.indices.end()), 65533) << "the last vertex's index";
}

TEST(River, FourPointsGiveOneSectionOfFiveVerticesAndTwelveIndices)
{
    TRiver river;
    ASSERT_EQ(river.Read(StraightRiver("Velbach", 1), 2, {}), 0);
    EXPECT_EQ(river.number, 2);
    EXPECT_EQ(river.textureNumber, 1);
    EXPECT_EQ(river.SectionCount(), 1);
    ASSERT_EQ(river.VertexCount(), 5);
    // Vertices run L0, R0, centre, L1, R1. Each triangle joins the centre (2) to one side of the
    // section, going round 0-1, 1-4, 4-3, 3-0.
    EXPECT_EQ(river.indices, (std::vector<uint16_t>{0, 1, 2, 2, 1, 4, 2, 4, 3, 2, 3, 0}));
    const TRiverVertex& centre = river.vertices[2];
    EXPECT_FLOAT_EQ(centre.x, 50.0f);
    EXPECT_FLOAT_EQ(centre.y, 0.0f);
    EXPECT_FLOAT_EQ(centre.u, 0.5f);
    EXPECT_FLOAT_EQ(centre.v, 0.5f);
    // L0 (0, 0), R0 (1, 0), L1 (0, 1), R1 (1, 1).
    const float uv[5][2] = {{0, 0}, {1, 0}, {0.5f, 0.5f}, {0, 1}, {1, 1}};
    for (int k = 0; k < 5; ++k)
    {
        EXPECT_EQ(river.vertices[k].u, uv[k][0]) << k;
        EXPECT_EQ(river.vertices[k].v, uv[k][1]) << k;
        EXPECT_EQ(river.vertices[k].colour, 0xFFFFFFFFu) << k;
    }
}

TEST(River, VerticesAndIndicesGrowByThreeAndTwelveASection)
{
    for (uint32_t sections : {1u, 2u, 5u, 40u})
    {
        TRiver river;
        ASSERT_EQ(river.Read(StraightRiver("R", sections), 0, {}), 0);
        // Neighbouring sections share the two bank vertices between them, so each adds only a
        // centre and two banks to the first pair: 40 sections make 122 vertices and 480 indices.
        EXPECT_EQ(river.VertexCount(), static_cast<int32_t>(3 * sections + 2)) << sections;
        EXPECT_EQ(river.IndexCount(), static_cast<int32_t>(12 * sections)) << sections;
        for (uint16_t index : river.indices)
            EXPECT_LT(index, river.VertexCount());
    }
}

TEST(River, ARecordThatMakesNoSectionIsRefused)
{
    TRiverRecord record = StraightRiver("R", 1);
    // Three points are one cross-section and half of the next, so no section can be closed. The
    // refusal leaves the mesh empty.
    record.banks.resize(3);
    TRiver river;
    EXPECT_EQ(river.Read(record, 0, {}), 1);
    EXPECT_EQ(river.VertexCount(), 0);
}

TEST(River, BanksOffEveryTileLieJustAboveZero)
{
    TRiver river;
    ASSERT_EQ(river.Read(StraightRiver("R", 2), 0, [](float, float) { return 0.0f; }), 0);
    for (const TRiverVertex& vertex : river.vertices)
        EXPECT_FLOAT_EQ(vertex.z, 1.0f);
    // Passing no ground function gives the same height as a ground of 0 everywhere.
    TRiver noGround;
    ASSERT_EQ(noGround.Read(StraightRiver("R", 2), 0, {}), 0);
    EXPECT_FLOAT_EQ(noGround.vertices[4].z, 1.0f);
}

// The water of a cross-section lies 1 above the higher of the grounds 25 units inside its banks;
// the centre vertex takes the mean of its section's first-bank heights.
TEST(River, TheWaterLiesAboveTheHigherGroundJustInsideTheBanks)
{
    // Records where the ground is sampled: twice per cross-section, first bank then second, so one
    // section asks four times.
    std::vector<TVec2> asked;
    const TRiverGround ground = [&asked](float x, float y)
    {
        asked.push_back({x, y});
        // The sides swap rank along the river: at x = 0 the second side is higher (5 over 0), at x
        // = 100 the first is (10 over 5). Taking the height from a fixed side would fail at one
        // end.
        return y > 0.0f ? x * 0.1f : 5.0f; // the first bank's side rises downstream
    };
    TRiver river;
    ASSERT_EQ(river.Read(StraightRiver("R", 1), 0, ground), 0);
    ASSERT_EQ(asked.size(), 4u);
    EXPECT_FLOAT_EQ(asked[0].y, 25.0f) << "25 inside the first bank";
    EXPECT_FLOAT_EQ(asked[1].y, -25.0f) << "25 inside the second bank";
    EXPECT_FLOAT_EQ(river.vertices[0].z, 6.0f) << "max(0, 5) + 1";
    EXPECT_FLOAT_EQ(river.vertices[1].z, 6.0f);
    EXPECT_FLOAT_EQ(river.vertices[3].z, 11.0f) << "max(10, 5) + 1";
    EXPECT_FLOAT_EQ(river.vertices[4].z, 11.0f);
    // The mean of the two ends, (6 + 11) / 2.
    EXPECT_FLOAT_EQ(river.vertices[2].z, 8.5f);
}

TEST(River, BankVerticesPointOutOfTheRiverAndTheCentreNowhere)
{
    TRiver river;
    ASSERT_EQ(river.Read(StraightRiver("R", 1), 0, {}), 0);
    // The banks lie either side of y = 0, so outward is +y for the first and -y for the second, at
    // unit length.
    EXPECT_FLOAT_EQ(river.vertices[0].ay, 1.0f);
    EXPECT_FLOAT_EQ(river.vertices[1].ay, -1.0f);
    EXPECT_FLOAT_EQ(river.vertices[3].ay, 1.0f);
    EXPECT_FLOAT_EQ(river.vertices[4].ay, -1.0f);
    EXPECT_EQ(river.vertices[2].ax, 0.0f);
    EXPECT_EQ(river.vertices[2].ay, 0.0f);
    EXPECT_EQ(river.vertices[2].az, 0.0f);
}

TEST(River, TheMiddlePointLiesHalfwayAlongTheCentreLine)
{
    TRiverRecord record = StraightRiver("R", 3);
    // Sections of 100, 100 and 400 units: halfway (300) lies 100 into the third.
    record.banks[6].x = record.banks[7].x = 600.0f;
    TRiver river;
    ASSERT_EQ(river.Read(record, 0, {}), 0);
    // One centre point per cross-section; length k is the distance from point k to point k + 1, so
    // index 2 is the stretched last section.
    ASSERT_EQ(river.centreLine.size(), 4u);
    EXPECT_FLOAT_EQ(river.centreLengths[2], 400.0f);
    EXPECT_EQ(river.middleSegment, 2);
    EXPECT_FLOAT_EQ(river.middle.x, 300.0f);
    EXPECT_FLOAT_EQ(river.middle.y, 0.0f);
    // The bounding sphere holds every vertex.
    for (const TRiverVertex& vertex : river.vertices)
        EXPECT_LE(Vec3Length(Vec3Sub({vertex.x, vertex.y, vertex.z}, river.centre)), river.radius + 0.01f);
}

TEST(River, SectionsAreOfferedAsQuadrilateralsOfTheirFourBankPoints)
{
    TRiver river;
    ASSERT_EQ(river.Read(StraightRiver("R", 2), 0, {}), 0);
    const std::vector<TPolygonF> quads = river.Quads();
    ASSERT_EQ(quads.size(), 2u);
    // The corners go round the outline, with the far cross-section's banks in reverse order
    // (points 2, 3, 5, 4). Taking them in stored order would make the sides cross.
    const float expected[4][2] = {{100, 50}, {100, -50}, {200, -50}, {200, 50}};
    ASSERT_EQ(quads[1].points.size(), 4u);
    for (int k = 0; k < 4; ++k)
    {
        EXPECT_EQ(quads[1].points[k].x, expected[k][0]) << k;
        EXPECT_EQ(quads[1].points[k].y, expected[k][1]) << k;
    }
}

TEST(River, ARiverWithoutANameIsLabelledRiver)
{
    TRiver named, unnamed;
    ASSERT_EQ(named.Read(StraightRiver("Lisonne", 1), 0, {}), 0);
    ASSERT_EQ(unnamed.Read(StraightRiver("", 1), 1, {}), 0);
    EXPECT_STREQ(named.LabelText(), "Lisonne");
    EXPECT_STREQ(unnamed.LabelText(), "RIVER");
}

// The scroll moves 1/1280 (0.00078125) for every whole 31 ms, and 1280 steps of 31 ms make 39680
// ms, one full texture repeat. So 39679 ms is still step 1279, 39680 is back at 0, and 39711, 31
// ms into the second round, is step 1 again.
TEST(River, TheScrollStepsEvery31MsAndWrapsEvery39680Ms)
{
    const struct
    {
        uint32_t ms;
        float scroll;
    } cases[] = {
        {0, 0.0f},     {30, 0.0f},    {31, 0.00078125f},    {62, 0.0015625f}, {39679, 1279 * 0.00078125f},
        {39680, 0.0f}, {39710, 0.0f}, {39711, 0.00078125f}, {79360, 0.0f},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(RiverScroll(c.ms), c.scroll) << c.ms;
}
} // namespace
