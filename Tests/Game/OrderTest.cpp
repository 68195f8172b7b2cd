/*
 * Checks how orders turn into bytes and back, and how a list of orders is packed into a bundle and
 * unpacked. Factories build the orders, BytesOf writes them and ReadBack parses them, so most
 * tests compare whole byte vectors and a few poke bytes at fixed offsets. One table of orders with
 * their expected sizes drives both the round-trip test and the truncation test. The remaining
 * tests cover text descriptions, deep copies, and the rule that a damaged bundle yields no orders
 * at all.
 */
#include "Game/Order.h"
#include "Base/ByteBuffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace
{
// Copies only up to the write position, so the vector's size is exactly what the order wrote,
// whatever the buffer has allocated.
std::vector<uint8_t> BytesOf(const TOrder& order)
{
    CByteBuffer out;
    order.Write(out);
    return std::vector<uint8_t>(out.Data(), out.Data() + out.WritePosition());
}

// `left` is filled in even when no order comes back. Callers pass temporaries and go on using the
// order after the bytes are gone, so an order has to own whatever it read.
std::unique_ptr<TOrder> ReadBack(const std::vector<uint8_t>& bytes, int32_t* left = nullptr)
{
    CByteBuffer in = CByteBuffer::View(bytes.data(), static_cast<int32_t>(bytes.size()));
    std::unique_ptr<TOrder> order = ReadOrder(in);
    if (left)
        *left = in.BytesLeft();
    return order;
}

// All eight values are nonzero, so a deployment that must carry zeros instead of its points can be
// told from one that copied them.
const float kDeployPoints[8] = {1, 2, 3, 4, 5, 6, 7, 8};
// The room of a carrier in these tests; the network's own is tested with its frames.
constexpr size_t kRoom = 60000;

// `make` is a factory rather than a stored order because the table is shared and each test needs
// an order of its own. `size` is the full encoded length, type word included.
struct TOrderCase
{
    const char* name;
    std::function<std::unique_ptr<TOrder>()> make;
    size_t size;
};

const std::vector<TOrderCase>& OrderCases()
{
    // Sizes build on a 26-byte command: five words for type, sequence, entity, x and y, a sixth
    // for the code, then the append and prepare bytes. A move adds two flag bytes (28), a target
    // adds one word (30), and a deployment adds a word and eight floats (26 + 4 + 32 = 62). Orders
    // that are not commands take 8 bytes. A new kind of order needs a row here to be covered by
    // the round-trip and truncation tests.
    static const std::vector<TOrderCase> cases = {
        {"NONE", [] { return NewCmd(5, CMD_NONE); }, 26},
        {"STOP", [] { return NewCmd(5, CMD_STOP); }, 26},
        {"ATTACK",
         []
         {
             auto c = NewCmd(5, CMD_ATTACK);
             c->target = 77;
             return c;
         },
         30},
        {"ATTACK_NOT_PURSUE", [] { return NewCmdAttackNotPursue(5, 10, 20, 77); }, 30},
        {"ASSAULT", [] { return NewCmdAssault(5, 10, 20, 77); }, 30},
        {"ATTACK_RANGE", [] { return NewCmdAttackRange(5, 10, 20, 77); }, 30},
        {"MOVE", [] { return NewCmdMove(5, 1000.5f, -2.25f, 1, 1); }, 28},
        {"MINE", [] { return NewCmdMine(5, 10, 20); }, 26},
        {"UNMINE", [] { return NewCmdUnmine(5, 88); }, 30},
        {"CHANGE_COMMANDER", [] { return NewCmdChangeCommander(5, 9); }, 30},
        {"DEPLOYMENT with points", [] { return NewCmdDeployment(5, 6, kDeployPoints); }, 62},
        {"DEPLOYMENT without points", [] { return NewCmdDeployment(5, 2, kDeployPoints); }, 62},
        {"SET_MULTISEL",
         [] {
             // A count word and three ids: 26 + 4 + 3 * 4 = 42. The empty selection below keeps
             // the count, hence 30.
             return NewCmdSetMultisel(5, {11, 12, 13});
         },
         42},
        {"CREATE_MULTISEL empty", [] { return NewCmdCreateMultisel(5, {}); }, 30},
        {"MOVE_FLEE", [] { return NewCmdMoveFlee(5, 10, 20, 1); }, 28},
        {"MOVE_SABOTAGE", [] { return NewCmdMoveSabotage(5, 10, 20, 0); }, 28},
        {"SABOTAGE", [] { return NewCmdSabotage(5, 40, 10, 20); }, 30},
        {"MOVE_REPAIR", [] { return NewCmdMoveRepair(5, 10, 20, 1); }, 28},
        {"REPAIR", [] { return NewCmdRepair(5, 40, 10, 20); }, 30},
        {"ORIENTATE", [] { return NewCmdOrientate(5, 1.25f); }, 30},
        {"EXPLORER_SETROUTEPOINT",
         []
         {
             auto c = NewCmd(5, CMD_EXPLORER_SETROUTEPOINT);
             // The route point travels as a single byte, which makes 27.
             c->routePoint = 3;
             return c;
         },
         27},
        {"DEPLOYEXPLORER", [] { return NewCmdDeployExplorer(5); }, 26},
        {"CANCELEXPLORER", [] { return NewCmdCancelExplorer(5); }, 26},
        {"COVER_UNIT", [] { return NewCmdCoverUnit(5, 6); }, 30},
        {"BUILD_BRIDGE", [] { return NewCmdBuildBridge(5, 1, 2, 3, 4); }, 42},
        {"MODIFY_MOVE_COMM", [] { return NewCmdModifyMoveComm(5, 10, 20, 0xA1B2C3D4u); }, 30},
        {"MODIFY_FLEE_POS", [] { return NewCmdModifyFleePos(5, 10, 20); }, 26},
        {"INC_VALUE", [] { return NewCmdIncValue(5, 2); }, 34},
        {"DEC_VALUE", [] { return NewCmdDecValue(5, 2); }, 34},
        {"COMM_SET_VALUE", [] { return NewCmdSetValue(5, 2, 9); }, 34},
        {"TOGGLE_VALUE", [] { return NewCmdToggleValue(5, 2, 1); }, 34},
        {"speed order", [] { return NewTimeZoomOrder(TIMEZOOM_INCREASE); }, 8},
        {"break order", [] { return NewBreakTimeOrder(1); }, 8},
        {"break order without a slot", [] { return NewBreakTimeOrder(-1); }, 8},
    };
    return cases;
}

TEST(Orders, EveryKindRoundTripsThroughItsBytesAtItsSize)
{
    for (const TOrderCase& c : OrderCases())
    {
        SCOPED_TRACE(c.name);
        std::unique_ptr<TOrder> order = c.make();
        const std::vector<uint8_t> bytes = BytesOf(*order);
        EXPECT_EQ(bytes.size(), c.size);
        // Starts at -1 so that the 0 expected below can only come from the reader having consumed
        // the last byte.
        int32_t left = -1;
        std::unique_ptr<TOrder> back = ReadBack(bytes, &left);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(left, 0);
        EXPECT_EQ(back->type, order->type);
        // Writing the order again and comparing bytes checks the travelling fields of each kind
        // without listing them per kind.
        EXPECT_EQ(BytesOf(*back), bytes);
    }
}

TEST(Orders, CommandBytesPutEntityBeforePositionAndCodeAfterIt)
{
    // The four bytes of the entity differ, so the expected 4, 3, 2, 1 pins the low byte first. The
    // last two arguments are forced and byRoad; prepare is 1 without being passed.
    auto move = NewCmdMove(0x01020304, 1.0f, 2.0f, 1, 0);
    move->sequence = 9;
    const std::vector<uint8_t> expected = {0, 0, 0,    0,    // type
                                           9, 0, 0,    0,    // sequence
                                           4, 3, 2,    1,    // entity
                                           0, 0, 0x80, 0x3F, // x 1.0
                                           0, 0, 0,    0x40, // y 2.0
                                           6, 0, 0,    0,    // MOVE
                                           0, 1,             // append, prepare
                                           1, 0};            // forced, byRoad
    EXPECT_EQ(BytesOf(*move), expected);

    auto back = ReadBack(expected);
    ASSERT_NE(back, nullptr);
    const auto& c = static_cast<const TOD_Command&>(*back);
    EXPECT_EQ(c.entity, 0x01020304u);
    EXPECT_EQ(c.command, static_cast<uint32_t>(CMD_MOVE));
    EXPECT_EQ(c.sequence, 9u);
    EXPECT_EQ(c.position[0], 1.0f);
    EXPECT_EQ(c.position[1], 2.0f);
    EXPECT_EQ(c.prepare, 1);
    EXPECT_EQ(c.forced, 1);
}

TEST(Orders, ParametersThatDoNotTravelComeBackEmpty)
{
    // A move's route stays home: the receiver plans its own.
    auto move = NewCmdMove(5, 10, 20, 0, 1);
    move->route = std::make_unique<TRoute>();
    move->route->nodes = {1, 2, 3};
    auto back = ReadBack(BytesOf(*move));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(static_cast<TOD_Command&>(*back).route, nullptr);

    // An empty multiselection writes a zero count and reads back without ids.
    back = ReadBack(BytesOf(*NewCmdCreateMultisel(5, {})));
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(static_cast<TOD_Command&>(*back).ids.empty());

    // A deployment of another kind still carries 32 bytes, all zero.
    const std::vector<uint8_t> bytes = BytesOf(*NewCmdDeployment(5, 2, kDeployPoints));
    // Offset 30 is the 26-byte command plus the kind word. The length stays 62 for either kind, so
    // the reader needs no separate size.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 30, bytes.end()), std::vector<uint8_t>(32, 0));
}

TEST(Orders, DamagedBytesGiveNoOrder)
{
    // Every prefix of every kind is short.
    for (const TOrderCase& c : OrderCases())
    {
        // The loop below starts at the empty prefix and stops one byte short of the whole order,
        // which would be valid.
        const std::vector<uint8_t> bytes = BytesOf(*c.make());
        for (size_t n = 0; n < bytes.size(); ++n)
            EXPECT_EQ(ReadBack(std::vector<uint8_t>(bytes.begin(), bytes.begin() + n)), nullptr) << c.name << " " << n;
    }

    std::vector<uint8_t> unknownType = BytesOf(*NewTimeZoomOrder(0));
    // Byte 0 is the low byte of the type word, so the type becomes 3.
    unknownType[0] = 3;
    EXPECT_EQ(ReadBack(unknownType), nullptr);

    std::vector<uint8_t> badCode = BytesOf(*NewCmd(5, CMD_STOP));
    // Byte 20 is the low byte of the command code, after five words of four bytes. Code 40 is the
    // one Describe shows as <INVALID> below.
    badCode[20] = 40;
    EXPECT_EQ(ReadBack(badCode), nullptr);

    // A multiselection that claims more ids than its bytes hold.
    std::vector<uint8_t> manyIds = BytesOf(*NewCmdSetMultisel(5, {1, 2}));
    // Bytes 26 to 29 are the id count. The first value, 0x0FFFFFFF, asks for about 1 GB of ids, a
    // size that still fits a signed 32-bit number. The second, 0xFFFFFFFF, is -1 when signed, and
    // four times it wraps in 32 bits, so a length check done in that width could be fooled.
    manyIds[26] = 0xFF;
    manyIds[27] = 0xFF;
    manyIds[28] = 0xFF;
    manyIds[29] = 0x0F;
    EXPECT_EQ(ReadBack(manyIds), nullptr);
    manyIds[29] = 0xFF;
    EXPECT_EQ(ReadBack(manyIds), nullptr);
}

TEST(Orders, DescribeGivesNamesCutToTheBuffer)
{
    struct TCase
    {
        std::function<std::unique_ptr<TOrder>()> make;
        uint32_t size;
        const char* text;
    };
    // The size includes the terminator: 12 leaves room for the 11 characters of "Command: MO", and
    // 4 for "DEC". The ID shown is the sequence, 12, not the entity, 5.
    const TCase cases[] = {
        {[]
         {
             auto c = NewCmd(5, CMD_GROUP_UNGROUP);
             c->sequence = 12;
             return c;
         },
         256, "Command: GROUP/UNGROUP  ID: 12"},
        {[] { return NewCmd(5, 40); }, 256, "Command: <INVALID>  ID: 0"},
        {[] { return NewCmd(5, CMD_MOVE); }, 12, "Command: MO"},
        {[] { return NewTimeZoomOrder(TIMEZOOM_RESET); }, 256, "RESET"},
        {[] { return NewTimeZoomOrder(7); }, 256, "UNKNOWN"},
        {[] { return NewTimeZoomOrder(TIMEZOOM_DECREASE); }, 4, "DEC"},
        {[] { return NewBreakTimeOrder(1); }, 256, ""},
    };
    for (const TCase& c : cases)
    {
        char buffer[256];
        // The filler makes an unwritten terminator visible. Without it the break order's empty
        // text could pass on a buffer that happened to begin with zero.
        std::memset(buffer, 'x', sizeof buffer);
        c.make()->Describe(buffer, c.size);
        EXPECT_STREQ(buffer, c.text);
    }
}

TEST(Orders, CopiesOwnTheirRouteAndIds)
{
    auto move = NewCmdMove(5, 10, 20, 0, 1);
    move->route = std::make_unique<TRoute>();
    move->route->nodes = {4, 5, 6};
    move->route->edges = {40, 41};
    move->route->directions = {1, 0};
    move->route->startIndex = 2;
    move->route->endIndex = 9;
    auto select = NewCmdSetMultisel(5, {21, 22});

    std::unique_ptr<TOrder> moveCopy = move->Clone();
    std::unique_ptr<TOrder> selectCopy = select->Clone();
    // The queue's way: a copy, then CloneRoute from the source onto it.
    TOD_Command queued(*move);
    move->CloneRoute(queued);
    // Kept for comparing addresses only, as the route it points to is freed by the reset below.
    // Both copies exist before that, so neither can have been given the freed address.
    const TRoute* original = move->route.get();
    // The sources die before the copies are read, so a route or id list that was shared instead of
    // copied would not survive to the checks.
    move.reset();
    select.reset();

    const auto& m = static_cast<const TOD_Command&>(*moveCopy);
    ASSERT_NE(m.route, nullptr);
    EXPECT_NE(m.route.get(), original);
    EXPECT_EQ(m.route->nodes, (std::vector<uint32_t>{4, 5, 6}));
    EXPECT_EQ(m.route->directions, (std::vector<uint8_t>{1, 0}));
    EXPECT_EQ(m.route->endIndex, 9);
    ASSERT_NE(queued.route, nullptr);
    EXPECT_NE(queued.route.get(), m.route.get());
    EXPECT_EQ(queued.route->edges, (std::vector<uint32_t>{40, 41}));
    EXPECT_EQ(queued.route->startIndex, 2);
    EXPECT_EQ(static_cast<const TOD_Command&>(*selectCopy).ids, (std::vector<uint32_t>{21, 22}));
}

TEST(OrderBundles, RoundTripAndDropWholeWhenDamaged)
{
    TOrderList orders;
    orders.push_back(NewCmdMove(5, 1, 2, 0, 1));
    orders.push_back(NewTimeZoomOrder(TIMEZOOM_INCREASE));
    orders.push_back(NewCmdSetMultisel(6, {1, 2, 3}));
    TOrderBundle bundle;
    ASSERT_EQ(EncodeOrderBundle(orders, 0, kRoom, bundle), 3u);
    EXPECT_EQ(bundle.count, 3);
    // The encoded orders lie back to back: the move at 0, the speed order at 28, the selection at
    // 36, 78 bytes in all. The damages below rely on these offsets.
    EXPECT_EQ(bundle.Length(), 28 + 8 + 42);

    TOrderList back;
    ASSERT_TRUE(DecodeOrderBundle(bundle, back));
    ASSERT_EQ(back.size(), 3u);
    EXPECT_EQ(back[1]->type, static_cast<uint32_t>(ORDER_CHANGE_TIME_ZOOM));

    struct TDamage
    {
        const char* name;
        std::function<void(TOrderBundle&)> apply;
    };
    // A count of 4 runs out of bytes, while a count of 2 leaves the selection's 42 bytes unread.
    // Offset 28 + 8 + 20 is the selection's command code, and offset 28 is the speed order's type.
    const TDamage damages[] = {
        {"a count beyond the orders", [](TOrderBundle& b) { b.count = 4; }},
        {"bytes after the last order", [](TOrderBundle& b) { b.count = 2; }},
        {"a bad code in the last order", [](TOrderBundle& b) { b.bytes[28 + 8 + 20] = 45; }},
        {"an unknown type in the middle", [](TOrderBundle& b) { b.bytes[28] = 9; }},
        {"a cut last order", [](TOrderBundle& b) { b.bytes.pop_back(); }},
    };
    for (const TDamage& d : damages)
    {
        TOrderBundle damaged = bundle;
        d.apply(damaged);
        EXPECT_FALSE(DecodeOrderBundle(damaged, back)) << d.name;
        // `back` still holds the three good orders at the first damage, so decoding must clear its
        // output. Where the damage sits in the last order, the ones already read must be dropped
        // too.
        EXPECT_TRUE(back.empty()) << d.name;
    }
}

// The return value counts orders taken from the list, and the caller passes it on as the next
// start index. In 60000 bytes 2142 moves of 28 fit (59976), leaving 858 for the second call. With
// the larger room at the end, the length field is the limit: 65535 / 28 gives 2340 moves, though
// all 3000 would need only 84000 bytes.
TEST(OrderBundles, EncodingStopsAtTheCarriersRoomAndLeavesTheRest)
{
    TOrderList orders;
    for (int i = 0; i < 3000; ++i)
        orders.push_back(NewCmdMove(static_cast<uint32_t>(i), 1, 2, 0, 1));
    TOrderBundle bundle;
    const size_t first = EncodeOrderBundle(orders, 0, kRoom, bundle);
    EXPECT_EQ(first, kRoom / 28);
    EXPECT_EQ(bundle.bytes.size(), first * 28);
    const size_t second = EncodeOrderBundle(orders, first, kRoom, bundle);
    EXPECT_EQ(first + second, orders.size());
    TOrderList back;
    ASSERT_TRUE(DecodeOrderBundle(bundle, back));
    // Entities were numbered by list position, so the first one in the second bundle equals the
    // start index. It also shows that encoding replaces what the bundle held before.
    EXPECT_EQ(static_cast<TOD_Command&>(*back[0]).entity, first);

    // An order no bundle can hold is taken so the sender never stalls on it.
    TOrderList huge;
    // 20000 ids make 26 + 4 + 80000 = 80030 bytes, more than kRoom. The order counts as taken but
    // the bundle stays empty, so a return of 1 does not mean that one order was packed.
    huge.push_back(NewCmdSetMultisel(1, std::vector<uint32_t>(20000, 7)));
    huge.push_back(NewCmd(2, CMD_STOP));
    EXPECT_EQ(EncodeOrderBundle(huge, 0, kRoom, bundle), 1u);
    EXPECT_EQ(bundle.count, 0);
    EXPECT_EQ(EncodeOrderBundle(huge, 1, kRoom, bundle), 1u);
    EXPECT_EQ(bundle.count, 1);

    // Whatever room a carrier offers, a bundle's length must fit its u16.
    EXPECT_EQ(EncodeOrderBundle(orders, 0, 1u << 20, bundle), 65535u / 28);
}

} // namespace
