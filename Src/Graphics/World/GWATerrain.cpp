/*
 * Prepares the ground and sea of the map and draws the parts the visibility grid reports, at a
 * level of detail chosen from the camera's height. Init builds the sea patches, loads or writes
 * the vertex file, then derives the texture levels, draw groups and texture cache from it. In a
 * frame ChooseLodBand sets m_band, OnCellsVisible marks patches and queues their groups for that
 * band, and Draw consumes both queues. The band must stay the same between queuing and drawing,
 * since the queued groups belong to it. The visible and queued flags prevent duplicates and are
 * cleared while drawing.
 */
#include "Graphics/World/GWATerrain.h"

#include "Base/DataFile.h"
#include "Base/FrameClock.h"
#include "Base/Random.h"
#include "Base/Setup.h"
#include "DevTools/DebugDrawMgr.h"
#include "Graphics/Camera.h"
#include "Graphics/GraphicsMgr.h"
#include "Graphics/LoadingScreen.h"
#include "Graphics/Shader.h"
#include "Graphics/TexBlockMgr.h"
#include "Graphics/Texture.h"
#include "Graphics/World/GRWorld.h"
#include "Graphics/World/TerrainHeights.h"
#include "Graphics/World/TerrainTexGroups.h"
#include "Graphics/World/VisGrid.h"
#include "Graphics/World/VisualizationMgr.h"

#include <algorithm>
#include <cstdio>

namespace
{
constexpr char kTerrainFolder[] = "DATA/GRAPHICS/TERRAIN/";
constexpr int32_t kTextureKindPlain = 1;
constexpr int32_t kTextureKindAttributes = 2;
constexpr float kBytesPerMB = 1048576.0f;
constexpr uint32_t kStatsColour = 0xFFFFFF00u;
constexpr int32_t kStatsX = 10;
constexpr int32_t kStatsTop = 40;
constexpr int32_t kStatsLineHeight = 14;
// The 2D trace: the band's group grid at 20 pixels a patch from (100, 100), y growing north.
constexpr int32_t kTraceOrigin = 100;
constexpr int32_t kTracePixelsPerPatch = 20;

CTexture* LoadTerrainPicture(const char* file, int32_t kind)
{
    if (!g_pGraphicsMgr || !g_pGraphicsMgr->Textures())
        return nullptr;
    return g_pGraphicsMgr->Textures()->LoadTexture(kTerrainFolder, file, kind);
}

// Takes the pointer by reference and nulls it even when the texture manager is gone, so a second
// call does nothing.
void ReleasePicture(CTexture*& texture)
{
    if (texture && g_pGraphicsMgr && g_pGraphicsMgr->Textures())
        g_pGraphicsMgr->Textures()->ReleaseTexture(texture);
    texture = nullptr;
}

// The terrains page's "Hide Terrain": neither the ground nor the sea is drawn.
bool TerrainHidden()
{
    return g_pDebugDrawMgr && g_pDebugDrawMgr->Option(DBGOPT_HIDE_TERRAIN);
}

int32_t DrawRandom()
{
    // The mask keeps the low fifteen bits, giving 0 to 32767. WriteVertexFile hands this function
    // to the mesh as its source of random numbers.
    return static_cast<int32_t>(DisplayRandom().Next() & 0x7FFF);
}
} // namespace

CGWA_Terrain::CGWA_Terrain() = default;

CGWA_Terrain::~CGWA_Terrain()
{
    for (CTexture** texture : {&m_material1, &m_material2, &m_seaNoise, &m_seaColour, &m_globalTexture, &m_attrTexture})
        ReleasePicture(*texture);
}

int CGWA_Terrain::Init()
{
    m_heights = g_pTerrainHeights;
    // Without heights the layer still joins its pass, and Draw then paints a flat rectangle over
    // the world's bounds.
    if (!m_heights || !g_pGRWorld)
        return JoinPasses({PASS_TERRAIN});
    const CSetup& setup = g_pGRWorld->Setup();
    CGRWorldDevice& device = g_pGRWorld->Device();
    const TTerrainDetail detail =
        ChooseTerrainDetail(setup.detail.customTerrainDetail != 0, setup.profile.terrainDetail,
                            setup.detail.terrainLodOffset, setup.detail.terrainMinLod, device.FreeTextureMemoryMB());
    m_minBand = detail.minBand;
    m_lodOffset = detail.lodOffset;
    LoadPictures();
    BuildSeaPatches();
    m_band = std::max(m_lodOffset, m_minBand);
    for (int32_t band = 0; band < kTerrainBandCount; ++band)
    {
        // The levels must be filled in before LoadVertexFile, which reads the level of the lowest
        // usable band to decide how many vertices to keep.
        m_bands[band].level = kTerrainBandLevel[band];
        m_bands[band].texLevel = kTerrainBandTexLevel[band];
        m_bands[band].heightLimit = kTerrainBandHeight[band];
    }
    // A failure leaves before the listener and the pass are joined, so the world neither reports
    // cells to this layer nor draws it.
    if (LoadVertexFile() != 0)
    {
        std::fprintf(stderr, "%s\n", m_error.c_str());
        return 1;
    }
    // The order matters from here: the texture levels take the patch counts that LoadVertexFile
    // derived, the draw groups point into those levels, and the cache needs both the levels and
    // the buffer size.
    InitTextureLevels();
    BuildDrawGroups();
    // Tiles that could not be written are counted and reported, but do not stop the set-up.
    if (setup.precalcs.createTerrainTexGroups)
        if (const int32_t failed = BuildTerrainTextureGroups(m_texLevels))
            std::fprintf(stderr, "terrain: %d texture tiles could not be written\n", static_cast<int>(failed));
    CreateTextureCache();
    if (g_pGRWorld->Grid())
        g_pGRWorld->Grid()->AddListener(this);
    return JoinPasses({PASS_TERRAIN});
}

void CGWA_Terrain::LoadPictures()
{
    m_material1 = LoadTerrainPicture("TerrainMaterial_1.tga", kTextureKindPlain);
    m_material2 = LoadTerrainPicture("TerrainMaterial_2.tga", kTextureKindPlain);
    m_seaNoise = LoadTerrainPicture("Sea_Noise.dds", kTextureKindPlain);
    m_seaColour = LoadTerrainPicture("Sea_Tex.dds", kTextureKindPlain);
    m_globalTexture = LoadTerrainPicture("GlobalSingleTexture.dds", kTextureKindPlain);
    // The attribute picture comes with the map's attribute grid; until it exists the loader's
    // fallback stands in.
    m_attrTexture = LoadTerrainPicture("TerrainAttr.DDS", kTextureKindAttributes);
}

void CGWA_Terrain::BuildSeaPatches()
{
    const int32_t columns = m_heights->Columns(), rows = m_heights->Rows();
    // One sea patch per height tile, stored row by row, with its device buffers at the same index.
    // DrawSea finds the buffers from a patch's position in this array, and the visible list holds
    // pointers into it, so neither array may be resized afterwards.
    m_seaPatches.assign(static_cast<size_t>(columns * rows), {});
    m_seaBuffers.clear();
    m_seaBuffers.resize(m_seaPatches.size());
    CLoadingScreen* loading = g_pGRWorld->LoadingScreen();
    for (int32_t row = 0; row < rows; ++row)
        for (int32_t column = 0; column < columns; ++column)
        {
            const size_t index = static_cast<size_t>(row * columns + column);
            TSeaPatch& sea = m_seaPatches[index];
            sea.Build(*m_heights, column, row);
            // A tile without sea triangles keeps a null buffer but still counts as a loading step.
            if (sea.triangleCount > 0)
                m_seaBuffers[index] = g_pGRWorld->Device().CreateSeaBuffers(
                    sea.vertices.data(), static_cast<uint32_t>(sea.vertexCount), sea.indices.data(),
                    static_cast<uint32_t>(sea.indices.size()));
            if (loading)
                loading->Step();
        }
}

int CGWA_Terrain::LoadVertexFile()
{
    // The patch counts and vertex totals come from the map's size alone, so this has to precede
    // KeptVertices and any reading or writing of the file.
    m_mesh.Derive(m_heights->Columns(), m_heights->Rows());
    const CSetup& setup = g_pGRWorld->Setup();
    const TRectF* area = setup.battle.playingAreaPresent ? &setup.battle.playingArea : nullptr;
    const int32_t minLevel = m_bands[std::clamp(m_minBand, 0, kTerrainBandCount - 1)].level;
    TDataFile probe;
    // The pack is left out of the search, so a loose file has to exist; otherwise one is written.
    probe.usePack = 0;
    const bool exists = OpenDataFile(kTerrainVertsPath, probe) == 0;
    CloseDataFile(probe);
    if ((setup.precalcs.createGrTerrainVertsFile || !exists) && WriteVertexFile() != 0)
        return 1;
    // The vertices are read straight into the device's buffer.
    std::string why;
    const uint32_t vertexCount = m_mesh.KeptVertices(minLevel);
    // The device calls this with the memory to fill. False makes the buffer creation fail, and the
    // reason is left in `why` for the messages below.
    const auto read = [&](TTerrainVertex* place)
    { return m_mesh.Read(kTerrainVertsPath, minLevel, area, why, place) == 0; };
    CGRWorldDevice& device = g_pGRWorld->Device();
    m_buffers = device.CreateTerrainBuffersInPlace(vertexCount, read, m_mesh.Indices());
    if (!m_buffers)
    {
        // A file left by another map or cut short is rebuilt once; a second failure is final.
        std::fprintf(stderr, "%s; rebuilding it\n", why.c_str());
        if (WriteVertexFile() != 0)
            return 1;
        m_buffers = device.CreateTerrainBuffersInPlace(vertexCount, read, m_mesh.Indices());
        if (!m_buffers)
        {
            m_error = "The terrain cannot be drawn: " + why;
            return 1;
        }
    }
    // The size is taken before ReleaseArrays, since it counts the index array. CreateTextureCache
    // and the statistics use it later.
    m_bufferBytes = size_t{vertexCount} * sizeof(TTerrainVertex) + m_mesh.Indices().size() * sizeof(uint16_t);
    m_mesh.ReleaseArrays();
    return 0;
}

int CGWA_Terrain::WriteVertexFile()
{
    if (m_mesh.Write(kTerrainVertsPath, *m_heights, DrawRandom) == 0)
        return 0;
    m_error = std::string("The terrain cannot be drawn: ") + kTerrainVertsPath + " cannot be written";
    return 1;
}

void CGWA_Terrain::InitTextureLevels()
{
    for (int32_t level = 0; level < kTerrainTexLevelCount; ++level)
        m_texLevels[level].Init(level, m_mesh.PatchesAcross(), m_mesh.PatchesDown());
}

void CGWA_Terrain::BuildDrawGroups()
{
    // Bands below m_minBand get no groups here, which is why OnCellsVisible checks for an empty
    // group list.
    for (int32_t band = m_minBand; band < kTerrainBandCount; ++band)
        m_bands[band].BuildGroups(band, m_mesh, m_texLevels[m_bands[band].texLevel]);
}

void CGWA_Terrain::CreateTextureCache()
{
    // The division is between whole numbers, so the buffer size is passed in full megabytes,
    // rounded down: 10,000,000 bytes gives 9.
    m_cache.Create(m_texLevels, kTerrainTexLevelCount, g_pGRWorld->Device().FreeTextureMemoryMB(),
                   static_cast<float>(m_bufferBytes / static_cast<uint64_t>(kBytesPerMB)));
}

bool CGWA_Terrain::SimpleBranch() const
{
    return simpleTerrain || (g_pVisualizationMgr && g_pVisualizationMgr->reducedScene);
}

void CGWA_Terrain::ChooseLodBand()
{
    if (!m_heights || !g_pGRWorld)
        return;
    m_band = ChooseTerrainBand(g_pGRWorld->Camera().Position().z, m_lodOffset, m_minBand);
}

void CGWA_Terrain::OnCellsVisible(const std::vector<TVisCell*>& cells)
{
    // Patches are marked for the current band only, so ChooseLodBand has to run before the frame's
    // cells arrive.
    if (!m_heights || m_bands[m_band].groups.empty())
        return;
    const int32_t tilesAcross = m_heights->Columns();
    for (const TVisCell* cell : cells)
    {
        if (cell->column < 0 || cell->row < 0 || cell->column >= m_mesh.PatchesAcross() ||
            cell->row >= m_mesh.PatchesDown())
            continue;
        // A sea patch spans 4 x 4 visibility cells. With 10 tiles across, the cell at column 9,
        // row 6 falls in tile column 2, row 1, which is index 12. The sea is queued before the
        // patch test, so it does not depend on the ground's flags.
        TSeaPatch& sea = m_seaPatches[static_cast<size_t>(tilesAcross * (cell->row / 4) + cell->column / 4)];
        if (!sea.queued)
        {
            sea.queued = 1;
            m_visibleSea.push_back(&sea);
        }
        TTerrainPatch& patch = m_mesh.Patch(cell->column, cell->row);
        if (patch.visible)
            continue;
        // The flag does two jobs: it stops a cell reported twice, and it tells DrawTerrain which
        // patches of a queued group to draw. A group is queued once however many of its patches
        // are visible.
        patch.visible = 1;
        TTerrainDrawGroup* group = patch.group[m_band];
        if (group && !group->queued)
        {
            group->queued = 1;
            m_queue.push_back(group);
        }
    }
}

void CGWA_Terrain::Draw(int32_t /*pass*/)
{
    if (!g_pGRWorld)
        return;
    if (!m_heights)
    {
        g_pGRWorld->Device().DrawGroundRect(g_pGRWorld->Bounds(), 0.0f, kSnowColour);
        return;
    }
    DrawSea();
    // A hidden ground still has to give up its queue; otherwise the patches would keep their
    // visible flag and be passed over once the ground is shown again.
    if (TerrainHidden())
        DropQueue();
    else
        DrawTerrain();
    m_visibleSea.clear();
}

void CGWA_Terrain::DrawSea()
{
    // This tests the layer's own simple switch and not SimpleBranch, so a reduced scene alone
    // still draws the sea.
    const bool skip = TerrainHidden() || simpleTerrain;
    m_seaDraws.clear();
    for (TSeaPatch* sea : m_visibleSea)
    {
        // The flag is cleared even when the sea is skipped, so the patch can be queued again next
        // frame. The buffers that remain go to the device in a single call.
        sea->queued = 0;
        const size_t index = static_cast<size_t>(sea - m_seaPatches.data());
        if (!skip && sea->triangleCount > 0 && m_seaBuffers[index])
            m_seaDraws.push_back(m_seaBuffers[index].get());
    }
    if (!m_seaDraws.empty())
        g_pGRWorld->Device().DrawSea(m_seaDraws.data(), m_seaDraws.size(), m_seaColour, m_seaNoise);
}

void CGWA_Terrain::SetSupplyOverlay(const TTexBlock* block, float originX, float originY, float cellSize)
{
    // A null block or a cell size of 0 or below turns the overlay off and zeroes its grid. The
    // block is kept by pointer and read at each pass, so it must stay alive until the overlay is
    // turned off or replaced.
    const bool on = block && cellSize > 0.0f;
    if (on && !m_supplyStage)
        m_supplyStage = std::make_unique<CTexture>();
    m_supplyBlock = on ? block : nullptr;
    m_supplyGrid[0] = on ? originX : 0.0f;
    m_supplyGrid[1] = on ? originY : 0.0f;
    m_supplyGrid[2] = on ? cellSize : 0.0f;
}

TTerrainPassSetup CGWA_Terrain::PassSetup() const
{
    TTerrainPassSetup setup;
    const TTerrainLodBand& band = m_bands[m_band];
    const TTerrainLevel& level = m_mesh.Level(band.level);
    setup.vertWorldDist = level.quadSide;
    // The step in the texture from one vertex to the next: the group's share of the texture
    // divided by the quads along its side. A share of 1 with 4 patches a side and 8 quads per
    // patch gives 1/32. The lower bound of 1 avoids dividing by zero.
    setup.vertTexDist = band.share / static_cast<float>(std::max(1, band.groupSide * level.quadsPerPatchSide));
    // The supply overlay goes on stage 2, stage 1 in the low-quality branch; without one the
    // stage's neutral picture is transparent and the shader leaves the ground as it is.
    CTexture* supply = nullptr;
    if (m_supplyStage && m_supplyBlock && m_supplyBlock->texture)
    {
        // The block's texture is fetched anew for every pass, so a block whose texture has changed
        // is picked up without another SetSupplyOverlay call.
        m_supplyStage->texture = m_supplyBlock->texture;
        supply = m_supplyStage.get();
    }
    if (supply)
        for (int i = 0; i < 3; ++i)
            setup.supplyGrid[i] = m_supplyGrid[i];
    // The attribute view takes precedence over the simple branch, and it leaves the supply overlay
    // off the stages.
    if (attributeView || (g_pVisualizationMgr && g_pVisualizationMgr->terrainAttrView))
    {
        setup.technique = TECH_TERRAIN_ATTR;
        setup.stages[0] = m_attrTexture;
    }
    else if (SimpleBranch())
    {
        setup.stages[0] = m_globalTexture;
        if (g_pGRWorld->Setup().detail.hqTerrainShaders)
        {
            setup.technique = TECH_SIMPLE_TERRAIN;
            setup.stages[1] = m_material1;
            setup.stages[2] = supply;
            setup.stages[3] = m_material2;
        }
        else
        {
            setup.technique = TECH_SIMPLE_TERRAIN_LQ;
            setup.stages[1] = supply;
            setup.stages[2] = m_material2;
        }
    }
    else
    {
        // Stage 0 is left empty here because DrawTerrain binds a texture tile there for each
        // group.
        setup.technique = TECH_COMPLEX_TERRAIN;
        setup.stages[1] = m_material1;
        setup.stages[2] = supply;
        setup.stages[3] = m_material2;
    }
    return setup;
}

void CGWA_Terrain::DropQueue()
{
    m_stats = {};
    // Sized to the current band with nothing marked, so the traces show no group as drawn while
    // the ground is hidden.
    m_drawnLastFrame.assign(m_bands[m_band].groups.size(), 0);
    for (TTerrainDrawGroup* group : m_queue)
    {
        for (TTerrainPatch* patch : group->patches)
            patch->visible = 0;
        group->queued = 0;
    }
    m_queue.clear();
}

void CGWA_Terrain::DrawTerrain()
{
    m_stats = {};
    const TTerrainLodBand& band = m_bands[m_band];
    // One entry per group of this band, at row times groupsAcross plus column. The traces compare
    // its size with their own band's group count before using it.
    m_drawnLastFrame.assign(band.groups.size(), 0);
    if (!m_buffers || m_queue.empty())
    {
        m_queue.clear();
        return;
    }
    CGRWorldDevice& device = g_pGRWorld->Device();
    const TTerrainPassSetup setup = PassSetup();
    const bool complex = setup.technique == TECH_COMPLEX_TERRAIN;
    const TTerrainLevel& level = m_mesh.Level(band.level);
    const uint32_t quadsPerPatch = static_cast<uint32_t>(level.quadsPerPatchSide * level.quadsPerPatchSide);
    const uint32_t frame = g_frameClock.frameNumber;
    device.BeginTerrain(*m_buffers, setup);
    for (TTerrainDrawGroup* group : m_queue)
    {
        // Tiles are used in the complex branch alone; the other techniques take all their pictures
        // from PassSetup. A tile without a slot gets one first, and its picture is loaded the
        // first time that slot is drawn.
        if (complex && group->texTile)
        {
            TTerrainTexTile& tile = *group->texTile;
            if (!tile.slot)
                m_cache.Acquire(tile, frame);
            TTexCacheSlot& slot = *tile.slot;
            if (!slot.loaded)
            {
                slot.texture = device.LoadTerrainTexture(tile.path.c_str());
                // Set even when the load returned nothing, so a tile that cannot be read is not
                // tried again on every frame.
                slot.loaded = 1;
            }
            ++m_stats.texturesBound;
            if (slot.texture)
                device.SetTerrainTile(*slot.texture);
            // Stamped after use with the same frame number that Acquire is given, so the cache can
            // tell which tiles this frame needs.
            tile.lastUse = frame;
        }
        const size_t count = group->patches.size();
        for (size_t i = 0; i < count;)
        {
            // Neighbouring visible patches are joined into one draw, which relies on their indices
            // following each other in the buffer in list order. If patches 0, 1 and 3 of four are
            // visible there are two draws, of two patches and one. At 8 quads a side the first run
            // is 2 x 64 x 2 = 256 triangles. The flags are cleared as the run is measured.
            if (!group->patches[i]->visible)
            {
                ++i;
                continue;
            }
            const size_t first = i;
            while (i < count && group->patches[i]->visible)
                group->patches[i++]->visible = 0;
            const uint32_t triangles = static_cast<uint32_t>(i - first) * quadsPerPatch * 2;
            device.DrawTerrainRun(group->block->firstVertex, static_cast<uint32_t>(level.verticesPerBlock),
                                  group->patches[first]->firstIndex[band.level], triangles);
            ++m_stats.drawCalls;
            m_stats.triangles += static_cast<int32_t>(triangles);
        }
        group->queued = 0;
        m_drawnLastFrame[static_cast<size_t>(group->row * band.groupsAcross + group->column)] = 1;
    }
    m_queue.clear();
    device.EndTerrain();
}

void CGWA_Terrain::PrintDebugStats(int32_t& line)
{
    if (!g_pDebugDrawMgr)
        return;
    // The keys are handled before the text is built, so a changed offset or trace shows in the
    // same call.
    HandleDebugKeys();
    CDebugDrawMgr& debug = *g_pDebugDrawMgr;
    const auto y = [&line] { return kStatsTop + kStatsLineHeight * line++; };
    const TTerrainLodBand& band = m_bands[m_band];
    debug.DebugText(kStatsX, y(), kStatsColour,
                    "LOD:       (Quads per patch:      Texture size per patch:       )    LOD offset: ");
    debug.DebugText(kStatsX, y(), kStatsColour, "%d (%d %d) %d", static_cast<int>(m_band),
                    static_cast<int>(m_mesh.Level(band.level).quadsPerTileSide),
                    static_cast<int>(m_texLevels[band.texLevel].tileSize), static_cast<int>(m_lodOffset));
    debug.DebugText(kStatsX, y(), kStatsColour, "Tris Drawn:          Draw Calls:        DBs Drawn:      SPs Drawn: ");
    debug.DebugText(kStatsX, y(), kStatsColour, "%d %d %d %d", static_cast<int>(m_stats.triangles),
                    static_cast<int>(m_stats.drawCalls), 0, 0);
    debug.DebugText(kStatsX, y(), kStatsColour,
                    "MaxTexCache Size(in card):            CacheUsed:           TexCache Entries:         TexsLoaded:  "
                    "    TexsBeingUsed: ");
    debug.DebugText(kStatsX, y(), kStatsColour, "%.1f %.1f %d %d %d", m_cache.SlotCount() * 2.5,
                    m_cache.LoadedCount() * 2.5, static_cast<int>(m_cache.SlotCount()),
                    static_cast<int>(m_cache.LoadedCount()), static_cast<int>(m_stats.texturesBound));
    debug.DebugText(kStatsX, y(), kStatsColour, "Vertex Memory: ");
    debug.DebugText(kStatsX, y(), kStatsColour, "%.1f", static_cast<double>(m_bufferBytes) / kBytesPerMB);
    debug.DebugText(kStatsX, y(), kStatsColour, "S - Show 2D SP and DB trace");
    debug.DebugText(kStatsX, y(), kStatsColour, "X - Show 3D SP and DB trace");
    debug.DebugText(kStatsX, y(), kStatsColour, "ALT+- - Modify LOD offset");
    debug.DebugText(kStatsX, y(), kStatsColour, "A - Show terrain attributes");
    if (m_trace2D)
        DrawTrace2D();
    if (m_trace3D)
        DrawTrace3D();
}

void CGWA_Terrain::HandleDebugKeys()
{
    const TCameraHooks& hooks = g_pGRWorld->Camera().Hooks();
    // Without a key hook there is nothing to read, and while text is being typed the letters must
    // not act as switches.
    if (!hooks.keyPressed || (hooks.debugTextEntry && hooks.debugTextEntry()))
        return;
    const uint32_t modifiers = hooks.modifierMask ? hooks.modifierMask() : 0;
    // Left Alt has to be the only modifier held. The offset alone changes here; m_band follows at
    // the next ChooseLodBand, so groups already queued still match their band.
    if (modifiers == kCameraKeyLeftAlt)
    {
        if (hooks.keyPressed('+'))
            ++m_lodOffset;
        if (hooks.keyPressed('-'))
            --m_lodOffset;
        return;
    }
    if (modifiers != 0)
        return;
    if (hooks.keyPressed('S'))
        m_trace2D ^= 1;
    if (hooks.keyPressed('X'))
        m_trace3D ^= 1;
    if (hooks.keyPressed('A') && g_pVisualizationMgr)
        g_pVisualizationMgr->terrainAttrView ^= 1;
}

void CGWA_Terrain::DrawTrace2D() const
{
    CDebugDrawMgr& debug = *g_pDebugDrawMgr;
    const TTerrainLodBand& band = m_bands[m_band];
    const int32_t side = band.groupSide * kTracePixelsPerPatch;
    const int32_t height = band.groupsDown * side;
    for (const TTerrainDrawGroup& group : band.groups)
    {
        const int32_t x = kTraceOrigin + group.column * side;
        // Screen y grows downwards, so the rows are flipped. With 4 patches a side a group is 80
        // pixels; with three rows, row 0 is drawn at 260 and row 2 at 100.
        const int32_t y = kTraceOrigin + height - (group.row + 1) * side;
        // When the band has changed since the last draw the sizes normally differ, and the groups
        // are shown as not drawn instead of reading past the end.
        const bool drawn = m_drawnLastFrame.size() == band.groups.size() &&
                           m_drawnLastFrame[static_cast<size_t>(group.row * band.groupsAcross + group.column)];
        if (drawn)
            debug.AddDebugRect2D(x + 2, y + 2, x + side - 2, y + side - 2, 0x6000FF00u);
        debug.AddDebugRectOutline2D(x, y, side, side, drawn ? 0xFF00FF00u : 0xFF808080u);
    }
}

void CGWA_Terrain::DrawTrace3D() const
{
    CDebugDrawMgr& debug = *g_pDebugDrawMgr;
    const TTerrainLodBand& band = m_bands[m_band];
    const float size = kTerrainPatchSize * static_cast<float>(band.groupSide);
    for (const TTerrainDrawGroup& group : band.groups)
    {
        const size_t index = static_cast<size_t>(group.row * band.groupsAcross + group.column);
        if (m_drawnLastFrame.size() != band.groups.size() || !m_drawnLastFrame[index])
            continue;
        const float x0 = group.column * size, y0 = group.row * size;
        // The corners are raised by 50 above the ground so the outline is not buried at its
        // corners. The modulo below joins corner 3 back to corner 0.
        const TVec3 corners[4] = {{x0, y0, m_heights->GroundHeightAt(x0, y0) + 50.0f},
                                  {x0 + size, y0, m_heights->GroundHeightAt(x0 + size, y0) + 50.0f},
                                  {x0 + size, y0 + size, m_heights->GroundHeightAt(x0 + size, y0 + size) + 50.0f},
                                  {x0, y0 + size, m_heights->GroundHeightAt(x0, y0 + size) + 50.0f}};
        for (int32_t i = 0; i < 4; ++i)
            debug.AddDebugLine3D(corners[i], corners[(i + 1) % 4], 0xFF00FF00u);
    }
}
