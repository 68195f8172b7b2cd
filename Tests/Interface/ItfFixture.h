// Shared set-up of the screen tests: a node registry, string tables, a draw-block manager over a
// recording device (no fonts, no texture blocks), an interface input manager, a screen list and an owner node that
// records the interface commands it receives and answers INFO_TEXT requests. Screen texts are written with "\n" and
// turned into the CR LF lines of DTB files.
#pragma once

#include "../Graphics/DrawBlockRecorder.h"
#include "Base/FrameClock.h"
#include "Base/Node.h"
#include "Base/StringTables.h"
#include "Graphics/DrawBlocks.h"
#include "Input/InputManager.h"
#include "Interface/ItfElem.h"
#include "Interface/ItfEvent.h"
#include "Interface/ItfInputMgr.h"
#include "Interface/ItfNames.h"
#include "Interface/ItfScreen.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ItfTest
{
using TestSupport::Crlf;

// A screen file whose main block has `body` (keywords, one a line) and whose root has `extra`.
inline std::string ScreenText(const std::string& body, const std::string& extra = "")
{
    return Crlf("[\n.MAINBLOCK\n{\n" + body + "}\n" + extra + "]\n");
}

// The 1-based line of the first line of `text` that holds `needle`.
inline int LineOf(const std::string& text, const std::string& needle)
{
    const size_t at = text.find(needle);
    int line = 1;
    for (size_t i = 0; i < at && i < text.size(); ++i)
        line += text[i] == '\n' ? 1 : 0;
    return line;
}

// The node that owns the screens of a test: records the commands and their senders, answers
// REQUEST_DATA of INFO_TEXT with `infoText`.
class COwner final : public CNode
{
public:
    void ReceiveMessage(TNodeMsg* msg) override
    {
        if (msg->kind != MSG_INTERFACE || !msg->data)
            return;
        TItfMsgData& data = *static_cast<TItfMsgData*>(msg->data);
        if (msg->scope == MSGSC_REQUEST_ITFDATA && data.command == ITFCMD_REQUEST_DATA)
        {
            if (data.data.dataId == DATAID_INFO_TEXT)
            {
                data.data.value.text = infoText;
                data.data.answered = 1;
            }
            return;
        }
        commands.push_back(data.command);
        senders.push_back(msg->param);
    }

    std::vector<int32_t> commands;
    std::vector<int32_t> senders;
    const char* infoText = "Supplies are short";
};

// Installs the program's globals for the test's life and restores them after.
struct TGlobals
{
    TGlobals()
    {
        g_pNodeRegistry = &registry;
        g_pStringTables = &strings;
        g_pDrawBlockMgr = &drawBlocks;
        g_pItfInputMgr = &inputMgr;
        g_frameClock = {};
        strings.ParseTranslatedStrings("HELP_SAVE;Saves the game\r\nLABEL_HELLO;Hello\r\n");
    }
    ~TGlobals()
    {
        g_pNodeRegistry = nullptr;
        g_pStringTables = nullptr;
        g_pDrawBlockMgr = nullptr;
        g_pItfInputMgr = nullptr;
        g_frameClock = {};
    }

    CNodeRegistry registry;
    CStringTables strings;
    GraphicsTest::CRecordingDevice device;
    CDrawBlockMgr drawBlocks{device, [](int32_t) -> const CFont* { return nullptr; }, nullptr};
    CItfInputMgr inputMgr;
};

class ItfFixture : public testing::Test
{
protected:
    // Loads a screen from text; fails the test (with the reader's error) when it does not load.
    CGraphicItf* Load(const std::string& text, const char* name = "TEST")
    {
        CGraphicItf* screen = list.LoadScreenFromText(name, text);
        EXPECT_NE(screen, nullptr) << list.LastError();
        return screen;
    }
    // Loads and shows a screen with the owner node.
    CGraphicItf* Show(const std::string& text)
    {
        CGraphicItf* screen = Load(text);
        if (screen)
            screen->ShowWithOwner(owner.Id());
        return screen;
    }

public:
    // Delivers a raw input event to an element as the input manager does.
    static void TestInput(CItfElem& elem, int32_t type, int32_t key = 0, int32_t x = 0, int32_t y = 0)
    {
        TItfEvent event;
        event.type = type;
        event.key = key;
        event.x = x;
        event.y = y;
        TItfInputData data{&event, nullptr};
        SendNodeMessage(elem.Id(), MSGSC_INTERFACE, MSG_INPUT_EVENT, -1, &data);
    }

protected:
    // One frame of the input manager with the cursor at `cursor` and raw events {type, key, value}.
    void Frame(TPointI cursor, std::vector<TRawInputEvent> events = {})
    {
        TItfInputFrame frame;
        frame.events = events.data();
        frame.eventCount = static_cast<int32_t>(events.size());
        frame.cursor = cursor;
        globals.inputMgr.Update();
        globals.inputMgr.DispatchInput(frame);
    }
    // Sends a command addressed to an item name to a screen.
    static void Command(CGraphicItf& screen, int32_t command, const char* item)
    {
        TItfMsgData data = MakeItfCommand(command, item);
        SendNodeMessage(screen.Id(), MSGSC_INTERFACE, MSG_INTERFACE, -1, &data);
    }
    CItfElem* Elem(CGraphicItf& screen, const char* name) { return screen.MainBlock()->FindElem(MakeNameKey(name)); }
    CItfBlock* Block(CGraphicItf& screen, const char* name) { return screen.MainBlock()->FindBlock(MakeNameKey(name)); }

    TGlobals globals;
    COwner owner;
    CItfScreenList list;
};
} // namespace ItfTest
