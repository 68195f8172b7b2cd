// What the player sees of the supply network (`CSupplyDisplay`): crates along the roads that carry
// supplies for the local side, thinned out as the camera rises; the supply texture the terrain
// drapes, coloured by domination and supply; the pixels of the supplies minimap layer. It reads
// the network, the roads and the domination and changes nothing of the rules.
#pragma once

#include <cstdint>

class CSupplyNetwork;

class CSupplyDisplay
{
public:
    void CreateRoadIcons(CSupplyNetwork& network);
    void UpdateRoadOverlay(CSupplyNetwork& network, bool force);
    void UpdateTexture(CSupplyNetwork& network);
};
