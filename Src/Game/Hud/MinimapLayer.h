// Minimap layers: overlays the minimap widget draws over its map picture, each switched on and off
// by the player. The domination layer draws the frontier between the cells the Axis holds and the
// others as black lines; the supplies layer draws each side's supply coverage as a translucent
// picture. Both rebuild only when the world's domination grid reports a change, and both lie on
// the map as the widget shows it (zoomed and panned), inside the widget's clip group. A layer's
// visuals show only while the player's switch and the widget's shown flag are both on. Each
// layer owns its visuals (and the supplies layer its two textures); it reads the running game's
// grids afresh each time, so it never keeps a world that may have gone. Main thread only.
#pragma once

#include "Base/Maths.h"
#include "Game/FrontierShapes.h"

#include <cstdint>
#include <vector>

class CDominationGrid;
class CIE_MiniMap;
class CSupplyNetwork;
class CV2D_Lines;
class CV2D_Quad;
struct TImage;
struct TTexEntry;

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
    // The running battle's domination grid; null without one.
    static const CDominationGrid* BattleDominationGrid();
    // True once for each change the grid reports: its changed flag may stay set for several
    // frames (until the next tick), and a new grid counts as a change.
    bool TakeGridChange(const CDominationGrid* grid);
    // The element's shown flag; false before Init.
    bool ElementShown() const;

    CIE_MiniMap* m_element = nullptr;
    uint8_t m_enabled = 0;
    uint32_t m_drawLayer = 0;

private:
    const CDominationGrid* m_seenGrid = nullptr;
    uint8_t m_seenChange = 0;
};

// The domination frontier on the minimap: black lines along the border between the Axis cells and
// the others, the grid's cells laid over the map's pixels.
class CMML_Domination final : public CMinimapLayer
{
public:
    static constexpr uint32_t kLineColour = 0xFF000000u;

    ~CMML_Domination() override;
    // Copies the grid's size and makes the line list (visible when switched on and shown); 1 when
    // the list cannot be made (no draw-block manager).
    int32_t Init(CIE_MiniMap& element, uint32_t drawLayer) override;
    void SetEnabled(bool enabled) override;
    void Show(bool shown) override;
    // Lays the frontier out again over the map as it is shown now.
    void Rebuild() override;
    // Rebuilds when the grid reported a change or the map was zoomed; follows the map's pan.
    void Update() override;

    // Lays the grid's frontier into `lines` (cleared first), the grid's cells over `span` pixels
    // from the list's position, in black; `masks` is the work space, reused.
    static void LayLines(const CDominationGrid& grid, TFrontierMasks& masks, CV2D_Lines& lines, const TPointI& span);

    CV2D_Lines* Lines() const { return m_lines; }
    int32_t GridColumns() const { return m_columns; }
    int32_t GridRows() const { return m_rows; }
    // How many times the frontier was laid out.
    uint32_t Builds() const { return m_builds; }

private:
    void ApplyVisibility(bool shown);

    int32_t m_columns = 0;
    int32_t m_rows = 0;
    CV2D_Lines* m_lines = nullptr;
    TFrontierMasks m_masks;
    // The map's drawn size the lines were laid out for.
    TPointI m_builtSize;
    uint32_t m_builds = 0;
};

// The two sides' supply coverage on the minimap: one picture per side, a pixel per supply cell,
// stretched over the map.
class CMML_Supplies final : public CMinimapLayer
{
public:
    static constexpr const char* kAlliesTexture = "MML_AlliesTex";
    static constexpr const char* kAxisTexture = "MML_AxisTex";

    // Deletes both quads and lets both textures go.
    ~CMML_Supplies() override;
    // Makes the two textures, sized to the supply grid, and a hidden quad showing each; 0.
    int32_t Init(CIE_MiniMap& element, uint32_t drawLayer) override;
    void SetEnabled(bool enabled) override;
    void Show(bool shown) override;
    // Lays both quads over the map as it is shown now.
    void Rebuild() override;
    // Refills and uploads both textures when the grid reported a change or the supply network's
    // words differ from those last painted; follows the map.
    void Update() override;
    // Paints one side's picture (0 the Allies', 1 the Axis') from the supply network's cells, a
    // pixel per cell; fully transparent where the network has no cells.
    void FillPixels(int32_t side);

    // The pixel of a cell whose accessibility word for `side` is `word`: the Allies green and the
    // Axis red, alpha word / 512; any other side opaque blue.
    static uint32_t SupplyPixel(int32_t side, uint16_t word);
    // Paints `image` (across x down cells, row by row) from one side's words; transparent without.
    static void PaintSupplyPixels(int32_t side, const uint16_t* words, TImage& image);
    // Sends a dynamic texture's image to its texture: made the first time, rewritten after.
    static void UploadTexture(TTexEntry& entry);
    // The size of the supply network's grid, or without one that of 2000-unit cells over `world`.
    static TPointI TextureSize(const CSupplyNetwork* network, const TRectF& world);

    TTexEntry* Texture(int32_t side) const { return m_textures[side & 1]; }
    CV2D_Quad* Quad(int32_t side) const { return m_quads[side & 1]; }
    // How many times both pictures were refilled.
    uint32_t Refills() const { return m_refills; }

private:
    void ApplyVisibility(bool shown);
    void Refill();
    // One side's words when the supply network's grid fits the pictures; else null.
    const uint16_t* NetworkWords(int32_t side) const;
    // Whether either side's words differ from the copy kept at the last refill.
    bool WordsChanged() const;

    CV2D_Quad* m_quads[2] = {nullptr, nullptr};
    TTexEntry* m_textures[2] = {nullptr, nullptr};
    TPointI m_size;
    uint32_t m_refills = 0;
    // Each side's words as last painted (empty: none).
    std::vector<uint16_t> m_painted[2];
};
