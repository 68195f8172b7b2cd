// The world device's order arrows: ribbons and the direction arrows' shared shape.
#include "Graphics/World/GRWorldDevice3D.h"

void CGRWorldDevice3D::DrawRibbon(const TRibbonVertex*, uint32_t, const uint16_t*, uint32_t, uint32_t, float, uint32_t,
                                  int32_t)
{
}

void CGRWorldDevice3D::BuildDirArrowShape(const TDirArrowVertex*, const uint16_t*)
{
}

void CGRWorldDevice3D::DrawDirArrow(const TMatrix4&, float, uint32_t, int32_t)
{
}
