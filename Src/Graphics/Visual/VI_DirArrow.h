// The direction arrow (`CVI_DirArrow`): a small flat arrow along the visual's +x that shows a
// facing, grown with the camera's size factor and held above the ground. Every direction arrow
// draws one shared shape (seven vertices, five triangles) that the world device keeps, built
// once when the graphic world starts; an arrow's length and colour go to the shader per draw,
// so no arrow ever changes the shape.
#pragma once

#include "Graphics/Visual/Visual.h"

#include <cstdint>

class CGRWorldDevice;

class CVI_DirArrow final : public CVisual
{
public:
    CVI_DirArrow() = default;

    using CVisual::Init;
    // Colour and size; visible; the length factor (size - 0.55) x 2.2222223, at least -0.3; 0.
    int Init(uint32_t colour, float size);
    // Hands the shared shape to the device: the graphic world does it once as it starts.
    static void BuildSharedShape(CGRWorldDevice& device);
    // Stores the alpha and puts it in the colour's alpha (the shared shape stays as it is).
    void SetAlpha(float alpha) override;
    // The base steps, then the shape's shadow 50 below the arrow and the arrow itself.
    void PrepareRender() override;

    uint32_t colour = 0xFF00FF00u;
    float lengthFactor = 0.0f;
    float size = 0.0f;
};
