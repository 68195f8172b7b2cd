// The graphic world's factories of the ground marks: zone areas, the selection marker and the
// decal clusters. Each constructs the kind, gives it its type code, sets it up, links it into
// its pass and places it.
#include "Graphics/Visual/VI_Area.h"
#include "Graphics/Visual/VI_DecalsCluster.h"
#include "Graphics/Visual/VI_SelectionMarker.h"
#include "Graphics/World/GRWorld.h"

CVI_Area* CGRWorld::CreateArea(uint32_t colour, float radius, const TVec2& centre, int* result)
{
    auto* visual = new CVI_Area();
    visual->colour = colour;
    visual->SetRadius(radius);
    const int outcome = visual->ResetGeometry();
    if (result)
        *result = outcome;
    LinkVisual(visual);
    visual->SetPosition2D(centre);
    return visual;
}

CVI_Area* CGRWorld::CreateAreaAt(const TAreaDesc& desc)
{
    auto* visual = new CVI_Area();
    visual->colour = desc.colour;
    visual->followGround = desc.followGround ? 1 : 0;
    visual->SetRadius(desc.radius);
    visual->SetCurrentRadius(desc.currentRadius);
    visual->SetTexture(desc.texture.c_str());
    visual->SetSegments(desc.segments);
    LinkVisual(visual);
    visual->SetPosition2D(desc.centre);
    return visual;
}

CVI_SelectionMarker* CGRWorld::CreateSelectionMarker()
{
    auto* visual = new CVI_SelectionMarker();
    visual->Init();
    visual->LoadTexture();
    LinkVisual(visual);
    return visual;
}

CVI_DecalsCluster* CGRWorld::CreateDecalsCluster(int32_t layer, int32_t second)
{
    auto* visual = new CVI_DecalsCluster();
    visual->typeCode = VT_DECALS_CLUSTER;
    visual->InitCluster(layer, second);
    LinkVisual(visual);
    return visual;
}
