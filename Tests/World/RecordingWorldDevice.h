// A world device for the graphic world's suites that draws nothing: it records each call as a
// line of text (with the counts that matter) and keeps the last records of each batched draw,
// so a test reads what the world and its blocks asked for, in order. The visuals' kept meshes
// are filled apart from the draws: each fill is a line of `fills`, each buffer it had to make
// counts in `meshBuffersMade`.
#pragma once

#include "Graphics/Shader.h"
#include "Graphics/World/FXWeather.h"
#include "Graphics/World/ForestWindow.h"
#include "Graphics/World/GRWorldDevice.h"
#include "Graphics/World/RoadsMesh.h"
#include "Graphics/World/VisGrid.h"

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace WorldTest
{
// Cells of the visibility grid at (column, row), as a listener hears of them.
inline std::vector<TVisCell> VisCells(std::initializer_list<std::pair<int32_t, int32_t>> at)
{
    // Order and duplicates are kept as given, and fields other than column and row stay at their
    // defaults. The pair {2, 5} becomes column 2, row 5.
    std::vector<TVisCell> cells;
    for (const auto& [column, row] : at)
    {
        TVisCell cell;
        cell.column = column;
        cell.row = row;
        cells.push_back(cell);
    }
    return cells;
}

// The grid's list of the cells.
inline std::vector<TVisCell*> CellPointers(std::vector<TVisCell>& cells)
{
    // The pointers lead into the caller's vector, so they hold only until it grows or is
    // destroyed. The non-const reference keeps a temporary from being passed.
    std::vector<TVisCell*> out;
    for (TVisCell& cell : cells)
        out.push_back(&cell);
    return out;
}

// How many recorded calls begin with `prefix`.
inline size_t CountCalls(const std::vector<std::string>& calls, const std::string& prefix)
{
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test. A short prefix catches more than one kind of call: "terrain" also counts "terrain
    // tile" and "terrain end", and an empty one counts every line.
    return static_cast<size_t>(
        std::count_if(calls.begin(), calls.end(), [&](const std::string& call) { return call.rfind(prefix, 0) == 0; }));
}

// Carries no contents, only the number it was made with: vertices, bars, decals or indices by
// kind, and 0 for a terrain texture. KeepMesh compares that number, and the road draws print it to
// show which buffer they were given.
class CRecordingBuffer final : public CGRWBuffer
{
public:
    explicit CRecordingBuffer(uint32_t size) : size(size) {}
    uint32_t size;
};

// Arguments that do not go into a line of text are copied to a field or dropped. Most such fields
// hold the latest call's data, while `calls`, `fills`, `weatherDraws` and the forest counters keep
// growing. Nothing here resets them, so a test that wants a single frame has to clear them first.
class CRecordingWorldDevice final : public CGRWorldDevice
{
public:
    void SetDepthWrite(bool on) override { calls.push_back(on ? "zwrite on" : "zwrite off"); }
    void SetDepthTest(bool on) override { calls.push_back(on ? "ztest on" : "ztest off"); }
    void SetLighting(bool on) override { calls.push_back(on ? "lighting on" : "lighting off"); }
    // The setting is printed as a number, so 2 gives "fog 2". The prefix "fog " also matches the
    // "fog off" line of FogOff.
    void SetFog(uint8_t setting) override { calls.push_back("fog " + std::to_string(setting)); }
    void FogOff() override { calls.push_back("fog off"); }
    void SetSunLight(const TGRWLight&) override { calls.push_back("sun"); }
    void DrawGroundRect(const TRectF&, float, uint32_t) override { calls.push_back("ground"); }
    void DrawLines3D(uint32_t segments, const TVec3*, const uint32_t*) override
    {
        calls.push_back("lines " + std::to_string(segments));
    }
    void DrawTriangles3D(uint32_t triangles, const TVec3*, const uint32_t*) override
    {
        calls.push_back("triangles " + std::to_string(triangles));
    }
    std::unique_ptr<CGRWBuffer> CreateSpriteBuffer(uint32_t vertices) override
    {
        calls.push_back("sprite buffer " + std::to_string(vertices));
        return std::make_unique<CRecordingBuffer>(vertices);
    }
    void DrawSprites(CGRWBuffer&, TTexBlock*, const TSpriteVertex* vertices, uint32_t sprites) override
    {
        calls.push_back("sprites " + std::to_string(sprites));
        // Four vertices make a sprite, so 3 sprites copy 12. The copy lets a test read them after
        // the caller has reused its array; widening to size_t first keeps the product from
        // wrapping at 32 bits.
        spriteVertices.assign(vertices, vertices + size_t{sprites} * 4);
    }
    std::unique_ptr<CGRWBuffer> CreateBarBuffers(uint32_t bars) override
    {
        calls.push_back("bar buffers " + std::to_string(bars));
        return std::make_unique<CRecordingBuffer>(bars);
    }
    void DrawBars(CGRWBuffer&, const TBarVertex* fill, const TBarVertex* outline, uint32_t bars) override
    {
        calls.push_back("bars " + std::to_string(bars));
        // A bar has 8 fill vertices but 4 outline ones, so 2 bars copy 16 and 8.
        barFill.assign(fill, fill + size_t{bars} * 8);
        barOutline.assign(outline, outline + size_t{bars} * 4);
    }
    void BeginModelBatches(TModel3D&, const float*, const float*) override { calls.push_back("models"); }
    void DrawModelBatch(TModel3D&, size_t batch, int32_t variantSlot, const TShaderInstance* records,
                        uint32_t recordCount, uint32_t copies) override
    {
        calls.push_back("batch " + std::to_string(batch) + " slot " + std::to_string(variantSlot) + " copies " +
                        std::to_string(copies));
        // The number of records is not in the line; a test reads it as the size of this vector,
        // apart from `copies`.
        modelRecords.assign(records, records + recordCount);
    }
    void FillGroundMesh(std::unique_ptr<CGRWBuffer>& buffers, const TGroundVertex* vertices, uint32_t vertexCount,
                        const uint16_t* indices, uint32_t indexCount) override
    {
        // Must be given the caller's own slot by reference, since a mesh that has outgrown its
        // buffer gets a new one there.
        KeepMesh(buffers, vertexCount);
        // A quad of two triangles reads "ground 4 6": vertices, then indices.
        fills.push_back("ground " + std::to_string(vertexCount) + " " + std::to_string(indexCount));
        groundVertices.assign(vertices, vertices + vertexCount);
        groundIndices.assign(indices, indices + indexCount);
    }
    void DrawGroundMesh(CGRWBuffer&, uint32_t, uint32_t indexCount, CTexture* texture, uint32_t colour,
                        float depthBias) override
    {
        // Counts triangles, not indices: 6 indices without a texture give "ground mesh 2 plain".
        // Which texture it was is not kept.
        calls.push_back("ground mesh " + std::to_string(indexCount / 3) + (texture ? " textured" : " plain"));
        groundColour = colour;
        groundBias = depthBias;
    }
    std::unique_ptr<CGRWBuffer> CreateDecalBuffer(uint32_t decals) override
    {
        calls.push_back("decal buffer " + std::to_string(decals));
        return std::make_unique<CRecordingBuffer>(decals);
    }
    // Answers false every time and leaves no line, so a test can neither see these calls nor
    // switch the answer, as it can for the forest's buffer.
    bool RestoreDecalBuffer(CGRWBuffer&) override { return false; }
    void UploadDecals(CGRWBuffer&, const TSpriteVertex*, uint32_t first, uint32_t count) override
    {
        // The vertices are dropped; "upload decals 10 5" means five decals starting at decal 10.
        calls.push_back("upload decals " + std::to_string(first) + " " + std::to_string(count));
    }
    void SetDecalPicture(TTexBlock* block) override
    {
        calls.push_back("decal picture");
        // Kept as a bare pointer without ownership, so it is good for comparing addresses and must
        // not be followed once the block is gone.
        decalPicture = block;
    }
    void DrawDecals(CGRWBuffer&, uint32_t first, uint32_t live, float) override
    {
        calls.push_back("decals " + std::to_string(first) + " " + std::to_string(live));
    }
    void DrawOverlayQuad(TTexEntry& picture, const TRectF& rect, float z) override
    {
        // The cast cuts the fraction off towards zero: a z of 12.7 is recorded as 12.
        calls.push_back("overlay " + std::to_string(static_cast<int>(z)));
        // Points at the caller's entry, which has to outlive any read through it; the rectangle is
        // a copy.
        overlayPicture = &picture;
        overlayRect = rect;
    }
    void FillRibbon(std::unique_ptr<CGRWBuffer>& buffers, const TRibbonVertex* vertices, uint32_t vertexCount,
                    const uint16_t*, uint32_t indexCount) override
    {
        KeepMesh(buffers, vertexCount);
        // The same first word also begins the draw lines, but those go to `calls`, so the two
        // cannot be mixed up in a count.
        fills.push_back("ribbon " + std::to_string(vertexCount) + " " + std::to_string(indexCount));
        ribbonVertices.assign(vertices, vertices + vertexCount);
    }
    void DrawRibbon(CGRWBuffer&, uint32_t, uint32_t firstIndex, uint32_t triangles, float, uint32_t colour,
                    int32_t technique) override
    {
        // "ribbon 1 from 6 4" is technique 1, starting at index 6, four triangles.
        calls.push_back("ribbon " + std::to_string(technique) + " from " + std::to_string(firstIndex) + " " +
                        std::to_string(triangles));
        ribbonColour = colour;
    }
    void BuildDirArrowShape(const TDirArrowVertex*, const uint16_t*) override { calls.push_back("dir arrow shape"); }
    void DrawDirArrow(const TMatrix4& world, float length, uint32_t colour, int32_t technique) override
    {
        calls.push_back("dir arrow " + std::to_string(technique));
        dirArrowWorld = world;
        dirArrowLength = length;
        dirArrowColour = colour;
    }
    float FreeTextureMemoryMB() const override { return freeTextureMB; }
    std::unique_ptr<CGRWBuffer> CreateTerrainBuffers(const TTerrainVertex*, uint32_t vertexCount, const uint16_t*,
                                                     uint32_t indexCount) override
    {
        calls.push_back("terrain buffers " + std::to_string(vertexCount) + " " + std::to_string(indexCount));
        return std::make_unique<CRecordingBuffer>(vertexCount);
    }
    std::unique_ptr<CGRWBuffer> LoadTerrainTexture(const char* path) override
    {
        // `path` must not be null, as it is appended to a string. No file is opened, so an unknown
        // path succeeds like any other.
        calls.push_back(std::string("terrain texture ") + path);
        return std::make_unique<CRecordingBuffer>(0);
    }
    void BeginTerrain(CGRWBuffer&, const TTerrainPassSetup& setup) override
    {
        calls.push_back("terrain " + std::to_string(setup.technique));
        // Copied whole, so a test can read it after the caller's own setup is gone; the next pass
        // overwrites it.
        terrainSetup = setup;
    }
    void SetTerrainTile(CGRWBuffer&) override { calls.push_back("terrain tile"); }
    void DrawTerrainRun(uint32_t baseVertex, uint32_t vertexCount, uint32_t firstIndex, uint32_t triangles) override
    {
        // The four numbers are base vertex, vertex count, first index and triangle count, in that
        // order.
        calls.push_back("run " + std::to_string(baseVertex) + " " + std::to_string(vertexCount) + " " +
                        std::to_string(firstIndex) + " " + std::to_string(triangles));
    }
    void EndTerrain() override { calls.push_back("terrain end"); }
    std::unique_ptr<CGRWBuffer> CreateSeaBuffers(const TGroundVertex*, uint32_t vertexCount, const uint16_t*,
                                                 uint32_t) override
    {
        // Unlike the terrain's line, this one leaves the index count out.
        calls.push_back("sea buffers " + std::to_string(vertexCount));
        return std::make_unique<CRecordingBuffer>(vertexCount);
    }
    void DrawSea(CGRWBuffer* const*, size_t count, CTexture*, CTexture*) override
    {
        calls.push_back("sea " + std::to_string(count));
    }
    std::unique_ptr<CGRWBuffer> CreateScreenQuad(const TGroundVertex* corners) override
    {
        calls.push_back("screen quad");
        // Reads exactly four corners, so the caller must supply at least that many.
        screenQuad.assign(corners, corners + 4);
        return std::make_unique<CRecordingBuffer>(4);
    }
    void DrawWeather(CGRWBuffer&, CTexture*, CTexture*, const TWeatherParams& params, int32_t technique) override
    {
        calls.push_back("weather " + std::to_string(technique));
        // Appended rather than overwritten, so several draws in one frame can be compared in
        // order.
        weatherDraws.push_back(params);
    }
    std::unique_ptr<CGRWBuffer> CreateRoadBuffer(const TRoadVertex* vertices, uint32_t count) override
    {
        calls.push_back("road buffer " + std::to_string(count));
        // Only the latest road buffer's vertices remain; earlier ones show just as counts in
        // `calls`.
        roadVertices.assign(vertices, vertices + count);
        return std::make_unique<CRecordingBuffer>(count);
    }
    std::unique_ptr<CGRWBuffer> CreateRoadStripIndices(const uint16_t* indices, uint32_t count) override
    {
        calls.push_back("road indices " + std::to_string(count));
        roadIndices.assign(indices, indices + count);
        return std::make_unique<CRecordingBuffer>(count);
    }
    void ReserveRoadQuads(int32_t quads) override { calls.push_back("road quads " + std::to_string(quads)); }
    void BeginRoads(CTexture*) override { calls.push_back("roads"); }
    void DrawRoadQuads(CGRWBuffer& vertices, uint32_t firstQuad, uint32_t quads) override
    {
        // The cast relies on the buffer having come from this device. Its size is the only mark of
        // identity in the line, so two roads with equal vertex counts look alike. "road quads of
        // 40 from 2 6" is six quads from quad 2 of the buffer made with 40.
        calls.push_back("road quads of " + std::to_string(static_cast<CRecordingBuffer&>(vertices).size) + " from " +
                        std::to_string(firstQuad) + " " + std::to_string(quads));
    }
    void DrawRoadStrip(CGRWBuffer& vertices, CGRWBuffer&, uint32_t firstPoint, uint32_t points) override
    {
        // Only the vertex buffer is named; the index buffer passed with it leaves no trace.
        calls.push_back("road strip of " + std::to_string(static_cast<CRecordingBuffer&>(vertices).size) + " from " +
                        std::to_string(firstPoint) + " " + std::to_string(points));
    }
    void EndRoads() override { calls.push_back("roads end"); }
    std::unique_ptr<CGRWBuffer> CreateRiverBuffers(const TRiverVertex*, uint32_t vertexCount, const uint16_t*,
                                                   uint32_t indexCount) override
    {
        calls.push_back("river buffers " + std::to_string(vertexCount) + " " + std::to_string(indexCount));
        return std::make_unique<CRecordingBuffer>(vertexCount);
    }
    void DrawRiver(CGRWBuffer&, CTexture*, uint32_t vertexCount, uint32_t triangles) override
    {
        // The scroll is no argument: it is read from the shader globals at the moment of the draw,
        // so the caller has to set it beforehand for it to show here.
        calls.push_back("river " + std::to_string(vertexCount) + " " + std::to_string(triangles) + " scroll " +
                        std::to_string(g_shaderGlobals.uvShift1[1]));
    }
    std::unique_ptr<CGRWBuffer> CreateForestBuffer(uint32_t vertices) override
    {
        calls.push_back("forest buffer " + std::to_string(vertices));
        return std::make_unique<CRecordingBuffer>(vertices);
    }
    bool RestoreForestBuffer(CGRWBuffer&) override
    {
        // Reading the flag also clears it, so one loss is reported once: after a test sets it, the
        // first restore answers true and later ones false.
        const bool lost = forestBufferLost;
        forestBufferLost = false;
        return lost;
    }
    void WriteForestVertices(CGRWBuffer&, uint32_t first, const TForestVertex* vertices, uint32_t count) override
    {
        calls.push_back("forest write " + std::to_string(first) + " " + std::to_string(count));
        forestVerticesWritten += count;
        // One non-zero byte is enough to count a vertex as a tree's. A write of 8 vertices of
        // which 4 are cleared adds 8 to the written total and 4 to this one.
        for (uint32_t i = 0; i < count; ++i)
            if (std::any_of(std::begin(vertices[i].bytes), std::end(vertices[i].bytes),
                            [](uint8_t b) { return b != 0; }))
                ++forestTreeVertices;
    }
    void DrawForest(CGRWBuffer&, const TForestDrawSetup& setup) override
    {
        calls.push_back("forest draw " + std::to_string(setup.technique) + " " + std::to_string(setup.vertices));
        forestSetup = setup;
    }

    std::vector<std::string> calls;
    std::vector<std::string> fills;
    // Shared by ground and ribbon meshes. It stays put while refills fit the buffer they have,
    // which is how a test sees that a buffer was reused.
    uint32_t meshBuffersMade = 0;
    // Set by a test: the next restore says a reset released the forest's buffer.
    bool forestBufferLost = false;
    uint64_t forestVerticesWritten = 0;
    // Of those, the vertices of a tree (a cleared one is all zeros).
    uint64_t forestTreeVertices = 0;
    TForestDrawSetup forestSetup;
    // What FreeTextureMemoryMB answers; a test changes it to present the world with another
    // amount.
    float freeTextureMB = 512.0f;
    TTerrainPassSetup terrainSetup;
    std::vector<TSpriteVertex> spriteVertices;
    std::vector<TBarVertex> barFill, barOutline;
    std::vector<TShaderInstance> modelRecords;
    std::vector<TGroundVertex> groundVertices;
    std::vector<uint16_t> groundIndices;
    uint32_t groundColour = 0;
    float groundBias = 0.0f;
    TTexBlock* decalPicture = nullptr;
    TTexEntry* overlayPicture = nullptr;
    TRectF overlayRect;
    std::vector<TRibbonVertex> ribbonVertices;
    std::vector<TRoadVertex> roadVertices;
    std::vector<uint16_t> roadIndices;
    uint32_t ribbonColour = 0;
    TMatrix4 dirArrowWorld;
    float dirArrowLength = 0.0f;
    uint32_t dirArrowColour = 0;
    std::vector<TGroundVertex> screenQuad;
    std::vector<TWeatherParams> weatherDraws;

private:
    // A kept mesh's buffer, made when the slot holds none or the mesh outgrows it.
    void KeepMesh(std::unique_ptr<CGRWBuffer>& buffers, uint32_t vertexCount)
    {
        // The size is a capacity and never shrinks: a slot of 8 keeps its buffer for a mesh of 6,
        // and 8 still fits afterwards. A mesh of 12 gets a new buffer of exactly 12, with no room
        // to spare.
        if (buffers && static_cast<CRecordingBuffer&>(*buffers).size >= vertexCount)
            return;
        // Assigning destroys the old buffer, so references to it taken before the fill are no
        // longer valid.
        buffers = std::make_unique<CRecordingBuffer>(vertexCount);
        ++meshBuffersMade;
    }
};
} // namespace WorldTest
