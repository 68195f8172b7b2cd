// Shared by the widget suites: a temporary working folder with the fixture fonts, a draw-block
// manager on a recording device (every font slot is the fixture font), the program's node
// registry and an input manager without devices whose typed-text stream the test fills, and an
// owner node that records the interface messages it receives.
#pragma once

#include "../Graphics/DrawBlockRecorder.h"
#include "../Graphics/GraphicsFixture.h"
#include "Base/Node.h"
#include "Base/TextEntry.h"
#include "Graphics/DrawBlocks.h"
#include "Graphics/Font.h"
#include "Input/InputManager.h"
#include "Interface/ItfEvent.h"

#include <gtest/gtest.h>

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

// Records the interface messages it receives; a text pointer in the value word is copied when
// `textValues` is set.
class COwnerProbe : public CNode
{
public:
    void ReceiveMessage(TNodeMsg* msg) override
    {
        if (msg->kind != MSG_INTERFACE || !msg->data)
            return;
        const auto& data = *static_cast<const TItfMsgData*>(msg->data);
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

    std::vector<TSeenItfMsg> received;
    bool textValues = true;
};

class CWidgetTest : public GraphicsTest::CDataFolderTest
{
protected:
    static constexpr int32_t kFont = 2;

    void SetUp() override
    {
        CDataFolderTest::SetUp();
        GraphicsTest::WriteFixtureFonts();
        ASSERT_EQ(m_font.Load(kFont, nullptr), 0);
        m_manager = std::make_unique<CDrawBlockMgr>(
            m_recorder,
            [this](int32_t slot) -> const CFont* { return slot >= 0 && slot < kFontSlots ? &m_font : nullptr; },
            nullptr);
        m_previousRegistry = g_pNodeRegistry;
        g_pNodeRegistry = &m_registry;
        m_owner = std::make_unique<COwnerProbe>();
        m_input.SetTextEntry(true);
    }
    void TearDown() override
    {
        m_owner.reset();
        g_pNodeRegistry = m_previousRegistry;
        CDataFolderTest::TearDown();
    }

    // Appends typed bytes (characters and edit codes) to the input manager's stream.
    void Type(std::string_view bytes)
    {
        for (const char c : bytes)
        {
            const auto byte = static_cast<uint8_t>(c);
            TTextEntry& entry = m_input.TextEntry();
            if (entry.count < kTextEntrySize)
                entry.bytes[entry.count++] = byte;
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
    int32_t Width(std::string_view text) const
    {
        int32_t w = 0, h = 0;
        m_font.MeasureText(text, w, h);
        return w;
    }

    CFont m_font;
    GraphicsTest::CRecordingDevice m_recorder;
    std::unique_ptr<CDrawBlockMgr> m_manager;
    CNodeRegistry m_registry;
    CNodeRegistry* m_previousRegistry = nullptr;
    CInputManager m_input;
    std::unique_ptr<COwnerProbe> m_owner;
};
} // namespace WidgetTest
