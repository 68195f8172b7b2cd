// The terrain layer (`CGWA_Terrain`, add-on 0) of the graphic world: the ground of the whole map
// and its sea, drawn first in the terrain pass. Each frame it picks a level-of-detail band from
// the camera's height, hears from the visibility grid which patches are in view, and draws them
// with one indexed draw per run of visible patches over the static mesh of the vertex file,
// paging the terrain texture tiles through a cache sized from the free texture memory. Without a
// map (no g_pTerrainHeights) it draws the world's bounds as flat snow at height 0, so a world
// without ground still has one under its visuals. Its simple-terrain switch mirrors the
// visualisation manager's terrainSwitch; the simple branch is taken when it or the manager's
// reduced scene is on.
#pragma once

#include "Graphics/World/GRWorldAddOn.h"
#include "Graphics/World/TerrainLod.h"
#include "Graphics/World/TerrainMesh.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CTexture;
struct TTexBlock;

// What the last terrain draw did.
struct TTerrainDrawStats
{
    int32_t triangles = 0;
    int32_t drawCalls = 0;
    int32_t texturesBound = 0;
};

class CGWA_Terrain final : public CGRWorldAddOn
{
public:
    // The flat ground's colour (ARGB) when there is no map.
    static constexpr uint32_t kSnowColour = 0xFFE8ECF0u;

    CGWA_Terrain();
    ~CGWA_Terrain() override;
    CGWA_Terrain(const CGWA_Terrain&) = delete;
    CGWA_Terrain& operator=(const CGWA_Terrain&) = delete;

    // Chooses the finest band, loads the pictures and the mesh (writing the vertex file when it
    // is missing or the set-up asks; rebuilding once a file that does not match the map), makes
    // the texture levels, draw groups and cache, and joins the terrain pass and the visibility
    // grid. 0, or 1 with Error() naming the vertex file when it cannot be had.
    int Init() override;
    // The band of this frame.
    void Update() override { ChooseLodBand(); }
    // The sea, then the terrain; later calls of a frame find nothing queued.
    void Draw(int32_t pass) override;
    void CellsFullyVisible(const std::vector<TVisCell*>& cells) override { OnCellsVisible(cells); }
    void CellsPartlyVisible(const std::vector<TVisCell*>& cells) override { OnCellsVisible(cells); }
    // The terrain's page of the world's trace options, with its keys and 2D/3D traces.
    void PrintDebugStats(int32_t& line) override;

    // Whether the drawing takes the simple branch: the switch, or the manager's reduced scene.
    bool SimpleBranch() const;
    // The band for the camera's height this frame.
    void ChooseLodBand();
    // Marks the cells' patches visible and queues their draw groups and sea patches, each once.
    void OnCellsVisible(const std::vector<TVisCell*>& cells);
    // The vertex file: derives the mesh, writes the file when needed and reads it onto the
    // device. 0, or 1 with Error() set.
    int LoadVertexFile();
    // Builds and writes the vertex file from the running map; 0 or 1.
    int WriteVertexFile();

    bool HasMap() const { return m_heights != nullptr; }
    const std::string& Error() const { return m_error; }
    int32_t CurrentBand() const { return m_band; }
    int32_t MinBand() const { return m_minBand; }
    int32_t LodOffset() const { return m_lodOffset; }
    void SetLodOffset(int32_t offset) { m_lodOffset = offset; }
    const TTerrainDrawStats& Stats() const { return m_stats; }
    const CTerrainMesh& Mesh() const { return m_mesh; }
    const TTerrainLodBand& Band(int32_t band) const { return m_bands[band]; }
    const TTerrainTexLevel& TexLevel(int32_t level) const { return m_texLevels[level]; }
    CTerrainTexCache& Cache() { return m_cache; }
    size_t QueuedGroups() const { return m_queue.size(); }
    size_t QueuedSeaPatches() const { return m_visibleSea.size(); }
    // Vertex and index buffer bytes on the device.
    uint64_t BufferBytes() const { return m_bufferBytes; }

    uint8_t simpleTerrain = 0;
    // The supply overlay the ground drapes: the dynamic block's picture, one texel per square of
    // `cellSize` world units from (originX, originY), texel row 0 at the smallest y. Null (or a
    // spacing of 0) takes it away. The block belongs to the caller and must outlive the setting.
    void SetSupplyOverlay(const TTexBlock* block, float originX, float originY, float cellSize);
    const TTexBlock* SupplyOverlay() const { return m_supplyBlock; }

    // Shows the attribute picture in place of the textures (also while the visualisation
    // manager's attribute view is on).
    uint8_t attributeView = 0;

private:
    void LoadPictures();
    void BuildSeaPatches();
    void InitTextureLevels();
    void BuildDrawGroups();
    void CreateTextureCache();
    void DrawSea();
    void DrawTerrain();
    // Empties the frame's queue of ground groups without drawing them.
    void DropQueue();
    // The technique and stages of this frame's terrain draw.
    TTerrainPassSetup PassSetup() const;
    void HandleDebugKeys();
    void DrawTrace2D() const;
    void DrawTrace3D() const;

    const CTerrainHeights* m_heights = nullptr;
    std::vector<TSeaPatch> m_seaPatches;
    std::vector<std::unique_ptr<CGRWBuffer>> m_seaBuffers; // per sea patch, null without water
    std::vector<TSeaPatch*> m_visibleSea;
    std::vector<CGRWBuffer*> m_seaDraws; // this frame's sea buffers, kept to spare an allocation
    CTexture* m_material1 = nullptr;
    CTexture* m_material2 = nullptr;
    CTexture* m_seaNoise = nullptr;
    CTexture* m_seaColour = nullptr;
    CTexture* m_globalTexture = nullptr;
    CTexture* m_attrTexture = nullptr;
    // The supply overlay's stage: a record outside the texture list that points at the block's
    // texture of the frame.
    std::unique_ptr<CTexture> m_supplyStage;
    const TTexBlock* m_supplyBlock = nullptr;
    float m_supplyGrid[3] = {};
    CTerrainMesh m_mesh;
    std::unique_ptr<CGRWBuffer> m_buffers;
    uint64_t m_bufferBytes = 0;
    std::vector<TTerrainDrawGroup*> m_queue;
    int32_t m_band = 0;
    int32_t m_lodOffset = 0;
    int32_t m_minBand = 0;
    CTerrainTexCache m_cache;
    TTerrainTexLevel m_texLevels[kTerrainTexLevelCount];
    TTerrainLodBand m_bands[kTerrainBandCount];
    TTerrainDrawStats m_stats;
    // The groups of the current band drawn last frame, for the 2D trace.
    std::vector<uint8_t> m_drawnLastFrame;
    uint8_t m_trace2D = 0;
    uint8_t m_trace3D = 0;
    std::string m_error;
};
