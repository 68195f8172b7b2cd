// The graphic world's drawing on the program's device (CDevice3D and the graphics manager):
// pass states, fog and the sun light on the device, the stand-in ground and the developer
// traces as immediate geometry through one growing buffer, the visuals' own meshes (ground marks,
// ribbons, debug-draw objects) in managed buffers a reset keeps, and the blocks' batched draws
// from dynamic default-pool buffers registered with the device (a reset releases them; they are
// made again when next drawn).
// Draws that would pass the 16-bit index range go in pieces. A failed device call ends the
// program through the device's one call check.
#pragma once

#include "Graphics/World/GRWorldDevice.h"

class CDevice3D;
class CGraphicsMgr;
class CShader;
class CWorldVertexBuffer;
namespace Platform
{
class CRenderTexture;
class CRenderVertexBuffer;
} // namespace Platform

class CGRWorldDevice3D final : public CGRWorldDevice
{
public:
    // Gives the device the camera's height for its distance fog, unless it already has one.
    explicit CGRWorldDevice3D(CGraphicsMgr& graphics);
    // Takes back the camera height it gave.
    ~CGRWorldDevice3D() override;
    CGRWorldDevice3D(const CGRWorldDevice3D&) = delete;
    CGRWorldDevice3D& operator=(const CGRWorldDevice3D&) = delete;

    void SetDepthWrite(bool on) override;
    void SetDepthTest(bool on) override;
    void SetColourWrite(bool on) override;
    void SetLighting(bool on) override;
    void SetFog(uint8_t setting) override;
    void FogOff() override;
    void SetSunLight(const TGRWLight& light) override;
    void DrawGroundRect(const TRectF& rect, float z, uint32_t colour) override;
    void DrawLines3D(uint32_t segments, const TVec3* points, const uint32_t* colours) override;
    void DrawTriangles3D(uint32_t triangles, const TVec3* points, const uint32_t* colours) override;
    void FillTraceMesh(std::unique_ptr<CGRWBuffer>& mesh, const TVec3* points, const uint32_t* colours,
                       uint32_t primitives, bool triangles) override;
    void DrawTraceMesh(CGRWBuffer& mesh) override;

    std::unique_ptr<CGRWBuffer> CreateSpriteBuffer(uint32_t vertices) override;
    void DrawSprites(CGRWBuffer& buffer, TTexBlock* block, const TSpriteVertex* vertices, uint32_t sprites) override;
    std::unique_ptr<CGRWBuffer> CreateBarBuffers(uint32_t bars) override;
    void DrawBars(CGRWBuffer& buffers, const TBarVertex* fill, const TBarVertex* outline, uint32_t bars) override;
    void BeginModelBatches(TModel3D& model, const float lightColour[4], const float ambientColour[4]) override;
    void DrawModelBatch(TModel3D& model, size_t batch, int32_t variantSlot, const TShaderInstance* records,
                        uint32_t recordCount, uint32_t copies) override;
    void FillGroundMesh(std::unique_ptr<CGRWBuffer>& buffers, const TGroundVertex* vertices, uint32_t vertexCount,
                        const uint16_t* indices, uint32_t indexCount) override;
    void DrawGroundMesh(CGRWBuffer& buffers, uint32_t vertexCount, uint32_t indexCount, CTexture* texture,
                        uint32_t colour, float depthBias) override;
    std::unique_ptr<CGRWBuffer> CreateDecalBuffer(uint32_t decals) override;
    bool RestoreDecalBuffer(CGRWBuffer& buffer) override;
    void UploadDecals(CGRWBuffer& buffer, const TSpriteVertex* corners, uint32_t first, uint32_t count) override;
    void SetDecalPicture(TTexBlock* block) override;
    void DrawDecals(CGRWBuffer& buffer, uint32_t first, uint32_t live, float creationTime) override;
    void DrawOverlayQuad(TTexEntry& picture, const TRectF& rect, float z) override;
    void FillRibbon(std::unique_ptr<CGRWBuffer>& buffers, const TRibbonVertex* vertices, uint32_t vertexCount,
                    const uint16_t* indices, uint32_t indexCount) override;
    void DrawRibbon(CGRWBuffer& buffers, uint32_t vertexCount, uint32_t firstIndex, uint32_t triangles, float width,
                    uint32_t colour, int32_t technique) override;
    void BuildDirArrowShape(const TDirArrowVertex* vertices, const uint16_t* indices) override;
    void DrawDirArrow(const TMatrix4& world, float length, uint32_t colour, int32_t technique) override;
    float FreeTextureMemoryMB() const override;
    std::unique_ptr<CGRWBuffer> CreateTerrainBuffers(const TTerrainVertex* vertices, uint32_t vertexCount,
                                                     const uint16_t* indices, uint32_t indexCount) override;
    std::unique_ptr<CGRWBuffer> CreateTerrainBuffersInPlace(uint32_t vertexCount,
                                                            const std::function<bool(TTerrainVertex*)>& fill,
                                                            const std::vector<uint16_t>& indices) override;
    std::unique_ptr<CGRWBuffer> LoadTerrainTexture(const char* path) override;
    void BeginTerrain(CGRWBuffer& buffers, const TTerrainPassSetup& setup) override;
    void SetTerrainTile(CGRWBuffer& texture) override;
    void DrawTerrainRun(uint32_t baseVertex, uint32_t vertexCount, uint32_t firstIndex, uint32_t triangles) override;
    void EndTerrain() override;
    std::unique_ptr<CGRWBuffer> CreateSeaBuffers(const TGroundVertex* vertices, uint32_t vertexCount,
                                                 const uint16_t* indices, uint32_t indexCount) override;
    void DrawSea(CGRWBuffer* const* patches, size_t count, CTexture* seaColour, CTexture* seaNoise) override;
    std::unique_ptr<CGRWBuffer> CreateScreenQuad(const TGroundVertex* corners) override;
    void DrawWeather(CGRWBuffer& quad, CTexture* picture, CTexture* patches, const TWeatherParams& params,
                     int32_t technique) override;
    std::unique_ptr<CGRWBuffer> CreateRoadBuffer(const TRoadVertex* vertices, uint32_t count) override;
    std::unique_ptr<CGRWBuffer> CreateRoadStripIndices(const uint16_t* indices, uint32_t count) override;
    void ReserveRoadQuads(int32_t quads) override;
    void BeginRoads(CTexture* texture) override;
    void DrawRoadQuads(CGRWBuffer& vertices, uint32_t firstQuad, uint32_t quads) override;
    void DrawRoadStrip(CGRWBuffer& vertices, CGRWBuffer& indices, uint32_t firstPoint, uint32_t points) override;
    void EndRoads() override;
    std::unique_ptr<CGRWBuffer> CreateRiverBuffers(const TRiverVertex* vertices, uint32_t vertexCount,
                                                   const uint16_t* indices, uint32_t indexCount) override;
    void DrawRiver(CGRWBuffer& buffers, CTexture* picture, uint32_t vertexCount, uint32_t triangles) override;
    std::unique_ptr<CGRWBuffer> CreateForestBuffer(uint32_t vertices) override;
    bool RestoreForestBuffer(CGRWBuffer& buffer) override;
    void WriteForestVertices(CGRWBuffer& buffer, uint32_t first, const TForestVertex* vertices,
                             uint32_t count) override;
    void DrawForest(CGRWBuffer& buffer, const TForestDrawSetup& setup) override;

    CGraphicsMgr& Graphics() const { return m_graphics; }
    // The picture of an empty terrain stage.
    CGRWBuffer& NeutralStage();
    // A 1 x 1 picture of one colour, made in `slot` on first use.
    Platform::CRenderTexture* PlainPicture(std::unique_ptr<CGRWBuffer>& slot, uint32_t argb);
    CDevice3D& Device() const { return m_device; }

private:
    // An indexed triangle list on the ground from filled buffers with the generic shader, depth
    // writes off and the depth bias while it draws; `linear` filtering, else point sampling.
    void DrawGroundTriangles(CGRWBuffer& buffers, uint32_t vertexCount, uint32_t indexCount,
                             Platform::CRenderTexture* picture, uint32_t colour, float depthBias, bool linear);
    // Lines (two points each) or triangles (three), primitive i in colours[i], through the
    // immediate buffer.
    void DrawImmediate(uint32_t primitives, const TVec3* points, const uint32_t* colours, bool triangles);
    // Lines (two vertices each) or triangles (three) of XYZ and DIFFUSE vertices from a buffer's
    // vertex `first`, in pieces that 16-bit indices reach, unlit and untextured, the triangles
    // seen from both sides.
    void DrawColourPrimitives(Platform::CRenderVertexBuffer* vb, uint32_t first, uint32_t primitives, bool triangles);

    CGraphicsMgr& m_graphics;
    CDevice3D& m_device;
    bool m_ownsCameraHeight = false;
    // The direction arrows' shared shape (managed buffers, kept until the device goes).
    std::unique_ptr<CGRWBuffer> m_dirArrowShape;
    // The immediate lines and triangles of a frame (the developer traces, the stand-in ground),
    // refilled by each draw and grown when a draw needs more.
    std::unique_ptr<CWorldVertexBuffer> m_immediate;
    // The overlay quad's buffers, refilled for each picture.
    std::unique_ptr<CGRWBuffer> m_overlayQuad;
    // The terrain shader between BeginTerrain and EndTerrain.
    CShader* m_terrainShader = nullptr;
    // What an empty terrain stage shows: mid grey (a neutral material) with no alpha (no
    // overlay), made on first use. The device samples an unbound stage as black.
    std::unique_ptr<CGRWBuffer> m_neutralStage;
    // The roads shader between BeginRoads and EndRoads (null: the roads draw nothing), and the
    // plain road colour shown when the road picture is missing, made on first use.
    CShader* m_roadsShader = nullptr;
    std::unique_ptr<CGRWBuffer> m_plainRoad;
    // What a river without its picture shows: dark winter water, made on first use.
    std::unique_ptr<CGRWBuffer> m_riverStage;
};
