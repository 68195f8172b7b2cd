/*
 * Runs the battle's on-screen notices as countdown timers, each with a row it keeps while it runs.
 * Show picks the row and starts the timer; Update, called with each frame's milliseconds, derives
 * the alpha from the time left and hides the texts at zero. FreeRow reads the timers and rows of
 * the other notices, so those two fields decide the layout. The visuals are optional throughout,
 * and both conquest notices share one place-name text.
 */
#include "Game/WorldNotices.h"

#include "Base/NameTables.h"
#include "Base/StringTables.h"
#include "Game/NoticeBand.h"
#include "Graphics/DrawBlocks.h"
#include "Graphics/Visual2D.h"

namespace
{
// The notices stand out in the program's large bold font (FNT_MONO24b), their second line under them.
constexpr int32_t kFont = 30;
constexpr int32_t kLayer = 10;
constexpr uint32_t kHiddenColour = 0x80FFFFFFu;
constexpr uint32_t kWhite = 0xFFFFFFFFu;

// Centres a text visual's line in the band of a screen `screenWidth` wide, at height y.
void Centre(CV2D_Text& text, int32_t screenWidth, int32_t y)
{
    // The width is measured from the text as it stands, so the text has to be set before it is
    // centred.
    text.SetPosition(NoticeBandMiddle(screenWidth) - text.Bounds().w / 2, y);
}
} // namespace

CWorldNotices::~CWorldNotices()
{
    if (!g_pDrawBlockMgr)
        return;
    for (TNotice& notice : m_notices)
        g_pDrawBlockMgr->DeleteVisual(notice.visual);
    g_pDrawBlockMgr->DeleteVisual(m_placeName);
    g_pDrawBlockMgr->DeleteVisual(m_reinforcementText);
}

void CWorldNotices::Create(int32_t screenWidth)
{
    m_screenWidth = screenWidth;
    // The first notice's visual tells whether the texts exist. A second call therefore just stores
    // the new width, which the next Show centres with.
    if (!g_pDrawBlockMgr || m_notices[0].visual)
        return;
    for (int32_t i = 0; i < kCount; ++i)
    {
        CV2D_Text* text = g_pDrawBlockMgr->CreateText(kFont, kLayer, nullptr);
        const char* shown = TranslateString(MakeNameKey(g_NoticeNames.Name(i)), nullptr);
        text->SetText(shown ? shown : g_NoticeNames.Name(i));
        text->SetColor(kHiddenColour);
        text->SetVisible(false);
        Centre(*text, screenWidth, kNoticeBandTop);
        m_notices[i].visual = text;
    }
    for (CV2D_Text** extra : {&m_placeName, &m_reinforcementText})
    {
        *extra = g_pDrawBlockMgr->CreateText(kFont, kLayer, nullptr);
        (*extra)->SetColor(kHiddenColour);
        (*extra)->SetVisible(false);
    }
}

bool CWorldNotices::HasSecondLine(int32_t index)
{
    return index == NOTICE_CONQUER_ALLIES || index == NOTICE_CONQUER_AXIS || index == NOTICE_REINFORCEMENTS;
}

CV2D_Text* CWorldNotices::ExtraOf(int32_t index) const
{
    if (index == NOTICE_CONQUER_ALLIES || index == NOTICE_CONQUER_AXIS)
        return m_placeName;
    return index == NOTICE_REINFORCEMENTS ? m_reinforcementText : nullptr;
}

int32_t CWorldNotices::RowTop(int32_t row)
{
    // Rows 0, 1 and 2 start 0, 32 and 64 pixels under the band's top; row 3 starts at the lower
    // top and row 4 lies 32 pixels under that.
    return row < kUpperRows ? kNoticeBandTop + row * kRowHeight : kNoticeBandLowerTop + (row - kUpperRows) * kRowHeight;
}

int32_t CWorldNotices::FreeRow(int32_t index, int32_t rows) const
{
    // The search ends because each running notice holds at most two rows. A two-line notice tried
    // at row 2 would straddle the gauge (2 < 3 and 4 > 3), so it moves on to row 3.
    for (int32_t first = 0;; ++first)
    {
        // A notice's two lines stay together, both above the scale gauge or both below it.
        bool free = !(first < kUpperRows && first + rows > kUpperRows);
        for (int32_t other = 0; other < kCount && free; ++other)
        {
            if (other == index || m_notices[other].timer <= 0)
                continue;
            // A notice with a second line holds the row under it as well.
            const int32_t held = HasSecondLine(other) ? 2 : 1;
            const int32_t row = m_notices[other].row;
            // Two spans are apart when one ends before the other begins. Against a notice holding
            // rows 0 and 1, a single line at row 1 fails both tests, while at row 2 it passes
            // since 0 + 2 <= 2.
            free = first + rows <= row || row + held <= first;
        }
        if (free)
            return first;
    }
}

void CWorldNotices::Show(int32_t index, const char* text)
{
    if (index < 0 || index >= kCount)
        return;
    TNotice& notice = m_notices[index];
    CV2D_Text* extra = ExtraOf(index);
    // Tested before the timer is restarted below, so a notice that still runs keeps its row.
    if (notice.timer <= 0)
        notice.row = FreeRow(index, HasSecondLine(index) ? 2 : 1);
    notice.timer = kDuration[index];
    notice.fade = kFade[index];
    notice.alpha = 0;
    if (notice.visual)
    {
        notice.visual->SetColor(kWhite);
        notice.visual->SetVisible(true);
        Centre(*notice.visual, m_screenWidth, RowTop(notice.row));
    }
    if (extra && text)
    {
        extra->SetText(text);
        extra->SetColor(kWhite);
        extra->SetVisible(true);
        Centre(*extra, m_screenWidth, RowTop(notice.row + 1));
    }
}

void CWorldNotices::Update(int32_t frameRealMs)
{
    for (int32_t i = 0; i < kCount; ++i)
    {
        TNotice& notice = m_notices[i];
        if (notice.timer <= 0)
            continue;
        notice.timer -= frameRealMs;
        CV2D_Text* extra = ExtraOf(i);
        if (notice.timer <= 0)
        {
            notice.timer = 0;
            for (CV2D_Text* text : {notice.visual, extra})
                if (text)
                    text->SetVisible(false);
            continue;
        }
        // Fading in at the start, out at the end: the timer counts down from the duration.
        const int32_t duration = kDuration[i];
        // With a duration of 1500 and a fade of 250, a timer at 1400 gives 100 * 255 / 250 = 102
        // on the way in, and one at 125 gives 127 on the way out. Between 1250 and 250 the notice
        // is opaque.
        uint32_t alpha = 255;
        if (notice.timer < notice.fade)
            alpha = static_cast<uint32_t>(notice.timer * 255 / notice.fade);
        else if (notice.timer > duration - notice.fade)
            alpha = static_cast<uint32_t>((duration - notice.timer) * 255 / notice.fade);
        // While the notice stands at full alpha the visuals are not marked changed each frame.
        if (alpha == notice.alpha)
            continue;
        notice.alpha = alpha;
        const uint32_t colour = (alpha << 24) | 0xFFFFFFu;
        for (CV2D_Text* text : {notice.visual, extra})
            if (text)
            {
                text->SetColor(colour);
                text->MarkChanged();
            }
    }
}
