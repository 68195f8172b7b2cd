// What the graphic world and its draw blocks ask of the drawing device (`CGRWorldDevice`): the
// few states a pass switches, the light, and the batched draws of sprites, bars and model
// copies from buffers a block owns and grows. The program's device is CGRWorldDevice3D; the
// tests record the calls instead. A failed device call ends the program in the real device.
#pragma once

#include "Base/Maths.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CTexture;
struct TModel3D;
struct TRoadVertex;
struct TRiverVertex;
struct TShaderInstance;
struct TForestVertex;
struct TTerrainVertex;
struct TTexBlock;
struct TTexEntry;
struct TWeatherParams;

// The world's light as the device takes it.
struct TGRWLight
{
    uint32_t kind = 0; // 0 or 2 directional, 1 point
    float diffuse[3] = {1.0f, 1.0f, 1.0f};
    float ambient[3] = {0.25f, 0.25f, 0.25f};
    TVec3 direction;
    TVec3 position;
    float range = 0.0f;
    float attenuation[3] = {};
};

// A sprite corner as the sprites block writes it (24 bytes).
struct TSpriteVertex
{
    float x, y, z;
    uint32_t colour; // ARGB
    float u, v;
};
static_assert(sizeof(TSpriteVertex) == 24, "sprite vertices are 24 bytes");

// A screen vertex of a bar (20 bytes: pixel position, depth, rhw, colour).
struct TBarVertex
{
    float x, y, z, rhw;
    uint32_t colour; // ARGB
};
static_assert(sizeof(TBarVertex) == 20, "bar vertices are 20 bytes");

// A vertex of a ground mark (20 bytes: position and one texture pair).
struct TGroundVertex
{
    float x, y, z, u, v;
};
static_assert(sizeof(TGroundVertex) == 20, "ground-mark vertices are 20 bytes");

// A vertex of the move and road arrows' ribbons (28 bytes): a centre-line point, its sideways
// offset (which the arrow shader widens by the arrow's width) and a shade colour.
struct TRibbonVertex
{
    float x, y, z;
    float ox, oy, oz;
    uint32_t colour; // ARGB
};
static_assert(sizeof(TRibbonVertex) == 28, "ribbon vertices are 28 bytes");

// A vertex of the direction arrows' shared shape (20 bytes): a point in unit space, the weight
// the length parameter stretches it by, and a shade colour.
struct TDirArrowVertex
{
    float x, y, z, w;
    uint32_t colour; // ARGB
};
static_assert(sizeof(TDirArrowVertex) == 20, "direction-arrow vertices are 20 bytes");

// What the terrain pass binds before its draws: the terrain shader's technique, the pictures of
// stages 0 to 3 (null leaves the shader's fallback), and the two per-draw spacings: world units
// and texture units between neighbouring vertices.
struct TTerrainPassSetup
{
    int32_t technique = 0;
    CTexture* stages[4] = {};
    float vertWorldDist = 0.0f;
    float vertTexDist = 0.0f;
    // The supply overlay's grid: x and y of texel (0, 0)'s corner, world units per texel (0:
    // no overlay).
    float supplyGrid[3] = {};
};

// What a forest draw binds: the "Forest" shader's technique and depth bias, the "TREES" block,
// each kind's picture rectangle in it (u0, v0, du, dv), the window's origin for the shader and
// the vertices to draw from the start of the buffer.
struct TForestDrawSetup
{
    int32_t technique = 0;
    float depthBias = 0.0f;
    TTexBlock* trees = nullptr;
    float treeRects[9][4] = {};
    float window[4] = {};
    uint32_t vertices = 0;
};

// A block's device buffers; freed with the block.
class CGRWBuffer
{
public:
    virtual ~CGRWBuffer() = default;
};

// A visual's own device buffers for its mesh (a ground mark, a ribbon), freed with the visual:
// filled through the device only when the visual says its geometry changed (or while it has
// none), drawn as they are otherwise, so that a steady frame makes no buffer and fills only the
// meshes that changed.
class CKeptMesh
{
public:
    // The next Ready fills the buffers again.
    void MarkStale() { m_stale = true; }
    // The buffers, filled first by `fill(slot)` when stale or missing; null when the device
    // keeps none.
    template <typename TFill> CGRWBuffer* Ready(TFill&& fill)
    {
        if (m_stale || !m_buffers)
        {
            fill(m_buffers);
            m_stale = !m_buffers;
        }
        return m_buffers.get();
    }

private:
    std::unique_ptr<CGRWBuffer> m_buffers;
    bool m_stale = true;
};

class CGRWorldDevice
{
public:
    virtual ~CGRWorldDevice() = default;

    virtual void SetDepthWrite(bool on) = 0;
    // The depth test (on by default); the debug-draw objects draw with it off.
    virtual void SetDepthTest(bool on) { (void)on; }
    // Colour writes (on by default); off, a draw only lays down its depth.
    virtual void SetColourWrite(bool on) { (void)on; }
    virtual void SetLighting(bool on) = 0;
    // Distance fog from the world's fog setting (used only while the camera is low enough).
    virtual void SetFog(uint8_t setting) = 0;
    virtual void FogOff() = 0;
    virtual void SetSunLight(const TGRWLight& light) = 0;
    // A flat rectangle of one colour at height z (the stand-in ground).
    virtual void DrawGroundRect(const TRectF& rect, float z, uint32_t colour) = 0;
    // Line segments in the world (two points each), segment i in colours[i].
    virtual void DrawLines3D(uint32_t segments, const TVec3* points, const uint32_t* colours) = 0;
    // Filled triangles in the world (three points each), triangle i in colours[i].
    virtual void DrawTriangles3D(uint32_t triangles, const TVec3* points, const uint32_t* colours) = 0;
    // Lines or triangles as DrawLines3D and DrawTriangles3D take them, in the buffer of a shape
    // that stays (a debug-draw object): made when `mesh` holds none, refilled in place while the
    // shape fits it. A device that keeps none leaves `mesh` null, and the shape is then drawn
    // through DrawLines3D or DrawTriangles3D.
    virtual void FillTraceMesh(std::unique_ptr<CGRWBuffer>& mesh, const TVec3* points, const uint32_t* colours,
                               uint32_t primitives, bool triangles)
    {
        (void)mesh, (void)points, (void)colours, (void)primitives, (void)triangles;
    }
    // Draws a mesh FillTraceMesh filled, as DrawLines3D or DrawTriangles3D would.
    virtual void DrawTraceMesh(CGRWBuffer& mesh) { (void)mesh; }

    // A sprites block's vertex buffer for `vertices` vertices.
    virtual std::unique_ptr<CGRWBuffer> CreateSpriteBuffer(uint32_t vertices) = 0;
    // Draws `sprites` camera-facing quads (four vertices each) with the block's texture.
    virtual void DrawSprites(CGRWBuffer& buffer, TTexBlock* block, const TSpriteVertex* vertices, uint32_t sprites) = 0;
    // A bars block's buffers for `bars` bars (eight fill and four outline vertices each).
    virtual std::unique_ptr<CGRWBuffer> CreateBarBuffers(uint32_t bars) = 0;
    virtual void DrawBars(CGRWBuffer& buffers, const TBarVertex* fill, const TBarVertex* outline, uint32_t bars) = 0;

    // Sets up the model's packed buffers and the light colours for its batch draws.
    virtual void BeginModelBatches(TModel3D& model, const float lightColour[4], const float ambientColour[4]) = 0;
    // Draws `count` copies of a static batch of the model, copy i with records[i * slots ..],
    // with the colour picture of a variant slot.
    virtual void DrawModelBatch(TModel3D& model, size_t batch, int32_t variantSlot, const TShaderInstance* records,
                                uint32_t recordCount, uint32_t copies) = 0;

    // --- ground marks ---
    // Copies a ground mark's mesh into its own buffers, made when `buffers` holds none and made
    // again only when the mesh outgrows them; a device reset keeps them.
    virtual void FillGroundMesh(std::unique_ptr<CGRWBuffer>& buffers, const TGroundVertex* vertices,
                                uint32_t vertexCount, const uint16_t* indices, uint32_t indexCount) = 0;
    // The first `indexCount` indices of a filled ground mesh as a triangle list on the ground with
    // the generic shader in `colour` (technique 8 with a texture, 7 without), depth writes off
    // and the depth bias while it draws.
    virtual void DrawGroundMesh(CGRWBuffer& buffers, uint32_t vertexCount, uint32_t indexCount, CTexture* texture,
                                uint32_t colour, float depthBias) = 0;
    // A decals cluster's buffer for `decals` decals (four 24-byte corners each).
    virtual std::unique_ptr<CGRWBuffer> CreateDecalBuffer(uint32_t decals) = 0;
    // Makes a cluster's buffer again when a reset released it; true when it was made anew (its
    // decals must then be uploaded again).
    virtual bool RestoreDecalBuffer(CGRWBuffer& buffer) = 0;
    // Copies `count` decals (four corners each, `corners` holding the first decal's) into the
    // buffer's slots first .. first + count - 1.
    virtual void UploadDecals(CGRWBuffer& buffer, const TSpriteVertex* corners, uint32_t first, uint32_t count) = 0;
    // Puts a texture block's picture (its texture loaded when missing) on the stage the decals
    // shader samples, with linear filtering: the particle decals show the frames they rested on.
    virtual void SetDecalPicture(TTexBlock* block) { (void)block; }
    // Draws `live` decals from `first` with the decals shader, their ages counted from the
    // cluster's creation time (seconds on the game's real-time clock).
    virtual void DrawDecals(CGRWBuffer& buffer, uint32_t first, uint32_t live, float creationTime) = 0;

    // The picture of a dynamic texture block as one quad over `rect` at height z (the picture's
    // first pixel at the rectangle's origin): its image is first copied into the block's texture
    // (made when missing); point-sampled, depth writes off while it draws, then depth writes on
    // and the filters linear again. The rules' map overlays are shown this way.
    virtual void DrawOverlayQuad(TTexEntry& picture, const TRectF& rect, float z) = 0;

    // --- order arrows ---
    // Copies a ribbon into its own buffers, as FillGroundMesh does a ground mark's.
    virtual void FillRibbon(std::unique_ptr<CGRWBuffer>& buffers, const TRibbonVertex* vertices, uint32_t vertexCount,
                            const uint16_t* indices, uint32_t indexCount) = 0;
    // A filled ribbon's triangle list from index `firstIndex`, `triangles` triangles, with the
    // arrow shader's technique (3 its shadow, 0 the arrow) in `colour`, widened by `width`; depth
    // test off while it draws.
    virtual void DrawRibbon(CGRWBuffer& buffers, uint32_t vertexCount, uint32_t firstIndex, uint32_t triangles,
                            float width, uint32_t colour, int32_t technique) = 0;
    // Makes the direction arrows' shared shape (seven vertices, fifteen indices).
    virtual void BuildDirArrowShape(const TDirArrowVertex* vertices, const uint16_t* indices) = 0;
    // Draws the shared shape with a world matrix, length factor and colour in a technique (3
    // its shadow, 0 the arrow); depth writes off and depth bias -0.01 while it draws.
    virtual void DrawDirArrow(const TMatrix4& world, float length, uint32_t colour, int32_t technique) = 0;

    // --- terrain ---
    // The device's free texture memory in MB, as it reports it.
    virtual float FreeTextureMemoryMB() const = 0;
    // The terrain's static vertex buffer (8-byte records) and 16-bit index buffer.
    virtual std::unique_ptr<CGRWBuffer> CreateTerrainBuffers(const TTerrainVertex* vertices, uint32_t vertexCount,
                                                             const uint16_t* indices, uint32_t indexCount) = 0;
    // The same with the vertices written in place by `fill` (room for `vertexCount`), and the
    // indices taken from `indices` once it has run; null when `fill` answers false. By default
    // the vertices are filled in memory and handed to CreateTerrainBuffers.
    virtual std::unique_ptr<CGRWBuffer> CreateTerrainBuffersInPlace(uint32_t vertexCount,
                                                                    const std::function<bool(TTerrainVertex*)>& fill,
                                                                    const std::vector<uint16_t>& indices);
    // A texture tile read from its DDS file (the fallback picture when it cannot be read).
    virtual std::unique_ptr<CGRWBuffer> LoadTerrainTexture(const char* path) = 0;
    // Binds the terrain buffers, the stages and the technique for the runs that follow.
    virtual void BeginTerrain(CGRWBuffer& buffers, const TTerrainPassSetup& setup) = 0;
    // Puts a texture tile on stage 0 for the runs that follow.
    virtual void SetTerrainTile(CGRWBuffer& texture) = 0;
    // One indexed triangle-list draw of a run of patches: indices from `firstIndex` added to
    // `baseVertex`, the block's `vertexCount` vertices.
    virtual void DrawTerrainRun(uint32_t baseVertex, uint32_t vertexCount, uint32_t firstIndex, uint32_t triangles) = 0;
    virtual void EndTerrain() = 0;
    // A sea patch's buffers: position and one texture pair per vertex, 16-bit triangles.
    virtual std::unique_ptr<CGRWBuffer> CreateSeaBuffers(const TGroundVertex* vertices, uint32_t vertexCount,
                                                         const uint16_t* indices, uint32_t indexCount) = 0;
    // Draws the sea patches with the water technique, depth writes off while it draws.
    virtual void DrawSea(CGRWBuffer* const* patches, size_t count, CTexture* seaColour, CTexture* seaNoise) = 0;

    // --- weather ---
    // The weather layer's screen quad: four corners in clip space (-1 to 1), one texture pair
    // each, in drawing order for the shared quad indices; null where nothing can be drawn.
    virtual std::unique_ptr<CGRWBuffer> CreateScreenQuad(const TGroundVertex* corners)
    {
        (void)corners;
        return nullptr;
    }
    // Draws the quad over the whole picture with the weather shader's technique and the layers'
    // offsets and fade: `picture` on stage 0 and `patches` on stage 1, both wrapping.
    virtual void DrawWeather(CGRWBuffer& quad, CTexture* picture, CTexture* patches, const TWeatherParams& params,
                             int32_t technique)
    {
        (void)quad, (void)picture, (void)patches, (void)params, (void)technique;
    }
    // --- roads (a device that draws no roads keeps these) ---
    // A managed vertex buffer of road vertices: the coarse quads, or one cell's strips.
    virtual std::unique_ptr<CGRWBuffer> CreateRoadBuffer(const TRoadVertex* /*vertices*/, uint32_t /*count*/)
    {
        return std::make_unique<CGRWBuffer>();
    }
    // The roads' own managed 16-bit index buffer of point-pair sections.
    virtual std::unique_ptr<CGRWBuffer> CreateRoadStripIndices(const uint16_t* /*indices*/, uint32_t /*count*/)
    {
        return std::make_unique<CGRWBuffer>();
    }
    // Grows the shared quad index buffer to `quads` quads for the coarse draws.
    virtual void ReserveRoadQuads(int32_t /*quads*/) {}
    // The roads shader's technique, linear filtering, depth writes off and the road picture on
    // stage 0 (a plain road colour when it has none) for the draws that follow.
    virtual void BeginRoads(CTexture* /*texture*/) {}
    // `quads` coarse quads from quad `firstQuad` of the buffer, with the shared quad indices.
    virtual void DrawRoadQuads(CGRWBuffer& /*vertices*/, uint32_t /*firstQuad*/, uint32_t /*quads*/) {}
    // One ribbon of `points` point pairs from point `firstPoint` of the buffer, with the roads'
    // own indices (at most their sections plus one point).
    virtual void DrawRoadStrip(CGRWBuffer& /*vertices*/, CGRWBuffer& /*indices*/, uint32_t /*firstPoint*/,
                               uint32_t /*points*/)
    {
    }
    // Ends the shader and turns depth writes on again.
    virtual void EndRoads() {}
    // --- rivers ---
    // A river's static buffers: 36-byte vertices and 16-bit indices (none on a device that
    // draws no rivers).
    virtual std::unique_ptr<CGRWBuffer> CreateRiverBuffers(const TRiverVertex*, uint32_t, const uint16_t*, uint32_t)
    {
        return nullptr;
    }
    // One river with the rivers shader (its scroll read from the shared value): an indexed
    // triangle list of `triangles` over its `vertexCount` vertices, its picture on stage 0.
    virtual void DrawRiver(CGRWBuffer&, CTexture*, uint32_t, uint32_t) {}
    // --- forests ---
    // The forest's dynamic default-pool buffer of `vertices` 12-byte vertices (null: none).
    virtual std::unique_ptr<CGRWBuffer> CreateForestBuffer(uint32_t vertices)
    {
        (void)vertices;
        return nullptr;
    }
    // Makes the buffer again when a reset released it; true when it was made anew (every
    // vertex must then be written again).
    virtual bool RestoreForestBuffer(CGRWBuffer& buffer)
    {
        (void)buffer;
        return false;
    }
    // Writes `count` vertices from vertex `first`, keeping the rest.
    virtual void WriteForestVertices(CGRWBuffer& buffer, uint32_t first, const TForestVertex* vertices, uint32_t count)
    {
        (void)buffer, (void)first, (void)vertices, (void)count;
    }
    // Draws the buffer's first vertices as triangles with the forest shader, in pieces no larger
    // than the device draws at once; depth writes off and alpha testing on while it draws.
    virtual void DrawForest(CGRWBuffer& buffer, const TForestDrawSetup& setup) { (void)buffer, (void)setup; }
};
