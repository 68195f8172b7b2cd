/*
 * Writes one quad per entry into a shared vertex array and draws them all with the bound texture
 * block, which stays in use from Bind to destruction.
 */
#include "Graphics/World/GRWDB_Sprites.h"

#include "Graphics/GraphicsMgr.h"
#include "Graphics/TexBlockMgr.h"
#include "Graphics/Visual/VI_Sprite2D.h"

CGRWDB_Sprites::~CGRWDB_Sprites()
{
    if (texBlock && g_pGraphicsMgr && g_pGraphicsMgr->TexBlocks())
        g_pGraphicsMgr->TexBlocks()->DropUse(*texBlock);
}

// Each call takes a use and the destructor drops only one, so bind a block once.
void CGRWDB_Sprites::Bind(TTexBlock* block)
{
    texBlock = block;
    if (texBlock && g_pGraphicsMgr && g_pGraphicsMgr->TexBlocks())
        g_pGraphicsMgr->TexBlocks()->AddUse(*texBlock);
    vertices.resize(capacity);
}

void CGRWDB_Sprites::Draw(CGRWorldDevice& device)
{
    // Room is counted in vertices: the initial 12288 hold 3072 sprites.
    const auto needed = static_cast<uint32_t>(entries.size() * 4);
    if (needed > capacity)
    {
        buffer.reset();
        capacity = needed;
    }
    if (!buffer)
        buffer = device.CreateSpriteBuffer(capacity);
    vertices.resize(capacity);
    for (size_t i = 0; i < entries.size(); ++i)
        static_cast<CVI_Sprite2D*>(entries[i].visual)->WriteVertices(&vertices[i * 4]);
    if (buffer && !entries.empty())
        device.DrawSprites(*buffer, texBlock, vertices.data(), static_cast<uint32_t>(entries.size()));
    entries.clear();
    queued = 0;
}
