// The picture of a widget: one textured quad and the texture-block pictures ("looks") it may
// show. Every look is one counted use of its texture block, released with the picture; the quad
// is made at the first look shown and deleted with the picture. Once placed, every look covers
// the placed rectangle, whatever its picture's own size. Without a draw-block manager (or its
// texture blocks) no quad is made, but the look, colour and visibility are kept alike.
#pragma once

#include "Base/Maths.h"
#include "Base/NameKey.h"

#include <cstdint>
#include <vector>

class CV2D_Quad;
struct TTexEntry;

class CItfImageQuad
{
public:
    static constexpr uint32_t kWhite = 0xFFFFFFFFu;

    CItfImageQuad() = default;
    ~CItfImageQuad();
    CItfImageQuad(const CItfImageQuad&) = delete;
    CItfImageQuad& operator=(const CItfImageQuad&) = delete;

    // One counted use of a picture of a texture block (the default picture when it is missing);
    // null without texture blocks.
    TTexEntry* Acquire(const TNameKey& block, const TNameKey& picture);
    // Ends the use of a picture Acquire gave (one it replaced); null is ignored.
    void Release(TTexEntry* entry);
    // Shows look number `look` with picture `entry` (the quad is made in `layer` at first use),
    // stretched over the placed rectangle once there is one.
    void Show(int32_t look, TTexEntry* entry, int32_t layer);
    // Moves and sizes the quad; the looks shown later keep that rectangle.
    void Place(const TPointI& position, const TPointI& size);
    void SetVisible(bool visible);
    void SetColour(uint32_t colour);
    // Opaque grey with each channel 1 - fade; fade 0 gives `normal`.
    static uint32_t FadedColour(float fade, uint32_t normal);

    int32_t Look() const { return m_look; }
    uint32_t Colour() const { return m_colour; }
    bool Visible() const { return m_visible != 0; }
    const CV2D_Quad* Quad() const { return m_quad; }

private:
    // Puts the quad on the placed rectangle (a new picture brings its own size).
    void ApplyPlace();

    CV2D_Quad* m_quad = nullptr;
    std::vector<TTexEntry*> m_uses;
    int32_t m_look = -1;
    uint32_t m_colour = kWhite;
    TPointI m_position;
    TPointI m_size;
    uint8_t m_visible = 0;
    uint8_t m_placed = 0;
};
