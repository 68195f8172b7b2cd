// The bars draw block (`CGRWDB_Bars`): every bars visual of a pass, written as screen-space fill
// quads (eight vertices a bar) and border lines (four a bar) into two vertex copies and drawn in
// one go. Room starts at 1024 bars and grows, once, to the total of a frame that needs more; a
// later frame with fewer bars keeps the larger buffers.
#pragma once

#include "Graphics/World/GRWDrawBlock.h"
#include "Graphics/World/GRWorldDevice.h"

#include <cstdint>
#include <memory>
#include <vector>

class CGRWDB_Bars final : public CGRWDrawBlock
{
public:
    static constexpr uint32_t kInitialBars = 1024;

    // Each entry's bars write their vertices in entry order; one draw of them all.
    void Draw(CGRWorldDevice& device) override;

    uint32_t capacity = kInitialBars;
    std::vector<TBarVertex> fill, outline;
    std::unique_ptr<CGRWBuffer> buffers;
};
