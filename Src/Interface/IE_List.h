// The list widget (LIST): rows of text or of pictures, 25 pixels apart, drawn through a clip
// group over a background and inside a border. The owner of the screen fills and empties it
// (AddItem, AddImageRow, DeleteRows, Clear) and hears LISTITEM_CLICK / LISTITEM_DOUBLECLICK
// with the row's index, id and the list's id; the player scrolls it with the scroll commands,
// the wheel or the knob of its scroll bar. Linked lists (other elements of the screen, by name)
// follow its scrolling and its selection. The list owns its rows, their visuals and click areas
// and releases them all when rows are deleted or cleared and when it is destroyed.
#pragma once

#include "Base/Maths.h"
#include "Base/NameKey.h"
#include "Graphics/Vertex2D.h"
#include "Interface/ItfElem.h"

#include <cstdint>
#include <memory>
#include <vector>

class CCA_2D_Box;
class CV2D_Lines;
class CV2D_NoTexQuad;
class CV2D_Quad;
class CV2D_Text;
class CVisual2D;
struct TClipGroup;
struct TItfEvent;

// One row of a list: a text or a picture, its place below the row origin, the click area that
// reports it (none in a list that takes no clicks) and the id its owner gave it.
struct TListRow
{
    CV2D_Text* text = nullptr;
    CV2D_Quad* image = nullptr;
    CCA_2D_Box* clickArea = nullptr;
    TPointI offset;
    TScreenRect clip;
    int32_t imageIndex = -1;
    uint32_t id = 0;
    int32_t height = 0; // the picture's, or that of the text in the list's font
    // The text or the picture.
    CVisual2D* Visual() const;
    // Measures the height again (after the text or the picture changed).
    void MeasureHeight(int32_t font);
};

class CIE_List final : public CItfElem
{
public:
    static constexpr uint32_t kDefaultBackground = 0xC8000000u;
    static constexpr uint32_t kDefaultSelected = 0xFFFF8000u;

    CIE_List();
    // Releases every row, the visuals, the click areas and the clip group.
    ~CIE_List() override;

    // Input events go to the scroll bar and the rows, interface commands to the list.
    void ReceiveMessage(TNodeMsg* msg) override;
    // Reads the list's keywords after the common ones and builds its visuals; 0 or 1.
    int32_t Init(const TDtbNode* node, CItfBlock* block, CItfReader& reader) override;
    // The list shows only what its owner and the player give it: nothing to refresh.
    void Update() override {}
    // Places the element, then its clip group, background, border, scroll bar and rows; the
    // scroll goes back to the top.
    void Place() override;
    // Everything of the list follows; showing lays the rows out again.
    void SetVisible(bool visible) override;
    // The base mark, then the element's rectangle in red while visible.
    void DrawDevMark() override;

    // Appends a text row; its index.
    int32_t AddItem(const char* text);
    // Appends a row showing picture `image` of IMAGES; its index.
    int32_t AddImageRow(int32_t image);
    // The first row shows picture `image` of IMAGES (nothing when it already does).
    void SetRowImage(int32_t image);
    // Row `index` shows picture `image` of IMAGES (nothing out of range or when it already does).
    void SetImageOfRow(int32_t index, int32_t image);
    // Gives row `index` the id reported with its clicks.
    void SetRowId(int32_t index, uint32_t id);
    // Selects row `index` (nothing out of range), tells the owner (a double click when
    // `notify`) and has the linked lists select the same index.
    void SelectRow(int32_t index, bool notify);
    // The selected row's id; false and 0 when no row is selected.
    bool GetSelectedId(uint32_t& id) const;
    // Releases every row; no row is selected and the next row goes to the top.
    void DeleteRows();
    // DeleteRows, and the drag, the content height and the scroll range end too.
    void Clear();
    // Lays the rows out at the current scroll: the counters of rows above and below follow.
    void RecountRows();
    // Exchanges two rows' contents in place (a selected row follows its contents); the caller
    // recounts once it is done.
    void SwapRows(int32_t a, int32_t b);

    int32_t RowCount() const { return static_cast<int32_t>(m_rows.size()); }
    const TListRow& Row(int32_t index) const { return *m_rows[static_cast<size_t>(index)]; }
    int32_t SelectedRow() const { return m_selected; }
    int32_t RowsAbove() const { return m_rowsAbove; }
    int32_t RowsBelow() const { return m_rowsBelow; }
    int32_t ContentHeight() const { return m_contentHeight; }
    int32_t ScrollRange() const { return m_scrollRange; }
    // How far the rows are scrolled (0 at the top).
    int32_t Scrolled() const { return m_pos.y - m_origin.y; }
    int32_t KnobTravel() const { return m_knobTravel; }
    bool Dragging() const { return m_dragging != 0; }
    const CV2D_Quad* Knob() const { return m_knob; }
    const CCA_2D_Box* KnobArea() const { return m_knobArea; }
    const CCA_2D_Box* ListArea() const { return m_listArea; }
    const CV2D_Lines* Border() const { return m_border; }
    const CV2D_NoTexQuad* Background() const { return m_background; }

private:
    int32_t ReadKeywords(const TDtbNode* node, CItfReader& reader);
    void BuildVisuals();
    TListRow& NewRow();
    // After a row was appended at the next offset with height h.
    void RowAdded(int32_t h);
    void ReleaseRow(TListRow& row);
    void LayoutRows();
    void HandleInput(const TItfEvent& event, CCA_2D_Box* area);
    void HandleCommand(int32_t command, int32_t value, const char* text);
    // Scrolls by a command and tells the linked lists, moves the knob and lays out.
    void Scroll(int32_t command);
    void PlaceKnob(int32_t y);
    void TellLinkedLists(int32_t command, int32_t value);
    // Colours the rows for the selection of `index`.
    void MarkSelected(int32_t index);
    void SetAreasEnabled(bool enabled);
    int32_t RowOfArea(const CCA_2D_Box* area) const;

    std::vector<std::unique_ptr<TListRow>> m_rows;
    int32_t m_selected = -1;
    uint8_t m_useImages = 0;
    CV2D_Lines* m_border = nullptr;
    CV2D_NoTexQuad* m_background = nullptr;
    TClipGroup* m_clip = nullptr;
    TPointI m_clipSize;
    int32_t m_font = 0;
    uint32_t m_backgroundColour = kDefaultBackground;
    uint32_t m_textColour = 0xFFFFFFFFu;
    uint32_t m_borderColour = 0xFFFFFFFFu;
    uint32_t m_selectedColour = kDefaultSelected;
    TNameKey m_texBlock;
    std::vector<TNameKey> m_images;
    TPointI m_nextRow;
    TPointI m_origin;
    CV2D_Quad* m_knob = nullptr;
    int32_t m_barHeight = 0;
    TPointI m_barTop;
    CCA_2D_Box* m_knobArea = nullptr;
    CCA_2D_Box* m_listArea = nullptr;
    uint8_t m_dragging = 0;
    TPointI m_grab;
    int32_t m_contentHeight = 0;
    int32_t m_scrollRange = 0;
    int32_t m_knobTravel = 0;
    std::vector<TNameKey> m_linked;
    uint8_t m_selectable = 1;
    TPointI m_barOffset;
    int32_t m_itemHeight = -1;
    int32_t m_listId = -1;
    int32_t m_rowsAbove = 0;
    int32_t m_rowsBelow = 0;
};
