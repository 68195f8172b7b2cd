// The graphic world's factories of the order arrows: each constructs the kind, gives it its type
// code, sets it up, links it into its pass and files it in the grid.
#include "Graphics/Visual/VI_DirArrow.h"
#include "Graphics/Visual/VI_MoveArrow.h"
#include "Graphics/Visual/VI_RoadArrow.h"
#include "Graphics/World/GRWorld.h"

CVI_MoveArrow* CGRWorld::CreateMoveArrow(const TVec2& from, const TVec2& to, uint32_t colour)
{
    auto* visual = new CVI_MoveArrow();
    visual->typeCode = VT_MOVEARROW;
    // Init lays the arrow out and places it on its ends.
    visual->Init(from, to, colour);
    LinkVisual(visual);
    return visual;
}

CVI_RoadArrow* CGRWorld::CreateRoadArrow(uint32_t colour)
{
    auto* visual = new CVI_RoadArrow();
    visual->typeCode = VT_ROADARROW;
    visual->Init(colour);
    LinkVisual(visual);
    visual->SetPosition(TVec3{});
    return visual;
}

CVI_DirArrow* CGRWorld::CreateDirArrow(uint32_t colour, float size)
{
    auto* visual = new CVI_DirArrow();
    visual->typeCode = VT_DIRARROW;
    visual->Init(colour, size);
    LinkVisual(visual);
    visual->SetPosition(TVec3{});
    return visual;
}
