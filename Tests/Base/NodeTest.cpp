/*
 * Drives the node registry and the free functions that send messages to nodes by id, using probes
 * that record what reaches them. The fixture points g_pNodeRegistry at a fresh registry before
 * each test, and a probe takes its id from that registry as it is constructed, so the order of the
 * declarations in a test decides the ids it may expect. A message sent by id comes back through
 * CProbe::ReceiveMessage, and the test then compares the recorded copies. Later tests empty the
 * tables, save them, load them and put nodes back under their saved ids.
 */
#include "Base/Node.h"
#include "Base/DataFile.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
// Records what it receives; may attach a payload or send a nested message.
class CProbe : public CNode
{
public:
    void ReceiveMessage(TNodeMsg* msg) override
    {
        // The fields are copied because the message is gone by the time the test looks. The data
        // pointer is kept as an address, so a comparison checks that the same object was passed,
        // not an equal one.
        received.push_back({msg->scope, msg->kind, msg->param, msg->target, msg->data});
        if (attach)
            msg->payload = std::make_unique<TCounted>(freed);
        // std::exchange sets forwardTo back to -1 before the nested send starts, so a probe that
        // forwards to itself would do it once and not recurse without end.
        if (forwardTo >= 0)
            SendNodeMessageId(std::exchange(forwardTo, -1), MSG_NEV_CONNECTED);
    }

    struct TCounted : TNodePayload
    {
        // Holds a reference to the probe's freed counter, so the probe must outlive the payload. A
        // count of 1 after a send means the payload was destroyed exactly once.
        explicit TCounted(int& counter) : counter(counter) {}
        ~TCounted() override { ++counter; }
        int& counter;
    };
    struct TSeen
    {
        int32_t scope, kind, param, target;
        void* data;
        bool operator==(const TSeen&) const = default;
    };
    std::vector<TSeen> received;
    bool attach = false;
    int freed = 0;
    // A value below 0 means nothing is forwarded; 0 is a valid id and does forward.
    int32_t forwardTo = -1;
};

class NodeRegistry : public testing::Test
{
protected:
    // The probes are locals of the test body, so they are destroyed before TearDown clears the
    // pointer and while the registry member still exists.
    void SetUp() override { g_pNodeRegistry = &registry; }
    void TearDown() override { g_pNodeRegistry = nullptr; }
    CNodeRegistry registry;
};

TEST_F(NodeRegistry, TwoRangesCountSeparatelyAndTheFlagIsOneShot)
{
    CProbe a;
    // The flag applies to the next construction alone: b takes 1000000, c falls back to the first
    // range and gets 1, and d needs the flag set again to get 1000001.
    registry.SetNextInSecondRange();
    CProbe b;
    CProbe c;
    registry.SetNextInSecondRange();
    CProbe d;
    EXPECT_EQ(a.Id(), 0);
    EXPECT_EQ(b.Id(), 1000000);
    EXPECT_TRUE(b.InSecondRange());
    EXPECT_EQ(c.Id(), 1);
    EXPECT_FALSE(c.InSecondRange());
    EXPECT_EQ(d.Id(), 1000001);
}

TEST_F(NodeRegistry, IdsAreNeverReused)
{
    std::vector<std::unique_ptr<CProbe>> nodes;
    for (int i = 0; i < 6; ++i)
        nodes.push_back(std::make_unique<CProbe>());
    // Frees the highest id, the one easiest to hand out again. Slot 5 must stay empty and the next
    // probe must get 6.
    nodes[5].reset();
    EXPECT_EQ(registry.GetNode(5), nullptr);
    CProbe next;
    EXPECT_EQ(next.Id(), 6);
}

TEST_F(NodeRegistry, GetNodeOutsideTheTablesIsNull)
{
    CProbe a;
    registry.SetNextInSecondRange();
    CProbe b;
    struct TCase
    {
        // The ids sit on the edges of both ranges: 999999 is the last one before the second range
        // starts, and 1000001 is one past its single node.
        int32_t id;
        CNode* expected;
    } cases[] = {{-1, nullptr},      {0, &a},      {1, nullptr}, {999999, nullptr}, {1000000, &b},
                 {1000001, nullptr}, {-5, nullptr}};
    for (const TCase& c : cases)
        EXPECT_EQ(registry.GetNode(c.id), c.expected) << c.id;
}

TEST_F(NodeRegistry, MessageReachesTheNodeAndItsPayloadIsFreedAfterDelivery)
{
    CProbe target;
    target.attach = true;
    int data = 7;
    SendNodeMessage(target.Id(), MSGSC_BRAIN, MSG_SELECTED, 12, &data);
    ASSERT_EQ(target.received.size(), 1u);
    EXPECT_EQ(target.received[0], (CProbe::TSeen{MSGSC_BRAIN, MSG_SELECTED, 12, target.Id(), &data}));
    EXPECT_EQ(target.freed, 1);
}

TEST_F(NodeRegistry, ShortFormsFillScopeAndParameter)
{
    CProbe t;
    int data = 1;
    SendNodeMessageParam(t.Id(), MSGSC_INTERFACE, MSG_INTERFACE, &data);
    SendNodeMessageData(t.Id(), MSG_UNSELECTED, &data);
    SendNodeMessageId(t.Id(), MSG_NEV_CHAT);
    SendNodeMessage20(t.Id(), &data);
    const std::vector<CProbe::TSeen> expected = {
        {MSGSC_INTERFACE, MSG_INTERFACE, -1, t.Id(), &data},
        {MSGSC_ALL, MSG_UNSELECTED, -1, t.Id(), &data},
        {MSGSC_ALL, MSG_NEV_CHAT, -1, t.Id(), nullptr},
        {MSGSC_ALL, MSG_NEV_GAME_CREATED, -1, t.Id(), &data},
    };
    EXPECT_EQ(t.received, expected);
}

TEST_F(NodeRegistry, MessagesToMissingOrDeletedIdsAreDropped)
{
    // This probe had id 0 and alive gets 1, so the targets below are a negative id, a deleted one,
    // one past the first table and one in the empty second range.
    auto gone = std::make_unique<CProbe>();
    const int32_t id = gone->Id();
    gone.reset();
    CProbe alive;
    for (int32_t target : {-1, id, 42, 1000000})
        SendNodeMessageId(target, MSG_NEV_CONNECTED);
    EXPECT_TRUE(alive.received.empty());
}

TEST_F(NodeRegistry, ReceiverMaySendNestedMessages)
{
    CProbe first, second;
    first.forwardTo = second.Id();
    SendNodeMessageId(first.Id(), MSG_NEV_CHAT);
    EXPECT_EQ(first.received.size(), 1u);
    ASSERT_EQ(second.received.size(), 1u);
    EXPECT_EQ(second.received[0].kind, MSG_NEV_CONNECTED);
}

TEST_F(NodeRegistry, ClearEmptiesOnlyTheFirstRange)
{
    CProbe a;
    registry.SetNextInSecondRange();
    CProbe mode;
    // Numbering of the first range restarts at 0 although a still exists. Its id becomes -1, so it
    // no longer lays claim to the slot that next receives.
    registry.Clear();
    EXPECT_EQ(a.Id(), -1);
    EXPECT_EQ(registry.GetNode(0), nullptr);
    EXPECT_EQ(registry.GetNode(1000000), &mode);
    CProbe next;
    EXPECT_EQ(next.Id(), 0);
}

TEST_F(NodeRegistry, SaveLoadAndPutBackRestoreSavedIds)
{
    TestSupport::CTempFolder folder;
    const std::string path = folder.Make("nodes.sav");
    auto a = std::make_unique<CProbe>();
    auto b = std::make_unique<CProbe>();
    auto c = std::make_unique<CProbe>();
    registry.SetNextInSecondRange();
    CProbe mode;
    {
        TDataFile file;
        ASSERT_EQ(OpenDataFileForWrite(path.c_str(), file), 0);
        WriteDataFile(file, 3, "abc"); // the registry's section need not start the file
        registry.Save(file);
        EXPECT_EQ(file.error, 0);
    }
    // Read before b is destroyed, as the saved id is needed later to put its replacement back.
    const int32_t savedB = b->Id();
    a.reset();
    b.reset();
    c.reset();
    registry.Clear();

    TDataFile file;
    ASSERT_EQ(OpenDataFile(path.c_str(), file), 0);
    SkipDataFile(file, 3);
    ASSERT_EQ(registry.Load(file), 0);
    EXPECT_EQ(registry.FirstRangeSize(), 3u);
    EXPECT_EQ(registry.SecondRangeSize(), 1u);
    for (int32_t id : {0, 1, 2, 1000000})
        EXPECT_EQ(registry.GetNode(id), nullptr) << id;

    // Loading leaves three empty slots, 0 to 2, so the constructor gives this probe id 3. PutBack
    // moves it to 1 and empties slot 3, which is still not handed out again: fresh gets 4.
    CProbe loaded;
    registry.PutBack(loaded, savedB);
    registry.PutBack(mode, 1000000);
    EXPECT_EQ(loaded.Id(), savedB);
    EXPECT_EQ(registry.GetNode(savedB), &loaded);
    EXPECT_EQ(registry.GetNode(3), nullptr) << "the id the constructor gave is dropped";
    EXPECT_EQ(registry.GetNode(1000000), &mode);
    CProbe fresh;
    EXPECT_EQ(fresh.Id(), 4) << "new ids continue past every slot made so far";
}

TEST_F(NodeRegistry, LoadRefusesShortAndImpossibleSections)
{
    TestSupport::CTempFolder folder;
    // The lengths are passed explicitly because the text contains zero bytes. The first file stops
    // two bytes into its second 32-bit value; the second file claims 0x7FFFFFFF there with just
    // four bytes following.
    const std::string shortFile = folder.Write("short.sav", std::string("\0\0\0\0\3\0", 6));
    const std::string hugeCount = folder.Write("huge.sav", std::string("\0\0\0\0\xff\xff\xff\x7f\0\0\0\0", 12));
    CProbe a;
    for (const std::string& path : {shortFile, hugeCount})
    {
        TDataFile file;
        ASSERT_EQ(OpenDataFile(path.c_str(), file), 0);
        EXPECT_NE(registry.Load(file), 0) << path;
        EXPECT_EQ(file.error, 1);
        EXPECT_EQ(registry.GetNode(0), &a) << "a refused section leaves the table alone";
    }
}
} // namespace
