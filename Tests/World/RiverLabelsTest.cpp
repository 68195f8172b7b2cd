// The rivers' name labels: one anchor per on-screen stretch of a river (its middle when wholly in
// view, none when out of it), the labels reconciled with more, as many or fewer anchors than
// before, their glide towards their anchors (steps, jumps, arrivals and merges), and their texts.
#include "Graphics/World/RiverLabels.h"
#include "../Graphics/DrawBlockRecorder.h"
#include "Graphics/Font.h"
#include "Graphics/Visual2D.h"
#include "Graphics/World/River.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
// A screen of 100 x 100 pixels over the world square 0..1000 (a pixel is 10 units), the frustum's
// answer given.
TRiverView ViewOf(int sphere)
{
    TRiverView view;
    view.sphereTest = [sphere](const TVec3&, float) { return sphere; };
    view.project = [](const TVec3& p, float& x, float& y)
    {
        x = p.x / 10.0f;
        y = p.y / 10.0f;
        return true;
    };
    view.width = view.height = 100.0f;
    return view;
}

// A river of 50-unit-wide sections through the centre-line points given.
std::unique_ptr<TRiver> RiverThrough(const std::vector<TVec2>& line, const char* name = "")
{
    TRiverRecord record;
    record.name = name;
    for (const TVec2& p : line)
    {
        record.banks.push_back({p.x, p.y + 25.0f});
        record.banks.push_back({p.x, p.y - 25.0f});
    }
    auto river = std::make_unique<TRiver>();
    EXPECT_EQ(river->Read(record, 0, {}), 0);
    return river;
}

TEST(RiverAnchors, ARiverInViewHasOneAnchorAtItsMiddleAndOneOutOfViewNone)
{
    const std::unique_ptr<TRiver> river = RiverThrough({{100, 500}, {300, 500}, {900, 500}});
    const std::vector<TRiverAnchor> inside = FindRiverAnchors(*river, ViewOf(1));
    ASSERT_EQ(inside.size(), 1u);
    EXPECT_FLOAT_EQ(inside[0].position.x, 500.0f);
    EXPECT_FLOAT_EQ(inside[0].heading, 0.0f);
    EXPECT_TRUE(FindRiverAnchors(*river, ViewOf(2)).empty());
}

TEST(RiverAnchors, HeadingsLieInMinusPiToPi)
{
    const std::unique_ptr<TRiver> west = RiverThrough({{900, 500}, {100, 500}});
    const std::vector<TRiverAnchor> anchors = FindRiverAnchors(*west, ViewOf(1));
    ASSERT_EQ(anchors.size(), 1u);
    EXPECT_FLOAT_EQ(anchors[0].heading, 3.14159265f) << "due west is +pi, never -pi";
}

// A river that crosses the screen's edge: one anchor per run of on-screen centre-line points.
TEST(RiverAnchors, ARiverThatLeavesAndReentersTheScreenGetsOneAnchorPerStretch)
{
    const std::unique_ptr<TRiver> river =
        RiverThrough({{-500, 200}, {100, 200}, {500, 200}, {1500, 500}, {500, 800}, {100, 800}, {-500, 800}});
    const std::vector<TRiverAnchor> anchors = FindRiverAnchors(*river, ViewOf(0));
    ASSERT_EQ(anchors.size(), 2u);
    // The first stretch: 10 pixels clipped in from the west edge, then 400 units to (500, 200),
    // then 52.2 pixels on towards (1500, 500) before the east edge: 462.2 long, halfway at 231.1,
    // which lies 221.1 units into the stretch's one segment.
    EXPECT_NEAR(anchors[0].position.x, 321.1f, 0.1f);
    EXPECT_FLOAT_EQ(anchors[0].position.y, 200.0f);
    EXPECT_FLOAT_EQ(anchors[0].heading, 0.0f);
    EXPECT_FLOAT_EQ(anchors[1].position.y, 800.0f);
    EXPECT_NEAR(std::fabs(anchors[1].heading), 3.14159265f, 1e-5f);
    // Wholly on screen though the sphere crosses: the middle point.
    const std::unique_ptr<TRiver> small = RiverThrough({{100, 100}, {300, 100}});
    const std::vector<TRiverAnchor> whole = FindRiverAnchors(*small, ViewOf(0));
    ASSERT_EQ(whole.size(), 1u);
    EXPECT_FLOAT_EQ(whole[0].position.x, 200.0f);
}

TRiverAnchor At(float x, float y, float heading = 0.0f)
{
    return {{x, y, 0.0f}, heading};
}

// A river's first label appears at its anchor; the others split off it and glide to theirs.
TEST(RiverLabelSet, TheFirstAnchorsMakeALabelAtTheFirstAndSplitItForTheRest)
{
    CRiverLabels labels;
    labels.Reconcile(0, {At(100, 0, 0.5f), At(900, 0)});
    ASSERT_EQ(labels.Labels(0).size(), 2u);
    EXPECT_FLOAT_EQ(labels.Labels(0)[0].current.x, 100.0f);
    EXPECT_FLOAT_EQ(labels.Labels(0)[0].targetHeading, 0.5f);
    EXPECT_FLOAT_EQ(labels.Labels(0)[1].current.x, 100.0f);
    EXPECT_FLOAT_EQ(labels.Labels(0)[1].target.x, 900.0f);
}

// More anchors: each takes its nearest label; one whose nearest is taken splits a new label off it.
TEST(RiverLabelSet, MoreAnchorsTakeTheirNearestLabelsOrSplitThem)
{
    CRiverLabels labels;
    labels.Reconcile(0, {At(500, 0)});
    labels.Reconcile(0, {At(400, 0), At(450, 0), At(5000, 0)});
    const std::vector<TRiverLabel>& now = labels.Labels(0);
    ASSERT_EQ(now.size(), 3u);
    EXPECT_FLOAT_EQ(now[0].target.x, 400.0f);
    for (const TRiverLabel& label : now)
    {
        EXPECT_FLOAT_EQ(label.current.x, 500.0f) << "the split labels start where the old one stands";
        EXPECT_EQ(label.arrived, 0);
    }
    EXPECT_FLOAT_EQ(now[1].target.x, 450.0f);
    EXPECT_FLOAT_EQ(now[2].target.x, 5000.0f);
}

TEST(RiverLabelSet, AsManyAnchorsRetargetTheLabelsInOrder)
{
    CRiverLabels labels;
    labels.Reconcile(0, {At(100, 0), At(900, 0)});
    labels.Reconcile(0, {At(950, 0, 1.0f), At(50, 0)});
    const std::vector<TRiverLabel>& now = labels.Labels(0);
    ASSERT_EQ(now.size(), 2u);
    EXPECT_FLOAT_EQ(now[0].target.x, 950.0f) << "the first anchor's label goes to the first anchor";
    EXPECT_FLOAT_EQ(now[0].targetHeading, 1.0f);
    EXPECT_FLOAT_EQ(now[1].target.x, 50.0f);
}

TEST(RiverLabelSet, FewerAnchorsTakeEveryLabelToItsNearest)
{
    CRiverLabels labels;
    labels.Reconcile(0, {At(100, 0), At(300, 0), At(900, 0)});
    labels.Move(10.0f);
    labels.Reconcile(0, {At(150, 0), At(1000, 0)});
    const std::vector<TRiverLabel>& now = labels.Labels(0);
    ASSERT_EQ(now.size(), 3u) << "several labels may share an anchor";
    EXPECT_FLOAT_EQ(now[0].target.x, 150.0f);
    EXPECT_FLOAT_EQ(now[1].target.x, 150.0f);
    EXPECT_FLOAT_EQ(now[2].target.x, 1000.0f);
    labels.Reconcile(0, {});
    EXPECT_TRUE(labels.Labels(0).empty()) << "no anchor: no label";
    EXPECT_TRUE(labels.Anchors(0).empty());
}

TEST(RiverLabelSet, LabelsGlideATenthOfTheWayASixtiethOfASecond)
{
    CRiverLabels labels;
    labels.Reconcile(0, {At(0, 0)});
    labels.Reconcile(0, {At(1000, 0)});
    labels.Move(0.0f); // at least one step
    EXPECT_FLOAT_EQ(labels.Labels(0)[0].current.x, 100.0f);
    labels.Move(2.0f / 60.0f + 0.001f); // two steps
    EXPECT_NEAR(labels.Labels(0)[0].current.x, 1000.0f - 900.0f * 0.81f, 0.01f);
    EXPECT_EQ(labels.Labels(0)[0].arrived, 0);
    labels.Move(1.0f);
    EXPECT_EQ(labels.Labels(0)[0].arrived, 1) << "within 100 units";
}

TEST(RiverLabelSet, AFarLabelJumpsUnlessItsAnchorHasAnother)
{
    CRiverLabels labels;
    labels.Reconcile(0, {At(0, 0)});
    labels.Reconcile(0, {At(50000, 0)});
    labels.Move(0.016f);
    ASSERT_EQ(labels.Labels(0).size(), 1u);
    EXPECT_FLOAT_EQ(labels.Labels(0)[0].current.x, 50000.0f);
    EXPECT_EQ(labels.Labels(0)[0].arrived, 1);

    CRiverLabels shared;
    shared.Reconcile(0, {At(0, 0), At(100000, 0)});
    shared.Move(0.016f);              // the split label jumps to its far anchor
    shared.Reconcile(0, {At(50, 0)}); // both labels now head for one anchor; the far one goes
    shared.Move(0.016f);
    ASSERT_EQ(shared.Labels(0).size(), 1u);
    EXPECT_NEAR(shared.Labels(0)[0].current.x, 5.0f, 1e-4f);
}

TEST(RiverLabelSet, LabelsThatArriveAtOneAnchorMergeIntoOne)
{
    CRiverLabels labels;
    labels.Reconcile(0, {At(0, 0), At(300, 0)});
    labels.Reconcile(0, {At(150, 0)});
    labels.Move(1.0f);
    ASSERT_EQ(labels.Labels(0).size(), 1u);
    EXPECT_EQ(labels.Labels(0)[0].arrived, 1);
}

TEST(RiverLabelSet, EachRiverKeepsItsOwnLabels)
{
    std::vector<std::unique_ptr<TRiver>> rivers;
    rivers.push_back(RiverThrough({{100, 100}, {300, 100}}));
    rivers.push_back(RiverThrough({{100, 700}, {900, 700}}));
    CRiverLabels labels;
    labels.UpdateVisibility(rivers, ViewOf(1));
    ASSERT_EQ(labels.Labels(0).size(), 1u);
    ASSERT_EQ(labels.Labels(1).size(), 1u);
    EXPECT_FLOAT_EQ(labels.Labels(1)[0].current.x, 500.0f);
    labels.UpdateVisibility(rivers, ViewOf(2));
    EXPECT_TRUE(labels.Labels(0).empty());
    EXPECT_TRUE(labels.Labels(1).empty());
}
// Each label shown is a text of its river's name ("RIVER" for none) in the label colour at its
// projected point; the pool keeps its texts, hiding those no label uses or all when switched off.
TEST(RiverLabelTexts, EachLabelIsATextOfItsRiversNameAndUnusedTextsAreHidden)
{
    GraphicsTest::CRecordingDevice recorder;
    CDrawBlockMgr blocks(
        recorder, [](int32_t) -> const CFont* { return nullptr; }, nullptr);
    std::vector<std::unique_ptr<TRiver>> rivers;
    rivers.push_back(RiverThrough({{100, 100}, {300, 100}}, "Lisonne"));
    rivers.push_back(RiverThrough({{100, 700}, {900, 700}}));
    CRiverLabels labels;
    labels.UpdateVisibility(rivers, ViewOf(1));
    labels.Draw(rivers, ViewOf(1), true, &blocks);
    ASSERT_EQ(labels.TextCount(), 2u);
    EXPECT_EQ(labels.Text(0)->Text(), "Lisonne");
    EXPECT_EQ(labels.Text(1)->Text(), "RIVER");
    EXPECT_EQ(labels.Text(1)->Color(), 0xB2161E96u) << "A 178, R 22, G 30, B 150";
    EXPECT_EQ(labels.Text(1)->Position().x, 50);
    EXPECT_EQ(labels.Text(1)->Position().y, 70);
    EXPECT_TRUE(labels.Text(0)->Visible() && labels.Text(1)->Visible());

    labels.Draw(rivers, ViewOf(1), false, &blocks);
    EXPECT_FALSE(labels.Text(0)->Visible() || labels.Text(1)->Visible()) << "switched off";

    rivers[0]->centre = {5000.0f, 5000.0f, 0.0f};
    TRiverView view = ViewOf(1);
    view.sphereTest = [](const TVec3& centre, float) { return centre.x > 1000.0f ? 2 : 1; };
    labels.UpdateVisibility(rivers, view);
    labels.Draw(rivers, view, true, &blocks);
    ASSERT_EQ(labels.TextCount(), 2u) << "the pool keeps its texts";
    EXPECT_EQ(labels.Text(0)->Text(), "RIVER") << "the one label left takes the first text";
    EXPECT_TRUE(labels.Text(0)->Visible());
    EXPECT_FALSE(labels.Text(1)->Visible());
}
} // namespace
