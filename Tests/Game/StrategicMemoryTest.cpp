// The strategic brain's memory on its own: when a decision repeats the last one, how long and how
// many targets a decider shuns, what it forgets of entities gone from play, the ledger of who blew
// and who repaired a bridge, and both saved and read back, a damaged record failing the stream
// and leaving the memory as it was.
#include "Game/Ent/Brain/BridgeLedger.h"
#include "Game/Ent/Brain/DecisionMemory.h"

#include "BattleFiles.h"
#include "Game/Order.h"
#include "Game/SaveStream.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <set>
#include <string>
#include <vector>

namespace
{
// Plain ids, since the memory and the ledger are handed numbers and no entities. The tests use 41
// to 44 as further targets beside kTown.
constexpr int32_t kDecider = 7;
constexpr int32_t kTown = 40;

// Every decision made here carries the time 100, which the save test expects back. The side
// defaults to 1, so a case about a change of side has to pass its own.
TDecision Decision(int32_t target, uint32_t order, float x, float y, int32_t side = 1)
{
    TDecision decision;
    decision.target = target;
    decision.order = order;
    decision.time = 100.0f;
    decision.at = {x, y};
    decision.targetSide = side;
    return decision;
}

TEST(DecisionMemory, ADecisionRepeatsTheLastOnlyForTheSameTargetOrderAndSideWhileTheDeciderStoodStill)
{
    // All cases are held against one remembered decision at (1000, 1000). The limit is exclusive:
    // 299 along x still repeats, 300 along y does not, and using both axes shows that both
    // coordinates count.
    struct TCase
    {
        const char* name;
        TDecision now;
        bool repeats;
    } cases[] = {
        {"the same, where it stood", Decision(kTown, CMD_MOVE, 1000.0f, 1000.0f), true},
        {"the same, 299 m away", Decision(kTown, CMD_MOVE, 1299.0f, 1000.0f), true},
        {"the same, 300 m away: it moved", Decision(kTown, CMD_MOVE, 1000.0f, 1300.0f), false},
        {"another order", Decision(kTown, CMD_ATTACK, 1000.0f, 1000.0f), false},
        {"another target", Decision(kTown + 1, CMD_MOVE, 1000.0f, 1000.0f), false},
        {"the target changed sides", Decision(kTown, CMD_MOVE, 1000.0f, 1000.0f, 0), false},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CDecisionMemory memory;
        // Asked before anything is remembered, so an empty memory has to answer false, whatever
        // the decision.
        EXPECT_FALSE(memory.Repeats(kDecider, c.now)) << "nothing to repeat yet";
        memory.Remember(kDecider, Decision(kTown, CMD_MOVE, 1000.0f, 1000.0f));
        EXPECT_EQ(memory.Repeats(kDecider, c.now), c.repeats);
        EXPECT_FALSE(memory.Repeats(kDecider + 1, c.now)) << "each decider has its own memory";
    }
}

TEST(DecisionMemory, AShunLastsUntilItsTimeAndTheFewestLeftGoFirstWhenTheListIsFull)
{
    CDecisionMemory memory;
    // The third argument is a point in game time, not a length: at 7299 the shun holds, at 7300 it
    // is over.
    memory.Shun(kDecider, kTown, 7300.0f);
    EXPECT_TRUE(memory.Shuns(kDecider, kTown, 7299.0f));
    EXPECT_FALSE(memory.Shuns(kDecider, kTown, 7300.0f)) << "it runs out at its time";
    EXPECT_FALSE(memory.Shuns(kDecider + 1, kTown, 100.0f)) << "another decider does not shun it";
    // Shunned again for less: the later time stays.
    memory.Shun(kDecider, kTown, 5000.0f);
    // At 7000 the shorter shun until 5000 would have run out, so a true answer means that 7300 was
    // kept.
    EXPECT_TRUE(memory.Shuns(kDecider, kTown, 7000.0f));

    // Three more fill the list; a fifth takes the place of the one shunned the shortest.
    memory.Shun(kDecider, 41, 9000.0f);
    // The entry with the earliest end, 6000 against 7300, 9000 and 8000, and so the one the fifth
    // shun pushes out. Had the second shun of kTown cut its time to 5000, kTown would have gone
    // instead.
    memory.Shun(kDecider, 42, 6000.0f);
    memory.Shun(kDecider, 43, 8000.0f);
    memory.Shun(kDecider, 44, 9500.0f);
    ASSERT_EQ(memory.Shunned(kDecider).size(), CDecisionMemory::kMaxShunned);
    // Asked at time 100, long before any of the shuns ends, so a false answer can only mean the
    // entry was pushed out, not that it ran out.
    EXPECT_FALSE(memory.Shuns(kDecider, 42, 100.0f));
    for (int32_t target : {kTown, 41, 43, 44})
        EXPECT_TRUE(memory.Shuns(kDecider, target, 100.0f)) << target;
}

TEST(DecisionMemory, ForgetsRunOutShunsAndTheDecidersAndTargetsThatLeftPlay)
{
    CDecisionMemory memory;
    memory.Remember(kDecider, Decision(kTown, CMD_MOVE, 0.0f, 0.0f));
    memory.Shun(kDecider, 41, 500.0f);
    memory.Shun(kDecider, 42, 5000.0f);
    memory.Shun(kDecider, 43, 5000.0f);
    // A decider whose only shun runs out, and one that left play.
    memory.Shun(8, 41, 500.0f);
    memory.Remember(9, Decision(kTown, CMD_ATTACK, 0.0f, 0.0f));
    // Entity 43 is gone as a target and 9 as a decider, so one call of Forget has to look for lost
    // ids in both roles.
    const std::set<int32_t> gone = {43, 9};
    // The predicate answers true for an id still in play. At time 1000 target 41 goes because its
    // shun ended at 500, 43 because it left play, and 42, shunned until 5000, stays.
    memory.Forget(1000.0f, [&](int32_t id) { return gone.count(id) == 0; });

    ASSERT_NE(memory.Last(kDecider), nullptr);
    EXPECT_EQ(memory.Last(kDecider)->target, kTown);
    const std::vector<TShunned> left = memory.Shunned(kDecider);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].target, 42);
    EXPECT_EQ(memory.Last(8), nullptr);
    EXPECT_TRUE(memory.Shunned(8).empty());
    EXPECT_EQ(memory.Last(9), nullptr);

    // The last decision's target leaving play leaves nothing to repeat.
    memory.Forget(1000.0f, [](int32_t id) { return id != kTown; });
    EXPECT_EQ(memory.Last(kDecider), nullptr);
    // The decision and the shuns are dropped apart from each other: losing kTown clears the last
    // decision but keeps the shun of 42.
    EXPECT_TRUE(memory.Shuns(kDecider, 42, 1000.0f));
}

TEST(BridgeLedger, KeepsTheSideWhoseChargeBroughtTheBridgeDownAndTheSideThatRepairedIt)
{
    CBridgeLedger ledger;
    // Asking for a bridge without an entry yields a record of defaults, with -1 for no side, so
    // callers need not check first.
    EXPECT_EQ(ledger.Record(5).blownBy, -1) << "a bridge nobody touched";
    ledger.ChargeLaid(5, 1);
    EXPECT_EQ(ledger.Record(5).chargedBy, 1);
    EXPECT_EQ(ledger.Record(5).blownBy, -1) << "not down before the charge goes off";
    // Fell is given no side: it takes the one from the charge on record and clears chargedBy, so a
    // spent charge is not left standing for a later fall.
    ledger.Fell(5, 300.0f);
    EXPECT_EQ(ledger.Record(5).blownBy, 1);
    EXPECT_FLOAT_EQ(ledger.Record(5).blownAt, 300.0f);
    EXPECT_EQ(ledger.Record(5).chargedBy, -1);

    ledger.RepairBegun(5, 0);
    // Repaired gets only the bridge and the time; the side comes from the RepairBegun before it.
    ledger.Repaired(5, 900.0f);
    EXPECT_EQ(ledger.Record(5).repairedBy, 0);
    EXPECT_FLOAT_EQ(ledger.Record(5).repairedAt, 900.0f);
    EXPECT_EQ(ledger.Record(5).blownBy, 1) << "who blew it last stays";

    // A fall without a known charge (a bridge the battle starts with down, a charge of nobody
    // found) is nobody's.
    ledger.Fell(6, 50.0f);
    EXPECT_EQ(ledger.Record(6).blownBy, -1);
    ledger.Forget([](int32_t id) { return id != 6; });
    // Checked by the time and not by the side: blownBy was -1 before Forget as well, while blownAt
    // falls from 50 back to the default 0.
    EXPECT_EQ(ledger.Record(6).blownAt, 0.0f);
    EXPECT_EQ(ledger.Record(5).blownBy, 1);
}

// The memory and the ledger written into a saved game of their own and read back.
class StrategicMemorySave : public testing::Test
{
protected:
    // Written after both records. Reading it back in its place shows that the two loads took just
    // as many bytes as the two saves wrote.
    static constexpr uint32_t kSentinel = 0x5EA7u;

    void Write(const CDecisionMemory& memory, const CBridgeLedger& ledger)
    {
        CSaveStream out;
        // The battle text is part of the header, so a text of another length would shift the
        // records away from kRecords.
        ASSERT_EQ(out.OpenWrite("M.DAT", "test", 0), 0);
        memory.Save(out);
        ledger.Save(out);
        out.WriteU32(kSentinel);
        ASSERT_EQ(out.Close(), 0);
    }
    // Reads both back; whether the stream stayed sound and the sentinel came next.
    bool Read(CDecisionMemory& memory, CBridgeLedger& ledger)
    {
        CSaveStream in;
        if (in.OpenRead("M.DAT") != 0)
            return false;
        memory.Load(in);
        ledger.Load(in);
        // Taken before the sentinel is read, so a failed load ends the check without reading on.
        const bool sound = !in.Failed();
        return sound && in.ReadU32() == kSentinel && !in.Failed();
    }
    // Where the records start: after the header's magic, battle text "test" and side.
    static constexpr size_t kRecords = 16;
    // Copied byte by byte because the offset need not be aligned for a uint32_t. The caller must
    // leave four bytes from `at` on.
    static uint32_t U32At(const std::string& bytes, size_t at)
    {
        uint32_t value = 0;
        std::memcpy(&value, bytes.data() + at, 4);
        return value;
    }
    static void PutU32(std::string& bytes, size_t at, uint32_t value) { std::memcpy(bytes.data() + at, &value, 4); }

    // Must stay ahead of `working`, whose initializer uses its path. Members are destroyed in
    // reverse, so the folder outlives the working folder setting.
    TestSupport::CTempFolder folder;
    TestSupport::CScopedWorkingFolder working{folder.Path()};
};

TEST_F(StrategicMemorySave, TheMemoryAndTheLedgerComeBackAsTheyWere)
{
    CDecisionMemory memory;
    memory.Remember(kDecider, Decision(kTown, CMD_MOVE, 1234.5f, -678.25f));
    memory.Shun(kDecider, 41, 7300.0f);
    memory.Shun(kDecider, 42, 9000.0f);
    memory.Shun(3, 41, 100.0f);
    CBridgeLedger ledger;
    ledger.ChargeLaid(5, 1);
    ledger.Fell(5, 300.0f);
    ledger.RepairBegun(5, 0);
    ledger.ChargeLaid(6, 0);
    Write(memory, ledger);

    CDecisionMemory memoryRead;
    // Entries the file does not hold, here and for bridge 77 below: a load that merged instead of
    // replacing would leave them behind.
    memoryRead.Remember(99, Decision(1, CMD_ATTACK, 0.0f, 0.0f));
    CBridgeLedger ledgerRead;
    ledgerRead.ChargeLaid(77, 1);
    ASSERT_TRUE(Read(memoryRead, ledgerRead));
    EXPECT_EQ(memoryRead.Last(99), nullptr) << "what was there before the load goes";
    ASSERT_NE(memoryRead.Last(kDecider), nullptr);
    const TDecision& last = *memoryRead.Last(kDecider);
    EXPECT_EQ(last.target, kTown);
    EXPECT_EQ(last.order, static_cast<uint32_t>(CMD_MOVE));
    EXPECT_EQ(last.time, 100.0f);
    EXPECT_EQ(last.at.x, 1234.5f);
    EXPECT_EQ(last.at.y, -678.25f);
    EXPECT_EQ(last.targetSide, 1);
    for (int32_t decider : {kDecider, 3})
    {
        // Compared place by place, so the order of the shuns has to survive the save too, not just
        // the set of them.
        const std::vector<TShunned> a = memory.Shunned(decider), b = memoryRead.Shunned(decider);
        ASSERT_EQ(a.size(), b.size()) << decider;
        for (size_t k = 0; k < a.size(); ++k)
        {
            EXPECT_EQ(a[k].target, b[k].target);
            EXPECT_EQ(a[k].until, b[k].until);
        }
    }
    EXPECT_EQ(memoryRead.Last(3), nullptr) << "a decider that only shuns";
    EXPECT_EQ(ledgerRead.Record(77).chargedBy, -1);
    const TBridgeRecord five = ledgerRead.Record(5);
    EXPECT_EQ(five.blownBy, 1);
    EXPECT_EQ(five.blownAt, 300.0f);
    EXPECT_EQ(five.repairingBy, 0);
    EXPECT_EQ(ledgerRead.Record(6).chargedBy, 0);
}

TEST_F(StrategicMemorySave, ADamagedRecordFailsTheStreamAndLeavesTheMemoryAsItWas)
{
    CDecisionMemory memory;
    memory.Remember(kDecider, Decision(kTown, CMD_MOVE, 1234.5f, 0.0f, 2));
    memory.Shun(kDecider, 41, 7300.0f);
    CBridgeLedger ledger;
    ledger.ChargeLaid(5, 1);
    Write(memory, ledger);
    const std::string good = TestSupport::ReadFile(folder.Path() + "/SAVED_GAMES/M.DAT");
    // The decider's record: count, id, target, order, time, x, y, side, shunned count, ...
    ASSERT_EQ(U32At(good, kRecords + 4), static_cast<uint32_t>(kDecider));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    uint32_t nanBits = 0;
    std::memcpy(&nanBits, &nan, 4);
    // Offsets count from kRecords: the decider's record has its id at 4, x at 20, side at 28 and
    // shunned count at 32. Its one shun, target and time, fills 36 to 43, so the ledger starts at
    // 44 with its count, then the bridge id, then the charging side at 44 + 8.
    struct TDamage
    {
        const char* name;
        size_t at;
        uint32_t value;
        bool inLedger; // else in the deciders' memory
    } cases[] = {
        {"a target's side that is none of the sides", kRecords + 28, 3u, false},
        {"a place that is no number", kRecords + 20, nanBits, false},
        {"more shunned targets than a decider keeps", kRecords + 32, 5u, false},
        {"a decider id no node can hold", kRecords + 4, 0x80000000u, false},
        {"a bridge's side that is none of the sides", kRecords + 44 + 8, 7u, true},
    };
    for (const TDamage& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case starts again from the good bytes, so only one field is damaged at a time.
        std::string bytes = good;
        PutU32(bytes, c.at, c.value);
        ASSERT_TRUE(TestSupport::WriteWorkingFile("SAVED_GAMES/M.DAT", bytes));
        CDecisionMemory read;
        // An entry from before the load. If the load cleared the memory before it had checked the
        // whole record, this one would be lost.
        read.Remember(99, Decision(1, CMD_ATTACK, 0.0f, 0.0f));
        CBridgeLedger ledgerRead;
        ledgerRead.ChargeLaid(77, 0);
        EXPECT_FALSE(Read(read, ledgerRead));
        // The memory is read first and its record is sound in the ledger case, so only the ledger
        // is expected to keep its old entry there.
        if (c.inLedger)
            EXPECT_EQ(ledgerRead.Record(77).chargedBy, 0) << "the ledger stays as it was";
        else
        {
            EXPECT_NE(read.Last(99), nullptr) << "the memory stays as it was";
            EXPECT_EQ(read.Last(kDecider), nullptr);
        }
    }
}
} // namespace
