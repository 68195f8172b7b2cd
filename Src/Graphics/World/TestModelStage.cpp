/*
 * Stands one model in the world for the viewer page and points the camera at it. Show builds the
 * aspect and the visual, then goes through Place and Play; later calls act on the same m_visual
 * and do nothing while there is none. Release undoes Show by killing the visual and restoring the
 * clipping planes. InstallTestModelStage joins a stage to the page, and UninstallTestModelStage
 * must part them before the stage is destroyed, because the page holds only a plain pointer.
 */
#include "Graphics/World/TestModelStage.h"

#include "Base/Setup.h"
#include "DevTools/DebugDrawMgr.h"
#include "Graphics/Camera.h"
#include "Graphics/Device3D.h"
#include "Graphics/GraphicsMgr.h"
#include "Graphics/Model/AnimCtrl.h"
#include "Graphics/Visual/VI_Obj3D.h"
#include "Graphics/World/GRWorld.h"

#include <algorithm>

namespace
{
// Pi / 180: placements give angles in degrees, while SetPosDir is handed radians.
constexpr float kRadiansPerDegree = 0.017453292f;
constexpr float kBlendSeconds = 0.2f;
// Zoom on brings the camera this much nearer the model.
constexpr float kZoomFactor = 0.25f;
constexpr float kLeastAxisLength = 1.0f;
constexpr uint32_t kAxisColours[3] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu};
// The clipping planes while the model stands: near enough for a camera a few metres off, far
// enough for the land about it, with depth to spare between.
constexpr float kViewerNearPlane = 0.5f;
constexpr float kViewerFarPlane = 50000.0f;

// Null without a debug manager. The downcast relies on the TRACE_TESTMODEL page being a
// TTRZ_TestModel.
TTRZ_TestModel* ViewerPage()
{
    return g_pDebugDrawMgr ? static_cast<TTRZ_TestModel*>(g_pDebugDrawMgr->Trace(TRACE_TESTMODEL)) : nullptr;
}
} // namespace

CGRWTestModelStage::CGRWTestModelStage(CGRWorld& world) : m_world(world)
{
}

CGRWTestModelStage::~CGRWTestModelStage()
{
    Release();
}

TVec3 CGRWTestModelStage::GroundPoint() const
{
    const TRectF& map = m_world.Bounds();
    TVec3 point{map.x + 0.5f * map.w, map.y + 0.5f * map.h, 0.0f};
    // Without a height hook the point stays at z = 0.
    if (const auto& height = m_world.Camera().Hooks().groundHeight)
        point.z = height(point.x, point.y);
    return point;
}

void CGRWTestModelStage::Show(const std::string& model, const std::vector<std::string>& animations,
                              const TTestModelPlacement& placement)
{
    // The old visual goes before the aspect it was created from is released. This also restores
    // the clipping planes, so NarrowClipPlanes below saves the device's own values again.
    Release();
    m_aspect.Release();
    m_aspect = TAspect{};
    m_aspect.name = MakeNameKey(kTestModelAspectName);
    m_aspect.model = MakeNameKey(model);
    for (const std::string& name : animations)
    {
        TAnimAspect entry;
        entry.name = MakeNameKey(name);
        // Name and file share one key, so an animation is played by the same name it was listed
        // under.
        entry.file = entry.name;
        entry.loop = 1;
        m_aspect.animations.push_back(std::move(entry));
    }
    NarrowClipPlanes();
    m_visual = m_world.CreateObj3DEx(m_aspect, model.c_str(), nullptr, nullptr);
    m_visual->flagC = 0;
    Place(placement, true);
    // The match is exact, capitals included. An empty list starts nothing.
    if (!animations.empty())
        Play(std::find(animations.begin(), animations.end(), "IDLE") != animations.end() ? "IDLE" : animations.front());
}

void CGRWTestModelStage::Place(const TTestModelPlacement& placement, bool camera)
{
    if (!m_visual)
        return;
    TVec3 foot = GroundPoint();
    foot.z += placement.heightAboveTerrain;
    m_visual->SetPosDir(foot, Vec3Scale(placement.angles, kRadiansPerDegree));
    m_visual->SetScale(placement.scale);
    if (!camera)
        return;
    // camPos is an offset from the raised foot point, not a map position. With zoom on, (0, -8, 4)
    // becomes (0, -2, 1); the camera's axes stay as given.
    const TVec3 offset = Vec3Scale(placement.camPos, placement.zoom ? kZoomFactor : 1.0f);
    m_world.Camera().SetFromVectors(Vec3Add(foot, offset), placement.camLook, placement.camRight, placement.camUp);
}

void CGRWTestModelStage::Play(const std::string& animation)
{
    if (!m_visual || !m_visual->animCtrl)
        return;
    const TNameKey name = MakeNameKey(animation);
    // Looks the name up in the controller's own slots first, so an unlisted name leaves the
    // current animation running.
    for (const TAnimSlot& slot : m_visual->animCtrl->slots)
        if (slot.name == name)
        {
            m_visual->animCtrl->Play(name, kBlendSeconds);
            return;
        }
}

void CGRWTestModelStage::SetBloodLayer(int32_t slot)
{
    // Slots outside the range are pulled to its nearest end, so -1 gives layer 0.
    if (m_visual && m_visual->instance)
        m_visual->instance->variantSlot = std::clamp(slot, 0, kTestModelBloodLayers - 1);
}

void CGRWTestModelStage::DrawAxes()
{
    if (!m_visual || !g_pDebugDrawMgr)
        return;
    const TModel3D* model = m_visual->CurrentModel();
    const TVec3 extent = model ? model->box.extent : TVec3{};
    // The largest extent counts, whichever axis it lies on: (2, 5, 3) at scale 2 gives 10. With no
    // model the extent is zero and the least length applies.
    const float length = std::max(kLeastAxisLength, std::max({extent.x, extent.y, extent.z}) * m_visual->scale);
    const TMatrix4& world = m_visual->world;
    for (int axis = 0; axis < 3; ++axis)
    {
        // Each of the first three matrix rows is one model axis in the world. Normalizing takes
        // out any scale, which length already includes.
        const TVec3 direction =
            Vec3NormalizedOr({world.At(axis, 0), world.At(axis, 1), world.At(axis, 2)}, {0.0f, 0.0f, 1.0f});
        g_pDebugDrawMgr->AddDebugLine3D(m_visual->position, Vec3AddScaled(m_visual->position, direction, length),
                                        kAxisColours[axis]);
    }
}

void CGRWTestModelStage::NarrowClipPlanes()
{
    // A second call must not save again, or the narrowed planes would replace the ones to be
    // restored.
    if (m_planesNarrowed || !g_pGraphicsMgr)
        return;
    CDevice3D& device = g_pGraphicsMgr->Device();
    m_savedPlanes[0] = device.NearPlane();
    m_savedPlanes[1] = device.FarPlane();
    device.SetClipPlanes(kViewerNearPlane, kViewerFarPlane);
    m_planesNarrowed = 1;
}

void CGRWTestModelStage::Release()
{
    // Clearing the pointer and the flag makes a repeated Release leave the planes alone, so the
    // destructor may follow an explicit call.
    KillVisual(m_visual);
    m_visual = nullptr;
    if (m_planesNarrowed && g_pGraphicsMgr)
        g_pGraphicsMgr->Device().SetClipPlanes(m_savedPlanes[0], m_savedPlanes[1]);
    m_planesNarrowed = 0;
}

std::unique_ptr<CGRWTestModelStage> InstallTestModelStage(CGRWorld& world)
{
    TTRZ_TestModel* viewer = ViewerPage();
    if (!viewer || !world.Setup().dev.testModel)
        return nullptr;
    // Load comes before SetStage, so the page already has its model when it receives the stage.
    if (!viewer->Loaded())
        viewer->Load(world.Setup().dev.testModelName.text);
    auto stage = std::make_unique<CGRWTestModelStage>(world);
    // The page gets a plain pointer while the caller owns the stage, so the caller must end it
    // through UninstallTestModelStage.
    viewer->SetStage(stage.get());
    return stage;
}

void UninstallTestModelStage(std::unique_ptr<CGRWTestModelStage>& stage)
{
    // The page lets go of its visual and model whether or not this world served it.
    TTRZ_TestModel* viewer = ViewerPage();
    if (viewer)
        viewer->Release();
    // Only this world's own stage is taken off the page; one set by another world stays. This has
    // to precede the reset, which would leave the page pointing at a destroyed stage.
    if (viewer && stage && viewer->Stage() == stage.get())
        viewer->SetStage(nullptr);
    stage.reset();
}
