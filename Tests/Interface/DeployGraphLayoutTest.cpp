// The deploy graph's layout: the members' places scaled into the widget, front at the top, a
// single member centred, and nothing for an empty answer.
#include "Interface/DeployGraphLayout.h"

#include <gtest/gtest.h>

namespace
{
TItfDeployGraph Graph(std::initializer_list<TVec2> slots)
{
    TItfDeployGraph graph;
    graph.formation = 0;
    for (const TVec2& slot : slots)
        graph.slots[graph.count++] = slot;
    return graph;
}
} // namespace

TEST(DeployGraphLayout, MembersAreScaledIntoTheWidgetFrontAtTheTop)
{
    // A leader ahead of three members in a row behind it: 275 m back, 275 m to either side.
    const TItfDeployGraph graph = Graph({{0, 0}, {-275, 0}, {-275, -275}, {-275, 275}});
    const std::vector<TScreenRect> markers = LayoutDeployGraph(graph, {44, 24}, 4);
    ASSERT_EQ(markers.size(), 4u);
    // Room 40 x 20 for a span of 550 x 275: one scale for both, 40 / 550, centred vertically.
    EXPECT_EQ(markers[0], (TScreenRect{20, 0, 4, 4}));
    EXPECT_EQ(markers[1], (TScreenRect{20, 20, 4, 4}));
    EXPECT_EQ(markers[2], (TScreenRect{0, 20, 4, 4}));
    EXPECT_EQ(markers[3], (TScreenRect{40, 20, 4, 4}));
    for (const TScreenRect& m : markers)
    {
        EXPECT_GE(m.x, 0);
        EXPECT_LE(m.x + m.w, 44);
        EXPECT_GE(m.y, 0);
        EXPECT_LE(m.y + m.h, 24);
    }
}

TEST(DeployGraphLayout, ALineOrALoneLeaderIsCentred)
{
    const std::vector<TScreenRect> alone = LayoutDeployGraph(Graph({{0, 0}}), {20, 10}, 4);
    ASSERT_EQ(alone.size(), 1u);
    EXPECT_EQ(alone[0], (TScreenRect{8, 3, 4, 4}));
    const std::vector<TScreenRect> column = LayoutDeployGraph(Graph({{0, 0}, {-100, 0}}), {20, 24}, 4);
    ASSERT_EQ(column.size(), 2u);
    EXPECT_EQ(column[0], (TScreenRect{8, 0, 4, 4}));
    EXPECT_EQ(column[1], (TScreenRect{8, 20, 4, 4}));
}

TEST(DeployGraphLayout, NoMembersOrNoRoomShowNothing)
{
    EXPECT_TRUE(LayoutDeployGraph(TItfDeployGraph{}, {40, 40}, 4).empty());
    EXPECT_TRUE(LayoutDeployGraph(Graph({{0, 0}}), {3, 40}, 4).empty());
    TItfDeployGraph tooMany = Graph({{0, 0}, {-1, 0}});
    tooMany.count = 1000;
    EXPECT_EQ(LayoutDeployGraph(tooMany, {40, 40}, 4).size(), static_cast<size_t>(kDeployGraphMaxSlots));
}
