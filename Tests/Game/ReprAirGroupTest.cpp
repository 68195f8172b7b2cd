// The air group's planes: the manoeuvres' key frames, the wedge and its seeded type draws, shot-down
// planes, the manoeuvres flown by game time (mirrored, lifted apart, back into the wedge), showing
// and hiding, and the saved record with its refusals.
#include "Base/FrameClock.h"
#include "Base/Random.h"
#include "Game/Ent/Repr/AirManoeuvres.h"
#include "Game/Ent/Repr/Repr_AirGroup.h"
#include "Game/SaveStream.h"
#include "Graphics/Visual/VI_Obj3D.h"
#include "ReprFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace
{
using ReprTest::ReprStage;

constexpr float kStep = 0.39269908f; // pi/8

constexpr const char* kPlanes = ".AIRGROUP { .FIGHTERS { .MODEL3D \"040_Fighter\" .SCALE 24 } "
                                ".BOMBERS { .MODEL3D \"041_Bomber\" .SCALE 30 .TEXTURE \"Bomber_Axis.bmp\" } "
                                ".TRANSPORTERS { .MODEL3D \"042_Transport\" .SCALE 28 } }";

float Distance(const TAirKeyFrame& a, const TAirKeyFrame& b)
{
    return std::hypot(b.x - a.x, b.y - a.y);
}

// The table of manoeuvres, and the rows of each: the loop's given points with their weights and
// turns, the orbit's lead-in, circles of radius 4 about their centres, and paths that start at
// the formation's place, move by short steps and end level.
TEST(AirManoeuvres, RowsFollowTheGivenPathsAndCircles)
{
    struct TRow
    {
        int32_t first, count;
        float scaleMin, scaleMax, total;
    } rows[] = {{0, 17, 300, 550, 48}, {17, 49, 200, 450, 48}, {66, 65, 200, 450, 64}, {131, 81, 200, 450, 80}};
    int32_t next = 0;
    for (int32_t m = 0; m < kAirManoeuvreCount; ++m)
    {
        SCOPED_TRACE(m);
        const TAirManoeuvre& table = AirManoeuvre(m);
        EXPECT_EQ(table.first, rows[m].first);
        EXPECT_EQ(table.first, next) << "the manoeuvres follow one another";
        EXPECT_EQ(table.count, rows[m].count);
        EXPECT_FLOAT_EQ(table.duration, 300.0f);
        EXPECT_FLOAT_EQ(table.scaleMin, rows[m].scaleMin);
        EXPECT_FLOAT_EQ(table.scaleMax, rows[m].scaleMax);
        EXPECT_FLOAT_EQ(table.total, rows[m].total);
        next = table.first + table.count;
        const TAirKeyFrame& start = AirKeyFrame(table.first);
        EXPECT_FLOAT_EQ(start.x, 0.0f);
        EXPECT_FLOAT_EQ(start.y, 0.0f);
        float roll = 0.0f;
        for (int32_t i = table.first; i < next; ++i)
        {
            const TAirKeyFrame& row = AirKeyFrame(i);
            EXPECT_EQ(row.height, 0.0f) << i;
            EXPECT_EQ(row.weight, i == next - 1 ? 0.0f : (m == 0 ? 3.0f : 1.0f)) << i;
            if (i + 1 < next)
                EXPECT_LT(Distance(row, AirKeyFrame(i + 1)), 1.8f) << "a step of at most a turn's chord: " << i;
            roll += row.roll;
        }
        EXPECT_NEAR(roll, 0.0f, 1e-5f) << "the bank comes level again";
    }
    EXPECT_EQ(next, kAirKeyFrameCount);

    const float loop[17][2] = {{0, 0},  {1.2f, 0.8f},  {2, 2},  {2.9f, 2.6f},  {4, 3},  {5.1f, 2.6f},
                               {6, 2},  {6.6f, 1.1f},  {7, 0},  {6.6f, -1.1f}, {6, -2}, {5.1f, -2.6f},
                               {4, -3}, {2.9f, -2.6f}, {2, -2}, {1.2f, -0.8f}, {0, 0}};
    for (int32_t i = 0; i < 17; ++i)
    {
        EXPECT_FLOAT_EQ(AirKeyFrame(i).x, loop[i][0]) << i;
        EXPECT_FLOAT_EQ(AirKeyFrame(i).y, loop[i][1]) << i;
        EXPECT_FLOAT_EQ(AirKeyFrame(i).yaw, i < 16 ? -kStep : 0.0f) << i;
        EXPECT_FLOAT_EQ(AirKeyFrame(i).roll, i == 0 ? kStep : (i == 15 ? -kStep : 0.0f)) << i;
    }
    const float leadIn[5][2] = {{0, 0}, {1.5f, 0.4f}, {2, 2}, {1.5f, 3.6f}, {0, 4}};
    for (int32_t i = 0; i < 5; ++i)
    {
        EXPECT_FLOAT_EQ(AirKeyFrame(17 + i).x, leadIn[i][0]) << i;
        EXPECT_FLOAT_EQ(AirKeyFrame(17 + i).y, leadIn[i][1]) << i;
    }
    struct TCircle
    {
        const char* what;
        int32_t first, last;
        float cx, cy, yaw;
    } circles[] = {{"the orbit", 21, 64, 0, 0, kStep},
                   {"the eight's left loop", 66, 81, 0, 4, kStep},
                   {"the eight's right loop", 82, 97, 0, -4, -kStep},
                   {"the eight's second left loop", 98, 113, 0, 4, kStep},
                   {"the eight's second right loop", 114, 129, 0, -4, -kStep},
                   {"the wide orbit", 131, 210, 4, 0, -kStep}};
    for (const TCircle& c : circles)
        for (int32_t i = c.first; i <= c.last; ++i)
        {
            const TAirKeyFrame& row = AirKeyFrame(i);
            EXPECT_NEAR(std::hypot(row.x - c.cx, row.y - c.cy), 4.0f, 1e-4f) << c.what << " " << i;
            EXPECT_FLOAT_EQ(row.yaw, c.yaw) << c.what << " " << i;
        }
}

class ReprAirGroup : public ReprStage
{
protected:
    // An entity showing the planes at (x, y), heading `heading`.
    CRepr_AirGroup* Group(float x = 20000.0f, float y = 30000.0f, float heading = 0.0f)
    {
        CEnt* owner = Shown(kPlanes, SIDE_ALLIES, x, y);
        EXPECT_NE(owner, nullptr);
        if (!owner)
            return nullptr;
        owner->heading = heading;
        return SlotAs<CRepr_AirGroup>(*owner, RSLOT_AIRGROUP);
    }
    void At(float seconds) { m_world->gameTime = seconds; }
};

// The factory makes the kind from the entry and Init reads each type's block; a block missing or
// a type without its model fails the entity's looks.
TEST_F(ReprAirGroup, InitReadsTheThreePlaneTypes)
{
    CRepr_AirGroup* group = Group();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->kind, RKIND_AIRGROUP);
    const char* models[3] = {"040_FIGHTER", "041_BOMBER", "042_TRANSPORT"};
    const float scales[3] = {24.0f, 30.0f, 28.0f};
    for (int32_t type = 0; type < 3; ++type)
    {
        EXPECT_STREQ(group->TypeInfo(type).model.text, models[type]);
        EXPECT_FLOAT_EQ(group->TypeInfo(type).scale, scales[type]);
        EXPECT_EQ(group->TypeInfo(type).texture, type == 1 ? "Bomber_Axis.bmp" : "") << "the model's own picture";
    }
    EXPECT_EQ(group->PlaneCount(), 0);
    EXPECT_EQ(group->started, 0);

    for (const char* bad : {".AIRGROUP { .FIGHTERS { .MODEL3D \"040_Fighter\" } .BOMBERS { .MODEL3D \"041_Bomber\" } }",
                            ".AIRGROUP { .FIGHTERS { .SCALE 2 } .BOMBERS { .MODEL3D \"041_Bomber\" } "
                            ".TRANSPORTERS { .MODEL3D \"042_Transport\" } }"})
        EXPECT_EQ(Shown(bad), nullptr) << bad;
}

// 36 planes fill the wedge: each near its slot (within the 90-unit scatter), turned and placed
// with the heading at the formation's height, each with its type's model and scale.
TEST_F(ReprAirGroup, ThirtySixPlanesFillTheWedgeTurnedWithTheHeading)
{
    const float heading = 1.5707964f;
    CRepr_AirGroup* group = Group(20000.0f, 30000.0f, heading);
    ASSERT_NE(group, nullptr);
    At(3600.0f);
    group->CreatePlanes(12, 12, 12);
    ASSERT_EQ(group->PlaneCount(), 36);
    const float slots[36][2] = {
        {750, 0},     {500, -250},   {500, 250},    {250, 0},       {250, 500},    {250, -500},
        {0, 250},     {0, -250},     {0, 750},      {0, -750},      {-250, 0},     {-250, 500},
        {-250, -500}, {-250, 1000},  {-250, -1000}, {-500, 250},    {-500, -250},  {-500, 750},
        {-500, -750}, {-500, 1250},  {-500, -1250}, {-750, 0},      {-750, 500},   {-750, -500},
        {-750, 1000}, {-750, -1000}, {-750, 1500},  {-750, -1500},  {-1000, 250},  {-1000, -250},
        {-1000, 750}, {-1000, -750}, {-1000, 1250}, {-1000, -1250}, {-1000, 1750}, {-1000, -1750}};
    int32_t types[3] = {0, 0, 0};
    for (int32_t i = 0; i < 36; ++i)
    {
        SCOPED_TRACE(i);
        const CRepr_AirGroup::TPlane& plane = group->Plane(i);
        const float dx = plane.formationOffset.x - slots[i][0], dy = plane.formationOffset.y - slots[i][1];
        EXPECT_GE(dx, 0.0f);
        EXPECT_LT(dx, 90.0f);
        EXPECT_GE(dy, 0.0f);
        EXPECT_LT(dy, 90.0f);
        // Turned a quarter to the left: forward is +y, the side's +y is -x.
        EXPECT_NEAR(plane.position.x, 20000.0f - plane.formationOffset.y, 0.05f);
        EXPECT_NEAR(plane.position.y, 30000.0f + plane.formationOffset.x, 0.05f);
        EXPECT_FLOAT_EQ(plane.position.z, 2000.0f);
        ++types[plane.type];
        const CVI_Obj3D* visual = plane.model ? plane.model->Visual() : nullptr;
        ASSERT_NE(visual, nullptr);
        EXPECT_FLOAT_EQ(visual->position.x, plane.position.x);
        EXPECT_FLOAT_EQ(visual->angles.z, heading);
        EXPECT_FLOAT_EQ(visual->baseScale, group->TypeInfo(plane.type).scale);
        EXPECT_EQ(visual->visible, 1);
    }
    for (int32_t type = 0; type < 3; ++type)
    {
        EXPECT_EQ(types[type], 12);
        EXPECT_EQ(group->TypeCount(type), 12);
    }
    EXPECT_EQ(group->started, 1);
}

// The types are drawn from the simulation's generator seeded by the place and the game time:
// the same take-off draws the same wedge on every peer, and a type asked for 0 times is never
// drawn. Counts beyond the wedge are cut, negative ones count as none.
TEST_F(ReprAirGroup, TypeDrawsAreSeededAndKeepToTheCounts)
{
    CRepr_AirGroup* first = Group();
    CRepr_AirGroup* second = Group();
    ASSERT_TRUE(first && second);
    At(1234.4f);
    first->CreatePlanes(5, 4, 3);
    SimRandom().Seed(99);
    second->CreatePlanes(5, 4, 3);
    ASSERT_EQ(second->PlaneCount(), 12);
    for (int32_t i = 0; i < 12; ++i)
    {
        EXPECT_EQ(first->Plane(i).type, second->Plane(i).type) << i;
        EXPECT_EQ(first->Plane(i).formationOffset.x, second->Plane(i).formationOffset.x) << i;
    }
    struct TCase
    {
        int32_t f, b, t;
        int32_t want[3];
    } cases[] = {{3, 0, 2, {3, 0, 2}}, {0, 7, 0, {0, 7, 0}}, {30, 10, 5, {30, 6, 0}}, {-2, 4, -1, {0, 4, 0}}};
    for (const TCase& c : cases)
    {
        first->CreatePlanes(c.f, c.b, c.t);
        int32_t drawn[3] = {0, 0, 0};
        for (int32_t i = 0; i < first->PlaneCount(); ++i)
            ++drawn[first->Plane(i).type];
        for (int32_t type = 0; type < 3; ++type)
        {
            EXPECT_EQ(drawn[type], c.want[type]) << c.f << " " << c.b << " " << c.t << " type " << type;
            EXPECT_EQ(first->TypeCount(type), c.want[type]) << c.f << " " << c.b << " " << c.t << " type " << type;
        }
    }
}

// A shot-down plane is hidden and counted off its type once; it reports where it was. A new
// take-off replaces every plane and retires the old models.
TEST_F(ReprAirGroup, RemovePlaneHidesItAndCountsItOffOnce)
{
    CRepr_AirGroup* group = Group();
    ASSERT_NE(group, nullptr);
    group->CreatePlanes(2, 3, 0);
    const int32_t type = group->Plane(1).type;
    const int32_t before = group->TypeCount(type);
    TVec3 where;
    group->RemovePlane(1, &where);
    EXPECT_EQ(group->TypeCount(type), before - 1);
    EXPECT_FLOAT_EQ(where.x, group->Plane(1).position.x);
    EXPECT_FLOAT_EQ(where.z, 2000.0f);
    EXPECT_EQ(group->Plane(1).alive, 0);
    EXPECT_EQ(group->Plane(1).model->Visual()->visible, 0);
    group->RemovePlane(1, nullptr);
    group->RemovePlane(-1, nullptr);
    group->RemovePlane(5, nullptr);
    EXPECT_EQ(group->TypeCount(type), before - 1) << "a plane falls once; no plane beyond the list";

    const CVI_Obj3D* old = group->Plane(0).model->Visual();
    ASSERT_NE(old, nullptr);
    group->CreatePlanes(1, 0, 0);
    EXPECT_EQ(group->PlaneCount(), 1);
    EXPECT_EQ(old->dead, 1) << "the old models are retired";
}

// Disabled, no plane shows; enabled again, only the living ones do.
TEST_F(ReprAirGroup, SetEnabledShowsOnlyLivingPlanes)
{
    CRepr_AirGroup* group = Group();
    ASSERT_NE(group, nullptr);
    group->CreatePlanes(3, 0, 0);
    group->RemovePlane(0, nullptr);
    group->SetEnabled(0);
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(group->Plane(i).model->Visual()->visible, 0) << i;
    group->SetEnabled(1);
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(group->Plane(i).model->Visual()->visible, i == 0 ? 0 : 1) << i;
}

// A plane type whose entry fades (its aspect's FADE) fades its planes out over a second when the
// group goes out of sight and back in when it returns, as the other looks do; a type without it
// switches at once, and a plane shot down vanishes at once whatever its type.
TEST_F(ReprAirGroup, FadingTypesFadeTheirPlanesInAndOutAndAShotDownPlaneVanishes)
{
    CEnt* owner = Shown(".AIRGROUP { .FIGHTERS { .MODEL3D \"040_Fighter\" .FADE YES } "
                        ".BOMBERS { .MODEL3D \"041_Bomber\" } .TRANSPORTERS { .MODEL3D \"042_Transport\" } }");
    ASSERT_NE(owner, nullptr);
    CRepr_AirGroup* group = SlotAs<CRepr_AirGroup>(*owner, RSLOT_AIRGROUP);
    EXPECT_EQ(group->TypeInfo(0).fade, 1);
    EXPECT_EQ(group->TypeInfo(1).fade, 0);
    group->CreatePlanes(3, 3, 0);
    int32_t fighter = -1, bomber = -1;
    for (int32_t i = 0; i < group->PlaneCount(); ++i)
        (group->Plane(i).type == 0 ? fighter : bomber) = i;
    ASSERT_GE(fighter, 0);
    ASSERT_GE(bomber, 0);
    CVI_Obj3D& faded = *group->Plane(fighter).model->Visual();
    CVI_Obj3D& switched = *group->Plane(bomber).model->Visual();
    ASSERT_EQ(faded.visible, 1);

    g_frameClock.totalSeconds = 50.0f;
    group->SetEnabled(0);
    EXPECT_EQ(faded.fade.fading, 1) << "the fighter fades out";
    EXPECT_FLOAT_EQ(faded.fade.to, 0.0f);
    EXPECT_FLOAT_EQ(faded.fade.duration, 1.0f);
    EXPECT_EQ(faded.visible, 1) << "still drawn while it fades";
    EXPECT_EQ(switched.fade.fading, 0);
    EXPECT_EQ(switched.visible, 0) << "the bomber is gone at once";
    group->ApplyVisibility();
    EXPECT_EQ(faded.fade.fading, 1) << "the next frame does not start the fade again";
    EXPECT_FLOAT_EQ(faded.fade.startTime, 50.0f);
    g_frameClock.totalSeconds = 51.5f;
    faded.StepFade();
    EXPECT_EQ(faded.visible, 0) << "hidden once its second is over";

    group->SetEnabled(1);
    EXPECT_EQ(faded.fade.fading, 1) << "the fighter fades back in";
    EXPECT_FLOAT_EQ(faded.fade.to, 1.0f);
    EXPECT_EQ(faded.visible, 1);
    EXPECT_EQ(switched.visible, 1);

    ASSERT_EQ(faded.fade.fading, 1);
    group->RemovePlane(fighter, nullptr);
    EXPECT_EQ(faded.visible, 0) << "shot down in the middle of its fade: gone at once";
    EXPECT_EQ(faded.fade.fading, 0);
    g_frameClock = TFrameClock{};
}

// In a manoeuvre each plane flies the scaled path from the key frames by game time while gliding
// from its slot to the mirrored slot; a mirrored manoeuvre flies the same path reflected across
// the heading with the turns reversed.
TEST_F(ReprAirGroup, ManoeuvresFollowTheKeyFramesAndMirrorAcrossTheHeading)
{
    CRepr_AirGroup* plain = Group();
    CRepr_AirGroup* mirrored = Group();
    ASSERT_TRUE(plain && mirrored);
    At(100.0f);
    plain->CreatePlanes(4, 0, 0);
    mirrored->CreatePlanes(4, 0, 0);
    SimRandom().Seed(7);
    plain->StartManoeuvres(0, 0);
    SimRandom().Seed(7);
    mirrored->StartManoeuvres(0, 1);
    const float frame = 3.0f * 300.0f / 48.0f;
    for (int32_t k : {0, 1, 4, 8, 11, 15})
    {
        SCOPED_TRACE(k);
        At(100.0f + frame * static_cast<float>(k) + 0.001f);
        plain->UpdatePlanes();
        mirrored->UpdatePlanes();
        const float glide = (frame * static_cast<float>(k) + 0.001f) / 300.0f;
        for (int32_t i = 0; i < 4; ++i)
        {
            const CRepr_AirGroup::TPlane& a = plain->Plane(i);
            const CRepr_AirGroup::TPlane& b = mirrored->Plane(i);
            ASSERT_EQ(a.keyFrame, k);
            const TVec2 slot = a.formationOffset;
            const TVec2 along{slot.x * (1.0f - 2.0f * glide), slot.y * (1.0f - 2.0f * glide)};
            EXPECT_NEAR(a.offset.x - along.x, a.pathScale * AirKeyFrame(k).x, 0.2f);
            EXPECT_NEAR(a.offset.y - along.y, a.pathScale * AirKeyFrame(k).y, 0.2f);
            EXPECT_FLOAT_EQ(a.pathScale, b.pathScale);
            EXPECT_GE(a.pathScale, 300.0f);
            EXPECT_LT(a.pathScale, 550.0f);
            EXPECT_NEAR(b.offset.x, a.offset.x, 0.01f);
            EXPECT_NEAR(b.offset.y - along.y, -(a.offset.y - along.y), 0.2f);
            EXPECT_NEAR(b.attitude.z, -a.attitude.z, 1e-5f);
            EXPECT_NEAR(b.attitude.x, -a.attitude.x, 1e-5f);
        }
    }
}

// Half-way through, the planes stand apart in height by their place in the list; at the end each
// has finished, the group reports it, and on the next step the wedge stands as before.
TEST_F(ReprAirGroup, PlanesSpreadInHeightAndFallBackIntoTheWedge)
{
    CRepr_AirGroup* group = Group();
    ASSERT_NE(group, nullptr);
    At(50.0f);
    group->CreatePlanes(2, 2, 2);
    group->StartManoeuvres(2, 0);
    EXPECT_EQ(group->AllFinished(), 0);
    At(200.0f);
    group->UpdatePlanes();
    for (int32_t i = 0; i < 6; ++i)
        EXPECT_NEAR(group->Plane(i).position.z, 2000.0f + static_cast<float>(i - 3) * 150.0f * 0.5f, 0.05f) << i;
    EXPECT_NEAR(group->FlightAltitude(), 2000.0f + 2.0f * 150.0f * 0.5f, 0.05f) << "the last plane's height";

    At(350.0f);
    group->UpdatePlanes();
    EXPECT_EQ(group->AllFinished(), 1);
    EXPECT_EQ(group->finished, 6);
    EXPECT_FLOAT_EQ(group->FlightAltitude(), 2000.0f);
    for (int32_t i = 0; i < 6; ++i)
        EXPECT_EQ(group->Plane(i).manoeuvring, 0) << i;
    At(350.05f);
    group->UpdatePlanes();
    for (int32_t i = 0; i < 6; ++i)
    {
        const CRepr_AirGroup::TPlane& plane = group->Plane(i);
        EXPECT_FLOAT_EQ(plane.offset.x, plane.formationOffset.x) << i;
        EXPECT_FLOAT_EQ(plane.attitude.z, 0.0f) << i;
        EXPECT_FLOAT_EQ(plane.position.z, 2000.0f) << i;
    }
    group->StartManoeuvres(4, 0);
    group->StartManoeuvres(-1, 0);
    EXPECT_EQ(group->AllFinished(), 1) << "no manoeuvre outside the table starts";
}

// Saved mid-manoeuvre and read into a fresh group, the planes fly on exactly as the originals.
TEST_F(ReprAirGroup, AGroupSavedMidManoeuvreFliesOnTheSame)
{
    CRepr_AirGroup* group = Group();
    CRepr_AirGroup* copy = Group();
    ASSERT_TRUE(group && copy);
    At(10.0f);
    group->CreatePlanes(3, 2, 1);
    group->StartManoeuvres(1, 1);
    At(77.0f);
    group->UpdatePlanes();
    group->RemovePlane(2, nullptr);
    CSaveStream out;
    ASSERT_EQ(out.OpenWrite("A.DAT", "", SIDE_ALLIES), 0);
    group->Save(out);
    ASSERT_EQ(out.Close(), 0);
    CSaveStream in;
    ASSERT_EQ(in.OpenRead("A.DAT"), 0);
    copy->Load(in);
    ASSERT_FALSE(in.Failed());
    for (float t : {77.0f, 190.0f, 400.0f})
    {
        At(t);
        group->UpdatePlanes();
        copy->UpdatePlanes();
        ASSERT_EQ(copy->PlaneCount(), 6);
        for (int32_t i = 0; i < 6; ++i)
        {
            EXPECT_EQ(copy->Plane(i).type, group->Plane(i).type) << t << " " << i;
            EXPECT_EQ(copy->Plane(i).alive, group->Plane(i).alive) << t << " " << i;
            EXPECT_FLOAT_EQ(copy->Plane(i).position.x, group->Plane(i).position.x) << t << " " << i;
            EXPECT_FLOAT_EQ(copy->Plane(i).position.y, group->Plane(i).position.y) << t << " " << i;
            EXPECT_FLOAT_EQ(copy->Plane(i).position.z, group->Plane(i).position.z) << t << " " << i;
            EXPECT_EQ(copy->Plane(i).model->Visual()->visible, group->Plane(i).alive) << t << " " << i;
        }
        for (int32_t type = 0; type < 3; ++type)
            EXPECT_EQ(copy->TypeCount(type), group->TypeCount(type));
        EXPECT_EQ(copy->AllFinished(), group->AllFinished()) << t;
    }
}

// A record with more planes than the wedge holds, a type or manoeuvre outside its table, a key
// frame outside its manoeuvre or a flag other than 0 or 1 fails the stream and leaves the planes
// as they were.
TEST_F(ReprAirGroup, DamagedRecordsFailAndKeepThePlanes)
{
    CRepr_AirGroup* group = Group();
    ASSERT_NE(group, nullptr);
    group->CreatePlanes(1, 1, 0);
    group->StartManoeuvres(0, 0);
    struct TCase
    {
        const char* what;
        uint32_t planes, type, manoeuvre, keyFrame;
        uint8_t alive;
    } cases[] = {{"37 planes", 37, 0, 0, 0, 1},
                 {"type 3", 1, 3, 0, 0, 1},
                 {"manoeuvre 4", 1, 0, 4, 0, 1},
                 {"a key frame of another manoeuvre", 1, 0, 1, 3, 1},
                 {"the closing key frame", 1, 0, 0, 16, 1},
                 {"alive 2", 1, 0, 0, 0, 2}};
    const auto write = [&group](const TCase& c)
    {
        CSaveStream out;
        if (out.OpenWrite("D.DAT", "", SIDE_ALLIES) != 0)
            return false;
        group->CRepr::Save(out);
        out.WriteMarker();
        out.WriteU32(c.planes);
        out.WriteF32(2000.0f);
        for (const char* model : {"040_FIGHTER", "041_BOMBER", "042_TRANSPORT"})
        {
            out.WriteMarker();
            out.WriteString(model);
            out.WriteMarker();
        }
        out.WriteU32(0);
        out.WriteU8(0);
        out.WriteU8(1);
        for (uint32_t p = 0; p < std::min(c.planes, 36u); ++p)
        {
            out.WriteMarker();
            out.WriteU32(c.type);
            for (int32_t f = 0; f < 7; ++f) // slot, offset, attitude
                out.WriteF32(0.0f);
            out.WriteU8(1);
            out.WriteU8(0);
            out.WriteU8(c.alive);
            out.WriteU32(c.manoeuvre);
            out.WriteU32(c.keyFrame);
            out.WriteF32(300.0f); // path scale
            out.WriteU8(0);
            for (int32_t f = 0; f < 16; ++f) // times, glide offsets, attitudes, durations
                out.WriteF32(1.0f);
            out.WriteMarker();
        }
        out.WriteMarker();
        return out.Close() == 0;
    };
    for (const TCase& c : cases)
    {
        ASSERT_TRUE(write(c));
        CSaveStream in;
        ASSERT_EQ(in.OpenRead("D.DAT"), 0);
        group->Load(in);
        EXPECT_TRUE(in.Failed()) << c.what;
        EXPECT_EQ(group->PlaneCount(), 2) << c.what;
        EXPECT_EQ(group->Plane(0).manoeuvring, 1) << c.what;
        EXPECT_NE(group->Plane(0).model->Visual(), nullptr) << c.what;
    }
    ASSERT_TRUE(write({"a sound record", 1, 2, 3, 140, 1}));
    CSaveStream in;
    ASSERT_EQ(in.OpenRead("D.DAT"), 0);
    group->Load(in);
    EXPECT_FALSE(in.Failed());
    ASSERT_EQ(group->PlaneCount(), 1);
    EXPECT_EQ(group->Plane(0).type, 2);
    EXPECT_EQ(group->TypeCount(2), 1);
    EXPECT_EQ(group->TypeCount(0), 0);
}
} // namespace
