// The roads layer (`CGWA_Roads`, add-on 2) of the graphic world. The road builder makes it once
// the road graph exists and appends it to the world, so it comes after the layers the world
// makes itself. Until the roads are drawn it draws nothing, but it takes its place in the roads
// pass.
#pragma once

#include "Graphics/World/GRWorldAddOn.h"

class CGWA_Roads final : public CGRWorldAddOn
{
public:
    // Joins the roads pass.
    int Init() override;
};
