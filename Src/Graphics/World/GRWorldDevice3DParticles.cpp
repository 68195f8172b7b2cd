// The world device's part in the particle decals: the picture their frames come from.
#include "Graphics/Device3D.h"
#include "Graphics/TexBlockMgr.h"
#include "Graphics/World/GRWorldDevice3D.h"

void CGRWorldDevice3D::SetDecalPicture(TTexBlock* block)
{
    if (block && !block->texture && !block->dynamic)
        block->LoadTexture(m_device);
    m_device.SetTexture(0, block ? block->texture : nullptr);
    m_device.SetSamplerFiltering(0, true);
    m_device.SetClampAddressing(0);
}
