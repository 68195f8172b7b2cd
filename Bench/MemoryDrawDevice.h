// A draw-block device for the benchmarks: it copies each block's vertices into memory as an
// upload would and draws nothing, so a flush costs what the program's flush costs on the CPU.
#pragma once

#include "Graphics/DrawBlocks.h"

#include <cstring>
#include <memory>
#include <vector>

class CMemoryBuffer final : public CDrawBlockBuffer
{
public:
    bool Lost() const override { return false; }
    std::vector<uint8_t> bytes;
};

// Uploads into memory; draws nothing.
class CMemoryDevice final : public CDrawBlockDevice
{
public:
    std::unique_ptr<CDrawBlockBuffer> CreateBuffer(const TDrawBlock&, uint32_t vertices, uint32_t stride,
                                                   uint32_t) override
    {
        auto buffer = std::make_unique<CMemoryBuffer>();
        buffer->bytes.resize(size_t{vertices} * stride);
        return buffer;
    }
    int Fill(const TDrawBlock&, CDrawBlockBuffer& buffer, const void* data, uint32_t bytes) override
    {
        std::memcpy(static_cast<CMemoryBuffer&>(buffer).bytes.data(), data, bytes);
        return 0;
    }
    int ReserveQuads(int32_t) override { return 0; }
    void BeginBlocks() override {}
    void EndBlocks() override {}
    int SetClip(const TClipGroup*) override { return 0; }
    void SetFiltering(bool) override {}
    void RestoreTexture(TTexBlock&) override {}
    int Draw(const TDrawBlock&, EDrawBlockPrimitive, Platform::CRenderTexture*) override { return 0; }
};
