// The sprites draw block (`CGRWDB_Sprites`): every sprite of one texture block in one pass,
// written as camera-facing quads into one vertex copy and drawn in one go with the block's
// picture. Holds one use of its texture block (its texture stays loaded while the block lives).
// Its buffer starts at 12288 vertices and grows to four per entry when a frame needs more.
#pragma once

#include "Graphics/World/GRWDrawBlock.h"
#include "Graphics/World/GRWorldDevice.h"

#include <cstdint>
#include <memory>
#include <vector>

struct TTexBlock;

class CGRWDB_Sprites final : public CGRWDrawBlock
{
public:
    static constexpr uint32_t kInitialVertices = 12288;

    // Drops the use of its texture block.
    ~CGRWDB_Sprites() override;
    // Keys the block on a texture block and takes a use of it (null: none).
    void Bind(TTexBlock* block);
    // Each entry's sprite writes its four vertices; one draw of them all.
    void Draw(CGRWorldDevice& device) override;

    TTexBlock* texBlock = nullptr;
    uint32_t capacity = kInitialVertices; // vertices
    std::vector<TSpriteVertex> vertices;
    std::unique_ptr<CGRWBuffer> buffer;
};
