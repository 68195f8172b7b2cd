// The temporary bridges of a battle (`CTempBridgeMgr`): engineers throw a straight bridge across
// water; while it stands, the impassable-water cells of the terrain attribute grid under it read
// as a river crossing and a row of "053_TempBridge" models shows it. Bridges live in numbered
// slots (a slot may be empty; the brains keep slot numbers, and a saved game keeps them). The
// manager also shows the unit panel's placement preview with up to 20 models. One per battle,
// owned by the world; it changes only the cells it recorded, never writes the attribute file, and
// its models belong to the graphic world (none are made where nothing is drawn). Main thread only.
#pragma once

#include "Base/Maths.h"
#include "Graphics/Visual/Pointed.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class CLogicGrid;
class CSaveStream;
class CTerrainAttrMap;
class CTerrainHeights;

// What the bridges work on: the attribute cells they open, the ground their models stand on, the
// logic grid that finds the battalions on a removed bridge and the preview's bounds (the playing
// area, else the map). The length limits are the unit tables' BRIDGE_MINLENGTH and
// BRIDGE_MAXLENGTH, read at each use.
struct TTempBridgeWorld
{
    CTerrainAttrMap* attr = nullptr;
    const CTerrainHeights* heights = nullptr;
    CLogicGrid* logicGrid = nullptr;
    TRectF bounds;
};

// One standing bridge: its two ends, the entity that built it (node id, -1 for none), where its
// models stand (with their visuals where a graphic world runs), and the sample points that turned
// water into crossing with the cell index (row x 2048 + column) of each.
struct TTempBridge
{
    TVec2 start;
    TVec2 end;
    int32_t builder = -1;
    std::vector<TVec2> modelPoints;
    std::vector<std::unique_ptr<CGPointer_Visual>> models;
    std::vector<TVec2> points;
    std::vector<uint32_t> cells;
};

class CTempBridgeMgr
{
public:
    static constexpr const char* kModelName = "053_TempBridge";
    static constexpr float kModelScale = 10.0f;
    static constexpr int32_t kPreviewModels = 20;
    // How much longer than the preview's longest bridge an ordered bridge may be.
    static constexpr float kLengthTolerance = 5.0f;
    // The longest saved bridge a load builds again: longer than any river is wide, so a length
    // beyond it is damage, not a bridge saved under other limits.
    static constexpr float kLongestSavedBridge = 2000.0f;
    static constexpr float kPreviewAlphaValid = 1.0f;
    static constexpr float kPreviewAlphaInvalid = 0.5f;

    explicit CTempBridgeMgr(const TTempBridgeWorld& world);
    // Kills every bridge's and preview's models; the cells stay as they are.
    ~CTempBridgeMgr();
    CTempBridgeMgr(const CTempBridgeMgr&) = delete;
    CTempBridgeMgr& operator=(const CTempBridgeMgr&) = delete;

    // Builds a bridge from start to end into `slot` (-1: the first empty slot, else a new one):
    // a bridge already there is taken away first without restoring its cells. Every 5 units along
    // the line, impassable water on the grid becomes a crossing and is recorded; every 80 units a
    // model stands. The slot, or -1 and nothing built when an end is no number or the bridge is
    // shorter than the shortest or longer than the longest bridge allowed (plus 5).
    int32_t BuildTemporaryBridge(int32_t slot, float startX, float startY, float endX, float endY);
    // Closes the bridge's recorded cells to impassable water again, destroys the battalions of
    // either side standing on one of them, and empties the slot (other slots keep their numbers).
    // A slot that holds no bridge is left alone.
    void RemoveTemporaryBridge(int32_t slot);
    // The placement preview from `start` towards `direction`: where the bridge would end, and
    // whether it may stand; shows its models, opaque when valid, half-transparent and tinted
    // when not. A zero or non-numeric direction is not valid and shows nothing.
    bool PreviewTemporaryBridge(TVec2& end, float startX, float startY, float directionX, float directionY);
    // Hides the preview's models.
    void ClearHighlights();

    // The section: marker, slot count, per slot a present byte and for a bridge its marker,
    // ends, builder, points with their cells and closing marker, then a closing marker.
    void Save(CSaveStream& stream) const;
    // Reads what Save wrote (counts bounded by the bytes left) into a manager without bridges,
    // then builds every bridge read again in its slot, keeping its saved builder; one outside
    // today's length limits stands again too, named in the log. 0, or 1 with nothing built when
    // the stream failed or an end is no number (that bridge named in the log).
    int32_t Load(CSaveStream& stream);

    // The bridge in a slot, or null for an empty or unknown slot.
    const TTempBridge* Bridge(int32_t slot) const;
    size_t SlotCount() const { return m_slots.size(); }
    // How many preview models the last preview showed.
    int32_t PreviewShown() const { return m_previewShown; }
    // The preview's model, null before it was first needed or where nothing is drawn.
    CVisual* PreviewModel(int32_t index) const;

private:
    // Whether a bridge between the ends may be built.
    bool Buildable(const TVec2& start, const TVec2& end) const;
    // Builds a bridge between finite ends into `slot` (-1: the first empty slot); the slot.
    int32_t Place(int32_t slot, const TVec2& start, const TVec2& end);
    // Kills a bridge's models.
    static void KillModels(TTempBridge& bridge);
    // A shown model at the point on the ground, facing along the direction; null without a
    // graphic world.
    CVisual* MakeModel(const TVec2& at, const TVec2& direction) const;
    // Places a model on the ground at the point, facing along the direction.
    void PlaceModel(CVisual& model, const TVec2& at, const TVec2& direction) const;
    // Destroys the battalions standing on one of the bridge's cells.
    void DestroyBattalionsOn(const TTempBridge& bridge) const;

    TTempBridgeWorld m_world;
    std::vector<std::unique_ptr<TTempBridge>> m_slots;
    std::array<CGPointer_Visual, kPreviewModels> m_preview;
    int32_t m_previewShown = 0;
};
