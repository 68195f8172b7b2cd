// The model test viewer (`TTRZ_TestModel`, trace page 24, CONTROL+T): one model of
// DATA/GRAPHICS/3DMODELS/ named by the set-up's TEST_MODEL_NAME, shown in the running game so
// that artists can turn, scale, lift and animate it. Its placement and camera live in
// "PosTestModel.dtb" of the _TestModel folder, read at start-up (when TEST_MODEL is on) and
// written back on its key. The page keeps the placement, the model (through the model manager)
// and the animations that model can play; a stage the program installs puts it in the world.
#pragma once

#include "Base/Maths.h"
#include "DevTools/Trace.h"

#include <functional>
#include <string>
#include <vector>

struct TModel3D;

inline constexpr const char* kTestModelPlacementPath = "DATA/GRAPHICS/3DMODELS/_TestModel/PosTestModel.dtb";
inline constexpr const char* kTestModelAspectName = "TestModelAspect";
// Blood layers: colour variant slots 1..9; 0 is the model's own colour.
inline constexpr int32_t kTestModelBloodLayers = 10;

struct TTestModelPlacement
{
    float scale = 1.0f;
    TVec3 angles;                   // degrees about x, y and z
    TVec3 camPos;                   // the camera from the model's foot point
    TVec3 camLook, camUp, camRight; // the camera's axes
    float heightAboveTerrain = 0.0f;
    uint8_t zoom = 0;
};

// Reads the placement file (a loose one, as saved, before the pack's); 0, or 1 with the reason
// (a missing file or keyword).
int LoadTestModelPlacement(const char* path, TTestModelPlacement& out, std::string& error);
// Writes the placement with the same keywords; 0, or 1 when the file cannot be written.
int SaveTestModelPlacement(const char* path, const TTestModelPlacement& placement);
// The animations of the model's folder (pack and loose files, each once, in name order) that
// the model can play: same bones and at least one frame; names without ".anim".
std::vector<std::string> ListTestModelAnimations(const TModel3D& model);

// What the viewer asks of the world it shows the model in; the program's stage makes a visual
// of the aspect "TestModelAspect" built in memory from the animations.
class CTestModelStage
{
public:
    virtual ~CTestModelStage() = default;
    // Shows (or shows again after a reload) the model with its animations at the placement.
    virtual void Show(const std::string& model, const std::vector<std::string>& animations,
                      const TTestModelPlacement& placement) = 0;
    // Moves, turns and scales the shown model and, when `camera`, puts the camera back.
    virtual void Place(const TTestModelPlacement& placement, bool camera) = 0;
    virtual void Play(const std::string& animation) = 0;
    // The colour variant slot 0..9.
    virtual void SetBloodLayer(int32_t slot) = 0;
    // The model's axes as debug lines this frame.
    virtual void DrawAxes() = 0;
    // Marks the visual dead and lets go of the model.
    virtual void Release() = 0;
};

class TTRZ_TestModel final : public TTrace
{
public:
    TTRZ_TestModel(int32_t id, CDebugDrawMgr& mgr);
    ~TTRZ_TestModel() override;
    // Reads the placement file; a missing one is reported on the log and the defaults stay.
    int LoadPosAngs();
    // Writes the placement back.
    int SavePosAngs() const;
    // Loads the model and lists its animations (start-up, with TEST_MODEL on).
    int Load(const std::string& modelName);
    // The help lines and the model placed; the keys of the help lines.
    void Draw(const TTraceKeys& keys) override;
    void SwitchedOn() override;
    // The model leaves the world while the page is off.
    void SwitchedOff() override;
    // The release the graphic world's destructor calls: the visual dead, the model let go.
    void Release();

    void SetStage(CTestModelStage* stage) { m_stage = stage; }
    CTestModelStage* Stage() const { return m_stage; }
    const TTestModelPlacement& Placement() const { return m_placement; }
    const std::vector<std::string>& Animations() const { return m_animations; }
    int32_t BloodLayer() const { return m_blood; }
    bool Loaded() const { return m_model != nullptr; }

private:
    void ReadKeys(const TTraceKeys& keys);
    // The stage lets the visual go; it is shown again on the next drawing.
    void Hide();

    TTestModelPlacement m_placement;
    std::string m_modelName;
    TModel3D* m_model = nullptr;
    std::vector<std::string> m_animations;
    CTestModelStage* m_stage = nullptr;
    int32_t m_blood = 0;
    bool m_axes = false;
    bool m_shown = false;
};
