// The airfield's and the air group's brains as far as their panel needs them: an airfield makes
// its two air groups, the groups know their airfield and number, the mission changes only by
// order and is marked on the linked sub-panel, the panel's mission toggles become orders, and
// both brains' saved sections come back (a damaged one fails the stream).
#include "Game/Ent/Brain/BR_AirGroup.h"
#include "Game/Ent/Brain/BR_Airfield.h"

#include "EntFixture.h"
#include "Game/Ent/GE_Airfield.h"
#include "Game/SaveStream.h"
#include "Interface/ItfEvent.h"
#include "Interface/ItfNames.h"
#include "OrderRecorder.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace
{
using EntTest::EntFixture;

// A node standing for a sub-panel block: notes each interface command with its item name.
class CRecordingBlock final : public CNode
{
public:
    void ReceiveMessage(TNodeMsg* msg) override
    {
        // Messages of another kind or without data are passed over, because data is cast to
        // TItfMsgData without a further check.
        if (msg->kind == MSG_INTERFACE && msg->data)
        {
            const TItfMsgData& data = *static_cast<TItfMsgData*>(msg->data);
            received.emplace_back(data.command, NameKeyText(data.name));
        }
    }
    std::vector<std::pair<int32_t, std::string>> received;
};

class AirBrains : public EntFixture
{
protected:
    void SetUp() override
    {
        // The base set-up comes first, then the group scripts. There is one for each of the two
        // fighting sides and none for a neutral one, which the test of the missing script depends
        // on.
        EntFixture::SetUp();
        WriteScript("AirGroup_USA", "AIRGROUP", "");
        WriteScript("AirGroup_GER", "AIRGROUP", "");
    }
    // Casting to a reference throws std::bad_cast when the brain is of another type, so a wrong
    // brain ends the test here instead of giving a null pointer.
    static CBR_Airfield& AirfieldBrain(CEnt& airfield) { return dynamic_cast<CBR_Airfield&>(*airfield.brain); }
    static CBR_AirGroup& GroupBrain(CEnt& group) { return dynamic_cast<CBR_AirGroup&>(*group.brain); }
};

TEST_F(AirBrains, AnAirfieldMakesTwoGroupsOfItsSideWhereItStands)
{
    // Both sides run in the same world, so the second airfield must find its own groups and not
    // those of the first.
    for (int32_t side : {SIDE_ALLIES, SIDE_AXIS})
    {
        SCOPED_TRACE(side);
        CEnt* airfield = Place("K_AIRFIELD", 3000.0f, 4000.0f, side);
        ASSERT_NE(airfield, nullptr);
        CBR_Airfield& brain = AirfieldBrain(*airfield);
        for (int32_t number = 0; number < CBR_Airfield::kAirGroupCount; ++number)
        {
            CEnt* group = brain.AirGroup(number);
            ASSERT_NE(group, nullptr);
            EXPECT_EQ(group->scriptName, AirGroupScript(side));
            EXPECT_EQ(group->position.x, 3000.0f);
            EXPECT_EQ(group->position.y, 4000.0f);
            EXPECT_EQ(group->gameEntity->side, side);
            // The link is checked both ways: from the airfield by its list, and from the group by
            // its home and number.
            EXPECT_EQ(brain.IndexOf(*group), number);
            EXPECT_EQ(GroupBrain(*group).HomeAirfield(), airfield);
            EXPECT_EQ(GroupBrain(*group).groupNumber, number);
        }
    }
}

TEST_F(AirBrains, AGroupIdThatNamesNoAirGroupGivesNoGroup)
{
    CEnt* airfield = Place("K_AIRFIELD");
    CEnt* battalion = Place("K_BATTALION");
    ASSERT_TRUE(airfield && battalion);
    CBR_Airfield& brain = AirfieldBrain(*airfield);
    // Three ways for an id to be useless: an entity of the wrong kind, an id that no entity has,
    // and a negative one. The third is appended, which makes the list longer than kAirGroupCount
    // and gives number 2 an entry to look at.
    brain.airGroupIds[0] = battalion->Id();
    brain.airGroupIds[1] = 999999;
    brain.airGroupIds.push_back(-1);
    EXPECT_EQ(brain.AirGroup(0), nullptr);
    EXPECT_EQ(brain.AirGroup(1), nullptr);
    EXPECT_EQ(brain.AirGroup(2), nullptr);
    // The battalion's id does stand in the list, yet it has no number because it is not an air
    // group.
    EXPECT_EQ(brain.IndexOf(*battalion), -1);
}

TEST_F(AirBrains, AMissingGroupScriptLeavesTheAirfieldStandingWithoutGroups)
{
    // No script was written for a neutral air group, so making the groups fails while the airfield
    // itself is still placed.
    CEnt* airfield = Place("K_AIRFIELD", 0.0f, 0.0f, SIDE_NEUTRAL);
    ASSERT_NE(airfield, nullptr);
    EXPECT_EQ(AirfieldBrain(*airfield).AirGroup(0), nullptr);
}

TEST_F(AirBrains, TheMissionChangesByOrderAndIsMarkedOnTheLinkedSubPanel)
{
    CEnt* airfield = Place("K_AIRFIELD");
    ASSERT_NE(airfield, nullptr);
    CBR_AirGroup& group = GroupBrain(*AirfieldBrain(*airfield).AirGroup(1));
    CRecordingBlock block;
    // Linking marks the block at once with the current mission: one command for each of the three
    // missions, one activating and two deactivating.
    group.SetPanelBlock(block.Id());
    const std::vector<std::pair<int32_t, std::string>> attack = {{ITFCMD_ACTIVATE, "___BLOCK_MISSION_ATTACK"},
                                                                 {ITFCMD_DEACTIVATE, "___BLOCK_MISSION_SUPPLIES"},
                                                                 {ITFCMD_DEACTIVATE, "___BLOCK_MISSION_PARATROOPERS"}};
    EXPECT_EQ(block.received, attack);

    block.received.clear();
    // Value 2 is the paratroopers' mission. The order is handed to the brain directly, so entity 0
    // in it does not matter.
    std::unique_ptr<TOD_Command> order = NewCmdSetValue(0, CBR_AirGroup::kValueMission, 2);
    group.ReceiveOrder(*order);
    EXPECT_EQ(group.mission, CBR_AirGroup::MISSION_PARATROOPERS);
    ASSERT_EQ(block.received.size(), 3u);
    EXPECT_EQ(block.received[2],
              std::make_pair(int32_t{ITFCMD_ACTIVATE}, std::string("___BLOCK_MISSION_PARATROOPERS")));

    block.received.clear();
    // The missions run from 0 to 2, so 3 is refused. The second order carries a value index other
    // than kValueMission and must not touch the mission either.
    group.ReceiveOrder(*NewCmdSetValue(0, CBR_AirGroup::kValueMission, 3));
    group.ReceiveOrder(*NewCmdSetValue(0, 6, 0));
    EXPECT_EQ(group.mission, CBR_AirGroup::MISSION_PARATROOPERS) << "a bad mission and another value are ignored";
    EXPECT_TRUE(block.received.empty());

    group.SetPanelBlock(-1);
    // The mission does change here; it is the missing link that keeps the block silent.
    group.ChangeMission(CBR_AirGroup::MISSION_SUPPLIES);
    EXPECT_TRUE(block.received.empty()) << "an unlinked group marks nothing";
}

TEST_F(AirBrains, AnAirAttackOrderSetsTheTarget)
{
    CEnt* airfield = Place("K_AIRFIELD");
    ASSERT_NE(airfield, nullptr);
    CBR_AirGroup& group = GroupBrain(*AirfieldBrain(*airfield).AirGroup(0));
    std::unique_ptr<TOD_Command> order = NewCmd(0, CMD_AIR_ATTACK);
    order->position[0] = 12.0f;
    order->position[1] = 34.0f;
    // The same order is given twice. The first time the group is empty and the order is dropped,
    // so it has to be repeated once a plane is there.
    group.ReceiveOrder(*order);
    EXPECT_EQ(group.targetSet, 0) << "a group without planes takes no target";
    // The plane has to be in the airfield's pool before AssignPlanes() can take it.
    dynamic_cast<CGE_Airfield&>(*airfield->gameEntity).fightersRemaining = 1;
    group.AssignPlanes(CBR_AirGroup::PLANE_FIGHTER, 1);
    group.ReceiveOrder(*order);
    EXPECT_EQ(group.targetSet, 1);
    EXPECT_EQ(group.missionTarget[0], 12.0f);
    EXPECT_EQ(group.missionTarget[1], 34.0f);
}

TEST_F(AirBrains, APanelMissionToggleSubmitsASetValueOrderAndChangesNothingYet)
{
    TestSupport::COrderRecorder recorder(m_setup);
    CEnt* airfield = Place("K_AIRFIELD");
    ASSERT_NE(airfield, nullptr);
    CEnt* groupEnt = AirfieldBrain(*airfield).AirGroup(0);
    TItfMsgData data;
    data.command = FindItfCommand("TOGGLE_MISSION_SUPPLIES");
    TNodeMsg msg;
    msg.scope = MSGSC_INTERFACE;
    msg.kind = MSG_INTERFACE;
    msg.data = &data;
    groupEnt->brain->ReceiveNodeMessage(msg);
    // The command has only been submitted as an order, which the recorder holds, so the group
    // still has its first mission.
    EXPECT_EQ(GroupBrain(*groupEnt).mission, CBR_AirGroup::MISSION_ATTACK);
    const std::vector<TOD_Command>& sent = recorder.Flush();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].command, CMD_COMM_SET_VALUE);
    EXPECT_EQ(sent[0].entity, static_cast<uint32_t>(groupEnt->Id()));
    EXPECT_EQ(sent[0].valueIndex, CBR_AirGroup::kValueMission);
    // The value is the mission the toggle names: 1 for supplies.
    EXPECT_EQ(sent[0].value, 1u);
}

TEST_F(AirBrains, TheSubPanelsFlagsAndGroupNumberAreAnswered)
{
    CEnt* airfield = Place("K_AIRFIELD");
    ASSERT_NE(airfield, nullptr);
    CEnt* groupEnt = AirfieldBrain(*airfield).AirGroup(1);
    const struct
    {
        const char* dataId;
        int32_t value;
    } cases[] = {{"MISSION_ATTACK", 1}, {"MISSION_SUPPLIES", 0}, {"MISSION_PARATROOPERS", 0}, {"AIRGROUP_ID", 1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.dataId);
        TItfMsgData data = MakeItfDataRequest(FindDataId(c.dataId));
        // As a widget asks: it names itself (any element id) in the parameter.
        SendNodeMessage(groupEnt->Id(), MSGSC_REQUEST_ITFDATA, MSG_INTERFACE, 1, &data);
        EXPECT_EQ(data.data.answered, 1);
        EXPECT_EQ(data.data.value.i, c.value);
    }
}

// A saved game lists the groups before their airfield: a group read first cannot find its home,
// and takes its number once the airfield is read.
TEST_F(AirBrains, AGroupReadBeforeItsAirfieldTakesItsNumberWhenTheAirfieldIsRead)
{
    CEnt* airfield = Place("K_AIRFIELD");
    ASSERT_NE(airfield, nullptr);
    CBR_Airfield& brain = AirfieldBrain(*airfield);
    CBR_AirGroup& second = GroupBrain(*brain.AirGroup(1));
    // A wrong number is put in first, so that the 1 expected at the end can only come from the
    // loading steps.
    second.groupNumber = 0;
    // With another kind the entity does not count as an airfield, which stands for one that has
    // not been read yet. The group's AfterLoad() then finds no home, and the airfield's own
    // AfterLoad() has to hand out the number.
    airfield->kind = -1;
    second.AfterLoad();
    airfield->kind = ENT_AIRFIELD;
    brain.AfterLoad();
    EXPECT_EQ(second.groupNumber, 1);
}

TEST_F(AirBrains, BothSectionsComeBackAndAnOverlongGroupListFailsTheStream)
{
    CEnt* airfield = Place("K_AIRFIELD");
    ASSERT_NE(airfield, nullptr);
    CBR_Airfield& brain = AirfieldBrain(*airfield);
    brain.shotDown[1] = 3;
    CBR_AirGroup& group = GroupBrain(*brain.AirGroup(1));
    group.ChangeMission(CBR_AirGroup::MISSION_SUPPLIES);
    {
        CSaveStream out;
        ASSERT_EQ(out.OpenWrite("Air.DAT", nullptr, SIDE_ALLIES), 0);
        // The sections follow each other in one stream without names, so they must be loaded in
        // the order they were saved: airfield, then group.
        brain.Save(out);
        group.Save(out);
        ASSERT_EQ(out.Close(), 0);
    }
    CBR_Airfield airfieldCopy;
    CBR_AirGroup groupCopy;
    {
        CSaveStream in;
        ASSERT_EQ(in.OpenRead("Air.DAT"), 0);
        airfieldCopy.Load(in);
        groupCopy.Load(in);
        EXPECT_FALSE(in.Failed());
    }
    EXPECT_EQ(airfieldCopy.airGroupIds[0], brain.airGroupIds[0]);
    EXPECT_EQ(airfieldCopy.airGroupIds[1], brain.airGroupIds[1]);
    EXPECT_EQ(airfieldCopy.shotDown[1], 3);
    EXPECT_EQ(groupCopy.mission, CBR_AirGroup::MISSION_SUPPLIES);
    EXPECT_EQ(groupCopy.homeAirfieldId, airfield->Id());
    // The copy belongs to no entity after loading. It needs an owner before AfterLoad(), because
    // its number is found by looking for that owner in the airfield's list.
    groupCopy.owner = brain.AirGroup(1);
    groupCopy.AfterLoad();
    EXPECT_EQ(groupCopy.groupNumber, 1) << "the number comes from the airfield's list";
    EXPECT_EQ(groupCopy.panelBlockId, -1) << "the sub-panel link is the interface's, never saved";

    {
        CSaveStream out;
        ASSERT_EQ(out.OpenWrite("Bad.DAT", nullptr, SIDE_ALLIES), 0);
        // Builds an airfield section by hand: the base brain, a marker, five values, a group count
        // of 2 + 15 = 17, that many ids and the closing marker. The ids are really written, so the
        // load fails on the count itself and not because the data runs out.
        CBrain().Save(out);
        out.WriteMarker();
        for (int i = 0; i < 5; ++i)
            out.WriteU32(0);
        out.WriteU32(CBR_Airfield::kAirGroupCount + 15);
        for (int32_t i = 0; i < CBR_Airfield::kAirGroupCount + 15; ++i)
            out.WriteU32(0);
        out.WriteMarker();
        ASSERT_EQ(out.Close(), 0);
    }
    CSaveStream in;
    ASSERT_EQ(in.OpenRead("Bad.DAT"), 0);
    CBR_Airfield damaged;
    damaged.Load(in);
    EXPECT_TRUE(in.Failed());
}
} // namespace
