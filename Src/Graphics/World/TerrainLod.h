// The drawn terrain's levels of detail and texture paging: six bands chosen by the camera's
// height (each a geometric level of the mesh and a texture level), the four texture levels with
// their tiles ("DATA/GRAPHICS/TERRAIN/Terrain_%01d_%02d_%02d.dds"), the draw groups that cut
// each band into one vertex block and one texture tile apiece, and the texture cache whose slots
// the tiles borrow, least recently used first. Pure bookkeeping: the textures themselves are
// device buffers the terrain layer loads into the slots.
#pragma once

#include "Graphics/World/GRWorldDevice.h"
#include "Graphics/World/TerrainMesh.h"

#include <cfloat>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

inline constexpr int32_t kTerrainBandCount = 6;
inline constexpr int32_t kTerrainTexLevelCount = 4;
// Per band: its geometric level, its texture level and the camera height it serves up to.
inline constexpr int32_t kTerrainBandLevel[kTerrainBandCount] = {0, 1, 2, 3, 4, 5};
inline constexpr int32_t kTerrainBandTexLevel[kTerrainBandCount] = {0, 0, 1, 2, 3, 3};
inline constexpr float kTerrainBandHeight[kTerrainBandCount] = {3000.0f,   25000.0f,  50000.0f,
                                                                120000.0f, 236000.0f, FLT_MAX};
// Nominal texture tile sizes of the four texture levels (the files may be smaller).
inline constexpr int32_t kTerrainTexSize[kTerrainTexLevelCount] = {2048, 1024, 512, 256};

struct TTexCacheSlot;

struct TTerrainTexTile
{
    TTexCacheSlot* slot = nullptr;
    uint32_t lastUse = 0;
    std::string path;
    uint8_t evictable = 1;
};

struct TTexCacheSlot
{
    std::unique_ptr<CGRWBuffer> texture;
    TTerrainTexTile* owner = nullptr;
    uint8_t loaded = 0;
};

struct TTerrainTexLevel
{
    int32_t tileSize = 0;
    int32_t patchesPerTile = 0; // patches per texture tile side
    int32_t tileCount = 0;
    int32_t tilesAcross = 0;
    int32_t tilesDown = 0;
    uint8_t pinned = 0;
    std::vector<TTerrainTexTile> tiles; // row-major

    // The level's values and tiles for a map of patches; every tile without a slot.
    void Init(int32_t level, int32_t patchesAcross, int32_t patchesDown);
};

struct TTerrainDrawGroup
{
    int32_t column = 0;
    int32_t row = 0;
    std::vector<TTerrainPatch*> patches; // row-major
    TTerrainBlock* block = nullptr;
    TTerrainTexTile* texTile = nullptr;
    uint8_t queued = 0;
};

struct TTerrainLodBand
{
    int32_t level = 0;
    int32_t texLevel = 0;
    int32_t groupSide = 0;
    int32_t patchesPerGroup = 0;
    std::vector<TTerrainDrawGroup> groups; // row-major
    int32_t groupsAcross = 0;
    int32_t groupsDown = 0;
    int32_t groupCount = 0;
    float share = 0.0f; // of a texture tile's side covered by one group
    float heightLimit = 0.0f;

    // Makes the band's groups over the mesh's patches and texture level, recording each patch's
    // group for this band.
    void BuildGroups(int32_t band, CTerrainMesh& mesh, TTerrainTexLevel& texLevel);
};

// The band of a camera height: the first whose limit it does not pass, moved by the offset,
// clamped to 0..5 and raised to the minimum band.
int32_t ChooseTerrainBand(float cameraHeight, int32_t lodOffset, int32_t minBand);

// The finest band a battle draws and the LOD offset it starts with.
struct TTerrainDetail
{
    int32_t minBand = 0;
    int32_t lodOffset = 0;
};
// Without the custom switch the settings' detail (0 coarse .. 2 fine) decides; with it, the
// set-up's offset and minimum band (clamped to 0..5). Less than 300 MB of free texture memory
// keeps band 0 out.
TTerrainDetail ChooseTerrainDetail(bool custom, int32_t detail, int32_t customOffset, int32_t customMinBand,
                                   float freeTextureMB);

class CTerrainTexCache
{
public:
    // Slots for the smaller of all texture tiles and a fifth of the texture memory left (in
    // 2.5 MB tiles), never fewer than one; levels whose running tile count stays below half the
    // slots are pinned (their tiles never evicted).
    void Create(TTerrainTexLevel* levels, int32_t levelCount, float freeTextureMB, float usedMB);
    // A slot for a tile that has none: a free one, else the evictable one used longest ago
    // before this frame, else slot 0. Its former owner loses it and its texture is released.
    TTexCacheSlot& Acquire(TTerrainTexTile& tile, uint32_t frame);
    int32_t SlotCount() const { return static_cast<int32_t>(m_slots.size()); }
    int32_t LoadedCount() const;
    TTexCacheSlot& Slot(int32_t index) { return m_slots[static_cast<size_t>(index)]; }

private:
    std::vector<TTexCacheSlot> m_slots;
};
