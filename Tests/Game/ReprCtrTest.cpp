// The representation container and the base every kind shares: slot and type names, what a
// REPRESENTATIONS block builds (and which blocks fail, naming what is wrong), friend and foe, the
// playing area's CITY rule, the position rule at three zooms, the visibility rule with its fade,
// the status icons and status model the brain asks for, the dead look, the floating text, and the
// saved section (also loaded by the other side, and damaged).
#include "../Graphics/DrawBlockRecorder.h"
#include "Base/FrameClock.h"
#include "Base/Random.h"
#include "Game/Ent/Brain/BattalionBrainState.h"
#include "Game/SaveStream.h"
#include "Graphics/DrawBlocks.h"
#include "Graphics/Visual2D.h"
#include "ReprFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
using ReprTest::ReprStage;

TEST(ReprNames, SlotAndTypeNamesMatchExactly)
{
    struct TCase
    {
        const char* name;
        int32_t slot;
        int32_t kind;
    } cases[] = {
        {"FLAG", RSLOT_FLAG, -1},
        {"flag", -1, -1},
        {"BAR_RELOADINGTIME", RSLOT_BAR_RELOADINGTIME, -1},
        {"DISCOVERYICON", RSLOT_DISCOVERYICON, -1},
        {"DISCOVERY ICON", -1, RKIND_DISCOVERY_ICON},
        {"DISCOVERY_ICON", -1, -1},
        {"3DMODEL", -1, RKIND_3DMODEL},
        {"3dmodel", -1, -1},
        {"STATUS_MODEL", RSLOT_STATUS_MODEL, RKIND_STATUS_MODEL},
        {"SHOOTABLE_BY_ARTILLERY", -1, RKIND_SHOOTABLE},
        {"", -1, -1},
    };
    for (const TCase& c : cases)
    {
        EXPECT_EQ(ReprSlotFromName(c.name), c.slot) << c.name;
        EXPECT_EQ(ReprKindFromName(c.name), c.kind) << c.name;
    }
    EXPECT_EQ(ReprSlotDefaultKind(RSLOT_GROUP), RKIND_UNKNOWN) << "GROUP needs a TYPE";
    EXPECT_EQ(ReprSlotDefaultKind(RSLOT_MARKER), RKIND_3DMODEL);
    EXPECT_EQ(ReprSlotDefaultKind(RSLOT_STATUSICON_BG), RKIND_MULTISPRITE);
}

// Each block either builds its slots or fails the entity's creation, naming the slot or type.
TEST_F(ReprStage, ABlockBuildsItsSlotsOrFailsNamingWhatIsWrong)
{
    struct TCase
    {
        const char* block;
        bool builds;
        const char* error; // a part of the error text
        std::vector<int32_t> used;
    } cases[] = {
        {".MARKER { .ASPECT \"MARKER_ALLIED\" } .MODEL { .MODEL3D \"052_BridgeLight\" }",
         true,
         "",
         {RSLOT_MARKER, RSLOT_MODEL}},
        {".MODEL_GROUP { .TYPE \"3DGROUP\" .MODELS ( ( \"SOLDIER\" 3 ) ) }", true, "", {RSLOT_MODEL_GROUP}},
        {".STATUS_MODEL { .OK { .ASPECT \"SANDBAGS\" } }", true, "", {RSLOT_STATUS_MODEL}},
        {".GROUP { .MODELS ( ( \"SOLDIER\" 3 ) ) }", false, "GROUP makes nothing without a TYPE", {}},
        {".DISCOVERYICON { .TYPE \"DISCOVERY_ICON\" }", false, "unknown TYPE \"DISCOVERY_ICON\"", {}},
        {".DISCOVERYICON { .TYPE \"DISCOVERY ICON\" .ASPECT_LOCAL { .SIZE_WORLD ( 10 10 ) } }",
         true,
         "",
         {RSLOT_DISCOVERYICON}},
        {".FLAG { }", false, "FLAG: image \"\" of \"\" makes no sprite", {RSLOT_FLAG}},
        {".MODEL { .TYPE \"3dmodel\" }", false, "unknown TYPE \"3dmodel\"", {}},
        {".marker { }", false, "unknown slot \"marker\"", {}},
        {".MARKER { .ASPECT \"MARKER_ALLIED\" } .MARKER { .ASPECT \"MARKER_AXIS\" }",
         false,
         "slot MARKER is named twice",
         {RSLOT_MARKER}},
        {".MODEL { .ASPECT \"NOPE\" }", false, "aspect \"NOPE\" not found", {RSLOT_MODEL}},
        {".MODEL { .ASPECT \"TANK\" .ASPECT_LOCAL { .MODEL3D \"x\" } }",
         false,
         "both ASPECT and ASPECT_LOCAL",
         {RSLOT_MODEL}},
        {".MODEL { .POS_REL ( 1 2 ) }", false, "no readable value", {RSLOT_MODEL}},
        {".MODEL_GROUP { .TYPE \"3DGROUP\" .MODELS ( ( \"SOLDIER\" 0 ) ) }", false, "is below 1", {RSLOT_MODEL_GROUP}},
        {".MODEL_GROUP { .TYPE \"3DGROUP\" .MODELS ( ( \"SOLDIER\" 40 ) ( \"TANK\" 25 ) ) }",
         false,
         "at most 64",
         {RSLOT_MODEL_GROUP}},
        {".MODEL_GROUP { .TYPE \"3DGROUP\" .MODELS ( ( \"SOLDIER\" ) ) }",
         false,
         "an aspect name and a count",
         {RSLOT_MODEL_GROUP}},
        {".MODEL_GROUP { .TYPE \"3DGROUP\" .MODELS ( ( \"GHOST\" 2 ) ) }",
         false,
         "\"GHOST\" not found",
         {RSLOT_MODEL_GROUP}},
        {".MODEL_GROUP { .TYPE \"3DGROUP\" .MODELS ( ( \"SOLDIER\" 2 ) ) .RADIUS \"wide\" }",
         false,
         "RADIUS holds no number",
         {RSLOT_MODEL_GROUP}},
        {".STATUS_MODEL { .OK { .ASPECT \"SANDBAGS\" .ASPECT_MARKER \"NOPE\" } }",
         false,
         "marker aspect \"NOPE\" not found",
         {RSLOT_STATUS_MODEL}},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.block);
        const std::string script = "B" + std::to_string(&c - cases);
        WriteLooks(script, c.block);
        auto entity = std::make_unique<CEnt>();
        const int32_t result = entity->Init(script.c_str(), 0.0f, SIDE_ALLIES, 7, 1000.0f, 2000.0f);
        EXPECT_EQ(result == 0, c.builds);
        ASSERT_NE(entity->reprCtr, nullptr);
        EXPECT_NE(entity->reprCtr->Error().find(c.error), std::string::npos) << entity->reprCtr->Error();
        EXPECT_EQ(entity->reprCtr->UsedSlots(), c.used) << "listed once each";
        EXPECT_EQ(entity->reprCtr->usedCount, static_cast<int32_t>(c.used.size()));
    }
}

// FOE_REPR is built for enemies and neutrals, FRIEND_REPR for the local side's own units.
TEST_F(ReprStage, FriendAndFoeEntriesFollowTheOwnersSide)
{
    const std::string block = ".FOE_REPR { .MARKER { .ASPECT \"MARKER_AXIS\" } } "
                              ".FRIEND_REPR { .MARKER_BATTALION { .ASPECT \"MARKER_ALLIED\" } } "
                              ".FOE_REPR { } .MODEL { .MODEL3D \"052_BridgeLight\" }";
    struct TCase
    {
        int32_t side;
        std::vector<int32_t> used;
    } cases[] = {
        {SIDE_ALLIES, {RSLOT_MARKER_BATTALION, RSLOT_MODEL}},
        {SIDE_AXIS, {RSLOT_MARKER, RSLOT_MODEL}},
        {SIDE_NEUTRAL, {RSLOT_MARKER, RSLOT_MODEL}},
    };
    for (const TCase& c : cases)
    {
        CEnt* unit = Shown(block, c.side);
        ASSERT_NE(unit, nullptr) << c.side;
        EXPECT_EQ(unit->reprCtr->UsedSlots(), c.used) << c.side;
    }
}

// Only a CITY entry is dropped for an entity outside the playing area, without an error; inside
// it is built (and fails, as a battalion is no settlement).
TEST_F(ReprStage, OnlyACityEntryIsDroppedOutsideThePlayingArea)
{
    m_setup.battle.playingAreaPresent = 1;
    m_setup.battle.playingArea = {0.0f, 0.0f, 5000.0f, 5000.0f};
    const std::string block = ".AREA { .TYPE \"CITY\" } .MODEL { .MODEL3D \"052_BridgeLight\" }";
    CEnt* outside = Shown(block, SIDE_ALLIES, 6000.0f, 100.0f);
    ASSERT_NE(outside, nullptr);
    EXPECT_EQ(outside->reprCtr->UsedSlots(), std::vector<int32_t>{RSLOT_MODEL});
    EXPECT_EQ(outside->reprCtr->Slot(RSLOT_AREA), nullptr);

    EXPECT_EQ(Shown(block, SIDE_ALLIES, 4999.0f, 100.0f), nullptr) << "inside, the city is made (and fails)";
    CEnt* area = Shown(".AREA { .TYPE \"AREA\" } ", SIDE_ALLIES, 6000.0f, 100.0f);
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->reprCtr->UsedSlots(), std::vector<int32_t>{RSLOT_AREA}) << "an area outside is no city: it is made";
}

// A far position slides from POS_REL at zoom 0.3 to POS_REL_MAX at 14 and grows with the zoom;
// the camera-plane offset grows with it along the screen axes.
TEST_F(ReprStage, TheWorldPositionSlidesAndGrowsWithTheZoom)
{
    CEnt* unit = Shown(".MARKER { .ASPECT \"FAR_MARKER\" .POS_CAMORIENTED_OFFSET ( 2 0 ) }");
    ASSERT_NE(unit, nullptr);
    CRepr* marker = unit->reprCtr->Slot(RSLOT_MARKER);
    struct TCase
    {
        float zoom;
        float relZ; // the relative height before the zoom
    } cases[] = {{0.2f, 10.0f}, {0.3f, 10.0f}, {7.15f, 60.0f}, {14.0f, 110.0f}, {20.0f, 110.0f}};
    for (const TCase& c : cases)
    {
        SetZoom(c.zoom);
        const float zoom = camera.ZoomScale();
        ASSERT_NEAR(zoom, c.zoom, 1e-3f);
        const TVec3 p = marker->GetWorldPos();
        const TVec3 right = camera.Right();
        EXPECT_NEAR(p.z, unit->position.z + (c.relZ + 2.0f * right.z) * zoom, 0.02f * zoom) << c.zoom;
        EXPECT_NEAR(p.x, unit->position.x + 2.0f * right.x * zoom, 1e-2f) << "along the screen's right axis";
        EXPECT_NEAR(p.y, unit->position.y + 2.0f * right.y * zoom, 1e-2f);
    }
}

// Visible takes enabled, the container's hidden flags and the criteria row; NO_VISIBLE never
// shows and a row name not in the table follows NO_CRITERIA. A marker fades over 1.0 s.
TEST_F(ReprStage, VisibilityFollowsEnabledHiddenAndTheCriteriaWithAOneSecondFade)
{
    CEnt* unit = Shown(".MARKER { .ASPECT \"MARKER_ALLIED\" } .MODEL { .MODEL3D \"052_BridgeLight\" "
                       ".VISCRITERIA \"NO_VISIBLE\" } .MARKER_BATTALION { .MODEL3D \"m\" .VISCRITERIA \"SOMETHING\" }");
    ASSERT_NE(unit, nullptr);
    CReprCtr& looks = *unit->reprCtr;
    auto* marker = SlotAs<CRepr_3DModel>(*unit, RSLOT_MARKER);
    auto* model = SlotAs<CRepr_3DModel>(*unit, RSLOT_MODEL);
    auto* badge = SlotAs<CRepr_3DModel>(*unit, RSLOT_MARKER_BATTALION);
    looks.UpdateByKind();
    EXPECT_EQ(marker->visible, 1);
    EXPECT_EQ(model->visible, 0) << "NO_VISIBLE";
    EXPECT_EQ(model->model.Visual()->visible, 0);
    EXPECT_EQ(badge->criteria, 0) << "an unknown row is NO_CRITERIA";
    EXPECT_EQ(badge->visible, 1);

    marker->SetEnabled(0);
    CVI_Obj3D* visual = marker->model.Visual();
    EXPECT_EQ(marker->visible, 0);
    EXPECT_EQ(visual->fade.fading, 1) << "a marker fades out";
    EXPECT_FLOAT_EQ(visual->fade.duration, 1.0f);
    EXPECT_EQ(visual->visible, 1) << "still shown while fading";
    g_frameClock.totalSeconds = 1.01f;
    visual->StepFade();
    EXPECT_EQ(visual->visible, 0);

    badge->SetEnabled(0);
    EXPECT_EQ(badge->model.Visual()->visible, 0) << "a battalion marker switches at once";
    badge->SetEnabled(1);
    looks.shownHidden = 1;
    CReprCtr::RefreshAll(looks);
    EXPECT_EQ(badge->visible, 0) << "hidden by the fog of war";
    looks.shownHidden = 0;
    looks.corpseHidden = 1;
    CReprCtr::RefreshAll(looks);
    EXPECT_EQ(badge->visible, 0) << "a corpse out of sight";
    looks.corpseHidden = 0;
    CReprCtr::RefreshAll(looks);
    EXPECT_EQ(badge->visible, 1);
}

// A change of the unit-look settings ends in the world's refresh of every entity's looks, each
// container once, whichever side it is of.
TEST_F(ReprStage, AUnitLooksChangeRefreshesEveryContainerOnce)
{
    const std::string block = ".MARKER { .ASPECT \"MARKER_ALLIED\" }";
    CEnt* allied = Shown(block, SIDE_ALLIES);
    CEnt* axis = Shown(block, SIDE_AXIS, 3000.0f, 2000.0f);
    ASSERT_NE(allied, nullptr);
    ASSERT_NE(axis, nullptr);
    const uint32_t alliedBefore = allied->reprCtr->refreshes;
    const uint32_t axisBefore = axis->reprCtr->refreshes;
    RefreshAllUnitLooks();
    EXPECT_EQ(allied->reprCtr->refreshes, alliedBefore + 1);
    EXPECT_EQ(axis->reprCtr->refreshes, axisBefore + 1);
}

// The header's side switches hide one side's units like unseen enemies, and only that side's.
TEST_F(ReprStage, ASideSwitchHidesThatSidesUnitsOnly)
{
    const std::string block = ".MARKER { .ASPECT \"MARKER_ALLIED\" }";
    CEnt* allied = Shown(block, SIDE_ALLIES);
    CEnt* axis = Shown(block, SIDE_AXIS, 3000.0f, 2000.0f);
    ASSERT_NE(allied, nullptr);
    ASSERT_NE(axis, nullptr);
    auto* alliedMarker = SlotAs<CRepr_3DModel>(*allied, RSLOT_MARKER);
    auto* axisMarker = SlotAs<CRepr_3DModel>(*axis, RSLOT_MARKER);
    ASSERT_NE(alliedMarker, nullptr);
    ASSERT_NE(axisMarker, nullptr);
    axis->reprCtr->shownHidden = 0; // spotted: only the switch hides it
    RefreshAllUnitLooks();
    ASSERT_EQ(alliedMarker->visible, 1);
    ASSERT_EQ(axisMarker->visible, 1);

    view->showAxisUnits = 0;
    RefreshAllUnitLooks();
    EXPECT_EQ(axisMarker->visible, 0);
    EXPECT_TRUE(axis->reprCtr->Hidden());
    EXPECT_EQ(alliedMarker->visible, 1) << "the other side stays";
    EXPECT_FALSE(allied->reprCtr->Hidden());

    view->showAxisUnits = 1;
    view->showAlliedUnits = 0;
    RefreshAllUnitLooks();
    EXPECT_EQ(axisMarker->visible, 1) << "shown again";
    EXPECT_EQ(alliedMarker->visible, 0);

    // A place of the hidden side is no unit: it stays.
    allied->kind = ENT_CITY;
    EXPECT_FALSE(allied->reprCtr->Hidden());
    allied->kind = ENT_BATTALION;
    view->showAlliedUnits = 1;
}

// A fleeing or road-bound unit shows only that; otherwise repair, sabotage and the terrain
// pick their icons, on a background when any is shown.
TEST_F(ReprStage, StatusIconsPickTheirSpriteNumbers)
{
    CEnt* unit = Shown("");
    ASSERT_NE(unit, nullptr);
    m_world->terrainAttr = std::make_unique<CTerrainAttrMap>();
    TCellFlagGrid& grid = m_world->terrainAttr->grid;
    grid.cellWidth = grid.cellHeight = 100.0f;
    uint8_t& cell = grid.cells[static_cast<size_t>(20) * TCellFlagGrid::kSize + 10]; // (1000, 2000)
    struct TCase
    {
        const char* name;
        uint8_t onRoute;
        uint8_t flags;
        uint32_t task;
        TStatusIcons icons;
    } cases[] = {
        {"plain ground", 0, 0, 0, {0, 0, 0, 0, 0}},
        {"on a road", 1, FL_FOREST, 7, {11, 0, 0, 0, 0}},
        {"repairing", 0, 0, 7, {12, 0, 4, 0, 0}},
        {"sabotaging", 0, 0, 8, {12, 0, 5, 0, 0}},
        {"a river crossing over a hill", 0, FL_RIVER_TRANS | FL_HILL, 0, {12, 0, 0, 9, 0}},
        {"a hill", 0, FL_HILL, 0, {12, 0, 0, 8, 0}},
        {"a forest", 0, FL_FOREST | FL_DEEP_FOREST, 0, {12, 0, 0, 0, 6}},
        {"a deep forest", 0, FL_DEEP_FOREST, 0, {12, 0, 0, 0, 7}},
    };
    for (const TCase& c : cases)
    {
        unit->motor->onRoute = c.onRoute;
        cell = c.flags;
        EXPECT_EQ(PickStatusIcons(*unit, c.task), c.icons) << c.name;
    }
    cell = 0;
    unit->motor->onRoute = 0;
    m_world->fortressZones = std::make_unique<CFortressList>(m_world->logicGrid.get());
    m_world->fortressZones->Add({1000.0f, 2000.0f}, 500.0f, 2.0f);
    EXPECT_EQ(PickStatusIcons(*unit, 0), (TStatusIcons{12, 10, 0, 0, 0})) << "in a fortress";
}

class CFleeingBrain final : public CBrain
{
public:
    int32_t StateValue() const override { return BST_FLEE; }
};

TEST_F(ReprStage, AFleeingUnitShowsOnlyTheFleeingIcon)
{
    CEnt* unit = Shown("");
    ASSERT_NE(unit, nullptr);
    unit->brain = std::make_unique<CFleeingBrain>();
    unit->motor->onRoute = 1;
    EXPECT_EQ(PickStatusIcons(*unit, 7), (TStatusIcons{13, 0, 0, 0, 0}));
    unit->reprCtr->UpdateStatusIcons(7);
    EXPECT_EQ(unit->reprCtr->statusIcons, TStatusIcons{}) << "no STATUSICON_BG: nothing picked";
}

// The brain's task and modes choose the status model: fortify before hold, then the task.
TEST_F(ReprStage, TheStatusModelFollowsTheTaskAndTheHoldModes)
{
    CEnt* unit = Shown(".STATUS_MODEL { .OK { .ASPECT \"PENNANT\" } .FORTIFIED { .ASPECT \"SANDBAGS\" } "
                       ".HOLD { .ASPECT \"FOXHOLES\" .MODEL3D \"081b\" } }");
    ASSERT_NE(unit, nullptr);
    auto* status = SlotAs<CRepr_3DStatusModel>(*unit, RSLOT_STATUS_MODEL);
    EXPECT_EQ(status->CurrentStatus(), 0) << "OK after Init";
    struct TCase
    {
        uint32_t task;
        uint8_t fortify, hold;
        int32_t status;
    } cases[] = {
        {0, 0, 0, 5}, {3, 0, 0, 3}, {4, 0, 0, 2}, {4, 0, 1, 3}, {3, 1, 0, 2}, {9, 0, 1, 3}, {9, 1, 1, 2},
    };
    for (const TCase& c : cases)
    {
        unit->reprCtr->SetStatusModel(c.task, c.fortify, c.hold);
        EXPECT_EQ(status->CurrentStatus(), c.status) << c.task << " " << int(c.fortify) << int(c.hold);
        EXPECT_EQ(status->Visual() != nullptr, c.status != 5);
    }
    unit->reprCtr->SetStatusModel(4, 0, 0);
    ASSERT_NE(status->Visual(), nullptr);
    EXPECT_FLOAT_EQ(status->Visual()->position.x, unit->position.x + 1.0f) << "the record's POS_REL";
    EXPECT_FLOAT_EQ(status->Visual()->position.z, unit->position.z + 3.0f);
    EXPECT_FLOAT_EQ(status->Visual()->baseScale, 1.5f);
    EXPECT_EQ(status->criteria, ParseVisCriteria("BATALLION_HOLD"));
}

// With the 3D unit models off (or markers on) the status model shows its marker record; the
// visualisation manager's change forces the status to be shown again.
TEST_F(ReprStage, WithUnitModelsOffAStatusModelShowsItsMarkerRecord)
{
    CEnt* unit = Shown(".STATUS_MODEL { .FORTIFIED { .ASPECT \"SANDBAGS\" .ASPECT_MARKER \"PENNANT\" } } "
                       ".MARKER { .ASPECT \"MARKER_ALLIED\" .AFFECTED_BY_3DUNITSSETTINGS TRUE }");
    ASSERT_NE(unit, nullptr);
    auto* status = SlotAs<CRepr_3DStatusModel>(*unit, RSLOT_STATUS_MODEL);
    auto* marker = SlotAs<CRepr_3DModel>(*unit, RSLOT_MARKER);
    EXPECT_EQ(status->CurrentStatus(), 5) << "no OK: nothing until a status is set";
    EXPECT_EQ(status->Visual(), nullptr);
    unit->reprCtr->SetStatusModel(4, 0, 0);
    EXPECT_EQ(status->ShownRecord(), status->MainRecord(2));

    view->SetUnitModels(false);
    unit->reprCtr->RefreshUnitLooks();
    EXPECT_EQ(status->ShownRecord(), status->MarkerRecord(2));
    EXPECT_FLOAT_EQ(status->Visual()->position.z, unit->position.z + 40.0f) << "the marker aspect's POS_REL";
    EXPECT_EQ(marker->visible, 0) << "hidden with the 3D unit models";

    view->SetUnitModels(true);
    view->SetUnitMarkers(true);
    unit->reprCtr->RefreshUnitLooks();
    EXPECT_EQ(status->ShownRecord(), status->MarkerRecord(2)) << "markers on";
    view->SetUnitMarkers(false);
    unit->reprCtr->RefreshUnitLooks();
    EXPECT_EQ(status->ShownRecord(), status->MainRecord(2));
    EXPECT_EQ(marker->visible, 1);
}

// A death switches the markers off, keeps the plain model, and plays DEAD on the group (at its
// last frame at once while the 3D unit models are off).
TEST_F(ReprStage, TheDeadLookTurnsMarkersOffAndPlaysDead)
{
    const std::string block = ".MARKER { .ASPECT \"MARKER_ALLIED\" } .MODEL { .MODEL3D \"052_BridgeLight\" } "
                              ".MODEL_GROUP { .TYPE \"3DGROUP\" .MODELS ( ( \"SOLDIER\" 2 ) ) }";
    for (const bool modelsOn : {true, false})
    {
        m_setup.profile.models3D = modelsOn ? 1 : 0;
        CEnt* unit = Shown(block);
        ASSERT_NE(unit, nullptr);
        CRepr_3DGroup* group = unit->reprCtr->Group();
        ASSERT_NE(group, nullptr);
        GiveAnimations(*group);
        unit->reprCtr->SetDead();
        EXPECT_EQ(unit->reprCtr->dead, 1);
        EXPECT_EQ(unit->reprCtr->Slot(RSLOT_MARKER)->enabled, 0);
        EXPECT_EQ(unit->reprCtr->Slot(RSLOT_MODEL)->enabled, 1);
        EXPECT_STREQ(group->Animation().text, "DEAD");
        const TAnimCtrl& ctrl = *group->Member(1).model.Visual()->animCtrl;
        ASSERT_NE(ctrl.CurrentSlot(), nullptr);
        EXPECT_EQ(ctrl.CurrentSlot()->name, MakeNameKey("DEAD"));
        EXPECT_EQ(ctrl.stopped, modelsOn ? 0 : 1) << modelsOn;
        EXPECT_EQ(ctrl.current.frame, modelsOn ? 0 : 9) << modelsOn;
    }
}

// The floating text lasts 12 s after the last call and goes at once when the entity is hidden.
TEST_F(ReprStage, TheFloatingTextLastsTwelveSecondsAndGoesWhenHidden)
{
    GraphicsTest::CRecordingDevice recorder;
    CDrawBlockMgr blocks(
        recorder, [](int32_t) -> const CFont* { return nullptr; }, nullptr);
    CDrawBlockMgr* previous = g_pDrawBlockMgr;
    g_pDrawBlockMgr = &blocks;
    CEnt* unit = Shown("");
    ASSERT_NE(unit, nullptr);
    CReprCtr& looks = *unit->reprCtr;
    looks.ShowFloatingText("INDEPENDIZED", 0x80FF0000u);
    ASSERT_NE(looks.FloatingText(), nullptr);
    EXPECT_EQ(looks.FloatingText()->Text(), "INDEPENDIZED");
    EXPECT_EQ(looks.FloatingText()->Color(), 0x80FF0000u);
    EXPECT_EQ(looks.FloatingText()->FontSlot(), 34);
    g_frameClock.totalSeconds = 5.0f;
    looks.ShowFloatingText("INDEPENDIZED", 0x80FF0000u);
    EXPECT_FLOAT_EQ(looks.FloatingTextExpiry(), 17.0f) << "the last call counts";
    g_frameClock.totalSeconds = 16.9f;
    looks.UpdateByKind();
    EXPECT_NE(looks.FloatingText(), nullptr);
    g_frameClock.totalSeconds = 17.1f;
    looks.UpdateByKind();
    EXPECT_EQ(looks.FloatingText(), nullptr);

    looks.ShowFloatingText("AGAIN", 0xFFFFFFFFu);
    looks.shownHidden = 1;
    looks.UpdateFloatingText();
    EXPECT_EQ(looks.FloatingText(), nullptr) << "hidden: gone at once";
    m_world->entities.clear();
    g_pDrawBlockMgr = previous;
}

// Save and load give back the enabled bytes, the hidden flags, the status and the animations.
TEST_F(ReprStage, SaveAndLoadGiveTheLooksBack)
{
    const std::string block = ".MARKER { .ASPECT \"MARKER_ALLIED\" } "
                              ".STATUS_MODEL { .OK { .ASPECT \"PENNANT\" } .HOLD { .ASPECT \"FOXHOLES\" } } "
                              ".MODEL_GROUP { .TYPE \"3DGROUP\" .MODELS ( ( \"TANK\" 2 ) ( \"TRUCK\" 1 ) ) }";
    CEnt* unit = Shown(block);
    ASSERT_NE(unit, nullptr);
    CReprCtr& looks = *unit->reprCtr;
    looks.Slot(RSLOT_MARKER)->SetEnabled(0);
    looks.SetStatusModel(3, 0, 0);
    looks.SetAnimation("ATTACK", "IDLE");
    looks.corpseHidden = 1;
    CSaveStream out;
    ASSERT_EQ(out.OpenWrite("R.DAT", "", SIDE_ALLIES), 0);
    looks.Save(out);
    ASSERT_EQ(out.Close(), 0);

    CSaveStream in;
    ASSERT_EQ(in.OpenRead("R.DAT"), 0);
    CReprCtr loaded(unit);
    loaded.Load(in);
    EXPECT_FALSE(in.Failed());
    EXPECT_EQ(loaded.UsedSlots(), looks.UsedSlots());
    EXPECT_EQ(loaded.corpseHidden, 1);
    EXPECT_EQ(loaded.shownHidden, 0);
    EXPECT_EQ(loaded.Slot(RSLOT_MARKER)->enabled, 0);
    EXPECT_EQ(static_cast<CRepr_3DStatusModel*>(loaded.Slot(RSLOT_STATUS_MODEL))->CurrentStatus(), 3);
    ASSERT_NE(loaded.Group(), nullptr);
    EXPECT_STREQ(loaded.Group()->Animation().text, "ATTACK");
    EXPECT_STREQ(loaded.Group()->SecondAnimation().text, "IDLE");
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ(loaded.Group()->Member(i).offset.x, looks.Group()->Member(i).offset.x) << "same scatter";
}

// A status model's visible byte survives a load as the saved game had it, whether the sandbags
// are dug or given up again, and whether or not a refresh hid them at this zoom before the save:
// the loaded game saves the same bytes, and its next refresh fades the sandbags only where the
// unsaved game's does.
TEST_F(ReprStage, AStatusModelKeepsItsVisibleByteThroughALoad)
{
    const std::string block = ".STATUS_MODEL { .FORTIFIED { .ASPECT \"SANDBAGS\" } }";
    auto fileBytes = [](const char* name)
    {
        std::ifstream file(name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), {});
    };
    struct TCase
    {
        bool refreshed, fortifiedAtSave;
        uint8_t visible;
    } cases[] = {{true, false, 0}, {true, true, 0}, {false, true, 1}, {false, false, 1}};
    for (const TCase& c : cases)
    {
        const std::string name = std::to_string(c.refreshed) + std::to_string(c.fortifiedAtSave);
        CEnt* unit = Shown(block);
        ASSERT_NE(unit, nullptr);
        CReprCtr& looks = *unit->reprCtr;
        SetZoom(10.0f);
        looks.SetStatusModel(4, 0, 0);
        auto* status = SlotAs<CRepr_3DStatusModel>(*unit, RSLOT_STATUS_MODEL);
        if (c.refreshed)
        {
            CReprCtr::RefreshAll(looks);
            g_frameClock.totalSeconds += 2.0f;
            status->Visual()->StepFade();
        }
        if (!c.fortifiedAtSave)
            looks.SetStatusModel(0, 0, 0);
        ASSERT_EQ(status->visible, c.visible) << name << ": the sandbags' row is shown near only";
        CSaveStream out;
        ASSERT_EQ(out.OpenWrite("S.DAT", "", SIDE_ALLIES), 0);
        looks.Save(out);
        ASSERT_EQ(out.Close(), 0);

        CSaveStream in;
        ASSERT_EQ(in.OpenRead("S.DAT"), 0);
        CReprCtr loaded(unit);
        loaded.Load(in);
        ASSERT_FALSE(in.Failed());
        auto* loadedStatus = dynamic_cast<CRepr_3DStatusModel*>(loaded.Slot(RSLOT_STATUS_MODEL));
        ASSERT_NE(loadedStatus, nullptr);
        EXPECT_EQ(loadedStatus->visible, c.visible) << name;
        CSaveStream again;
        ASSERT_EQ(again.OpenWrite("T.DAT", "", SIDE_ALLIES), 0);
        loaded.Save(again);
        ASSERT_EQ(again.Close(), 0);
        EXPECT_EQ(fileBytes("T.DAT"), fileBytes("S.DAT")) << name;

        for (CReprCtr* container : {&looks, &loaded})
        {
            container->SetStatusModel(4, 0, 0);
            CReprCtr::RefreshAll(*container);
        }
        ASSERT_NE(loadedStatus->Visual(), nullptr);
        EXPECT_EQ(loadedStatus->Visual()->fade.fading, status->Visual()->fade.fading) << name;
        EXPECT_EQ(loadedStatus->Visual()->visible, status->Visual()->visible) << name;
        EXPECT_EQ(loadedStatus->visible, 0) << name;
    }
}

// A group's models play on after a load what each played when the game was saved, and as far
// into it, whatever the group's last animation: a model that fired keeps firing; the one that
// plays the group's animation waits for its follow-on again.
TEST_F(ReprStage, AGroupsModelsPlayOnAfterALoadWhatEachPlayed)
{
    CEnt* unit = Shown(".MODEL_GROUP { .TYPE \"3DGROUP\" .MODELS ( ( \"TANK\" 2 ) ) }");
    ASSERT_NE(unit, nullptr);
    CRepr_3DGroup& group = *unit->reprCtr->Group();
    GiveAnimations(group);
    group.SetAnimation("ATTACK", "IDLE");
    TAnimCtrl& first = *group.Member(0).model.Visual()->animCtrl;
    TAnimCtrl& second = *group.Member(1).model.Visual()->animCtrl;
    second.Play(MakeNameKey("WALK"), 0.0f);
    first.current.elapsedMs = 1500;
    second.current.elapsedMs = 1750;
    CSaveStream out;
    ASSERT_EQ(out.OpenWrite("G.DAT", "", SIDE_ALLIES), 0);
    group.Save(out);
    ASSERT_EQ(out.Close(), 0);

    group.SetAnimation("DEAD", "");
    CSaveStream in;
    ASSERT_EQ(in.OpenRead("G.DAT"), 0);
    group.Load(in);
    EXPECT_FALSE(in.Failed());
    EXPECT_STREQ(group.Animation().text, "ATTACK");
    EXPECT_EQ(first.CurrentSlot()->name, MakeNameKey("ATTACK"));
    EXPECT_EQ(first.current.elapsedMs, 1500u);
    EXPECT_EQ(first.queued, MakeNameKey("IDLE")) << "the group's follow-on";
    EXPECT_EQ(second.CurrentSlot()->name, MakeNameKey("WALK"));
    EXPECT_EQ(second.current.elapsedMs, 1750u);
    EXPECT_TRUE(second.queued.IsEmpty());
}

// A game saved by the other side builds its looks as that side saw them, reads them, then
// shows the loading player's side's looks, keeping hidden and the enabled bytes they share.
TEST_F(ReprStage, ALoadByTheOtherSideRebuildsForTheLocalSide)
{
    const std::string block = ".FOE_REPR { .MARKER { .ASPECT \"MARKER_AXIS\" } } "
                              ".FRIEND_REPR { .MARKER_BATTALION { .ASPECT \"MARKER_ALLIED\" } } "
                              ".MODEL { .MODEL3D \"052_BridgeLight\" }";
    m_setup.profile.localSide = SIDE_AXIS;
    CEnt* unit = Shown(block, SIDE_ALLIES);
    ASSERT_NE(unit, nullptr);
    ASSERT_EQ(unit->reprCtr->UsedSlots(), (std::vector<int32_t>{RSLOT_MARKER, RSLOT_MODEL})) << "an enemy of Axis";
    unit->reprCtr->Slot(RSLOT_MODEL)->SetEnabled(0);
    unit->reprCtr->shownHidden = 1;
    CSaveStream out;
    ASSERT_EQ(out.OpenWrite("R.DAT", "", SIDE_AXIS), 0);
    unit->reprCtr->Save(out);
    ASSERT_EQ(out.Close(), 0);

    m_setup.profile.localSide = SIDE_ALLIES;
    CSaveStream in;
    ASSERT_EQ(in.OpenRead("R.DAT"), 0);
    CReprCtr loaded(unit);
    loaded.Load(in);
    EXPECT_FALSE(in.Failed());
    EXPECT_EQ(loaded.UsedSlots(), (std::vector<int32_t>{RSLOT_MARKER_BATTALION, RSLOT_MODEL})) << "own unit now";
    EXPECT_EQ(loaded.Slot(RSLOT_MODEL)->enabled, 0) << "the shared slot keeps its byte";
    EXPECT_EQ(loaded.shownHidden, 1);
}

// A used count that is not the script's, or above 34, or a damaged record stops the load with
// the stream's error.
TEST_F(ReprStage, ADamagedSectionSetsTheStreamsError)
{
    CEnt* unit = Shown(".MARKER { .ASPECT \"MARKER_ALLIED\" } .STATUS_MODEL { .OK { .ASPECT \"PENNANT\" } }");
    ASSERT_NE(unit, nullptr);
    struct TCase
    {
        const char* name;
        uint32_t count;
        uint8_t hidden;
        uint32_t status;
    } cases[] = {
        {"a sound section", 2, 0, 0},        {"a count the script does not make", 3, 0, 0},
        {"a count above 34", 35, 0, 0},      {"a hidden byte of no meaning", 2, 9, 0},
        {"a status of no meaning", 2, 0, 4},
    };
    for (const TCase& c : cases)
    {
        CSaveStream out;
        ASSERT_EQ(out.OpenWrite("D.DAT", "", SIDE_ALLIES), 0);
        out.WriteMarker();
        out.WriteU32(c.count);
        out.WriteU8(c.hidden);
        for (int k = 0; k < 2; ++k)
        {
            out.WriteMarker();
            out.WriteU8(1);
            out.WriteU32(0);
            out.WriteU8(1);
            out.WriteMarker();
            out.WriteMarker();
            if (k == 1)
                out.WriteU32(c.status);
            out.WriteMarker();
        }
        out.WriteMarker();
        ASSERT_EQ(out.Close(), 0);
        CSaveStream in;
        ASSERT_EQ(in.OpenRead("D.DAT"), 0);
        CReprCtr loaded(unit);
        loaded.Load(in);
        EXPECT_EQ(in.Failed(), &c != cases) << c.name;
    }
    // A script name that climbs out of the scripts' folder (even back into it) opens nothing.
    unit->scriptName = "../ENTS/" + unit->scriptName;
    CSaveStream in;
    ASSERT_EQ(in.OpenRead("D.DAT"), 0);
    CReprCtr loaded(unit);
    loaded.Load(in);
    EXPECT_TRUE(in.Failed());
    EXPECT_TRUE(loaded.UsedSlots().empty());
}
} // namespace
