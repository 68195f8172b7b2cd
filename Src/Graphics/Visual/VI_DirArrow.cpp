#include "Graphics/Visual/VI_DirArrow.h"

#include "Graphics/Shader.h"
#include "Graphics/Visual/ArrowLook.h"
#include "Graphics/World/GRWorld.h"
#include "Graphics/World/WorldClock.h"

#include <algorithm>

namespace
{
constexpr float kLengthOrigin = 0.55f;
constexpr float kLengthPerSize = 2.2222223f;
constexpr float kShortestLength = -0.3f;
// Per unit of the camera's size factor: the shape's scale and how high it is lifted.
constexpr float kScalePerSizeFactor = 1000.0f;
constexpr float kRisePerSizeFactor = 100.0f;
// The arrow stays this far above the ground; its shadow is drawn this far below it.
constexpr float kLeastClearance = 20.0f;
constexpr float kShadowDrop = 50.0f;

constexpr uint32_t kShaftShade = 0xFF3F3F3Fu;
constexpr uint32_t kTipShade = 0xFFFFFFFFu;

// A flat arrow along +x in unit space: the shaft (w 0 at its tail) and the head (w 1).
constexpr TDirArrowVertex kShapeVertices[7] = {
    {0.0f, -0.175f, 0.0f, 0.0f, kShaftShade},  {0.45f, -0.175f, 0.0f, 1.0f, kShaftShade},
    {0.45f, 0.175f, 0.0f, 1.0f, kShaftShade},  {0.0f, 0.175f, 0.0f, 0.0f, kShaftShade},
    {0.45f, -0.325f, 0.0f, 1.0f, kShaftShade}, {1.0f, 0.0f, 0.0f, 1.0f, kTipShade},
    {0.45f, 0.325f, 0.0f, 1.0f, kShaftShade},
};
constexpr uint16_t kShapeIndices[15] = {0, 1, 2, 0, 2, 3, 4, 5, 1, 1, 5, 2, 2, 5, 6};
} // namespace

int CVI_DirArrow::Init(uint32_t newColour, float newSize)
{
    colour = newColour;
    size = newSize;
    visible = 1;
    lengthFactor = std::max((newSize - kLengthOrigin) * kLengthPerSize, kShortestLength);
    return 0;
}

void CVI_DirArrow::BuildSharedShape(CGRWorldDevice& device)
{
    device.BuildDirArrowShape(kShapeVertices, kShapeIndices);
}

void CVI_DirArrow::SetAlpha(float newAlpha)
{
    CVisual::SetAlpha(newAlpha);
    colour = ArrowColourWithAlpha(colour, newAlpha);
}

void CVI_DirArrow::PrepareRender()
{
    CVisual::PrepareRender();
    if (!visible || !g_pGRWorld)
        return;
    const float k = ArrowSizeFactor();
    TMatrix4 shape = world;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 4; ++col)
            shape.At(row, col) *= k * kScalePerSizeFactor;
    const float height =
        std::max(shape.At(3, 2) + k * kRisePerSizeFactor, GroundHeightAt(position.x, position.y) + kLeastClearance);
    const uint32_t drawColour = ArrowDrawColour(*this, colour);
    CGRWorldDevice& device = g_pGRWorld->Device();
    shape.At(3, 2) = height - kShadowDrop;
    device.DrawDirArrow(shape, lengthFactor, drawColour, TECH_SHADOW);
    shape.At(3, 2) = height;
    device.DrawDirArrow(shape, lengthFactor, drawColour, TECH_DEFAULT);
}
