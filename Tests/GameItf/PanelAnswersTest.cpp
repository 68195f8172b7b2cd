// What the entity panels' screens show: every value the shipped PANEL_* screens ask for is
// answered by the entity kinds that open each screen and by the units their slots are bound to;
// a group, regiment or division shows the men, strength, supplies, speed and battalion count of
// every battalion under it; the naming values (slot names, command, portrait, the multiselection
// panel's title, group line and unit count); and the division's explorer button, which follows
// its brain so that the explorer route can be entered.
#include "Base/Dtb.h"
#include "Game/Ent/Brain/BR_Group.h"
#include "Game/Ent/GE_Battalion.h"
#include "Game/Ent/GE_Group.h"
#include "Game/Ent/Motor.h"
#include "Game/Itf/PanelNaming.h"
#include "Game/Order.h"
#include "Interface/ItfNames.h"
#include "UnitPanelFixture.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

using UnitPanelTest::UnitPanelStage;

namespace
{
// An element id: the entity hears the request as a screen element's.
constexpr int32_t kElement = 77;

TItfMsgData Ask(const CEnt& entity, const std::string& dataId)
{
    TItfMsgData request = MakeItfDataRequest(FindDataId(dataId.c_str()));
    SendNodeMessage(entity.Id(), MSGSC_REQUEST_ITFDATA, MSG_INTERFACE, kElement, &request);
    return request;
}

std::string AskText(const CEnt& entity, const std::string& dataId)
{
    const TItfMsgData answer = Ask(entity, dataId);
    return answer.data.answered && answer.data.value.text ? answer.data.value.text : "<unanswered>";
}

// Which entity kinds a block's elements ask, by the block's name (numbered blocks by their
// prefix); a block not listed asks whom the block holding it asks.
struct TScreenOwners
{
    const char* screen;
    std::vector<int32_t> opener;
    std::map<std::string, std::vector<int32_t>> blocks;
};

const std::vector<TScreenOwners>& ScreenOwners()
{
    static const std::vector<TScreenOwners> table = {
        {"PANEL_UNIT",
         {ENT_DIVISION, ENT_REGIMENT, ENT_BATTALION},
         {{"___PANEL_BATTALION", {ENT_BATTALION}},
          {"___PANEL_GROUP", {ENT_REGIMENT}},
          // A division's regiments and its own battalions.
          {"_REGIMENT_", {ENT_REGIMENT, ENT_BATTALION}},
          {"_BATALLION_", {ENT_BATTALION}},
          {"_BATALLION", {ENT_BATTALION}},
          {"_SELECT_REGIMENT", {ENT_REGIMENT}},
          {"_SELECT_DIVISION", {ENT_DIVISION}},
          {"_REUNIFY", {ENT_DIVISION}},
          {"_DEPLOY_BUTTONS_BLOCK", {ENT_REGIMENT}}}},
        {"PANEL_MULTISELECT",
         {ENT_GROUP, ENT_EXPLORER},
         // No battalion opens this screen: its battalion block is never shown.
         {{"___PANEL_BATTALION", {}}, {"___PANEL_GROUP", {ENT_GROUP}}, {"_BAT_", {ENT_BATTALION}}}},
        {"PANEL_BRIDGE", {ENT_BRIDGE_LIGHT, ENT_BRIDGE_HEAVY}, {}},
        {"PANEL_BUNKER", {ENT_BUNKER}, {}},
        {"PANEL_CITY", {ENT_CITY, ENT_TOWN, ENT_VILLAGE}, {}},
        {"PANEL_MINEFIELD", {ENT_MINEFIELD}, {}},
        {"PANEL_AIRFIELD", {ENT_AIRFIELD}, {{"_AIRGROUPSUBPANEL_", {ENT_AIRGROUP}}}},
    };
    return table;
}

// One value a screen asks: the data id and the kinds asked for it.
struct TAsked
{
    std::string block;
    std::string dataId;
    std::vector<int32_t> kinds;
};

class CScreenWalk
{
public:
    CScreenWalk(const TScreenOwners& owners, const TDtbNode& root) : m_owners(owners)
    {
        if (const TDtbNode* refs = FindDtbChild(&root, "REF_BLOCKS", nullptr, false))
            for (uint32_t i = 0; i < refs->childCount; ++i)
                m_refs[FindDtbStringOpt(refs->Child(i), "NAME", nullptr, "")] = refs->Child(i);
        if (const TDtbNode* main = FindDtbChild(&root, "MAINBLOCK", nullptr, false))
            Walk(*main, "MAINBLOCK", owners.opener, 0);
    }

    std::vector<TAsked> asked;

private:
    std::vector<int32_t> KindsOf(const std::string& name, const std::vector<int32_t>& outer) const
    {
        for (const auto& [prefix, kinds] : m_owners.blocks)
        {
            const bool numbered = prefix.back() == '_';
            if (numbered ? name.rfind(prefix, 0) == 0 && name.size() > prefix.size() : name == prefix)
                return kinds;
        }
        return outer;
    }

    void Walk(const TDtbNode& block, const std::string& name, const std::vector<int32_t>& kinds, int depth)
    {
        ASSERT_LT(depth, 8) << name;
        if (const TDtbNode* elements = FindDtbChild(&block, "ELEMENTS", nullptr, false))
            for (uint32_t i = 0; i < elements->childCount; ++i)
                Element(*elements->Child(i), name, kinds);
        if (const TDtbNode* subs = FindDtbChild(&block, "SUB_BLOCKS", nullptr, false))
            for (uint32_t i = 0; i < subs->childCount; ++i)
            {
                const TDtbNode& sub = *subs->Child(i);
                const std::string subName = FindDtbStringOpt(&sub, "NAME", nullptr, "");
                const std::vector<int32_t> subKinds = KindsOf(subName, kinds);
                const char* ref = FindDtbStringOpt(&sub, "REF_BLOCK", nullptr, nullptr);
                if (ref)
                {
                    ASSERT_EQ(m_refs.count(ref), 1u) << ref;
                    Walk(*m_refs.at(ref), subName, subKinds, depth + 1);
                }
                Walk(sub, subName, subKinds, depth + 1);
            }
    }

    void Element(const TDtbNode& element, const std::string& block, const std::vector<int32_t>& kinds)
    {
        if (const char* dataId = FindDtbStringOpt(&element, "DATAID", nullptr, nullptr))
            asked.push_back({block, dataId, kinds});
        const std::string type = FindDtbStringOpt(&element, "TYPE", nullptr, "");
        const std::string subtype = FindDtbStringOpt(&element, "SUBTYPE", nullptr, "");
        // The unit pictures ask without a DATAID of their own.
        if (type == "IMAGE" && subtype == "PHOTO")
            asked.push_back({block, "PHOTO", kinds});
        if (type == "IMAGE" && subtype == "ARM")
            for (const char* id : {"FACTION", "ARM"})
                asked.push_back({block, id, kinds});
    }

    const TScreenOwners& m_owners;
    std::map<std::string, const TDtbNode*> m_refs;
};

class PanelAnswers : public UnitPanelStage
{
protected:
    // A battalion of the fixture with men, strength and supplies of its own.
    CEnt* Battalion(int32_t men, int32_t maxMen, float effectiveness, float supplies, float x = 1100.0f)
    {
        CEnt* unit = Unit("K_BATTALION", x, 1000.0f);
        auto& rules = dynamic_cast<CGE_Battalion&>(*unit->gameEntity);
        rules.men = men;
        rules.maxMen = maxMen;
        rules.effectiveness = effectiveness;
        rules.supplies = supplies;
        rules.supplyCapacity = 1000.0f;
        // The battle's armies give their units their country, as the division and regiment have.
        rules.country = 7;
        return unit;
    }
};
} // namespace

// Every value of every shipped panel screen has an answer from each kind that opens the screen
// or is bound to the block that asks, in a small world holding one entity of every such kind.
TEST_F(PanelAnswers, EveryValueThePanelScreensAskIsAnsweredByEachKindThatShowsIt)
{
    WriteScript(CBR_Group::kExplorerScript, "EXPLORER", "");
    CEnt* division = Unit("K_DIVISION", 900.0f, 1000.0f);
    CEnt* regiment = Unit("K_REGIMENT", 1000.0f, 1000.0f);
    CEnt* first = Battalion(600, 800, 0.75f, 500.0f, 1100.0f);
    CEnt* second = Battalion(300, 800, 0.25f, 250.0f, 1200.0f);
    CEnt* group = Unit("K_GROUP", 1100.0f, 1000.0f);
    division->childIds = {regiment->Id()};
    regiment->childIds = {first->Id(), second->Id()};
    group->childIds = {first->Id(), second->Id()};
    std::map<int32_t, CEnt*> byKind = {
        {ENT_DIVISION, division}, {ENT_REGIMENT, regiment}, {ENT_BATTALION, first}, {ENT_GROUP, group}};
    for (int32_t kind : {ENT_EXPLORER, ENT_BRIDGE_LIGHT, ENT_BRIDGE_HEAVY, ENT_BUNKER, ENT_CITY, ENT_TOWN, ENT_VILLAGE,
                         ENT_MINEFIELD, ENT_AIRFIELD, ENT_AIRGROUP})
    {
        CEnt* entity = Unit((std::string("K_") + EntKindName(kind)).c_str(), 3000.0f, 3000.0f);
        ASSERT_NE(entity, nullptr) << EntKindName(kind);
        byKind[kind] = entity;
    }
    // The unit kinds' panels open the screens the table gives them.
    for (int32_t kind : {ENT_DIVISION, ENT_REGIMENT, ENT_BATTALION})
        EXPECT_EQ(Panel(*byKind.at(kind)).PanelScreen(), unitScreen) << EntKindName(kind);
    for (int32_t kind : {ENT_GROUP, ENT_EXPLORER})
        EXPECT_EQ(Panel(*byKind.at(kind)).PanelScreen(), multiScreen) << EntKindName(kind);

    for (const TScreenOwners& owners : ScreenOwners())
    {
        SCOPED_TRACE(owners.screen);
        CDtbReader reader;
        const std::string path =
            TestSupport::SourceDir() + "/Data/DATA/INTERFACE/ITF_" + std::string(owners.screen) + ".DTB";
        ASSERT_EQ(reader.ParseText(TestSupport::ReadFile(path)), 0) << reader.SyntaxError();
        const CScreenWalk walk(owners, *reader.Root());
        ASSERT_FALSE(walk.asked.empty());
        for (const TAsked& asked : walk.asked)
            for (int32_t kind : asked.kinds)
                EXPECT_EQ(Ask(*byKind.at(kind), asked.dataId).data.answered, 1)
                    << asked.block << " asks " << asked.dataId << " of a " << EntKindName(kind);
    }
}

// The group kinds sum up every battalion under them: a division through its regiment, a regiment
// through the battalions the battle file placed under it even when its brain lists only one of
// them (once, though it is listed twice), a selection group through its units.
TEST_F(PanelAnswers, GroupsShowTheSumsOfEveryBattalionUnderThem)
{
    CEnt* division = Unit("K_DIVISION", 900.0f, 1000.0f);
    CEnt* regiment = Unit("K_REGIMENT", 1000.0f, 1000.0f);
    CEnt* a = Battalion(600, 800, 0.75f, 500.0f, 1100.0f);
    CEnt* b = Battalion(300, 800, 0.25f, 250.0f, 1200.0f);
    CEnt* c = Battalion(100, 400, 0.5f, 0.0f, 1300.0f);
    CEnt* lost = Battalion(800, 800, 1.0f, 1000.0f, 1400.0f);
    lost->gameEntity->destroyed = 1;
    CEnt* group = Unit("K_GROUP", 1100.0f, 1000.0f);
    division->childIds = {regiment->Id(), c->Id()};
    regiment->childIds = {a->Id(), b->Id(), lost->Id()};
    group->childIds = {a->Id(), c->Id()};
    dynamic_cast<CBR_Group&>(*regiment->brain).AddMember(*a);
    a->motor->speed = 4.0f;
    b->motor->speed = 2.5f;
    c->motor->speed = 6.0f;

    struct TRow
    {
        CEnt* owner;
        int32_t men, maxMen;
        float effectiveness, supplies;
        int32_t battalions;
        const char* speed;
    };
    const TRow rows[] = {
        {regiment, 900, 1600, 0.5f, 0.375f, 2, "9km/h"},
        {division, 1000, 2000, 0.5f, 750.0f / 3000.0f, 3, "9km/h"},
        {group, 700, 1200, 0.625f, 0.25f, 2, "14km/h"},
    };
    for (const TRow& row : rows)
    {
        SCOPED_TRACE(row.owner->name);
        EXPECT_EQ(Ask(*row.owner, "NUM_UNITS").data.value.i, row.men);
        EXPECT_EQ(Ask(*row.owner, "MAX_UNITS").data.value.i, row.maxMen);
        EXPECT_NEAR(Ask(*row.owner, "EFECTIVENESS_PERC").data.value.f, row.effectiveness, 1e-3f);
        EXPECT_NEAR(Ask(*row.owner, "SUPPLIES_PERC").data.value.f, row.supplies, 1e-3f);
        EXPECT_EQ(AskText(*row.owner, "NUM_BATTALIONS").rfind(std::to_string(row.battalions) + " ", 0), 0u)
            << AskText(*row.owner, "NUM_BATTALIONS");
        EXPECT_EQ(AskText(*row.owner, "SPEED_STR"), row.speed) << "the slowest battalion's pace";
        EXPECT_EQ(Ask(*row.owner, "SUPPLYRATE_PERC").data.answered, 1);
        EXPECT_EQ(Ask(*row.owner, "VELOCITY_PERC").data.answered, 1);
    }

    // A group with nothing under it shows zeros, not a division by zero.
    CEnt* empty = Unit("K_REGIMENT", 5000.0f, 1000.0f);
    EXPECT_EQ(Ask(*empty, "NUM_UNITS").data.value.i, 0);
    EXPECT_EQ(Ask(*empty, "EFECTIVENESS_PERC").data.value.f, 0.0f);
    EXPECT_EQ(Ask(*empty, "SUPPLIES_PERC").data.value.f, 0.0f);
    EXPECT_EQ(AskText(*empty, "NUM_BATTALIONS").rfind("0 ", 0), 0u);
}

// The naming values: a slot's short name, the unit a unit stands under ("---" for none, never a
// selection group), the commander's portrait by rank and country, the multiselection panel's
// title, leading unit and unit count, and an empty formation line for every unit but a
// regiment, so a shared screen never keeps the previous unit's.
TEST_F(PanelAnswers, PanelsNameTheUnitItsCommandAndItsCommandersPortrait)
{
    CEnt* division = Unit("K_DIVISION", 900.0f, 1000.0f);
    CEnt* regiment = Unit("K_REGIMENT", 1000.0f, 1000.0f);
    CEnt* a = Battalion(600, 800, 0.75f, 500.0f, 1100.0f);
    CEnt* b = Battalion(300, 800, 0.25f, 250.0f, 1200.0f);
    CEnt* group = Unit("K_GROUP", 1100.0f, 1000.0f);
    division->childIds = {regiment->Id()};
    regiment->childIds = {a->Id(), b->Id()};
    // The selection group lists the battalions too, before their regiment in the world's order.
    group->childIds = {a->Id(), b->Id()};
    m_world->entities.splice(m_world->entities.begin(), m_world->entities, std::prev(m_world->entities.end()));
    regiment->shortName = "1 IR";
    division->shortName = "7 ID";
    a->shortName = "1/1";
    a->name = "1st Infantry Battalion";
    group->name = "Group selection: Allies";

    EXPECT_EQ(AskText(*a, "NAME_NUM"), "1/1");
    EXPECT_EQ(AskText(*regiment, "NAME_NUM"), "1 IR");
    EXPECT_EQ(AskText(*a, "COMMAND"), "1 IR");
    EXPECT_EQ(AskText(*regiment, "COMMAND"), "7 ID");
    EXPECT_EQ(AskText(*division, "COMMAND"), "---");
    EXPECT_EQ(AskText(*division, "PHOTO"), "USA_GEN");
    EXPECT_EQ(AskText(*regiment, "PHOTO"), "USA_COL");
    EXPECT_EQ(AskText(*a, "PHOTO"), "USA_MAJ");
    EXPECT_EQ(AskText(*group, "NAME_GROUP_MULTISEL"), "Group selection: Allies");
    EXPECT_EQ(AskText(*group, "GROUP_NAME"), "1st Infantry Battalion");
    EXPECT_EQ(Ask(*group, "SELECTED_UNITS").data.value.i, 2);
    b->removed = 1;
    EXPECT_EQ(Ask(*group, "SELECTED_UNITS").data.value.i, 1) << "a unit out of play is no longer counted";
    group->ordinalText = "Group 3";
    EXPECT_EQ(AskText(*group, "GROUP_NAME"), "Group 3") << "a unit group shows its number";
    for (CEnt* unit : {a, division})
        EXPECT_EQ(AskText(*unit, "DEPLOYMENT"), "") << unit->name;
    EXPECT_NE(AskText(*regiment, "DEPLOYMENT"), "<unanswered>");
}

// The portrait name falls back to the unknown one for the kinds whose commanders have none.
TEST_F(PanelAnswers, KindsWithoutACommanderShowTheUnknownPortrait)
{
    for (const char* script : {"K_GROUP", "K_EXPLORER"})
    {
        WriteScript(CBR_Group::kExplorerScript, "EXPLORER", "");
        CEnt* entity = Unit(script, 3000.0f, 3000.0f);
        ASSERT_NE(entity, nullptr) << script;
        EXPECT_EQ(PortraitName(*entity), "UNK") << script;
    }
}

// The division's explorer button is on while its brain may send the explorer out, stays on at
// every refresh, and leads to the explorer-route mode; once the explorer is out it is off until
// the explorer reports back.
TEST_F(PanelAnswers, TheDivisionsExplorerButtonFollowsItsBrainAndEntersTheRouteMode)
{
    WriteScript(CBR_Group::kExplorerScript, "EXPLORER", "");
    CEnt* division = Unit("K_DIVISION", 900.0f, 1000.0f);
    CEnt* regiment = Unit("K_REGIMENT", 1000.0f, 1000.0f);
    division->childIds = {regiment->Id()};
    auto& brain = dynamic_cast<CBR_Group&>(*division->brain);
    const auto explorerButton = [&]
    {
        int32_t last = -1;
        for (const TPanelItemCommand& c : Panel(*division).DataBlockCommands())
            if (c.item == "___PANELBUTTON_EXPLORER")
                last = c.command;
        return last;
    };
    ASSERT_TRUE(brain.MayDeployExplorer());
    EXPECT_EQ(explorerButton(), ITFCMD_ACTIVATE);
    EXPECT_EQ(explorerButton(), ITFCMD_ACTIVATE) << "the next frame's refresh keeps it";
    // A regiment has no explorer.
    for (const TPanelItemCommand& c : Panel(*regiment).DataBlockCommands())
        if (c.item == "___PANELBUTTON_EXPLORER")
            EXPECT_EQ(c.command, ITFCMD_DISABLE);

    Send(division->Id(), MSG_SELECTED, nullptr);
    Command(*division, ITFCMD_EXPLORER_SETROUTE);
    EXPECT_EQ(Panel(*division).pointingMode, PM_EXPLORER_ROUTE);

    brain.StartCommand(*NewCmdDeployExplorer(static_cast<uint32_t>(division->Id())));
    ASSERT_FALSE(brain.MayDeployExplorer()) << "the explorer went out";
    EXPECT_EQ(explorerButton(), ITFCMD_DISABLE);
    const int32_t back[4] = {MSGSC_BRAIN, CBR_Group::kExplorerBackMessage, 0, division->Id()};
    brain.ReceiveMessage(back);
    EXPECT_EQ(explorerButton(), ITFCMD_ACTIVATE) << "the explorer is home again";
}
