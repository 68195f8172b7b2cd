// A regiment's deploy graph as its panel answers it: the leader at the origin and each battalion
// at its formation slot.
#include "Game/Ent/EntKinds.h"
#include "Interface/DeployGraphLayout.h"

#include <gtest/gtest.h>

TEST(DeployGraphRecord, BattalionsStandAtTheirFormationSlots)
{
    TItfDeployGraph graph;
    FillDeployGraph(0, 4, graph);
    EXPECT_EQ(graph.formation, 0);
    ASSERT_EQ(graph.count, 4);
    EXPECT_EQ(graph.slots[0].x, 0.0f);
    EXPECT_EQ(graph.slots[0].y, 0.0f);
    for (int32_t slot = 1; slot < 4; ++slot)
    {
        const TVec2 expected = GetFormationSlotOffset(0, slot, ENT_BATTALION);
        EXPECT_EQ(graph.slots[slot].x, expected.x) << slot;
        EXPECT_EQ(graph.slots[slot].y, expected.y) << slot;
    }
    EXPECT_EQ(graph.slots[2].x, -275.0f);
    EXPECT_EQ(graph.slots[2].y, -275.0f);
}

TEST(DeployGraphRecord, MemberCountIsHeldToARegiment)
{
    TItfDeployGraph graph;
    FillDeployGraph(3, 9, graph);
    EXPECT_EQ(graph.count, 4);
    FillDeployGraph(3, 0, graph);
    EXPECT_EQ(graph.count, 1);
}
