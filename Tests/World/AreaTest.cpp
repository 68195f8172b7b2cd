/*
 * Checks the ground area visual: what its factories set up, the vertices and indices it builds,
 * when it fills its device buffers, and how its record is saved and loaded. Tests mostly create
 * areas through Make, then call PrepareRender, which both builds the vertices and draws, before
 * they look at either. The fixture's device keeps the last ground mesh, the fills and the calls
 * for comparison. The record tests pass bytes through Save and Load, with Record and
 * HugeNameRecord supplying hand-made ones.
 */
#include "Graphics/Visual/VI_Area.h"

#include "Base/ByteBuffer.h"
#include "Base/RecordStream.h"
#include "MarksFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

using WorldTest::CMarksTest;

namespace
{
using Calls = std::vector<std::string>;
// Slack in map units for positions in the thousands, where float rounding shows; picture
// coordinates, at most 1, are held to 1e-5 instead.
constexpr float kNear = 0.01f;

class Area : public CMarksTest
{
protected:
    // Leaves the segment count at its default of 32, which the vertex count of 64 and index count
    // of 192 in the tests rest on. The colour is half transparent, so that a fade has an alpha to
    // scale.
    CVI_Area& Make(float radius, float ringWidth, const TVec2& centre, uint8_t followGround = 1)
    {
        TAreaDesc desc;
        desc.colour = 0x80FF0000u;
        desc.radius = radius;
        desc.currentRadius = ringWidth;
        desc.centre = centre;
        desc.followGround = followGround;
        return *world->CreateAreaAt(desc);
    }
};

// The buffer's write position afterwards is the length of the record.
CByteBuffer Saved(CVI_Area& area)
{
    CByteBuffer bytes;
    CBufferRecordStream out(bytes, false);
    area.Save(out);
    return bytes;
}

// An area record written field by field, with a texture name of `nameLength` characters.
CByteBuffer Record(uint32_t nameLength, uint32_t kind, uint8_t follow, uint32_t segments, float radius)
{
    CByteBuffer bytes;
    CBufferRecordStream out(bytes, false);
    out.WriteU32(0);
    out.WriteString(std::string(nameLength, 'a'));
    // The kind belongs to a named texture only; without a name the colour follows the empty string
    // directly, as Save writes it.
    if (nameLength > 0)
        out.WriteU32(kind);
    out.WriteU32(0x20304050u);
    out.WriteF32(100.0f);
    out.WriteF32(200.0f);
    out.WriteF32(radius);
    // The ring's width; the fields must stay in the order Load reads them.
    out.WriteF32(50.0f);
    out.WriteU8(follow);
    out.WriteU32(segments);
    out.WriteU32(0);
    return bytes;
}

// A record whose texture name claims four thousand million characters.
CByteBuffer HugeNameRecord()
{
    CByteBuffer bytes;
    CBufferRecordStream out(bytes, false);
    out.WriteU32(0);
    // Stands where a string's length goes, with only four bytes after it, so Load has to refuse
    // the length itself and not try to read that much.
    out.WriteU32(0xFFFFFFFFu);
    out.WriteU32(0);
    return bytes;
}
} // namespace

TEST_F(Area, StartsAsTheDefaultRedRingAndTheFactoriesSetItUp)
{
    CVI_Area plain;
    EXPECT_EQ(plain.typeCode, VT_AREA);
    EXPECT_EQ(plain.Segments(), 32u);
    EXPECT_EQ(plain.colour, 0xFFFF0000u);
    EXPECT_EQ(plain.radius, 2500.0f);
    EXPECT_EQ(plain.CurrentRadius(), 120.0f);
    EXPECT_EQ(plain.followGround, 1);
    EXPECT_FALSE(plain.Built());

    int result = -1;
    CVI_Area* made = world->CreateArea(0x7F00FF00u, 600.0f, TVec2{1000, 2000}, &result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(made->colour, 0x7F00FF00u);
    EXPECT_EQ(made->radius, 600.0f);
    EXPECT_EQ(made->flagB, 0);
    // Two triangles a segment: 32 segments × 6 indices = 192.
    EXPECT_EQ(made->Indices().size(), 192u);
    EXPECT_EQ(made->position.x, 1000.0f);
    EXPECT_FLOAT_EQ(made->position.z, Ground(1000, 2000));
    EXPECT_EQ(made->linked, 1);

    TAreaDesc desc;
    desc.segments = 8;
    desc.radius = 80.0f;
    // Wider than the radius on purpose: the factory holds the ring to 80, just as the setters do.
    desc.currentRadius = 500.0f;
    CVI_Area* described = world->CreateAreaAt(desc);
    EXPECT_EQ(described->Segments(), 8u);
    EXPECT_EQ(described->Indices().size(), 48u);
    EXPECT_EQ(described->CurrentRadius(), 80.0f);
    EXPECT_EQ(described->Texture(), nullptr);
}

TEST_F(Area, VerticesMakeADiscOrARingOfTheirWidthAtTheRim)
{
    struct TCase
    {
        const char* what;
        float radius, ringWidth;
        float innerDistance; // of the inner points from the centre
        float innerUvSpan;   // their picture coordinates' distance from (0.5, 0.5)
    };
    // The inner distance is the radius less the ring's width, never below 0, and the picture span
    // is half its share of the radius: 1000 - 250 = 750, and 750 / 1000 / 2 = 0.375.
    const TCase cases[] = {
        {"a ring as wide as the radius is a disc", 1000.0f, 1000.0f, 0.0f, 0.0f},
        {"a ring wider than the radius is held to a disc", 1000.0f, 5000.0f, 0.0f, 0.0f},
        {"a ring of a quarter of the radius", 1000.0f, 250.0f, 750.0f, 0.375f},
        {"a ring without width", 1000.0f, 0.0f, 1000.0f, 0.5f},
    };
    const TVec2 centre{5000, 6000};
    for (const TCase& c : cases)
    {
        CVI_Area& area = Make(c.radius, c.ringWidth, centre);
        area.PrepareRender();
        ASSERT_TRUE(area.Built()) << c.what;
        const auto& v = area.Vertices();
        // Each of the 32 segments has an inner point at 2s and an outer one at 2s + 1, so 16 and
        // 17 belong to segment 8, and 32 and 33 to segment 16, opposite the start. The size is
        // asserted because the lines below index into it.
        ASSERT_EQ(v.size(), 64u) << c.what;
        // Segment 0 points along +x, segment 8 a quarter turn on, along +y.
        EXPECT_NEAR(v[0].x, centre.x + c.innerDistance, kNear) << c.what;
        EXPECT_NEAR(v[0].y, centre.y, kNear) << c.what;
        EXPECT_NEAR(v[1].x, centre.x + c.radius, kNear) << c.what;
        EXPECT_NEAR(v[16].x, centre.x, kNear) << c.what;
        EXPECT_NEAR(v[16].y, centre.y + c.innerDistance, kNear) << c.what;
        EXPECT_NEAR(v[17].y, centre.y + c.radius, kNear) << c.what;
        EXPECT_NEAR(v[0].u, 0.5f + c.innerUvSpan, 1e-5f) << c.what;
        EXPECT_NEAR(v[0].v, 0.5f, 1e-5f) << c.what;
        EXPECT_NEAR(v[1].u, 1.0f, 1e-5f) << c.what;
        EXPECT_NEAR(v[17].v, 1.0f, 1e-5f) << c.what;
        EXPECT_NEAR(v[33].u, 0.0f, 1e-5f) << c.what;
        // Each point on the ground under it.
        EXPECT_NEAR(v[1].z, Ground(v[1].x, v[1].y), kNear) << c.what;
        EXPECT_NEAR(v[32].z, Ground(v[32].x, v[32].y), kNear) << c.what;
    }
}

TEST_F(Area, AnAreaThatDoesNotFollowTheGroundFloatsAHundredAboveItsCentre)
{
    CVI_Area& area = Make(1000.0f, 1000.0f, TVec2{3000, 0}, 0);
    area.PrepareRender();
    // One height for all points, taken at the centre, however the ground runs beneath the rim.
    const float height = Ground(3000, 0) + 100.0f;
    for (const TGroundVertex& v : area.Vertices())
        EXPECT_FLOAT_EQ(v.z, height);
}

TEST_F(Area, IndicesJoinEachSegmentToTheNextAndTheLastToTheFirst)
{
    CVI_Area& area = Make(100.0f, 10.0f, TVec2{});
    // Read without PrepareRender: the indices depend on the segment count alone and exist as soon
    // as the area is made.
    const auto& i = area.Indices();
    ASSERT_EQ(i.size(), 192u);
    // Points 0 and 1 are segment 0's inner and outer, 2 and 3 the next one's, and the two
    // triangles share the diagonal 0 to 3. The last segment, 62 and 63, closes the ring by going
    // on to 0 and 1.
    EXPECT_EQ(std::vector<uint16_t>(i.begin(), i.begin() + 6), (std::vector<uint16_t>{0, 1, 3, 0, 3, 2}));
    EXPECT_EQ(std::vector<uint16_t>(i.end() - 6, i.end()), (std::vector<uint16_t>{62, 63, 1, 62, 1, 0}));
}

TEST_F(Area, SettersClearBuiltAndHoldTheRingWithinTheRadius)
{
    CVI_Area& area = Make(1000.0f, 300.0f, TVec2{});
    area.PrepareRender();
    ASSERT_TRUE(area.Built());
    area.SetCurrentRadius(2000.0f);
    EXPECT_FALSE(area.Built());
    EXPECT_EQ(area.CurrentRadius(), 1000.0f);
    // Builds again before the next setter; otherwise Built would already be false and the check
    // after it would prove nothing.
    area.PrepareRender();
    // The ring was 1000 wide here, so shrinking the radius has to pull it down to 400 as well.
    area.SetRadius(400.0f);
    EXPECT_FALSE(area.Built());
    EXPECT_EQ(area.CurrentRadius(), 400.0f);
    area.PrepareRender();
    area.SetPosition2D(TVec2{10, 20});
    EXPECT_FALSE(area.Built());

    float box[6];
    area.GetBounds(box);
    // The lowest corner, then the sizes: the radius of 400 gives 800 each way, and the box reaches
    // 200 down from the ground at the centre.
    const float expected[6] = {10 - 400, 20 - 400, Ground(10, 20) - 200, 800, 800, 200};
    for (int k = 0; k < 6; ++k)
        EXPECT_FLOAT_EQ(box[k], expected[k]) << k;
}

TEST_F(Area, DrawsOnTheGroundInItsColourFadedAndOnlyWhileVisible)
{
    CVI_Area& area = Make(1000.0f, 300.0f, TVec2{});
    // Drops the calls recorded so far, so that the next comparison sees this draw alone.
    TakeCalls();
    area.PrepareRender();
    EXPECT_EQ(TakeCalls(), Calls{"ground mesh 64 plain"});
    EXPECT_EQ(device.groundColour, 0x80FF0000u);
    EXPECT_FLOAT_EQ(device.groundBias, -0.001f);
    EXPECT_EQ(device.groundVertices.size(), 64u);
    EXPECT_EQ(device.groundIndices.size(), 192u);

    area.fade.value = 0.5f;
    area.PrepareRender();
    // The fade scales only the alpha: 0x80 × 0.5 = 0x40.
    EXPECT_EQ(device.groundColour, 0x40FF0000u);

    TakeCalls();
    area.visible = 0;
    area.PrepareRender();
    EXPECT_TRUE(TakeCalls().empty());
}

TEST_F(Area, FillsItsOwnBuffersOnItsFirstDrawAndAgainOnlyAfterItWasMovedOrResized)
{
    CVI_Area& area = Make(1000.0f, 300.0f, TVec2{});
    // The rows run in order on one area, each starting from the state the last one left. Fills are
    // two vertices and six indices a segment: 40 segments give 80 and 240 and need new buffers,
    // while 8 segments give 16 and 48 and fit the ones already there.
    const struct
    {
        const char* what;
        std::function<void()> change;
        Calls fills;
        uint32_t made;
    } draws[] = {
        {"the first draw", [] {}, {"ground 64 192"}, 1},
        {"a steady draw", [] {}, {}, 0},
        {"faded", [&] { area.fade.value = 0.5f; }, {}, 0},
        {"moved",
         [&] {
             area.SetPosition2D(TVec2{500, 0});
         },
         {"ground 64 192"},
         0},
        {"a narrower ring", [&] { area.SetCurrentRadius(100.0f); }, {"ground 64 192"}, 0},
        {"more segments", [&] { area.SetSegments(40); }, {"ground 80 240"}, 1},
        {"fewer segments", [&] { area.SetSegments(8); }, {"ground 16 48"}, 0},
        {"a steady draw again", [] {}, {}, 0},
    };
    for (const auto& d : draws)
    {
        SCOPED_TRACE(d.what);
        d.change();
        device.fills.clear();
        // The device counts buffers over its whole life, so a row is judged by the difference.
        const uint32_t madeBefore = device.meshBuffersMade;
        area.PrepareRender();
        EXPECT_EQ(device.fills, d.fills);
        EXPECT_EQ(device.meshBuffersMade - madeBefore, d.made);
        EXPECT_EQ(TakeCalls().size(), 1u) << "drawn every time";
    }
    // What the last fill copied is the area's ring where it now stands.
    ASSERT_EQ(device.groundVertices.size(), 16u);
    // Vertex 1 is the outer point along +x: the centre moved to 500 plus the radius of 1000.
    EXPECT_NEAR(device.groundVertices[1].x, 1500.0f, kNear);
}

TEST_F(Area, ARecordReadsBackIntoAnotherArea)
{
    CVI_Area& written = Make(1500.0f, 200.0f, TVec2{700, 800}, 0);
    written.SetSegments(12);
    CByteBuffer bytes = Saved(written);
    // Without a texture the reference is one u32 0 and no kind: the colour follows at once.
    CBufferRecordStream peek(bytes, true);
    peek.ReadU32();
    EXPECT_EQ(peek.ReadU32(), 0u);
    EXPECT_EQ(peek.ReadU32(), 0x80FF0000u);
    EXPECT_EQ(bytes.WritePosition(), 4 + 4 + 4 + 8 + 8 + 1 + 4 + 4);

    CBufferRecordStream more(bytes, false);
    // A marker right behind the record; reading it after Load shows that Load took exactly the
    // record's own bytes.
    more.WriteU32(0xC0FFEEu);
    // The peek above moved the buffer's read position, so Load has to be put back to the start.
    bytes.SetReadPosition(0);
    CVI_Area read;
    CBufferRecordStream in(bytes, true);
    read.Load(in);
    EXPECT_FALSE(in.Failed());
    EXPECT_EQ(in.ReadU32(), 0xC0FFEEu);
    EXPECT_EQ(read.colour, 0x80FF0000u);
    EXPECT_EQ(read.position.x, 700.0f);
    EXPECT_EQ(read.position.y, 800.0f);
    EXPECT_EQ(read.radius, 1500.0f);
    EXPECT_EQ(read.CurrentRadius(), 200.0f);
    EXPECT_EQ(read.followGround, 0);
    EXPECT_EQ(read.Segments(), 12u);
    // Load makes the indices for the new segment count, 12 × 6 = 72, but leaves the vertices to
    // the next draw.
    EXPECT_EQ(read.Indices().size(), 72u);
    EXPECT_FALSE(read.Built());
    EXPECT_EQ(read.Texture(), nullptr);
}

TEST_F(Area, ADamagedRecordIsRefusedAndLeavesTheAreaAsItWas)
{
    struct TCase
    {
        const char* what;
        CByteBuffer bytes;
        bool accepted;
    };
    // Comparisons with a NaN are false, so a plain test for a negative radius would let it
    // through.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    TCase cases[] = {
        {"a name of 259 characters", Record(259, 1, 1, 32, 900.0f), true},
        {"a name of 260 characters", Record(260, 1, 1, 32, 900.0f), false},
        {"a name of four thousand million characters", HugeNameRecord(), false},
        {"an unknown texture kind", Record(10, 3, 1, 32, 900.0f), false},
        {"follow ground neither 0 nor 1", Record(0, 0, 2, 32, 900.0f), false},
        {"no segments", Record(0, 0, 1, 0, 900.0f), false},
        {"more segments than 16-bit indices reach", Record(0, 0, 1, 32768, 900.0f), false},
        {"a radius that is not a number", Record(0, 0, 1, 32, nan), false},
        {"a negative radius", Record(0, 0, 1, 32, -5.0f), false},
    };
    for (TCase& c : cases)
    {
        CVI_Area& area = Make(1000.0f, 300.0f, TVec2{1, 2});
        // Every value differs from the records' own, 16 segments against 32 and a radius of 1000
        // against 900, so a Load that stored some fields before failing would be seen.
        area.SetSegments(16);
        CBufferRecordStream in(c.bytes, true);
        area.Load(in);
        EXPECT_EQ(!in.Failed(), c.accepted) << c.what;
        if (c.accepted)
        {
            EXPECT_EQ(area.radius, 900.0f) << c.what;
            EXPECT_EQ(area.Segments(), 32u) << c.what;
            continue;
        }
        EXPECT_EQ(area.radius, 1000.0f) << c.what;
        EXPECT_EQ(area.CurrentRadius(), 300.0f) << c.what;
        EXPECT_EQ(area.Segments(), 16u) << c.what;
        EXPECT_EQ(area.colour, 0x80FF0000u) << c.what;
        EXPECT_EQ(area.position.x, 1.0f) << c.what;
    }

    // A record cut short anywhere is refused the same way.
    const CByteBuffer whole = Record(0, 0, 1, 32, 900.0f);
    // The whole record is 37 bytes, so this tries every length from 0 to 36, cutting between
    // fields as well as inside them.
    for (int32_t size = 0; size < whole.WritePosition(); ++size)
    {
        CByteBuffer cut = CByteBuffer::View(whole.Data(), size);
        CVI_Area& area = Make(1000.0f, 300.0f, TVec2{});
        CBufferRecordStream in(cut, true);
        area.Load(in);
        EXPECT_TRUE(in.Failed()) << size;
        EXPECT_EQ(area.radius, 1000.0f) << size;
    }
}
