// The one-image representation (`CRepr_Sprite`, TYPE "SPRITE"): a flag, an arm symbol, a marker,
// a warning or supply icon drawn as a camera-facing image of a texture block (TEXBLOCK, IMAGE)
// above the entity. IMAGE2 is the map-symbol style the user's marker option asks for; the
// visualisation manager switches between the two when the option changes. Placed by the common
// position rule, so it keeps its screen size and offset at every zoom; fades over 1.0 s when
// FADE is set. An aspect with ALPHAVARCAM shades the image by its depth from the camera (the
// second image too unless ALLOW_ALPHAVARCAM_TO_ALT_IMAGE is NO). The sprite belongs to the
// graphic world (see CReprSpriteVisual).
#pragma once

#include "Game/Ent/Repr/Repr.h"
#include "Game/Ent/Repr/ReprSpriteVisual.h"

#include <cstdint>
#include <string>

struct TTexBlock;
struct TTexEntry;

class CRepr_Sprite final : public CRepr
{
public:
    static constexpr int32_t kImageCount = 2;

    // The entry of a texture block with that name, or null (no block, no name, or absent).
    static TTexEntry* FindTexEntry(TTexBlock* block, const char* name);

    // The common keys, TEXBLOCK (else the aspect's), IMAGE and IMAGE2; the sprite of the image
    // the marker option picks, hidden; the image sizes of the aspect. The warning, shootable,
    // surrender, adjacency and supply sprites start disabled (their owner switches them). 0, or
    // 1 with Error().
    int32_t Init(const TDtbNode* node) override;
    // Moves the sprite to the position rule's point.
    void Place() override;
    // The common rule; a fade over 1.0 s when FADE is set and the decision changed.
    void ApplyVisibility() override;
    // Its look follows only its container's look inputs and its own noted state.
    bool SteadyLook() const override { return true; }
    // The selection tint on the sprite.
    bool SetSelected(uint32_t value) override;
    // The sprite (the bars lay themselves out against the arm symbol).
    CVisual* MainVisual() const override;
    // Shows the first (0) or second (1) image with its size and its aspect's shading by camera
    // depth; the selection tint again.
    void SetImage(int32_t index);
    // The image the user's marker option asks for: IMAGE2 while it is on and IMAGE2 is given.
    int32_t ImageForMarkerOption() const;

    CReprSpriteVisual sprite;
    std::string texBlock;
    std::string imageNames[kImageCount];
    TTexEntry* images[kImageCount] = {nullptr, nullptr};
    // Each image's world size and whether its height is given (else the picture's proportion).
    float imageSizes[kImageCount][2] = {{0.0f, 0.0f}, {0.0f, 0.0f}};
    uint8_t imageHasHeight[kImageCount] = {0, 0};
    uint8_t useFirstImage = 1;
    // The aspect's shading by camera depth: near distance, value there, far distance, value there.
    uint8_t colourOn = 0;
    float colour[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    uint8_t secondImageColour = 1; // the shading applies to the second image too
};
