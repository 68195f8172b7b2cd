/*
 * Presents the outcome of a finished battle and then hands control back to the main menu.
 * SetResult has to come first: it picks the string keys, translates them and acquires the screen,
 * and Init refuses to run without both a result and a screen. Init sets two deadlines that Update
 * compares with the mode manager's clock. Items ask for their contents through ProcessMessage,
 * which tries the caption and text items before handing the request to the score answerer.
 */
#include "Modes/ModeVictory.h"

#include "Base/NameKey.h"
#include "Base/NameTables.h"
#include "Base/Setup.h"
#include "Base/StringTables.h"
#include "Game/GoalsMgr.h"
#include "Input/InputManager.h"
#include "Interface/ItfElem.h"
#include "Interface/ItfInputMgr.h"
#include "Interface/ItfNames.h"
#include "Modes/ModeManager.h"
#include "Sound/SoundMgr.h"

#include <cstdio>

namespace
{
constexpr const char* kVictoryTexts[3] = {"MSG_VICTORY_SMALL", "MSG_VICTORY_NORMAL", "MSG_VICTORY_GREAT"};
constexpr const char* kDefeatTexts[3] = {"MSG_DEFEAT_SMALL", "MSG_DEFEAT_NORMAL", "MSG_DEFEAT_GREAT"};

// The key's translation, or the key itself when the tables lack it; empty for none.
std::string Translated(const char* key)
{
    // TVictoryKeys may hold a null text, so null has to stop here, before a name key is made from
    // it.
    if (!key)
        return {};
    const char* text = TranslateString(MakeNameKey(key), nullptr);
    return text ? text : key;
}

void PlaySound(const char* name)
{
    if (g_pSoundMgr)
        g_pSoundMgr->PlayGlobalSound(g_pSoundMgr->FindGlobalSound(MakeNameKey(name)), TSoundVec{});
}
} // namespace

TVictoryKeys VictoryKeys(int32_t result, int32_t winner, int32_t localSide)
{
    // These endings return before ties and grades are looked at; of them, only a surrender depends
    // on the winner.
    switch (result)
    {
    case RESULT_SURRENDER:
        return {winner == localSide ? "MSGWIN_OPPONENT_SURRENDERED" : "SURRENDER", nullptr};
    case RESULT_CONNECTION_LOST:
        return {"MSGWIN_CONNECTION_LOST", nullptr};
    case RESULT_OPPONENT_DISCONNECTED:
        return {"MSGWIN_OPPONENT_DISCONECTED", nullptr};
    case RESULT_GAME_TERMINATED:
        return {"MSGWIN_GAME_TERMINATED", nullptr};
    default:
        break;
    }
    if (winner == SIDE_NEUTRAL)
        return {"TIE", "MSG_TIE"};
    // Grades count from 1 and the table from 0: result 2 reads entry 1, "MSG_VICTORY_NORMAL". The
    // range test keeps the index inside the table.
    if (winner == localSide)
        return {"VICTORY", result >= 1 && result <= 3 ? kVictoryTexts[result - 1] : nullptr};
    // Defeat grades are negative, so the sign is turned first: -3 gives 3 - 1 = 2,
    // "MSG_DEFEAT_GREAT".
    return {"DEFEAT", result >= -3 && result <= -1 ? kDefeatTexts[-result - 1] : nullptr};
}

int32_t CModeVictory::SetResult(int32_t result, int32_t winner)
{
    m_result = result;
    m_winner = winner;
    m_keys = VictoryKeys(result, winner, LocalSide());
    m_caption = Translated(m_keys.caption);
    m_text = Translated(m_keys.text);
    m_resultSet = true;
    // A repeated call renews the result and its texts but keeps the screen already held.
    if (m_screen.Get())
        return 0;
    if (m_screen.Acquire(kScreenName) != 0)
    {
        std::fprintf(stderr, "The victory screen could not load: %s\n", m_screen.LastError().c_str());
        return 1;
    }
    return 0;
}

void CModeVictory::SetScore(const TScoreFigures& figures)
{
    m_figures = figures;
    m_scoreSet = true;
}

void CModeVictory::SetFinalView(const TVictoryFinalView& view)
{
    m_finalView = view;
    m_viewReady = 1;
}

int CModeVictory::Init()
{
    if (!m_resultSet || !m_screen.Get())
        return 1;
    m_screen.Show(Id());
    // Only the winner's background stays; on a tie neither does.
    for (const int32_t side : {SIDE_ALLIES, SIDE_AXIS})
        if (side != m_winner)
        {
            const std::string item = std::string("_BACKGROUND_") + g_SideNames.Name(side);
            m_screen.SendCommand(ITFCMD_DISABLE, item.c_str());
        }
    const float now = m_manager.TotalSeconds();
    // Entering at 100 s, clicks count after 103 s and the automatic return comes after 160 s.
    m_autoReturnTime = now + kAutoReturnSeconds;
    m_clickEnableTime = now + kClickDelaySeconds;
    // Without a set-up this is false, so the allies' caption is the one disabled.
    const bool alliesAttack = g_pSetup && g_pSetup->battle.offensiveSide == SIDE_ALLIES;
    m_screen.SendCommand(ITFCMD_DISABLE, alliesAttack ? kAxisCaption : kAlliesCaption);
    m_playedSound = m_winner == LocalSide() ? kWinSound : kLoseSound;
    PlaySound(m_playedSound);
    m_manager.LogLine("result", std::to_string(m_result) + " " + m_keys.caption);
    SetDefaultCursor();
    return 0;
}

void CModeVictory::Update()
{
    const float now = m_manager.TotalSeconds();
    // Checked first and left at once, so one update never asks for two mode changes.
    if (now > m_autoReturnTime)
    {
        m_manager.ChangeMode(MODE_MAIN_MENU);
        return;
    }
    if (now <= m_clickEnableTime)
        return;
    // While the interface has captured the focus, no press is recorded for the return.
    const bool captured = g_pItfInputMgr && g_pItfInputMgr->FocusCaptured();
    const bool held =
        !captured && g_pInputMgr && (g_pInputMgr->IsKeyDown(KEY_BUTTON_1) || g_pInputMgr->IsKeyDown(KEY_BUTTON_2));
    if (held)
        m_buttonSeen = 1;
    else if (m_buttonSeen)
    {
        m_buttonSeen = 0;
        m_manager.ChangeMode(MODE_MAIN_MENU);
    }
}

void CModeVictory::ProcessMessage(TNodeMsg& msg)
{
    if (msg.kind != MSG_INTERFACE || msg.scope != MSGSC_REQUEST_ITFDATA || !msg.data)
        return;
    auto& data = *static_cast<TItfMsgData*>(msg.data);
    // The order matters: the text items are tried only for data requests, and a request they
    // answer never reaches the score answers.
    if (data.command != ITFCMD_REQUEST_DATA || AnswerTextItem(msg.param, data))
        return;
    if (m_scoreSet)
        m_scoreAnswers.Answer(m_figures, data);
}

bool CModeVictory::AnswerTextItem(int32_t sender, TItfMsgData& data) const
{
    // The node's kind is tested before the cast below, which relies on it.
    const CNode* node = g_pNodeRegistry ? g_pNodeRegistry->GetNode(sender) : nullptr;
    if (!node || node->NodeKind() != 1 || DataIdKind(data.data.dataId) != DATAKIND_TEXT)
        return false;
    const TNameKey& name = static_cast<const CItfElem*>(node)->Name();
    const std::string* text = nullptr;
    if (name == MakeNameKey(kCaptionItem))
        text = &m_caption;
    else if (name == MakeNameKey(kTextItem))
        text = &m_text;
    if (!text)
        return false;
    // The request receives a pointer into the member string, which holds until the next SetResult
    // or the end of this mode.
    data.data.value.text = text->c_str();
    data.data.answered = 1;
    return true;
}

int32_t CModeVictory::LocalSide() const
{
    return g_pSetup ? g_pSetup->profile.localSide : SIDE_ALLIES;
}
