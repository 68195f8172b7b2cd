// Minimap layers: overlays the minimap widget draws over its map picture, each switched on and off
// by the player. The domination layer draws the frontier between the cells the Axis holds and the
// others as black lines; the supplies layer draws each side's supply coverage as a translucent
// picture. Both rebuild only when the world's domination grid reports a change.
#pragma once

#include <cstdint>

class CIE_MiniMap;

class CMinimapLayer
{
public:
    virtual ~CMinimapLayer() = default;
    // Keeps the widget and the draw layer the layer's visuals are made in; 0 on success.
    virtual int32_t Init(CIE_MiniMap& element, uint32_t drawLayer);
    // The player's switch.
    virtual void SetEnabled(bool enabled);
    // The layer's visuals are visible when `shown` and the switch are both on.
    virtual void Show(bool shown) = 0;
    // Rebuilds the visuals now (the widget moved or changed size).
    virtual void Rebuild() = 0;
    // Per frame.
    virtual void Update() {}

    bool Enabled() const { return m_enabled != 0; }

protected:
    CIE_MiniMap* m_element = nullptr;
    uint8_t m_enabled = 0;
    uint32_t m_drawLayer = 0;
};

// The domination frontier on the minimap.
class CMML_Domination final : public CMinimapLayer
{
public:
    int32_t Init(CIE_MiniMap& element, uint32_t drawLayer) override;
    void SetEnabled(bool enabled) override;
    void Show(bool shown) override;
    void Rebuild() override;
    void Update() override;
};

// The two sides' supply coverage on the minimap.
class CMML_Supplies final : public CMinimapLayer
{
public:
    int32_t Init(CIE_MiniMap& element, uint32_t drawLayer) override;
    void SetEnabled(bool enabled) override;
    void Show(bool shown) override;
    void Rebuild() override;
    void Update() override;
};
