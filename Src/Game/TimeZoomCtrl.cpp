/*
 * Keeps the factor by which game time runs, in a fixed, a manual or an automatic mode, with timed
 * breaks that override it. ChangeZoom and StartBreak do not touch m_factor: they queue a pending
 * factor that the next Step takes over, while SetAutoLevel sets up a glide that Step follows. Step
 * also ends a break and runs the on-screen notice of a level change, so it has to be called
 * regularly. Init and Load pass their set-up through SoundSetup first, and the other methods count
 * on its checks.
 */
#include "Game/TimeZoomCtrl.h"

#include "Base/Color.h"
#include "Base/Log.h"
#include "Base/Setup.h"
#include "Base/StringTables.h"
#include "Game/DataTables.h"
#include "Game/Order.h"
#include "Game/SaveStream.h"
#include "Graphics/DrawBlocks.h"
#include "Graphics/Visual2D.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

namespace
{
constexpr int32_t kAutoLevels = 4;
constexpr const char* kLevelNames[kAutoLevels] = {"SLOWEST", "SLOW", "FAST", "FASTEST"};
// The notice colour of each level (red, green, blue): from red for the slowest to green for the
// fastest.
constexpr float kLevelColours[kAutoLevels][3] = {
    {1.0f, 0.5f, 0.5f}, {0.88f, 0.66f, 0.5f}, {0.66f, 0.88f, 0.5f}, {0.5f, 1.0f, 0.5f}};
constexpr int32_t kNoticeFont = 8; // Mono12b: it fits the header and reads at a glance
constexpr int32_t kNoticeLayer = 10;
// Game seconds the automatic glide takes per unit of factor it crosses.
constexpr float kRampSecondsPerUnit = 2.0f;

bool Positive(float v)
{
    return std::isfinite(v) && v > 0.0f;
}

bool AutoLevelValid(int32_t level)
{
    return (level >= 0 && level < kAutoLevels) || level == AUTOSPEED_NONE;
}

void LogSpeed(const char* text)
{
    std::fprintf(LogFile() ? LogFile() : stderr, "Game speed: %s\n", text);
}

// The set-up's fixed factor, or the tables' FIXED_VALUE when the set-up's is no speed; real time
// while no tables gave the set-up its speeds (a game started without them).
float FixedFactorOf(const CSetup& setup, const TDataTables& tables)
{
    if (!setup.timeZoomValueSet)
        return 1.0f;
    return Positive(setup.profile.fixedTimeZoom) ? setup.profile.fixedTimeZoom : tables.timeZoom.fixedZoom;
}
// A set-up that cannot run its mode, or whose factors are no speed, is made one that can.
TTimeZoomSetup SoundSetup(TTimeZoomSetup s)
{
    // The fixed factor is checked whatever the mode, because the cases below fall back on the
    // fixed speed, and so do ManualValue and AutoValue.
    if (!Positive(s.fixedFactor))
    {
        LogSpeed("the fixed factor is no speed; x1 is taken");
        s.fixedFactor = 1.0f;
    }
    if (!Positive(s.breakFactor))
    {
        LogSpeed("the break factor is no speed; x1 is taken");
        s.breakFactor = 1.0f;
    }
    if (s.mode != SPEED_FIXED && s.mode != SPEED_MANUAL && s.mode != SPEED_AUTO)
    {
        LogSpeed("no known mode; the fixed speed is taken");
        s.mode = SPEED_FIXED;
    }
    if (s.mode == SPEED_MANUAL && s.manualValues.empty())
    {
        LogSpeed("the manual mode has no MANUAL_VALUES; the fixed speed is taken");
        s.mode = SPEED_FIXED;
    }
    if (s.mode == SPEED_AUTO && s.autoValues.size() < kAutoLevels)
    {
        LogSpeed("the automatic list holds fewer than four AUTO_VALUES; the fixed speed is taken");
        s.mode = SPEED_FIXED;
    }
    return s;
}

} // namespace

TTimeZoomSetup TimeZoomSetupOf(const CSetup& setup, const TDataTables& tables)
{
    TTimeZoomSetup s;
    s.mode = setup.profile.timeZoomMode;
    s.fixedFactor = FixedFactorOf(setup, tables);
    s.manualStartIndex = setup.profile.manualTimeLevel;
    // The clamped number picks one of the table's lists a few lines down, so it must stay within 0
    // to 2 whatever the profile holds.
    s.autoList = std::clamp(setup.profile.autoTimeLevel, 0, 2);
    s.limited = setup.dev.limitTimeZoom != 0;
    s.minIndex = tables.timeZoom.zoomMinIndex;
    s.maxIndex = tables.timeZoom.zoomMaxIndex;
    s.manualValues = tables.timeZoom.manualZoomValues;
    s.autoValues = tables.timeZoom.autoZoomValues[s.autoList];
    s.breakFactor = tables.misc.timeoutTimeZoom;
    s.breakSeconds = tables.misc.timeoutGameDuration;
    return s;
}

CTimeZoomCtrl::CTimeZoomCtrl(int32_t breaksLeft) : m_breaksLeft(breaksLeft)
{
}

CTimeZoomCtrl::~CTimeZoomCtrl()
{
    if (g_pDrawBlockMgr && m_noticeVisual)
        g_pDrawBlockMgr->DeleteVisual(m_noticeVisual);
}

uint32_t CTimeZoomCtrl::LevelColour(int32_t level, float alpha)
{
    if (level < 0 || level >= kAutoLevels)
        return PackColorARGB(alpha, 1.0f, 1.0f, 1.0f);
    const float* c = kLevelColours[level];
    return PackColorARGB(alpha, c[0], c[1], c[2]);
}

float CTimeZoomCtrl::ManualValue(int32_t index) const
{
    const std::vector<float>& values = m_setup.manualValues;
    // Without this return the upper bound of the clamp would be -1, below its lower bound, which
    // std::clamp does not allow.
    if (values.empty())
        return m_setup.fixedFactor;
    return values[static_cast<size_t>(std::clamp(index, 0, static_cast<int32_t>(values.size()) - 1))];
}

float CTimeZoomCtrl::AutoValue(int32_t level) const
{
    if (static_cast<int32_t>(m_setup.autoValues.size()) < kAutoLevels)
        return m_setup.fixedFactor;
    return m_setup.autoValues[static_cast<size_t>(std::clamp(level, 0, kAutoLevels - 1))];
}

void CTimeZoomCtrl::Init(const TTimeZoomSetup& setup)
{
    m_setup = SoundSetup(setup);
    m_mode = m_setup.mode;
    const int32_t last = std::max(0, static_cast<int32_t>(m_setup.manualValues.size()) - 1);
    m_manualIndex = std::clamp(m_setup.manualStartIndex, 0, last);
    // The automatic mode has no level yet and starts at the manual start value, or at the fixed
    // factor when there is no manual list. The target equals the factor, so Step does not glide
    // until SetAutoLevel is called.
    m_factor = m_mode == SPEED_FIXED ? m_setup.fixedFactor : ManualValue(m_manualIndex);
    m_rampTarget = m_factor;
}

void CTimeZoomCtrl::Step(float now, int32_t frameRealMs)
{
    // A queued factor is taken before the break test below, so a break runs at its own factor for
    // at least one step, however short it is.
    if (m_pending)
    {
        m_pending = 0;
        m_factor = m_pendingFactor;
    }
    // The glide is worked out once per step from its start, never back past its start; a glide
    // of no length, one that reached its end, or one that gives no speed takes the target.
    if (!m_break && m_mode == SPEED_AUTO && m_factor != m_rampTarget)
    {
        const bool rising = m_rampTarget > m_rampStartFactor;
        float factor = m_rampTarget;
        if (m_rampEnd > m_rampStart)
            factor = m_rampStartFactor +
                     std::max(0.0f, now - m_rampStart) * (m_rampTarget - m_rampStartFactor) / (m_rampEnd - m_rampStart);
        // Past the target in the direction of travel means arrived: the exact value is then
        // stored, so the comparison above ends the glide.
        if (!Positive(factor) || (rising ? factor >= m_rampTarget : factor <= m_rampTarget))
            factor = m_rampTarget;
        m_factor = factor;
    }
    if (m_break && now >= m_breakEnd)
    {
        // SetAutoLevel glides away from the break factor back to the saved level. The other cases
        // queue a factor, so the break factor holds until the next Step. An automatic break that
        // began before a level was set gets back the factor it interrupted.
        if (m_mode == SPEED_AUTO && m_savedAutoLevel != AUTOSPEED_NONE)
            SetAutoLevel(m_savedAutoLevel, now);
        else
        {
            m_pendingFactor = m_mode == SPEED_MANUAL ? ManualValue(m_savedManualIndex)
                              : m_mode == SPEED_AUTO ? m_savedFixedFactor
                                                     : m_setup.fixedFactor;
            m_pending = 1;
        }
        m_break = 0;
    }
    if (m_noticeTimer > 0)
    {
        // The alpha below follows from the time left: 250 ms give 750, so 0.75, and 150 ms give
        // 450, so 0.45.
        m_noticeTimer -= frameRealMs;
        if (m_noticeTimer <= 0)
        {
            m_noticeTimer = 0;
            ShowNotice(false);
        }
        else
        {
            // The notice blinks: its alpha climbs three times a second.
            ApplyNoticeColour(LevelColour(m_autoLevel, static_cast<float>((3 * m_noticeTimer) % 1000) * 0.001f));
        }
    }
    else if (m_noticeShown)
        ShowNotice(false);
}

void CTimeZoomCtrl::ChangeZoom(uint32_t order)
{
    const int32_t count = static_cast<int32_t>(m_setup.manualValues.size());
    // During a break the order is dropped, not kept for later, so the index saved by StartBreak
    // stays the one to return to.
    if (m_break || count == 0)
        return;
    int32_t lo = 0;
    int32_t hi = count - 1;
    if (m_setup.limited)
    {
        // The limits are fitted to the list and the upper one is kept at or above the lower: with
        // five values, limits of 1 and 9 become 1 and 4.
        lo = std::clamp(m_setup.minIndex, 0, count - 1);
        hi = std::clamp(m_setup.maxIndex, lo, count - 1);
    }
    // The limits bind only the two steps; a reset goes back to the start index even if that lies
    // outside them.
    if (order == TIMEZOOM_DECREASE)
    {
        if (m_manualIndex > lo)
            --m_manualIndex;
    }
    else if (order == TIMEZOOM_INCREASE)
        m_manualIndex = std::min(m_manualIndex + 1, hi);
    else if (order == TIMEZOOM_RESET)
        m_manualIndex = std::clamp(m_setup.manualStartIndex, 0, count - 1);
    else
        return;
    m_pendingFactor = ManualValue(m_manualIndex);
    m_pending = 1;
}

void CTimeZoomCtrl::SetAutoLevel(int32_t level, float now)
{
    level = std::clamp(level, 0, kAutoLevels - 1);
    // The first level is set without a notice, as is a repeat of the current one. The test must
    // come before m_autoLevel is overwritten at the end.
    if (m_autoLevel != AUTOSPEED_NONE && m_autoLevel != level)
    {
        char text[128];
        std::snprintf(text, sizeof text, "%s %s", TranslateOrKey("CHANGING_TIME_ZOOM"),
                      TranslateOrKey(kLevelNames[level]));
        SetNotice(text, LevelColour(level));
        ShowNotice(true);
        // A notice still running gets the new words and colour but no new time.
        if (m_noticeTimer == 0)
            m_noticeTimer = kNoticeMs;
    }
    const float target = AutoValue(level);
    // The glide starts from the current factor, so a new level in the middle of another glide
    // causes no jump. From 1 to 4 it lasts 2 * 3 = 6 game seconds; 2 seconds in, Step gives 1 + 2
    // * 3 / 6 = 2.
    m_rampStart = now;
    m_rampEnd = now + kRampSecondsPerUnit * std::fabs(target - m_factor);
    m_rampStartFactor = m_factor;
    m_rampTarget = target;
    m_autoLevel = level;
}

void CTimeZoomCtrl::StartBreak(float now, bool localPlayersBreak)
{
    // What is saved here is what Step restores: the index for the manual mode, the level or else
    // the factor for the automatic one. The fixed mode returns to the set-up's factor instead.
    if (m_mode == SPEED_MANUAL)
        m_savedManualIndex = m_manualIndex;
    else
    {
        // AUTO keeps the factor too, for a break that starts before any level was set.
        m_savedFixedFactor = m_factor;
        if (m_mode == SPEED_AUTO)
            m_savedAutoLevel = m_autoLevel;
    }
    m_pendingFactor = m_setup.breakFactor;
    m_pending = 1;
    // Only the local player's breaks use up the count, which stops at 0; this method does not
    // itself refuse a break at 0.
    if (localPlayersBreak)
        m_breaksLeft = std::max(0, m_breaksLeft - 1);
    m_break = 1;
    m_breakEnd = now + m_setup.breakSeconds;
}

const char* CTimeZoomCtrl::FactorText()
{
    // From 1 upwards the text is rounded to a whole number, so 1.4 reads x1, while 0.5 reads
    // x0.500. The pointer leads into a member buffer that the next call overwrites.
    std::snprintf(m_factorText, sizeof m_factorText, m_factor >= 1.0f ? "x%.0f" : "x%1.3f",
                  static_cast<double>(m_factor));
    return m_factorText;
}

void CTimeZoomCtrl::SetNotice(const std::string& text, uint32_t colour)
{
    // The words are kept even when there is no draw manager, so that Save can still write them.
    m_noticeMade = 1;
    m_noticeText = text;
    if (!m_noticeVisual && g_pDrawBlockMgr)
        m_noticeVisual = g_pDrawBlockMgr->CreateText(kNoticeFont, kNoticeLayer, nullptr);
    if (m_noticeVisual)
    {
        m_noticeVisual->SetText(text.c_str());
        // The text is set first because the width that centres it is read from the visual's
        // bounds.
        m_noticeVisual->SetPosition(kNoticeCentreX - m_noticeVisual->Bounds().w / 2, kNoticeY);
    }
    ApplyNoticeColour(colour);
}

void CTimeZoomCtrl::ShowNotice(bool shown)
{
    m_noticeShown = shown ? 1 : 0;
    if (m_noticeVisual)
        m_noticeVisual->SetVisible(shown);
}

void CTimeZoomCtrl::ApplyNoticeColour(uint32_t colour)
{
    m_noticeColour = colour;
    if (m_noticeVisual)
    {
        m_noticeVisual->SetColor(colour);
        m_noticeVisual->MarkChanged();
    }
}

void CTimeZoomCtrl::Save(CSaveStream& stream) const
{
    // The order and widths here must match the reads in Load. The set-up itself is not written,
    // nor is the notice's colour or visibility, which Load works out again.
    stream.WriteMarker();
    stream.WriteU32(static_cast<uint32_t>(m_mode));
    stream.WriteF32(m_factor);
    stream.WriteU32(static_cast<uint32_t>(m_manualIndex));
    stream.WriteU8(m_pending);
    stream.WriteF32(m_pendingFactor);
    stream.WriteU32(static_cast<uint32_t>(m_autoLevel));
    stream.WriteF32(m_rampStart);
    stream.WriteF32(m_rampEnd);
    stream.WriteF32(m_rampStartFactor);
    stream.WriteF32(m_rampTarget);
    stream.WriteU32(static_cast<uint32_t>(m_breaksLeft));
    stream.WriteU8(m_break);
    stream.WriteF32(m_breakEnd);
    stream.WriteF32(m_savedFixedFactor);
    stream.WriteU32(static_cast<uint32_t>(m_savedManualIndex));
    stream.WriteU32(static_cast<uint32_t>(m_savedAutoLevel));
    stream.WriteU32(static_cast<uint32_t>(m_noticeTimer));
    stream.WriteU8(m_noticeMade);
    if (m_noticeMade)
        stream.WriteString(m_noticeText.c_str());
    stream.WriteMarker();
}

int CTimeZoomCtrl::Load(CSaveStream& stream, const TTimeZoomSetup& setup)
{
    const TTimeZoomSetup sound = SoundSetup(setup);
    stream.ReadMarker();
    const auto mode = static_cast<int32_t>(stream.ReadU32());
    const float factor = stream.ReadF32();
    const auto manualIndex = static_cast<int32_t>(stream.ReadU32());
    const uint8_t pending = stream.ReadU8();
    const float pendingFactor = stream.ReadF32();
    const auto autoLevel = static_cast<int32_t>(stream.ReadU32());
    float ramp[4];
    for (float& value : ramp)
        value = stream.ReadF32();
    const auto breaksLeft = static_cast<int32_t>(stream.ReadU32());
    const uint8_t breakRunning = stream.ReadU8();
    const float breakEnd = stream.ReadF32();
    const float savedFixedFactor = stream.ReadF32();
    const auto savedManualIndex = static_cast<int32_t>(stream.ReadU32());
    const auto savedAutoLevel = static_cast<int32_t>(stream.ReadU32());
    const auto noticeTimer = static_cast<int32_t>(stream.ReadU32());
    const bool noticeMade = stream.ReadPresent();
    std::unique_ptr<char[]> text = noticeMade ? stream.ReadOptString() : nullptr;
    stream.ReadMarker();

    // An empty list still counts as one index, so that the 0 Init gives in that case passes.
    const auto indices = std::max<int32_t>(1, static_cast<int32_t>(sound.manualValues.size()));
    // The saved fixed factor and the glide's start may be 0, unlike the factors that are to run.
    // The indices are checked against the present lists, not those of the time of saving.
    const bool good = mode >= SPEED_FIXED && mode <= SPEED_AUTO && Positive(factor) && manualIndex >= 0 &&
                      manualIndex < indices && pending <= 1 && Positive(pendingFactor) && AutoLevelValid(autoLevel) &&
                      std::isfinite(ramp[0]) && std::isfinite(ramp[1]) && std::isfinite(ramp[2]) && ramp[2] >= 0.0f &&
                      Positive(ramp[3]) && breaksLeft >= 0 && breaksLeft <= kUnlimitedBreaks && breakRunning <= 1 &&
                      std::isfinite(breakEnd) && std::isfinite(savedFixedFactor) && savedFixedFactor >= 0.0f &&
                      savedManualIndex >= 0 && savedManualIndex < indices && AutoLevelValid(savedAutoLevel) &&
                      noticeTimer >= 0 && noticeTimer <= kNoticeMs &&
                      (!text || std::strlen(text.get()) <= kMaxNoticeText);
    if (!good)
        stream.error = 1;
    // Nothing has been assigned yet, so a failed load leaves the control as it was.
    if (stream.Failed())
        return 1;

    m_setup = sound;
    m_mode = mode;
    // A mode the running tables cannot hold (its list gone) runs fixed from here, logged.
    if ((mode == SPEED_MANUAL && sound.manualValues.empty()) ||
        (mode == SPEED_AUTO && sound.autoValues.size() < kAutoLevels))
    {
        LogSpeed("the saved mode's list is not in the unit tables; the fixed speed is taken");
        m_mode = SPEED_FIXED;
    }
    m_factor = factor;
    m_manualIndex = manualIndex;
    m_pending = pending;
    m_pendingFactor = pendingFactor;
    m_autoLevel = autoLevel;
    m_rampStart = ramp[0];
    m_rampEnd = ramp[1];
    m_rampStartFactor = ramp[2];
    m_rampTarget = ramp[3];
    m_breaksLeft = breaksLeft;
    m_break = breakRunning;
    m_breakEnd = breakEnd;
    m_savedFixedFactor = savedFixedFactor;
    m_savedManualIndex = savedManualIndex;
    m_savedAutoLevel = savedAutoLevel;
    m_noticeTimer = noticeTimer;
    // This comes last because the colour is taken from m_autoLevel and the visibility from
    // m_noticeTimer, both set above.
    if (noticeMade)
    {
        SetNotice(text ? text.get() : "", LevelColour(m_autoLevel));
        ShowNotice(m_noticeTimer > 0);
    }
    return 0;
}
