// The world device's ground marks: area and marker meshes and the decal clusters' buffers.
#include "Graphics/World/GRWorldDevice3D.h"

void CGRWorldDevice3D::DrawGroundMesh(const TGroundVertex*, uint32_t, const uint16_t*, uint32_t, CTexture*, uint32_t,
                                      float)
{
}

std::unique_ptr<CGRWBuffer> CGRWorldDevice3D::CreateDecalBuffer(uint32_t)
{
    return nullptr;
}

bool CGRWorldDevice3D::RestoreDecalBuffer(CGRWBuffer&)
{
    return false;
}

void CGRWorldDevice3D::UploadDecals(CGRWBuffer&, const TSpriteVertex*, uint32_t, uint32_t)
{
}

void CGRWorldDevice3D::DrawDecals(CGRWBuffer&, uint32_t, uint32_t, float)
{
}
