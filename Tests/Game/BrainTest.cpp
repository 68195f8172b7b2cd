// The brain base: the factory's brains by kind, the saved section with and without a command
// queue (read by the kind the saving peer showed, kept as the kind this peer shows), damaged
// sections, the brain log, and the supply parcel's fall and landing.
#include "Game/Ent/Brain/Brain.h"

#include "BrainFixture.h"
#include "Game/Ent/Brain/BR_AirGroup.h"
#include "Game/Ent/Brain/BR_Airfield.h"
#include "Game/Ent/Brain/BR_Battalion.h"
#include "Game/Ent/Brain/BR_Bridge.h"
#include "Game/Ent/Brain/BR_Bunker.h"
#include "Game/Ent/Brain/BR_Explorer.h"
#include "Game/Ent/Brain/BR_Group.h"
#include "Game/Ent/Brain/BR_Minefield.h"
#include "Game/Ent/Brain/BR_SupplyParcel.h"
#include "Game/Ent/Brain/CommandCtr.h"
#include "Game/Ent/GE_SupplyHolder.h"
#include "Game/Ent/GE_SupplyParcel.h"
#include "Game/Logistics/RoadNetwork.h"
#include "Game/SaveStream.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{
using BrainTest::BattalionStage;
using BrainTest::Cmd;
using EntTest::EntFixture;

// This word stands right behind the saved brain section. A load that reads a byte too few or too
// many finds something else in its place, so a wrong section length shows even when the stream
// itself reports no failure.
constexpr uint32_t kSentinel = 0x5A5A1234u;

// The kinds that have a brain: its type code and whether it is of the kind's class.
struct TBrainKind
{
    int32_t kind;
    uint32_t typeCode;
    // A plain function pointer lets a table row carry its class check; the rows fill it with
    // IsA<T>.
    bool (*isItsClass)(const CBrain*);
};

// The cast gives null both for another class and for a null brain, so either one answers false. A
// class derived from T passes as well.
template <class T> bool IsA(const CBrain* brain)
{
    return dynamic_cast<const T*>(brain) != nullptr;
}

TEST(BrainFactory, OnlyKindsWithABrainGetOneWithItsTypeCode)
{
    const TBrainKind kinds[] = {
        {ENT_BATTALION, BRAIN_BATTALION, IsA<CBR_Battalion>},
        {ENT_AIRFIELD, BRAIN_AIRFIELD, IsA<CBR_Airfield>},
        {ENT_AIRGROUP, BRAIN_AIRGROUP, IsA<CBR_AirGroup>},
        {ENT_SUPPLY_PARCEL, BRAIN_SUPPLY_PARCEL, IsA<CBR_SupplyParcel>},
        {ENT_EXPLORER, BRAIN_EXPLORER, IsA<CBR_Explorer>},
        {ENT_BRIDGE_LIGHT, BRAIN_BRIDGE, IsA<CBR_Bridge>},
        {ENT_BRIDGE_HEAVY, BRAIN_BRIDGE, IsA<CBR_Bridge>},
        {ENT_BUNKER, BRAIN_BUNKER, IsA<CBR_Bunker>},
        {ENT_MINEFIELD, BRAIN_MINEFIELD, IsA<CBR_Minefield>},
        {ENT_GROUP, BRAIN_GROUP, IsA<CBR_Group>},
        {ENT_DIVISION, BRAIN_GROUP, IsA<CBR_Group>},
        {ENT_REGIMENT, BRAIN_GROUP, IsA<CBR_Group>},
    };
    // The loop walks the whole range of kinds instead of the table's rows, starting at -1 to
    // include a value that is no kind. A kind that gains a brain without gaining a row here
    // therefore fails at the null check.
    for (int32_t kind = -1; kind <= 21; ++kind)
    {
        SCOPED_TRACE(kind);
        std::unique_ptr<CBrain> brain = CreateBrain(kind);
        const TBrainKind* expected = nullptr;
        for (const TBrainKind& row : kinds)
            if (row.kind == kind)
                expected = &row;
        if (!expected)
        {
            EXPECT_EQ(brain, nullptr) << "none, or a brain still to come";
            continue;
        }
        ASSERT_NE(brain, nullptr);
        EXPECT_EQ(brain->typeCode, expected->typeCode);
        EXPECT_TRUE(expected->isItsClass(brain.get()));
        EXPECT_EQ(brain->owner, nullptr) << "the entity attaches itself";
    }
}

class BrainSave : public BattalionStage
{
protected:
    // A battalion brain of `unit`.
    std::unique_ptr<CBrain> BattalionBrain()
    {
        // This is a bare CBrain and not a CBR_Battalion. The type code alone tells the code that
        // picks a queue kind that it is a battalion's brain. It starts without a queue, and
        // `owner` is a borrowed pointer to the fixture's unit.
        auto brain = std::make_unique<CBrain>();
        brain->owner = unit;
        brain->typeCode = BRAIN_BATTALION;
        return brain;
    }
    // Saves the brain as a peer of `side` would, with a sentinel behind it.
    void SaveBrain(CBrain& brain, int32_t side)
    {
        // The side handed to OpenWrite is the one the file keeps for the reader. It does not touch
        // m_setup, so a test that plays another peer must also set localSide itself. A fatal check
        // here leaves this helper but does not end the calling test.
        CSaveStream out;
        ASSERT_EQ(out.OpenWrite("B.DAT", "test", side), 0);
        brain.Save(out);
        out.WriteU32(kSentinel);
        ASSERT_EQ(out.Close(), 0);
    }
    // Loads into the brain; whether the stream stayed sound and the sentinel came next.
    bool LoadBrain(CBrain& brain) { return BrainTest::LoadSavedBrain(brain, "B.DAT", kSentinel); }
};

TEST_F(BrainSave, ABrainWithoutAQueueLoadsBackWithoutOne)
{
    std::unique_ptr<CBrain> brain = BattalionBrain();
    SaveBrain(*brain, SIDE_ALLIES);
    std::unique_ptr<CBrain> loaded = BattalionBrain();
    // The loading brain gets a queue first, so the null checked below can only come from the load
    // having removed it.
    loaded->commandCtr = CreateCommandCtr(*loaded);
    EXPECT_TRUE(LoadBrain(*loaded));
    EXPECT_EQ(loaded->commandCtr, nullptr);
}

// One save and one load by peers of the given sides, with the queue kind expected on either end.
struct TSideCase
{
    const char* name;
    int32_t savedBy, loadedBy;
    ECommandCtrKind saved, loaded;
};

TEST_F(BrainSave, TheSavesSideReadsTheQueueAndThisPeersSideKeepsItWithItsCommands)
{
    const TSideCase cases[] = {
        {"the same peer", SIDE_ALLIES, SIDE_ALLIES, COMMANDCTR_PLAYER, COMMANDCTR_PLAYER},
        {"the other side's save of our unit", SIDE_AXIS, SIDE_ALLIES, COMMANDCTR_OPPONENT, COMMANDCTR_PLAYER},
        {"our save read by the other side", SIDE_ALLIES, SIDE_AXIS, COMMANDCTR_PLAYER, COMMANDCTR_OPPONENT},
    };
    for (const TSideCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The side must be set before the queue is made, because CreateCommandCtr without a kind
        // chooses it by the set-up's side.
        m_setup.profile.localSide = c.savedBy;
        std::unique_ptr<CBrain> brain = BattalionBrain();
        brain->commandCtr = CreateCommandCtr(*brain);
        ASSERT_EQ(brain->commandCtr->Kind(), c.saved);
        brain->commandCtr->AddCommand(Cmd(1, CMD_MOVE, 10.0f, 20.0f));
        brain->commandCtr->AddCommand(Cmd(2, CMD_MOVE, 30.0f, 40.0f));
        SaveBrain(*brain, c.savedBy);

        // Changing the side between save and load lets one process play both peers. The loading
        // brain has no queue yet, so the one checked below was made by Load, in the kind that
        // suits this side and not the kind found in the file.
        m_setup.profile.localSide = c.loadedBy;
        std::unique_ptr<CBrain> loaded = BattalionBrain();
        EXPECT_TRUE(LoadBrain(*loaded)) << "read by the layout it was written in";
        ASSERT_NE(loaded->commandCtr, nullptr);
        EXPECT_EQ(loaded->commandCtr->Kind(), c.loaded);
        // The queue must point back at the brain that loaded it; a pointer to the saving brain
        // would make it start commands on the wrong object.
        EXPECT_EQ(loaded->commandCtr->brain, loaded.get());
        ASSERT_EQ(loaded->commandCtr->Count(), 2u);
        EXPECT_FLOAT_EQ(loaded->commandCtr->Commands().back()->position[1], 40.0f);
    }
}

TEST_F(BrainSave, AParcelSavesItsFallBehindTheBaseSection)
{
    CEnt* parcel = Place("K_SUPPLY_PARCEL", 300.0f, 300.0f);
    ASSERT_NE(parcel, nullptr);
    auto* brain = dynamic_cast<CBR_SupplyParcel*>(parcel->brain.get());
    ASSERT_NE(brain, nullptr);
    ASSERT_NE(brain->commandCtr, nullptr) << "the entity gives every brain its queue";
    brain->commandCtr->AddCommand(Cmd(5, CMD_MOVE, 1.0f, 2.0f));
    // The time is set before the fall starts because the landing time is worked out from it. A
    // fall from 90 takes 90 * 4 / 9 = 40 seconds, so a drop at 12 lands at 52, the value expected
    // after loading.
    m_world->gameTime = 12.0f;
    brain->StartFall(90.0f, unit);
    SaveBrain(*brain, SIDE_ALLIES);

    // This brain stands on the stack and is not attached to the parcel, which keeps its own. It
    // needs only the owner before the load; the fall and the queue have to come from the file.
    CBR_SupplyParcel loaded;
    loaded.owner = parcel;
    EXPECT_TRUE(LoadBrain(loaded));
    EXPECT_EQ(loaded.droppedBy, unit->Id());
    EXPECT_FLOAT_EQ(loaded.dropHeight, 90.0f);
    EXPECT_FLOAT_EQ(loaded.dropTime, 12.0f);
    EXPECT_FLOAT_EQ(loaded.landingTime, 52.0f);
    ASSERT_NE(loaded.commandCtr, nullptr);
    EXPECT_EQ(loaded.commandCtr->Count(), 1u);
}

// Where a section's fields stand in the saved game, behind the 16 bytes of the header "test".
constexpr size_t kPresentAt = 20;
// These offsets follow the saved layout by hand. If the layout changes they must change too, or
// the damage lands in another field and the cases no longer exercise what their names say. The
// count is a word at 25 to 28, and the first command's code a word at 37 to 40.
constexpr size_t kCountAt = 25;
constexpr size_t kFirstCodeAt = 37;

// One kind of damage done to a copy of a sound save: either a value written over the bytes at an
// offset, or the file cut short there.
struct TDamageCase
{
    const char* name;
    size_t at;     // where the damage goes
    uint32_t word; // written there (a byte for the present flag)
    bool cut;      // the file ends at `at` instead
};

TEST_F(BrainSave, ADamagedSectionFailsTheStreamAndKeepsNoCommandItCannotRead)
{
    std::unique_ptr<CBrain> brain = BattalionBrain();
    brain->commandCtr = CreateCommandCtr(*brain, COMMANDCTR_PLAIN);
    brain->commandCtr->AddCommand(Cmd(1, CMD_MOVE, 10.0f, 20.0f));
    brain->commandCtr->AddCommand(Cmd(2, CMD_MOVE, 30.0f, 40.0f));
    // The queue kind depends on the brain's type code, so the loading brain below is given this
    // same code before it reads the section.
    brain->typeCode = BRAIN_GROUP;
    SaveBrain(*brain, SIDE_ALLIES);
    const std::string path = m_folder.Path() + "/SAVED_GAMES/B.DAT";
    // The sound file is read once and serves as the template. Each case damages its own copy, so
    // the damage of one case does not carry over into the next.
    const std::string sound = TestSupport::ReadFile(path);
    // This keeps the writes inside the string, the last of them ending at byte 40, and keeps
    // `sound.size() - 20` in the table from wrapping below zero.
    ASSERT_GT(sound.size(), kFirstCodeAt + 4);

    const TDamageCase cases[] = {
        {"a count beyond the bytes left", kCountAt, 1000000, false},
        {"a count one more than the commands", kCountAt, 3, false},
        {"a present byte of 2", kPresentAt, 2, false},
        {"a command of an unknown code", kFirstCodeAt, 77, false},
        {"a file that ends in the second command", sound.size() - 20, 0, true},
    };
    for (const TDamageCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Words are written low byte first: 1000000 is 0x000F4240 and becomes 40 42 0F 00. The
        // present flag is a single byte, so a whole word written there would damage the fields
        // behind it as well.
        std::string bytes = sound;
        if (c.cut)
            bytes.resize(c.at);
        else if (c.at == kPresentAt)
            bytes[c.at] = static_cast<char>(c.word);
        else
            for (size_t i = 0; i < 4; ++i)
                bytes[c.at + i] = static_cast<char>(c.word >> (8 * i));
        // The temporary stream closes at the end of this statement, so the damaged bytes are in
        // the file before OpenRead opens it. Binary mode keeps line-end bytes as they are.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        std::unique_ptr<CBrain> loaded = BattalionBrain();
        loaded->typeCode = BRAIN_GROUP;
        CSaveStream in;
        ASSERT_EQ(in.OpenRead("B.DAT"), 0);
        loaded->Load(in);
        EXPECT_TRUE(in.Failed());
        // After a failed load the brain may or may not keep a queue. If it does, the queue cannot
        // hold more than the two commands that were written, whatever count the file claims.
        if (loaded->commandCtr)
            EXPECT_LE(loaded->commandCtr->Count(), 2u);
    }
}

// The three settings that decide about the log, and whether it should be open afterwards.
struct TLogCase
{
    uint8_t brainFile, onlyInMultiplayer, online;
    bool opens;
};

TEST_F(BrainSave, TheBrainLogOpensWhenAskedAndNotForALocalGameWhenLogsAreForNetworkGames)
{
    const TLogCase cases[] = {{0, 0, 0, false}, {1, 0, 0, true}, {1, 1, 0, false}, {1, 1, 1, true}};
    for (const TLogCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << int(c.brainFile) << int(c.onlyInMultiplayer) << int(c.online));
        // A fresh set-up per case keeps the settings of one case out of the next. The log itself
        // is shared: {1, 1, 0} comes right after a case that opened it, so its false also shows
        // that an earlier log does not stay open.
        CSetup setup;
        setup.logs.brainFile = c.brainFile;
        setup.logs.onlyInMultiplayer = c.onlyInMultiplayer;
        setup.battle.online = c.online;
        // The result is 0 also when the log is not wanted, so it says nothing about whether the
        // log opened; IsOpen does. The second argument is true for a local game.
        EXPECT_EQ(OpenBrainLog(setup, c.online == 0), 0);
        EXPECT_EQ(BrainLog().IsOpen(), c.opens);
        if (c.opens)
            EXPECT_TRUE(std::filesystem::exists(m_folder.Path() + "/OUTPUT/BrainLog.txt"));
    }
    // The last case leaves the shared log open, so it is closed here and not left to the tests
    // that follow.
    BrainLog().Close();
}

// A road source of nodes the test owns.
class CNodeRoads final : public CLogicRoadSource
{
public:
    size_t NodeCount() const override { return nodes.size(); }
    const TRoadNode* Node(size_t index, TVec2& position) const override
    {
        position = {nodes[index]->position.x, nodes[index]->position.y};
        return nodes[index].get();
    }
    // With a count of 0 there is no valid road index, so the road getters below merely return null
    // or empty values.
    size_t RoadCount() const override { return 0; }
    const TRoadEdge* Road(size_t) const override { return nullptr; }
    size_t RoadPointCount(size_t) const override { return 0; }
    TVec2 RoadPoint(size_t, size_t) const override { return {}; }

    // The nodes are held by pointer because Node() hands out their addresses. Growing the vector
    // moves the pointers but leaves the nodes where they are.
    std::vector<std::unique_ptr<TRoadNode>> nodes;
};

// A parcel at (10000, 10000) over flat ground at height 0, and places on road nodes around it.
class ParcelLanding : public EntFixture
{
protected:
    void SetUp() override
    {
        EntFixture::SetUp();
        parcel = Place("K_SUPPLY_PARCEL", 10000.0f, 10000.0f);
        // A fatal failure in SetUp keeps the test body from running, so the tests use `parcel` and
        // `brain` without checking them again.
        ASSERT_NE(parcel, nullptr);
        brain = dynamic_cast<CBR_SupplyParcel*>(parcel->brain.get());
        ASSERT_NE(brain, nullptr);
    }
    // A place of the kind on a road node, holding `stock` of `capacity`.
    CEnt* AddPlace(const char* script, int32_t kind, float x, float y, float stock, float capacity, bool bound = true)
    {
        CEnt* place = Place(script, x, y);
        auto* holder = dynamic_cast<CGE_SupplyHolder*>(place->gameEntity.get());
        EXPECT_NE(holder, nullptr) << script;
        holder->supplies = stock;
        holder->capacity = capacity;
        auto node = std::make_unique<TRoadNode>();
        node->position = {x, y, 0.0f};
        node->kind = kind;
        // An unbound place still stands in the world with its stock, but its road node leads to no
        // entity.
        node->entity = bound ? place : nullptr;
        roads.nodes.push_back(std::move(node));
        return place;
    }
    // Called once the last place has been added, so that the grid receives the complete list of
    // nodes.
    void FileNodes() { m_world->logicGrid->FileRoadNodes(roads); }
    static float Stock(const CEnt& place) { return dynamic_cast<const CGE_SupplyHolder&>(*place.gameEntity).supplies; }

    CEnt* parcel = nullptr;
    CBR_SupplyParcel* brain = nullptr;
    CNodeRoads roads;
};

TEST_F(ParcelLanding, AParcelFallsFourNinthsOfASecondPerUnitAndLandsOnTime)
{
    // By 4 / 9 second per unit the falls last 40, 4 and 1000 seconds. Starting a new fall replaces
    // the one before, so the same parcel serves for all the heights.
    for (float height : {90.0f, 9.0f, 2250.0f})
    {
        SCOPED_TRACE(height);
        m_world->gameTime = 100.0f;
        // The value starts at one that no fall can have, so a StartFall that forgets to fill it
        // shows up.
        float duration = -1.0f;
        brain->StartFall(height, nullptr, &duration);
        EXPECT_NEAR(duration, height * 4.0f / 9.0f, 1e-3f);
        EXPECT_NEAR(brain->landingTime, 100.0f + height * 4.0f / 9.0f, 1e-3f);
    }
    m_world->gameTime = 100.0f;
    brain->StartFall(90.0f, nullptr);
    // 20 of the 40 seconds are over, so half of the 90 is left above the ground: 45.
    m_world->gameTime = 120.0f;
    brain->Update();
    EXPECT_EQ(parcel->gameEntity->destroyed, 0);
    EXPECT_NEAR(parcel->position.z, 45.0f, 1e-3f) << "half way down";
    // This is exactly the landing time, 100 + 40, so the landing must include that moment and not
    // wait for a later update. The parcel is marked destroyed and removed but still exists, which
    // is why its fields can be read afterwards.
    m_world->gameTime = 140.0f;
    brain->Update();
    EXPECT_EQ(parcel->gameEntity->destroyed, 1);
    EXPECT_EQ(parcel->removed, 1);
    EXPECT_FLOAT_EQ(parcel->position.z, 0.0f);
}

TEST_F(ParcelLanding, AParcelDroppedAtGroundHeightLandsAtOnce)
{
    m_world->gameTime = 5.0f;
    brain->StartFall(0.0f, nullptr);
    brain->Update();
    EXPECT_EQ(parcel->gameEntity->destroyed, 1) << "a fall of no length would hang at 0 / 0";
    EXPECT_FALSE(std::isnan(parcel->position.z));
}

TEST_F(ParcelLanding, TheLoadFillsTheNearestPlacesInTurnAndNothingBeyondRange)
{
    // The load of 100 is handed out by distance. The overfull town at about 14 takes nothing, the
    // town at 100 takes 60, the village at 2000 takes 30, and the city at 3000 gets the last 10.
    // The city at 6000 is out of reach, and the depot at about 71 has no entity on its node.
    CEnt* near = AddPlace("K_TOWN", ENT_TOWN, 10100.0f, 10000.0f, 40.0f, 100.0f);
    CEnt* next = AddPlace("K_VILLAGE", ENT_VILLAGE, 10000.0f, 12000.0f, 0.0f, 30.0f);
    CEnt* third = AddPlace("K_CITY", ENT_CITY, 13000.0f, 10000.0f, 0.0f, 500.0f);
    CEnt* loose = AddPlace("K_SUPPLY_DEPOT", ENT_SUPPLY_DEPOT, 10050.0f, 10050.0f, 0.0f, 500.0f, false);
    // This is the nearest place and holds 300 of 100, so its room comes out as -200. Taken as it
    // is, that would draw stock out of the town and add it to the load.
    CEnt* full = AddPlace("K_TOWN", ENT_TOWN, 10010.0f, 10010.0f, 300.0f, 100.0f);
    CEnt* far = AddPlace("K_CITY", ENT_CITY, 16000.0f, 10000.0f, 0.0f, 500.0f);
    FileNodes();
    // The entity's `word` carries the load. StartFall is not called in this test, and such a
    // parcel lands on its first update.
    dynamic_cast<CGE_SupplyParcel&>(*parcel->gameEntity).word = 100;
    brain->Update();
    EXPECT_FLOAT_EQ(Stock(*full), 300.0f) << "an overfull place gives nothing back";
    EXPECT_FLOAT_EQ(Stock(*near), 100.0f);
    EXPECT_FLOAT_EQ(Stock(*next), 30.0f);
    EXPECT_FLOAT_EQ(Stock(*third), 10.0f) << "the whole units left";
    EXPECT_FLOAT_EQ(Stock(*loose), 0.0f) << "a depot bound to no entity";
    EXPECT_FLOAT_EQ(Stock(*far), 0.0f) << "out of the search";
    EXPECT_FLOAT_EQ(brain->handedOn, 100.0f);
    EXPECT_EQ(parcel->gameEntity->destroyed, 1);
}

TEST_F(ParcelLanding, WhatNoPlaceHasRoomForIsLostAndNotCountedAsHandedOn)
{
    // The village has room for 40 - 10 = 30, so 70 of the load of 100 go nowhere, and handedOn
    // must count what was taken and not what was carried.
    CEnt* village = AddPlace("K_VILLAGE", ENT_VILLAGE, 10100.0f, 10000.0f, 10.0f, 40.0f);
    FileNodes();
    dynamic_cast<CGE_SupplyParcel&>(*parcel->gameEntity).word = 100;
    brain->Update();
    EXPECT_FLOAT_EQ(Stock(*village), 40.0f);
    EXPECT_FLOAT_EQ(brain->handedOn, 30.0f);
}

} // namespace
