// The battalion brain's saved section: its layout behind the base section, a round trip in every
// state (falling pieces only while FALLING, without their fall divisor), entities found again by
// node id or gone, the contact list's bounds, and damaged or cut sections that fail the stream and
// leave the brain as it was.
#include "Game/Ent/Brain/BR_Battalion.h"

#include "BrainFixture.h"
#include "Game/Ent/Brain/CommandCtr.h"
#include "Game/Order.h"
#include "Game/SaveStream.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

namespace
{
using BrainTest::BattalionStage;
using BrainTest::Cmd;

constexpr uint32_t kSentinel = 0x5A5A1234u;
// The header of a save named "test": magic, the text's length and the text, the side.
constexpr size_t kHeaderBytes = 16;
// A new brain without a queue: the base section (marker, present flag, marker), then the
// battalion's own fields with an empty route and no contacts.
constexpr size_t kBaseBytes = 9;
constexpr size_t kNewSectionBytes = kBaseBytes + 268;
// Where fields stand from the start of the section of a brain without a queue.
constexpr size_t kStateAt = kBaseBytes + 25;
constexpr size_t kContactCountAt = kBaseBytes + 219;
constexpr size_t kKeptBridgeAt = kBaseBytes + 256;
// What a falling unit adds: the piece count, the landing point and the dropping air group.
constexpr size_t kFallingTailBytes = 16;
constexpr size_t kPieceBytes = 36;

uint32_t WordAt(const std::string& bytes, size_t at)
{
    uint32_t word = 0;
    for (size_t i = 0; i < 4; ++i)
        word |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + i])) << (8 * i);
    return word;
}

void PutWord(std::string& bytes, size_t at, uint32_t word)
{
    for (size_t i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>(word >> (8 * i));
}

class BattalionBrainSave : public BattalionStage
{
protected:
    void SetUp() override
    {
        BattalionStage::SetUp();
        for (CEnt*& other : others)
        {
            other = Place("K_BATTALION", 500.0f, 500.0f);
            ASSERT_NE(other, nullptr);
        }
    }

    // A brain of the unit with every field away from its default, in `stateCode`.
    std::unique_ptr<CBR_Battalion> FilledBrain(int32_t stateCode)
    {
        auto brain = std::make_unique<CBR_Battalion>();
        brain->owner = unit;
        brain->commandCtr = CreateCommandCtr(*brain);
        brain->commandCtr->AddCommand(Cmd(4, CMD_MOVE, 10.0f, 20.0f));
        TBattalionBrainState& s = brain->state;
        s.group = others[0];
        s.homeGroup = others[1];
        s.ledByGroup = 1;
        s.nextDecisionTime = 1.5f;
        s.nextCombatEvalTime = 2.5f;
        s.formationMode = FORMATION_OTHER_GROUP;
        s.state = stateCode;
        s.previousState = BST_MOVE;
        s.activity = ACT_HOLDING;
        s.holdLevel = HOLD_FORTIFIED;
        s.holdProgress = 0.25f;
        s.holdResumeTime = 33.0f;
        s.formationLogic = 5;
        s.idleSince = 12.0f;
        s.target = others[2]->Id();
        s.noPursuit = 1;
        for (int32_t i = 0; i < kBattalionWeapons; ++i)
            s.weaponTimers[i] = 100.0f + static_cast<float>(i);
        s.fireAnimStarted = 1;
        s.threatSource = others[1]->Id();
        s.threatLogic = 0.5f;
        s.lastThreatCheck = 40.0f;
        s.firstShotTime = 41.0f;
        s.artilleryMinIdle = 42.0f;
        s.lastMovementTime = 43.0f;
        s.lastPosition = {1.0f, 2.0f, 3.0f};
        s.forcedMove = 0;
        s.destination = {4.0f, 5.0f};
        s.headingAtDestination = 0.75f;
        s.arrivalDistanceSq = 900.0f;
        s.fleeReferenceSet = 1;
        s.storedFleePoint = {6.0f, 7.0f};
        s.fleePoint = {8.0f, 9.0f};
        s.lastPassableFleePoint = {10.0f, 11.0f};
        s.fleeReferencePoint = {12.0f, 13.0f};
        s.fleeReferenceTime = 14.0f;
        s.route.nodes = {3, 4, 5};
        s.route.edges = {7, 8};
        s.route.directions = {1, 0};
        s.route.startIndex = 2;
        s.route.endIndex = 6;
        s.minefield = others[2];
        s.minefieldDensityAtStart = 0.6f;
        s.taskTimer = 15.0f;
        s.contacts = {21, 22, 23};
        s.debugLineTarget = 24;
        s.nextContactTime = 25.0f;
        s.contactLogic = 26.0f;
        s.contactLogicFlag = 0;
        s.coveredUnit = others[0];
        s.bridgeEnds[0] = {27.0f, 28.0f};
        s.bridgeEnds[1] = {29.0f, 30.0f};
        s.keptBridge = 31;
        s.bridgeTimer = 32.0f;
        s.fallingPieces = {{{1.0f, 1.5f, 90.0f}, {1.0f, 1.5f, 120.0f}, {2.0f, 2.5f, 0.0f}, 2.5f},
                           {{3.0f, 3.5f, 80.0f}, {3.0f, 3.5f, 120.0f}, {4.0f, 4.5f, 0.0f}, 2.5f}};
        s.landingPoint = {33.0f, 34.0f};
        s.droppedBy = others[1];
        return brain;
    }

    // The bytes of a save of the brain by the Allies, with a sentinel behind it.
    std::string SavedBytes(CBR_Battalion& brain)
    {
        {
            CSaveStream out;
            EXPECT_EQ(out.OpenWrite("B.DAT", "test", SIDE_ALLIES), 0);
            brain.Save(out);
            out.WriteU32(kSentinel);
            EXPECT_EQ(out.Close(), 0);
        }
        return TestSupport::ReadFile(m_folder.Path() + "/SAVED_GAMES/B.DAT");
    }

    // Loads the bytes into the brain; whether the stream stayed sound and the sentinel came next.
    bool LoadBytes(CBR_Battalion& brain, const std::string& bytes)
    {
        std::ofstream(m_folder.Path() + "/SAVED_GAMES/B.DAT", std::ios::binary | std::ios::trunc) << bytes;
        return BrainTest::LoadSavedBrain(brain, "B.DAT", kSentinel);
    }

    // A fresh brain of the unit, as an entity's load makes it.
    std::unique_ptr<CBR_Battalion> EmptyBrain()
    {
        auto brain = std::make_unique<CBR_Battalion>();
        brain->owner = unit;
        return brain;
    }

    CEnt* others[3] = {};
};

TEST_F(BattalionBrainSave, ANewBrainWritesItsDefaultsInTheFixedLayout)
{
    std::unique_ptr<CBR_Battalion> brain = EmptyBrain();
    brain->state.state = BST_HOLDING;
    const std::string bytes = SavedBytes(*brain);
    ASSERT_EQ(bytes.size(), kHeaderBytes + kNewSectionBytes + 4);
    const size_t section = kHeaderBytes;
    EXPECT_EQ(WordAt(bytes, section + kBaseBytes + 4), CSaveStream::kNone) << "no group: -1";
    EXPECT_EQ(WordAt(bytes, section + kStateAt), static_cast<uint32_t>(BST_HOLDING));
    EXPECT_EQ(WordAt(bytes, section + kContactCountAt), 0u) << "an empty contact list is a single u32 0";
    EXPECT_EQ(WordAt(bytes, section + kKeptBridgeAt), CSaveStream::kNone) << "no kept bridge: -1";
    EXPECT_EQ(WordAt(bytes, section + kNewSectionBytes), kSentinel);
}

TEST_F(BattalionBrainSave, EveryStateComesBackWholeWithPiecesOnlyWhileFalling)
{
    const size_t idleSize = SavedBytes(*FilledBrain(BST_IDLE)).size();
    for (int32_t stateCode = BST_IDLE; stateCode < BST_COUNT; ++stateCode)
    {
        SCOPED_TRACE(BattalionStateName(stateCode));
        std::unique_ptr<CBR_Battalion> brain = FilledBrain(stateCode);
        const std::string bytes = SavedBytes(*brain);
        const bool falling = stateCode == BST_FALLING;
        EXPECT_EQ(bytes.size(), idleSize + (falling ? kFallingTailBytes + 2 * kPieceBytes : 0))
            << "no piece count outside FALLING";

        std::unique_ptr<CBR_Battalion> loaded = EmptyBrain();
        ASSERT_TRUE(LoadBytes(*loaded, bytes));
        EXPECT_EQ(SavedBytes(*loaded), bytes) << "saved again, the same bytes";
        const TBattalionBrainState& s = loaded->state;
        EXPECT_EQ(s.state, stateCode);
        EXPECT_EQ(s.group, others[0]);
        EXPECT_EQ(s.homeGroup, others[1]);
        EXPECT_EQ(s.minefield, others[2]);
        EXPECT_EQ(s.coveredUnit, others[0]);
        EXPECT_EQ(s.route, brain->state.route);
        EXPECT_EQ(s.contacts, brain->state.contacts);
        EXPECT_EQ(s.keptBridge, 31) << "the kept bridge keeps its id";
        ASSERT_NE(loaded->commandCtr, nullptr);
        EXPECT_EQ(loaded->commandCtr->brain, loaded.get());
        EXPECT_EQ(loaded->commandCtr->Count(), 1u);
        if (!falling)
        {
            EXPECT_TRUE(s.fallingPieces.empty());
            EXPECT_EQ(s.droppedBy, nullptr);
            continue;
        }
        ASSERT_EQ(s.fallingPieces.size(), 2u);
        EXPECT_FLOAT_EQ(s.fallingPieces[1].position.z, 80.0f);
        EXPECT_FLOAT_EQ(s.fallingPieces[1].end.y, 4.5f);
        EXPECT_FLOAT_EQ(s.fallingPieces[0].fallDivisor, 1.0f) << "the divisor is not saved";
        EXPECT_FLOAT_EQ(s.landingPoint.y, 34.0f);
        EXPECT_EQ(s.droppedBy, others[1]);
    }
}

TEST_F(BattalionBrainSave, AnEntityGoneSinceTheSaveLoadsAsNone)
{
    const std::string bytes = SavedBytes(*FilledBrain(BST_FALLING));
    const int32_t goneId = others[1]->Id();
    m_world->entities.remove_if([&](const std::unique_ptr<CEnt>& e) { return e.get() == others[1]; });
    std::unique_ptr<CBR_Battalion> loaded = EmptyBrain();
    ASSERT_TRUE(LoadBytes(*loaded, bytes));
    EXPECT_EQ(loaded->state.homeGroup, nullptr);
    EXPECT_EQ(loaded->state.droppedBy, nullptr);
    EXPECT_EQ(loaded->state.group, others[0]);
    EXPECT_EQ(loaded->state.threatSource, goneId) << "a plain id stays as it was saved";
}

TEST_F(BattalionBrainSave, TheContactListHoldsAtMostSix)
{
    std::unique_ptr<CBR_Battalion> brain = EmptyBrain();
    brain->state.contacts = {1, 2, 3, 4, 5, 6, 7};
    std::string bytes = SavedBytes(*brain);
    EXPECT_EQ(bytes.size(), kHeaderBytes + kNewSectionBytes + 6 * 4 + 4) << "the seventh is not written";
    std::unique_ptr<CBR_Battalion> loaded = EmptyBrain();
    ASSERT_TRUE(LoadBytes(*loaded, bytes));
    EXPECT_EQ(loaded->state.contacts, (std::vector<uint32_t>{1, 2, 3, 4, 5, 6}));

    // A section claiming seven (the bytes behind would hold them) is refused.
    PutWord(bytes, kHeaderBytes + kContactCountAt, 7);
    std::unique_ptr<CBR_Battalion> refused = EmptyBrain();
    refused->state.keptBridge = 99;
    EXPECT_FALSE(LoadBytes(*refused, bytes));
    EXPECT_TRUE(refused->state.contacts.empty());
    EXPECT_EQ(refused->state.keptBridge, 99) << "a refused section leaves the brain as it was";
}

TEST_F(BattalionBrainSave, AUnitSavedWaitingForItsFormationTakesItsNextMove)
{
    // The wait byte and its sequence follow the hold resume time. A save that holds a set byte
    // (an older or damaged one) loads a unit with nothing to wait for, saved 0 again.
    std::unique_ptr<CBR_Battalion> saved = EmptyBrain();
    constexpr float kResumeMark = 12345.5f;
    saved->state.holdResumeTime = kResumeMark;
    std::string bytes = SavedBytes(*saved);
    std::string mark(4, '\0');
    std::memcpy(mark.data(), &kResumeMark, 4);
    ASSERT_NE(bytes.find(mark), std::string::npos);
    const size_t waitAt = bytes.find(mark) + 4;
    ASSERT_EQ(bytes[waitAt], 0);
    bytes[waitAt] = 1;
    PutWord(bytes, waitAt + 1, 77);

    std::unique_ptr<CBR_Battalion> loaded = EmptyBrain();
    ASSERT_TRUE(LoadBytes(*loaded, bytes));
    EXPECT_EQ(SavedBytes(*loaded), SavedBytes(*saved)) << "saved again, the byte and its sequence are 0";

    // The unit with the loaded state takes its next move.
    auto& brain = static_cast<CBR_Battalion&>(*unit->brain);
    brain.state = loaded->state;
    brain.ReceiveOrder(*NewCmdMove(static_cast<uint32_t>(unit->Id()), 400.0f, 200.0f, 0, 0));
    EXPECT_EQ(brain.state.state, BST_MOVE);
    EXPECT_FLOAT_EQ(brain.state.destination.x, 400.0f);
    EXPECT_FLOAT_EQ(brain.state.destination.y, 200.0f);
}

struct TDamageCase
{
    const char* name;
    size_t fromEnd; // where the word goes, counted back from the end of the file
    uint32_t word;
};

TEST_F(BattalionBrainSave, ADamagedCountFailsTheStreamWithoutGrowingAList)
{
    const std::string sound = SavedBytes(*FilledBrain(BST_FALLING));
    // Behind the pieces: landing point 8, air group 4, marker 4, sentinel 4.
    const size_t pieceCountFromEnd = 20 + 2 * kPieceBytes + 4;
    // Between the three contacts and the piece count: 41 bytes of fields.
    const size_t contactCountFromEnd = pieceCountFromEnd + 41 + 3 * 4 + 4;
    const TDamageCase cases[] = {
        {"a piece count beyond the bytes left", pieceCountFromEnd, 0x40000000u},
        {"a piece count of 3 where 2 are written", pieceCountFromEnd, 3},
        {"a contact count beyond the bytes left", contactCountFromEnd, 0xFFFFFFF0u},
        {"eight contacts", contactCountFromEnd, 8},
    };
    for (const TDamageCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::string bytes = sound;
        PutWord(bytes, bytes.size() - c.fromEnd, c.word);
        std::unique_ptr<CBR_Battalion> loaded = EmptyBrain();
        EXPECT_FALSE(LoadBytes(*loaded, bytes));
        EXPECT_EQ(loaded->state.state, BST_IDLE) << "the brain keeps its state";
        EXPECT_TRUE(loaded->state.fallingPieces.empty());
        EXPECT_TRUE(loaded->state.contacts.empty());
    }
    // The counts found where the test looks for them.
    EXPECT_EQ(WordAt(sound, sound.size() - pieceCountFromEnd), 2u);
    EXPECT_EQ(WordAt(sound, sound.size() - contactCountFromEnd), 3u);
}

TEST_F(BattalionBrainSave, ASectionCutAnywhereFailsTheLoad)
{
    for (int32_t stateCode : {BST_IDLE, BST_FALLING})
    {
        const std::string sound = SavedBytes(*FilledBrain(stateCode));
        const size_t sectionEnd = sound.size() - 4;
        for (size_t cut = kHeaderBytes; cut < sectionEnd; ++cut)
        {
            SCOPED_TRACE(testing::Message() << BattalionStateName(stateCode) << " cut at " << cut);
            std::unique_ptr<CBR_Battalion> loaded = EmptyBrain();
            loaded->state.bridgeTimer = -7.0f;
            std::ofstream(m_folder.Path() + "/SAVED_GAMES/B.DAT", std::ios::binary | std::ios::trunc)
                << sound.substr(0, cut);
            CSaveStream in;
            ASSERT_EQ(in.OpenRead("B.DAT"), 0);
            loaded->Load(in);
            ASSERT_TRUE(in.Failed());
            EXPECT_FLOAT_EQ(loaded->state.bridgeTimer, -7.0f);
        }
    }
}
} // namespace
