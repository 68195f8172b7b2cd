/*
 * Hands out square render targets by size class and takes idle ones back, moving items between two
 * index-linked lists per class. Acquire pushes an item onto the in-use list but does not stamp
 * lastUseFrame; the holder must do so before the next RecycleUnused, or the item is freed.
 */
#include "Graphics/RenderTargetPool.h"

#include "Graphics/Device3D.h"

namespace
{
constexpr uint32_t kClassSides[kRenderTargetClasses] = {32, 64, 128, 256, 512};
} // namespace

int TextureSizeToIndex(uint32_t size)
{
    for (int i = 0; i < kRenderTargetClasses; ++i)
        if (kClassSides[i] == size)
            return i;
    return 2;
}

CRenderTargetPool::CRenderTargetPool(CDevice3D& device) : m_device(device)
{
    m_freeHead.fill(-1);
    m_usedHead.fill(-1);
}

CRenderTargetPool::~CRenderTargetPool()
{
    for (auto& items : m_items)
        for (auto& item : items)
        {
            if (item->texture)
                item->texture->Release();
            item->texture = nullptr;
            // Unregistering uses the address of the texture pointer, so it must happen while the
            // item still exists.
            m_device.UnregisterDefaultPoolResource(0, &item->texture);
        }
}

TRenderTargetItem* CRenderTargetPool::Acquire(int sizeClass, const void* owner)
{
    if (sizeClass < 0 || sizeClass >= kRenderTargetClasses)
        return nullptr;
    auto& items = m_items[sizeClass];
    int32_t index = m_freeHead[sizeClass];
    if (index >= 0)
        m_freeHead[sizeClass] = items[index]->next;
    else
    {
        index = static_cast<int32_t>(items.size());
        items.push_back(std::make_unique<TRenderTargetItem>());
        // The device keeps this address. Items are held by unique_ptr so that it stays valid when
        // the vector grows.
        m_device.RegisterDefaultPoolResource(0, &items.back()->texture);
    }
    TRenderTargetItem& item = *items[index];
    item.next = m_usedHead[sizeClass];
    m_usedHead[sizeClass] = index;
    item.owner = owner;
    const uint32_t side = kClassSides[sizeClass];
    // A nonzero result means failure. The item stays on the in-use list until RecycleUnused frees
    // it.
    if (!item.texture && m_device.CreateRenderTargetTexture(side, side, &item.texture))
        return nullptr;
    return &item;
}

void CRenderTargetPool::RecycleUnused(int32_t currentFrame)
{
    for (int c = 0; c < kRenderTargetClasses; ++c)
    {
        auto& items = m_items[c];
        int32_t* link = &m_usedHead[c];
        while (*link >= 0)
        {
            TRenderTargetItem& item = *items[*link];
            // Copied first, because unlinking overwrites *link, which held the index.
            const int32_t index = *link;
            if (item.lastUseFrame == currentFrame)
            {
                link = &item.next;
                continue;
            }
            *link = item.next;
            item.owner = nullptr;
            item.next = m_freeHead[c];
            m_freeHead[c] = index;
        }
    }
}
