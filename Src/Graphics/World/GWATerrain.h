// The terrain layer (`CGWA_Terrain`, add-on 0) of the graphic world. Until the terrain tiles
// and their textures are drawn, it stands in for them: the world's bounds as one flat field of
// winter snow in the terrain pass, so the map has a ground under its visuals. Its simple-terrain
// switch mirrors the visualisation manager's terrainSwitch; the simple branch is taken when it
// or the manager's reduced scene is on (the stand-in draws the same snow in both branches).
#pragma once

#include "Graphics/World/GRWorldAddOn.h"

#include <cstdint>

class CGWA_Terrain final : public CGRWorldAddOn
{
public:
    // The snow's colour (ARGB).
    static constexpr uint32_t kSnowColour = 0xFFE8ECF0u;

    // Joins the terrain pass.
    int Init() override;
    // The world's bounds as flat snow at height 0.
    void Draw(int32_t pass) override;
    // Whether the drawing takes the simple branch: the switch, or the manager's reduced scene.
    bool SimpleBranch() const;

    uint8_t simpleTerrain = 0;
};
