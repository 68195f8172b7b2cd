// The forest layer (`CGWA_Forest`, add-on 1) of the graphic world: it draws in the forest pass
// and casts its shadows in the shadow pass. Until the forests are planted it holds no trees and
// draws nothing, but it already takes its two places in the pass order.
#pragma once

#include "Graphics/World/GRWorldAddOn.h"

class CGWA_Forest final : public CGRWorldAddOn
{
public:
    // Joins the forest pass, then the shadow pass.
    int Init() override;
};
