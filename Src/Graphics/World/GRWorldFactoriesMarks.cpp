// The graphic world's factories of the ground marks: zone areas, the selection marker and the
// decal clusters. Each constructs the kind, gives it its type code, sets it up, links it into
// its pass and places it.
#include "Graphics/Visual/VI_DecalsCluster.h"
#include "Graphics/World/GRWorld.h"

CVI_DecalsCluster* CGRWorld::CreateDecalsCluster(int32_t layer, int32_t second)
{
    auto* visual = new CVI_DecalsCluster();
    visual->typeCode = VT_DECALS_CLUSTER;
    visual->InitCluster(layer, second);
    LinkVisual(visual);
    return visual;
}
