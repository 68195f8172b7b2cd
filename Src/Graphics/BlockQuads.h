// Camera-facing quads textured from a texture block (the sprites of the world): the
// block's picture loaded on first use, sampled with linear filtering and clamped edges, drawn
// through the sprites shader with the shared quad indices, in world space. The edges go back to
// wrapping afterwards.
#pragma once

#include "Platform/RenderDevice.h"

#include <cstdint>

class CGraphicsMgr;
struct TTexBlock;

// Draws `quads` quads (four vertices each, from vertex `firstVertex` of `vb`) with the block's
// picture (none when the block is null).
void DrawBlockQuads(CGraphicsMgr& graphics, TTexBlock* block, Platform::CRenderVertexBuffer* vb, uint32_t stride,
                    uint32_t quads, uint32_t format, uint32_t firstVertex = 0);
