// The battle's six notices (`CWorldNotices`): white texts near the top of the screen that fade in,
// stand and fade out (daybreak, nightfall, reinforcements, a town taken by either side, an air
// group ready), with a second line under the conquest notices for the place's name and under
// the reinforcement notice for its text. Notices that run at the same time stand in rows one
// under the other, a notice taking the highest rows free when it starts and keeping them until
// it ends, so no two print over each other. The rows stand in the battle view's notice band
// (NoticeBand.h) down to the scale gauge; further rows go on below the gauge and the selection's
// message line. The timers run on real time; the
// texts are 2D visuals of the draw-block manager, made only when one exists, so a headless game
// keeps the timers and the rows.
#pragma once

#include <cstdint>

class CV2D_Text;

enum EWorldNotice : int32_t
{
    NOTICE_SUNRISE = 0,
    NOTICE_NIGHTFALL = 1,
    NOTICE_REINFORCEMENTS = 2,
    NOTICE_CONQUER_ALLIES = 3,
    NOTICE_CONQUER_AXIS = 4,
    NOTICE_AIRGROUP_AVAILABLE = 5,
};

class CWorldNotices
{
public:
    static constexpr int32_t kCount = 6;
    // Milliseconds each notice stands, and fades at each end.
    static constexpr int32_t kDuration[kCount] = {1500, 1500, 2500, 6500, 6500, 5500};
    static constexpr int32_t kFade[kCount] = {250, 250, 250, 750, 750, 250};

    CWorldNotices() = default;
    ~CWorldNotices();
    CWorldNotices(const CWorldNotices&) = delete;
    CWorldNotices& operator=(const CWorldNotices&) = delete;

    static constexpr int32_t kRowHeight = 32;
    // The rows above the scale gauge.
    static constexpr int32_t kUpperRows = 3;

    // Makes the six texts from the translated strings of their keys, hidden, centred in the band
    // of a screen `screenWidth` wide at its first row, and the two extra lines.
    void Create(int32_t screenWidth);
    // The top of row `row`, in pixels.
    static int32_t RowTop(int32_t row);
    // Starts a notice: its timer and fade, its text shown in white in the first free rows (its
    // own rows when it still runs); `text` fills the conquest notices' place line and the
    // reinforcement notice's line (null: none) in the row under it.
    void Show(int32_t index, const char* text);
    // Counts the notices down by the frame's real milliseconds and sets their alpha.
    void Update(int32_t frameRealMs);

    int32_t Timer(int32_t index) const { return m_notices[index].timer; }
    // The first row a running notice stands in (0 at kTop), -1 when it does not run.
    int32_t Row(int32_t index) const { return m_notices[index].timer > 0 ? m_notices[index].row : -1; }
    // The alpha a running notice shows (0 to 255).
    uint32_t Alpha(int32_t index) const { return m_notices[index].alpha; }

private:
    struct TNotice
    {
        CV2D_Text* visual = nullptr;
        int32_t timer = 0;
        int32_t fade = 0;
        uint32_t alpha = 0;
        int32_t row = 0;
    };
    // Whether a notice has a second line (the conquests' place, the reinforcements' text).
    static bool HasSecondLine(int32_t index);
    // The extra line a notice shows, or null.
    CV2D_Text* ExtraOf(int32_t index) const;
    // The first of `rows` rows in a row that no other running notice holds.
    int32_t FreeRow(int32_t index, int32_t rows) const;

    TNotice m_notices[kCount];
    CV2D_Text* m_placeName = nullptr;
    CV2D_Text* m_reinforcementText = nullptr;
    int32_t m_screenWidth = 0;
};
