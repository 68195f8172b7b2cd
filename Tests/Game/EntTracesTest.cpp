// The entities page: which entities it writes about ("Only selected"), where (under each one's
// point on the screen, none off it) and what its options add: the general lines and the mine
// fields' radius and density.
#include "Game/EntTraces.h"

#include "Base/NameTables.h"
#include "Base/Node.h"
#include "DevTools/DebugDrawMgr.h"
#include "Game/Ent/Ent.h"
#include "Game/Ent/EntKinds.h"
#include "Game/Ent/GE_Minefield.h"

#include <gtest/gtest.h>

#include <list>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Holds two mine fields alike in all but their x, 100 and 5000. On the 1000 wide screen used by
// Draw only the first is in view.
class EntTraces : public testing::Test
{
protected:
    EntTraces()
    {
        // Set before the first entity is made, because nodes take their ids from the registry.
        g_pNodeRegistry = &registry;
        InitNameTables();
        EXPECT_EQ(debug.CreateTraces(nullptr), 0);
        for (float x : {100.0f, 5000.0f})
        {
            auto field = std::make_unique<CEnt>();
            field->kind = ENT_MINEFIELD;
            field->name = "Field";
            field->position = {x, 200.0f, 0.0f};
            auto rules = std::make_unique<CGE_Minefield>();
            // A plain pointer back to the entity that will own these rules. It stays valid because
            // moving the unique_ptr into the list does not move the entity.
            rules->owner = field.get();
            rules->fieldRadius = 150.0f;
            rules->density = 0.8f;
            field->gameEntity = std::move(rules);
            entities.push_back(std::move(field));
        }
    }
    ~EntTraces() override
    {
        // The members outlive this body, so without the clear the entities would be destroyed
        // after the global is already null.
        entities.clear();
        g_pNodeRegistry = nullptr;
    }

    // The page's texts with the world's x and y as the screen's, on a 1000 x 1000 screen.
    std::vector<TDebugText> Draw()
    {
        // Drops the texts of an earlier call, so a test can draw twice and count only the last
        // result.
        debug.ClearFrame();
        DrawEntitiesTrace(
            debug, entities,
            [](const TVec3& point, float& x, float& y)
            {
                x = point.x;
                y = point.y;
                // Each point counts as projected, which leaves the screen size alone to rule out
                // the field at x 5000.
                return true;
            },
            1000, 1000);
        return debug.Texts();
    }

    CNodeRegistry registry;
    CDebugDrawMgr debug;
    std::list<std::unique_ptr<CEnt>> entities;
};

TEST_F(EntTraces, MineFieldsOnTheScreenShowTheirRadiusAndDensityOnceTheOptionIsOn)
{
    // Neither field is selected, and this option starts switched on, so it would hide both.
    debug.SetOption(ENTOPT_ONLY_SELECTED, 0);
    EXPECT_TRUE(Draw().empty()) << "no option on: nothing";
    debug.SetOption(ENTOPT_MINEFIELDS, 1);
    const std::vector<TDebugText> texts = Draw();
    ASSERT_EQ(texts.size(), 1u) << "the field off the screen writes nothing";
    EXPECT_EQ(texts[0].text, "Radius: 150 Density:  0.80");
    // The point is (100, 200) and the text starts 12 further on each axis: 112 and 212.
    EXPECT_EQ(texts[0].x, 112) << "right of and below its point";
    EXPECT_EQ(texts[0].y, 212);
}

TEST_F(EntTraces, OnlySelectedKeepsToTheSelectionAndGeneralInfoComesFirst)
{
    debug.SetOption(ENTOPT_MINEFIELDS, 1);
    debug.SetOption(ENTOPT_GENERAL, 1);
    ASSERT_TRUE(debug.Option(ENTOPT_ONLY_SELECTED)) << "on by default";
    EXPECT_TRUE(Draw().empty()) << "nothing selected";
    // The front entity is the field at x 100, the one on the screen.
    entities.front()->selected = 1;
    const std::vector<TDebugText> texts = Draw();
    ASSERT_EQ(texts.size(), 3u);
    // rfind from position 0 finds only a match at the very start, so this tests the prefix and
    // leaves the id open.
    EXPECT_EQ(texts[0].text.rfind("Field (ID ", 0), 0u) << texts[0].text;
    EXPECT_EQ(texts[1].text.rfind("Type: MINEFIELD", 0), 0u) << texts[1].text;
    EXPECT_EQ(texts[2].text, "Radius: 150 Density:  0.80");
    EXPECT_EQ(texts[2].y, texts[0].y + 30) << "one under the other";
}
} // namespace
