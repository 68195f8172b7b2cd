/*
 * Works out an order arrow's colour, faded while its visual pulses, and its size factor from the
 * world camera.
 */
#include "Graphics/Visual/ArrowLook.h"

#include "Base/Color.h"
#include "Graphics/Camera.h"
#include "Graphics/Visual/Visual.h"
#include "Graphics/World/GRWorld.h"

namespace
{
constexpr uint32_t kRgbMask = 0x00FFFFFFu;
} // namespace

uint32_t ArrowColourWithAlpha(uint32_t colour, float alpha)
{
    // Packing zero colours leaves just the alpha byte, which fills the one the mask cleared.
    return (colour & kRgbMask) | PackColorARGB(alpha, 0.0f, 0.0f, 0.0f);
}

uint32_t ArrowDrawColour(const CVisual& visual, uint32_t colour)
{
    if (!visual.pulseOn)
        return colour;
    const float alpha = static_cast<float>(colour >> 24) / 255.0f;
    return ArrowColourWithAlpha(colour, alpha * visual.pulseFactor);
}

float ArrowSizeFactor()
{
    return g_pGRWorld ? g_pGRWorld->Camera().ZoomScale() : 1.0f;
}
