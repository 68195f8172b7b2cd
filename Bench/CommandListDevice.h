// The benchmarks' world device: its draws only append a command to a list, as a driver would, and
// a road buffer and the points of 3D lines and triangles are copied as an upload would copy them;
// everything else does nothing.
#pragma once

#include "Graphics/World/GRWorldDevice.h"
#include "Graphics/World/RoadsMesh.h"

#include <cstdint>
#include <memory>
#include <vector>

// A device whose draws only append a command; everything else does nothing.
class CCommandListDevice final : public CGRWorldDevice
{
public:
    // One indexed draw: the vertex range it uses (base, vertices) and its triangles (first,
    // triangles). Terrain runs store their arguments as they come; road draws are turned into the
    // same form with first at 0.
    struct TCommand
    {
        uint32_t base, vertices, first, triangles;
    };
    void SetDepthWrite(bool) override {}
    void SetLighting(bool) override {}
    void SetFog(uint8_t) override {}
    void FogOff() override {}
    void SetSunLight(const TGRWLight&) override {}
    void DrawGroundRect(const TRectF&, float, uint32_t) override {}
    // Lines and triangles: each point with its primitive's colour into one vertex array, as the
    // program's device builds it before its draw.
    void DrawLines3D(uint32_t lines, const TVec3* points, const uint32_t* colours) override
    {
        // Two points a line but one colour, so 10,000 lines need 20,000 points and 10,000 colours
        // and leave 20,000 vertices.
        CopyColourVertices(lines, 2, points, colours);
    }
    void DrawTriangles3D(uint32_t triangles, const TVec3* points, const uint32_t* colours) override
    {
        CopyColourVertices(triangles, 3, points, colours);
    }
    std::unique_ptr<CGRWBuffer> CreateSpriteBuffer(uint32_t) override { return std::make_unique<CGRWBuffer>(); }
    void DrawSprites(CGRWBuffer&, TTexBlock*, const TSpriteVertex*, uint32_t) override {}
    std::unique_ptr<CGRWBuffer> CreateBarBuffers(uint32_t) override { return std::make_unique<CGRWBuffer>(); }
    void DrawBars(CGRWBuffer&, const TBarVertex*, const TBarVertex*, uint32_t) override {}
    void BeginModelBatches(TModel3D&, const float*, const float*) override {}
    void DrawModelBatch(TModel3D&, size_t, int32_t, const TShaderInstance*, uint32_t, uint32_t) override {}
    void FillGroundMesh(std::unique_ptr<CGRWBuffer>& buffers, const TGroundVertex*, uint32_t, const uint16_t*,
                        uint32_t) override
    {
        // The object is made on the first fill only; later fills keep the one the caller owns, so
        // a refill allocates nothing.
        if (!buffers)
            buffers = std::make_unique<CGRWBuffer>();
    }
    void DrawGroundMesh(CGRWBuffer&, uint32_t, uint32_t, CTexture*, uint32_t, float) override {}
    std::unique_ptr<CGRWBuffer> CreateDecalBuffer(uint32_t) override { return std::make_unique<CGRWBuffer>(); }
    bool RestoreDecalBuffer(CGRWBuffer&) override { return false; }
    void UploadDecals(CGRWBuffer&, const TSpriteVertex*, uint32_t, uint32_t) override {}
    void DrawDecals(CGRWBuffer&, uint32_t, uint32_t, float) override {}
    void FillRibbon(std::unique_ptr<CGRWBuffer>& buffers, const TRibbonVertex*, uint32_t, const uint16_t*,
                    uint32_t) override
    {
        if (!buffers)
            buffers = std::make_unique<CGRWBuffer>();
    }
    void DrawRibbon(CGRWBuffer&, uint32_t, uint32_t, uint32_t, float, uint32_t, int32_t) override {}
    void BuildDirArrowShape(const TDirArrowVertex*, const uint16_t*) override {}
    void DrawDirArrow(const TMatrix4&, float, uint32_t, int32_t) override {}
    float FreeTextureMemoryMB() const override { return 512.0f; }
    std::unique_ptr<CGRWBuffer> CreateTerrainBuffers(const TTerrainVertex*, uint32_t, const uint16_t*,
                                                     uint32_t) override
    {
        return std::make_unique<CGRWBuffer>();
    }
    std::unique_ptr<CGRWBuffer> LoadTerrainTexture(const char*) override { return std::make_unique<CGRWBuffer>(); }
    void BeginTerrain(CGRWBuffer&, const TTerrainPassSetup&) override {}
    void SetTerrainTile(CGRWBuffer&) override {}
    void DrawTerrainRun(uint32_t base, uint32_t vertices, uint32_t first, uint32_t triangles) override
    {
        // Nothing in this class empties the list, so a caller that draws repeatedly must clear it
        // between frames or it keeps growing.
        commands.push_back({base, vertices, first, triangles});
    }
    void EndTerrain() override {}
    std::unique_ptr<CGRWBuffer> CreateSeaBuffers(const TGroundVertex*, uint32_t, const uint16_t*, uint32_t) override
    {
        return std::make_unique<CGRWBuffer>();
    }
    void DrawSea(CGRWBuffer* const*, size_t, CTexture*, CTexture*) override {}
    void DrawOverlayQuad(TTexEntry&, const TRectF&, float) override {}
    // A road buffer is copied as an upload would copy it; a road draw is a command.
    std::unique_ptr<CGRWBuffer> CreateRoadBuffer(const TRoadVertex* vertices, uint32_t count) override
    {
        // Replaces the vertices of the road buffer made before, so only the last one's stay here;
        // the returned object holds none of them. The source must have count readable vertices.
        uploaded.assign(vertices, vertices + count);
        return std::make_unique<CGRWBuffer>();
    }
    void DrawRoadQuads(CGRWBuffer&, uint32_t firstQuad, uint32_t quads) override
    {
        // A quad has four vertices and two triangles: firstQuad 3 with 5 quads gives base 12, 20
        // vertices and 10 triangles.
        commands.push_back({4 * firstQuad, 4 * quads, 0, 2 * quads});
    }
    void DrawRoadStrip(CGRWBuffer&, CGRWBuffer&, uint32_t firstPoint, uint32_t points) override
    {
        // A strip has two vertices a point and two triangles between neighbouring points:
        // firstPoint 10 with 4 points gives base 20, 8 vertices and 6 triangles. The count is
        // unsigned, so points must be at least 1.
        commands.push_back({2 * firstPoint, 2 * points, 0, 2 * (points - 1)});
    }

    struct TColourVertex
    {
        float x, y, z;
        uint32_t colour;
    };

    std::vector<TCommand> commands;
    std::vector<TRoadVertex> uploaded;
    // Shared by lines and triangles: each such draw overwrites what the one before it left. It is
    // public so that a benchmark can hand it to DoNotOptimize and keep the copy from being
    // dropped.
    std::vector<TColourVertex> colourVertices;

private:
    // Expects primitives * corners points and one colour per primitive.
    void CopyColourVertices(uint32_t primitives, uint32_t corners, const TVec3* points, const uint32_t* colours)
    {
        // Widened to size_t before multiplying, so the product can't wrap at 32 bits. The vector
        // keeps its capacity, so repeated draws of the same size don't allocate; zero primitives
        // leave it empty.
        colourVertices.resize(size_t{primitives} * corners);
        // The integer division gives all corners of a primitive its colour: with 2 corners,
        // vertices 2 and 3 take colours[1]; with 3 corners, vertices 3 to 5 do.
        for (size_t i = 0; i < colourVertices.size(); ++i)
            colourVertices[i] = {points[i].x, points[i].y, points[i].z, colours[i / corners]};
    }
};
