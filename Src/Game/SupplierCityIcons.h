// The supplier-city icons (`CSupplierCityIcons`): while one of the player's battalions is shown
// by the selection, each place that supplied it last is marked on the map by a blue ground disc
// and a blinking supplies sprite above it. The discs and sprites belong to the graphic world; they
// are made on first use, kept from frame to frame and hidden when not needed. The blink runs on
// the frame's real milliseconds. Main thread only.
#pragma once

#include "Base/Maths.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class CGRWorld;
class CVI_Area;
class CVI_Sprite2D;

// Moves the blink clock on by a frame's milliseconds (1000 taken off while it exceeds 1000) and
// says whether the icons are lit: the clock's milliseconds past the second above 300.
bool AdvanceSupplierBlink(int32_t& blinkMs, int32_t frameMs);

class CSupplierCityIcons
{
public:
    static constexpr float kAreaRadius = 250.0f;
    static constexpr uint32_t kAreaColour = 0xE65050FFu;
    static constexpr float kSpriteHeight = 200.0f;
    static constexpr float kSpriteScale = 0.7f;
    static constexpr uint32_t kSpriteColour = 0xFF9696FFu;
    static constexpr const char* kSpriteAspect = "SUPPLY_DEPOT_ICON";
    static constexpr const char* kSpriteBlock = "SPRITES_MISC";
    static constexpr const char* kSpriteImage = "ICON_SUPPLIES_HIGH";

    CSupplierCityIcons() = default;
    // Lets the visuals go while their graphic world stands.
    ~CSupplierCityIcons();
    CSupplierCityIcons(const CSupplierCityIcons&) = delete;
    CSupplierCityIcons& operator=(const CSupplierCityIcons&) = delete;

    // One frame: the blink moves on, then a disc and a sprite stand at each place of `places`
    // (ground points), the sprites shown while lit; the other visuals are hidden.
    void Update(int32_t frameMs, const std::vector<TVec3>& places);

    bool Lit() const { return m_lit; }
    // The places marked this frame.
    size_t Marked() const { return m_marked; }

private:
    // Kills the visuals of a graphic world that is still the running one.
    void Release();

    CGRWorld* m_world = nullptr;
    std::vector<CVI_Area*> m_areas;
    std::vector<CVI_Sprite2D*> m_sprites;
    int32_t m_blinkMs = 0;
    bool m_lit = false;
    size_t m_marked = 0;
};
