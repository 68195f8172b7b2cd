// The game speed control (`CTimeZoomCtrl`, one per running game, owned by CGame): how many game
// seconds one tick of 0.05 s of real time advances. FIXED keeps one factor, MANUAL steps through
// the unit tables' MANUAL_VALUES by executed speed orders, AUTO glides to one of four levels of an
// AUTO_VALUES list that the world's contact check picks. A break runs at the tables' break factor
// for a span of game time, then restores the setting. Changes arrive as executed orders and take
// effect at the next step, so every peer runs at the same speed. The control keeps copies of the
// factor lists it was set up with; its speed notice is a text visual of its own, made only where
// a draw-block manager exists (the notice's text and timer run without one).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CSaveStream;
class CSetup;
class CV2D_Text;
struct TDataTables;

enum ESpeedMode : int32_t
{
    SPEED_FIXED = 0,
    SPEED_MANUAL = 1,
    SPEED_AUTO = 2,
    SPEED_UNSET = 4, // before the set-up
};

enum EAutoSpeedLevel : int32_t
{
    AUTOSPEED_SLOWEST = 0,
    AUTOSPEED_SLOW = 1,
    AUTOSPEED_FAST = 2,
    AUTOSPEED_FASTEST = 3,
    AUTOSPEED_NONE = 5,
};

// What a battle's speed is set up from: the set-up's choices and the unit tables' values.
struct TTimeZoomSetup
{
    int32_t mode = SPEED_AUTO;
    float fixedFactor = 1.0f;     // the FIXED mode's factor
    int32_t manualStartIndex = 0; // where MANUAL starts, and where RESET returns
    int32_t autoList = 0;         // which AUTO_VALUES list (0..2)
    bool limited = false;         // manual changes kept to minIndex..maxIndex
    int32_t minIndex = 0, maxIndex = 0;
    std::vector<float> manualValues;
    std::vector<float> autoValues; // four factors, slowest level first
    float breakFactor = 1.0f;      // the factor during a break
    float breakSeconds = 0.0f;     // game seconds a break lasts
};

// The set-up's speed choices (mode, fixed factor, manual start index, auto-list choice, the
// LIMIT_TIME_ZOOM switch) with the unit tables' lists, limits and break values.
TTimeZoomSetup TimeZoomSetupOf(const CSetup& setup, const TDataTables& tables);

class CTimeZoomCtrl
{
public:
    // Breaks each player has outside network games.
    static constexpr int32_t kUnlimitedBreaks = 10000;
    // Milliseconds the speed notice stands.
    static constexpr int32_t kNoticeMs = 5000;
    // Where the speed notice's line is centred on the screen: in the header, under its time left.
    static constexpr int32_t kNoticeCentreX = 887;
    static constexpr int32_t kNoticeY = 55;
    // The longest notice text a saved game may hold.
    static constexpr uint32_t kMaxNoticeText = 255;

    // A control before its set-up: factor 1, no level; `breaksLeft` is the battle's TIMEOUTS in a
    // network game, else kUnlimitedBreaks.
    explicit CTimeZoomCtrl(int32_t breaksLeft = kUnlimitedBreaks);
    ~CTimeZoomCtrl();
    CTimeZoomCtrl(const CTimeZoomCtrl&) = delete;
    CTimeZoomCtrl& operator=(const CTimeZoomCtrl&) = delete;

    // The battle's start (not a load): the mode, the first factor and the manual index. A MANUAL
    // set-up without manual values, or an AUTO one whose list has fewer than four, runs FIXED
    // (logged); indices are held within the list.
    void Init(const TTimeZoomSetup& setup);
    // Once per tick, before game time advances (`now`, game seconds): takes a pending factor,
    // glides in AUTO, ends a break that is due, counts the notice down by the frame's real ms.
    void Step(float now, int32_t frameRealMs);
    // An executed speed order (0 DECREASE, 1 INCREASE, 2 RESET; others change nothing): the
    // manual index moves within its bounds and its factor is taken at the next step. Ignored
    // during a break.
    void ChangeZoom(uint32_t order);
    // The automatic level (0 slowest .. 3 fastest, held within): a glide from the factor to the
    // level's factor over 2 game seconds per unit of difference; a change from an earlier level
    // shows the speed notice.
    void SetAutoLevel(int32_t level, float now);
    // An executed break: keeps what the mode restores, takes the break factor at the next step
    // and ends at now + the break's length. A break of the local player in a network game
    // counts against its breaks.
    void StartBreak(float now, bool localPlayersBreak);
    // "x%.0f" from 1 up, "x%1.3f" below.
    const char* FactorText();

    // The control's section of a saved game.
    void Save(CSaveStream& stream) const;
    // Reads what Save wrote, against the set-up's lists (the set-up values come from `setup`,
    // which a load does not Init from). 0, or 1 with the stream's error set and the control
    // unchanged when the stream fails or holds a value out of range.
    int Load(CSaveStream& stream, const TTimeZoomSetup& setup);

    int32_t Mode() const { return m_mode; }
    float Factor() const { return m_factor; }
    int32_t ManualIndex() const { return m_manualIndex; }
    bool Pending() const { return m_pending != 0; }
    float PendingFactor() const { return m_pendingFactor; }
    int32_t AutoLevel() const { return m_autoLevel; }
    float RampTarget() const { return m_rampTarget; }
    float RampEnd() const { return m_rampEnd; }
    int32_t BreaksLeft() const { return m_breaksLeft; }
    bool BreakRunning() const { return m_break != 0; }
    float BreakEnd() const { return m_breakEnd; }
    // Whether speed orders of the players change anything now: MANUAL and no break running.
    bool ChangesAllowed() const { return m_mode == SPEED_MANUAL && !m_break && !m_setup.manualValues.empty(); }
    // The speed notice: made, its text, its timer and whether it shows.
    bool HasNotice() const { return m_noticeMade != 0; }
    const std::string& NoticeText() const { return m_noticeText; }
    int32_t NoticeTimer() const { return m_noticeTimer; }
    bool NoticeShown() const { return m_noticeShown != 0; }
    // The notice's colour now (ARGB, its alpha blinking while it stands).
    uint32_t NoticeColour() const { return m_noticeColour; }

    // The notice colour of an automatic level with `alpha` (0..1), white for none.
    static uint32_t LevelColour(int32_t level, float alpha = 1.0f);

private:
    // The manual value at `index`, held within the list; the fixed factor when it is empty.
    float ManualValue(int32_t index) const;
    float AutoValue(int32_t level) const;
    // Makes the notice (and its visual where one can be made) with `text`, shown in `colour`.
    void SetNotice(const std::string& text, uint32_t colour);
    void ShowNotice(bool shown);
    void ApplyNoticeColour(uint32_t colour);

    TTimeZoomSetup m_setup;
    int32_t m_mode = SPEED_UNSET;
    float m_factor = 1.0f;
    int32_t m_manualIndex = 0;
    uint8_t m_pending = 0;
    float m_pendingFactor = 1.0f;
    int32_t m_autoLevel = AUTOSPEED_NONE;
    float m_rampStart = 0.0f, m_rampEnd = 0.0f;
    float m_rampStartFactor = 0.0f, m_rampTarget = 0.0f;
    int32_t m_breaksLeft = kUnlimitedBreaks;
    uint8_t m_break = 0;
    float m_breakEnd = 0.0f;
    float m_savedFixedFactor = 0.0f;
    int32_t m_savedManualIndex = 0;
    int32_t m_savedAutoLevel = AUTOSPEED_NONE;
    uint8_t m_noticeMade = 0;
    uint8_t m_noticeShown = 0;
    std::string m_noticeText;
    int32_t m_noticeTimer = 0;
    uint32_t m_noticeColour = 0;
    CV2D_Text* m_noticeVisual = nullptr;
    char m_factorText[10] = {};
};
