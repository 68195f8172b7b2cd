// The models view: every generated model of the game's data at once, in rows on a snowy ground
// plane under the camera, lit by the sun with their shadows, textured, each slowly turning; the
// soldier walks, the others play their idle animation where they have one, the tanks' turrets
// turn and their cannons rise through the tank controller, the Axis copies stand beside the
// models as made, and a label names each. Models come from the graphics manager's model list and
// go back to it when the view ends.
#pragma once

#include "Graphics/Model/AnimCtrl.h"
#include "Graphics/Model/SkeletonCtrl.h"
#include "ModelsLayout.h"
#include "Modes/Mode.h"
#include "Platform/RenderDevice.h"

#include <memory>
#include <string>
#include <vector>

class CModelsView final : public CMode
{
public:
    CModelsView() = default;
    ~CModelsView() override;
    int Init() override;
    // Turns the models and advances their animations and turrets.
    void Update() override;
    // Draws each model's shadow texture (outside the scene).
    void PreRender() override;
    // The ground, the shadows, the models and their labels.
    void Render() override;
    void Exit() override;

private:
    // One model on show with everything that moves it.
    struct TShown
    {
        std::string label;
        TModel3D* model = nullptr;
        TModelInstance instance;
        TModelHost host;
        TAnimCtrl animation;
        bool animated = false;
        std::unique_ptr<CSKC_Tank> tank;
        ModelsView::TCell cell;
        TVec3 base;         // where it stands on the ground
        float scale = 1.0f; // to fit its cell
        float turn = 0.0f;  // its first heading
        TMatrix4 world;
        struct TRenderTargetItem* shadow = nullptr;
    };

    void Place(TShown& shown, int index);
    void BuildGround();
    void DrawGround();
    void Release();

    std::vector<std::unique_ptr<TShown>> m_shown;
    Platform::CRenderTexture* m_snow = nullptr;
    Platform::CRenderVertexBuffer* m_ground = nullptr;
    uint32_t m_groundTriangles = 0;
    float m_seconds = 0.0f;
};
