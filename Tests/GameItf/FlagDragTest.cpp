// A player drags a move flag on the map: the frames of input go through the interface input
// manager as a player's do (the selection and the unit panel are offered them first), the queue
// of the battalion hears its flag's click area, and the order it submits, once executed, moves
// the battalion's goal. The click areas are seen straight down, one pixel a map unit; the
// pointer's ground under a pixel is ten map units a pixel.
#include "../World/RecordingWorldDevice.h"
#include "Game/Ent/Brain/CCC_UnitPlayer.h"
#include "Graphics/Visual/VI_MoveArrow.h"
#include "Graphics/World/GRWorld.h"
#include "Graphics/World/TerrainHeights.h"
#include "MapCamera.h"
#include "MapInputFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
using MapInputTest::kPixelSpan;

class FlagDrag : public MapInputTest::MapInputStage
{
protected:
    void SetUp() override
    {
        MapInputStage::SetUp();
        TestSupport::InitMapCamera(m_camera, m_setup);
        m_graphics = std::make_unique<CGRWorld>(m_device, m_camera, m_setup);
        // The flags need no ground mesh: the graphic world is built without the heights.
        const CTerrainHeights* heights = g_pTerrainHeights;
        g_pTerrainHeights = nullptr;
        const int result = m_graphics->Init();
        g_pTerrainHeights = heights;
        ASSERT_EQ(result, 0);
        queue = dynamic_cast<CCC_UnitPlayer*>(unit->brain->commandCtr.get());
        ASSERT_NE(queue, nullptr) << "an Allied battalion shows its queue to the Allied player";
        queue->SetVisible(true);
    }
    void TearDown() override
    {
        // The flags' visuals go with the graphic world.
        unit->brain->commandCtr->Clear();
        m_graphics.reset();
        MapInputStage::TearDown();
    }

    // The unit is ordered to move to a point, as the game executes a player's MOVE; its flag is drawn.
    void MoveTo(float x, float y, uint8_t append = 0)
    {
        TOD_Command move = *NewCmdMove(static_cast<uint32_t>(unit->Id()), x, y, 1, 0);
        move.sequence = ++m_sequence;
        move.append = append;
        unit->brain->ReceiveOrder(move);
        DrawFlags();
    }
    void DrawFlags()
    {
        for (const TCommandFlag& flag : queue->Flags())
            if (flag.visual)
                flag.visual->PrepareRender();
    }
    // A frame with the left button pressed, held and moved, or let go, the cursor at a pixel.
    void Press(TPointI at) { Frame(at.x, at.y, 0, false, true, {TRawInputEvent{RAWINPUT_DOWN, KEY_BUTTON_1, 0}}); }
    void Hold(TPointI at)
    {
        pointer.cursor = at;
        Frame(at.x, at.y, 0, true);
    }
    void Release(TPointI at)
    {
        pointer.cursor = at;
        Frame(at.x, at.y, 0, false, false, {TRawInputEvent{RAWINPUT_UP, KEY_BUTTON_1, 0}});
    }
    // The orders submitted of a command code.
    std::vector<TOD_Command> OrdersOf(uint32_t code) const
    {
        std::vector<TOD_Command> out;
        for (const TOD_Command& order : Orders())
            if (order.command == code)
                out.push_back(order);
        return out;
    }

    CCC_UnitPlayer* queue = nullptr;

private:
    WorldTest::CRecordingWorldDevice m_device;
    CCamera m_camera;
    std::unique_ptr<CGRWorld> m_graphics;
    uint32_t m_sequence = 100;
};

TEST_F(FlagDrag, DraggingTheMoveFlagByItsHeadGivesTheUnitANewGoal)
{
    // The unit stands at (10000, 10000); its flag's head points east at (11000, 10000).
    MoveTo(11000.0f, 10000.0f);
    ASSERT_EQ(queue->Flags().size(), 1u);
    const uint32_t sequence = queue->Commands().front()->sequence;
    const TPointI head{10980, 10000};
    const TPointI away{1200, 1100}; // the ground at (12000, 11000)

    Press(head);
    EXPECT_EQ(selection->GetSingleEntity(), unit) << "pressing a unit's flag selects the unit";
    Hold({head.x + 2, head.y});
    EXPECT_EQ(input.DragOwner(), queue->Id()) << "the flag's area takes the first button's drag";
    Hold(away);
    DrawFlags();
    auto* line = static_cast<CVI_MoveArrow*>(queue->Flags()[0].visual);
    EXPECT_FLOAT_EQ(line->End().x, away.x * kPixelSpan) << "the flag follows the mouse";
    EXPECT_TRUE(OrdersOf(CMD_MODIFY_MOVE_COMM).empty()) << "nothing is ordered before the flag is let go";
    Release(away);

    const std::vector<TOD_Command> changes = OrdersOf(CMD_MODIFY_MOVE_COMM);
    ASSERT_EQ(changes.size(), 1u);
    const TOD_Command& change = changes[0];
    EXPECT_EQ(change.entity, static_cast<uint32_t>(unit->Id()));
    EXPECT_EQ(change.moveOption, sequence);
    EXPECT_FLOAT_EQ(change.position[0], 12000.0f);
    EXPECT_FLOAT_EQ(change.position[1], 11000.0f);
    EXPECT_TRUE(OrdersOf(CMD_MOVE).empty()) << "the drag gave no order of its own through the panel";

    // The game executes the order: the move's goal is the new point and the unit heads there.
    unit->brain->ReceiveOrder(change);
    ASSERT_EQ(queue->Count(), 1u);
    EXPECT_FLOAT_EQ(queue->Commands().front()->position[0], 12000.0f);
    EXPECT_FLOAT_EQ(queue->Commands().front()->position[1], 11000.0f);
    EXPECT_FLOAT_EQ(Brain(*unit).state.destination.x, 12000.0f) << "the head restarts toward the new goal";
    EXPECT_FLOAT_EQ(Brain(*unit).state.destination.y, 11000.0f);
}

TEST_F(FlagDrag, AnAppendedMovesFlagChangesThatMoveAloneAndTheNextLineFollowsIt)
{
    MoveTo(11000.0f, 10000.0f);
    MoveTo(11000.0f, 11000.0f, 1);
    ASSERT_EQ(queue->Flags().size(), 2u);
    const TPointI secondHead{11000, 10980};
    const TPointI away{1150, 1120};

    Press(secondHead);
    Hold({secondHead.x, secondHead.y + 2});
    Hold(away);
    Release(away);
    const std::vector<TOD_Command> changes = OrdersOf(CMD_MODIFY_MOVE_COMM);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].moveOption, queue->Commands().back()->sequence);
    unit->brain->ReceiveOrder(changes[0]);
    EXPECT_FLOAT_EQ(queue->Commands().front()->position[0], 11000.0f) << "the head keeps its goal";
    EXPECT_FLOAT_EQ(queue->Commands().back()->position[0], 11500.0f);
    EXPECT_FLOAT_EQ(queue->Commands().back()->position[1], 11200.0f);
}
} // namespace
