// Square render-target textures reused from frame to frame: five size classes (32, 64, 128, 256
// and 512 texels), each a vector of items threaded on a free list and an in-use list. An item
// handed out by Acquire stays in use while its holder draws with it (setting lastUseFrame);
// RecycleUnused puts every item not used in the current frame back on its class's free list.
// Item textures live in the device's default pool: the device releases and nulls them before a
// reset, and the next Acquire of the item makes a new one. The pool owns its items.
#pragma once

#include "Platform/RenderDevice.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class CDevice3D;

inline constexpr int kRenderTargetClasses = 5;

// The size class of a side: 32 -> 0, 64 -> 1, 128 -> 2, 256 -> 3, 512 -> 4; any other -> 2.
int TextureSizeToIndex(uint32_t size);

struct TRenderTargetItem
{
    Platform::CRenderTexture* texture = nullptr; // null until first needed
    int32_t next = -1;                           // next item of its list in the class, -1 at the end
    int32_t lastUseFrame = -1;                   // set by the holder in every frame it draws with it
    const void* owner = nullptr;                 // the holder; null while free
};

class CRenderTargetPool
{
public:
    explicit CRenderTargetPool(CDevice3D& device);
    ~CRenderTargetPool();
    CRenderTargetPool(const CRenderTargetPool&) = delete;
    CRenderTargetPool& operator=(const CRenderTargetPool&) = delete;

    // An item of the size class for `owner`: the first free one, else a new one; its texture
    // is created when it has none. Null for a class outside 0..4 or when the texture cannot be
    // made.
    TRenderTargetItem* Acquire(int sizeClass, const void* owner);
    // Once a frame: every in-use item whose lastUseFrame is not `currentFrame` becomes free.
    void RecycleUnused(int32_t currentFrame);

    int32_t FreeHead(int sizeClass) const { return m_freeHead[sizeClass]; }
    int32_t UsedHead(int sizeClass) const { return m_usedHead[sizeClass]; }
    const TRenderTargetItem& Item(int sizeClass, int32_t index) const { return *m_items[sizeClass][index]; }
    size_t ItemCount(int sizeClass) const { return m_items[sizeClass].size(); }

private:
    CDevice3D& m_device;
    std::array<std::vector<std::unique_ptr<TRenderTargetItem>>, kRenderTargetClasses> m_items;
    std::array<int32_t, kRenderTargetClasses> m_freeHead;
    std::array<int32_t, kRenderTargetClasses> m_usedHead;
};
