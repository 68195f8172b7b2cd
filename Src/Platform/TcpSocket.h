// Non-blocking IPv4 TCP sockets on POSIX: connect, listen and accept, send and receive without
// ever waiting, and readiness found by polling. A socket is a handle of this module (the POSIX
// descriptor); every call on a handle the module does not know fails harmlessly. Readiness comes
// as event bits, the way the program's window learns about its network connection: CONNECT once
// when a connect finishes (with the error when it failed), READ while bytes wait, WRITE once a
// send that could not go out whole may go on, CLOSE once when the peer closed or the connection
// broke, ACCEPT while a listener has a connection waiting. Watched sockets have their events
// posted to the window's queue as the socket notification by PostSocketEvents, once per frame.
// Main thread only for the watched sockets; a server thread may poll sockets it owns.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Platform
{
// Readiness event bits.
enum ESocketEvent : uint16_t
{
    SOCKEV_READ = 0x1,
    SOCKEV_WRITE = 0x2,
    SOCKEV_CONNECT = 0x4,
    SOCKEV_CLOSE = 0x8,
    SOCKEV_ACCEPT = 0x10,
};

inline constexpr int32_t kNoSocket = -1;

// The result of a send or a receive: the bytes moved (0 when the call would have had to wait),
// and whether the connection is over (the peer closed it, or it broke with `error`).
struct TTcpTransfer
{
    size_t bytes = 0;
    bool closed = false;
    int32_t error = 0;
};

// Starts connecting to the IPv4 address (dotted numbers) and port; the connect finishes later
// (SOCKEV_CONNECT). kNoSocket, with the reason in `error`, when the address does not parse or
// the socket cannot be made.
int32_t TcpConnect(const char* address, uint16_t port, std::string* error = nullptr);
// Listens on the IPv4 address and port (port 0: one the system chooses, see TcpLocalPort).
int32_t TcpListen(const char* address, uint16_t port, std::string* error = nullptr);
// The next waiting connection of a listener, non-blocking too; kNoSocket when none waits.
int32_t TcpAccept(int32_t listener);
// The port a socket is bound to; 0 for an unknown handle.
uint16_t TcpLocalPort(int32_t socket);
// Sends what can go out now; a send that moved fewer bytes than asked arms SOCKEV_WRITE.
TTcpTransfer TcpSend(int32_t socket, const void* bytes, size_t count);
// Receives what has arrived, at most `capacity` bytes.
TTcpTransfer TcpReceive(int32_t socket, void* bytes, size_t capacity);
// Closes the socket and forgets it (it also stops being watched).
void TcpClose(int32_t socket);
// The events of each socket now, waiting at most `timeoutMs` (0: not at all) for one of them to
// have any; `errors` (when given) receives each socket's error for CONNECT and CLOSE. CONNECT and
// CLOSE are reported once per socket, WRITE once per blocked send.
std::vector<uint16_t> TcpPoll(const std::vector<int32_t>& sockets, int32_t timeoutMs,
                              std::vector<int32_t>* errors = nullptr);

// Watched sockets have their events posted as the window's socket notification.
void WatchSocket(int32_t socket);
void UnwatchSocket(int32_t socket);
// Polls the watched sockets without waiting and posts one notification per event bit, in the
// order CONNECT, READ, WRITE, ACCEPT, CLOSE. Called once a frame before the queue is drained.
void PostSocketEvents();
// As PostSocketEvents, but first waits at most `timeoutMs` for a watched socket to have an event
// (the whole time when none is watched), so a loop waiting on the network sleeps instead of
// spinning.
void WaitSocketEvents(int32_t timeoutMs);
} // namespace Platform
