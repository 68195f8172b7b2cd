/*
 * Tests debug objects that keep their primitives between frames and turn them into device buffers
 * only when needed. CDebugDrawMgr creates the objects and hands them to a CSDODevice in
 * DrawObjects; the recording device here logs each fill and draw as a short string. Comparing that
 * log shows both the order of the calls and whether a buffer was made, refilled or simply drawn
 * again.
 */
#include "DevTools/DebugObjects.h"
#include "DevTools/DebugDrawMgr.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// A device that records each buffer it makes or refills (its primitives) and each draw.
class CRecordingSDODevice final : public CSDODevice
{
public:
    class CBuffer final : public CSDOBuffer
    {
    public:
        uint32_t primitives = 0;
        bool triangles = false;
    };
    // An empty slot means a first build and is logged as "buffer"; a filled one is logged as
    // "refill" and its buffer is used again. The log line has to be written before the slot is
    // filled, or every call would read as a refill.
    void FillBuffer(std::unique_ptr<CSDOBuffer>& slot, const TVec3*, const uint32_t*, uint32_t primitives,
                    bool triangles) override
    {
        calls.push_back(std::string(triangles ? "triangle" : "line") + (slot ? " refill " : " buffer ") +
                        std::to_string(primitives));
        if (!slot)
            slot = std::make_unique<CBuffer>();
        // The cast holds because the slots this device is given contain only buffers it made
        // itself.
        auto& buffer = static_cast<CBuffer&>(*slot);
        buffer.primitives = primitives;
        buffer.triangles = triangles;
    }
    void DrawBuffer(CSDOBuffer& buffer) override
    {
        calls.push_back("draw " + std::to_string(static_cast<CBuffer&>(buffer).primitives));
    }
    std::vector<std::string> calls;
};
} // namespace

TEST(DebugObjects, EachKindBuildsItsBufferOnceAndRedrawsIt)
{
    CDebugDrawMgr debug;
    int32_t linesId = 0, trisId = 0, indexedId = 0;
    TSDO* lines = debug.CreateObject(SDO_3DLINES, &linesId);
    TSDO* tris = debug.CreateObject(SDO_3DTRIS, &trisId);
    TSDO* indexed = debug.CreateObject(SDO_3DILINES, &indexedId);
    ASSERT_TRUE(lines && tris && indexed);
    EXPECT_EQ(debug.CreateObject(1), nullptr) << "kind 1 is no object";
    lines->AddCircle(10.0f, {0, 0, 0}, 8, 0xFFFFFFFFu);
    lines->AddTriangle({}, {}, {}, 0); // lines take no triangles
    tris->AddTriangle({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 0);
    EXPECT_EQ(indexed->AddPoint({0, 0, 0}, 0), 0);
    EXPECT_EQ(indexed->AddPoint({5, 0, 0}, 0), 1);
    indexed->AddIndexPair(0, 1);
    indexed->AddIndexPair(1, 7); // past the points: dropped
    EXPECT_EQ(indexed->PointCount(), 2u);
    // The circle's eight lines do not count as points here; PointCount stays 0 for this kind.
    EXPECT_EQ(lines->PointCount(), 0u);

    CRecordingSDODevice device;
    debug.DrawObjects(device);
    debug.DrawObjects(device);
    // Objects draw in the order they were created. The first pass fills and draws each one; the
    // second only draws. The indexed object has one line because the pair (1, 7) was refused.
    const std::vector<std::string> expected = {"line buffer 8", "draw 8",        "triangle buffer 1",
                                               "draw 1",        "line buffer 1", "draw 1",
                                               "draw 8",        "draw 1",        "draw 1"};
    EXPECT_EQ(device.calls, expected);
    EXPECT_EQ(lines->Builds(), 1u);

    // A primitive added later rebuilds that object once; a hidden object draws nothing.
    device.calls.clear();
    // The circle's 8 lines and this one make 9, all sent again in a single refill.
    lines->AddLine({0, 0, 0}, {0, 0, 9}, 0);
    debug.ShowLineObject(trisId, false);
    debug.DrawObjects(device);
    debug.DrawObjects(device);
    EXPECT_EQ(device.calls, (std::vector<std::string>{"line refill 9", "draw 9", "draw 1", "draw 9", "draw 1"}));
    EXPECT_EQ(lines->Builds(), 2u);
    debug.DeleteObject(linesId);
    EXPECT_EQ(debug.ObjectCount(), 2u);
}

TEST(DebugObjects, ALineObjectTakesNewLinesIntoTheBufferItHas)
{
    CDebugDrawMgr debug;
    // Three points and two index pairs, 0-1 and 1-2, make two lines.
    const int32_t id = debug.CreateLineObject({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, {0, 1, 1, 2}, 0xFFFFFF00u);
    CRecordingSDODevice device;
    debug.DrawObjects(device);
    EXPECT_TRUE(debug.ReplaceLineObject(id, {{0, 0, 0}, {2, 0, 0}}, {0, 1}, 0xFFFFFF00u));
    debug.DrawObjects(device);
    debug.DrawObjects(device);
    // Replacing with nothing succeeds and keeps the object, but the next DrawObjects neither
    // refills nor draws.
    EXPECT_TRUE(debug.ReplaceLineObject(id, {}, {}, 0xFFFFFF00u));
    debug.DrawObjects(device);
    EXPECT_EQ(device.calls, (std::vector<std::string>{"line buffer 2", "draw 2", "line refill 1", "draw 1", "draw 1"}))
        << "an emptied object draws nothing";
    const auto* lines = dynamic_cast<const TSDO_3DILines*>(debug.Object(id));
    ASSERT_NE(lines, nullptr);
    EXPECT_TRUE(lines->Points().empty());
    EXPECT_EQ(debug.ObjectCount(), 1u);
    // No object has this id, so nothing is replaced or created.
    EXPECT_FALSE(debug.ReplaceLineObject(id + 1, {{0, 0, 0}}, {}, 0));
}
