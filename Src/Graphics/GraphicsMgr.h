// The graphics manager (g_pGraphicsMgr): the one holder of what drawing code shares above the
// device: the texture list and its neutral textures, the shared model list (whose models get
// their buffers and textures on this device), the texture blocks, the mouse cursor, the
// camera, the shader table, the render-target pool, the particle manager (templates and the
// shared particle buffer, made at Init and gone before the blocks), the font slots, the current
// view, projection and view-projection, and the index buffers of immediate quad drawing. It also draws
// at once (world and screen quads, rectangles, text, debug lines) and converts between world
// points and screen pixels. It owns everything it holds and frees it in its destructor, before
// the device goes. Around a device reset the shaders release their effects, then reload them
// before the camera rebuilds its view; every frame (and at every camera move) the shaders'
// scene values are taken from the camera and the clocks. Subsystems that land after it
// (terrain) and the modes above it are reached through TGraphicsHooks; without a hook their
// part does nothing. A failed device call ends the program through the device's one call
// check. Main thread only.
#pragma once

#include "Base/Maths.h"
#include "Base/Setup.h"
#include "Graphics/Camera.h"
#include "Graphics/Cursor.h"
#include "Graphics/Font.h"
#include "Graphics/Model/ModelMgr.h"
#include "Graphics/Particles/ParticleMgr.h"
#include "Graphics/RenderTargetPool.h"
#include "Graphics/Shader.h"
#include "Graphics/TexBlockMgr.h"
#include "Graphics/Texture.h"
#include "Platform/RenderDevice.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class CDevice3D;

// Quads the shared index buffer can address with 16-bit indices (highest vertex 65535).
inline constexpr int32_t kMaxSharedQuads = 16384;
// Bytes of the formatted text of DrawTextF, terminator included.
inline constexpr size_t kDrawTextBufferSize = 996;

// Calls out to the subsystems that land after the graphics manager; each may be left empty.
struct TGraphicsHooks
{
    // The terrain map's ray test: the ground point where the ray meets the terrain; false when
    // it misses. Without it the ground is the plane z = 0.
    std::function<bool(const TVec3& origin, const TVec3& direction, TVec3& ground)> terrainRayTest;
    // The current mode's camera-changed operation, after every rebuild of the camera's view.
    std::function<void()> cameraChanged;
};

// The view the conversions and billboards use. The camera feeds it (SetView); until then it
// follows the device's view and projection.
struct TGraphicsView
{
    Platform::TRenderMatrix view = Platform::TRenderMatrix::Identity();
    Platform::TRenderMatrix projection = Platform::TRenderMatrix::Identity();
    Platform::TRenderMatrix viewProjection = Platform::TRenderMatrix::Identity(); // view x projection
    TVec3 position;                                                               // of the camera, in the world
    TVec3 right{1, 0, 0}, up{0, 1, 0}, forward{0, 0, 1};                          // the camera's axes in the world
};

class CGraphicsMgr
{
public:
    using CRenderTexture = Platform::CRenderTexture;
    using CRenderVertexBuffer = Platform::CRenderVertexBuffer;
    using CRenderIndexBuffer = Platform::CRenderIndexBuffer;

    explicit CGraphicsMgr(CDevice3D& device);
    ~CGraphicsMgr();
    CGraphicsMgr(const CGraphicsMgr&) = delete;
    CGraphicsMgr& operator=(const CGraphicsMgr&) = delete;

    // Builds everything in order; 0, or the first failing step's code (what was built stays).
    // The texture blocks' message is in TexBlocks()->LastError(), the cursors' in
    // Cursor()->LastError(), the shaders' in Shaders()->LastError(). The camera takes its limits
    // from `camera` (which must outlive the manager; null: the set-up's defaults).
    int Init(const TTexBlockOptions& blockOptions, const CSetup::TCamera* camera = nullptr);
    // Before a device reset (installed in the device's hooks by Init): every shader drops its
    // effect.
    void OnBeforeReset();
    // After a device reset: every shader reloads its effect, then the camera rebuilds its view
    // on the reset device.
    void OnAfterReset();
    // Takes the shaders' scene values from the camera and the clocks (the sun, shadow and
    // weather keep their defaults); run by Init at every frame's begin and every camera move.
    void UpdateShaderScene();

    // Grows the shared quad index buffer to at least `quads` quads, in steps of 128, never
    // beyond kMaxSharedQuads; it never shrinks. 0, or 1 on a failed device call.
    int ReserveScratchBuffer(int32_t quads);
    // Draws `quads` quads of 4 vertices each from `vb` (from vertex `firstVertex`) with the
    // shared index buffer, in runs of at most kMaxSharedQuads (each run starts at its own base
    // vertex).
    int DrawQuads(CRenderVertexBuffer* vb, uint32_t stride, uint32_t quads, uint32_t format, uint32_t firstVertex = 0);

    // --- the view ---
    // Takes a new view and projection; the camera position and axes follow from the view.
    void SetView(const Platform::TRenderMatrix& view, const Platform::TRenderMatrix& projection);
    const TGraphicsView& View() const { return m_view; }

    // --- world and screen (the back buffer's pixels) ---
    // The pixel of a world point, truncated; false when the point is behind the camera (the
    // pixel is written all the same).
    bool WorldToScreen(const TVec3& point, int32_t& x, int32_t& y) const;
    bool WorldToScreenF(const TVec3& point, float& x, float& y) const;
    // A world point in camera space: times the view matrix, translation included.
    TVec3 TransformToView(const TVec3& point) const;
    // The camera ray through a pixel met with the plane z = h; false when parallel to it.
    bool ScreenToPlane(float x, float y, float h, TVec3& out) const;
    // The same ray met with the terrain, else with the plane z = 0.
    bool ScreenToGround(float x, float y, TVec3& out) const;
    // ScreenToGround of the cursor's pixel; false without a cursor.
    bool CursorToGround(TVec3& out) const;
    // The corners of a camera-facing picture standing on `bottom` (its hotspot pixel on it when
    // the entry has one): bottom-right, top-left, top-right, bottom-left.
    void BuildBillboard(const TVec3& bottom, float width, float height, const TTexEntry* entry, TVec3 corners[4]) const;

    // --- immediate drawing, inside the caller's scene ---
    // A textured quad flat at height z, drawn over the ground (alpha 92 x opacity).
    void DrawWorldQuad(const TVec3 corners[4], CRenderTexture* texture, float z, float opacity);
    // A quad with the picture of a texture-block entry.
    void DrawTexturedQuad3D(const TVec3 corners[4], TTexEntry& entry);
    // A screen rectangle showing the texture's (u, v) - (u + du, v + dv) in a colour.
    void DrawScreenQuad(int32_t x, int32_t y, int32_t w, int32_t h, CRenderTexture* texture, uint32_t color, float u,
                        float v, float du, float dv);
    // A screen rectangle showing (0, 0) - (du, dv) of a texture record.
    void DrawScreenImage(int32_t x, int32_t y, int32_t w, int32_t h, float du, float dv, const CTexture* record);
    // An untextured screen rectangle from (x1, y1) to (x2, y2).
    void DrawRect2D(uint32_t color, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    // Formats (at most 995 characters kept, the rest dropped) and draws with the default font in
    // its own colour; the drawn width, 0 without a default font.
    int32_t DrawTextF(int32_t x, int32_t y, const char* format, ...) __attribute__((format(printf, 4, 5)));
    // `count` segments (2 points each), segment i in colours[i], unlit.
    void DrawDebugLines(uint32_t count, const TVec3* points, const uint32_t* colours);

    // --- what it holds ---
    CTextureList* Textures() const { return m_textures.get(); }
    // The shared models; null before Init.
    CModelMgr* Models() const { return m_models.get(); }
    // The particle-system templates and the shared particle buffer; null before Init.
    CParticleMgr* Particles() const { return m_particles.get(); }
    CTexBlockMgr* TexBlocks() const { return m_texBlocks.get(); }
    CCursor* Cursor() const { return m_cursor.get(); }
    CCamera* Camera() const { return m_camera.get(); }
    // The fourteen shaders; null before Init.
    TShaderTable* Shaders() const { return m_shaders.get(); }
    CRenderTargetPool* RenderTargets() const { return m_renderTargets.get(); }
    // The font of a slot, null outside 0..36 or before Init.
    CFont* Font(int slot) const
    {
        return slot >= 0 && slot < kFontSlots ? m_fonts[static_cast<size_t>(slot)].get() : nullptr;
    }
    CFont* DefaultFont() const { return m_defaultFont; }
    CRenderIndexBuffer* SharedQuadIB() const { return m_sharedQuadIB; }
    int32_t SharedQuadCapacity() const { return m_sharedQuadCapacity; }
    CRenderVertexBuffer* QuadVB() const { return m_quadVB; }
    CRenderVertexBuffer* ImmediateVB() const { return m_immediateVB; }
    TGraphicsHooks& Hooks() { return m_hooks; }
    CDevice3D& Device() const { return m_device; }

private:
    // Start-up steps.
    int ReadDeviceView();
    int LoadTextureBlocks(const TTexBlockOptions& options);
    int LoadCursor();
    int CreateCamera(const CSetup::TCamera* setup);
    int CreateShaders();
    int LoadFonts();
    int CreateQuadBuffers();
    // The camera's ray through a pixel.
    TLine3 CameraRay(float x, float y) const;
    // Draws two indexed triangles of 4 vertices from the kept quad buffer with the shared indices.
    void DrawTemporaryQuad(const void* vertices, uint32_t stride, uint32_t format);

    CDevice3D& m_device;
    TGraphicsHooks m_hooks;
    std::array<std::unique_ptr<CFont>, kFontSlots> m_fonts;
    CFont* m_defaultFont = nullptr;
    std::unique_ptr<CTextureList> m_textures;
    std::unique_ptr<CModelDeviceFactory> m_modelDevice;
    std::unique_ptr<CModelMgr> m_models;
    std::unique_ptr<CParticleDevice> m_particleDevice;
    std::unique_ptr<CParticleMgr> m_particles;
    std::unique_ptr<CTexBlockMgr> m_texBlocks;
    std::unique_ptr<CCursor> m_cursor;
    std::unique_ptr<CCamera> m_camera;
    std::unique_ptr<TShaderTable> m_shaders;
    std::unique_ptr<CRenderTargetPool> m_renderTargets;
    TGraphicsView m_view;
    CRenderVertexBuffer* m_quadVB = nullptr;
    // The immediate quads' kept buffer: room for four vertices of the widest format.
    static constexpr uint32_t kImmediateVBBytes = 4 * 64;
    CRenderVertexBuffer* m_immediateVB = nullptr;
    uint32_t m_immediateVBBytes = 0;
    CRenderIndexBuffer* m_quadIB = nullptr;
    CRenderIndexBuffer* m_sharedQuadIB = nullptr;
    int32_t m_sharedQuadCapacity = 0;
    bool m_quadVBRegistered = false;
};

// The program's graphics manager; null until start-up creates it.
extern CGraphicsMgr* g_pGraphicsMgr;
