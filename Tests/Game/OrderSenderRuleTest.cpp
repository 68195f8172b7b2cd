// The rule that an order of an online turn speaks only for its sender's side: the senders the
// server names in a merged bundle's word, the split of a turn's orders between its two players,
// and which orders each player may give.
#include "Game/OrderSenderRule.h"
#include "Net/TurnSenders.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace
{
// A world of four entities: an Allied battalion, an Axis battalion, a neutral city, and id 99
// naming nothing.
int32_t OrderRuleSideOf(uint32_t id)
{
    static const std::map<uint32_t, int32_t> sides = {{10, SIDE_ALLIES}, {20, SIDE_AXIS}, {30, SIDE_NEUTRAL}};
    const auto found = sides.find(id);
    return found == sides.end() ? -1 : found->second;
}

std::unique_ptr<TOrder> OrderRuleMove(uint32_t entity)
{
    auto move = std::make_unique<TOD_Command>();
    move->command = CMD_MOVE;
    move->entity = entity;
    return move;
}

std::unique_ptr<TOrder> OrderRuleBreak(int32_t slot)
{
    auto order = std::make_unique<TOD_StartBreakTime>();
    order->slot = slot;
    return order;
}

TEST(OrderSenderRule, APlayerGivesOrdersOnlyToItsOwnSidesUnits)
{
    const TOrderSender allies{0, SIDE_ALLIES}, axis{1, SIDE_AXIS};
    struct TCase
    {
        const char* what;
        std::unique_ptr<TOrder> order;
        TOrderSender sender;
        bool taken;
    };
    TCase cases[] = {
        {"own battalion", OrderRuleMove(10), allies, true},
        {"own battalion of the joiner", OrderRuleMove(20), axis, true},
        {"the other side's battalion", OrderRuleMove(10), axis, false},
        {"the creator moving the joiner's", OrderRuleMove(20), allies, false},
        {"a neutral city", OrderRuleMove(30), allies, false},
        {"an id naming nothing", OrderRuleMove(99), allies, false},
        {"an id beyond any entity", OrderRuleMove(0xFFFFFFFFu), axis, false},
        {"own break", OrderRuleBreak(1), axis, true},
        {"a break of nobody", OrderRuleBreak(-1), axis, true},
        {"a break charged to the other player", OrderRuleBreak(0), axis, false},
        {"a change of speed", CreateOrderByType(ORDER_CHANGE_TIME_ZOOM), axis, true},
        {"no sender named", OrderRuleMove(10), TOrderSender{}, false},
        {"a sender beyond the fighting sides", OrderRuleMove(30), TOrderSender{1, SIDE_NEUTRAL}, false},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string refused = CheckOrderSender(*c.order, c.sender, OrderRuleSideOf);
        EXPECT_EQ(refused.empty(), c.taken) << refused;
    }
    EXPECT_EQ(CheckOrderSender(*OrderRuleMove(10), axis, OrderRuleSideOf), "unit 10 is of side 0");
    EXPECT_EQ(DescribeOrderFrom(*OrderRuleMove(10), axis), "command MOVE for unit 10 from slot 1, side 1");
}

TEST(OrderSenderRule, TheServersWordSplitsATurnBetweenItsPlayers)
{
    TTurnOrders turn;
    for (uint32_t id : {10u, 10u, 20u})
        turn.orders.push_back(OrderRuleMove(id));
    turn.senders = UnpackTurnSenders(PackTurnSenders(2, SIDE_AXIS, SIDE_ALLIES), 3);
    ASSERT_TRUE(turn.senders);
    EXPECT_EQ(OrderSenderOf(turn, 0).slot, 0);
    EXPECT_EQ(OrderSenderOf(turn, 1).side, SIDE_AXIS);
    EXPECT_EQ(OrderSenderOf(turn, 2).slot, 1);
    EXPECT_EQ(OrderSenderOf(turn, 2).side, SIDE_ALLIES);
    turn.senders.reset();
    EXPECT_EQ(OrderSenderOf(turn, 0).slot, -1);

    // A word without the server's mark (a local bundle, an older recording) names nobody, and so
    // does one that gives the creator more orders than the bundle holds.
    EXPECT_FALSE(UnpackTurnSenders(0, 0));
    EXPECT_FALSE(UnpackTurnSenders(35, 3));
    EXPECT_FALSE(UnpackTurnSenders(PackTurnSenders(4, 0, 1), 3));
    const std::optional<TTurnSenders> all = UnpackTurnSenders(PackTurnSenders(3, 1, 0), 3);
    ASSERT_TRUE(all);
    EXPECT_EQ(all->firstCount, 3u);
}
} // namespace
