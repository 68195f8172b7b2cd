// The forest layer (`CGWA_Forest`, add-on 1) of the graphic world: it draws in the forest pass
// and casts its shadows in the shadow pass. Until the forests are planted it holds no trees and
// draws nothing, but it already takes its two places in the pass order. Nothing of it is drawn
// while the visualisation manager's reduced scene is on.
#pragma once

#include "Graphics/World/GRWorldAddOn.h"

class CGWA_Forest final : public CGRWorldAddOn
{
public:
    // Joins the forest pass, then the shadow pass.
    int Init() override;
    // Counts the passes it drew in, none while the scene is reduced.
    void Draw(int32_t pass) override;

    uint32_t drawnPasses = 0;
};
