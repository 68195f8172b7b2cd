// The HUD controllers' stage: the entity tests' stage with a running game whose turns come back
// one tick later (local or online as a test says; its start stopped for want of aspect files,
// after it made the speed control), the Allies' selection with its group entities,
// an interface input manager, a draw-block manager over a recording device, an interface manager
// whose screen list holds small screens named as the controllers load them, and a game mode that
// records what the HUD asks of it.
#pragma once

#include "../Interface/ItfFixture.h"
#include "Base/FrameClock.h"
#include "EntFixture.h"
#include "Game/DataTables.h"
#include "Game/Game.h"
#include "Game/Hud/HudModeActions.h"
#include "Game/Itf/MultiSelection.h"
#include "Graphics/DrawBlocks.h"
#include "Input/InputManager.h"
#include "Interface/ItfElem.h"
#include "Interface/ItfEvent.h"
#include "Interface/ItfInputMgr.h"
#include "Interface/ItfManager.h"
#include "Interface/ItfScreen.h"
#include "LoopLink.h"

#include <memory>
#include <string>
#include <vector>

namespace HudTest
{
// A screen whose main block holds `elements` (element blocks, one a line).
inline std::string ScreenText(const std::string& elements)
{
    return ItfTest::ScreenText(".SIZE (800 200)\n.ELEMENTS\n(\n" + elements + ")\n");
}

// An element of a type and a name, with the keywords its type requires (`keys`, one a line).
inline std::string Element(const char* type, const char* name, const std::string& keys = "")
{
    return std::string("{\n.TYPE \"") + type + "\"\n.NAME \"" + name + "\"\n.SIZE (20 20)\n" + keys + "}\n";
}
// A text element of a name.
inline std::string TextElement(const char* name)
{
    return Element("TEXT", name, ".IDTEXT \"LABEL\"\n");
}

// The game mode as the HUD sees it: answers from its fields, records the calls.
class CRecordingMode final : public IHudModeActions
{
public:
    bool KeysEnabled() const override { return keysEnabled; }
    bool NetworkGame() const override { return network; }
    bool MayQuickSaveNow() override { return mayQuickSave; }
    void AskQuit() override { calls.push_back("quit"); }
    void OpenSaveLoadWindow() override { calls.push_back("saveload"); }
    void OpenScoreDetail() override { calls.push_back("score"); }
    void QuickLoad() override { calls.push_back("quickload"); }
    bool RequestQuickSave() override
    {
        calls.push_back("quicksave");
        return true;
    }
    bool SavePending() const override { return savePending; }
    bool InSaveLoadWindow() const override { return inSaveLoad; }

    bool keysEnabled = true;
    bool network = false;
    bool mayQuickSave = true;
    bool savePending = false;
    bool inSaveLoad = false;
    std::vector<std::string> calls;
};

class HudStage : public EntTest::EntFixture
{
protected:
    void SetUp() override
    {
        EntFixture::SetUp();
        WriteScript("MULTISELECTION", "GROUP", "");
        WriteScript("GROUP", "GROUP", "");
        m_previousRadius = g_dataTables.command.commandRadiusGroup;
        g_dataTables.command.commandRadiusGroup = 5000.0f;
        g_frameClock = {};
        g_pDrawBlockMgr = &m_drawBlocks;
        g_pItfInputMgr = &input;
        itf = std::make_unique<CItfManager>();
        g_pItfManager = itf.get();
        itf->CreateScreenList();
        selection = std::make_unique<CMultiSelection>(SIDE_ALLIES);
        selection->CreateGroupEntities(*m_world);
        g_pMultiSelection = selection.get();
        // The battle runs at manual speed from x1 of a short list, so the speed keys take; a
        // break lasts half an hour.
        m_previousZoom = g_dataTables.timeZoom;
        m_previousMisc = g_dataTables.misc;
        g_dataTables.timeZoom.manualZoomValues = {1.0f, 2.0f, 4.0f};
        g_dataTables.misc.timeoutTimeZoom = 1.0f;
        g_dataTables.misc.timeoutGameDuration = 1800.0f;
        m_setup.profile.timeZoomMode = SPEED_MANUAL;
        m_setup.profile.manualTimeLevel = 0;
        game = std::make_unique<CGame>(m_setup, link);
        // No aspect files here: the start stops there, but the game has its speed control by then.
        game->Start();
        g_pHudModeActions = &mode;
    }
    void TearDown() override
    {
        g_pHudModeActions = nullptr;
        game.reset();
        g_pMultiSelection = nullptr;
        selection.reset();
        m_world->entities.clear();
        // The screens give their visuals back to the draw-block manager and leave the registry.
        itf.reset();
        g_pItfManager = nullptr;
        g_pItfInputMgr = nullptr;
        g_pDrawBlockMgr = nullptr;
        g_frameClock = {};
        g_dataTables.command.commandRadiusGroup = m_previousRadius;
        g_dataTables.timeZoom = m_previousZoom;
        g_dataTables.misc = m_previousMisc;
        EntFixture::TearDown();
    }

public:
    // Puts a screen of that name into the screen list, as its file would load.
    CGraphicItf* LoadScreen(const char* name, const std::string& elements)
    {
        CGraphicItf* screen = itf->ScreenList()->LoadScreenFromText(name, ScreenText(elements));
        EXPECT_NE(screen, nullptr) << itf->ScreenList()->LastError();
        return screen;
    }
    // A battalion of the Allies at (x, y).
    CEnt* Battalion(float x, float y)
    {
        CEnt* unit = Place("K_BATTALION", x, y, SIDE_ALLIES);
        if (unit)
            unit->gameEntity->SetFaction(SIDE_ALLIES);
        return unit;
    }
    // A key event of a type with modifiers, as the input manager hands it to a listener.
    static void SendKey(const CNode& node, int32_t type, int32_t key, uint32_t modifiers = 0)
    {
        TItfEvent event;
        event.type = type;
        event.key = key;
        event.modifiers = modifiers;
        TItfInputData data{&event, nullptr};
        SendNodeMessage(node.Id(), MSGSC_INTERFACE, MSG_INPUT_EVENT, -1, &data);
    }
    // One frame of the input manager holding one raw event of a key.
    void DispatchRawKey(uint32_t type, int32_t key)
    {
        const TRawInputEvent event{type, static_cast<uint32_t>(key), 0};
        TItfInputFrame frame;
        frame.events = &event;
        frame.eventCount = 1;
        input.DispatchInput(frame);
    }
    // An interface command of a screen's widget to its owner.
    static void SendCommand(const CNode& node, int32_t command)
    {
        TItfMsgData data = MakeItfCommand(command, "");
        SendNodeMessage(node.Id(), MSGSC_INTERFACE, MSG_INTERFACE, -1, &data);
    }
    // A widget's data request to its owner; `answered` tells whether it was answered.
    static TItfMsgData RequestData(const CNode& node, int32_t dataId, bool& answered)
    {
        TItfMsgData data = MakeItfDataRequest(dataId);
        SendNodeMessage(node.Id(), MSGSC_REQUEST_ITFDATA, MSG_INTERFACE, -1, &data);
        answered = data.data.answered != 0;
        return data;
    }
    // The orders the game holds for its next tick, of a type.
    std::vector<const TOrder*> Pending(uint32_t type) const
    {
        std::vector<const TOrder*> out;
        for (const auto& order : game->PendingOrderList())
            if (order->type == type)
                out.push_back(order.get());
        return out;
    }
    // The create-multiselection commands pending.
    std::vector<const TOD_Command*> StoredGroups() const
    {
        std::vector<const TOD_Command*> out;
        for (const TOrder* order : Pending(ORDER_COMMAND))
        {
            const auto* command = static_cast<const TOD_Command*>(order);
            if (command->command == CMD_CREATE_MULTISEL)
                out.push_back(command);
        }
        return out;
    }

    TestSupport::CLoopLink link;
    CRecordingMode mode;
    CItfInputMgr input;
    std::unique_ptr<CItfManager> itf;
    std::unique_ptr<CMultiSelection> selection;
    std::unique_ptr<CGame> game;

private:
    GraphicsTest::CRecordingDevice m_device;
    CDrawBlockMgr m_drawBlocks{m_device, [](int32_t) -> const CFont* { return nullptr; }, nullptr};
    float m_previousRadius = 0.0f;
    TTimeZoomParams m_previousZoom = {};
    TMiscParams m_previousMisc = {};
};
} // namespace HudTest
