/*
 * Sets out a fixed group of models, each with a sprite above it and bars beside it, and adds order
 * arrows and areas from a visualization manager. Init starts the stage and builds it all, Update
 * fades models, swaps the orders by the frame clock and brings manager and world up to date, and
 * Render draws the world with the criteria rows over it. On the frame where a limited run ends,
 * the screen places are printed too. Without a world from the stage, m_world stays null and Update
 * and Render do nothing.
 */
#include "WorldView.h"

#include "Base/FrameClock.h"
#include "Base/ProgramOptions.h"
#include "Base/Setup.h"
#include "Graphics/Camera.h"
#include "Graphics/Device3D.h"
#include "Graphics/Font.h"
#include "Graphics/GraphicsMgr.h"
#include "Graphics/Model/AnimCtrl.h"
#include "Graphics/Model/ModelMgr.h"
#include "Graphics/Visual/VI_Area.h"
#include "Graphics/Visual/VI_Bar2D.h"
#include "Graphics/Visual/VI_MoveArrow.h"
#include "Graphics/Visual/VI_Obj3D.h"
#include "Graphics/Visual/VI_Sprite2D.h"
#include "Graphics/World/Aspect.h"
#include "Graphics/World/GRWorld.h"
#include "Graphics/World/TableBorder.h"
#include "Graphics/World/VisualizationMgr.h"
#include "ModelsLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <strings.h>

namespace
{
// The models stand this many times larger than made, as the map shows its units and buildings,
// and their places spread out as much.
constexpr float kScale = 16.0f;
// The camera: south of the models looking north and down at them, at the map's lowest zoom.
constexpr float kCameraBack = 95.0f * kScale;
constexpr float kCameraHeight = 55.0f * kScale;
// In radians, about 29 degrees down. From 880 up, the line of sight meets the ground some 1610
// units ahead, about 90 beyond the models' middle, as the camera stands 1520 south of it.
constexpr float kCameraPitch = -0.50f;
// A fade takes one second of the two between changes, which leaves the models at rest for the
// other second.
constexpr float kFadeSeconds = 1.0f;
constexpr float kFadeEvery = 2.0f;
// The sprites over the models, in world units, and how far above a model's top they stand.
constexpr float kSpriteSize = 20.0f * kScale;
constexpr float kSpriteLift = 2.5f * kScale;
// The bars stand this far to the right of their model, halfway up it.
constexpr float kBarsBeside = 9.0f * kScale;
// The order visuals change every so often, in front of the models. The criteria results stand
// bottom left, under the snow's corner.
constexpr float kOrdersEvery = 2.0f;
constexpr uint32_t kTextColour = 0xFF283040u;
// The criteria rows the view prints.
constexpr const char* kShownCriteria[] = {"DIVISION_MARKER", "REGIMENT_MARKER", "BATALLION_WEAPON",
                                          "BATALLION_BARS",  "BATALLION_ARM",   "CITY",
                                          "NAME_CITY",       "DIR ARROWS"};

// A point `east` units east and `north` units north of the models' middle.
TVec2 Ahead(float east, float north)
{
    // North is -y, hence the minus: Ahead(14, -20) lies 224 units east and 320 south of the
    // middle, on the camera's side.
    return {WorldView::kCentre.x + east * kScale, WorldView::kCentre.y - north * kScale};
}

// A point that cannot be projected prints as -1 -1, so the number of fields on the line stays the
// same.
void PrintPoint(const char* kind, const TVec3& point)
{
    int32_t x = 0, y = 0;
    const bool ahead = g_pGraphicsMgr->WorldToScreen(point, x, y);
    std::printf("%s %d %d\n", kind, ahead ? x : -1, ahead ? y : -1);
}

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
    // Folder names are compared without regard to case, and a match without an Axis picture does
    // not end the search.
    for (const ModelsView::TShownModel& shown : ModelsView::ListShownModels())
        if (strcasecmp(shown.name.c_str(), model) == 0 && !shown.axisPicture.empty())
            return shown.axisPicture;
    return {};
}
} // namespace

namespace WorldView
{
// The table is built on the first call and kept. Init shows the rows in this order, so a row's
// place decides its bar lengths in Show and its place in the printed list.
const std::vector<TPlacement>& Placements()
{
    static const std::vector<TPlacement> placements = {
        {"050_HOUSE", -42.0f, 40.0f, 0.0f, "ICON_SUPPLIES_HIGH", false, false, nullptr},
        {"050_HOUSE", -21.0f, 40.0f, 0.0f, "ICON_ROADSUPPLIES", true, false, nullptr},
        {"050_HOUSE", 0.0f, 40.0f, 0.0f, "ICON_SUPPLIES_HIGH", false, false, nullptr},
        {"050_HOUSE", 21.0f, 40.0f, 0.0f, "ICON_ROADSUPPLIES", true, false, nullptr},
        {"050_HOUSE", 42.0f, 40.0f, 0.0f, "ICON_SUPPLIES_HIGH", false, false, nullptr},
        {"055_BUNKER", -36.0f, 18.0f, 0.3f, "MARKER_AIRGROUP_ALLIED_1", false, false, nullptr},
        {"055_BUNKER", -18.0f, 18.0f, 0.3f, "MARKER_AIRGROUP_ALLIED_2", false, false, nullptr},
        {"055_BUNKER", 0.0f, 18.0f, 0.3f, "MARKER_AIRGROUP_ALLIED_3", false, false, nullptr},
        {"055_BUNKER", 18.0f, 18.0f, 0.3f, "MARKER_AIRGROUP_AXIS_1", false, false, nullptr},
        {"055_BUNKER", 36.0f, 18.0f, 0.3f, "MARKER_AIRGROUP_AXIS_2", false, false, nullptr},
        {"010_ALLIEDMEDIUMTANK", -42.0f, -2.0f, 0.8f, "FX_FALLING_SUPPLIES", false, false, "IDLE"},
        {"011_AXISHEAVYTANK", -26.0f, -2.0f, 0.8f, "FX_FALLING_SUPPLIES", false, false, "IDLE"},
        {"030_TRUCK", -10.0f, -3.0f, 0.5f, "ICON_ROADSUPPLIES", false, false, nullptr},
        {"030_TRUCK", 2.0f, -3.0f, 0.5f, "ICON_ROADSUPPLIES", false, true, nullptr},
        {"020_SOLDIER", 14.0f, -4.0f, 1.9f, "FX_FALLING_PARATROOPER", false, false, "WALK"},
        {"020_SOLDIER", 22.0f, -4.0f, 1.6f, "FX_FALLING_PARATROOPER", false, false, "WALK"},
        {"020_SOLDIER", 30.0f, -4.0f, 1.3f, "FX_FALLING_PARATROOPER", false, true, "WALK"},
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
    if (const int result = m_stage.Start())
        return result;
    m_world = m_stage.World();
    // The stage reports success even when it had no graphics to start on, so the view then stays
    // empty instead of failing.
    if (!m_world)
        return 0;
    m_stage.PlaceCamera(kCameraBack, kCameraHeight, kCameraPitch);
    for (const WorldView::TPlacement& placement : WorldView::Placements())
        Show(placement);
    m_nextFade = g_frameClock.totalSeconds + kFadeEvery;
    m_vis = std::make_unique<CVisualizationMgr>(*g_pSetup);
    m_vis->ClearCriteriaResults();
    m_vis->LoadVisFlags();
    // The manager lights the world from its own light, which the view starts from the stage's
    // winter sun.
    std::copy_n(m_world->lightColour, 4, m_vis->lightColour);
    std::copy_n(m_world->ambientColour, 4, m_vis->ambientColour);
    m_vis->lightDirection = m_world->rawLightDirection;
    m_vis->CreateVisuals(*m_world);
    // Comes after CreateVisuals, since the orders are shown through the manager's visuals. It also
    // sets m_nextOrders, which Update compares with the clock.
    ShowOrders(false);
    return 0;
}

// Shows one of two sets of orders, a straight arrow or one with two legs, and remembers which, so
// that Update can ask for the other one next time.
void CWorldView::ShowOrders(bool twoLegs)
{
    m_twoLegs = twoLegs;
    // Counted from now and not from the time that was due, so a long pause is followed by one
    // change and not by a burst of them.
    m_nextOrders = g_frameClock.totalSeconds + kOrdersEvery;
    // Every order visual first hides the move and road arrows, so the move arrows come last.
    m_vis->ShowDirectionArrow(Ahead(14.0f, -20.0f), Ahead(22.0f, -16.0f));
    m_vis->ShowRangeArea(Ahead(34.0f, -20.0f), twoLegs);
    if (twoLegs)
        m_vis->ShowOrderArrow2(Ahead(-40.0f, -20.0f), Ahead(0.0f, -14.0f), Ahead(-22.0f, -26.0f));
    else
        m_vis->ShowOrderArrow(Ahead(-40.0f, -20.0f), Ahead(0.0f, -16.0f));
}

// Builds the model first, because the sprite and the bars take their heights from its bounds. The
// model must be placed before the bounds are read here, and its entry is added to m_shown last,
// since the list's size picks the bar lengths.
void CWorldView::Show(const WorldView::TPlacement& placement)
{
    TAspect aspect;
    aspect.shadow = ASPECT_SHADOW_ON;
    aspect.shadowSize = 30.0f * kScale;
    aspect.scale = kScale;
    aspect.shadowTexSize = 3;
    aspect.visualRadius = 12.0f * kScale;
    TShown shown;
    shown.fades = placement.fades;
    shown.model = m_world->CreateObj3DEx(aspect, placement.model, nullptr, nullptr);
    if (placement.axis)
    {
        const std::string picture = AxisPicture(placement.model);
        if (!picture.empty())
            shown.model->SetTextureVariant(picture.c_str());
    }
    if (placement.animation)
        Animate(*shown.model, placement.animation);
    const TVec3 at{WorldView::kCentre.x + placement.dx * kScale, WorldView::kCentre.y - placement.dy * kScale,
                   WorldView::kCentre.z};
    shown.model->SetPosDir(at, TVec3{0.0f, 0.0f, placement.heading});
    float bounds[6] = {};
    shown.model->GetBounds(bounds);
    // The sum of the third and sixth bounds values is taken as the model's top. With a top of 160,
    // the sprite stands at 160 + 40 = 200 and the bars at 80.
    const float top = bounds[2] + bounds[5];

    TAspect spriteAspect;
    spriteAspect.texBlock = MakeNameKey("SPRITES_MISC");
    spriteAspect.sizeWorld[0] = spriteAspect.sizeWorld[1] = kSpriteSize;
    spriteAspect.hasSizeWorld = 1;
    spriteAspect.visualRadius = kSpriteSize;
    shown.sprite = m_world->CreateSprite2D(spriteAspect, "SPRITES_MISC", placement.sprite, nullptr);
    shown.sprite->SetPosition(TVec3{at.x, at.y, top + kSpriteLift});

    shown.bars = m_world->CreateBar2D(nullptr);
    // Seven lengths in turn, from 0.35 for the first model to 0.95 for the seventh; the eighth
    // starts again at 0.35. The second bar runs the other way, from 0.825 down to 0.525.
    const float strength = 0.35f + 0.1f * static_cast<float>(m_shown.size() % 7);
    shown.bars->AddBar(Bar(strength, 0xFF3CC83Cu, 0), 1);
    shown.bars->AddBar(Bar(1.0f - 0.5f * strength, 0xFF3C8CE6u, 0), 1);
    shown.bars->SetPosition(TVec3{at.x + kBarsBeside, at.y, 0.5f * top});
    m_shown.push_back(shown);
}

// Gives the model a looping animation of one entry. A model without a main model or whose
// animation file cannot be loaded simply stands still, without a message.
void CWorldView::Animate(CVI_Obj3D& model, const char* animation)
{
    if (!model.mainModel || !CModelMgr::LoadAnimFile(animation, *model.mainModel))
        return;
    TAnimAspect entry;
    // The entry is named by the same word that Play asks for below, so the two must stay alike.
    entry.name = entry.file = MakeNameKey(animation);
    entry.loop = 1;
    model.animCtrl = std::make_unique<TAnimCtrl>();
    if (model.animCtrl->Setup(&model.host, model.mainModel, {entry}) == 0)
        model.animCtrl->Play(animation, 0.0f);
    else
        model.animCtrl.reset();
}

void CWorldView::Update()
{
    if (!m_world)
        return;
    // Both timers test for a time reached or passed, as frames seldom fall exactly on it.
    if (g_frameClock.totalSeconds >= m_nextFade)
    {
        m_fadedOut = !m_fadedOut;
        // One flag serves the whole group, so the fading models go out and come back together.
        for (TShown& shown : m_shown)
            if (shown.fades)
                m_fadedOut ? shown.model->FadeOut(kFadeSeconds) : shown.model->FadeIn(kFadeSeconds);
        m_nextFade = g_frameClock.totalSeconds + kFadeEvery;
    }
    if (g_frameClock.totalSeconds >= m_nextOrders)
        ShowOrders(!m_twoLegs);
    // The criteria are worked out here and read by DrawCriteria in Render, so the rows show this
    // frame's results.
    m_vis->UpdateVisCriteria();
    m_vis->OnCameraUpdate(*g_pGraphicsMgr->Camera());
    m_world->UpdateTimedVisuals();
    m_world->Update();
    // The view stands in for the world's developer trace page: the switched-on options show.
    m_world->PrintStats();
}

void CWorldView::Render()
{
    if (!m_world)
        return;
    m_world->Render();
    DrawCriteria();
    // A limit of 0 means that no run length was asked for, and nothing is printed. Otherwise the
    // test holds on one frame number, after the world is drawn, so the places belong to the
    // picture just made.
    if (g_programOptions.quitAfterFrames != 0 && g_frameClock.frameNumber == g_programOptions.quitAfterFrames)
        PrintScreenPlaces();
}

void CWorldView::DrawCriteria() const
{
    const CFont* font = g_pGraphicsMgr->DefaultFont();
    if (!font)
        return;
    char line[96];
    std::snprintf(line, sizeof line, "zoom %.2f  far view %d", g_pGraphicsMgr->Camera()->ZoomScale(), m_vis->farView);
    // Leaves room for the zoom line and one row per criterion, 14 pixels each, plus a margin of 8.
    // With 8 criteria that is 134 pixels: on a screen 768 high the zoom line is at 634 and the
    // last row at 746.
    int32_t y =
        g_pGraphicsMgr->Device().BackBufferHeight() - 14 * (1 + static_cast<int32_t>(std::size(kShownCriteria))) - 8;
    font->DrawText(*g_pGraphicsMgr, line, 8, y, kTextColour, 1.0f);
    for (const char* name : kShownCriteria)
    {
        y += 14;
        std::snprintf(line, sizeof line, "%-20s %d", name, m_vis->CriteriaResult(ParseVisCriteria(name)));
        font->DrawText(*g_pGraphicsMgr, line, 8, y, kTextColour, 1.0f);
    }
}

// Writes one line of plain numbers for each thing shown, in a fixed order: each model followed by
// its sprite and bars, then the arrows, the range area and the border pieces. Arrows that are
// hidden and visuals that do not exist get no line, so a reader must go by the leading word.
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
    // Each shown leg 60 units before its end (inside the head, its widest part), a point of the
    // range area's ring (all of it is ring when narrow), and the middle of each border piece.
    for (int i = 0; i < 2; ++i)
    {
        const CVI_MoveArrow* arrow = m_vis->MoveArrow(i);
        if (!arrow || !arrow->visible || arrow->Hidden())
            continue;
        const TVec2 from = arrow->Current(), to = arrow->End();
        const float length = std::hypot(to.x - from.x, to.y - from.y);
        // The share of the leg to go back from its end: on a leg of 300 units it is 0.2, so the
        // point lies four fifths of the way along. A leg of no length uses its end point.
        const float back = length > 0.0f ? 60.0f / length : 0.0f;
        PrintPoint("order", TVec3{to.x + (from.x - to.x) * back, to.y + (from.y - to.y) * back, 0.0f});
    }
    // The point lies half of CurrentRadius inside the outer radius: with a radius of 400 and a
    // CurrentRadius of 100 it is 350 east of the centre.
    if (const CVI_Area* range = m_vis->RangeArea())
        PrintPoint("range", TVec3{range->position.x + range->radius - 0.5f * range->CurrentRadius(), range->position.y,
                                  range->position.z});
    if (const Table_Border* border = m_vis->TableBorder(); border && border->Visible())
        for (int i = 0; i < Table_Border::kPieces; ++i)
            if (const CVI_Obj3D* piece = border->Piece(i))
                PrintPoint("border", piece->position);
    // Output to a pipe or file is held in a buffer, so it is pushed out here for whoever reads it
    // while the program still runs.
    std::fflush(stdout);
}

void CWorldView::Exit()
{
    Release();
}

// The manager goes first, after its flags are saved, because its visuals were created in the
// stage's world. The list and m_world are emptied before the stage ends that world, so nothing
// here still points into it. A second call, from the destructor after Exit, finds no manager and
// saves nothing again.
void CWorldView::Release()
{
    if (m_vis)
    {
        m_vis->SaveVisFlags();
        m_vis.reset();
    }
    m_shown.clear();
    m_world = nullptr;
    m_stage.Release();
}
