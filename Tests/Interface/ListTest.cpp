// The list widget on a screen: rows and their content height, scrolling by command, wheel and
// knob, the click areas of rows cut at the clip edges, clicks and double clicks reported to the
// owner, linked lists, image rows, and the owner's calls (Clear, SelectRow, SwapRows, the row
// counters).
#include "Graphics/Visual2D.h"
#include "Input/KeyNames.h"
#include "Interface/ClickArea.h"
#include "Interface/IE_List.h"
#include "Interface/ListLayout.h"
#include "WidgetFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using WidgetTest::CWidgetTest;
using WidgetTest::ScreenWith;

// These commands name the way the rows move, not the view: kListUp adds 1 to Scrolled(), kListDown
// takes 1 off and kListUpWheel adds 15.
constexpr int32_t kListUp = 145, kListDown = 146, kListUpWheel = 147, kChangePos = 143, kListAddItem = 159;

// A list of 200 x 100 pixels at (x, 50), with the given extra keywords.
std::string ListElement(const char* name, const std::string& keywords, int x = 100)
{
    return "{\n.TYPE LIST\n.NAME \"" + std::string(name) + "\"\n.POS (" + std::to_string(x) +
           " 50)\n.SIZE (200 100)\n" + keywords + "}\n";
}

class ListTest : public CWidgetTest
{
protected:
    // Builds a screen holding the list "L" and whatever elements `more` adds. The result is null
    // when the screen does not load, so each test asserts it before touching the list.
    CIE_List* ShowList(const std::string& keywords, const std::string& more = "")
    {
        m_screen = Show(ScreenWith(ListElement("L", keywords) + more));
        return m_screen ? Elem<CIE_List>(*m_screen, "L") : nullptr;
    }
    static void AddRows(CIE_List& list, int count)
    {
        // Row ids start at 100 so that an id never equals its row's index; a report that mixed up
        // the two fields would show.
        for (int i = 0; i < count; ++i)
            list.SetRowId(list.AddItem(("ABg" + std::to_string(i)).c_str()), 100u + static_cast<uint32_t>(i));
        list.RecountRows();
    }
    // The owner's LISTITEM reports as {command, index, row id, list id}.
    std::vector<std::vector<int64_t>> Reports() const
    {
        // Nested vectors let one EXPECT_EQ check the number, the order and the fields of the
        // reports together.
        std::vector<std::vector<int64_t>> reports;
        for (const auto& m : m_owner->received)
            reports.push_back({m.command, m.data.value, m.data.rowId, m.data.listId});
        return reports;
    }

    // Set by ShowList and kept so that a test can look up a second element of the same screen.
    CGraphicItf* m_screen = nullptr;
};

TEST_F(ListTest, TenRowsStand25PixelsApartAndReachAContentOf247WithItemHeight20)
{
    CIE_List* list = ShowList(".ITEM_HEIGHT 20\n");
    ASSERT_NE(list, nullptr);
    AddRows(*list, 10);
    for (int32_t i = 0; i < 10; ++i)
        EXPECT_EQ(list->Row(i).offset.y, 2 + 25 * i);
    // The last row starts at 2 + 25 * 9 = 227 and is 20 high, which gives 247. Less the 100 pixels
    // the clip shows, 147 are left to scroll.
    EXPECT_EQ(list->ContentHeight(), 247);
    EXPECT_EQ(list->ScrollRange(), 147);
    // Rows 0..3 start within the clip's 100 pixels (row 3 at 50 + 77); the rest lie below.
    EXPECT_EQ(list->RowsAbove(), 0);
    EXPECT_EQ(list->RowsBelow(), 6);
    EXPECT_TRUE(list->Row(0).text->Visible());
    EXPECT_FALSE(list->Row(9).text->Visible());
    EXPECT_FALSE(list->Row(9).clickArea->Enabled());
}

TEST_F(ListTest, AnItemHeightOf40KeepsThe25PixelSpacing)
{
    CIE_List* list = ShowList(".ITEM_HEIGHT 40\n");
    ASSERT_NE(list, nullptr);
    AddRows(*list, 3);
    // The spacing does not grow with the item height, so rows of 40 overlap. Only the last row's
    // height counts in the content: 2 + 25 * 2 = 52, and 52 + 40 = 92.
    EXPECT_EQ(list->Row(2).offset.y, 52);
    EXPECT_EQ(list->ContentHeight(), 92);
}

TEST_F(ListTest, TheWheelScrollsBy15NeverPastTheRangeLessOneAndBackToTheTop)
{
    CIE_List* list = ShowList(".ITEM_HEIGHT 20\n");
    ASSERT_NE(list, nullptr);
    AddRows(*list, 10);
    // A negative wheel delta scrolls towards the end. Twenty notches would make 300 pixels, far
    // more than the range, so the limit is what gets tested.
    for (int i = 0; i < 20; ++i)
        Input(*list, Event(UIE_MOUSE_WHEEL, 0, 0, 0, -120));
    // The range is 247 - 100 = 147 and the scroll stops one short of it.
    EXPECT_EQ(list->Scrolled(), 146);
    // Row 5 now stands at 127 - 146 = -19 from the clip top and row 6 at 152 - 146 = 6, the first
    // to start inside the clip.
    EXPECT_EQ(list->RowsAbove(), 6) << "rows 0..5 end above the clip top";
    Input(*list, Event(UIE_MOUSE_WHEEL, 0, 0, 0, 120));
    EXPECT_EQ(list->Scrolled(), 131);
    // The plain command moves one pixel at a time, not 15: 131 - 20 = 111.
    for (int i = 0; i < 20; ++i)
        Command(*list, kListDown);
    EXPECT_EQ(list->Scrolled(), 111);
    // More steps than the 111 pixels left, to show that the scroll stops at 0 and does not go
    // negative.
    for (int i = 0; i < 200; ++i)
        Command(*list, kListDown);
    EXPECT_EQ(list->Scrolled(), 0);
    Command(*list, kListUp);
    EXPECT_EQ(list->Scrolled(), 1);
}

TEST_F(ListTest, WithoutAScrollBarBlockThereIsNoKnobButScrollingWorks)
{
    CIE_List* list = ShowList(".ITEM_HEIGHT 20\n.SCROLLBAR_IMAGE \"KNOB\"\n");
    ASSERT_NE(list, nullptr);
    // The keywords name a knob picture but no .SCROLLBAR_TEXBLOCK, so neither the knob nor its
    // click area is made. Both accessors then return null, and scrolling must not depend on them.
    EXPECT_EQ(list->Knob(), nullptr);
    EXPECT_EQ(list->KnobArea(), nullptr);
    AddRows(*list, 10);
    Command(*list, kListUpWheel);
    EXPECT_EQ(list->Scrolled(), 15);
}

TEST_F(ListTest, ARowHalfAboveTheClipTakesClicksFromTheClipTop)
{
    CIE_List* list = ShowList(".ITEM_HEIGHT 20\n");
    ASSERT_NE(list, nullptr);
    AddRows(*list, 10);
    // The height is read from the row itself, so the cut can be checked against whatever height
    // the list gave it.
    const int32_t rowHeight = list->Row(1).height;
    // Row 1 stands at 50 + 27 - scrolled: scroll it to start 5 pixels above the clip top.
    Command(*list, kChangePos, -32);
    // The position sent is that of the content, so -32 means scrolled by 32. Row 1 then starts at
    // 50 + 27 - 32 = 45, and its area gives up the 5 pixels above the clip.
    const CCA_2D_Box* area = list->Row(1).clickArea;
    ASSERT_TRUE(area->Enabled());
    EXPECT_EQ(area->y, 50);
    EXPECT_EQ(area->h, rowHeight - 5);
    // The area of a text row spans the list's full width of 200, not just the width of its text.
    EXPECT_EQ(area->x, 100);
    EXPECT_EQ(area->w, 200);
    EXPECT_FALSE(list->Row(0).clickArea->Enabled()) << "row 0 lies wholly above";
    // Row 5 (at 145) reaches the bottom edge: its band ends on the clip's last line, 149.
    const CCA_2D_Box* last = list->Row(5).clickArea;
    // Row 5 starts at 50 + 2 + 25 * 5 - 32 = 145, and 149 - 145 leaves a height of 4.
    EXPECT_TRUE(last->Enabled());
    EXPECT_EQ(last->y, 145);
    EXPECT_EQ(last->h, 4);
}

TEST_F(ListTest, AClickSelectsAndReportsTheRowAndADoubleClickFollows)
{
    CIE_List* list = ShowList(".ITEM_HEIGHT 20\n.LIST_ID 7\n");
    ASSERT_NE(list, nullptr);
    AddRows(*list, 4);
    CCA_2D_Box* row2 = list->Row(2).clickArea;
    // A double click acts on the row already selected and does not select one itself, so it has to
    // come after a click.
    Input(*list, Event(UIE_MOUSE_DOUBLE_CLICK, KEY_BUTTON_1), row2);
    EXPECT_TRUE(m_owner->received.empty()) << "a double click with nothing selected does nothing";
    Input(*list, Event(UIE_MOUSE_CLICK, KEY_BUTTON_2), row2);
    EXPECT_TRUE(m_owner->received.empty()) << "only the left button selects";

    Input(*list, Event(UIE_MOUSE_CLICK, KEY_BUTTON_1), row2);
    Input(*list, Event(UIE_MOUSE_DOUBLE_CLICK, KEY_BUTTON_1), row2);
    // Row index 2 and row id 102 are separate fields, and the 7 is the number given by .LIST_ID.
    EXPECT_EQ(Reports(), (std::vector<std::vector<int64_t>>{{ITFCMD_LISTITEM_CLICK, 2, 102, 7},
                                                            {ITFCMD_LISTITEM_DOUBLECLICK, 2, 102, 7}}));
    // `param` holds the list's own node id, which is not the .LIST_ID number in the message data.
    EXPECT_EQ(m_owner->received[0].param, list->Id());
    EXPECT_EQ(list->SelectedRow(), 2);
    EXPECT_EQ(list->Row(2).text->Color(), CIE_List::kDefaultSelected);
    // A row that is not selected keeps its opaque white.
    EXPECT_EQ(list->Row(1).text->Color(), 0xFFFFFFFFu);
    uint32_t id = 0;
    EXPECT_TRUE(list->GetSelectedId(id));
    EXPECT_EQ(id, 102u);
}

TEST_F(ListTest, ANonSelectableListHasNoRowAreasAndTakesNoClicks)
{
    CIE_List* list = ShowList(".SELECTABLE FALSE\n");
    ASSERT_NE(list, nullptr);
    AddRows(*list, 2);
    // The area is absent here, not just disabled, so code walking the rows has to allow for a null
    // clickArea.
    EXPECT_EQ(list->Row(0).clickArea, nullptr);
    EXPECT_TRUE(list->Row(0).text->Visible());
    // ListArea() returns a pointer to const while Input takes a mutable one, hence the cast.
    Input(*list, Event(UIE_MOUSE_CLICK, KEY_BUTTON_1), const_cast<CCA_2D_Box*>(list->ListArea()));
    EXPECT_EQ(list->SelectedRow(), -1);
}

TEST_F(ListTest, LinkedListsScrollAndSelectTogetherWithoutASecondReport)
{
    CIE_List* list =
        ShowList(".ITEM_HEIGHT 20\n.LINKED_LISTS ( \"OTHER\" )\n", ListElement("OTHER", ".ITEM_HEIGHT 20\n", 300));
    ASSERT_NE(list, nullptr);
    auto* other = Elem<CIE_List>(*m_screen, "OTHER");
    // Each list owns its rows and the link adds none, so both are filled to give the shared scroll
    // and selection something to act on.
    AddRows(*list, 10);
    AddRows(*other, 10);
    // The size of the delta does not matter, only its sign: -1 scrolls 15 pixels just as -120
    // does, so two events make 30.
    Input(*list, Event(UIE_MOUSE_WHEEL, 0, 0, 0, -1));
    Input(*list, Event(UIE_MOUSE_WHEEL, 0, 0, 0, -1));
    EXPECT_EQ(other->Scrolled(), 30);
    Input(*list, Event(UIE_MOUSE_CLICK, KEY_BUTTON_1), list->Row(3).clickArea);
    EXPECT_EQ(other->SelectedRow(), 3);
    EXPECT_EQ(other->Row(3).text->Color(), CIE_List::kDefaultSelected);
    // The linked list takes over the selection silently. Were it to report as well, the owner
    // would see two clicks for one.
    EXPECT_EQ(m_owner->Commands(), std::vector<int32_t>{ITFCMD_LISTITEM_CLICK});
}

TEST_F(ListTest, SelectItemMarksOnlyARowThatExists)
{
    CIE_List* list = ShowList("");
    ASSERT_NE(list, nullptr);
    AddRows(*list, 3);
    // With three rows the valid indexes are 0 to 2. The refused values come first, while nothing
    // is selected, so -1 shows that none of them marked a row.
    for (const int32_t value : {-1, 3, 1000})
    {
        Command(*list, ITFCMD_SELECT_ITEM, value);
        EXPECT_EQ(list->SelectedRow(), -1) << value;
    }
    Command(*list, ITFCMD_SELECT_ITEM, 2);
    EXPECT_EQ(list->SelectedRow(), 2);
    EXPECT_EQ(list->Row(2).text->Color(), CIE_List::kDefaultSelected);
    // A selection made by command is not reported back to the owner; a click is.
    EXPECT_TRUE(m_owner->received.empty());
    list->SelectRow(5, true);
    EXPECT_TRUE(m_owner->received.empty()) << "SelectRow out of range does nothing";
}

TEST_F(ListTest, ClearReleasesTheRowsSoNothingStaysDrawnOrClickable)
{
    CIE_List* list = ShowList(".ITEM_HEIGHT 20\n");
    ASSERT_NE(list, nullptr);
    AddRows(*list, 10);
    const size_t areasBefore = m_itfInput.AreaCount();
    // Clear is then tried on a list that has been scrolled by 15, not on one at rest.
    Command(*list, kListUpWheel);
    list->Clear();
    EXPECT_EQ(list->RowCount(), 0);
    EXPECT_EQ(list->ContentHeight(), 0);
    EXPECT_EQ(list->ScrollRange(), 0);
    EXPECT_EQ(list->SelectedRow(), -1);
    // The areas are counted only after Update, so their removal may wait for it. The ten rows had
    // one area each, and those that are not rows' must remain.
    m_itfInput.Update();
    EXPECT_EQ(m_itfInput.AreaCount(), areasBefore - 10) << "the rows' click areas are freed";
    m_manager->FlushDirty();
    size_t texts = 0;
    // Text visuals are counted over all of the manager's blocks, so a row's text left behind in
    // any of them would be found.
    for (const auto& block : m_manager->Blocks())
        if (block->Type() == DBT_TEXT)
            texts += block->Visuals().size();
    EXPECT_EQ(texts, 0u) << "no row text is left to draw";
    // A cleared list starts afresh: the next row gets index 0 and the top offset of 2.
    EXPECT_EQ(list->AddItem("again"), 0);
    EXPECT_EQ(list->Row(0).offset.y, 2);
}

TEST_F(ListTest, ImageRowsShowTheirPictureAndTakeClicksOnIt)
{
    CIE_List* list = ShowList(".USE_IMAGES TRUE\n.ITEM_HEIGHT 16\n.TEXBLOCK \"LISTS\"\n.IMAGES ( \"STAR\" \"DOT\" )\n");
    ASSERT_NE(list, nullptr);
    list->AddImageRow(0);
    list->AddImageRow(1);
    list->RecountRows();
    // Image rows keep the 25 pixel spacing: the second starts at 2 + 25 = 27 and is 16 high.
    EXPECT_EQ(list->ContentHeight(), 27 + 16);
    const TListRow& row = list->Row(0);
    ASSERT_NE(row.image, nullptr);
    EXPECT_EQ(row.image->Bounds().w, 16);
    // Unlike a text row, an image row is clickable only on its picture: 16 pixels wide, starting 2
    // to the right of the list's 100.
    EXPECT_EQ(row.clickArea->x, 102);
    EXPECT_EQ(row.clickArea->w, 16);
    list->SetRowImage(1);
    // Image indexes count the names in .IMAGES from 0, so row 0 now shows "DOT", and the width of
    // 4 is that of its texture entry.
    EXPECT_EQ(list->Row(0).imageIndex, 1);
    EXPECT_EQ(list->Row(0).image->Entry()->width, 4u);
    Input(*list, Event(UIE_MOUSE_CLICK, KEY_BUTTON_1), list->Row(1).clickArea);
    // These rows were given no id and the list no .LIST_ID, so the report carries the defaults 0
    // and -1.
    EXPECT_EQ(Reports(), (std::vector<std::vector<int64_t>>{{ITFCMD_LISTITEM_CLICK, 1, 0, -1}}));
}

TEST_F(ListTest, TheKnobFollowsTheScrollAndItsDragScrollsTheRows)
{
    CIE_List* list = ShowList(".ITEM_HEIGHT 20\n.SCROLLBAR_OFFSET (205 0)\n.SCROLLBAR_HEIGHT 100\n"
                              ".SCROLLBAR_TEXBLOCK \"LISTS\"\n.SCROLLBAR_IMAGE \"KNOB\"\n");
    ASSERT_NE(list, nullptr);
    AddRows(*list, 10);
    ASSERT_NE(list->Knob(), nullptr);
    // The travel is the bar's height less the knob's: 100 - 20 = 80.
    EXPECT_EQ(list->KnobTravel(), 80);
    EXPECT_EQ(list->Knob()->Position().x, 305);
    for (int i = 0; i < 5; ++i)
        Command(*list, kListUpWheel);
    // Five steps scroll 75 pixels. The knob covers the same share of its travel, in whole numbers:
    // 75 * 80 / 147 = 40, so it stands at 90.
    EXPECT_EQ(list->Knob()->Position().y, 50 + 75 * 80 / 147);

    CCA_2D_Box* knob = const_cast<CCA_2D_Box*>(list->KnobArea());
    // The knob is grabbed 3 pixels below its top, and the drag keeps that distance: a mouse at 93
    // puts the top at 90.
    Input(*list, Event(UIE_MOUSE_START_DRAG, KEY_BUTTON_1, 308, list->Knob()->Position().y + 3), knob);
    EXPECT_TRUE(list->Dragging());
    Input(*list, Event(UIE_MOUSE_DRAG, KEY_BUTTON_1, 308, 53 + 40));
    EXPECT_EQ(list->Knob()->Position().y, 90);
    // While dragging, the scroll is worked out from the knob: 40 * 147 / 80 = 73. It was 75
    // before, so rounding moves the rows even though the knob stays at 90.
    EXPECT_EQ(list->Scrolled(), 40 * 147 / 80);
    // The click area has to move with the knob, or the next grab would miss it.
    EXPECT_EQ(knob->y, 90);
    Input(*list, Event(UIE_MOUSE_DRAG, KEY_BUTTON_1, 308, 500));
    // The knob stops one pixel short of its full travel, at 129 and not 130, however far the mouse
    // goes.
    EXPECT_EQ(list->Knob()->Position().y, 50 + 100 - 20 - 1);
    Input(*list, Event(UIE_MOUSE_FINAL_DRAG, KEY_BUTTON_1, 308, 500));
    EXPECT_FALSE(list->Dragging());
    Input(*list, Event(UIE_MOUSE_START_DRAG, KEY_BUTTON_1, 120, 60), const_cast<CCA_2D_Box*>(list->ListArea()));
    EXPECT_FALSE(list->Dragging()) << "a drag elsewhere does not move the knob";
}

TEST_F(ListTest, AKnobAsTallAsItsBarScrollsNothingWhenDragged)
{
    CIE_List* list = ShowList(".ITEM_HEIGHT 20\n.SCROLLBAR_OFFSET (205 0)\n.SCROLLBAR_HEIGHT 20\n"
                              ".SCROLLBAR_TEXBLOCK \"LISTS\"\n.SCROLLBAR_IMAGE \"KNOB\"\n");
    ASSERT_NE(list, nullptr);
    AddRows(*list, 10);
    // Bar and knob are both 20 high. Dragging turns knob position into scroll by dividing by the
    // travel, so a travel of 0 needs its own handling.
    EXPECT_EQ(list->KnobTravel(), 0);
    CCA_2D_Box* knob = const_cast<CCA_2D_Box*>(list->KnobArea());
    Input(*list, Event(UIE_MOUSE_START_DRAG, KEY_BUTTON_1, 308, 55), knob);
    Input(*list, Event(UIE_MOUSE_DRAG, KEY_BUTTON_1, 308, 90));
    EXPECT_EQ(list->Scrolled(), 0);
    EXPECT_EQ(list->Knob()->Position().y, 50);
}

TEST_F(ListTest, SwapRowsKeepsThePlacesAndTheSelectionFollowsItsRow)
{
    CIE_List* list = ShowList("");
    ASSERT_NE(list, nullptr);
    AddRows(*list, 3);
    // Row 0 is selected before the swap, so the index must change to 2 for the selection to stay
    // on the same text and id.
    list->SelectRow(0, false);
    list->SwapRows(0, 2);
    list->RecountRows();
    EXPECT_EQ(list->Row(0).text->Text(), "ABg2");
    // The offset belongs to the place and not to the row: text and id change places, while the
    // first place stays at 2 and the third at 52.
    EXPECT_EQ(list->Row(0).offset.y, 2);
    EXPECT_EQ(list->Row(2).text->Text(), "ABg0");
    EXPECT_EQ(list->Row(2).offset.y, 52);
    EXPECT_EQ(list->SelectedRow(), 2);
    uint32_t id = 0;
    EXPECT_TRUE(list->GetSelectedId(id));
    EXPECT_EQ(id, 100u);
}

TEST_F(ListTest, ListAddItemAddsARowAndDeactivateLeavesItShownButUnclickable)
{
    CIE_List* list = ShowList("");
    ASSERT_NE(list, nullptr);
    TItfMsgData add;
    add.command = kListAddItem;
    add.text = "Added";
    // The new row's text travels in the message data, so the message is built and sent here in
    // full.
    SendNodeMessage(list->Id(), MSGSC_INTERFACE, MSG_INTERFACE, -1, &add);
    list->RecountRows();
    ASSERT_EQ(list->RowCount(), 1);
    EXPECT_EQ(list->Row(0).text->Text(), "Added");
    Command(*list, ITFCMD_DEACTIVATE);
    EXPECT_TRUE(list->IsVisible());
    // Deactivating turns off the rows' areas and the list's own but leaves the texts drawn; hiding
    // the list, further down, takes away both.
    EXPECT_FALSE(list->Row(0).clickArea->Enabled());
    EXPECT_FALSE(list->ListArea()->Enabled());
    Command(*list, ITFCMD_ACTIVATE);
    EXPECT_TRUE(list->Row(0).clickArea->Enabled());
    list->SetVisible(false);
    EXPECT_FALSE(list->Row(0).text->Visible());
    EXPECT_FALSE(list->Row(0).clickArea->Enabled());
}

TEST_F(ListTest, AnUnknownFontFailsTheScreen)
{
    // A bad value fails the load, and the error names the keyword at fault. Here the font is
    // unknown; below, .IMAGES gets a number in place of a list in brackets.
    EXPECT_NE(LoadError(ScreenWith(ListElement("L", ".FONT NOPE\n"))).find("FONT"), std::string::npos);
    EXPECT_NE(LoadError(ScreenWith(ListElement("L", ".IMAGES 5\n"))).find("IMAGES"), std::string::npos);
}
} // namespace

namespace
{
TEST_F(ListTest, PixelValuesOfAnyFileStayDefined)
{
    CIE_List* list = ShowList(".CLIPAREA_SIZE (2147483647 5)\n"
                              ".SCROLLBAR_OFFSET (1e30 -1e30)\n.SCROLLBAR_HEIGHT -2147483647\n"
                              ".SCROLLBAR_TEXBLOCK \"LISTS\"\n.SCROLLBAR_IMAGE \"KNOB\"\n.ITEM_HEIGHT 2147483647\n");
    ASSERT_NE(list, nullptr);
    // The bar's height is cut to the pixel limit before the knob's 20 are taken off; -2147483647 -
    // 20 would overflow an int32_t.
    EXPECT_EQ(list->KnobTravel(), -kWidgetPixelLimit - 20);
    AddRows(*list, 3);
    // The item height is cut in the same way, so adding the last row's offset, 2 + 25 * 2 = 52,
    // stays within range.
    EXPECT_EQ(list->ContentHeight(), 52 + kWidgetPixelLimit);
    Command(*list, kListUpWheel);
    EXPECT_GE(list->ScrollRange(), 0);
}
} // namespace
