/*
 * Builds the graphics layer on one device and adds projection, picking and immediate drawing to
 * it. Init creates the parts in the order they need each other, and the destructor takes users
 * down before what they use. A view given to the device comes back through its viewChanged hook
 * into SetView, and the projection, ray and billboard methods read that stored view. Camera
 * changes and new frames refresh the scene values of the shaders. The screen quads and the
 * textured 3D quad choose a texture first and then go through DrawTemporaryQuad, which shares one
 * vertex buffer and the common index buffer.
 */
#include "Graphics/GraphicsMgr.h"

#include "Base/FrameClock.h"
#include "Graphics/Device3D.h"
#include "Graphics/ModelDevice.h"
#include "Graphics/ParticleDevice3D.h"
#include "Graphics/ViewMaths.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

using namespace Platform;

CGraphicsMgr* g_pGraphicsMgr = nullptr;

namespace
{
// The field order must follow kWorldFormat, because the device is told only the format and the
// stride: 12 bytes of position, 4 of colour and 8 of texture coordinates make 24.
struct TWorldVertex // XYZ + DIFFUSE + TEX1
{
    float x, y, z;
    uint32_t color;
    float u, v;
};
static_assert(sizeof(TWorldVertex) == 24);

// Already in pixels: rhw is 1, so the device applies no transform. It carries no colour of its
// own.
struct TScreenImageVertex // XYZRHW + TEX1
{
    float x, y, z, rhw;
    float u, v;
};
static_assert(sizeof(TScreenImageVertex) == 24);

struct TLineVertex // XYZ + DIFFUSE
{
    float x, y, z;
    uint32_t color;
};
static_assert(sizeof(TLineVertex) == 16);

constexpr uint32_t kWorldFormat = kVfXYZ | kVfDiffuse | kVfTex1;
constexpr int32_t kQuadGrowth = 128;

// A float pixel as an integer, truncated toward zero and held within the integers.
int32_t TruncatePixel(float v)
{
    // Only NaN differs from itself. Without this test fmin would drop the NaN and return the
    // limit, giving 2147483647 instead of 0.
    if (!(v == v))
        return 0;
    // The limits are held in double because a float would round 2147483647 up to 2147483648, and
    // casting that to int32_t is undefined. So -3.7 gives -3 and 1e12 gives 2147483647.
    const double limit = static_cast<double>(std::numeric_limits<int32_t>::max());
    return static_cast<int32_t>(std::fmax(-limit, std::fmin(limit, std::trunc(static_cast<double>(v)))));
}
} // namespace

CGraphicsMgr::CGraphicsMgr(CDevice3D& device) : m_device(device)
{
}

// Also has to cope with an Init that stopped early, so the parts are tested for null before they
// are used.
CGraphicsMgr::~CGraphicsMgr()
{
    for (std::unique_ptr<CFont>& font : m_fonts)
        font.reset();
    // Points into m_fonts and owns nothing, so it is cleared together with the fonts.
    m_defaultFont = nullptr;
    if (m_cursor)
        m_cursor->Release();
    m_cursor.reset();
    // The particle templates give their texture-block uses back before the blocks go.
    m_particles.reset();
    m_particleDevice.reset();
    // The models go before the texture list: they release the textures they bound.
    m_models.reset();
    m_modelDevice.reset();
    if (m_textures)
        m_textures->ReleaseNeutralTextures();
    m_textures.reset();
    m_camera.reset();
    m_shaders.reset();
    m_renderTargets.reset();
    // The device holds the addresses of these two members, so they are withdrawn before the
    // buffers are released. The flag is set only once CreateQuadBuffers has registered them.
    if (m_quadVBRegistered)
    {
        m_device.UnregisterDefaultPoolResource(0, &m_quadVB);
        m_device.UnregisterDefaultPoolResource(0, &m_immediateVB);
    }
    for (CRenderResource** resource :
         {reinterpret_cast<CRenderResource**>(&m_quadVB), reinterpret_cast<CRenderResource**>(&m_quadIB),
          reinterpret_cast<CRenderResource**>(&m_immediateVB)})
    {
        if (*resource)
            (*resource)->Release();
        *resource = nullptr;
    }
    if (m_texBlocks)
        m_texBlocks->Clear();
    m_texBlocks.reset();
    if (m_sharedQuadIB)
        m_sharedQuadIB->Release();
    m_sharedQuadIB = nullptr;
    m_sharedQuadCapacity = 0;
    // The hooks capture this manager, and the device lives on after it; a hook left in place would
    // call into a destroyed object.
    TDevice3DHooks& hooks = m_device.Hooks();
    hooks.beforeReset = nullptr;
    hooks.afterReset = nullptr;
    hooks.viewChanged = nullptr;
    hooks.frameBegun = nullptr;
}

// Returns the first failing step's code at once, except for the fonts: their code is kept and
// returned at the end, so a bad font still leaves the buffers and hooks in place. The blocks come
// before the particles and the cursor, which use them, and the camera before the shaders, whose
// scene is filled from it.
int CGraphicsMgr::Init(const TTexBlockOptions& blockOptions, const CSetup::TCamera* camera)
{
    if (int result = ReserveScratchBuffer(kMaxSharedQuads))
        return result;
    if (int result = ReadDeviceView())
        return result;
    // From here on the view follows every view the device is given (the camera's first).
    TDevice3DHooks& hooks = m_device.Hooks();
    hooks.viewChanged = [this](const TRenderMatrix& view, const TRenderMatrix& projection)
    { SetView(view, projection); };
    if (int result = LoadTextureBlocks(blockOptions))
        return result;
    m_textures = std::make_unique<CTextureList>(&m_device);
    if (int result = m_textures->LoadNeutralTextures())
        return result;
    m_modelDevice = std::make_unique<CModelBufferMaker>(m_device, *m_textures);
    m_models = std::make_unique<CModelMgr>(m_modelDevice.get());
    // Particles follow the player's option; the templates take their frames from the blocks.
    m_particleDevice = std::make_unique<CParticleDevice3D>(*this);
    // Without a setup object the particles are on.
    m_particles = std::make_unique<CParticleMgr>(m_particleDevice.get(), !g_pSetup || g_pSetup->profile.particles != 0,
                                                 m_texBlocks.get());
    m_particles->CreateDeviceObjects();
    if (int result = LoadCursor())
        return result;
    if (int result = CreateCamera(camera))
        return result;
    if (int result = CreateShaders())
        return result;
    m_renderTargets = std::make_unique<CRenderTargetPool>(m_device);
    const int fonts = LoadFonts();
    if (int result = CreateQuadBuffers())
        return result;
    hooks.beforeReset = [this] { OnBeforeReset(); };
    hooks.afterReset = [this] { OnAfterReset(); };
    hooks.frameBegun = [this] { UpdateShaderScene(); };
    return fonts;
}

// Gives m_view a first value from the transforms the device holds now, before any camera exists; 1
// without a render device or when a transform can't be read.
int CGraphicsMgr::ReadDeviceView()
{
    TRenderMatrix view, projection;
    CRenderDevice* render = m_device.Render();
    if (!render || !CheckDeviceCall(render->GetTransform(ETransform::Projection, projection), "GetTransform") ||
        !CheckDeviceCall(render->GetTransform(ETransform::View, view), "GetTransform"))
        return 1;
    SetView(view, projection);
    return 0;
}

int CGraphicsMgr::LoadTextureBlocks(const TTexBlockOptions& options)
{
    m_texBlocks = std::make_unique<CTexBlockMgr>(m_device, options);
    int result = m_texBlocks->LoadDTB();
    // The blocks are tried only after LoadDTB succeeded, and the loaded flag becomes 1 only when
    // both steps return 0.
    if (result == 0)
        result = m_texBlocks->BuildOrLoadBlocks();
    m_texBlocks->loaded = result == 0 ? 1 : 0;
    return result;
}

// The hook looks m_shaders up at each call instead of keeping a pointer, so it yields null until
// CreateShaders has run and again once the table is gone.
int CGraphicsMgr::LoadCursor()
{
    // The cursor's flash merges through the colour-merging shader, made after the cursor.
    m_cursor = std::make_unique<CCursor>(
        MakeDeviceCursorHooks(m_device, [this] { return m_shaders ? m_shaders->Shader(SHADER_MERGECOLOR) : nullptr; }));
    return m_cursor->Load(*m_texBlocks);
}

// A null setup takes a default-constructed one.
int CGraphicsMgr::CreateCamera(const CSetup::TCamera* setup)
{
    static const CSetup::TCamera defaults;
    TCameraHooks hooks = MakeDeviceCameraHooks(m_device);
    // The shader scene is brought up to date before the outer listener is told, so the listener
    // finds current values. m_hooks.cameraChanged is looked up at each call and can be set after
    // Init.
    hooks.cameraChanged = [this]
    {
        UpdateShaderScene();
        if (m_hooks.cameraChanged)
            m_hooks.cameraChanged();
    };
    m_camera = std::make_unique<CCamera>();
    return m_camera->Init(setup ? *setup : defaults, std::move(hooks));
}

int CGraphicsMgr::CreateShaders()
{
    m_shaders = std::make_unique<TShaderTable>(&m_device);
    if (const int result = m_shaders->Create())
        return result;
    // Camera changes made before the table existed were skipped by UpdateShaderScene, so the scene
    // is filled here for the first time.
    UpdateShaderScene();
    return 0;
}

// Loads every slot even after a failure and returns the last non-zero code, or 0. The first font
// that has a fallback texture lends it to the fonts after it, so they need not make their own.
int CGraphicsMgr::LoadFonts()
{
    int result = 0;
    Platform::CRenderTexture* pinky = nullptr;
    for (int slot = 0; slot < kFontSlots; ++slot)
    {
        auto& font = m_fonts[static_cast<size_t>(slot)];
        font = std::make_unique<CFont>();
        if (const int code = font->Load(slot, &m_device, pinky); code != 0)
            result = code;
        if (!pinky)
            pinky = font->FallbackTexture();
    }
    // Set whether or not that font loaded without error, so DrawTextF has a font object from here
    // on.
    m_defaultFont = m_fonts[kDefaultFontSlot].get();
    return result;
}

// Both vertex buffers are still null here: what is registered is the address of each member, and
// the buffers are made by the first quad that needs them.
int CGraphicsMgr::CreateQuadBuffers()
{
    m_device.RegisterDefaultPoolResource(0, &m_quadVB);
    m_device.RegisterDefaultPoolResource(0, &m_immediateVB);
    m_quadVBRegistered = true;
    // For vertices stored row by row, as DrawWorldQuad writes them: triangles 0-1-3 and 0-3-2
    // share the diagonal 0-3. The shared index buffer expects corners in ring order instead, so
    // the two can't be exchanged.
    static const uint16_t indices[6] = {0, 1, 3, 0, 3, 2};
    return m_device.CreateIndexBuffer16(&m_quadIB, 6, indices);
}

// Only the shaders need telling; the vertex buffers are registered with the device, which empties
// their slots itself.
void CGraphicsMgr::OnBeforeReset()
{
    if (m_shaders)
        m_shaders->OnDeviceLost();
}

void CGraphicsMgr::OnAfterReset()
{
    if (m_shaders)
        m_shaders->OnDeviceReset();
    // The reset returned the device's transforms to their defaults: the camera hands its view
    // to the device again, with the projection of the new back buffer.
    if (m_camera)
        m_camera->UpdateView();
}

// Runs when a frame begins, when the camera changes and once after the shaders are made. Camera
// changes arrive before the shader table exists, hence the test.
void CGraphicsMgr::UpdateShaderScene()
{
    if (!m_shaders || !m_camera)
        return;
    TShaderScene& scene = m_shaders->scene;
    scene.cameraPosition = m_camera->Position();
    scene.cameraRight = m_camera->Right();
    scene.cameraUp = m_camera->Up();
    // The forward direction, not a matrix.
    scene.cameraView = m_camera->Forward();
    scene.zoomScale = m_camera->ZoomScale();
    scene.totalSeconds = g_frameClock.totalSeconds;
}

// Makes sure the shared index buffer covers `quads` quads, capped at kMaxSharedQuads. Init asks
// for the maximum, so later calls return at the capacity test and the drawing methods can call
// this freely.
int CGraphicsMgr::ReserveScratchBuffer(int32_t quads)
{
    const int32_t wanted = std::min(quads, kMaxSharedQuads);
    if (m_sharedQuadCapacity >= wanted)
        return 0;
    if (m_sharedQuadIB)
        m_sharedQuadIB->Release();
    m_sharedQuadIB = nullptr;
    // Capacity grows in steps of kQuadGrowth: a first request for 1 quad makes room for 128.
    while (m_sharedQuadCapacity < wanted)
        m_sharedQuadCapacity += kQuadGrowth;
    std::vector<uint16_t> indices(static_cast<size_t>(m_sharedQuadCapacity) * 6);
    for (int32_t q = 0; q < m_sharedQuadCapacity; ++q)
    {
        // Each quad owns four vertices in ring order, split along the diagonal from its first to
        // its third. Quad 2 has base 8 and gets 8, 9, 10 and 8, 10, 11.
        const auto base = static_cast<uint16_t>(4 * q);
        uint16_t* at = &indices[static_cast<size_t>(q) * 6];
        at[0] = base;
        at[1] = static_cast<uint16_t>(base + 1);
        at[2] = static_cast<uint16_t>(base + 2);
        at[3] = base;
        at[4] = static_cast<uint16_t>(base + 2);
        at[5] = static_cast<uint16_t>(base + 3);
    }
    return m_device.CreateIndexBuffer16(&m_sharedQuadIB, static_cast<uint32_t>(indices.size()), indices.data());
}

// Draws quads of four ring-ordered vertices each from the caller's buffer, starting at
// `firstVertex`; the positions are taken as world coordinates. Returns 1 at the first failing
// call, when earlier batches may already be drawn.
int CGraphicsMgr::DrawQuads(CRenderVertexBuffer* vb, uint32_t stride, uint32_t quads, uint32_t format,
                            uint32_t firstVertex)
{
    if (quads == 0)
        return 0;
    if (ReserveScratchBuffer(static_cast<int32_t>(std::min<uint32_t>(quads, kMaxSharedQuads))) ||
        m_device.BindStream(TRenderMatrix::Identity(), vb, stride, format) ||
        !CheckDeviceCall(m_device.Render()->SetIndices(m_sharedQuadIB), "SetIndices"))
        return 1;
    // More quads than the index buffer covers go out in batches. The indices start at 0 each time
    // and the base vertex moves instead: the second batch begins at firstVertex + 4 *
    // kMaxSharedQuads.
    for (uint32_t first = 0; first < quads; first += kMaxSharedQuads)
    {
        const uint32_t count = std::min<uint32_t>(quads - first, kMaxSharedQuads);
        if (!CheckDeviceCall(m_device.Render()->DrawIndexedPrimitive(EPrimitive::TriangleList,
                                                                     static_cast<int>(firstVertex + 4 * first), 0,
                                                                     4 * count, 0, 2 * count),
                             "DrawIndexedPrimitive"))
            return 1;
    }
    return 0;
}

// --- the view ---

void CGraphicsMgr::SetView(const TRenderMatrix& view, const TRenderMatrix& projection)
{
    m_view.view = view;
    m_view.projection = projection;
    // Points are row vectors multiplied from the left, so the view comes first. WorldToScreenF
    // reads the product the same way, with the translation in row 3.
    m_view.viewProjection = view * projection;
    // The camera's axes and position are derived here once, for CameraRay and BuildBillboard.
    GetMatrixAxes(FromRenderMatrix(view), m_view.right, m_view.up, m_view.forward, m_view.position);
}

// --- world and screen ---

bool CGraphicsMgr::WorldToScreenF(const TVec3& p, float& x, float& y) const
{
    const float(*m)[4] = m_view.viewProjection.m;
    const float cx = p.x * m[0][0] + p.y * m[1][0] + p.z * m[2][0] + m[3][0];
    const float cy = p.x * m[0][1] + p.y * m[1][1] + p.z * m[2][1] + m[3][1];
    // The divisor is the projected z plus the near plane distance, not the projected w.
    const float d = p.x * m[0][2] + p.y * m[1][2] + p.z * m[2][2] + m[3][2] + m_device.NearPlane();
    // Maps -1..1 to the back buffer: with a width of 800, cx / d = 0 gives 400 and 1 gives 800.
    // The y axis is turned over, because pixels count downwards.
    x = (1.0f + cx / d) * static_cast<float>(m_device.BackBufferWidth()) / 2.0f;
    y = (1.0f - cy / d) * static_cast<float>(m_device.BackBufferHeight()) / 2.0f;
    // x and y are written even when this is false, but then the point is not in front of the
    // camera and they should not be used.
    return !(d < 1e-05f);
}

bool CGraphicsMgr::WorldToScreen(const TVec3& point, int32_t& x, int32_t& y) const
{
    float fx = 0, fy = 0;
    const bool inFront = WorldToScreenF(point, fx, fy);
    x = TruncatePixel(fx);
    y = TruncatePixel(fy);
    return inFront;
}

// Applies the view alone, without projection, so the result stays in world units relative to the
// camera.
TVec3 CGraphicsMgr::TransformToView(const TVec3& point) const
{
    return Vec3TransformCoord(point, FromRenderMatrix(m_view.view));
}

// The two diagonal terms of the projection carry its horizontal and vertical scale, which is what
// turns a pixel into a direction from the camera's position.
TLine3 CGraphicsMgr::CameraRay(float x, float y) const
{
    return ScreenRay(m_view.position, m_view.right, m_view.up, m_view.forward, m_view.projection.m[0][0],
                     m_view.projection.m[1][1], static_cast<float>(m_device.BackBufferWidth()),
                     static_cast<float>(m_device.BackBufferHeight()), x, y);
}

bool CGraphicsMgr::ScreenToPlane(float x, float y, float h, TVec3& out) const
{
    // The horizontal plane z = h, as normal (0, 0, 1) and distance -h.
    return IntersectLinePlane(CameraRay(x, y), TPlane{0.0f, 0.0f, 1.0f, -h}, out);
}

// Asks the terrain first. With no terrain hook, or when the ray misses the terrain, the flat plane
// z = 0 answers instead.
bool CGraphicsMgr::ScreenToGround(float x, float y, TVec3& out) const
{
    const TLine3 ray = CameraRay(x, y);
    if (m_hooks.terrainRayTest && m_hooks.terrainRayTest(ray.point, ray.direction, out))
        return true;
    return IntersectLinePlane(ray, TPlane{0.0f, 0.0f, 1.0f, 0.0f}, out);
}

bool CGraphicsMgr::CursorToGround(TVec3& out) const
{
    if (!m_cursor)
        return false;
    return ScreenToGround(static_cast<float>(m_cursor->X()), static_cast<float>(m_cursor->Y()), out);
}

// Spans a rectangle facing the camera from its right and up axes, standing on `bottom`. The
// corners come out as bottom right, top left, top right, bottom left, which is not ring order.
void CGraphicsMgr::BuildBillboard(const TVec3& bottom, float width, float height, const TTexEntry* entry,
                                  TVec3 corners[4]) const
{
    const TVec3 rw{m_view.right.x * width, m_view.right.y * width, m_view.right.z * width};
    const TVec3 uh{m_view.up.x * height, m_view.up.y * height, m_view.up.z * height};
    TVec3 p = bottom;
    // The sizes are divisors below, so an entry with a zero side is placed as if it had no
    // hotspot.
    if (entry && entry->hasHotspot && entry->width > 0 && entry->height > 0)
    {
        const auto w = static_cast<int32_t>(entry->width), h = static_cast<int32_t>(entry->height);
        // Moves the quad so that the hotspot pixel lands on `bottom`. For a 64 x 64 entry with its
        // hotspot at (16, 31), shiftX is (32 - 16) / 64 = 0.25 to the right and shiftY is (31 -
        // 63) / 64 = -0.5, half a height down. A hotspot at (32, 63) moves nothing.
        const float shiftX = static_cast<float>(w / 2 - entry->hotspotX) / static_cast<float>(w);
        const float shiftY = static_cast<float>(entry->hotspotY - (h - 1)) / static_cast<float>(h);
        p = Vec3AddScaled(Vec3AddScaled(p, rw, shiftX), uh, shiftY);
    }
    const TVec3 bottomRight = Vec3AddScaled(p, rw, 0.5f), bottomLeft = Vec3AddScaled(p, rw, -0.5f);
    corners[0] = bottomRight;
    corners[1] = Vec3AddScaled(bottomLeft, uh, 1.0f);
    corners[2] = Vec3AddScaled(bottomRight, uh, 1.0f);
    corners[3] = bottomLeft;
}

// --- immediate drawing ---

void CGraphicsMgr::DrawTemporaryQuad(const void* vertices, uint32_t stride, uint32_t format)
{
    if (ReserveScratchBuffer(1))
        return;
    // One kept buffer takes every immediate quad in turn; a device reset empties its slot and the
    // next quad makes it again.
    const uint32_t bytes = 4 * stride;
    if (m_immediateVB && m_immediateVBBytes < bytes)
    {
        m_immediateVB->Release();
        m_immediateVB = nullptr;
    }
    if (!m_immediateVB)
    {
        // At least kImmediateVBBytes, so that quads with a slightly larger vertex don't force a
        // new buffer. The size is passed as one element of that many bytes.
        m_immediateVBBytes = std::max(bytes, kImmediateVBBytes);
        if (m_device.CreateDynamicVB(&m_immediateVB, 1, m_immediateVBBytes, format, nullptr))
            return;
    }
    if (m_device.FillDynamicVB(m_immediateVB, bytes, vertices) == 0)
        m_device.DrawIndexedTriListWorld(TRenderMatrix::Identity(), m_immediateVB, m_sharedQuadIB, stride, 2, 4,
                                         format);
}

// Draws a flat quad at height `z`; the z of the corners is ignored. The corners come in ring
// order, with c[0] at texture coordinate (0, 0) and c[2] at (1, 1).
void CGraphicsMgr::DrawWorldQuad(const TVec3 c[4], CRenderTexture* texture, float z, float opacity)
{
    // Opacity 1 gives alpha 92 of 255, so the quad stays translucent even at full opacity; 0.5
    // gives 46.
    const uint32_t color = static_cast<uint32_t>(static_cast<int32_t>(opacity * 92.0f)) << 24 | 0xFFFFFFu;
    const float ex = c[3].x - c[0].x, ey = c[3].y - c[0].y, fx = c[2].x - c[1].x, fy = c[2].y - c[1].y;
    TWorldVertex vertices[4];
    // j steps from edge c[0]-c[1] to edge c[3]-c[2] and i runs along the edge, so the vertices
    // come out as c[0], c[1], c[3], c[2], the order m_quadIB is made for.
    int n = 0;
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 2; ++i)
        {
            const float ax = c[0].x + static_cast<float>(j) * ex, ay = c[0].y + static_cast<float>(j) * ey;
            const float bx = c[1].x + static_cast<float>(j) * fx, by = c[1].y + static_cast<float>(j) * fy;
            vertices[n++] = {ax + static_cast<float>(i) * (bx - ax),
                             ay + static_cast<float>(i) * (by - ay),
                             z,
                             color,
                             static_cast<float>(i),
                             static_cast<float>(j)};
        }
    CRenderDevice* render = m_device.Render();
    // Made on first use, and again after a device reset has emptied the slot.
    if (!m_quadVB && !CheckDeviceCall(render->CreateVertexBuffer(sizeof vertices, kUsageDynamic | kUsageWriteOnly,
                                                                 kWorldFormat, EPool::Default, &m_quadVB),
                                      "CreateVertexBuffer"))
        return;
    if (m_device.LockDynamicVB(m_quadVB, sizeof vertices, vertices) || m_device.SetTexture(0, texture))
        return;
    // The states change only after the last early return, so a failure above leaves them
    // untouched. With depth writes off the quad doesn't hide what is drawn later, and the bias
    // keeps it from flickering against ground at the same depth.
    render->SetRenderState(ERenderState::Lighting, 0);
    render->SetRenderState(ERenderState::ZWriteEnable, 0);
    m_device.SetDepthBias(kOnGroundDepthBias);
    m_device.DrawIndexedTriListWorld(TRenderMatrix::Identity(), m_quadVB, m_quadIB, sizeof(TWorldVertex), 2, 4,
                                     kWorldFormat);
    // Set back to fixed values, not to what they were before: lighting and depth writes on, no
    // bias.
    render->SetRenderState(ERenderState::Lighting, 1);
    render->SetRenderState(ERenderState::ZWriteEnable, 1);
    m_device.SetDepthBias(0.0f);
}

// `entry` must belong to a block. Its corners are in ring order, starting at the entry's (u0, v0)
// and going along u first.
void CGraphicsMgr::DrawTexturedQuad3D(const TVec3 c[4], TTexEntry& entry)
{
    TTexBlock& block = *entry.block;
    // A block without a texture but with its image in memory is uploaded now, before the texture
    // is bound.
    if (!block.texture && !block.entries.empty() && block.entries[0].image)
        block.UploadImage(m_device);
    const float u = entry.u0, v = entry.v0, du = entry.du, dv = entry.dv;
    const TWorldVertex vertices[4] = {{c[0].x, c[0].y, c[0].z, 0xFFFFFFFFu, u, v},
                                      {c[1].x, c[1].y, c[1].z, 0xFFFFFFFFu, u + du, v},
                                      {c[2].x, c[2].y, c[2].z, 0xFFFFFFFFu, u + du, v + dv},
                                      {c[3].x, c[3].y, c[3].z, 0xFFFFFFFFu, u, v + dv}};
    if (m_device.SetTexture(0, block.texture) || m_device.SetMaterialColor(1.0f))
        return;
    DrawTemporaryQuad(vertices, sizeof(TWorldVertex), kWorldFormat);
}

// Takes a position and a size in pixels: x = 10 with w = 32 puts the right edge at 42. du and dv
// are extents added to u and v, not end coordinates.
void CGraphicsMgr::DrawScreenQuad(int32_t x, int32_t y, int32_t w, int32_t h, CRenderTexture* texture, uint32_t color,
                                  float u, float v, float du, float dv)
{
    const auto fx = static_cast<float>(x), fy = static_cast<float>(y);
    const auto fr = static_cast<float>(x + w), fb = static_cast<float>(y + h);
    const TVertex2DTex vertices[4] = {{fr, fb, 0, 1, color, u + du, v + dv},
                                      {fx, fb, 0, 1, color, u, v + dv},
                                      {fx, fy, 0, 1, color, u, v},
                                      {fr, fy, 0, 1, color, u + du, v}};
    if (m_device.SetTexture(0, texture) || m_device.SetMaterialColorEx())
        return;
    DrawTemporaryQuad(vertices, sizeof(TVertex2DTex), kVertex2DTexFormat);
}

// Shows the part of the texture from (0, 0) to (du, dv), so du = 0.5 stretches its left half over
// the rectangle. A null record draws with no texture.
void CGraphicsMgr::DrawScreenImage(int32_t x, int32_t y, int32_t w, int32_t h, float du, float dv,
                                   const CTexture* record)
{
    const auto fx = static_cast<float>(x), fy = static_cast<float>(y);
    const auto fr = static_cast<float>(x + w), fb = static_cast<float>(y + h);
    const TScreenImageVertex vertices[4] = {
        {fx, fy, 0, 1, 0, 0}, {fr, fy, 0, 1, du, 0}, {fr, fb, 0, 1, du, dv}, {fx, fb, 0, 1, 0, dv}};
    if (m_device.SetTexture(0, record ? record->texture : nullptr) || m_device.SetMaterialColorEx())
        return;
    DrawTemporaryQuad(vertices, sizeof(TScreenImageVertex), kVfXYZRHW | kVfTex1);
}

// Takes two corners, not a position and a size as DrawScreenQuad does: 10 and 42 make a rectangle
// 32 pixels wide.
void CGraphicsMgr::DrawRect2D(uint32_t color, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    const auto left = static_cast<float>(x1), top = static_cast<float>(y1);
    const auto right = static_cast<float>(x2), bottom = static_cast<float>(y2);
    const TVertex2DColor vertices[4] = {
        {left, top, 0, 1, color}, {right, top, 0, 1, color}, {right, bottom, 0, 1, color}, {left, bottom, 0, 1, color}};
    if (m_device.SetTexture(0, nullptr) || m_device.SetMaterialColor(1.0f))
        return;
    DrawTemporaryQuad(vertices, sizeof(TVertex2DColor), kVertex2DColorFormat);
}

// Returns the drawn width, or 0 without a default font or when formatting fails.
int32_t CGraphicsMgr::DrawTextF(int32_t x, int32_t y, const char* format, ...)
{
    if (!m_defaultFont)
        return 0;
    char text[kDrawTextBufferSize];
    va_list args;
    va_start(args, format);
    const int length = std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    // Only a negative length is an error. A text too long for the buffer reports its full length
    // and is drawn cut to kDrawTextBufferSize - 1 characters.
    if (length < 0)
        return 0;
    return m_defaultFont->DrawText(*this, text, x, y, m_defaultFont->Colour(), 1.0f);
}

// `points` holds two entries per line and `colours` one, so `count` lines need 2 * count points.
void CGraphicsMgr::DrawDebugLines(uint32_t count, const TVec3* points, const uint32_t* colours)
{
    if (count == 0)
        return;
    std::vector<TLineVertex> vertices(size_t{count} * 2);
    // Both ends of a line share its colour: points 4 and 5 take colour 2.
    for (size_t i = 0; i < vertices.size(); ++i)
        vertices[i] = {points[i].x, points[i].y, points[i].z, colours[i / 2]};
    constexpr uint32_t format = kVfXYZ | kVfDiffuse;
    CRenderVertexBuffer* vb = nullptr;
    if (m_device.SetTexture(0, nullptr) == 0 &&
        m_device.CreateDynamicVB(&vb, static_cast<uint32_t>(vertices.size()), sizeof(TLineVertex), format,
                                 vertices.data()) == 0)
    {
        m_device.Render()->SetRenderState(ERenderState::Lighting, 0);
        m_device.DrawLineListWorld(TRenderMatrix::Identity(), vb, sizeof(TLineVertex), count, format);
        m_device.Render()->SetRenderState(ERenderState::Lighting, 1);
    }
    // The buffer serves this call alone and is released whether or not the lines were drawn; it is
    // still null when the texture call failed first.
    if (vb)
        vb->Release();
}
