// Shared by the widget suites: a temporary working folder with the fixture fonts and a small
// texture block ("LISTS": KNOB 8 x 20, STAR 16 x 16, DOT 4 x 4; "PANEL_UNIT": PHOTO_UNK,
// PHOTO_ROMMEL, ARM_INF_AXIS), a draw-block manager on a recording device (every font slot is
// the fixture font), the program's node registry, interface input manager and an input manager
// without devices whose typed-text stream the test fills, a screen list, and an owner node that
// records the interface messages it receives and answers the data requests it was given.
#pragma once

#include "../Graphics/DrawBlockRecorder.h"
#include "../Graphics/GraphicsFixture.h"
#include "Base/FrameClock.h"
#include "Base/Node.h"
#include "Base/TextEntry.h"
#include "Graphics/Device3D.h"
#include "Graphics/DrawBlocks.h"
#include "Graphics/Font.h"
#include "Graphics/TexBlockMgr.h"
#include "Input/InputManager.h"
#include "Interface/ItfElem.h"
#include "Interface/ItfEvent.h"
#include "Interface/ItfInputMgr.h"
#include "Interface/ItfNames.h"
#include "Interface/ItfScreen.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace WidgetTest
{
// One interface message as an owner saw it; the text is copied while the message is delivered.
struct TSeenItfMsg
{
    int32_t scope = 0;
    int32_t param = 0;
    int32_t command = 0;
    std::string text;
    TItfMsgData data;
};

// Records the interface messages it receives (a text pointer in the value word is copied when
// `textValues` is set) and answers the data requests whose ids it holds in `answers`.
class COwnerProbe : public CNode
{
public:
    void ReceiveMessage(TNodeMsg* msg) override
    {
        if (msg->kind != MSG_INTERFACE || !msg->data)
            return;
        auto& data = *static_cast<TItfMsgData*>(msg->data);
        if (msg->scope == MSGSC_REQUEST_ITFDATA)
        {
            const auto it = answers.find(data.data.dataId);
            if (it != answers.end())
            {
                data.data.value = it->second.data.value;
                data.data.answered = 1;
            }
            return;
        }
        TSeenItfMsg seen{msg->scope, msg->param, data.command, {}, data};
        if (textValues && data.data.value.text)
            seen.text = data.data.value.text;
        received.push_back(seen);
    }
    std::vector<int32_t> Commands() const
    {
        std::vector<int32_t> commands;
        for (const TSeenItfMsg& m : received)
            commands.push_back(m.command);
        return commands;
    }
    void AnswerText(int32_t dataId, const char* text) { answers[dataId].data.value.text = text; }
    void AnswerInt(int32_t dataId, int32_t value) { answers[dataId].data.value.i = value; }

    std::vector<TSeenItfMsg> received;
    std::map<int32_t, TItfMsgData> answers;
    bool textValues = true;
};

using TestSupport::Crlf;

// A screen file of an 800 x 600 main block holding `elements` (each a "{ ... }" entry).
inline std::string ScreenWith(const std::string& elements)
{
    return Crlf("[\n.MAINBLOCK\n{\n.SIZE (800 600)\n.ELEMENTS\n(\n" + elements + ")\n}\n]\n");
}

inline const char* const kWidgetBlocks =
    "[ .BLOCK { .NAME \"PINKY\" .TEXDIR DIR_GRAPHICS .BLOCKDIR DIR_INTERFACE_GRAPHICS .FORMAT A8R8G8B8 "
    ".TEXLIST { .TEX { .FILE \"PINKY.BMP\" .NAME \"PINKY\" } } } "
    ".BLOCK { .NAME \"LISTS\" .TEXDIR DIR_GRAPHICS .BLOCKDIR DIR_INTERFACE_GRAPHICS .FORMAT A8R8G8B8 "
    ".TEXLIST { .TEX { .FILE \"Knob.bmp\" .NAME \"KNOB\" } .TEX { .FILE \"Star.bmp\" .NAME \"STAR\" } "
    ".TEX { .FILE \"Dot.bmp\" .NAME \"DOT\" } } } "
    ".BLOCK { .NAME \"PANEL_UNIT\" .TEXDIR DIR_GRAPHICS .BLOCKDIR DIR_INTERFACE_GRAPHICS .FORMAT A8R8G8B8 "
    ".TEXLIST { .TEX { .FILE \"Star.bmp\" .NAME \"PHOTO_UNK\" } .TEX { .FILE \"Dot.bmp\" .NAME \"PHOTO_ROMMEL\" } "
    ".TEX { .FILE \"Knob.bmp\" .NAME \"ARM_INF_AXIS\" } } } ]";

class CWidgetTest : public GraphicsTest::CDataFolderTest
{
protected:
    static constexpr int32_t kFont = 2;

    void SetUp() override
    {
        CDataFolderTest::SetUp();
        GraphicsTest::WriteFixtureFonts();
        ASSERT_EQ(m_font.Load(kFont, nullptr), 0);
        using GraphicsTest::Solid;
        GraphicsTest::WriteBytes("DATA/GRAPHICS/Knob.bmp", EncodeBmp24(Solid(8, 20, 0xFFFF0000u)));
        GraphicsTest::WriteBytes("DATA/GRAPHICS/Star.bmp", EncodeBmp24(Solid(16, 16, 0xFF0000FFu)));
        GraphicsTest::WriteBytes("DATA/GRAPHICS/Dot.bmp", EncodeBmp24(Solid(4, 4, 0xFF00FF00u)));
        GraphicsTest::WriteText("DATA/GRAPHICS/TexBlocks.dtb", kWidgetBlocks);
        TTexBlockOptions options;
        options.makeTextures = false;
        m_texBlocks = std::make_unique<CTexBlockMgr>(m_unopened, options);
        ASSERT_EQ(m_texBlocks->LoadDTB(), 0) << m_texBlocks->LastError();
        ASSERT_EQ(m_texBlocks->BuildOrLoadBlocks(), 0) << m_texBlocks->LastError();
        m_manager = std::make_unique<CDrawBlockMgr>(
            m_recorder,
            [this](int32_t slot) -> const CFont* { return slot >= 0 && slot < kFontSlots ? &m_font : nullptr; },
            m_texBlocks.get());
        g_pNodeRegistry = &m_registry;
        g_pDrawBlockMgr = m_manager.get();
        g_pItfInputMgr = &m_itfInput;
        g_pInputMgr = &m_input;
        g_frameClock = {};
        m_owner = std::make_unique<COwnerProbe>();
        m_input.SetTextEntry(true);
    }
    void TearDown() override
    {
        m_list.reset();
        m_owner.reset();
        g_pNodeRegistry = nullptr;
        g_pDrawBlockMgr = nullptr;
        g_pItfInputMgr = nullptr;
        g_pInputMgr = nullptr;
        g_frameClock = {};
        CDataFolderTest::TearDown();
    }

    // Loads a screen from text and shows it with the owner; fails the test when it does not load.
    CGraphicItf* Show(const std::string& text)
    {
        CGraphicItf* screen = m_list->LoadScreenFromText("TEST", text);
        EXPECT_NE(screen, nullptr) << m_list->LastError();
        if (screen)
            screen->ShowWithOwner(m_owner->Id());
        return screen;
    }
    // The load's failure text, or "" when the screen loaded.
    std::string LoadError(const std::string& text)
    {
        CGraphicItf* screen = m_list->LoadScreenFromText("BROKEN", text);
        if (screen)
        {
            m_list->ReleaseScreen(screen);
            return "";
        }
        return m_list->LastError();
    }
    template <typename T> T* Elem(CGraphicItf& screen, const char* name)
    {
        return static_cast<T*>(screen.MainBlock()->FindElem(MakeNameKey(name)));
    }

    // Appends typed bytes (characters and edit codes) to the input manager's stream.
    void Type(std::string_view bytes)
    {
        for (const char c : bytes)
        {
            TTextEntry& entry = m_input.TextEntry();
            if (entry.count < kTextEntrySize)
                entry.bytes[entry.count++] = static_cast<uint8_t>(c);
        }
    }
    static TItfEvent Event(int32_t type, int32_t key = 0, int32_t x = 0, int32_t y = 0, int32_t wheel = 0)
    {
        TItfEvent event;
        event.type = type;
        event.key = key;
        event.x = x;
        event.y = y;
        event.wheel = wheel;
        return event;
    }
    // Delivers an input event to a node as the interface input manager does.
    static void Input(const CNode& node, const TItfEvent& event, CClickArea* area = nullptr)
    {
        TItfInputData data{&event, area};
        SendNodeMessage(node.Id(), MSGSC_INTERFACE, MSG_INPUT_EVENT, -1, &data);
    }
    // Sends a node an interface command with a value word.
    static void Command(const CNode& node, int32_t command, int32_t value = 0)
    {
        TItfMsgData data;
        data.command = command;
        data.value = value;
        SendNodeMessage(node.Id(), MSGSC_INTERFACE, MSG_INTERFACE, -1, &data);
    }
    int32_t Width(std::string_view text) const
    {
        int32_t w = 0, h = 0;
        m_font.MeasureText(text, w, h);
        return w;
    }

    CFont m_font;
    GraphicsTest::CRecordingDevice m_recorder;
    CDevice3D m_unopened{TDevice3DSettings{}};
    std::unique_ptr<CTexBlockMgr> m_texBlocks;
    // Outlives the tests' own members (editors hold visuals until they are destroyed).
    std::unique_ptr<CDrawBlockMgr> m_manager;
    CNodeRegistry m_registry;
    CItfInputMgr m_itfInput;
    CInputManager m_input;
    std::unique_ptr<COwnerProbe> m_owner;
    std::unique_ptr<CItfScreenList> m_list = std::make_unique<CItfScreenList>();
};
} // namespace WidgetTest
