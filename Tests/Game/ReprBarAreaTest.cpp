// The bar and area representations: each bar type reads its value and maximum from the owner
// (an empty bar, never NaN, for a maximum of 0), supply bars only over the local side's own
// units, the reload, dig-in and task bars coming and going with what the unit does, the
// structure's countdown, the alternate offset; the ground area that follows only its criteria
// row, makes nothing without a texture, takes the minefield's radius and colour, and comes back
// from a saved game.
#include "Game/DataTables.h"
#include "Game/Ent/Brain/BR_Battalion.h"
#include "Game/Ent/Brain/BR_Structure.h"
#include "Game/Ent/GE_Battalion.h"
#include "Game/Ent/GE_Minefield.h"
#include "Game/Ent/Repr/Repr_Area.h"
#include "Game/Ent/Repr/Repr_Bar.h"
#include "Game/SaveStream.h"
#include "Graphics/Visual/VI_Area.h"
#include "Graphics/Visual/VI_Bar2D.h"
#include "Interface/ItfInputMgr.h"
#include "ReprFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace
{
// One bar of a type, with what else its block says.
std::string BarData(int number, const char* type, const std::string& keys = "")
{
    return ".BARDATA" + std::to_string(number) + " { .BARTYPE \"" + type + "\" .SIZE_WORLD ( 40 6 ) " + keys + " }";
}

// A bar entry of a slot, always visible, holding the bar blocks.
std::string BarEntry(const char* slot, const std::string& bars, const std::string& aspectKeys = "")
{
    return std::string(".") + slot + " { .ASPECT_LOCAL { .VISCRITERIA \"NO_CRITERIA\" " + aspectKeys + " } " + bars +
           " }";
}

// The representation stage with an input manager (bars and areas carry click areas), a game
// clock and an artillery arm whose gun reloads in 20 s.
class ReprBars : public ReprTest::ReprStage
{
protected:
    void SetUp() override
    {
        ReprStage::SetUp();
        g_pItfInputMgr = &input;
        m_savedMisc = g_dataTables.misc;
        gun.cadence = 20.0f;
        guns.weapons[0] = &gun;
        guns.weaponCount = 1;
        m_world->gameTime = 1000.0f;
    }
    void TearDown() override
    {
        g_dataTables.misc = m_savedMisc;
        ReprStage::TearDown();
        g_pItfInputMgr = nullptr;
    }

    static CGE_Battalion& UnitOf(CEnt& entity) { return *dynamic_cast<CGE_Battalion*>(entity.gameEntity.get()); }
    static CBR_Battalion& BrainOf(CEnt& entity) { return *dynamic_cast<CBR_Battalion*>(entity.brain.get()); }

    // A battalion shown by `block` whose men, supplies and arm the bars can read.
    CEnt* Unit(const std::string& block, int32_t side = SIDE_ALLIES)
    {
        CEnt* unit = Shown(block, side);
        if (!unit)
            return nullptr;
        CGE_Battalion& rules = UnitOf(*unit);
        rules.maxMen = 400;
        rules.men = 400;
        rules.supplyCapacity = 10000.0f;
        rules.supplies = 10000.0f;
        rules.arm = &guns;
        return unit;
    }

    // An artillery battalion (arm 0) with a reload bar.
    CEnt* Gun()
    {
        CEnt* unit = Unit(BarEntry("BAR_RELOADINGTIME", BarData(1, "BAR_RELOADINGTIME")));
        if (unit)
            UnitOf(*unit).armIndex = 0;
        return unit;
    }

    // An entity of a kind whose script has the ENTITY keys and REPRESENTATIONS block given.
    CEnt* Structure(const char* kind, const std::string& keys, const std::string& looks)
    {
        const std::string script = std::string("S_") + kind;
        m_folder.Write("DATA/SCRIPTS/ENTS/" + script + ".DTB",
                       std::string("[\r\n    .ENT_TYPE \"") + kind + "\"\r\n    .ENTITY { " + keys +
                           " }\r\n    .REPRESENTATIONS { " + looks + " }\r\n    .BRAIN { }\r\n]\r\n");
        return Place(script, 1000.0f, 2000.0f, SIDE_ALLIES);
    }

    CItfInputMgr input;
    TWeaponParams gun;
    TArmParams guns;

private:
    TMiscParams m_savedMisc;
};

// Each type reads its own value against its maximum every frame; the visual fills that share.
TEST_F(ReprBars, EachBarTypeFillsItsShare)
{
    struct TCase
    {
        const char* type;
        std::function<void(CGE_Battalion&, CBR_Battalion&)> set;
        float share;
    } cases[] = {
        {"BAR_LIFE", [](CGE_Battalion& u, CBR_Battalion&) { u.men = 300; }, 0.75f},
        {"BAR_SUPPLIES", [](CGE_Battalion& u, CBR_Battalion&) { u.supplies = 2500.0f; }, 0.25f},
        {"BAR_EFFECTIVENESSLIFE",
         [](CGE_Battalion& u, CBR_Battalion&)
         {
             u.men = 300;
             u.effectiveness = 0.5f;
         },
         0.375f},
        {"BAR_FORTIFYTIME_NORMALIZED", [](CGE_Battalion&, CBR_Battalion& b) { b.state.holdProgress = 0.4f; }, 0.4f},
        {"BAR_HOLDTIME_NORMALIZED", [](CGE_Battalion&, CBR_Battalion& b) { b.state.holdProgress = 0.6f; }, 0.6f},
        {"BAR_TASKTIME_NORMALIZED",
         [](CGE_Battalion&, CBR_Battalion& b)
         {
             g_dataTables.misc.sabotageTime = 120.0f;
             b.state.state = BST_SABOTAGING;
             b.state.taskTimer = 30.0f;
         },
         0.25f},
        {"BAR_RELOADINGTIME", [](CGE_Battalion&, CBR_Battalion& b) { b.state.weaponTimers[0] = 1015.0f; }, 0.75f},
        // A battalion has no countdown: the bar keeps what it showed.
        {"BAR_DESTRUCTTIME_NORMALIZED", [](CGE_Battalion&, CBR_Battalion&) {}, 0.0f},
        {"BAR_MORALE", [](CGE_Battalion&, CBR_Battalion&) {}, 0.0f},
    };
    for (const TCase& c : cases)
    {
        CEnt* unit = Unit(BarEntry("BAR", BarData(1, c.type)));
        ASSERT_NE(unit, nullptr) << c.type;
        c.set(UnitOf(*unit), BrainOf(*unit));
        unit->reprCtr->UpdateByKind();
        auto* bar = SlotAs<CRepr_Bar>(*unit, RSLOT_BAR);
        ASSERT_NE(bar, nullptr) << c.type;
        ASSERT_NE(bar->Visual(), nullptr) << c.type;
        ASSERT_EQ(bar->Visual()->BarCount(), 1u) << c.type << ": even an unknown type takes its place";
        EXPECT_NEAR(bar->Visual()->bars[0].value, c.share, 1e-5f) << c.type;
    }
    EXPECT_EQ(BarTypeFromName("BAR_MORALE"), BARTYPE_NONE);
    EXPECT_EQ(BarTypeFromName("bar_life"), BARTYPE_NONE) << "matched exactly";
}

// The bar blocks of the entry become the visual's bars in order, with their looks; a fourth does
// not fit, and bars sit at the representation's place and show only as the base rule says.
TEST_F(ReprBars, BarBlocksBecomeBarsThatShowByTheBaseRule)
{
    CEnt* unit = Unit(BarEntry("BAR",
                               BarData(1, "BAR_LIFE",
                                       ".COLOR_FOREGROUND ( 255 0 200 0 ) .COLOR_BACKGROUND ( 255 60 0 0 ) "
                                       ".COLOR_BORDER ( 255 1 2 3 ) .HEIGHT_PROPORTION 0.3 "
                                       ".SPRITEWIDTH_PROPORTION 0.8") +
                                   " " + BarData(2, "BAR_SUPPLIES", ".OVERLAYBAR YES"),
                               ".POS_REL ( 0 0 50 )"));
    ASSERT_NE(unit, nullptr);
    auto* bar = SlotAs<CRepr_Bar>(*unit, RSLOT_BAR);
    const CVI_Bar2D& visual = *bar->Visual();
    ASSERT_EQ(visual.BarCount(), 2u);
    EXPECT_EQ(visual.bars[0].foreground, 0xFF00C800u);
    EXPECT_EQ(visual.bars[0].background, 0xFF3C0000u);
    EXPECT_EQ(visual.bars[0].border, 0xFF010203u);
    EXPECT_FLOAT_EQ(visual.bars[0].heightShare, 0.3f);
    EXPECT_FLOAT_EQ(visual.bars[0].widthShare, 0.8f);
    EXPECT_FLOAT_EQ(visual.bars[0].width2D, 40.0f);
    EXPECT_FLOAT_EQ(visual.bars[0].height2D, 6.0f);
    EXPECT_EQ(visual.bars[0].stacked, 0);
    EXPECT_FLOAT_EQ(visual.bars[1].heightShare, CRepr_Bar::kDefaultHeightShare);
    EXPECT_FLOAT_EQ(visual.bars[1].widthShare, CRepr_Bar::kDefaultWidthShare);
    EXPECT_EQ(visual.bars[1].stacked, 1) << "an overlay bar lies over the one before";
    ASSERT_NE(bar->ClickArea(), nullptr);
    EXPECT_EQ(bar->ClickArea()->OwnerId(), unit->Id());

    SetZoom(2.0f);
    unit->reprCtr->UpdateByKind();
    EXPECT_EQ(visual.visible, 1);
    EXPECT_NEAR(visual.position.z, unit->position.z + 100.0f, 1e-2f) << "POS_REL grown by the zoom";
    struct TCase
    {
        const char* what;
        std::function<void(CEnt&)> make;
        uint8_t shown;
    } cases[] = {
        {"enabled", [](CEnt& e) { e.reprCtr->Slot(RSLOT_BAR)->SetEnabled(1); }, 1},
        {"disabled", [](CEnt& e) { e.reprCtr->Slot(RSLOT_BAR)->SetEnabled(0); }, 0},
        {"hidden by fog", [](CEnt& e) { e.reprCtr->shownHidden = 1; }, 0},
        {"dead", [](CEnt& e) { e.reprCtr->SetDead(); }, 0},
    };
    for (const TCase& c : cases)
    {
        c.make(*unit);
        CReprCtr::RefreshAll(*unit->reprCtr);
        EXPECT_EQ(visual.visible, c.shown) << c.what;
        EXPECT_EQ(bar->ClickArea()->Enabled(), c.shown != 0) << c.what;
    }

    CEnt* crowded = Unit(BarEntry("BAR", BarData(1, "BAR_LIFE") + BarData(2, "BAR_LIFE") + BarData(3, "BAR_LIFE")));
    ASSERT_NE(crowded, nullptr);
    EXPECT_EQ(SlotAs<CRepr_Bar>(*crowded, RSLOT_BAR)->BarCount(), 3);
}

// A PLAYER_EXCLUSIVE block adds its bar over the local side's own units only; the others stay.
TEST_F(ReprBars, AnExclusiveBarShowsOnlyOverOwnUnits)
{
    const std::string block =
        BarEntry("BAR", BarData(1, "BAR_LIFE") + " " + BarData(2, "BAR_SUPPLIES", ".PLAYER_EXCLUSIVE YES"));
    struct TCase
    {
        int32_t side;
        std::vector<int32_t> types;
    } cases[] = {
        {SIDE_ALLIES, {BARTYPE_LIFE, BARTYPE_SUPPLIES}},
        {SIDE_AXIS, {BARTYPE_LIFE}},
        {SIDE_NEUTRAL, {BARTYPE_LIFE}},
    };
    for (const TCase& c : cases)
    {
        CEnt* unit = Unit(block, c.side);
        ASSERT_NE(unit, nullptr) << c.side;
        const auto* bar = SlotAs<CRepr_Bar>(*unit, RSLOT_BAR);
        ASSERT_EQ(bar->BarCount(), static_cast<int32_t>(c.types.size())) << c.side;
        EXPECT_EQ(bar->Visual()->BarCount(), c.types.size()) << c.side;
        for (size_t i = 0; i < c.types.size(); ++i)
            EXPECT_EQ(bar->BarType(static_cast<int32_t>(i)), c.types[i]) << c.side;
    }
}

// A gun's reload bar is full right after a shot, empty and switched off once the gun is ready;
// a reload time of 0 shows an empty bar, never NaN.
TEST_F(ReprBars, TheReloadBarRunsFromFullToEmpty)
{
    struct TCase
    {
        const char* what;
        float readyAt;
        float reloadTime;
        float share;
        uint8_t enabled;
    } cases[] = {
        {"just fired", 1020.0f, 20.0f, 1.0f, 1},    {"half way", 1010.0f, 20.0f, 0.5f, 1},
        {"ready", 1000.0f, 20.0f, 0.0f, 0},         {"ready long ago", 400.0f, 20.0f, 0.0f, 0},
        {"no reload time", 1010.0f, 0.0f, 0.0f, 1},
    };
    for (const TCase& c : cases)
    {
        CEnt* unit = Gun();
        ASSERT_NE(unit, nullptr) << c.what;
        gun.cadence = c.reloadTime;
        BrainOf(*unit).state.weaponTimers[0] = c.readyAt;
        unit->reprCtr->UpdateByKind();
        auto* bar = SlotAs<CRepr_Bar>(*unit, RSLOT_BAR_RELOADINGTIME);
        EXPECT_EQ(bar->enabled, c.enabled) << c.what;
        // A bar switched off is not read: read it as the frame would while it shows.
        bar->visible = 1;
        bar->UpdateFrame();
        const float share = bar->Visual()->bars[0].value;
        EXPECT_FALSE(std::isnan(share)) << c.what;
        EXPECT_FLOAT_EQ(share, c.share) << c.what;
    }
    EXPECT_FLOAT_EQ(BarShare(5.0f, 0.0f), 0.0f);
    EXPECT_FLOAT_EQ(BarShare(5.0f, -1.0f), 0.0f);
    EXPECT_FLOAT_EQ(BarShare(std::nanf(""), 1.0f), 0.0f);
    EXPECT_FLOAT_EQ(BarShare(3.0f, 2.0f), 1.0f);

    CEnt* rifles = Unit(BarEntry("BAR_RELOADINGTIME", BarData(1, "BAR_RELOADINGTIME")));
    ASSERT_NE(rifles, nullptr);
    UnitOf(*rifles).armIndex = 3;
    rifles->reprCtr->UpdateByKind();
    EXPECT_EQ(rifles->reprCtr->Slot(RSLOT_BAR_RELOADINGTIME)->enabled, 1) << "only guns switch it";
}

// The fortify and hold bars show while the unit digs in at their level, the task bar while it
// works; a finished dig-in shows neither.
TEST_F(ReprBars, DigInAndTaskBarsComeAndGoWithTheWork)
{
    const std::string block = BarEntry("BAR_FORTIFYING", BarData(1, "BAR_FORTIFYTIME_NORMALIZED")) + " " +
                              BarEntry("BAR_HOLDING", BarData(1, "BAR_HOLDTIME_NORMALIZED")) + " " +
                              BarEntry("BAR_TASK_TIME", BarData(1, "BAR_TASKTIME_NORMALIZED"));
    struct TCase
    {
        int32_t level;
        float progress;
        int32_t state;
        uint8_t fortifying, holding, task;
    } cases[] = {
        {HOLD_NONE, 0.0f, BST_IDLE, 0, 0, 0},
        {HOLD_FORTIFIED, 0.3f, BST_IDLE, 1, 0, 0},
        {HOLD_HELD, 0.3f, BST_IDLE, 0, 1, 0},
        {HOLD_HELD, 1.0f, BST_IDLE, 0, 0, 0},
        {HOLD_NONE, 0.0f, BST_SABOTAGING, 0, 0, 1},
        {HOLD_NONE, 0.0f, BST_REPAIRING, 0, 0, 1},
        {HOLD_NONE, 0.0f, BST_BUILDING_BRIDGE, 0, 0, 1},
    };
    CEnt* unit = Unit(block);
    ASSERT_NE(unit, nullptr);
    TBattalionBrainState& state = BrainOf(*unit).state;
    for (const TCase& c : cases)
    {
        state.holdLevel = c.level;
        state.holdProgress = c.progress;
        state.state = c.state;
        unit->reprCtr->UpdateByKind();
        const std::string what =
            std::to_string(c.level) + "/" + std::to_string(c.progress) + "/" + BattalionStateName(c.state);
        EXPECT_EQ(unit->reprCtr->Slot(RSLOT_BAR_FORTIFYING)->enabled, c.fortifying) << what;
        EXPECT_EQ(unit->reprCtr->Slot(RSLOT_BAR_HOLDING)->enabled, c.holding) << what;
        EXPECT_EQ(unit->reprCtr->Slot(RSLOT_BAR_TASK_TIME)->enabled, c.task) << what;
    }
}

// A charge laid on a bridge switches its countdown bar on, which runs from full down to empty
// and goes off when the bridge falls.
TEST_F(ReprBars, TheCountdownBarFollowsTheCharge)
{
    CEnt* bridge = Structure("BRIDGE_LIGHT", "",
                             BarEntry("BAR_DESTRUCT_TIME", BarData(1, "BAR_DESTRUCTTIME_NORMALIZED")) + " " +
                                 BarEntry("BAR_INTEGRITY", BarData(1, "BAR_LIFE")));
    ASSERT_NE(bridge, nullptr);
    auto* brain = dynamic_cast<CBR_Structure*>(bridge->brain.get());
    ASSERT_NE(brain, nullptr);
    auto* countdown = SlotAs<CRepr_Bar>(*bridge, RSLOT_BAR_DESTRUCT_TIME);
    auto* integrity = SlotAs<CRepr_Bar>(*bridge, RSLOT_BAR_INTEGRITY);
    brain->Update();
    EXPECT_EQ(countdown->enabled, 0) << "no charge laid";
    ASSERT_TRUE(brain->Arm(1000.0f, 1100.0f));
    struct TStep
    {
        float now;
        uint8_t enabled;
        float share;
    } steps[] = {{1000.0f, 1, 1.0f}, {1025.0f, 1, 0.75f}, {1100.0f, 0, 0.0f}};
    for (const TStep& s : steps)
    {
        m_world->gameTime = s.now;
        brain->Update();
        bridge->reprCtr->UpdateByKind();
        EXPECT_EQ(countdown->enabled, s.enabled) << s.now;
        if (s.enabled)
            EXPECT_FLOAT_EQ(countdown->Visual()->bars[0].value, s.share) << s.now;
    }
    EXPECT_LT(integrity->Visual()->bars[0].value, 0.01f) << "the fallen bridge's integrity";
}

// Bars move to the aspect's alternate offset while its criteria row hides what they sit above.
TEST_F(ReprBars, TheAlternateOffsetServesWhileItsRowIsHidden)
{
    CEnt* unit = Unit(BarEntry("BAR", BarData(1, "BAR_LIFE"),
                               ".POS_CAMORIENTED_OFFSET ( 0 100 ) "
                               ".POS_CAMORI_OFFSET_ALT ( ( 0 30 ) \"BATALLION_WEAPON\" )"));
    ASSERT_NE(unit, nullptr);
    auto* bar = SlotAs<CRepr_Bar>(*unit, RSLOT_BAR);
    struct TCase
    {
        float zoom;
        float offset;
    } cases[] = {{0.2f, 30.0f}, {1.0f, 100.0f}, {3.0f, 100.0f}};
    for (const TCase& c : cases)
    {
        SetZoom(c.zoom);
        unit->reprCtr->UpdateByKind();
        EXPECT_FLOAT_EQ(bar->GetScreenOffset().y, c.offset) << c.zoom;
        EXPECT_NEAR(bar->Visual()->position.y - unit->position.y, c.offset * c.zoom, 1e-2f) << c.zoom;
    }
}

// A minefield's area follows only its criteria row: it stays while its owner is switched off or
// hidden, and goes with the row while the view's minefields switch is off; it takes the field's
// radius and colour, and its click box covers it.
TEST_F(ReprBars, AMinefieldsAreaFollowsOnlyItsRow)
{
    CEnt* field = Structure("MINEFIELD", ".RADIUS 500.0",
                            ".AREA { .TEXTURE \"MinefieldBelt.dds\" .VISCRITERIA \"MINEFIELD_AREA\" "
                            ".CLICKAREA YES .CA_LAYER 2 }");
    ASSERT_NE(field, nullptr);
    auto* area = SlotAs<CRepr_Area>(*field, RSLOT_AREA);
    ASSERT_NE(area, nullptr);
    const CVI_Area& disc = *area->Visual();
    auto& rules = *dynamic_cast<CGE_Minefield*>(field->gameEntity.get());
    EXPECT_FLOAT_EQ(disc.radius, 500.0f);
    EXPECT_FLOAT_EQ(disc.CurrentRadius(), 500.0f) << "a whole disc";
    EXPECT_EQ(disc.colour, rules.colour);
    EXPECT_FLOAT_EQ(disc.position.x, 1000.0f);
    EXPECT_FLOAT_EQ(disc.position.y, 2000.0f);
    rules.SetDensity(0.5f);
    EXPECT_EQ(disc.colour, rules.colour) << "the colour follows the density";

    auto* box = dynamic_cast<CCA_3D_Box*>(area->ClickArea());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->OwnerId(), field->Id());
    EXPECT_EQ(box->priority, kClickAreaPriority3D - 1) << "layer 2 lies behind the units";
    area->SetRadius(800.0f);
    EXPECT_FLOAT_EQ(disc.radius, 800.0f);
    EXPECT_FLOAT_EQ(box->localMax.x - box->localMin.x, 1600.0f) << "the box covers the disc";

    struct TCase
    {
        const char* what;
        float zoom;
        std::function<void(CEnt&)> make;
        uint8_t shown;
    } cases[] = {
        {"near", 0.5f, [](CEnt&) {}, 1},
        {"owner switched off", 0.5f, [](CEnt& e) { e.reprCtr->Slot(RSLOT_AREA)->SetEnabled(0); }, 1},
        {"owner hidden", 0.5f, [](CEnt& e) { e.reprCtr->shownHidden = 1; }, 1},
        {"the view's minefields switch off", 0.5f, [](CEnt&) { g_pVisualizationMgr->showMinefieldIcons = 0; }, 0},
        {"the view's minefields switch on", 0.5f, [](CEnt&) { g_pVisualizationMgr->showMinefieldIcons = 1; }, 1},
        {"far", 3.0f, [](CEnt&) {}, 0},
    };
    for (const TCase& c : cases)
    {
        SetZoom(c.zoom);
        c.make(*field);
        CReprCtr::RefreshAll(*field->reprCtr);
        EXPECT_EQ(area->visible, c.shown) << c.what;
        EXPECT_EQ(box->Enabled(), c.shown != 0) << c.what;
    }
    EXPECT_EQ(disc.fade.fading, 1) << "going out of its row fades";
}

// An area without TEXTURE makes no visual and every operation passes over it; a TEXTURE that is
// not a text fails the build.
TEST_F(ReprBars, AnAreaWithoutATextureHasNoVisual)
{
    CEnt* bare = Structure("MINEFIELD", ".RADIUS 300.0", ".AREA { .CLICKAREA YES }");
    ASSERT_NE(bare, nullptr);
    auto* area = SlotAs<CRepr_Area>(*bare, RSLOT_AREA);
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->Visual(), nullptr);
    EXPECT_EQ(area->ClickArea(), nullptr);
    area->SetRadius(100.0f);
    area->SetParam(0xFF00FF00u);
    area->Place();
    bare->reprCtr->UpdateByKind();
    dynamic_cast<CGE_Minefield*>(bare->gameEntity.get())->SetDensity(0.3f);

    m_folder.Write("DATA/SCRIPTS/ENTS/S_BadArea.DTB", "[\r\n    .ENT_TYPE \"MINEFIELD\"\r\n    .ENTITY { }\r\n"
                                                      "    .REPRESENTATIONS { .AREA { .TEXTURE { } } }\r\n"
                                                      "    .BRAIN { }\r\n]\r\n");
    EXPECT_EQ(Place("S_BadArea"), nullptr);
}

// Bars and areas come back from a saved game with their enabled bytes; the loaded minefield's
// area takes its radius and colour again.
TEST_F(ReprBars, BarsAndAreasComeBackFromASavedGame)
{
    CEnt* field = Structure("MINEFIELD", ".RADIUS 650.0",
                            ".AREA { .TEXTURE \"MinefieldBelt.dds\" .VISCRITERIA \"MINEFIELD_AREA\" } " +
                                BarEntry("BAR_INTEGRITY", BarData(1, "BAR_LIFE")));
    ASSERT_NE(field, nullptr);
    field->reprCtr->Slot(RSLOT_BAR_INTEGRITY)->SetEnabled(0);
    CSaveStream out;
    ASSERT_EQ(out.OpenWrite("R.DAT", "", SIDE_ALLIES), 0);
    field->reprCtr->Save(out);
    ASSERT_EQ(out.Close(), 0);

    CSaveStream in;
    ASSERT_EQ(in.OpenRead("R.DAT"), 0);
    CReprCtr loaded(field);
    loaded.Load(in);
    EXPECT_FALSE(in.Failed());
    EXPECT_EQ(loaded.UsedSlots(), field->reprCtr->UsedSlots());
    EXPECT_EQ(loaded.Slot(RSLOT_BAR_INTEGRITY)->enabled, 0);
    EXPECT_EQ(loaded.Slot(RSLOT_AREA)->enabled, 1);

    field->reprCtr = std::make_unique<CReprCtr>(field);
    CSaveStream again;
    ASSERT_EQ(again.OpenRead("R.DAT"), 0);
    field->reprCtr->Load(again);
    field->gameEntity->AfterLoad();
    const CVI_Area* disc = SlotAs<CRepr_Area>(*field, RSLOT_AREA)->Visual();
    ASSERT_NE(disc, nullptr);
    EXPECT_FLOAT_EQ(disc->radius, 650.0f);
    EXPECT_EQ(disc->colour, dynamic_cast<CGE_Minefield*>(field->gameEntity.get())->colour);
}
} // namespace
