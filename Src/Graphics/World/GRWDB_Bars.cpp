/*
 * Gathers the bars of all entries into two shared vertex arrays and draws them in one call, making
 * more room first if the total needs it.
 */
#include "Graphics/World/GRWDB_Bars.h"

#include "Graphics/Visual/VI_Bar2D.h"

void CGRWDB_Bars::Draw(CGRWorldDevice& device)
{
    uint32_t total = 0;
    for (const TGRWEntry& entry : entries)
        total += static_cast<const CVI_Bar2D*>(entry.visual)->BarCount();
    // Capacity counts bars, not vertices. The old buffers are dropped so that larger ones are
    // created just below.
    if (total > capacity)
    {
        buffers.reset();
        capacity = total;
    }
    if (!buffers)
        buffers = device.CreateBarBuffers(capacity);
    fill.resize(size_t{capacity} * kBarFillVertices);
    outline.resize(size_t{capacity} * kBarOutlineVertices);
    size_t written = 0;
    for (const TGRWEntry& entry : entries)
    {
        auto* bars = static_cast<CVI_Bar2D*>(entry.visual);
        bars->WriteVertices(&fill[written * kBarFillVertices], &outline[written * kBarOutlineVertices]);
        written += bars->BarCount();
    }
    if (buffers && total > 0)
        device.DrawBars(*buffers, fill.data(), outline.data(), total);
    entries.clear();
    queued = 0;
}
