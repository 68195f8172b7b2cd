// The list and the edit line on the real device: the pixels read back show a list's rows cut at
// its clip edges and an edit line's caret just after the characters before it.
#include "Graphics/DrawBlockDevice3D.h"
#include "Graphics/GraphicsMgr.h"
#include "Graphics/Visual2D.h"
#include "Interface/EditText.h"
#include "Interface/IE_List.h"
#include "WidgetFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
// The colour expected wherever nothing was drawn, so it must equal the background that DrawFrame
// leaves.
constexpr uint32_t kClear = 0xFF080B0Au;
constexpr uint32_t kGreen = 0xFF00FF00u;

// Runs widgets on the base fixture's real device. SetUp publishes the globals the widgets use; the
// tests then build a screen or an edit line and probe single pixels of a drawn frame.
class WidgetRenderTest : public GraphicsTest::CDrawBlocksOnDeviceTest
{
protected:
    void SetUp() override
    {
        // Must come first: m_mgr, published below, belongs to the base fixture.
        CDrawBlocksOnDeviceTest::SetUp();
        g_pNodeRegistry = &m_registry;
        g_pDrawBlockMgr = m_mgr.get();
        g_pItfInputMgr = &m_itfInput;
        m_owner = std::make_unique<CNode>();
    }
    void TearDown() override
    {
        // The widgets go while the manager and registry are still published, and before the base
        // tears down the manager that the edit line was given as a raw pointer.
        m_line.reset();
        m_list.reset();
        m_owner.reset();
        g_pNodeRegistry = nullptr;
        g_pDrawBlockMgr = nullptr;
        g_pItfInputMgr = nullptr;
        CDrawBlocksOnDeviceTest::TearDown();
    }
    const CFont& Font() const { return *m_graphics->Font(kDefaultFontSlot); }

    CNodeRegistry m_registry;
    CItfInputMgr m_itfInput;
    std::unique_ptr<CNode> m_owner;
    std::unique_ptr<CItfScreenList> m_list = std::make_unique<CItfScreenList>();
    std::unique_ptr<TEditLine> m_line;
};

TEST_F(WidgetRenderTest, ListRowsAreCutAtTheClipEdges)
{
    // Rows clip to 10 .. 34 over their background; the border lies on 9 and 35.
    const std::string text =
        WidgetTest::ScreenWith("{\n.TYPE LIST\n.NAME \"L\"\n.POS (4 10)\n.SIZE (40 25)\n.ITEM_HEIGHT 8\n.FONT \"" +
                               std::string(kFontTable[kDefaultFontSlot].name) + "\"\n.COLOR (255 0 255 0)\n}\n");
    CGraphicItf* screen = m_list->LoadScreenFromText("TEST", text);
    ASSERT_NE(screen, nullptr) << m_list->LastError();
    screen->ShowWithOwner(m_owner->Id());
    auto* list = static_cast<CIE_List*>(screen->MainBlock()->FindElem(MakeNameKey("L")));
    list->AddItem("AAAA");
    // The same text in both rows lets one column, x = 8, probe the glyphs of either row.
    list->AddItem("AAAA");
    // The first row's glyphs start 6 pixels higher: 4 pixels of them stand above the clip.
    TItfMsgData move;
    move.command = 143;
    move.value = -6;
    SendNodeMessage(list->Id(), MSGSC_INTERFACE, MSG_INTERFACE, -1, &move);
    const int32_t glyphTop = 10 - 6 + 2 + Font().MaxAscent() - Font().Glyph('A').yOffset;
    ASSERT_LT(glyphTop, 10);
    const std::vector<uint32_t> frame = DrawFrame();
    EXPECT_EQ(At(frame, 8, glyphTop), kClear) << "cut at the clip top";
    EXPECT_EQ(At(frame, 8, 9), 0xFFFFFFFFu) << "the border above the clip";
    EXPECT_EQ(At(frame, 8, 10), kGreen) << "the clip's first line";
    EXPECT_EQ(At(frame, 8, glyphTop + 25), kGreen) << "the second row, inside";
    EXPECT_EQ(At(frame, 8, 34), kGreen) << "the clip's last line";
    EXPECT_EQ(At(frame, 8, 35), 0xFFFFFFFFu) << "the border below the clip";
    EXPECT_EQ(At(frame, 8, 37), kClear) << "cut at the clip bottom";
    // A move of 6 pixels is less than one row, so the partly cut first row does not count as
    // above.
    EXPECT_EQ(list->RowsAbove(), 0);
}

TEST_F(WidgetRenderTest, TheCaretStandsRightAfterTheCharactersBeforeIt)
{
    m_line = std::make_unique<TEditLine>();
    m_line->Create(m_mgr.get(), 10, kDefaultFontSlot, {20, 10}, 60, kGreen, 5);
    m_line->ShowCaret(true);
    for (const char c : std::string("AA"))
        m_line->HandleTypedByte(static_cast<uint8_t>(c));
    int32_t w = 0, h = 0;
    Font().MeasureText("AA", w, h);
    // The caret is two columns wide and starts one pixel before the end of the text. With w = 12
    // it covers 31 and 32, and 33 is clear. Only the second column is probed, as the last glyph
    // could colour the first.
    const int32_t caretX = 20 + w - 1;
    std::vector<uint32_t> frame = DrawFrame();
    EXPECT_EQ(At(frame, caretX + 1, 10), kGreen) << "the caret's second column, right of the text";
    EXPECT_EQ(At(frame, caretX + 2, 10), kClear);
    EXPECT_EQ(At(frame, caretX + 1, 10 + Font().LineHeight() - 1), kGreen);
    EXPECT_EQ(At(frame, caretX + 1, 10 + Font().LineHeight()), kClear);

    m_line->HandleTypedByte(TEXTEDIT_HOME);
    frame = DrawFrame();
    EXPECT_EQ(At(frame, 19, 10), kGreen) << "home: the caret stands just before the first character";
    // This pixel was green in the previous frame, so it proves that the caret moved and was not
    // drawn twice.
    EXPECT_EQ(At(frame, caretX + 1, 10), kClear);
}
} // namespace
