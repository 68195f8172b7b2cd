// The graphic world's draw batches (`CGRWDrawBlock`): per pass, at most one block per type and
// key collects the entries of this frame's visuals and draws them in one go after the pass has
// prepared. Four kinds: default (each visual draws itself), sprites (one texture block's
// camera-facing quads), 3D model (copies of one static model through the shader's 40 matrix
// slots) and bars (screen-space status bars). The world owns its blocks until it is destroyed;
// entries live for one pass of one frame. Buffers only grow. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class CVisual;
class CGRWorldDevice;

// The block types.
enum EGRWBlockType : int32_t
{
    GRWDB_DEFAULT = 0,
    GRWDB_SPRITES = 1,
    GRWDB_3DMODEL = 2,
    GRWDB_BARS = 3,
};

struct TGRWEntry
{
    CVisual* visual = nullptr;
    uint32_t param = 0;
};

class CGRWDrawBlock
{
public:
    virtual ~CGRWDrawBlock() = default;
    // Draws the entries, then empties them and clears the queued byte.
    virtual void Draw(CGRWorldDevice& device) = 0;

    int32_t pass = 0;
    int32_t type = -1;
    std::vector<TGRWEntry> entries;
    uint8_t queued = 0;
};

// Each entry's visual draws itself with the entry's parameter.
class CGRWDB_Default final : public CGRWDrawBlock
{
public:
    void Draw(CGRWorldDevice& device) override;
};

// The block of a type (0 to 3) with empty entries, pass 0 and queued clear; null for another type.
std::unique_ptr<CGRWDrawBlock> CreateDrawBlock(int32_t type);
