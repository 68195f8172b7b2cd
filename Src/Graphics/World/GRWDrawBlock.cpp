/*
 * Holds the block whose visuals render themselves in entry order, and the factory that makes a
 * block from its type number.
 */
#include "Graphics/World/GRWDrawBlock.h"

#include "Graphics/Visual/Visual.h"
#include "Graphics/World/GRWDB_3DModel.h"
#include "Graphics/World/GRWDB_Bars.h"
#include "Graphics/World/GRWDB_Sprites.h"

void CGRWDB_Default::Draw(CGRWorldDevice& /*device*/)
{
    for (const TGRWEntry& entry : entries)
        entry.visual->Render(entry.param);
    entries.clear();
    queued = 0;
}

std::unique_ptr<CGRWDrawBlock> CreateDrawBlock(int32_t type)
{
    std::unique_ptr<CGRWDrawBlock> block;
    switch (type)
    {
    case GRWDB_DEFAULT:
        block = std::make_unique<CGRWDB_Default>();
        break;
    case GRWDB_SPRITES:
        block = std::make_unique<CGRWDB_Sprites>();
        break;
    case GRWDB_3DMODEL:
        block = std::make_unique<CGRWDB_3DModel>();
        break;
    case GRWDB_BARS:
        block = std::make_unique<CGRWDB_Bars>();
        break;
    default:
        return nullptr;
    }
    // A new block's type is -1 until set here. Sprite and 3D-model blocks still need their Bind,
    // and the pass is left for the caller to set.
    block->type = type;
    return block;
}
