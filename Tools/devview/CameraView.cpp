/*
 * Shows a flat checkerboard ground through the graphics manager's camera, moved with the arrow
 * keys and the wheel. Init borrows that camera, fills its hooks and builds the ground's vertex
 * buffer once; after that Update moves the camera and Render draws the ground, then the camera's
 * debug information. One hook captures the view itself, so Release empties the hooks before the
 * view goes.
 */
#include "CameraView.h"

#include "Graphics/Camera.h"
#include "Graphics/Device3D.h"
#include "Graphics/GraphicsMgr.h"
#include "Input/CameraKeys.h"
#include "Input/InputManager.h"

#include <utility>

using namespace Platform;

namespace
{
constexpr int kTiles = 20; // along each side of the map
constexpr uint32_t kFieldColours[2] = {0xFF5E7C48u, 0xFF4C6A3Cu};
constexpr float kMoveStep = 500.0f;  // per frame an arrow key is down
constexpr float kZoomStep = 1000.0f; // per wheel notch

// Field order and size must match kVfXYZ | kVfDiffuse: three floats, then the colour, 16 bytes a
// vertex, which is also the stride given when drawing.
struct TGroundVertex // XYZ + DIFFUSE
{
    float x, y, z;
    uint32_t colour;
};
} // namespace

CCameraView::~CCameraView()
{
    Release();
}

int CCameraView::Init()
{
    // Missing graphics does not count as a failure: Init still returns 0, and Update and Render do
    // nothing without a camera.
    if (!g_pGraphicsMgr || !g_pGraphicsMgr->Camera() || !g_pDevice3D)
        return 0;
    m_camera = g_pGraphicsMgr->Camera();
    TCameraHooks& hooks = m_camera->Hooks();
    hooks.mapRect = [](TRectF& rect)
    {
        rect = CameraView::kMap;
        return true;
    };
    hooks.groundHeight = [](float, float) { return 0.0f; };
    hooks.placeAtStart = [this] { PlaceAtStart(); };
    if (g_pInputMgr)
        ConnectCameraKeys(*m_camera, *g_pInputMgr);
    m_camera->BuildWorldEdgePlanes();
    PlaceAtStart();
    BuildGround();
    return 0;
}

void CCameraView::PlaceAtStart()
{
    m_camera->SetFromAngles(CameraView::kStartPosition, CameraView::kStartYaw, CameraView::kStartPitch);
}

void CCameraView::BuildGround()
{
    std::vector<TGroundVertex> vertices;
    // The tile's side comes from the map's width and serves both axes, which suits a square map.
    const float step = CameraView::kMap.w / kTiles;
    for (int j = 0; j < kTiles; ++j)
        for (int i = 0; i < kTiles; ++i)
        {
            // The parity of i + j alternates the colours: tile (0,0) takes the first, (1,0) and
            // (0,1) the second.
            const uint32_t colour = kFieldColours[(i + j) % 2];
            auto corner = [&](int di, int dj)
            {
                return TGroundVertex{CameraView::kMap.x + static_cast<float>(i + di) * step,
                                     CameraView::kMap.y + static_cast<float>(j + dj) * step, 0.0f, colour};
            };
            // Two triangles share the diagonal from (0,0) to (1,1). Without an index buffer each
            // tile takes 6 vertices, so 20 x 20 tiles give 2400 vertices and 800 triangles.
            for (const auto& [di, dj] : {std::pair{0, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 1}, {0, 1}})
                vertices.push_back(corner(di, dj));
        }
    m_groundTriangles = static_cast<uint32_t>(vertices.size() / 3);
    g_pDevice3D->CreateStaticVB(&m_ground, static_cast<uint32_t>(vertices.size()), sizeof(TGroundVertex),
                                kVfXYZ | kVfDiffuse, vertices.data());
}

void CCameraView::Update()
{
    if (!m_camera || !g_pInputMgr)
        return;
    const CInputManager& input = *g_pInputMgr;
    auto held = [&input](const char* name) { return input.IsKeyDownWithModifiers(input.FindKeyByName(name), 0); };
    // Opposite keys held together cancel out. The step is per frame, not per second, so the speed
    // follows the frame rate.
    if (held("UP") != held("DOWN"))
        m_camera->MoveForward(held("UP") ? kMoveStep : -kMoveStep);
    if (held("RIGHT") != held("LEFT"))
        m_camera->Strafe(held("RIGHT") ? kMoveStep : -kMoveStep);
    // Dividing as floats keeps part notches: half a notch zooms by 500.
    if (input.WheelSum() != 0)
        m_camera->Zoom(kZoomStep * static_cast<float>(input.WheelSum()) / static_cast<float>(input.WheelGranularity()));
}

void CCameraView::DrawGround()
{
    CRenderDevice* render = g_pDevice3D->Render();
    const uint32_t cull = render->GetRenderState(ERenderState::CullMode);
    render->SetRenderState(ERenderState::CullMode, kCullNone);
    // The vertices carry a colour but no normal, so they are drawn unlit.
    render->SetRenderState(ERenderState::Lighting, 0);
    g_pDevice3D->SetTexture(0, nullptr);
    g_pDevice3D->DrawTriListWorld(TRenderMatrix::Identity(), m_ground, sizeof(TGroundVertex), m_groundTriangles,
                                  kVfXYZ | kVfDiffuse);
    render->SetRenderState(ERenderState::Lighting, 1);
    render->SetRenderState(ERenderState::CullMode, cull);
}

void CCameraView::Render()
{
    if (!m_camera || !m_ground)
        return;
    DrawGround();
    m_camera->DrawDebugInfo(*g_pGraphicsMgr);
}

void CCameraView::Exit()
{
    Release();
}

void CCameraView::Release()
{
    // Exit and the destructor both come here; clearing each pointer makes the second call do
    // nothing.
    if (m_camera)
    {
        DisconnectCameraKeys(*m_camera);
        TCameraHooks& hooks = m_camera->Hooks();
        hooks.mapRect = {};
        hooks.groundHeight = {};
        hooks.placeAtStart = {};
        m_camera = nullptr;
    }
    if (m_ground)
        std::exchange(m_ground, nullptr)->Release();
}
