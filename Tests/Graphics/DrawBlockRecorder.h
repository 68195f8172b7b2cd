// A draw-block device that draws nothing and records what it was asked: buffers made and
// filled (with the vertices), clip rectangles, and draws in order. Its buffers can be "lost" as
// a device reset would lose them.
#pragma once

#include "Graphics/DrawBlocks.h"

#include <cstring>
#include <string>
#include <vector>

namespace GraphicsTest
{
// Lets tests inspect what the draw-block code asks of its device by keeping each request in a
// vector, in call order. A buffer enters the device's live list when constructed and leaves it
// when destroyed, so LoseBuffers can mark all existing buffers at once. The buffers hold a
// reference to that list, so they must be destroyed before the device. Tests usually run a frame,
// read the vectors, then call Reset before the next step.
class CRecordingBuffer final : public CDrawBlockBuffer
{
public:
    explicit CRecordingBuffer(std::vector<CRecordingBuffer*>& live) : m_live(live) { m_live.push_back(this); }
    ~CRecordingBuffer() override { std::erase(m_live, this); }
    bool Lost() const override { return lost; }
    bool lost = false;

private:
    std::vector<CRecordingBuffer*>& m_live;
};

// Only one of the two vectors gets data, chosen by the block's type. The block pointer is just an
// identity to compare.
struct TRecordedFill
{
    const TDrawBlock* block;
    std::vector<TVertex2DTex> textured;
    std::vector<TVertex2DColor> coloured;
};

// Layer, type and vertex count are copied at draw time, so they stay readable after the block
// changes or is deleted.
struct TRecordedDraw
{
    const TDrawBlock* block;
    int32_t type, layer;
    const TClipGroup* clip;
    int32_t vertices;
    EDrawBlockPrimitive primitive;
};

class CRecordingDevice final : public CDrawBlockDevice
{
public:
    std::unique_ptr<CDrawBlockBuffer> CreateBuffer(const TDrawBlock&, uint32_t vertices, uint32_t, uint32_t) override
    {
        created.push_back(vertices);
        return std::make_unique<CRecordingBuffer>(live);
    }
    int Fill(const TDrawBlock& block, CDrawBlockBuffer&, const void* data, uint32_t bytes) override
    {
        TRecordedFill fill{&block, {}, {}};
        if (block.Type() == DBT_QUAD || block.Type() == DBT_TEXT)
        {
            // The byte count must be a whole number of vertices, because the division rounds down
            // while the copy takes all bytes.
            fill.textured.resize(bytes / sizeof(TVertex2DTex));
            std::memcpy(fill.textured.data(), data, bytes);
        }
        else
        {
            fill.coloured.resize(bytes / sizeof(TVertex2DColor));
            std::memcpy(fill.coloured.data(), data, bytes);
        }
        fills.push_back(std::move(fill));
        return 0;
    }
    int ReserveQuads(int32_t quads) override
    {
        // Keeps the largest request, not the last one.
        reservedQuads = std::max(reservedQuads, quads);
        return 0;
    }
    void BeginBlocks() override { ++frames; }
    void EndBlocks() override {}
    int SetClip(const TClipGroup* group) override
    {
        clips.push_back(group);
        return 0;
    }
    void SetFiltering(bool linear) override { filtering.push_back(linear); }
    void RestoreTexture(TTexBlock&) override { ++restored; }
    int Draw(const TDrawBlock& block, EDrawBlockPrimitive primitive, Platform::CRenderTexture*) override
    {
        draws.push_back({&block, block.Type(), block.Layer(), block.Clip(), block.VertexCount(), primitive});
        return 0;
    }

    // Every buffer is released, as before a device reset.
    void LoseBuffers()
    {
        // Only sets the flag; buffers stay listed until their owner destroys them.
        for (CRecordingBuffer* buffer : live)
            buffer->lost = true;
    }
    // Forgets what was recorded.
    void Reset()
    {
        // The live list is kept because its buffers still exist, and the three counters keep
        // running across resets.
        created.clear();
        fills.clear();
        draws.clear();
        clips.clear();
        filtering.clear();
    }
    // Fills of one block.
    size_t FillsOf(const TDrawBlock* block) const
    {
        size_t n = 0;
        for (const TRecordedFill& f : fills)
            n += f.block == block;
        return n;
    }

    std::vector<CRecordingBuffer*> live;
    std::vector<uint32_t> created;
    std::vector<TRecordedFill> fills;
    std::vector<TRecordedDraw> draws;
    std::vector<const TClipGroup*> clips;
    std::vector<bool> filtering;
    int32_t reservedQuads = 0;
    int frames = 0;
    int restored = 0;
};
} // namespace GraphicsTest
