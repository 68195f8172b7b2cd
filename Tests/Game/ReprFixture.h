// The representation tests' stage: the entity tests' stage with a game holding aspects of its own
// (read from small aspect files written into the working folder), a graphic world on the
// recording device whose camera the tests zoom, and a visualisation manager whose criteria
// follow that zoom. Entities are made from scripts whose REPRESENTATIONS block each test writes.
// ReprScreenStage adds the screen: a graphics manager on a small off-screen device that projects
// through the stage's camera, and a draw-block manager over the recording block device with the
// name plates' texture block.
#pragma once

#include "../Graphics/DrawBlockRecorder.h"
#include "../World/RecordingWorldDevice.h"
#include "Base/FrameClock.h"
#include "EntFixture.h"
#include "Game/Ent/Repr/ReprCtr.h"
#include "Game/Ent/Repr/ReprEnv.h"
#include "Game/Ent/Repr/Repr_3DGroup.h"
#include "Game/Ent/Repr/Repr_3DModel.h"
#include "Game/Ent/Repr/Repr_3DStatusModel.h"
#include "Game/Game.h"
#include "Graphics/Camera.h"
#include "Graphics/Device3D.h"
#include "Graphics/DrawBlocks.h"
#include "Graphics/GraphicsMgr.h"
#include "Graphics/ImageCodecs.h"
#include "Graphics/Model/AnimCtrl.h"
#include "Graphics/TexBlockMgr.h"
#include "Graphics/ViewMaths.h"
#include "Graphics/Visual/VI_Obj3D.h"
#include "Graphics/World/GRWorld.h"
#include "Graphics/World/VisualizationMgr.h"
#include "IdleLink.h"
#include "Interface/ItfInputMgr.h"
#include "MapCamera.h"
#include "OffscreenDevice.h"
#include "Platform/RenderWindow.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ReprTest
{
// The fixture's aspects, one file each of the three the game reads.
inline constexpr const char* kGenericAspects = "[\r\n"
                                               " .SOLDIER { .MODEL3D \"020_Soldier\" .VISCRITERIA \"NO_CRITERIA\" }\r\n"
                                               " .TANK { .MODEL3D \"010_Tank\" .SKELETON_CTRL \"TANK\" }\r\n"
                                               " .TRUCK { .MODEL3D \"030_Truck\" }\r\n"
                                               "]\r\n";
inline constexpr const char* kUnitAspects =
    "[\r\n"
    " .MARKER_ALLIED { .MODEL3D \"082_MarkerAllied\" .POS_REL ( 0 0 100 ) .SCALE 2.0 }\r\n"
    " .MARKER_AXIS { .MODEL3D \"083_MarkerAxis\" .POS_REL ( 0 0 100 ) }\r\n"
    " .FAR_MARKER { .MODEL3D \"082_MarkerAllied\" .POS_REL ( 0 0 10 ) .POS_REL_MAX ( 0 0 110 ) }\r\n"
    "]\r\n";
inline constexpr const char* kGroupAspects =
    "[\r\n"
    " .SANDBAGS { .MODEL3D \"080_Sandbags\" .POS_REL ( 1 2 3 ) .SCALE 1.5 .VISCRITERIA \"BATALLION_HOLD\" }\r\n"
    " .FOXHOLES { .MODEL3D \"081_Foxholes\" }\r\n"
    " .PENNANT { .MODEL3D \"082_MarkerAllied\" .POS_REL ( 0 0 40 ) }\r\n"
    "]\r\n";

class ReprStage : public EntTest::EntFixture
{
protected:
    void SetUp() override
    {
        EntFixture::SetUp();
        m_folder.Write("DATA/SCRIPTS/ASPECTS/ASP_Generic.dtb", kGenericAspects);
        m_folder.Write("DATA/SCRIPTS/ASPECTS/ASP_Units.dtb", kUnitAspects);
        m_folder.Write("DATA/SCRIPTS/ASPECTS/ASP_Units_Groups.dtb", kGroupAspects);
        // Kept before the game is made: a game makes itself the program's one.
        m_previousGame = g_pGame;
        game = std::make_unique<CGame>(m_setup, link);
        ASSERT_EQ(game->StartAspects(), 0);
        g_pGame = game.get();
        TestSupport::InitMapCamera(camera, m_setup);
        graphics = std::make_unique<CGRWorld>(device, camera, m_setup);
        ASSERT_EQ(graphics->Init(), 0);
        view = std::make_unique<CVisualizationMgr>(m_setup);
        SetZoom(1.0f);
        g_frameClock = TFrameClock{};
    }
    void TearDown() override
    {
        m_world->entities.clear();
        view.reset();
        graphics.reset();
        g_pGame = m_previousGame;
        game.reset();
        g_frameClock = TFrameClock{};
        EntFixture::TearDown();
    }

    // The camera straight above `over` (the origin unless given) at the height that gives the
    // zoom factor; the criteria follow.
    void SetZoom(float zoom, TVec2 over = {0.0f, 0.0f})
    {
        camera.SetFromVectors({over.x, over.y, (zoom - 0.1f) / 0.00003f}, {0.0f, 0.0f, -1.0f}, {1.0f, 0.0f, 0.0f},
                              {0.0f, 1.0f, 0.0f});
        view->UpdateVisCriteria(camera.ZoomScale());
    }

    // Writes a battalion script of a side (arm `arm`) whose REPRESENTATIONS block holds `block`.
    void WriteLooks(const std::string& script, const std::string& block, int32_t side = SIDE_ALLIES,
                    const char* arm = "Infantry") const
    {
        static const char* const kFactions[] = {"Allies", "Axis", "Neutral"};
        m_folder.Write("DATA/SCRIPTS/ENTS/" + script + ".DTB",
                       std::string("[\r\n    .ENT_TYPE \"BATTALION\"\r\n    .MOTOR { }\r\n    .ENTITY { .ARM \"") +
                           arm + "\" .FACTION \"" + kFactions[side] + "\" }\r\n    .REPRESENTATIONS { " + block +
                           " }\r\n    .BRAIN { }\r\n    .VISION { }\r\n]\r\n");
    }

    // A battalion of a side shown by `block`, at (x, y); null when its creation failed.
    CEnt* Shown(const std::string& block, int32_t side = SIDE_ALLIES, float x = 1000.0f, float y = 2000.0f,
                const char* arm = "Infantry")
    {
        const std::string script = "R_" + std::to_string(++m_scripts);
        WriteLooks(script, block, side, arm);
        return Place(script, x, y, side);
    }

    // Writes one of the game's aspect files anew and starts a game that reads it.
    void RestartWithAspects(const std::string& file, const std::string& text)
    {
        m_folder.Write("DATA/SCRIPTS/ASPECTS/" + file, text);
        game = std::make_unique<CGame>(m_setup, link);
        ASSERT_EQ(game->StartAspects(), 0);
        g_pGame = game.get();
    }

    template <typename T> static T* SlotAs(const CEnt& entity, int32_t slot)
    {
        return dynamic_cast<T*>(entity.reprCtr->Slot(slot));
    }

    // Gives each model of a group an animation controller that knows IDLE, WALK, ATTACK and DEAD
    // (ten frames of 40 ms), as a model with those animations would have.
    static void GiveAnimations(CRepr_3DGroup& group)
    {
        for (int32_t i = 0; i < group.ModelCount(); ++i)
        {
            CVI_Obj3D* visual = group.Member(i).model.Visual();
            ASSERT_NE(visual, nullptr);
            visual->animCtrl = std::make_unique<TAnimCtrl>();
            for (const char* name : {"IDLE", "WALK", "ATTACK", "DEAD"})
            {
                TAnimSlot slot;
                slot.name = MakeNameKey(name);
                slot.frameCount = 10;
                slot.msPerFrame = 40;
                visual->animCtrl->slots.push_back(slot);
            }
        }
    }

    TestSupport::CIdleLink link;
    std::unique_ptr<CGame> game;
    WorldTest::CRecordingWorldDevice device;
    CCamera camera;
    std::unique_ptr<CGRWorld> graphics;
    std::unique_ptr<CVisualizationMgr> view;

private:
    CGame* m_previousGame = nullptr;
    int m_scripts = 0;
};

// A picture of one colour as the bytes of a 24-bit BMP file.
inline std::string SolidBmp(uint32_t w, uint32_t h, uint32_t argb)
{
    const std::vector<uint8_t> bytes = EncodeBmp24(TDecodedImage{w, h, std::vector<uint32_t>(size_t{w} * h, argb)});
    return std::string(bytes.begin(), bytes.end());
}

// The name plates' pictures of the stage, with their sizes.
struct TStagePicture
{
    const char* name;
    uint32_t w, h;
};
inline constexpr TStagePicture kPlatePictures[] = {
    {"NAMEPLATE_CITY", 128, 30}, {"NAMEPLATE_TOWN", 104, 27}, {"NAMEPLATE_VILLAGE", 84, 24},
    {"SUPPLIES_BG_CITY", 70, 7}, {"SUPPLIES_BG_TOWN", 35, 7}, {"SUPPLIES_BG_VILLAGE", 21, 7},
    {"SUPPLIES_TICK", 7, 7},     {"COUNTRY_USA", 18, 12},     {"COUNTRY_GB", 18, 12},
    {"COUNTRY_GER", 18, 12},
};

// The stage with the interface's input manager in place, whose frames of a unit's looks run as
// the game's frame runs them for every entity.
class ReprLookStage : public ReprStage
{
protected:
    void SetUp() override
    {
        ReprStage::SetUp();
        g_pItfInputMgr = &input;
    }
    void TearDown() override
    {
        ReprStage::TearDown();
        g_pItfInputMgr = nullptr;
    }

    // One frame of a unit's looks.
    static void LookFrame(CEnt& unit) { unit.reprCtr->UpdateByKind(RefreshReprViewStamp()); }
    // Makes a change, runs a frame of the unit's looks and checks it, then runs two more: the
    // passes over its looks those three frames took.
    static uint32_t LookPassesAfter(CEnt& unit, const std::function<void()>& make, const std::function<void()>& check)
    {
        const uint32_t before = unit.reprCtr->lookPasses;
        make();
        LookFrame(unit);
        check();
        LookFrame(unit);
        LookFrame(unit);
        return unit.reprCtr->lookPasses - before;
    }

    CItfInputMgr input;
};

class ReprScreenStage : public ReprStage
{
protected:
    static constexpr int kScreenW = 256, kScreenH = 192;

    void SetUp() override
    {
        ReprStage::SetUp();
        std::string error;
        m_window = Platform::CreateRenderTestWindow(kScreenW, kScreenH, &error);
        ASSERT_NE(m_window, nullptr) << error;
        m_device = GraphicsTest::OpenTestDevice(m_window, kScreenW, kScreenH);
        ASSERT_NE(m_device, nullptr);
        screen = std::make_unique<CGraphicsMgr>(*m_device);
        m_previousScreen = g_pGraphicsMgr;
        g_pGraphicsMgr = screen.get();
        Look();

        m_folder.Write("DATA/GRAPHICS/PINKY.BMP", SolidBmp(8, 8, 0xFFFF00FFu));
        std::string list;
        for (const TStagePicture& picture : kPlatePictures)
        {
            m_folder.Write(std::string("DATA/GRAPHICS/") + picture.name + ".bmp",
                           SolidBmp(picture.w, picture.h, 0xFF808080u));
            list += std::string(".TEX { .FILE \"") + picture.name + ".bmp\" .NAME \"" + picture.name + "\" } ";
        }
        m_folder.Write("DATA/GRAPHICS/TexBlocks.dtb",
                       "[ .BLOCK { .NAME \"PINKY\" .TEXDIR DIR_GRAPHICS .BLOCKDIR DIR_INTERFACE_GRAPHICS .FORMAT "
                       "A8R8G8B8 .TEXLIST { .TEX { .FILE \"PINKY.BMP\" .NAME \"PINKY\" } } } "
                       ".BLOCK { .NAME \"NAMEPLATE_BGS\" .TEXDIR DIR_GRAPHICS .BLOCKDIR DIR_INTERFACE_GRAPHICS "
                       ".FORMAT A8R8G8B8 .TEXLIST { " +
                           list + "} } ]");
        TTexBlockOptions options;
        options.makeTextures = false;
        m_texBlocks = std::make_unique<CTexBlockMgr>(m_unopened, options);
        ASSERT_EQ(m_texBlocks->LoadDTB(), 0) << m_texBlocks->LastError();
        ASSERT_EQ(m_texBlocks->BuildOrLoadBlocks(), 0) << m_texBlocks->LastError();
        blocks = std::make_unique<CDrawBlockMgr>(
            m_recorder, [](int32_t) -> const CFont* { return nullptr; }, m_texBlocks.get());
        m_previousBlocks = g_pDrawBlockMgr;
        g_pDrawBlockMgr = blocks.get();
    }
    void TearDown() override
    {
        m_world->entities.clear();
        g_pDrawBlockMgr = m_previousBlocks;
        blocks.reset();
        m_texBlocks.reset();
        g_pGraphicsMgr = m_previousScreen;
        screen.reset();
        m_device.reset();
        if (m_window)
            Platform::DestroyRenderTestWindow(m_window);
        ReprStage::TearDown();
    }

    // The graphics manager takes the camera's view (after every camera move).
    void Look() { screen->SetView(ToRenderMatrix(camera.View()), ToRenderMatrix(camera.Projection())); }

    // The camera zoomed (as SetZoom) and the screen looking through it.
    void ZoomTo(float zoom)
    {
        SetZoom(zoom);
        Look();
    }

    // A settlement of a kind ("CITY", "TOWN", "VILLAGE") of a side and country shown by `block`,
    // at (x, y); null when its creation failed.
    CEnt* Settlement(const char* kind, const std::string& block, int32_t side = SIDE_ALLIES, int32_t country = 7,
                     float x = 1000.0f, float y = 2000.0f)
    {
        const std::string script = std::string("S_") + kind + std::to_string(++m_settlements);
        m_folder.Write("DATA/SCRIPTS/ENTS/" + script + ".DTB", std::string("[\r\n    .ENT_TYPE \"") + kind +
                                                                   "\"\r\n    .ENTITY { }\r\n    .REPRESENTATIONS { " +
                                                                   block + " }\r\n]\r\n");
        auto entity = std::make_unique<CEnt>();
        if (entity->Init(script.c_str(), 0.0f, side, country, x, y) != 0)
            return nullptr;
        // A place takes its holder once it exists, as the world's population gives it.
        entity->gameEntity->country = country;
        entity->gameEntity->SetFaction(side);
        m_world->entities.push_back(std::move(entity));
        return m_world->entities.back().get();
    }

    std::unique_ptr<CGraphicsMgr> screen;
    std::unique_ptr<CDrawBlockMgr> blocks;

private:
    void* m_window = nullptr;
    std::unique_ptr<CDevice3D> m_device;
    CDevice3D m_unopened{TDevice3DSettings{}};
    GraphicsTest::CRecordingDevice m_recorder;
    std::unique_ptr<CTexBlockMgr> m_texBlocks;
    CGraphicsMgr* m_previousScreen = nullptr;
    CDrawBlockMgr* m_previousBlocks = nullptr;
    int m_settlements = 0;
};
} // namespace ReprTest
