// A unit's move and the looks the frame keeps from it: a move whose looks were placed where the
// unit stands needs no pass over the looks, yet every other change in the same frame still shows
// in it; a model keeps the turn it was placed with only while its angles stay; a model visual's
// move keeps the draw matrix UpdateBounds would make; a bar laid where it stands is not laid again.
#include "Base/Maths.h"
#include "Game/Ent/Repr/ReprEnv.h"
#include "Game/Ent/Repr/Repr_Bar.h"
#include "Game/Ent/Repr/Repr_Sprite.h"
#include "Graphics/Visual/VI_Bar2D.h"
#include "Graphics/Visual/VI_Sprite2D.h"
#include "Graphics/World/VisGrid.h"
#include "Interface/ItfInputMgr.h"
#include "ReprFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

namespace
{
// An icon, a marker, a status model that holds in sandbags and a bar, all shown.
const char* const kPlacedMoveBlock =
    ".ICON { .ASPECT_LOCAL { .SIZE_WORLD ( 100 100 ) .POS_REL ( 0 0 300 ) } .TEXBLOCK \"SPRITES_MISC\" "
    ".IMAGE \"X\" } "
    ".MARKER { .ASPECT \"MARKER_ALLIED\" .ANG_REL ( 0 0 0.5 ) } "
    ".STATUS_MODEL { .OK { .ASPECT \"PENNANT\" } .HOLD { .ASPECT \"FOXHOLES\" .ANG_REL ( 0.25 0 0 ) } } "
    ".BAR { .ASPECT_LOCAL { .VISCRITERIA \"NO_CRITERIA\" .POS_REL ( 0 0 200 ) } "
    ".BARDATA1 { .BARTYPE \"BAR_LIFE\" .SIZE_WORLD ( 40 6 ) } }";

// Compares bit for bit, so there is no tolerance: a matrix that was rebuilt with other rounding
// fails, and 0.0 differs from -0.0. The matrices must therefore come from the same arithmetic in
// the same order.
bool SameBits(const TMatrix4& a, const TMatrix4& b)
{
    return std::memcmp(a.m, b.m, sizeof a.m) == 0;
}

// Whether a model visual's draw matrix is its world matrix with the axis rows scaled, and its
// world's place row and its host stand at its position.
bool DrawMatrixFollowsWorld(const CVI_Obj3D& visual)
{
    TMatrix4 draw = visual.world;
    // The first 12 elements are the three axis rows; elements 12 to 14 hold the place and stay
    // unscaled. At scale 2.5 and x = 12500, an axis value of 1 becomes 2.5 while the place stays
    // 12500; scaling it too would draw the model at 31250.
    for (int i = 0; i < 12; ++i)
        draw.m[i] *= visual.scale;
    // The place is compared exactly as well, because the position is meant to be copied into the
    // world and the host, not worked out again.
    return SameBits(visual.drawMatrix, draw) && visual.world.At(3, 0) == visual.position.x &&
           visual.world.At(3, 1) == visual.position.y && visual.world.At(3, 2) == visual.position.z &&
           visual.host.position.x == visual.position.x && visual.host.position.y == visual.position.y &&
           visual.host.position.z == visual.position.z;
}

// Whether a model visual stands as a fresh placement at its position and angles would put it:
// its world matrix built from them and its draw matrix that world scaled.
bool PlacedModelExact(const CVI_Obj3D& visual)
{
    TMatrix4 world;
    BuildTransformFromAngles(visual.angles, visual.position, world);
    // This shows only that the visual agrees with its own position and angles. A visual left
    // behind by its unit would still pass, so callers also compare its position with the unit's.
    return SameBits(visual.world, world) && DrawMatrixFollowsWorld(visual);
}

class ReprPlacedMove : public ReprTest::ReprLookStage
{
};

// The cases run in order on one unit and each starts from what the last one left: the zoom stays
// at 3, the icon switched off is switched on by the next case, and the unit hidden in the fog
// comes out one case later. Reordering them changes the expected counts.
TEST_F(ReprPlacedMove, APlacedMoveNeedsNoPassAndEveryOtherChangeStillShows)
{
    CEnt* unit = Shown(kPlacedMoveBlock);
    ASSERT_NE(unit, nullptr);
    CReprCtr& looks = *unit->reprCtr;
    auto* icon = SlotAs<CRepr_Sprite>(*unit, RSLOT_ICON);
    auto* marker = SlotAs<CRepr_3DModel>(*unit, RSLOT_MARKER);
    auto* bar = SlotAs<CRepr_Bar>(*unit, RSLOT_BAR);
    ASSERT_TRUE(icon && marker && bar && icon->sprite.Visual() && marker->model.Visual() && bar->Visual());
    // Runs frames before anything is counted, so that work left over from making the unit is not
    // charged to the first case.
    for (int frame = 0; frame < 2; ++frame)
        LookFrame(*unit);

    const auto at = [](const CRepr& repr, const CVisual& visual)
    {
        // GetWorldPos is asked at the moment of the check, so the wanted point takes in the unit's
        // present position and the present zoom.
        const TVec3 want = repr.GetWorldPos();
        return visual.position.x == want.x && visual.position.y == want.y && visual.position.z == want.z;
    };
    // Every look stands where the unit and the view put it now.
    const auto allInPlace = [&]
    {
        EXPECT_TRUE(at(*icon, *icon->sprite.Visual()));
        EXPECT_TRUE(at(*bar, *bar->Visual()));
        // The marker has no POS_REL, so its x is the unit's own. This ties the model to the unit,
        // which the matrix check below cannot do.
        EXPECT_FLOAT_EQ(marker->model.Visual()->position.x, unit->position.x);
        EXPECT_TRUE(PlacedModelExact(*marker->model.Visual()));
    };
    struct TCase
    {
        const char* change;
        std::function<void()> make;
        // The exact number of passes expected: 0 where placing the looks already did the work, 2
        // where one further change has to be picked up.
        uint32_t passes;
        std::function<void()> check;
    } cases[] = {
        {"moved, its looks placed",
         [&] {
             // SetPosition places the looks as part of the move. Writing unit->position directly,
             // as later cases do, leaves them where they were until a frame notices.
             unit->SetPosition({unit->position.x + 300.0f, unit->position.y, 0.0f});
         },
         0, allInPlace},
        {"moved, placed, and the camera zoomed",
         [&]
         {
             unit->SetPosition({unit->position.x + 300.0f, unit->position.y, 0.0f});
             SetZoom(3.0f);
         },
         2,
         [&]
         {
             allInPlace();
             // The icon's POS_REL height of 300 grows with the zoom: at a ReprZoom() of 3 it
             // stands 900 above the unit. A placed move must not hide that the height has changed
             // since.
             EXPECT_FLOAT_EQ(icon->sprite.Visual()->position.z, unit->position.z + 300.0f * ReprZoom());
         }},
        {"moved, placed, and the icon switched off",
         [&]
         {
             unit->SetPosition({unit->position.x + 300.0f, unit->position.y, 0.0f});
             icon->SetEnabled(0);
         },
         2, [&] { EXPECT_EQ(icon->sprite.Visual()->visible, 0); }},
        {"moved, placed, and the icon switched on", [&] { icon->SetEnabled(1); }, 2,
         [&] { EXPECT_EQ(icon->sprite.Visual()->visible, 1); }},
        {"moved, placed, and hidden in the fog",
         [&]
         {
             unit->SetPosition({unit->position.x + 300.0f, unit->position.y, 0.0f});
             // The refresh is called by hand here, so the icon has to be hidden although the case
             // expects no counted pass.
             looks.shownHidden = 1;
             CReprCtr::RefreshAll(looks);
         },
         0, [&] { EXPECT_EQ(icon->sprite.Visual()->visible, 0); }},
        {"out of the fog where it was placed", [&] { looks.shownHidden = 0; }, 2,
         [&]
         {
             EXPECT_EQ(icon->sprite.Visual()->visible, 1);
             // The unit moved in the same step that hid it, so coming back must show the looks at
             // the new point, not where they were last seen.
             allInPlace();
         }},
        {"moved without placing its looks", [&] { unit->position.x += 300.0f; }, 2,
         [&] { EXPECT_TRUE(at(*icon, *icon->sprite.Visual())); }},
        // The pass laid the icon at the new point: back at the point last placed, the looks
        // must follow although PlaceAll laid them there once.
        {"moved back without placing to where its looks were placed before",
         [&]
         {
             // With x as the start, the unit goes to x + 300 (placed), x + 1000 (not placed) and
             // back to x + 300 (not placed). The 4 passes are 2 for each unplaced move; the placed
             // move and the frame without a change add none.
             unit->SetPosition({unit->position.x + 300.0f, unit->position.y, 0.0f});
             LookFrame(*unit);
             unit->position.x += 700.0f;
             LookFrame(*unit);
             LookFrame(*unit);
             unit->position.x -= 700.0f;
         },
         4, [&] { EXPECT_TRUE(at(*icon, *icon->sprite.Visual())); }},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.change);
        EXPECT_EQ(LookPassesAfter(*unit, c.make, c.check), c.passes);
    }
}

TEST_F(ReprPlacedMove, AModelKeepsItsTurnOnlyWhileItsAnglesStay)
{
    CEnt* unit = Shown(kPlacedMoveBlock);
    ASSERT_NE(unit, nullptr);
    auto* marker = SlotAs<CRepr_3DModel>(*unit, RSLOT_MARKER);
    auto* status = SlotAs<CRepr_3DStatusModel>(*unit, RSLOT_STATUS_MODEL);
    ASSERT_TRUE(marker && status && marker->model.Visual() && status->Visual());
    struct TCase
    {
        const char* change;
        std::function<void()> make;
        // The marker's expected z angle is the unit's heading plus its own ANG_REL of 0.5: heading
        // 1.25 gives 1.75, -0.5 gives 0 and 2.0 gives 2.5. Moves leave it alone.
        float markerTurn;
    } cases[] = {
        {"moved",
         [&] {
             unit->SetPosition({unit->position.x + 50.0f, unit->position.y + 20.0f, 5.0f});
         },
         0.5f},
        {"turned", [&] { unit->SetAngle(1.25f); }, 1.75f},
        {"moved after the turn",
         [&] {
             unit->SetPosition({unit->position.x - 80.0f, unit->position.y, 0.0f});
         },
         1.75f},
        {"turned to cancel its marker's own turn", [&] { unit->SetAngle(-0.5f); }, 0.0f},
        {"began to hold: a new model, turned its own way",
         [&]
         {
             unit->reprCtr->SetStatusModel(3, 0, 0);
             unit->SetPosition({unit->position.x + 10.0f, unit->position.y, 0.0f});
         },
         0.0f},
        {"moved while holding",
         [&] {
             unit->SetPosition({unit->position.x + 10.0f, unit->position.y, 0.0f});
         },
         0.0f},
        {"turned while holding", [&] { unit->SetAngle(2.0f); }, 2.5f},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.change);
        // No frame runs between the change and the checks, so SetPosition and SetAngle must
        // themselves leave the models placed.
        c.make();
        const CVI_Obj3D& model = *marker->model.Visual();
        EXPECT_FLOAT_EQ(model.angles.z, c.markerTurn);
        EXPECT_FLOAT_EQ(model.position.x, unit->position.x);
        EXPECT_TRUE(PlacedModelExact(model));
        // The status visual is fetched again for each case, since a change of state can put a new
        // model in its place.
        ASSERT_NE(status->Visual(), nullptr);
        // Only z takes the unit's heading; the tilt about x comes from angRel alone. Reading
        // angRel from the look lets the same check serve both OK and HOLD, whose turns differ.
        EXPECT_FLOAT_EQ(status->Visual()->angles.z, unit->heading + status->angRel.z);
        EXPECT_FLOAT_EQ(status->Visual()->angles.x, status->angRel.x);
        EXPECT_TRUE(PlacedModelExact(*status->Visual()));
    }
}

TEST_F(ReprPlacedMove, AModelVisualsMoveKeepsTheDrawMatrixOfItsTurnAndScale)
{
    const TAspect* soldier = game->Aspects()->Find("SOLDIER");
    ASSERT_NE(soldier, nullptr);
    CVI_Obj3D* visual = graphics->CreateObj3DEx(*soldier, nullptr, nullptr, nullptr);
    ASSERT_NE(visual, nullptr);
    // Made, the visual stands unturned (its world the identity); once turned, its world is built
    // from its angles.
    struct TCase
    {
        const char* change;
        std::function<void()> make;
        // While false, only the draw matrix is checked against the world, not the world against
        // the angles.
        bool turned;
    } cases[] = {
        {"moved as made",
         [&] {
             visual->SetPosition({100.0f, 200.0f, 3.0f});
         },
         false},
        {"turned and moved",
         [&] {
             visual->SetPosDir({150.0f, 250.0f, 4.0f}, {0.1f, 0.2f, 0.3f});
         },
         true},
        {"moved after the turn",
         [&] {
             // A plain move changes the place row alone; the axis rows must still be those of the
             // turn made before.
             visual->SetPosition({300.0f, 20.0f, 1.0f});
         },
         true},
        {"scaled", [&] { visual->SetScale(2.5f); }, true},
        {"moved after the scale",
         [&] {
             // The scale of 2.5 has to survive the move: a draw matrix copied from the world
             // without it would shrink the model.
             visual->SetPosition({12500.0f, 12500.0f, 7.0f});
         },
         true},
        {"moved to another grid cell",
         [&] {
             visual->SetPosition({40000.0f, 30000.0f, 7.0f});
         },
         true},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.change);
        c.make();
        EXPECT_TRUE(DrawMatrixFollowsWorld(*visual));
        if (c.turned)
            EXPECT_TRUE(PlacedModelExact(*visual));
        const TVisGrid* grid = graphics->Grid();
        ASSERT_NE(grid, nullptr);
        // Checked after every change, so a move that updates the matrices but leaves the visual
        // filed under its old cell fails.
        EXPECT_EQ(visual->gridCell, grid->CellIndexAt(visual->position)) << "filed in the cell it stands in";
    }
    // The visual was made straight from the graphics and belongs to no unit, so the test retires
    // it itself.
    KillVisual(visual);
}

TEST_F(ReprPlacedMove, ABarFollowsEveryMoveAndZoomAndIsLaidOnlyWhileShown)
{
    CEnt* unit = Shown(kPlacedMoveBlock);
    ASSERT_NE(unit, nullptr);
    auto* bar = SlotAs<CRepr_Bar>(*unit, RSLOT_BAR);
    ASSERT_TRUE(bar && bar->Visual());
    const auto barAt = [&]
    {
        // The wanted point is compared with both the visual's position and its world's place row,
        // so a bar that updates only one of them fails.
        const TVec3 want = bar->GetWorldPos();
        const CVI_Bar2D& visual = *bar->Visual();
        return visual.position.x == want.x && visual.position.y == want.y && visual.position.z == want.z &&
               visual.world.At(3, 0) == want.x && visual.world.At(3, 1) == want.y && visual.world.At(3, 2) == want.z;
    };
    LookFrame(*unit);
    struct TCase
    {
        const char* change;
        std::function<void()> make;
    } cases[] = {
        {"placed after a move",
         [&] {
             unit->SetPosition({unit->position.x + 40.0f, unit->position.y, 0.0f});
         }},
        {"zoomed", [&] { SetZoom(2.0f); }},
        {"moved without placing", [&] { unit->position.y += 90.0f; }},
        {"nothing changed", [] {}},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.change);
        c.make();
        // The zoom and the unplaced move reach the bar only through a frame, so one runs before
        // each check.
        LookFrame(*unit);
        EXPECT_TRUE(barAt());
    }
    bar->SetEnabled(0);
    ASSERT_EQ(bar->Visual()->visible, 0);
    // Kept as a copy, since a reference would follow the visual and the comparison below could
    // never fail.
    const TVec3 hiddenAt = bar->Visual()->position;
    unit->SetPosition({unit->position.x + 500.0f, unit->position.y, 0.0f});
    EXPECT_EQ(bar->Visual()->position.x, hiddenAt.x) << "a hidden bar is not laid";
    // No frame follows, so switching the bar on must itself lay it, making up for the 500 the unit
    // moved while it was hidden.
    bar->SetEnabled(1);
    EXPECT_EQ(bar->Visual()->visible, 1);
    EXPECT_TRUE(barAt()) << "shown again where it belongs";
}
} // namespace
