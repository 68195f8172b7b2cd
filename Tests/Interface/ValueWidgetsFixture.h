// Shared by the tests of the value widgets: an owner node that answers data requests from a
// table of values (by data id) and records every command with its value word, on top of the
// screen fixture's globals and screen list; every font slot measures with the rectangle fixture
// font, and the range words have translations of their own.
#pragma once

#include "../Graphics/GraphicsFixture.h"
#include "Graphics/Font.h"
#include "ItfFixture.h"
#include "TestSupport.h"

#include <map>
#include <string>
#include <vector>

namespace ItfTest
{
// One command a widget sent: its id, its sender and its value word.
struct TSentCommand
{
    int32_t command = 0;
    int32_t sender = -1;
    int32_t i = 0;
    float f = 0.0f;
    std::string text;
};

// Answers REQUEST_DATA from `answers` (absent ids are not answered), records commands.
class CValueOwner final : public CNode
{
public:
    void ReceiveMessage(TNodeMsg* msg) override
    {
        if (msg->kind != MSG_INTERFACE || !msg->data)
            return;
        TItfMsgData& data = *static_cast<TItfMsgData*>(msg->data);
        if (msg->scope == MSGSC_REQUEST_ITFDATA && data.command == ITFCMD_REQUEST_DATA)
        {
            ++requests;
            const auto answer = answers.find(data.data.dataId);
            if (answer != answers.end())
            {
                data.data.value = answer->second.data.value;
                data.data.answered = 1;
            }
            return;
        }
        TSentCommand sent;
        sent.command = data.command;
        sent.sender = msg->param;
        sent.i = data.data.value.i;
        sent.f = data.data.value.f;
        if (data.data.answered && DataIdKind(data.data.dataId) == DATAKIND_TEXT)
            sent.text = data.data.value.text ? data.data.value.text : "";
        sent_.push_back(sent);
    }

    void AnswerInt(const char* dataId, int32_t value) { answers[FindDataId(dataId)].data.value.i = value; }
    void AnswerFloat(const char* dataId, float value) { answers[FindDataId(dataId)].data.value.f = value; }
    void AnswerText(const char* dataId, const char* text) { answers[FindDataId(dataId)].data.value.text = text; }
    void Forget(const char* dataId) { answers.erase(FindDataId(dataId)); }

    std::map<int32_t, TItfMsgData> answers;
    std::vector<TSentCommand> sent_;
    int32_t requests = 0;
};

// A working folder holding the fixture fonts, a rectangle font of every letter and digit loaded
// without a device (it measures but draws nothing), and a draw-block manager that gives it for
// every slot. A base
// of the fixture, so that it outlives the screens.
struct TFontedBlocks
{
    TFontedBlocks()
    {
        GraphicsTest::WriteFixtureFonts();
        while (slot < kFontSlots && kFontTable[static_cast<size_t>(slot)].format != 1)
            ++slot;
        // Every character the widgets measure: 6 x 8 after loading, the space 4 x 1.
        std::string glyphs = "*File Fixture.bmp\r\n*MargenX 1\r\n*MargenY 3\r\n*Chars\r\n*G 32,16,0,3,1,16,0\r\n";
        for (char c : std::string("0123456789/:.ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"))
            glyphs += "*G " + std::to_string(static_cast<int>(c)) + ",0,0,5,7,0,6\r\n";
        GraphicsTest::WriteText(std::string(kFontFolder) + kFontTable[static_cast<size_t>(slot)].file, glyphs);
        EXPECT_EQ(font.Load(slot, nullptr), 0);
    }

    TestSupport::CTempFolder folder;
    TestSupport::CScopedWorkingFolder cwd{folder.Path()};
    int32_t slot = 0;
    CFont font;
    GraphicsTest::CRecordingDevice device;
    CDrawBlockMgr blocks{device, [this](int32_t) -> const CFont* { return &font; }, nullptr};
};

// The screen fixture with the value owner in place of the recording one.
class ValueWidgetsFixture : private TFontedBlocks, public ItfFixture
{
protected:
    void SetUp() override
    {
        g_pDrawBlockMgr = &blocks;
        globals.strings.ParseTranslatedStrings("Jan;January\r\nRain;Rainy\r\n");
    }

    // The table name of the fixture font's slot.
    std::string FontName() const { return kFontTable[static_cast<size_t>(slot)].name; }
    int32_t MeasuredWidth(const char* text) const
    {
        int32_t w = 0, h = 0;
        font.MeasureText(text, w, h);
        return w;
    }
    int32_t MeasuredHeight(const char* text) const
    {
        int32_t w = 0, h = 0;
        font.MeasureText(text, w, h);
        return h;
    }
    // Loads a screen of `elements` (a main block of 800 x 600) and shows it with the value owner.
    CGraphicItf* ShowElements(const std::string& elements)
    {
        CGraphicItf* screen = Load(ScreenText(".SIZE (800 600)\n.ELEMENTS\n(\n" + elements + ")\n"));
        if (screen)
            screen->ShowWithOwner(values.Id());
        return screen;
    }
    // The error of a screen of `elements` that must fail to load.
    std::string LoadError(const std::string& elements)
    {
        EXPECT_EQ(list.LoadScreenFromText("BAD", ScreenText(".SIZE (800 600)\n.ELEMENTS\n(\n" + elements + ")\n")),
                  nullptr);
        return list.LastError();
    }
    template <typename T> T* Get(CGraphicItf& screen, const char* name) { return dynamic_cast<T*>(Elem(screen, name)); }

    CValueOwner values;
};
} // namespace ItfTest
