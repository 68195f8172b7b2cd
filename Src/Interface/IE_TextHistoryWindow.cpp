#include "Interface/IE_TextHistoryWindow.h"

#include "Graphics/Visual2D.h"
#include "Interface/ItfEvent.h"
#include "Interface/ItfNames.h"
#include "Interface/ItfReader.h"
#include "Interface/ItfScreen.h"
#include "Interface/WidgetVisuals.h"

namespace
{
constexpr int32_t kColumns = 3;
}

CIE_TextHistoryWindow::~CIE_TextHistoryWindow()
{
    for (CV2D_Text* visual : m_visuals)
        DeleteWidgetVisual(visual);
}

int32_t CIE_TextHistoryWindow::Init(const TDtbNode* node, CItfBlock* block, CItfReader& reader)
{
    if (CItfElem::Init(node, block, reader) != 0)
        return 1;
    CItfReadScope scope(reader, "CIE_TextHistoryWindow::Init");
    m_font = block->Font();
    // SIZE defaults to the size the element already has, so a missing keyword changes nothing.
    int32_t size[2] = {m_size.x, m_size.y};
    bool blink = false;
    int32_t approach = 0;
    if (reader.ReadInt2(node, "SIZE", size) != 0 || reader.ReadColor(node, "COLOR", m_colour) != 0 ||
        reader.ReadBool(node, "BLINK_LAST", blink) != 0 || reader.ReadFont(node, "FONT", m_font) != 0 ||
        reader.ReadInt(node, "APPROACH_LINES", approach) != 0)
        return 1;
    m_blinkLast = blink ? 1 : 0;
    SetSize(size[0], size[1]);
    // Measuring the sample gives the line height for the layout and also stores the pen offset
    // that Place needs.
    m_layout = LayoutHistoryLines(size[1], MeasureText(m_font, "TEST", &m_penOffset).y, approach);
    // The columns start at fixed places measured from samples, whatever the entries hold: with
    // samples 40 and 42 pixels wide the time starts at 40 and the text at 82.
    m_timeX = MeasureText(m_font, "44/44 ").x;
    m_textX = m_timeX + MeasureText(m_font, "44:44 ").x;
    m_lines.resize(static_cast<size_t>(m_layout.lines));
    // Visuals are stored line by line, date, time, text; Column relies on this order to find them.
    for (int32_t i = 0; i < m_layout.lines * kColumns; ++i)
        if (CV2D_Text* visual = CreateWidgetText(m_font, m_layer, m_colour, m_filtered != 0))
            m_visuals.push_back(visual);
    Place();
    return 0;
}

CV2D_Text* CIE_TextHistoryWindow::Column(int32_t line, int32_t column) const
{
    const size_t index = static_cast<size_t>(line * kColumns + column);
    return line >= 0 && column >= 0 && column < kColumns && index < m_visuals.size() ? m_visuals[index] : nullptr;
}

void CIE_TextHistoryWindow::ShowEntries(const char* const* entries, int32_t count)
{
    for (int32_t line = 0; line < m_layout.lines && line < count; ++line)
    {
        if (!entries[line])
            continue;
        THistoryColumns& columns = m_lines[static_cast<size_t>(line)];
        // The split strings are kept in m_lines, so LineText can return them even where a line has
        // no visuals.
        columns = SplitHistoryEntry(entries[line]);
        const std::string* texts[kColumns] = {&columns.date, &columns.time, &columns.text};
        for (int32_t column = 0; column < kColumns; ++column)
            if (CV2D_Text* visual = Column(line, column))
                visual->SetText(texts[column]->c_str());
    }
}

void CIE_TextHistoryWindow::Update()
{
    CItfElem::Update();
    TItfMsgData answer = MakeItfDataRequest(DATAID_HISTORYMESSAGES);
    // The request is built by hand rather than with RequestData because it must carry the number
    // of lines wanted.
    answer.param = m_layout.lines;
    SendNodeMessage(OwnerId(), MSGSC_REQUEST_ITFDATA, MSG_INTERFACE, Id(), &answer);
    // The answer must hold as many entries as lines were asked for, since that count bounds the
    // reading. They are used before the next request overwrites the answer.
    if (answer.data.answered && answer.data.value.texts)
        ShowEntries(answer.data.value.texts, m_layout.lines);
    if (m_blinkLast && RequestData(DATAID_LASTLOGENTRYTIME, answer))
        ShowNewestLine(HistoryNewestLineShown(answer.data.value.i));
}

void CIE_TextHistoryWindow::ShowNewestLine(bool shown)
{
    // Remembered so that SetVisible can show the element again without lighting a line the blink
    // has just turned off.
    m_newestShown = shown ? 1 : 0;
    if (m_layout.lines > 0)
        ShowLine(0, IsVisible() && shown);
}

void CIE_TextHistoryWindow::ShowLine(int32_t line, bool shown)
{
    for (int32_t column = 0; column < kColumns; ++column)
        if (CV2D_Text* visual = Column(line, column))
            visual->SetVisible(shown);
}

void CIE_TextHistoryWindow::Place()
{
    CItfElem::Place();
    const int32_t columnX[kColumns] = {0, m_timeX, m_textX};
    for (int32_t line = 0; line < m_layout.lines; ++line)
    {
        const int32_t y = ItfSaturatingAdd(ItfSaturatingAdd(m_pos.y, m_penOffset.y),
                                           m_layout.gap + line * (m_layout.lineHeight + m_layout.gap));
        for (int32_t column = 0; column < kColumns; ++column)
            if (CV2D_Text* visual = Column(line, column))
                visual->SetPosition(ItfSaturatingAdd(ItfSaturatingAdd(m_pos.x, m_penOffset.x), columnX[column]), y);
    }
}

void CIE_TextHistoryWindow::SetVisible(bool visible)
{
    CItfElem::SetVisible(visible);
    for (int32_t line = 0; line < m_layout.lines; ++line)
        ShowLine(line, visible && (line > 0 || m_newestShown));
}

void CIE_TextHistoryWindow::DrawDevMark()
{
    CItfElem::DrawDevMark();
    if (IsVisible())
        DrawWidgetDevRect(m_pos, m_size);
}
