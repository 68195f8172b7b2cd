// Modes as nodes of the second id range, addressed by the network session and by node messages,
// and the small routines the modes share.
#include "Modes/Mode.h"
#include "Base/HiResClock.h"
#include "Base/Node.h"
#include "Base/Setup.h"
#include "Modes/ModeManager.h"
#include "Net/NetSession.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace
{
// What a mode received: kind, parameter and the first word of the data.
struct TReceived
{
    int32_t kind;
    int32_t param;
    uint32_t value;
    bool operator==(const TReceived&) const = default;
};

class CListeningMode final : public CMode
{
public:
    void ProcessMessage(TNodeMsg& msg) override
    {
        received.push_back({msg.kind, msg.param, msg.data ? *static_cast<const uint32_t*>(msg.data) : 0u});
    }
    std::vector<TReceived> received;
};

// A program's registry (the global one) and a mode manager whose factory makes listening modes,
// or nothing for the ids in `refused`.
class ModeNode : public testing::Test
{
protected:
    ModeNode()
    {
        g_pNodeRegistry = &registry;
        clock.frequency = 1000;
        clock.frequencyF = 1000.0f;
        clock.readCounter = [] { return uint64_t{0}; };
    }
    ~ModeNode() override
    {
        manager.reset();
        g_pNodeRegistry = nullptr;
    }

    CListeningMode* Create(int32_t id) { return static_cast<CListeningMode*>(manager->CreateMode(id)); }

    CNodeRegistry registry;
    THiResClock clock;
    std::vector<int32_t> refused;
    // The loading screen writes its file into the working folder when the manager goes.
    TestSupport::CTempFolder folder;
    TestSupport::CScopedWorkingFolder cwd{folder.Path()};
    std::unique_ptr<CModeManager> manager =
        std::make_unique<CModeManager>(clock,
                                       [this](int32_t id) -> std::unique_ptr<CMode>
                                       {
                                           if (std::find(refused.begin(), refused.end(), id) != refused.end())
                                               return nullptr;
                                           return std::make_unique<CListeningMode>();
                                       });
};

TEST_F(ModeNode, ModesTakeSecondRangeIdsAndLeaveTheFirstRangeToOtherNodes)
{
    CNode before;
    CListeningMode* menu = Create(MODE_MAIN_MENU);
    CListeningMode* credits = Create(MODE_CREDITS);
    CNode after;
    EXPECT_EQ(before.Id(), 0);
    EXPECT_EQ(menu->Id(), kSecondRangeBase);
    EXPECT_TRUE(menu->InSecondRange());
    EXPECT_EQ(credits->Id(), kSecondRangeBase + 1);
    EXPECT_EQ(after.Id(), 1);
    EXPECT_EQ(registry.GetNode(menu->Id()), menu);

    // A factory that makes nothing leaves no one-shot flag behind for the next node.
    refused.push_back(MODE_VICTORY);
    EXPECT_EQ(Create(MODE_VICTORY), nullptr);
    CNode next;
    EXPECT_EQ(next.Id(), 2);
    EXPECT_FALSE(next.InSecondRange());
}

TEST_F(ModeNode, MessageToTheModesIdReachesItUntilTheModeIsDeleted)
{
    std::string reason;
    CSetup setup;
    setup.dev.startMode = MODE_MAIN_MENU;
    ASSERT_EQ(manager->Start(setup, reason), 0) << reason;
    auto* menu = static_cast<CListeningMode*>(manager->CurrentMode());
    const int32_t id = menu->Id();
    uint32_t data = 119;
    SendNodeMessage(id, MSGSC_INTERFACE, MSG_INTERFACE, 4, &data);
    SendNodeMessageId(id, MSG_NEV_CONNECTION_LOST);
    EXPECT_EQ(menu->received, (std::vector<TReceived>{{MSG_INTERFACE, 4, 119u}, {MSG_NEV_CONNECTION_LOST, -1, 0u}}));

    // Leaving the mode deletes it and frees its id: later messages to it are dropped.
    manager->ChangeMode(MODE_CREDITS);
    manager->Tick();
    EXPECT_EQ(registry.GetNode(id), nullptr);
    SendNodeMessageId(id, MSG_NEV_CONNECTED);
    EXPECT_NE(manager->CurrentMode()->Id(), id);
}

// The session tells its listener, the current mode, of what the server sends.
TEST_F(ModeNode, NetworkSessionReachesTheModeByItsNodeId)
{
    CListeningMode* room = Create(MODE_PREGAME_ROOM);
    TNetSettings settings;
    CNetSession session(settings, nullptr);
    session.SetListener(room->Id());
    auto created = std::make_unique<TNM_GameCreated>();
    created->value = 31;
    session.DispatchMsg(std::move(created));
    session.DispatchMsg(std::make_unique<TNetMsg>(NETMSG_CONNECTED));
    EXPECT_EQ(room->received, (std::vector<TReceived>{{MSG_NEV_GAME_CREATED, -1, 31u}, {MSG_NEV_CONNECTED, -1, 0u}}));
}

TEST(ModeRoutines, OtherSideOfAlliesAndAxisOnly)
{
    const std::pair<int32_t, int32_t> cases[] = {{0, 1}, {1, 0}, {2, -1}, {-1, -1}, {7, -1}};
    for (auto [side, other] : cases)
        EXPECT_EQ(GetOtherSide(side), other) << side;
}

TEST(ModeRoutines, DivideToIntScalesByTheInverseAndTruncatesTowardZero)
{
    const float inf = std::numeric_limits<float>::infinity();
    struct TCase
    {
        TVec2 point;
        float divisor;
        int32_t x, y;
    } cases[] = {
        {{12500.0f, 4999.0f}, 5000.0f, 2, 0},
        {{-12500.0f, -4999.0f}, 5000.0f, -2, 0},
        {{10000.0f, 15000.0f}, 5000.0f, 2, 3},
        {{7.9f, -7.9f}, 1.0f, 7, -7},
        {{3e10f, -3e10f}, 1.0f, INT32_MAX, INT32_MIN},
        {{1.0f, -1.0f}, 0.0f, INT32_MAX, INT32_MIN},
        {{0.0f, inf}, 0.0f, 0, INT32_MAX},
    };
    for (const TCase& c : cases)
    {
        const TPointI cell = DivideToInt(c.point, c.divisor);
        EXPECT_EQ(cell.x, c.x) << c.point.x << " / " << c.divisor;
        EXPECT_EQ(cell.y, c.y) << c.point.y << " / " << c.divisor;
    }
}

TEST(ModeRoutines, IntegerPointInRectTakesTheLeftAndTopEdgesOnly)
{
    const TRectI rect{10, 20, 30, 40};
    const std::pair<TPointI, bool> cases[] = {
        {{10, 20}, true}, {{39, 59}, true},  {{40, 30}, false}, {{20, 60}, false},
        {{9, 30}, false}, {{20, 19}, false}, {{25, 45}, true},
    };
    for (auto [p, inside] : cases)
        EXPECT_EQ(PointInRect(rect, p), inside) << p.x << "," << p.y;
    EXPECT_FALSE(PointInRect(TRectI{5, 5, 0, 10}, {5, 6})) << "no width, no points";
    EXPECT_TRUE(PointInRect(TRectI{INT32_MAX - 1, 0, 10, 1}, {INT32_MAX, 0})) << "the right edge does not wrap";
}
} // namespace
