#include "Graphics/World/GRWDrawBlock.h"

#include "Graphics/Visual/Visual.h"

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
    default:
        return nullptr;
    }
    block->type = type;
    return block;
}
