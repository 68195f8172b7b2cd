// The player-name screen (mode 11): the screen "Game_InputPlayerName" edits the user name and
// password (8 characters each) and the nick (32) of online play, held in the mode's own buffers,
// filled from the set-up on entry; longer texts are cut. ESCAPE or BACK returns to the main menu.
// Leaving the mode writes the buffers into the set-up, marks the player's data as entered and
// writes Settings.DAT.
#pragma once

#include "Modes/Mode.h"

#include <cstdint>

class CModeManager;
class CSetup;
struct TItfMsgData;

class CModeInputPlayerName final : public CMode
{
public:
    static constexpr int32_t kNameChars = 8;
    static constexpr int32_t kPasswordChars = 8;
    static constexpr int32_t kNickChars = 32;

    explicit CModeInputPlayerName(CModeManager& manager) : m_manager(manager) {}
    // The buffers into the set-up, the player's data marked as entered, Settings.DAT written.
    ~CModeInputPlayerName() override;
    // Fills the buffers from the set-up, joins the key listeners and shows the screen; the
    // screen's error code when it cannot be shown.
    int Init() override;
    // ESCAPE, the edit boxes' data requests and texts, BACK and OK.
    void ProcessMessage(TNodeMsg& msg) override;

    static constexpr const char* kScreenName = "Game_InputPlayerName";

    const char* UserName() const { return m_name; }
    const char* Password() const { return m_password; }
    const char* Nick() const { return m_nick; }

private:
    // Fills the value of a data request the screen's edit boxes make; false for any other.
    bool Answer(TItfMsgData& data) const;

    CModeManager& m_manager;
    char m_name[kNameChars + 1] = {};
    char m_password[kPasswordChars + 1] = {};
    char m_nick[kNickChars + 1] = {};
    // Set once Init filled the buffers: a mode that never started leaves the set-up alone.
    uint8_t m_filled = 0;
};
