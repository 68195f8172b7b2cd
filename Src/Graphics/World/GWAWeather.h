// The weather layer (`CGWA_Weather`, add-on 3) of the graphic world: rain, snow and fog drawn
// over everything else in the last pass. Until the weather effects land it draws nothing, but it
// already takes its place in the pass order.
#pragma once

#include "Graphics/World/GRWorldAddOn.h"

class CGWA_Weather final : public CGRWorldAddOn
{
public:
    // Joins the weather pass.
    int Init() override;
};
