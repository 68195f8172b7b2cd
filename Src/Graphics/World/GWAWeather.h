// The weather layer (`CGWA_Weather`, add-on 3) of the graphic world: rain, snow and fog drawn
// over everything else in the last pass. Until the weather effects land it draws nothing, but it
// already takes its place in the pass order. It draws only while the visualisation manager's
// weather switch is on.
#pragma once

#include "Graphics/World/GRWorldAddOn.h"

class CGWA_Weather final : public CGRWorldAddOn
{
public:
    // Joins the weather pass.
    int Init() override;
    // Counts the frames its current effect ran in, none while the weather is switched off.
    void Draw(int32_t pass) override;

    uint32_t drawnPasses = 0;
};
