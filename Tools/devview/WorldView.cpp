#include "WorldView.h"

#include "Base/FrameClock.h"
#include "Base/ProgramOptions.h"
#include "Base/Setup.h"
#include "Game/Logistics/TerrainMapPlaceholder.h"
#include "Graphics/Camera.h"
#include "Graphics/GraphicsMgr.h"
#include "Graphics/Model/AspectRecord.h"
#include "Graphics/Visual/VI_Bar2D.h"
#include "Graphics/Visual/VI_Obj3D.h"
#include "Graphics/Visual/VI_Sprite2D.h"
#include "Graphics/World/GRWorld.h"
#include "Graphics/World/GRWorldDevice3D.h"
#include "ModelsLayout.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
// The camera: south of the models looking north and down at them.
constexpr float kCameraBack = 95.0f;
constexpr float kCameraHeight = 55.0f;
constexpr float kCameraYaw = 1.5707964f; // looking along +y
constexpr float kCameraPitch = -0.50f;
constexpr float kFadeSeconds = 1.0f;
constexpr float kFadeEvery = 2.0f;
constexpr float kShadowStrength = 0.6f;
// The sprites over the models, in world units, and how far above a model's top they stand.
constexpr float kSpriteSize = 5.0f;
constexpr float kSpriteLift = 2.5f;

TBarDesc Bar(float value, uint32_t colour, uint8_t stacked)
{
    TBarDesc bar;
    bar.value = value;
    bar.foreground = colour;
    bar.widthShare = 1.0f;
    bar.heightShare = 0.12f;
    bar.stacked = stacked;
    return bar;
}

// The Axis colour picture of a model's folder, empty when it has none.
std::string AxisPicture(const char* model)
{
    for (const ModelsView::TShownModel& shown : ModelsView::ListShownModels())
        if (shown.name == model && !shown.axisPicture.empty())
            return shown.axisPicture;
    return {};
}
} // namespace

namespace WorldView
{
const std::vector<TPlacement>& Placements()
{
    static const std::vector<TPlacement> placements = {
        {"050_HOUSE", -42.0f, 40.0f, 0.0f, "ICON_SUPPLIES_HIGH", false, false},
        {"050_HOUSE", -21.0f, 40.0f, 0.0f, "ICON_ROADSUPPLIES", true, false},
        {"050_HOUSE", 0.0f, 40.0f, 0.0f, "ICON_SUPPLIES_HIGH", false, false},
        {"050_HOUSE", 21.0f, 40.0f, 0.0f, "ICON_ROADSUPPLIES", true, false},
        {"050_HOUSE", 42.0f, 40.0f, 0.0f, "ICON_SUPPLIES_HIGH", false, false},
        {"055_BUNKER", -36.0f, 18.0f, 0.3f, "MARKER_AIRGROUP_ALLIED_1", false, false},
        {"055_BUNKER", -18.0f, 18.0f, 0.3f, "MARKER_AIRGROUP_ALLIED_2", false, false},
        {"055_BUNKER", 0.0f, 18.0f, 0.3f, "MARKER_AIRGROUP_ALLIED_3", false, false},
        {"055_BUNKER", 18.0f, 18.0f, 0.3f, "MARKER_AIRGROUP_AXIS_1", false, false},
        {"055_BUNKER", 36.0f, 18.0f, 0.3f, "MARKER_AIRGROUP_AXIS_2", false, false},
        {"010_ALLIEDMEDIUMTANK", -24.0f, -2.0f, 0.8f, "FX_FALLING_SUPPLIES", false, false},
        {"010_ALLIEDMEDIUMTANK", -8.0f, -2.0f, 0.8f, "FX_FALLING_SUPPLIES", false, true},
        {"020_SOLDIER", 8.0f, -4.0f, 1.9f, "FX_FALLING_PARATROOPER", false, false},
        {"020_SOLDIER", 16.0f, -4.0f, 1.6f, "FX_FALLING_PARATROOPER", false, false},
        {"020_SOLDIER", 24.0f, -4.0f, 1.3f, "FX_FALLING_PARATROOPER", false, false},
    };
    return placements;
}
} // namespace WorldView

CWorldView::CWorldView() = default;

CWorldView::~CWorldView()
{
    Release();
}

int CWorldView::Init()
{
    if (!g_pGraphicsMgr || !g_pGraphicsMgr->Camera() || !g_pGraphicsMgr->Models() || !g_pSetup)
        return 0;
    CCamera& camera = *g_pGraphicsMgr->Camera();
    camera.Hooks().mapRect = [](TRectF& rect)
    {
        rect = CTerrainMapPlaceholder().Rect();
        return true;
    };
    camera.Hooks().groundHeight = [](float x, float y) { return CTerrainMapPlaceholder().Height(x, y); };
    camera.BuildWorldEdgePlanes();
    m_previousShadows = g_pSetup->profile.shadows;
    g_pSetup->profile.shadows = 1;
    m_device = std::make_unique<CGRWorldDevice3D>(*g_pGraphicsMgr);
    m_world = std::make_unique<CGRWorld>(*m_device, camera, *g_pSetup);
    const int result = m_world->Init();
    if (result != 0)
    {
        std::fprintf(stderr, "velmarra-devview: the graphic world did not start (%d)\n", result);
        return result;
    }
    m_world->shadowStrength = kShadowStrength;
    PlaceCamera();
    for (const WorldView::TPlacement& placement : WorldView::Placements())
        Show(placement);
    m_nextFade = g_frameClock.totalSeconds + kFadeEvery;
    return 0;
}

void CWorldView::PlaceCamera()
{
    const TVec3 eye{WorldView::kCentre.x, WorldView::kCentre.y - kCameraBack, WorldView::kCentre.z + kCameraHeight};
    g_pGraphicsMgr->Camera()->SetFromAngles(eye, kCameraYaw, kCameraPitch);
}

void CWorldView::Show(const WorldView::TPlacement& placement)
{
    TAspect aspect;
    aspect.shadow = ASPECT_SHADOW_ON;
    aspect.shadowSize = 30.0f;
    aspect.shadowTexSize = 3;
    aspect.visualRadius = 12.0f;
    TShown shown;
    shown.fades = placement.fades;
    shown.model = m_world->CreateObj3DEx(aspect, placement.model, nullptr, nullptr);
    if (placement.axis)
    {
        const std::string picture = AxisPicture(placement.model);
        if (!picture.empty())
            shown.model->SetTextureVariant(picture.c_str());
    }
    const TVec3 at{WorldView::kCentre.x + placement.dx, WorldView::kCentre.y + placement.dy, WorldView::kCentre.z};
    shown.model->SetPosDir(at, TVec3{0.0f, 0.0f, placement.heading});
    float bounds[6] = {};
    shown.model->GetBounds(bounds);
    const float top = bounds[2] + bounds[5];

    TAspect spriteAspect;
    spriteAspect.texBlock = MakeNameKey("SPRITES_MISC");
    spriteAspect.sizeWorld[0] = spriteAspect.sizeWorld[1] = kSpriteSize;
    spriteAspect.hasSizeWorld = 1;
    spriteAspect.visualRadius = kSpriteSize;
    shown.sprite = m_world->CreateSprite2D(spriteAspect, "SPRITES_MISC", placement.sprite, nullptr);
    shown.sprite->SetPosition(TVec3{at.x, at.y, top + kSpriteLift});

    shown.bars = m_world->CreateBar2D(nullptr);
    const float strength = 0.35f + 0.1f * static_cast<float>(m_shown.size() % 7);
    shown.bars->AddBar(Bar(strength, 0xFF3CC83Cu, 0), 1);
    shown.bars->AddBar(Bar(1.0f - 0.5f * strength, 0xFF3C8CE6u, 0), 1);
    shown.bars->anchor.Set(shown.sprite);
    shown.bars->SetPosition(shown.sprite->position);
    m_shown.push_back(shown);
}

void CWorldView::Update()
{
    if (!m_world)
        return;
    if (g_frameClock.totalSeconds >= m_nextFade)
    {
        m_fadedOut = !m_fadedOut;
        for (TShown& shown : m_shown)
            if (shown.fades)
                m_fadedOut ? shown.model->FadeOut(kFadeSeconds) : shown.model->FadeIn(kFadeSeconds);
        m_nextFade = g_frameClock.totalSeconds + kFadeEvery;
    }
    m_world->UpdateTimedVisuals();
    m_world->Update();
}

void CWorldView::Render()
{
    if (!m_world)
        return;
    m_world->Render();
    if (g_programOptions.quitAfterFrames != 0 && g_frameClock.frameNumber == g_programOptions.quitAfterFrames)
        PrintScreenPlaces();
}

void CWorldView::PrintScreenPlaces() const
{
    for (const TShown& shown : m_shown)
    {
        int32_t x = 0, y = 0;
        const bool ahead = g_pGraphicsMgr->WorldToScreen(shown.model->position, x, y);
        std::printf("model %s %d %d %d\n", shown.model->CurrentModel() ? shown.model->CurrentModel()->name.text : "-",
                    ahead ? x : -1, ahead ? y : -1, shown.model->visible);
        const int32_t* s = shown.sprite->GetScreenRect();
        std::printf("sprite %d %d %d %d\n", s[0], s[1], s[2], s[3]);
        const int32_t* b = shown.bars->GetScreenRect();
        std::printf("bars %d %d %d %d\n", b[0], b[1], b[2], b[3]);
    }
    std::fflush(stdout);
}

void CWorldView::Exit()
{
    Release();
}

void CWorldView::Release()
{
    m_shown.clear();
    const bool hadWorld = m_world != nullptr;
    m_world.reset();
    m_device.reset();
    if (hadWorld && g_pGraphicsMgr && g_pGraphicsMgr->Camera())
    {
        g_pGraphicsMgr->Camera()->Hooks().mapRect = {};
        g_pGraphicsMgr->Camera()->Hooks().groundHeight = {};
        g_pSetup->profile.shadows = m_previousShadows;
    }
}
