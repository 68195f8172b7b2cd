// The unit panel tests' stage: the selection's stage with a game that keeps the orders handed to
// it (never started: its pending list is read back), the running selection, and an interface
// manager whose screen list already holds small PANEL_UNIT and PANEL_MULTISELECT screens with the
// blocks and items the panel addresses, so every unit placed gets its panel with screens.
#pragma once

#include "Game/Ent/Brain/BR_Battalion.h"
#include "Game/Game.h"
#include "Game/Itf/EIC_Unit.h"
#include "IdleLink.h"
#include "Interface/ItfEvent.h"
#include "Interface/ItfManager.h"
#include "Interface/ItfScreen.h"
#include "SelectionFixture.h"
#include "TestSupport.h"

#include <memory>
#include <string>
#include <vector>

namespace UnitPanelTest
{
using TestSupport::Crlf;

// A block of that name holding `inner` sub-blocks and `elements`.
inline std::string Block(const std::string& name, const std::string& inner = "", const std::string& elements = "")
{
    std::string text = "{\n.NAME \"" + name + "\"\n.SIZE (10 10)\n";
    if (!inner.empty())
        text += ".SUB_BLOCKS\n(\n" + inner + ")\n";
    if (!elements.empty())
        text += ".ELEMENTS\n(\n" + elements + ")\n";
    return text + "}\n";
}

// The unit screen: the single blocks, four regiment blocks of four battalion blocks each, the
// data block's panels, the group's with the formation graph.
inline std::string UnitScreenText()
{
    std::string blocks;
    for (const char* name : {"_SELECT_REGIMENT", "_SELECT_DIVISION", "_REUNIFY", "_BATALLION", "_DEPLOY_BUTTONS_BLOCK",
                             "___PANEL_BATTALION"})
        blocks += Block(name);
    blocks +=
        Block("___PANEL_GROUP", "",
              "{\n.TYPE \"DEPLOY_GRAPH\"\n.NAME \"___DEPLOY_GRAPH\"\n.SIZE (120 80)\n.COLOR (255 230 196 120)\n}\n");
    for (int r = 0; r < 4; ++r)
    {
        std::string battalions;
        for (int b = 0; b < 4; ++b)
            battalions += Block("_BATALLION_" + std::to_string(b));
        blocks += Block("_REGIMENT_" + std::to_string(r), battalions);
    }
    return Crlf("[\n.MAINBLOCK\n{\n.SIZE (660 300)\n.SUB_BLOCKS\n(\n" + blocks + ")\n}\n]\n");
}

// The multiselection screen: sixteen battalion blocks.
inline std::string MultiScreenText()
{
    std::string blocks;
    for (int i = 0; i < 16; ++i)
        blocks += Block("_BAT_" + std::to_string(i));
    return Crlf("[\n.MAINBLOCK\n{\n.SIZE (660 300)\n.SUB_BLOCKS\n(\n" + blocks + ")\n}\n]\n");
}

class UnitPanelStage : public SelectionTest::SelectionStage
{
protected:
    void SetUp() override
    {
        SelectionStage::SetUp();
        m_previousItf = g_pItfManager;
        g_pItfManager = &itf;
        itf.CreateScreenList();
        unitScreen = itf.ScreenList()->LoadScreenFromText("PANEL_UNIT", UnitScreenText());
        ASSERT_NE(unitScreen, nullptr) << itf.ScreenList()->LastError();
        multiScreen = itf.ScreenList()->LoadScreenFromText("PANEL_MULTISELECT", MultiScreenText());
        ASSERT_NE(multiScreen, nullptr) << itf.ScreenList()->LastError();
        m_previousSelection = g_pMultiSelection;
        g_pMultiSelection = selection.get();
        game = std::make_unique<CGame>(m_setup, link);
    }
    void TearDown() override
    {
        // The units go before the screens they hold and the game they order.
        m_world->entities.clear();
        game.reset();
        g_pMultiSelection = m_previousSelection;
        g_pItfManager = m_previousItf;
        SelectionStage::TearDown();
    }

public:
    // A unit of a fixture script at (x, y) of a side (the faction set after its making, as the
    // battle's armies get theirs).
    CEnt* Unit(const char* script, float x = 1000.0f, float y = 1000.0f, int32_t side = SIDE_ALLIES)
    {
        CEnt* unit = Place(script, x, y, side);
        if (unit)
            unit->gameEntity->SetFaction(side);
        return unit;
    }
    static CEIC_Unit& Panel(CEnt& unit) { return *dynamic_cast<CEIC_Unit*>(unit.itfCtr.get()); }
    static CBR_Battalion& Brain(CEnt& unit) { return *dynamic_cast<CBR_Battalion*>(unit.brain.get()); }

    // An interface-scope message of a sub-id to a node, as the input manager and screens send it.
    static void Send(int32_t target, int32_t kind, void* data, int32_t param = -1)
    {
        SendNodeMessage(target, MSGSC_INTERFACE, kind, param, data);
    }
    // A command button of the unit's panel.
    static void Command(const CEnt& unit, int32_t command)
    {
        TItfMsgData data = MakeItfCommand(command, "");
        Send(unit.Id(), MSG_INTERFACE, &data);
    }

    // The commands handed to the game so far, oldest first.
    std::vector<const TOD_Command*> Orders() const
    {
        std::vector<const TOD_Command*> out;
        for (const std::unique_ptr<TOrder>& order : game->PendingOrderList())
            if (const auto* command = dynamic_cast<const TOD_Command*>(order.get()))
                out.push_back(command);
        return out;
    }

    TestSupport::CIdleLink link;
    CItfManager itf;
    CGraphicItf* unitScreen = nullptr;
    CGraphicItf* multiScreen = nullptr;
    std::unique_ptr<CGame> game;

private:
    CItfManager* m_previousItf = nullptr;
    CMultiSelection* m_previousSelection = nullptr;
};
} // namespace UnitPanelTest
