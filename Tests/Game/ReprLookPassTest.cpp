// The frame's pass over a unit's looks follows what changed: once its looks settled, a unit
// whose place, camera, switches, hidden flags, status icon and status model stay as they were is
// not applied again, and each of those changes shows in the frame after it, with the looks
// applied once more to confirm and then left alone; a fade keeps them applied until it ends.
#include "Base/FrameClock.h"
#include "Game/Ent/Repr/MultiSpriteNames.h"
#include "Game/Ent/Repr/ReprEnv.h"
#include "Game/Ent/Repr/Repr_MultiSprite.h"
#include "Game/Ent/Repr/Repr_Sprite.h"
#include "Graphics/Visual/VI_Sprite2D.h"
#include "Interface/ItfInputMgr.h"
#include "ReprFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace
{
// The fixture's generic aspects and two icons of the pass's own, one of them fading.
const std::string kLookPassAspects =
    std::string(ReprTest::kGenericAspects).substr(0, std::string(ReprTest::kGenericAspects).rfind(']')) +
    " .LOOKPASS_ICON { .SIZE_WORLD ( 100 100 ) .POS_REL ( 0 0 300 ) }\r\n"
    " .LOOKPASS_FADING { .SIZE_WORLD ( 100 100 ) .FADE TRUE }\r\n"
    "]\r\n";

// A unit shown by an icon, a status icon with two pictures, a marker and a status model.
const char* const kLookPassBlock = ".ICON { .ASPECT \"LOOKPASS_ICON\" .TEXBLOCK \"SPRITES_MISC\" .IMAGE \"X\" } "
                                   ".STATUSICON_STATE { .ASPECT \"LOOKPASS_ICON\" "
                                   ".STATUS_OK { .TEXBLOCK \"SPRITES_STATUS\" .IMAGE \"STATUS_OK\" } "
                                   ".STATUS_BROKEN { .TEXBLOCK \"SPRITES_STATUS\" .IMAGE \"STATUS_BROKEN\" } } "
                                   ".MARKER { .ASPECT \"MARKER_ALLIED\" } "
                                   ".STATUS_MODEL { .HOLD { .ASPECT \"FOXHOLES\" } }";

class ReprLookPass : public ReprTest::ReprLookStage
{
protected:
    void SetUp() override
    {
        ReprLookStage::SetUp();
        RestartWithAspects("ASP_Generic.dtb", kLookPassAspects);
    }
};

TEST_F(ReprLookPass, AnUnchangedUnitIsLeftAloneAndEachChangeShowsInTheNextFrame)
{
    CEnt* unit = Shown(kLookPassBlock);
    ASSERT_NE(unit, nullptr);
    CReprCtr& looks = *unit->reprCtr;
    auto* icon = SlotAs<CRepr_Sprite>(*unit, RSLOT_ICON);
    auto* state = SlotAs<CRepr_MultiSprite>(*unit, RSLOT_STATUSICON_STATE);
    auto* status = SlotAs<CRepr_3DStatusModel>(*unit, RSLOT_STATUS_MODEL);
    ASSERT_TRUE(icon && state && status);
    looks.ShowMultiSprite(RSLOT_STATUSICON_STATE, MSPRITE_STATUS_OK);
    for (int frame = 0; frame < 2; ++frame)
        LookFrame(*unit);
    const uint32_t settled = looks.lookPasses;
    for (int frame = 0; frame < 3; ++frame)
        LookFrame(*unit);
    EXPECT_EQ(looks.lookPasses, settled) << "nothing changed, nothing applied";

    // Where an icon of the unit shows now.
    const auto iconAt = [](const CRepr& repr, const CVisual& visual)
    {
        const TVec3 want = repr.GetWorldPos();
        return visual.position.x == want.x && visual.position.y == want.y && visual.position.z == want.z;
    };
    struct TCase
    {
        const char* change;
        std::function<void()> make;
        std::function<void()> check;
    } cases[] = {
        {"the unit moved without placing its looks", [&] { unit->position.x += 500.0f; },
         [&]
         {
             EXPECT_TRUE(iconAt(*icon, *icon->sprite.Visual()));
             EXPECT_TRUE(iconAt(*state, *state->Sprite().Visual()));
             EXPECT_FLOAT_EQ(icon->sprite.Visual()->position.x, unit->position.x);
         }},
        {"the camera zoomed", [&] { SetZoom(4.0f); },
         [&]
         {
             EXPECT_FLOAT_EQ(icon->sprite.Visual()->position.z, unit->position.z + 300.0f * ReprZoom());
             EXPECT_FLOAT_EQ(SlotAs<CRepr_3DModel>(*unit, RSLOT_MARKER)->model.Visual()->scale, 2.0f * ReprZoom())
                 << "the marker grows with the zoom";
         }},
        {"the icon was switched off", [&] { icon->SetEnabled(0); },
         [&]
         {
             EXPECT_EQ(icon->sprite.Visual()->visible, 0);
             EXPECT_FALSE(icon->sprite.ClickArea()->Enabled());
         }},
        {"the icon was switched on again", [&] { icon->SetEnabled(1); },
         [&]
         {
             EXPECT_EQ(icon->sprite.Visual()->visible, 1);
             EXPECT_TRUE(icon->sprite.ClickArea()->Enabled());
         }},
        {"the unit came out of the fog without a refresh",
         [&]
         {
             looks.shownHidden = 1;
             CReprCtr::RefreshAll(looks);
             LookFrame(*unit);
             ASSERT_EQ(icon->sprite.Visual()->visible, 0) << "hidden in the fog";
             looks.shownHidden = 0;
         },
         [&] { EXPECT_EQ(icon->sprite.Visual()->visible, 1); }},
        {"the status icon changed", [&] { looks.ShowMultiSprite(RSLOT_STATUSICON_STATE, MSPRITE_STATUS_BROKEN); },
         [&]
         {
             ASSERT_NE(state->Sprite().Visual(), nullptr);
             EXPECT_EQ(state->Sprite().Visual()->visible, 1);
             EXPECT_TRUE(iconAt(*state, *state->Sprite().Visual()));
         }},
        {"the unit began to hold", [&] { looks.SetStatusModel(3, 0, 0); },
         [&]
         {
             ASSERT_NE(status->Visual(), nullptr);
             EXPECT_EQ(status->visible, 1);
             EXPECT_EQ(status->Visual()->visible, 1);
         }},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.change);
        EXPECT_EQ(LookPassesAfter(*unit, c.make, c.check), 2u) << "applied, confirmed once, then left alone";
    }
}

TEST_F(ReprLookPass, AFadeKeepsTheLooksAppliedUntilItEnds)
{
    CEnt* unit = Shown(".FLAG { .ASPECT \"LOOKPASS_FADING\" .TEXBLOCK \"T\" .IMAGE \"X\" }");
    ASSERT_NE(unit, nullptr);
    CReprCtr& looks = *unit->reprCtr;
    CVI_Sprite2D& flag = *SlotAs<CRepr_Sprite>(*unit, RSLOT_FLAG)->sprite.Visual();
    // Built hidden, the flag fades in over the first frames.
    for (int frame = 0; frame < 3; ++frame)
        LookFrame(*unit);
    EXPECT_EQ(flag.fade.fading, 1);
    EXPECT_EQ(looks.lookPasses, 3u) << "applied while the fade runs";
    g_frameClock.totalSeconds += 2.0f;
    flag.StepFade();
    ASSERT_EQ(flag.fade.fading, 0);
    LookFrame(*unit);
    LookFrame(*unit);
    EXPECT_EQ(looks.lookPasses, 4u) << "once after the fade ended, then left alone";

    looks.Slot(RSLOT_FLAG)->SetEnabled(0);
    LookFrame(*unit);
    EXPECT_EQ(flag.visible, 1) << "shown until its fade ends";
    g_frameClock.totalSeconds += 2.0f;
    flag.StepFade();
    EXPECT_EQ(flag.visible, 0);
    LookFrame(*unit);
    LookFrame(*unit);
    EXPECT_EQ(flag.visible, 0);
    EXPECT_EQ(looks.lookPasses, 6u);
}
} // namespace
