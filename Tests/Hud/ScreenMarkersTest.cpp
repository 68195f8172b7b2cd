// The screen-markers controller over a small world: a marker per enemy division with its picture,
// placement at the edge, the setting that hides every marker and its area at once, the single
// 20-second blink, markers dropped when their division is gone, the battle grid's battles reaching
// the controller (sized by units, coloured by balance) and going back to the world's log with it,
// and a click that centres the camera.
#include "Graphics/Visual2D.h"
#include "MarkersStage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{
using MarkersTest::MarkersStage;

// The name of the marker's current picture, or an empty string when it has no visual or the visual
// no entry, so a failed comparison prints text instead of crashing.
std::string Picture(const CIC_ScreenMarkers::TScreenMarker& marker)
{
    return marker.visual && marker.visual->Entry() ? marker.visual->Entry()->name.text : "";
}

// Asks the visual and not the marker's `visible` field, because a blink darkens the picture while
// the marker still counts as placed. The marker must have a visual.
bool Shown(const CIC_ScreenMarkers::TScreenMarker& marker)
{
    return marker.visual->Visible();
}

TEST_F(MarkersStage, EveryEnemyDivisionGetsAHiddenMarkerOfItsSidesPicture)
{
    Division(3000, 384, SIDE_AXIS);
    Division(500, 300, SIDE_AXIS);
    Division(4000, 384, SIDE_ALLIES);
    // A battalion with its faction set to the Axis as well, so that only its type can keep it from
    // getting a marker.
    Place("K_BATTALION", 5000, 384, SIDE_AXIS)->gameEntity->SetFaction(SIDE_AXIS);
    // The controller is made after the units, so the markers found next come from its own first
    // look at the world.
    CIC_ScreenMarkers& ctr = MakeMarkers();

    EXPECT_EQ(ctr.EnemySide(), SIDE_AXIS);
    ASSERT_EQ(ctr.Markers(CIC_ScreenMarkers::kEnemyMarker).size(), 2u) << "Axis divisions only";
    for (const auto& marker : ctr.Markers(CIC_ScreenMarkers::kEnemyMarker))
    {
        EXPECT_EQ(Picture(*marker), "SCREENICON_ENEMY_AXIS") << "picture names are kept in capitals";
        EXPECT_EQ(marker->visual->Layer(), CIC_ScreenMarkers::kMarkerLayer);
        EXPECT_EQ(marker->visual->Filter(), 0);
        EXPECT_FALSE(Shown(*marker)) << "nothing shows before the first placement";
        ASSERT_NE(marker->area, nullptr);
        // The area exists from the start but is disabled, so a marker not yet placed cannot be
        // clicked.
        EXPECT_FALSE(marker->area->Enabled());
    }
    ASSERT_EQ(g_pItfManager->UpdateList().size(), 1u);
    EXPECT_EQ(g_pItfManager->RenderList().size(), 1u);
}

TEST_F(MarkersStage, TheSideWordNamesThePictureAndAMissingPictureIsTheDefault)
{
    // The local side is chosen before the controller is made; with the Axis as the player's side,
    // the Allied division is the enemy.
    m_setup.profile.localSide = SIDE_AXIS;
    Division(3000, 384, SIDE_ALLIES);
    CIC_ScreenMarkers& axis = MakeMarkers();
    ASSERT_EQ(axis.Markers(CIC_ScreenMarkers::kEnemyMarker).size(), 1u);
    EXPECT_EQ(Picture(Enemy(0)), "PINKY") << "the stage has no SCREENICON_ENEMY_Allies";

    // A neutral player has no enemy side: the controller reports -1 and makes no enemy markers,
    // though a division is still there.
    m_setup.profile.localSide = SIDE_NEUTRAL;
    CIC_ScreenMarkers& neutral = MakeMarkers();
    EXPECT_EQ(neutral.EnemySide(), -1);
    EXPECT_TRUE(neutral.Markers(CIC_ScreenMarkers::kEnemyMarker).empty());
}

TEST_F(MarkersStage, FirstUpdatePlacesOffScreenMarkersAndTheirAreas)
{
    Division(3000, 384, SIDE_AXIS);
    Division(500, 300, SIDE_AXIS);
    CIC_ScreenMarkers& ctr = MakeMarkers();
    FrameAt(0.0f);

    EXPECT_FALSE(ctr.RefreshPending());
    EXPECT_FLOAT_EQ(ctr.NextRefresh(), CIC_ScreenMarkers::kRefreshSeconds);
    // A reference to the marker itself, so the checks after the move see its new state.
    const auto& right = Enemy(0);
    EXPECT_TRUE(right.visible);
    EXPECT_TRUE(Shown(right));
    // The target lies beyond the right edge, so the 32-pixel picture stops 29 pixels short of it:
    // 1024 - 32 - 29 = 963. Vertically it is centred on the target, half its height of 24 above
    // 384.
    EXPECT_EQ(right.visual->Position().x, 1024 - 32 - 29);
    EXPECT_EQ(right.visual->Position().y, 384 - 12);
    EXPECT_TRUE(right.area->Enabled());
    EXPECT_EQ(right.area->Rect().x, 963);
    EXPECT_EQ(right.area->Rect().w, 32);
    EXPECT_EQ(right.area->Rect().h, 24);
    EXPECT_FALSE(Enemy(1).visible) << "on the screen";
    EXPECT_FALSE(Shown(Enemy(1)));
    EXPECT_FALSE(Enemy(1).area->Enabled());
    EXPECT_EQ(ctr.BlinkCount(), 1u) << "the shown marker starts its blink";

    // The view moves: the next update places again, before the 60 game seconds are up.
    FindEntityById(right.targetId)->position = {600, 300, 0};
    // Rendering asks for a new placement; without it the frame at 0.1 would keep the old one until
    // the next timed refresh.
    ctr.Render();
    FrameAt(0.1f);
    EXPECT_FALSE(right.visible);
    EXPECT_FALSE(right.area->Enabled());
}

// A division keeps no place of its own: its marker points at the mean of its live battalions.
TEST_F(MarkersStage, ADivisionStandsWhereItsBattalionsStand)
{
    CEnt* division = Division(0, 0, SIDE_AXIS);
    CEnt* regiment = Place("K_REGIMENT", 0, 0, SIDE_AXIS);
    CEnt* north = Place("K_BATTALION", 3000, 300, SIDE_AXIS);
    CEnt* south = Place("K_BATTALION", 3000, 468, SIDE_AXIS);
    CEnt* lost = Place("K_BATTALION", -9000, 384, SIDE_AXIS);
    // A destroyed battalion must not count. With it the mean x would be (3000 + 3000 - 9000) / 3 =
    // -1000, and the marker would stand on the left side instead of the right.
    lost->gameEntity->destroyed = 1;
    // The live battalions hang under a regiment and not under the division itself, so the search
    // has to go down more than one level. Their mean is (3000, (300 + 468) / 2) = (3000, 384).
    division->childIds = {regiment->Id(), lost->Id()};
    regiment->childIds = {north->Id(), south->Id()};
    MakeMarkers();
    FrameAt(0.0f);
    EXPECT_TRUE(Enemy(0).visible) << "(3000, 384): right of the screen";
    EXPECT_EQ(Enemy(0).visual->Position().x, 963);
    EXPECT_EQ(Enemy(0).visual->Position().y, 384 - 12);
}

TEST_F(MarkersStage, TurningTheSettingOffHidesEveryMarkerAndItsAreaAtOnce)
{
    Division(3000, 384, SIDE_AXIS);
    Division(-3000, 384, SIDE_AXIS);
    CIC_ScreenMarkers& ctr = MakeMarkers();
    FrameAt(0.0f);
    ASSERT_TRUE(Shown(Enemy(0)) && Shown(Enemy(1)));

    // No frame runs between the switch and the checks: the setter itself has to hide the pictures
    // and disable the areas.
    ctr.SetEnabled(false);
    for (const auto& marker : ctr.Markers(CIC_ScreenMarkers::kEnemyMarker))
    {
        EXPECT_FALSE(Shown(*marker));
        EXPECT_FALSE(marker->area->Enabled());
    }
    ctr.Render();
    FrameAt(0.5f);
    // Two half-second steps bring the blink back to its lit phase, the moment at which a blink
    // ignoring the setting would show the marker.
    FrameAt(1.0f);
    EXPECT_FALSE(Shown(Enemy(0))) << "neither placement nor blink shows it while off";

    // Again without a frame: the markers return from the state kept while they were off.
    ctr.SetEnabled(true);
    EXPECT_TRUE(Shown(Enemy(0)));
    EXPECT_TRUE(Enemy(1).area->Enabled());
}

TEST_F(MarkersStage, WithTheSettingOffNoMarkerIsShownOrMoved)
{
    // Changed before MakeMarkers, so the controller starts switched off instead of being turned
    // off later.
    m_setup.detail.screenMarkers = 0;
    Division(3000, 384, SIDE_AXIS);
    CIC_ScreenMarkers& ctr = MakeMarkers();
    EXPECT_FALSE(ctr.Enabled());
    ctr.Render();
    FrameAt(0.0f);
    EXPECT_FALSE(Shown(Enemy(0)));
    // Still at 0 and not at the edge position 963: placement was skipped altogether, not merely
    // hidden.
    EXPECT_EQ(Enemy(0).visual->Position().x, 0);
    EXPECT_FALSE(Enemy(0).area->Enabled());
}

TEST_F(MarkersStage, AMarkerBlinksForTwentySecondsTheFirstTimeOnly)
{
    CEnt* division = Division(3000, 384, SIDE_AXIS);
    CIC_ScreenMarkers& ctr = MakeMarkers();
    // The first placement shows the marker, so its blink starts at 100 and not at zero.
    FrameAt(100.0f);
    const auto& marker = Enemy(0);
    struct TFrame
    {
        float at;
        // The picture flips when at least half a second has passed since the last flip, once per
        // frame at most. That makes it dark at 100.5, lit at 101.0 and dark at 101.5. The long
        // step to 119.9 is again a single flip, so it is lit there, where a fixed one-second
        // rhythm would have it dark.
        bool shown;
    } frames[] = {{100.25f, true}, {100.5f, false}, {100.9f, false}, {101.0f, true}, {101.5f, false}, {119.9f, true}};
    for (const TFrame& f : frames)
    {
        FrameAt(f.at);
        EXPECT_EQ(Shown(marker), f.shown) << f.at;
        EXPECT_TRUE(marker.area->Enabled()) << "the area stays while the picture blinks";
    }
    // Twenty seconds after the start at 100 the blink is over and leaves the list.
    FrameAt(120.0f);
    EXPECT_EQ(ctr.BlinkCount(), 0u);

    // Back on the screen, then off again: shown steadily, no second blink.
    division->position = {500, 300, 0};
    ctr.Render();
    FrameAt(121.0f);
    division->position = {3000, 384, 0};
    ctr.Render();
    FrameAt(122.0f);
    EXPECT_TRUE(Shown(marker));
    EXPECT_EQ(ctr.BlinkCount(), 0u);
    // Half a second after the marker came back, when a second blink would have turned it dark.
    FrameAt(122.5f);
    EXPECT_TRUE(Shown(marker));
}

// A division under the fog of war (its looks hidden as unseen) loses its marker as a corpse out
// of sight does, and gets it back once seen.
TEST_F(MarkersStage, GoneDivisionsAreDroppedAndCorpsesAndUnseenDivisionsHidden)
{
    CEnt* destroyed = Division(3000, 384, SIDE_AXIS);
    CEnt* corpse = Division(-3000, 384, SIDE_AXIS);
    Division(3000, 900, SIDE_AXIS);
    CEnt* unseen = Division(-3000, 900, SIDE_AXIS);
    CIC_ScreenMarkers& ctr = MakeMarkers();
    FrameAt(0.0f);
    ASSERT_EQ(ctr.BlinkCount(), 4u);
    // Fetched before the drop, because Enemy(0) names the next marker afterwards. The area is only
    // marked as deleted at that point, so its flag can still be read.
    CCA_2D_Box* area = Enemy(0).area;

    destroyed->gameEntity->destroyed = 1;
    ASSERT_NE(corpse->reprCtr, nullptr);
    // Corpses and unseen divisions are hidden through different flags, so each gets a division of
    // its own.
    corpse->reprCtr->corpseHidden = 1;
    ASSERT_NE(unseen->reprCtr, nullptr);
    unseen->reprCtr->shownHidden = 1;
    // Places the markers directly, without a frame, so the blink's clock does not move.
    ctr.UpdateMarkers();
    ASSERT_EQ(ctr.Markers(CIC_ScreenMarkers::kEnemyMarker).size(), 3u);
    EXPECT_EQ(area->deleted, 1) << "the dropped marker's area goes with it";
    EXPECT_EQ(ctr.BlinkCount(), 3u);
    // With the destroyed division gone the others move up: the corpse is at 0, the untouched
    // division at 1 and the unseen one at 2.
    for (size_t hidden : {0u, 2u})
    {
        EXPECT_FALSE(Shown(Enemy(hidden))) << hidden;
        EXPECT_FALSE(Enemy(hidden).area->Enabled()) << hidden;
    }
    FrameAt(0.5f);
    FrameAt(1.0f);
    EXPECT_FALSE(Shown(Enemy(0))) << "its blink does not show a hidden marker";
    EXPECT_FALSE(Shown(Enemy(2))) << "nor an unseen division's";
    EXPECT_TRUE(Shown(Enemy(1)));

    // Seen again after its blink's time: shown steadily.
    unseen->reprCtr->shownHidden = 0;
    ctr.UpdateMarkers();
    // Beyond the 20 seconds of the blink that began at 0, so the picture must now stay lit.
    FrameAt(21.0f);
    EXPECT_TRUE(Shown(Enemy(2))) << "seen again";
    EXPECT_TRUE(Enemy(2).area->Enabled());
}

TEST_F(MarkersStage, BattlesReachTheControllerWhileItLives)
{
    const int32_t enemyId = Division(3000, 384, SIDE_AXIS)->Id();
    CBattleGrid& battles = *m_world->battleGrid;
    MakeMarkers();
    EXPECT_EQ(battles.MarkerListener(), markers.get());

    // The losses are reported to the battle grid and not to the controller, so the marker found
    // next shows that the grid passes new battles on to its listener.
    battles.AddCasualties({30000, 30000}, {30000, 30000}, SIDE_AXIS, 10.0f);
    ASSERT_EQ(battles.ActiveBattles().size(), 1u);
    const int32_t id = battles.ActiveBattles().front().id;
    ASSERT_EQ(markers->Markers(IBattleMarkerListener::kBattleMarker).size(), 1u);
    EXPECT_EQ(Battle(0).targetId, static_cast<uint32_t>(id));
    EXPECT_EQ(Picture(Battle(0)), "SCREENICON_BATTLE");
    EXPECT_EQ(Battle(0).visual->Filter(), 1) << "battle quads are drawn filtered";
    EXPECT_TRUE(m_world->battleMarkers.Shown().empty()) << "the log hears nothing meanwhile";

    TBattle& battle = *battles.FindBattle(id);
    // Moved to a point right of the screen, since markers are shown for targets outside the view.
    battle.centre = {3000, 384};
    battle.alliedUnits = 20;
    battle.axisUnits = 5;
    battle.axisCasualties = 10.0f;
    markers->UpdateMarkers();
    EXPECT_TRUE(Shown(Battle(0)));
    EXPECT_EQ(Battle(0).visual->Bounds().w, 48) << "25 units: the sprite's own size";
    EXPECT_EQ(Battle(0).visual->Bounds().h, 40);
    EXPECT_EQ(Battle(0).visual->Color(), kMarkerGreen) << "only the enemy lost men";
    // Without units the marker shrinks to a width of 24, half of the 48 it has at 25 units.
    battle.alliedUnits = 0;
    battle.axisUnits = 0;
    // Both sides have now lost 10, which turns the colour from green to yellow.
    battle.alliedCasualties = 10.0f;
    markers->UpdateMarkers();
    EXPECT_EQ(Battle(0).visual->Bounds().w, 24);
    EXPECT_EQ(Battle(0).visual->Color(), 0xFFFFFF00u) << "even losses";

    // RemoveMarker is for battles: given a division's id, it must leave the enemy marker alone.
    markers->RemoveMarker(enemyId);
    EXPECT_EQ(markers->Markers(CIC_ScreenMarkers::kEnemyMarker).size(), 1u) << "a division is not a battle";
    battles.Update();
    EXPECT_TRUE(battles.ActiveBattles().empty());
    EXPECT_TRUE(markers->Markers(IBattleMarkerListener::kBattleMarker).empty()) << "the ended battle's marker goes";

    // Destroying the controller has to hand the listener's place back to the world's log;
    // otherwise the grid would keep a pointer to a dead object.
    markers.reset();
    EXPECT_EQ(battles.MarkerListener(), &m_world->battleMarkers);
}

TEST_F(MarkersStage, AnEndedBattleIsDroppedAtThePlacement)
{
    MakeMarkers();
    // No battle has the id 7. Adding does not look the target up, so the marker exists until the
    // next placement finds nothing behind it and drops it.
    markers->AddMarker(IBattleMarkerListener::kBattleMarker, 7);
    markers->AddMarker(5, 7);
    ASSERT_EQ(markers->Markers(IBattleMarkerListener::kBattleMarker).size(), 1u) << "type 5 is no marker type";
    markers->UpdateMarkers();
    EXPECT_TRUE(markers->Markers(IBattleMarkerListener::kBattleMarker).empty());
}

TEST_F(MarkersStage, ClickingAMarkerCentresTheCameraOnItsTarget)
{
    Division(60000, 40000, SIDE_AXIS);
    // The camera starts above the origin, far from the division, so the final check can pass only
    // if the click moves it.
    m_camera.SetFromAngles({0.0f, 0.0f, 5000.0f}, 0.3f, -0.8f);
    MakeMarkers();
    FrameAt(0.0f);
    ASSERT_TRUE(Enemy(0).visible);

    TItfEvent click;
    click.type = UIE_MOUSE_CLICK;
    click.key = 146;
    // The event names the marker's area, which is how the controller finds the marker that was
    // clicked.
    TItfInputData data{&click, Enemy(0).area};
    SendNodeMessage(markers->Id(), MSGSC_INTERFACE, MSG_INPUT_EVENT, -1, &data);

    // The target lies on the camera's line of sight.
    const TVec3 to{60000.0f - m_camera.Position().x, 40000.0f - m_camera.Position().y, -m_camera.Position().z};
    const TVec3& f = m_camera.Forward();
    // The cross product of the way to the target with the camera's forward direction. It is zero
    // when the two are parallel, and for a unit forward vector its length is the target's distance
    // from the line of sight.
    const TVec3 off{to.y * f.z - to.z * f.y, to.z * f.x - to.x * f.z, to.x * f.y - to.y * f.x};
    // Allows less than one world unit of rounding, small against coordinates in the tens of
    // thousands.
    EXPECT_LT(std::sqrt(off.x * off.x + off.y * off.y + off.z * off.z), 1.0f);
}
} // namespace
