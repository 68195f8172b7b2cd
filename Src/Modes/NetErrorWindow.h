// The message windows of the network screens: each network event that ends a connection attempt
// or a session (server not found, connection lost, rejected, wrong version, database server
// offline) has its error kind and its window. A wrong version that comes with the server's own
// version text can say both versions.
#pragma once

#include <cstdint>

struct TNodeMsg;

enum ENetErrorKind : int32_t
{
    NETERR_NONE = -1,
    NETERR_SERVER_NOT_FOUND = 0,
    NETERR_CONNECTION_LOST = 1,
    NETERR_REJECTED = 2,
    NETERR_WRONG_VERSION = 3,
    NETERR_DBSERVER_OFFLINE = 4,
};

// The error kind of a network event (a node message kind); NETERR_NONE for any other event.
int32_t NetErrorKind(int32_t msgKind);

// Shows the window of the error event `msg` in the message window and returns its kind;
// NETERR_NONE, and nothing shown, for any other message. With `withServerVersion`, a wrong
// version whose message carries the server's version shows it beside the game's own.
int32_t ShowNetErrorWindow(const TNodeMsg& msg, bool withServerVersion);

// The middle line of the wrong-version window with versions: "<server label> <server version>
// <current label> <own version>", at most 100 characters.
void FormatVersionsLine(char (&line)[101], const char* serverVersion, const char* ownVersion);
