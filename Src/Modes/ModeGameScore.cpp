// The game mode's score detail screen, whose widgets ask for the goals manager's score, and the
// end-of-battle report a network game sends to the server.
#include "Modes/ModeGame.h"

#include "Base/Application.h"
#include "Base/Setup.h"
#include "Game/Game.h"
#include "Interface/ItfEvent.h"
#include "Interface/ItfNames.h"
#include "Net/NetMsg.h"
#include "Net/NetSession.h"

#include <cmath>

namespace
{
constexpr const char* kAlliesCaption = "___OFFENSIVE_CAPTION_ALLIES";
constexpr const char* kAxisCaption = "___OFFENSIVE_CAPTION_AXIS";
} // namespace

void CModeGame::OpenScoreDetail()
{
    // The pause image stands while the keys are enabled; every other window holds them.
    const bool windowShown = WindowShown() && !m_keysEnabled;
    if (windowShown || m_popupState != GAMEPOPUP_NONE || !HasBattle())
        return;
    if (!m_scoreScreen.Get() && m_scoreScreen.Acquire(kScoreScreen) != 0)
    {
        ReportAppError(m_scoreScreen.LastError());
        return;
    }
    if (m_game && m_game->Paused())
        CloseWindow();
    m_keysEnabled = 0;
    m_popupState = GAMEPOPUP_SCORE;
    m_scoreScreen.Show(Id());
    // Only the attacker's caption stays: the screen may have shown the other battle's before a load.
    const bool alliesAttack = g_pSetup && g_pSetup->battle.offensiveSide == SIDE_ALLIES;
    m_scoreScreen.SendCommand(ITFCMD_ACTIVATE, alliesAttack ? kAlliesCaption : kAxisCaption);
    m_scoreScreen.SendCommand(ITFCMD_DISABLE, alliesAttack ? kAxisCaption : kAlliesCaption);
}

void CModeGame::HandleScoreDetailMessage(TNodeMsg& msg)
{
    if (msg.kind != MSG_INTERFACE || !msg.data)
        return;
    auto& data = *static_cast<TItfMsgData*>(msg.data);
    if (msg.scope == MSGSC_REQUEST_ITFDATA)
    {
        const CGoalsMgr* goals = Goals();
        if (data.command != ITFCMD_REQUEST_DATA || !goals || !g_pSetup)
            return;
        const TScoreFigures figures =
            ScoreFiguresOf(*goals, g_pSetup->battle.offensiveSide, LocalSide(), NetworkGame());
        m_scoreAnswers.Answer(figures, data);
        return;
    }
    if (data.command != ITFCMD_CANCEL)
        return;
    m_popupState = GAMEPOPUP_NONE;
    m_keysEnabled = 1;
    ShowPauseImageWhenPaused();
}

void CModeGame::SendEndBattleInfo(int32_t result)
{
    if (!NetworkGame() || !g_pNetSession || !g_pSetup)
        return;
    auto info = std::make_unique<TNM_EndBattleInfo>();
    info->playerIndex = static_cast<uint32_t>(g_pNetSession->LocalPlayer());
    if (const CGoalsMgr* goals = Goals())
    {
        info->scores[0] = goals->Score().sides[SIDE_ALLIES].totalScore;
        info->scores[1] = goals->Score().sides[SIDE_AXIS].totalScore;
    }
    info->result = static_cast<uint32_t>(result);
    info->flag = g_pSetup->dev.canControlEnemies;
    if (info->startDate.Parse(g_pSetup->battle.timeStart.c_str()) != 0)
        info->startDate.SetDefault();
    info->version = g_pSetup->dev.version;
    info->turnCount = static_cast<uint32_t>(g_pNetSession->NextTurn());
    info->gameSeconds = m_game ? static_cast<uint32_t>(std::lround(m_game->GameTime())) : 0;
    g_pNetSession->SendMsg(std::move(info));
}
