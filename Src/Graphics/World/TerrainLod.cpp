/*
 * Sets up the terrain's texture tiles and draw groups, picks the band to draw and lends cache
 * slots to tiles. A texture level must be through Init before BuildGroups or the cache's Create
 * uses it, because both work on its tiles. Groups, patches, tiles and slots refer to each other by
 * raw pointer, so refilling one of those arrays leaves the pointers into it stale.
 */
#include "Graphics/World/TerrainLod.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

void TTerrainTexLevel::Init(int32_t level, int32_t patchesAcross, int32_t patchesDown)
{
    tileSize = kTerrainTexSize[level];
    // Gives 4 patches a side for 2048 texel tiles and 32 for 256 texel ones.
    patchesPerTile = 2048 / tileSize * 4;
    // A map narrower than a texture tile still has one tile, which reaches past its edge.
    tilesAcross = patchesAcross > 0 ? std::max(1, patchesAcross / patchesPerTile) : 0;
    tilesDown = patchesDown > 0 ? std::max(1, patchesDown / patchesPerTile) : 0;
    tileCount = tilesAcross * tilesDown;
    pinned = 0;
    tiles.assign(static_cast<size_t>(std::max(tileCount, 0)), {});
    for (int32_t row = 0; row < tilesDown; ++row)
        for (int32_t column = 0; column < tilesAcross; ++column)
        {
            char path[256];
            std::snprintf(path, sizeof path, "DATA/GRAPHICS/TERRAIN/Terrain_%01d_%02d_%02d.dds", level, column, row);
            tiles[static_cast<size_t>(row * tilesAcross + column)].path = path;
        }
}

// Expects the band's level to be set already, since it selects both the geometry and the block
// each patch supplies.
void TTerrainLodBand::BuildGroups(int32_t band, CTerrainMesh& mesh, TTerrainTexLevel& tex)
{
    const TTerrainLevel& geometry = mesh.Level(level);
    // The smaller of the two sides keeps a group within the span of one vertex block and one
    // texture tile.
    groupSide = std::min(geometry.patchesPerBlockSide, tex.patchesPerTile);
    patchesPerGroup = groupSide * groupSide;
    share = static_cast<float>(groupSide) / static_cast<float>(tex.patchesPerTile);
    groupsAcross = groupSide > 0 ? mesh.PatchesAcross() / groupSide : 0;
    groupsDown = groupSide > 0 ? mesh.PatchesDown() / groupSide : 0;
    groupCount = groupsAcross * groupsDown;
    // Sized in full before the loop, because each patch keeps a pointer to its group and later
    // growth would move the groups.
    groups.assign(static_cast<size_t>(groupCount), {});
    for (int32_t r = 0; r < groupsDown; ++r)
        for (int32_t c = 0; c < groupsAcross; ++c)
        {
            TTerrainDrawGroup& group = groups[static_cast<size_t>(r * groupsAcross + c)];
            group.column = c;
            group.row = r;
            for (int32_t y = 0; y < groupSide; ++y)
                for (int32_t x = 0; x < groupSide; ++x)
                {
                    TTerrainPatch& patch = mesh.Patch(c * groupSide + x, r * groupSide + y);
                    patch.group[band] = &group;
                    group.patches.push_back(&patch);
                }
            // Scales the group's column to a tile column: with 2 tiles over 8 groups, group 5
            // gives 10 / 8 = 1.
            const int32_t tc = tex.tilesAcross * c / groupsAcross;
            const int32_t tr = tex.tilesDown * r / groupsDown;
            group.texTile = &tex.tiles[static_cast<size_t>(tr * tex.tilesAcross + tc)];
            group.block = group.patches.back()->block[level];
        }
}

int32_t ChooseTerrainBand(float cameraHeight, int32_t lodOffset, int32_t minBand)
{
    int32_t band = 0;
    // A height equal to a limit stays in the lower band: 25000 gives band 1, 30000 gives band 2.
    while (band < kTerrainBandCount - 1 && cameraHeight > kTerrainBandHeight[band])
        ++band;
    band = std::clamp(band + lodOffset, 0, kTerrainBandCount - 1);
    // The minimum is applied after the clamp and is not clamped itself, so it must already lie in
    // range, as ChooseTerrainDetail ensures.
    return std::max(band, minBand);
}

TTerrainDetail ChooseTerrainDetail(bool custom, int32_t detail, int32_t customOffset, int32_t customMinBand,
                                   float freeTextureMB)
{
    TTerrainDetail out;
    if (custom)
    {
        out.lodOffset = customOffset;
        out.minBand = customMinBand;
    }
    else
        out.minBand = detail <= 0 ? 2 : detail == 1 ? 1 : 0;
    out.minBand = std::clamp(out.minBand, 0, kTerrainBandCount - 1);
    // Raises just band 0; a coarser minimum stays as it was.
    if (freeTextureMB < 300.0f && out.minBand == 0)
        out.minBand = 1;
    return out;
}

void CTerrainTexCache::Create(TTerrainTexLevel* levels, int32_t levelCount, float freeTextureMB, float usedMB)
{
    int32_t tiles = 0;
    for (int32_t i = 0; i < levelCount; ++i)
        tiles += levels[i].tileCount;
    // With 1000 MB free and 100 MB used this gives 900 x 0.5 x 0.4 = 180 slots, unless there are
    // fewer tiles.
    const double room = std::trunc((static_cast<double>(freeTextureMB) - usedMB) * 0.5 * 0.4);
    // The slot choice needs at least one slot, however little memory the device reports.
    const int32_t slots = std::max(1, static_cast<int32_t>(std::min<double>(tiles, std::max(room, 0.0))));
    m_slots.clear();
    m_slots.resize(static_cast<size_t>(slots));
    int32_t running = 0;
    for (int32_t i = 0; i < levelCount; ++i)
    {
        running += levels[i].tileCount;
        // The count runs across levels, so earlier ones are pinned first. With 180 slots and
        // levels of 4, 16, 64 and 256 tiles, the totals 4, 20 and 84 are below 90 and pinned; 340
        // is not.
        levels[i].pinned = running < slots / 2 ? 1 : 0;
        for (TTerrainTexTile& tile : levels[i].tiles)
            tile.evictable = levels[i].pinned ? 0 : 1;
    }
}

// Leaves the tile's lastUse and the loading of the texture to the caller.
TTexCacheSlot& CTerrainTexCache::Acquire(TTerrainTexTile& tile, uint32_t frame)
{
    TTexCacheSlot* chosen = nullptr;
    for (TTexCacheSlot& slot : m_slots)
        if (!slot.owner)
        {
            chosen = &slot;
            break;
        }
    if (!chosen)
        for (TTexCacheSlot& slot : m_slots)
            if (slot.owner->evictable && slot.owner->lastUse < frame &&
                (!chosen || slot.owner->lastUse < chosen->owner->lastUse))
                chosen = &slot;
    if (!chosen)
        chosen = &m_slots.front();
    // The former owner must forget the slot, or two tiles would claim the same texture.
    if (chosen->owner)
        chosen->owner->slot = nullptr;
    chosen->texture.reset();
    chosen->loaded = 0;
    chosen->owner = &tile;
    tile.slot = chosen;
    return *chosen;
}

int32_t CTerrainTexCache::LoadedCount() const
{
    return static_cast<int32_t>(
        std::count_if(m_slots.begin(), m_slots.end(), [](const TTexCacheSlot& slot) { return slot.loaded != 0; }));
}
