// The model test viewer's stage in the graphic world: one 3D-object visual of the in-memory aspect
// "TestModelAspect" (the test model with one looping entry per listed animation), standing at the
// map's centre on the ground, and the camera put where the placement says. The world owns the
// visual; the stage only points at it, kills it on Release and never outlives the world it is
// made for. While the model stands the device's clipping planes come in to a few kilometres, so the
// camera may stand metres from it; Release puts them back. The world installs a stage on the
// viewer page when the set-up's TEST_MODEL is on.
#pragma once

#include "DevTools/TestModelTrace.h"
#include "Graphics/World/Aspect.h"

class CGRWorld;
class CVI_Obj3D;

class CGRWTestModelStage final : public CTestModelStage
{
public:
    explicit CGRWTestModelStage(CGRWorld& world);
    // Kills the visual when one still stands.
    ~CGRWTestModelStage() override;
    CGRWTestModelStage(const CGRWTestModelStage&) = delete;
    CGRWTestModelStage& operator=(const CGRWTestModelStage&) = delete;

    // Builds the aspect from the animations and a new visual of it (the old one dies), placed
    // with the camera, the first animation playing (IDLE when the model has one); the clipping
    // planes come in.
    void Show(const std::string& model, const std::vector<std::string>& animations,
              const TTestModelPlacement& placement) override;
    // The visual at the map's centre, raised by the height above the terrain, turned by the
    // angles (degrees) and scaled; the camera at CAM_POS from that point (a quarter as far with
    // zoom on) along the placement's axes when `camera`.
    void Place(const TTestModelPlacement& placement, bool camera) override;
    // Starts a listed animation, looping; an unknown name changes nothing.
    void Play(const std::string& animation) override;
    void SetBloodLayer(int32_t slot) override;
    // Red x, green y and blue z from the model's origin, as long as the scaled model is tall.
    void DrawAxes() override;
    // Kills the visual and puts the clipping planes back.
    void Release() override;

    CVI_Obj3D* Visual() const { return m_visual; }
    const TAspect& Aspect() const { return m_aspect; }
    // The point the model stands on: the map's centre on the ground.
    TVec3 GroundPoint() const;

private:
    // Brings the device's clipping planes in once, keeping what they were.
    void NarrowClipPlanes();

    CGRWorld& m_world;
    float m_savedPlanes[2] = {0.0f, 0.0f};
    uint8_t m_planesNarrowed = 0;
    TAspect m_aspect;
    CVI_Obj3D* m_visual = nullptr;
};

// Gives the viewer page (when TEST_MODEL made one) a stage in `world`, reloading its model when
// an earlier world let it go; null when there is no page to serve.
std::unique_ptr<CGRWTestModelStage> InstallTestModelStage(CGRWorld& world);
// Takes the stage back from the page before the world goes; the page's visual dies with it.
void UninstallTestModelStage(std::unique_ptr<CGRWTestModelStage>& stage);
