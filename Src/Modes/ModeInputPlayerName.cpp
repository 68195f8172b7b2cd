/*
 * Edits the player's online name, password and nick in private buffers and moves them back to the
 * set-up only when the mode object is destroyed. Init copies the profile in; the screen then reads
 * the buffers through Answer and changes them through the SET_ commands in ProcessMessage. Copies
 * in both directions go through CopyCut, which cuts and terminates the text.
 */
#include "Modes/ModeInputPlayerName.h"

#include "Base/Setup.h"
#include "Interface/ItfEvent.h"
#include "Interface/ItfNames.h"
#include "Interface/MsgPanel.h"
#include "Modes/ModeManager.h"

#include <algorithm>
#include <cstring>

namespace
{
// Copies at most `limit` characters of `text` (null: none) into `out`, always terminated.
template <size_t N> void CopyCut(char (&out)[N], const char* text, size_t limit)
{
    static_assert(N > 0);
    // The smaller of the caller's limit and N - 1 leaves room for the terminator: a ten-letter
    // name copied into m_name (N 9, limit 8) keeps 8 letters and gets its zero at index 8.
    const size_t length = text ? strnlen(text, std::min(limit, N - 1)) : 0;
    std::memcpy(out, text ? text : "", length);
    out[length] = 0;
}
} // namespace

CModeInputPlayerName::~CModeInputPlayerName()
{
    // Without a completed fill the buffers are still empty, and writing them would wipe the stored
    // profile.
    if (!m_filled || !g_pSetup)
        return;
    CSetup::TProfile& p = g_pSetup->profile;
    CopyCut(p.loginName, m_name, kNameChars);
    CopyCut(p.loginPassword, m_password, kPasswordChars);
    CopyCut(p.displayName, m_nick, kNickChars);
    p.playerNameEntered = 1;
    g_pSetup->SaveSettings();
}

int CModeInputPlayerName::Init()
{
    if (g_pSetup)
    {
        // Filled before OpenScreen, so the screen's first data request already finds the profile's
        // values.
        const CSetup::TProfile& p = g_pSetup->profile;
        CopyCut(m_name, p.loginName, kNameChars);
        CopyCut(m_password, p.loginPassword, kPasswordChars);
        CopyCut(m_nick, p.displayName, kNickChars);
        m_filled = 1;
    }
    ListenToKeys();
    if (const int32_t result = OpenScreen(kScreenName); result != 0)
        return result;
    SetDefaultCursor();
    return 0;
}

bool CModeInputPlayerName::Answer(TItfMsgData& data) const
{
    const char* name = DataIdName(data.data.dataId);
    // The answer points into the mode's own buffer, so it is valid only while this object lives.
    if (std::strcmp(name, "USER_NAME") == 0)
        data.data.value.text = m_name;
    else if (std::strcmp(name, "USER_PASSWORD") == 0)
        data.data.value.text = m_password;
    else if (std::strcmp(name, "USER_NICK") == 0)
        data.data.value.text = m_nick;
    else
        return false;
    return true;
}

void CModeInputPlayerName::ProcessMessage(TNodeMsg& msg)
{
    if (IsKeyStroke(msg, kKeyEscape))
    {
        // This only asks for the switch; the object lives on until the manager's next frame
        // begins.
        m_manager.ChangeMode(MODE_MAIN_MENU);
        return;
    }
    if (msg.kind != MSG_INTERFACE || !msg.data)
        return;
    auto& data = *static_cast<TItfMsgData*>(msg.data);
    if (msg.scope == MSGSC_REQUEST_ITFDATA)
    {
        // A request for an unknown name leaves the answered mark untouched, and no request falls
        // through to the commands below.
        if (data.command == ITFCMD_REQUEST_DATA && Answer(data))
            data.data.answered = 1;
        return;
    }
    const char* command = ItfCommandName(data.command);
    if (std::strcmp(command, "SET_USER_NAME") == 0)
        CopyCut(m_name, data.data.value.text, kNameChars);
    else if (std::strcmp(command, "SET_USER_PASSWORD") == 0)
        CopyCut(m_password, data.data.value.text, kPasswordChars);
    else if (std::strcmp(command, "SET_USER_NICK") == 0)
        CopyCut(m_nick, data.data.value.text, kNickChars);
    else if (std::strcmp(command, "BACK") == 0)
        m_manager.ChangeMode(MODE_MAIN_MENU);
    else if (data.command == ITFCMD_OK && g_pMsgPanel)
        g_pMsgPanel->Close();
}
