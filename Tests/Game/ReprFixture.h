// The representation tests' stage: the entity tests' stage with a game holding aspects of its own
// (read from small aspect files written into the working folder), a graphic world on the
// recording device whose camera the tests zoom, and a visualisation manager whose criteria
// follow that zoom. Entities are made from scripts whose REPRESENTATIONS block each test writes.
#pragma once

#include "../World/RecordingWorldDevice.h"
#include "Base/FrameClock.h"
#include "EntFixture.h"
#include "Game/Ent/Repr/ReprCtr.h"
#include "Game/Ent/Repr/Repr_3DGroup.h"
#include "Game/Ent/Repr/Repr_3DModel.h"
#include "Game/Ent/Repr/Repr_3DStatusModel.h"
#include "Game/Game.h"
#include "Graphics/Camera.h"
#include "Graphics/Model/AnimCtrl.h"
#include "Graphics/Visual/VI_Obj3D.h"
#include "Graphics/World/GRWorld.h"
#include "Graphics/World/VisualizationMgr.h"
#include "IdleLink.h"
#include "MapCamera.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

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
        game = std::make_unique<CGame>(m_setup, link);
        ASSERT_EQ(game->StartAspects(), 0);
        m_previousGame = g_pGame;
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

    // The camera straight above the origin at the height that gives the zoom factor; the
    // criteria follow.
    void SetZoom(float zoom)
    {
        camera.SetFromVectors({0.0f, 0.0f, (zoom - 0.1f) / 0.00003f}, {0.0f, 0.0f, -1.0f}, {1.0f, 0.0f, 0.0f},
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
} // namespace ReprTest
