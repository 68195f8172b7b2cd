/*
 * Turns a network event into an error kind and puts the matching window into the message panel.
 * ShowNetErrorWindow classifies the event before it looks for a panel, so callers get the kind
 * even when nothing can be shown. Only a wrong version reads the event's data, to build a line
 * with both versions.
 */
#include "Modes/NetErrorWindow.h"

#include "Base/NameKey.h"
#include "Base/Node.h"
#include "Base/Setup.h"
#include "Base/StringTables.h"
#include "Interface/MsgPanel.h"
#include "Net/NetMsg.h"

#include <cstdio>

namespace
{
// A missing translation becomes an empty string, never null, so the result can go straight into a
// "%s".
const char* Translated(const char* key)
{
    const char* text = TranslateString(MakeNameKey(key), nullptr);
    return text ? text : "";
}
} // namespace

int32_t NetErrorKind(int32_t msgKind)
{
    switch (msgKind)
    {
    case MSG_NEV_SERVER_NOT_FOUND:
        return NETERR_SERVER_NOT_FOUND;
    case MSG_NEV_CONNECTION_LOST:
        return NETERR_CONNECTION_LOST;
    case MSG_NEV_PLAYER_REJECTED:
        return NETERR_REJECTED;
    case MSG_NEV_WRONG_VERSION:
        return NETERR_WRONG_VERSION;
    case MSG_NEV_DBSERVER_OFFLINE:
        return NETERR_DBSERVER_OFFLINE;
    default:
        return NETERR_NONE;
    }
}

void FormatVersionsLine(char (&line)[101], const char* serverVersion, const char* ownVersion)
{
    // The line is a reference to the whole array, so sizeof gives 101 and longer texts are cut
    // with the terminator kept.
    std::snprintf(line, sizeof line, "%s %s   %s %s", Translated("MSGWIN_SERVER_VERSION"), serverVersion,
                  Translated("MSGWIN_CURRENT_VERSION"), ownVersion);
}

int32_t ShowNetErrorWindow(const TNodeMsg& msg, bool withServerVersion)
{
    const int32_t kind = NetErrorKind(msg.kind);
    if (kind == NETERR_NONE || !g_pMsgPanel)
        return kind;
    CMsgPanel& panel = *g_pMsgPanel;
    switch (kind)
    {
    case NETERR_SERVER_NOT_FOUND:
        panel.Show(CMsgPanel::kFont, "MSGWIN_SERVER_NOT_FOUND", MSGPANEL_INFORMATION);
        break;
    case NETERR_CONNECTION_LOST:
        panel.Show(CMsgPanel::kFont, "MSGWIN_CONNECTION_LOST", MSGPANEL_INFORMATION);
        break;
    case NETERR_REJECTED:
        panel.ShowThreeLines("MSGWIN_CONNECTION_REJECTED_1", "MSGWIN_CONNECTION_REJECTED_2",
                             "MSGWIN_CONNECTION_REJECTED_3");
        break;
    case NETERR_WRONG_VERSION:
    {
        const auto* net = static_cast<const TNetMsg*>(msg.data);
        // The id is checked before the cast to the message with the version text; without such
        // data the plain two-line window is used.
        if (withServerVersion && net && net->id == NETMSG_WRONG_VERSION_INFO)
        {
            char versions[101];
            FormatVersionsLine(versions, static_cast<const TNM_WrongGameVersionWInfo*>(net)->info.c_str(),
                               g_pSetup ? g_pSetup->dev.version : "");
            // These lines are passed as finished texts, because the middle one is built here and
            // has no string key.
            panel.ShowThreeTexts(Translated("MSGWIN_WRONG_GAME_VERSION"), versions,
                                 Translated("MSGWIN_DOWNLOAD_PATCH"));
        }
        else
            panel.ShowTwoLines("MSGWIN_WRONG_GAME_VERSION", "MSGWIN_DOWNLOAD_PATCH", MSGPANEL_INFORMATION,
                               CMsgPanel::kFont);
        break;
    }
    case NETERR_DBSERVER_OFFLINE:
        panel.ShowTwoLines("MSGWIN_DBSERVER_OFFLINE", "MSGWIN_TRY_AGAIN_LATER", MSGPANEL_INFORMATION, CMsgPanel::kFont);
        break;
    default:
        break;
    }
    return kind;
}
