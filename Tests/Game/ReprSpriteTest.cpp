// The sprite kinds: the one-image sprite (IMAGE2 under the marker option, the slots that start
// disabled, the fade, the position rule, the click area, the tint), the multi-sprite (0 hides,
// one sprite per index, a missing block, save and load, a damaged index), the discovery marker
// (stays where the enemy was seen, gone after 72,000 game seconds) and the artillery row
// (centred at three zooms, empty without a gun in reach), and the status, country and structure
// state icons set through the multi-sprites.
#include "Base/FrameClock.h"
#include "Game/DataTables.h"
#include "Game/Ent/Brain/BR_Battalion.h"
#include "Game/Ent/Brain/BR_Bridge.h"
#include "Game/Ent/GE_Battalion.h"
#include "Game/Ent/Repr/ReprEnv.h"
#include "Game/Ent/Repr/Repr_DiscoveryIcon.h"
#include "Game/Ent/Repr/Repr_MultiSprite.h"
#include "Game/Ent/Repr/Repr_ShootableIcon.h"
#include "Game/Ent/Repr/Repr_Sprite.h"
#include "Game/SaveStream.h"
#include "Graphics/Visual/VI_Bar2D.h"
#include "Graphics/Visual/VI_Sprite2D.h"
#include "Interface/ItfInputMgr.h"
#include "ReprFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
// The fixture's generic aspects and the sprites' own: a flag with a second image of another
// size, an icon, and a fading icon of the status row.
const std::string kSpriteAspects =
    std::string(ReprTest::kGenericAspects).substr(0, std::string(ReprTest::kGenericAspects).rfind(']')) +
    " .FLAG_LOOK { .SIZE_WORLD ( 200 100 ) .SIZE_WORLD_IMAGE2 ( 300 300 ) .POS_REL ( 0 0 500 ) }\r\n"
    " .ICON_LOOK { .SIZE_WORLD ( 100 100 ) .POS_REL ( 0 0 300 ) }\r\n"
    " .FADING_LOOK { .SIZE_WORLD ( 100 100 ) .FADE TRUE }\r\n"
    " .SHADED_LOOK { .SIZE_WORLD ( 100 100 ) .SIZE_WORLD_IMAGE2 ( 100 100 ) .ALPHAVARCAM { .NEAR_ALPHA 0.2 "
    ".FAR_ALPHA 1.0 .NEAR_DIST 2000.0 .FAR_DIST 12000.0 } }\r\n"
    " .SHADED_FIRST_LOOK { .SIZE_WORLD ( 100 100 ) .SIZE_WORLD_IMAGE2 ( 100 100 ) "
    ".ALLOW_ALPHAVARCAM_TO_ALT_IMAGE NO .ALPHAVARCAM { .NEAR_ALPHA 0.2 .FAR_ALPHA 1.0 .NEAR_DIST 2000.0 "
    ".FAR_DIST 12000.0 } }\r\n"
    "]\r\n";

// A status multi-sprite entry with the pictures of the given sprite names.
std::string StatusEntry(const char* slot, const std::vector<const char*>& names)
{
    std::string entry = std::string(".") + slot + " { .ASPECT \"ICON_LOOK\" ";
    for (const char* name : names)
        entry += std::string(".") + name + " { .TEXBLOCK \"SPRITES_STATUS\" .IMAGE \"" + name + "\" } ";
    return entry + "}";
}

// The representation stage with the sprites' aspects and an interface input manager.
class ReprSprites : public ReprTest::ReprStage
{
protected:
    void SetUp() override
    {
        ReprStage::SetUp();
        RestartWithAspects("ASP_Generic.dtb", kSpriteAspects);
        g_pItfInputMgr = &input;
    }
    void TearDown() override
    {
        ReprStage::TearDown();
        g_pItfInputMgr = nullptr;
    }

    // Saves a container and loads it into a new one of the same owner; the stream failed or not.
    bool SaveAndLoad(CReprCtr& looks, std::unique_ptr<CReprCtr>& loaded) const
    {
        CSaveStream out;
        EXPECT_EQ(out.OpenWrite("S.DAT", "", SIDE_ALLIES), 0);
        looks.Save(out);
        EXPECT_EQ(out.Close(), 0);
        CSaveStream in;
        EXPECT_EQ(in.OpenRead("S.DAT"), 0);
        loaded = std::make_unique<CReprCtr>(looks.owner);
        loaded->Load(in);
        return !in.Failed();
    }

    CItfInputMgr input;
};

// IMAGE2 is shown while the marker option is on and IMAGE2 is given, with its own size; the
// manager's hook switches the image when the option changes.
TEST_F(ReprSprites, TheMarkerOptionPicksTheSecondImageWhenThereIsOne)
{
    struct TCase
    {
        const char* entry;
        uint8_t markers;
        int32_t image; // 0 first, 1 second
        float width;
    } cases[] = {
        {".ARM { .ASPECT \"FLAG_LOOK\" .TEXBLOCK \"SPRITES_UNITS\" .IMAGE \"A\" .IMAGE2 \"B\" }", 0, 0, 200.0f},
        {".ARM { .ASPECT \"FLAG_LOOK\" .TEXBLOCK \"SPRITES_UNITS\" .IMAGE \"A\" .IMAGE2 \"B\" }", 1, 1, 300.0f},
        {".ARM { .ASPECT \"FLAG_LOOK\" .TEXBLOCK \"SPRITES_UNITS\" .IMAGE \"A\" }", 1, 0, 200.0f},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.entry);
        m_setup.profile.natoSymbols = c.markers;
        CEnt* unit = Shown(c.entry);
        ASSERT_NE(unit, nullptr);
        auto* arm = SlotAs<CRepr_Sprite>(*unit, RSLOT_ARM);
        ASSERT_NE(arm->sprite.Visual(), nullptr);
        EXPECT_EQ(arm->useFirstImage, c.image == 0 ? 1 : 0);
        EXPECT_FLOAT_EQ(arm->sprite.Visual()->size[0], c.width);
        m_setup.profile.natoSymbols = c.markers ? 0 : 1;
        unit->reprCtr->RefreshUnitLooks();
        const bool second = !c.markers && arm->imageNames[1] == "B";
        EXPECT_EQ(arm->useFirstImage, second ? 0 : 1) << "after the option changed";
        EXPECT_FLOAT_EQ(arm->sprite.Visual()->size[0], second ? 300.0f : 200.0f);
    }
    m_setup.profile.natoSymbols = 0;
}

// A battalion whose will broke under fire leaves the world showing its surrender flag, and its
// men do not fall; one that lost its men falls as any other, its flag still down.
TEST_F(ReprSprites, ABrokenBattalionShowsItsSurrenderFlagInsteadOfFalling)
{
    const std::string block =
        ".MARKER { .ASPECT \"MARKER_ALLIED\" } .MODEL_GROUP { .TYPE \"3DGROUP\" .MODELS ( ( \"SOLDIER\" 2 ) ) } "
        ".FLAG_SURRENDER { .TYPE \"SPRITE\" .ASPECT \"ICON_LOOK\" .TEXBLOCK \"SPRITES_MISC\" .IMAGE \"X\" }";
    struct TCase
    {
        const char* how;
        bool broken;
    } cases[] = {{"broken by fire", true}, {"down to its last men", false}};
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.how);
        CEnt* unit = Shown(block);
        ASSERT_NE(unit, nullptr);
        auto* battalion = dynamic_cast<CGE_Battalion*>(unit->gameEntity.get());
        ASSERT_NE(battalion, nullptr);
        CRepr_3DGroup* group = unit->reprCtr->Group();
        ASSERT_NE(group, nullptr);
        GiveAnimations(*group);
        ASSERT_EQ(unit->reprCtr->Slot(RSLOT_FLAG_SURRENDER)->enabled, 0) << "the flag waits for a surrender";
        if (c.broken)
        {
            battalion->broken = 1;
            battalion->Destroy(0);
        }
        else
        {
            battalion->maxMen = battalion->men = 100;
            battalion->TakeDamage(100.0f);
        }
        ASSERT_EQ(battalion->destroyed, 1);
        EXPECT_EQ(unit->reprCtr->dead, 1);
        EXPECT_EQ(unit->reprCtr->Slot(RSLOT_MARKER)->enabled, 0);
        EXPECT_EQ(unit->reprCtr->Slot(RSLOT_FLAG_SURRENDER)->enabled, c.broken ? 1 : 0);
        EXPECT_EQ(group->Animation() == MakeNameKey("DEAD"), !c.broken);
    }
}

// The warning, shootable, surrender, adjacency and supply sprites wait for their owner's word;
// the others show with their row, at the position rule's point, taking clicks for their entity
// while shown. The battalion's indicators switch the adjacency and supply icons until it dies.
TEST_F(ReprSprites, SomeSlotsWaitForTheirOwnerAndTheRestShowAtTheirPlace)
{
    const std::string keys = " { .TYPE \"SPRITE\" .ASPECT \"ICON_LOOK\" .TEXBLOCK \"SPRITES_MISC\" .IMAGE \"X\" } ";
    std::string block;
    for (const char* slot : {"FLAG", "WARNINGICON", "SHOOTABLEICON", "FLAG_SURRENDER", "ADJACENCY_ICON",
                             "SUPPLIES_ICON", "SUPPLIES_ICON_CROSS", "ICON"})
        block += std::string(".") + slot + keys;
    CEnt* unit = Shown(block);
    ASSERT_NE(unit, nullptr);
    SetZoom(4.0f);
    const auto shown = [&](int32_t slot) { return SlotAs<CRepr_Sprite>(*unit, slot)->sprite.Visual()->visible != 0; };
    struct TCase
    {
        const char* step;
        bool adjacent, shortOfSupplies, noRoute;
        std::vector<int32_t> on;
    } cases[] = {
        {"built", false, false, false, {RSLOT_FLAG, RSLOT_ICON}},
        {"in contact, short", true, true, false, {RSLOT_FLAG, RSLOT_ICON, RSLOT_ADJACENCY_ICON, RSLOT_SUPPLIES_ICON}},
        {"cut off", false, true, true, {RSLOT_FLAG, RSLOT_ICON, RSLOT_SUPPLIES_ICON_CROSS}},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.step);
        if (&c != cases)
            unit->reprCtr->ShowIndicators(c.adjacent, c.shortOfSupplies, c.noRoute);
        unit->reprCtr->UpdateByKind();
        for (int32_t slot : unit->reprCtr->UsedSlots())
        {
            SCOPED_TRACE(ReprSlotName(slot));
            const bool on = std::find(c.on.begin(), c.on.end(), slot) != c.on.end();
            const auto* sprite = SlotAs<CRepr_Sprite>(*unit, slot);
            EXPECT_EQ(shown(slot), on);
            ASSERT_NE(sprite->sprite.ClickArea(), nullptr);
            EXPECT_EQ(sprite->sprite.ClickArea()->OwnerId(), unit->Id());
            EXPECT_EQ(sprite->sprite.ClickArea()->Enabled(), on);
            if (on)
                EXPECT_FLOAT_EQ(sprite->sprite.Visual()->position.z, unit->position.z + 300.0f * 4.0f)
                    << "grown by the zoom";
            EXPECT_FLOAT_EQ(sprite->sprite.Visual()->scale, 1.0f) << "the sprite grows with the camera by itself";
        }
    }
    unit->reprCtr->SetSelected(2);
    EXPECT_FLOAT_EQ(SlotAs<CRepr_Sprite>(*unit, RSLOT_FLAG)->sprite.Visual()->tint[0], 1.8f);
    unit->reprCtr->SetDead();
    unit->reprCtr->ShowIndicators(true, true, false);
    unit->reprCtr->UpdateByKind();
    for (int32_t slot : {RSLOT_FLAG, RSLOT_ADJACENCY_ICON, RSLOT_SUPPLIES_ICON})
        EXPECT_FALSE(shown(slot)) << ReprSlotName(slot) << ": the dead show none";
}

// A sprite with FADE fades in from transparent and out over 1.0 s; one without switches at once.
TEST_F(ReprSprites, AFadingSpriteFadesAndAPlainOneSwitches)
{
    CEnt* unit = Shown(".FLAG { .ASPECT \"FADING_LOOK\" .TEXBLOCK \"T\" .IMAGE \"X\" } "
                       ".ICON { .ASPECT \"ICON_LOOK\" .TEXBLOCK \"T\" .IMAGE \"X\" }");
    ASSERT_NE(unit, nullptr);
    CVI_Sprite2D& fading = *SlotAs<CRepr_Sprite>(*unit, RSLOT_FLAG)->sprite.Visual();
    const CVI_Sprite2D& plain = *SlotAs<CRepr_Sprite>(*unit, RSLOT_ICON)->sprite.Visual();
    unit->reprCtr->UpdateByKind();
    EXPECT_EQ(fading.fade.fading, 1) << "fading in";
    EXPECT_FLOAT_EQ(fading.fade.from, 0.0f);
    EXPECT_EQ(plain.fade.fading, 0);
    EXPECT_EQ(plain.visible, 1);
    g_frameClock.totalSeconds += 2.0f;
    fading.StepFade();
    ASSERT_FLOAT_EQ(fading.fade.value, 1.0f);

    for (int32_t slot : {RSLOT_FLAG, RSLOT_ICON})
        unit->reprCtr->Slot(slot)->SetEnabled(0);
    unit->reprCtr->UpdateByKind();
    EXPECT_EQ(fading.fade.fading, 1) << "fading out";
    EXPECT_FLOAT_EQ(fading.fade.to, 0.0f);
    EXPECT_FLOAT_EQ(fading.fade.duration, 1.0f);
    EXPECT_EQ(fading.visible, 1) << "shown until its fade ends";
    EXPECT_EQ(plain.fade.fading, 0);
    EXPECT_EQ(plain.visible, 0);
}

// An aspect's ALPHAVARCAM shades the sprite by its depth from the camera: faint near, whole far.
// The second image takes it too, unless the aspect keeps it to the first; an aspect without it
// leaves the sprite whole.
TEST_F(ReprSprites, TheAspectsShadingByCameraDepthFollowsTheImageShown)
{
    const struct
    {
        const char* aspect;
        bool first, second; // shaded with the first image, with the second
    } cases[] = {{"SHADED_LOOK", true, true}, {"SHADED_FIRST_LOOK", true, false}, {"ICON_LOOK", false, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.aspect);
        CEnt* unit =
            Shown(std::string(".ARM { .ASPECT \"") + c.aspect + "\" .TEXBLOCK \"T\" .IMAGE \"A\" .IMAGE2 \"B\" }");
        ASSERT_NE(unit, nullptr);
        auto* arm = SlotAs<CRepr_Sprite>(*unit, RSLOT_ARM);
        CVI_Sprite2D& visual = *arm->sprite.Visual();
        for (int32_t image : {0, 1, 0})
        {
            arm->SetImage(image);
            const bool shaded = image == 0 ? c.first : c.second;
            EXPECT_EQ(visual.distance.on, shaded ? 1 : 0) << "image " << image;
            if (shaded)
            {
                EXPECT_FLOAT_EQ(visual.distance.nearDistance, 2000.0f);
                EXPECT_FLOAT_EQ(visual.distance.nearValue, 0.2f);
                EXPECT_FLOAT_EQ(visual.distance.farDistance, 12000.0f);
                EXPECT_FLOAT_EQ(visual.distance.farValue, 1.0f);
            }
            else
                EXPECT_FLOAT_EQ(visual.distance.factor, 1.0f) << "whole, whatever came before";
        }
    }
}

// SetSlot(0) hides; each index makes one sprite of its record, the same index none; an index
// without a block shows nothing; one outside the table changes nothing.
TEST_F(ReprSprites, AMultiSpriteShowsOneSpriteAnIndex)
{
    CEnt* unit = Shown(StatusEntry("STATUSICON_STATE", {"STATUS_OK", "STATUS_BROKEN"}));
    ASSERT_NE(unit, nullptr);
    auto* icon = SlotAs<CRepr_MultiSprite>(*unit, RSLOT_STATUSICON_STATE);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->Current(), 0);
    EXPECT_EQ(icon->Sprite().Visual(), nullptr) << "nothing shown after Init";

    EXPECT_EQ(icon->SetSlot(MSPRITE_STATUS_OK), 0);
    CVI_Sprite2D* ok = icon->Sprite().Visual();
    ASSERT_NE(ok, nullptr);
    unit->reprCtr->UpdateByKind();
    EXPECT_EQ(ok->visible, 1);
    EXPECT_EQ(icon->SetSlot(MSPRITE_STATUS_OK), 0);
    EXPECT_EQ(icon->Sprite().Visual(), ok) << "the same index makes no new sprite";

    EXPECT_EQ(icon->SetSlot(MSPRITE_STATUS_BROKEN), 0);
    EXPECT_EQ(ok->dead, 1) << "the old sprite retired";
    ASSERT_NE(icon->Sprite().Visual(), nullptr);
    EXPECT_NE(icon->Sprite().Visual(), ok);

    struct TCase
    {
        int32_t index;
        int32_t result;
        int32_t current;
        bool sprite;
    } cases[] = {
        {MSPRITE_STATUS_UNDER_REPAIRS, 0, MSPRITE_STATUS_UNDER_REPAIRS, false}, // no block for it
        {MSPRITE_STATUS_OK, 0, MSPRITE_STATUS_OK, true},
        {CRepr_MultiSprite::kSpriteCount, 1, MSPRITE_STATUS_OK, true},
        {-1, 1, MSPRITE_STATUS_OK, true},
        {MSPRITE_BLANK, 0, MSPRITE_BLANK, false},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(icon->SetSlot(c.index), c.result);
        EXPECT_EQ(icon->Current(), c.current);
        EXPECT_EQ(icon->Sprite().Visual() != nullptr, c.sprite);
        unit->reprCtr->UpdateByKind();
        EXPECT_EQ(icon->visible, c.sprite ? 1 : 0);
    }
}

// A sprite block whose IMAGE or TEXBLOCK is not a text fails the entity's creation.
TEST_F(ReprSprites, ASpriteBlockWithoutTextsFailsTheBuild)
{
    WriteLooks("BadIcon", ".ICON_COUNTRY { .ASPECT \"ICON_LOOK\" .GER { .TEXBLOCK \"SPRITES_UNITS\" .IMAGE { } } }");
    auto entity = std::make_unique<CEnt>();
    EXPECT_NE(entity->Init("BadIcon", 0.0f, SIDE_ALLIES, 7, 1000.0f, 2000.0f), 0);
    EXPECT_NE(entity->reprCtr->Error().find("GER: IMAGE and TEXBLOCK must be texts"), std::string::npos)
        << entity->reprCtr->Error();
}

// The shown index comes back from a saved game; an index outside the table is damage.
TEST_F(ReprSprites, AMultiSpriteIndexIsSavedAndADamagedOneFailsTheLoad)
{
    CEnt* unit = Shown(StatusEntry("STATUSICON_STATE", {"STATUS_OK", "STATUS_BROKEN"}));
    ASSERT_NE(unit, nullptr);
    auto* icon = SlotAs<CRepr_MultiSprite>(*unit, RSLOT_STATUSICON_STATE);
    icon->SetSlot(MSPRITE_STATUS_BROKEN);
    std::unique_ptr<CReprCtr> loaded;
    ASSERT_TRUE(SaveAndLoad(*unit->reprCtr, loaded));
    auto* back = dynamic_cast<CRepr_MultiSprite*>(loaded->Slot(RSLOT_STATUSICON_STATE));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Current(), MSPRITE_STATUS_BROKEN);
    EXPECT_NE(back->Sprite().Visual(), nullptr);

    for (uint32_t index : {20u, 0xFFFFFFFFu})
    {
        SCOPED_TRACE(index);
        CSaveStream out;
        ASSERT_EQ(out.OpenWrite("M.DAT", "", SIDE_ALLIES), 0);
        out.WriteMarker();
        out.WriteU32(1);
        out.WriteU8(0);
        out.WriteMarker();
        out.WriteU8(1);
        out.WriteU32(0);
        out.WriteU8(1);
        out.WriteMarker();
        out.WriteMarker();
        out.WriteU32(index);
        out.WriteMarker();
        out.WriteMarker();
        ASSERT_EQ(out.Close(), 0);
        CSaveStream in;
        ASSERT_EQ(in.OpenRead("M.DAT"), 0);
        CReprCtr damaged(unit);
        damaged.Load(in);
        EXPECT_TRUE(in.Failed());
        auto* shown = dynamic_cast<CRepr_MultiSprite*>(damaged.Slot(RSLOT_STATUSICON_STATE));
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->Current(), MSPRITE_BLANK) << "nothing shown from damage";
    }
}

// The brain's task picks the five status icons and the container shows them; an explorer's
// country picks its flag; a bridge's state picks its icon.
TEST_F(ReprSprites, TheStatusCountryAndStateIconsShowWhatTheirOwnersAsk)
{
    const std::vector<const char*> all = {"STATE_REPAIR",  "STATE_SABOTAGE",    "TERRAIN_FOREST", "TERRAIN_HILL",
                                          "TERRAIN_RIVER", "MISC_INFORTRESS",   "MISC_INROAD",    "MISC_BG",
                                          "MISC_FLEEING",  "TERRAIN_DEEPFOREST"};
    std::string block;
    for (const char* slot :
         {"STATUSICON_BG", "STATUSICON_INFORTRESS", "STATUSICON_STATE", "STATUSICON_TERRAIN", "STATUSICON_FOREST"})
        block += StatusEntry(slot, all) + " ";
    CEnt* unit = Shown(block);
    ASSERT_NE(unit, nullptr);
    const auto current = [&](int32_t slot) { return SlotAs<CRepr_MultiSprite>(*unit, slot)->Current(); };
    struct TCase
    {
        uint32_t task;
        uint8_t onRoute;
        int32_t background, state;
    } cases[] = {{0, 0, 0, 0}, {7, 1, 11, 0}, {8, 0, 12, 5}, {7, 0, 12, 4}};
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.task);
        unit->motor->onRoute = c.onRoute;
        unit->reprCtr->UpdateStatusIcons(c.task);
        EXPECT_EQ(current(RSLOT_STATUSICON_BG), c.background);
        EXPECT_EQ(current(RSLOT_STATUSICON_STATE), c.state);
        EXPECT_EQ(SlotAs<CRepr_MultiSprite>(*unit, RSLOT_STATUSICON_BG)->Sprite().Visual() != nullptr,
                  c.background != 0);
    }
    // Looks loaded from a game saved while another icon showed show the unit's own again at the
    // next pick, though that pick is the one made before the load.
    {
        CSaveStream out;
        ASSERT_EQ(out.OpenWrite("I.DAT", "", SIDE_ALLIES), 0);
        unit->reprCtr->Save(out);
        ASSERT_EQ(out.Close(), 0);
        unit->reprCtr->UpdateStatusIcons(8);
        ASSERT_EQ(current(RSLOT_STATUSICON_STATE), 5);
        CSaveStream in;
        ASSERT_EQ(in.OpenRead("I.DAT"), 0);
        unit->reprCtr->Load(in);
        ASSERT_FALSE(in.Failed());
        EXPECT_EQ(current(RSLOT_STATUSICON_STATE), 4) << "as saved";
        unit->reprCtr->UpdateStatusIcons(8);
        EXPECT_EQ(current(RSLOT_STATUSICON_STATE), 5) << "the same pick after the load";
        unit->reprCtr->UpdateStatusIcons(7);
    }
    unit->reprCtr->Slot(RSLOT_STATUSICON_BG)->SetEnabled(0);
    unit->reprCtr->UpdateStatusIcons(8);
    EXPECT_EQ(current(RSLOT_STATUSICON_STATE), 4) << "the icons off: nothing picked";

    const std::string flags = StatusEntry("ICON_COUNTRY", {"USA", "GB", "GER"});
    struct TCountry
    {
        int32_t kind, country, sprite;
    } countries[] = {{ENT_EXPLORER, 1, MSPRITE_GER},
                     {ENT_EXPLORER, 2, MSPRITE_GB},
                     {ENT_EXPLORER, 7, MSPRITE_USA},
                     {ENT_EXPLORER, 3, MSPRITE_BLANK},
                     {ENT_BATTALION, 1, MSPRITE_BLANK}};
    for (const TCountry& c : countries)
    {
        SCOPED_TRACE(c.country);
        CEnt* explorer = Shown(flags);
        ASSERT_NE(explorer, nullptr);
        explorer->kind = c.kind;
        explorer->gameEntity->country = c.country;
        EXPECT_EQ(explorer->reprCtr->RefreshCountryIcon(), 0);
        EXPECT_EQ(SlotAs<CRepr_MultiSprite>(*explorer, RSLOT_ICON_COUNTRY)->Current(), c.sprite);
    }
}

// The bridge brain's state shows as the state icon: intact, broken, under repair.
TEST_F(ReprSprites, ABridgeShowsItsStateIcon)
{
    CEnt* bridge = Shown(StatusEntry("STATUSICON_STATE", {"STATUS_OK", "STATUS_BROKEN", "STATUS_UNDER_REPAIRS"}));
    ASSERT_NE(bridge, nullptr);
    bridge->kind = ENT_BRIDGE_LIGHT;
    auto brain = std::make_unique<CBR_Bridge>();
    brain->Attach(bridge, 0);
    auto* icon = SlotAs<CRepr_MultiSprite>(*bridge, RSLOT_STATUSICON_STATE);
    for (int32_t state : {CBR_Structure::kIconIntact, CBR_Structure::kIconDestroyed, CBR_Structure::kIconRepairing})
    {
        brain->mapIcon = state;
        brain->Update();
        EXPECT_EQ(icon->Current(), state);
    }
}

// The discovery marker: off until the message, then on the ground where the enemy was seen
// while it moves on, gone 72,000 game seconds later; its place and time come back from a save.
TEST_F(ReprSprites, TheDiscoveryMarkerStaysWhereTheEnemyWasSeenUntilItExpires)
{
    CEnt* enemy =
        Shown(".DISCOVERYICON { .ASPECT \"ICON_LOOK\" .TEXBLOCK \"SPRITES_MISC\" }", SIDE_AXIS, 3000.0f, 4000.0f);
    ASSERT_NE(enemy, nullptr);
    auto* icon = SlotAs<CRepr_DiscoveryIcon>(*enemy, RSLOT_DISCOVERYICON);
    ASSERT_NE(icon, nullptr);
    ASSERT_NE(icon->sprite.Visual(), nullptr);
    enemy->reprCtr->UpdateByKind();
    EXPECT_EQ(icon->enabled, 0);
    EXPECT_EQ(icon->sprite.Visual()->visible, 0);

    m_world->gameTime = 100.0f;
    const int32_t seen[4] = {0, MSG_SEENBYEXPLORER, 0, 0};
    enemy->reprCtr->ReceiveMessage(seen);
    enemy->SetPosition({5000.0f, 6000.0f, 0.0f});
    enemy->reprCtr->shownHidden = 1;
    struct TCase
    {
        float time;
        bool shown;
    } cases[] = {{100.0f, true}, {72099.0f, true}, {72100.0f, false}};
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.time);
        if (c.time == 72099.0f)
        {
            std::unique_ptr<CReprCtr> loaded;
            ASSERT_TRUE(SaveAndLoad(*enemy->reprCtr, loaded));
            auto* back = dynamic_cast<CRepr_DiscoveryIcon*>(loaded->Slot(RSLOT_DISCOVERYICON));
            ASSERT_NE(back, nullptr);
            EXPECT_FLOAT_EQ(back->point.x, 3000.0f);
            EXPECT_FLOAT_EQ(back->expiry, 72100.0f);
            EXPECT_EQ(back->enabled, 1);
        }
        m_world->gameTime = c.time;
        enemy->reprCtr->UpdateByKind();
        EXPECT_EQ(icon->sprite.Visual()->visible, c.shown ? 1 : 0) << "hidden enemy, marker still shown";
        EXPECT_FLOAT_EQ(icon->sprite.Visual()->position.x, 3000.0f);
        EXPECT_FLOAT_EQ(icon->sprite.Visual()->position.y, 4000.0f);
    }
    EXPECT_EQ(icon->enabled, 0) << "expired";
}

// The row over a visible enemy: up to three of the local side's guns in reach, nearest first,
// centred on the position rule's point at every zoom, each bar the share of its reload left.
class ReprShootableRow : public ReprSprites
{
protected:
    void SetUp() override
    {
        ReprSprites::SetUp();
        m_savedTables = std::make_unique<TDataTables>(g_dataTables);
        GunWeapon().value2 = 5000.0f;
        GunWeapon().cadence = 10.0f;
        m_gunArm.weaponCount = 1;
        m_gunArm.weapons[0] = &GunWeapon();
    }
    void TearDown() override
    {
        ReprSprites::TearDown();
        g_dataTables = *m_savedTables;
    }

    // The guns' first weapon, in the unit tables (the row asks them for the longest reach).
    static TWeaponParams& GunWeapon() { return g_dataTables.weapons[0]; }

    // A battalion of a side at (x, y), made a gun battalion when asked.
    CEnt* Battalion(int32_t side, float x, float y, bool gun, const std::string& block = "")
    {
        CEnt* unit = Shown(block, side, x, y);
        if (unit && gun)
        {
            auto* battalion = dynamic_cast<CGE_Battalion*>(unit->gameEntity.get());
            battalion->armIndex = 0;
            battalion->arm = &m_gunArm;
        }
        return unit;
    }

    std::unique_ptr<TDataTables> m_savedTables;
    TArmParams m_gunArm;
};

TEST_F(ReprShootableRow, GunsInReachFillTheRowNearestFirstCentredAtEveryZoom)
{
    const std::string row = ".SHOOTABLEICON { .ASPECT \"ICON_LOOK\" .TEXBLOCK \"SPRITES_MISC\" .IMAGE "
                            "\"ICON_SHOOTABLE\" .BARDATA1 { .COLOR_FOREGROUND ( 255 200 40 40 ) .SIZE_WORLD ( 30 4 ) "
                            "} }";
    CEnt* enemy = Battalion(SIDE_AXIS, 10000.0f, 10000.0f, false, row);
    ASSERT_NE(enemy, nullptr);
    enemy->reprCtr->shownHidden = 0; // seen by the local side
    auto* shootable = SlotAs<CRepr_ShootableIcon>(*enemy, RSLOT_SHOOTABLEICON);
    ASSERT_NE(shootable, nullptr);
    EXPECT_EQ(shootable->Capacity(), 3);
    m_world->gameTime = 50.0f;

    enemy->reprCtr->UpdateByKind();
    EXPECT_EQ(shootable->ShownCount(), 0) << "no gun: nothing drawn";
    EXPECT_EQ(shootable->Icons()[0]->sprite.Visual(), nullptr);

    CEnt* far = Battalion(SIDE_ALLIES, 14000.0f, 10000.0f, true);
    CEnt* near = Battalion(SIDE_ALLIES, 11000.0f, 10000.0f, true);
    Battalion(SIDE_ALLIES, 10500.0f, 10000.0f, false); // infantry
    Battalion(SIDE_ALLIES, 16000.0f, 10000.0f, true);  // out of reach
    Battalion(SIDE_AXIS, 10200.0f, 10000.0f, true);    // the enemy's own gun
    CEnt* middle = Battalion(SIDE_ALLIES, 10000.0f, 12000.0f, true);
    Battalion(SIDE_ALLIES, 10000.0f, 14500.0f, true); // a fourth gun in reach: the row holds three
    for (CEnt* gun : {far, near, middle})
        ASSERT_NE(gun, nullptr);
    static_cast<CBR_Battalion*>(near->brain.get())->state.weaponTimers[0] = 55.0f;

    for (float zoom : {0.4f, 2.0f, 10.0f})
    {
        SCOPED_TRACE(zoom);
        SetZoom(zoom, {10000.0f, 10000.0f});
        enemy->reprCtr->UpdateByKind();
        ASSERT_EQ(shootable->ShownCount(), 3);
        std::vector<int32_t> guns;
        TVec3 sum{};
        for (const auto& icon : shootable->Icons())
        {
            guns.push_back(icon->gun);
            const CVI_Sprite2D* sprite = icon->sprite.Visual();
            ASSERT_NE(sprite, nullptr);
            EXPECT_EQ(sprite->visible, 1);
            sum = Vec3Add(sum, sprite->position);
            ASSERT_NE(icon->Bar(), nullptr);
            EXPECT_EQ(icon->Bar()->visible, 1);
            EXPECT_NEAR(icon->Bar()->position.y - sprite->position.y, 400.0f * zoom, 1e-2f * zoom) << "above it";
        }
        EXPECT_EQ(guns, (std::vector<int32_t>{near->Id(), middle->Id(), far->Id()}));
        const TVec3 centre = shootable->GetWorldPos();
        EXPECT_NEAR(sum.x / 3.0f, centre.x, 1e-2f);
        EXPECT_NEAR(sum.y / 3.0f, centre.y, 1e-2f);
        const TVec3 first = shootable->Icons()[0]->sprite.Visual()->position;
        const TVec3 second = shootable->Icons()[1]->sprite.Visual()->position;
        TVec3 right, up;
        ReprScreenAxes(right, up);
        const TVec3 step = Vec3Sub(second, first);
        EXPECT_NEAR(step.x, right.x * 600.0f * zoom, 1e-2f * zoom) << "one step along the screen's width";
        EXPECT_NEAR(step.y, right.y * 600.0f * zoom, 1e-2f * zoom);
        EXPECT_FLOAT_EQ(shootable->Icons()[0]->Bar()->bars[0].value, 0.5f) << "5 of 10 s left";
        EXPECT_FLOAT_EQ(shootable->Icons()[1]->Bar()->bars[0].value, 0.0f) << "ready";
    }

    GunWeapon().cadence = 0.0f;
    enemy->reprCtr->UpdateByKind();
    EXPECT_FLOAT_EQ(shootable->Icons()[0]->Bar()->bars[0].value, 0.0f) << "no reload time: empty, never NaN";

    // The camera looks at another part of the map: the row is not filled there, and is again once
    // it is back in the view.
    SetZoom(0.4f, {60000.0f, 10000.0f});
    enemy->reprCtr->UpdateByKind();
    EXPECT_EQ(shootable->ShownCount(), 0) << "a row off screen looks for no gun";
    EXPECT_EQ(shootable->Icons()[0]->sprite.Visual()->visible, 0);
    SetZoom(0.4f, {10500.0f, 10000.0f});
    enemy->reprCtr->UpdateByKind();
    EXPECT_EQ(shootable->ShownCount(), 3) << "back in the view, the row is filled again";

    enemy->reprCtr->shownHidden = 1;
    enemy->reprCtr->UpdateByKind();
    EXPECT_EQ(shootable->ShownCount(), 0) << "an enemy out of sight shows no row";
    EXPECT_EQ(shootable->Icons()[0]->sprite.Visual()->visible, 0);
}

// Over one's own battalion the row stays empty.
TEST_F(ReprShootableRow, AnOwnBattalionShowsNoRow)
{
    CEnt* own =
        Battalion(SIDE_ALLIES, 10000.0f, 10000.0f, false,
                  ".SHOOTABLEICON { .ASPECT \"ICON_LOOK\" .TEXBLOCK \"SPRITES_MISC\" .IMAGE \"ICON_SHOOTABLE\" }");
    ASSERT_NE(own, nullptr);
    ASSERT_NE(Battalion(SIDE_ALLIES, 11000.0f, 10000.0f, true), nullptr);
    own->reprCtr->UpdateByKind();
    EXPECT_EQ(SlotAs<CRepr_ShootableIcon>(*own, RSLOT_SHOOTABLEICON)->ShownCount(), 0);
}
} // namespace
