// The header controller of the battle: it runs the "HEADER" screen at the top of the view (date,
// weather, score, speed, pause, the airfield button, the break-time caption, the display switches
// and the latest messages). It answers the screen's data requests, carries out the switches and
// buttons its widgets send (the speed, pause and save/load buttons do what the global keys do),
// blinks the airfield's stop sign while the player's airfield cannot act and the break caption
// while a break runs. Without an airfield of the player's side the airfield button and its stop
// sign are disabled. The speed buttons stand greyed while the speed cannot be changed (automatic
// or fixed speed, a break running). Holds one reference to its screen; keeps the airfield by node
// id.
#pragma once

#include "Game/Hud/HeaderData.h"
#include "Interface/ItfManager.h"
#include "Interface/ItfScreenRef.h"

// The break caption's blink: while a break runs the accumulator grows by the game time of each
// frame and drops by 1.5 s on reaching it; the caption shows while it is below 0.8 s.
class CBreakCaptionBlink
{
public:
    static constexpr float kShownSeconds = 0.8f;
    static constexpr float kPeriodSeconds = 1.5f;

    // One frame: whether the caption shows. Outside a break it is hidden and the blink restarts.
    bool Step(bool breakRunning, float gameSeconds);
    float Accumulator() const { return m_accumulator; }

private:
    float m_accumulator = 0.0f;
};

class CIC_Header final : public CItfCtr
{
public:
    static constexpr const char* kScreenName = "HEADER";
    static constexpr const char* kAirfieldButton = "___AIRFIELD_BUTTON";
    static constexpr const char* kAirfieldStopSign = "___AIRFIELD_STOP_SIGN";
    static constexpr const char* kBreakCaption = "___BREAKTIME_CAPTION";
    static constexpr const char* kSpeedDownButton = "___DEC_TIMEZOOM_BUTTON";
    static constexpr const char* kSpeedUpButton = "___INC_TIMEZOOM_BUTTON";
    // The stop sign shows while the frame clock's milliseconds within the second are at most this.
    static constexpr int32_t kStopSignShownMs = 600;

    CIC_Header() : CItfCtr(ITFCTR_HEADER) {}
    // Loads and owns the screen, shows it, joins the update list and looks for the player's
    // airfield (disabling its button and stop sign without one); 0. A screen file that cannot be
    // read is reported and the battle goes on without the header.
    int32_t Init() override;
    // Data requests and the screen's commands.
    void ReceiveMessage(TNodeMsg* msg) override;
    // The stop sign, the break caption and the speed buttons' state.
    void Update() override;
    // Carries out one interface command of the screen; false when it is none of the header's.
    bool HandleCommand(int32_t command);

    // The player's airfield entity's id, -1 without one.
    int32_t AirfieldId() const { return m_airfieldId; }
    bool BreakCaptionShown() const { return m_captionShown != 0; }
    bool StopSignShown() const { return m_stopSignShown != 0; }
    // Whether the speed buttons stand ready (not greyed).
    bool SpeedButtonsReady() const { return m_speedButtons == 1; }
    const CHeaderToggles& Toggles() const { return m_toggles; }
    CGraphicItf* Screen() const { return m_screen.Get(); }

private:
    // The first airfield of the local side in the world, -1 without one.
    static int32_t FindPlayerAirfield();
    // Whether the player's airfield is there and not destroyed.
    bool AirfieldCanAct() const;
    // Shows or hides an element by name when its state changes.
    void ShowElem(const char* name, uint8_t& state, bool shown);
    // Greys the speed buttons, or makes them ready, when that changes.
    void SetSpeedButtonsReady(bool ready);

    CItfScreenRef m_screen;
    int32_t m_airfieldId = -1;
    CBreakCaptionBlink m_blink;
    CHeaderToggles m_toggles;
    CHeaderAnswers m_answers;
    uint8_t m_captionShown = 1;
    uint8_t m_stopSignShown = 1;
    int8_t m_speedButtons = -1; // 1 ready, 0 greyed, -1 not set yet
};
