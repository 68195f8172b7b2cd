/*
 * Keeps a process-wide table of non-blocking TCP sockets and turns what poll() says about them
 * into event bits. Connecting, listening and accepting add an entry, TcpClose removes it, and the
 * calls on a handle look it up there first. Sends and connects leave flags in the entry, from
 * which TcpPoll chooses what to wait for and which EventsOf updates as it reports.
 * WaitSocketEvents runs the watched entries through TcpPoll and passes the bits on to the window's
 * queue. One mutex guards the table and is not held while poll() waits.
 */
#include "Platform/TcpSocket.h"

#include "Platform/Window.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace Platform
{
namespace
{
// What the module keeps of each socket between polls.
struct TSocketState
{
    // Set once by TcpListen. It makes POLLIN mean ACCEPT instead of READ, and FindConnection turns
    // such a handle away.
    bool listener = false;
    bool connecting = false;    // a connect not yet reported
    int32_t connectError = 0;   // a connect that failed at once, reported at the next poll
    bool closeReported = false; // CLOSE (or a failed CONNECT) was reported: nothing more comes
    bool wantWrite = false;     // a send could not go out whole
    // Only WaitSocketEvents looks at this; a direct TcpPoll reports a socket whether it is watched
    // or not.
    bool watched = false;
};

// Guards g_sockets and the states in it. It is not recursive, so nothing that holds it may call a
// public function of this module that locks again.
std::mutex g_lock;
std::map<int32_t, TSocketState> g_sockets;

void SetError(std::string* error, const std::string& text)
{
    if (error)
        *error = text;
}

// A new non-blocking socket for the IPv4 address and port, which `out` receives; -1, with the
// reason in `error`, when the address does not parse or the socket cannot be made.
int32_t OpenSocket(const char* address, uint16_t port, sockaddr_in& out, std::string* error)
{
    std::memset(&out, 0, sizeof out);
    out.sin_family = AF_INET;
    // The port goes into the address in network byte order; TcpLocalPort turns it back with ntohs.
    out.sin_port = htons(port);
    if (!address || inet_pton(AF_INET, address, &out.sin_addr) != 1)
    {
        SetError(error, std::string("not an IPv4 address: ") + (address ? address : "(none)"));
        return -1;
    }
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        SetError(error, std::string("a socket cannot be made: ") + std::strerror(errno));
    return fd;
}

// Reading SO_ERROR also clears it, so the value has to be kept by the caller: a second call would
// give 0. When the query itself fails, its errno stands in for the socket's error.
int32_t SocketError(int fd)
{
    int value = 0;
    socklen_t size = sizeof value;
    if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &value, &size) != 0)
        return errno;
    return value;
}

// The events of one socket after poll() said `revents` about it.
uint16_t EventsOf(int32_t fd, TSocketState& state, short revents, int32_t& error)
{
    uint16_t events = 0;
    if (state.connecting)
    {
        // Neither failed at once nor finished: the connect is still under way and the flag stays
        // for the next poll. POLLOUT alone does not mean success, so the outcome is read from
        // SO_ERROR below.
        if (state.connectError == 0 && !(revents & (POLLOUT | POLLERR | POLLHUP)))
            return 0;
        error = state.connectError != 0 ? state.connectError : SocketError(fd);
        state.connecting = false;
        // A connect that failed is the socket's last word.
        state.closeReported = error != 0;
        return SOCKEV_CONNECT;
    }
    if (state.listener)
        return (revents & POLLIN) ? SOCKEV_ACCEPT : 0;
    if (revents & POLLIN)
    {
        // POLLIN is also raised at the end of the stream, so one byte is peeked, without taking
        // it, to tell data (more than 0) from an orderly close (0) and from a broken connection.
        char byte = 0;
        const ssize_t peeked = recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
        if (peeked > 0)
            events |= SOCKEV_READ;
        else if (peeked == 0 || (errno != EAGAIN && errno != EWOULDBLOCK))
        {
            error = peeked == 0 ? 0 : errno;
            state.closeReported = true;
            return events | SOCKEV_CLOSE;
        }
    }
    // While unread data waits the close is held back, so the receiver can drain the last bytes
    // first; CLOSE comes from a later poll, when the peek finds nothing more.
    if ((revents & (POLLERR | POLLHUP)) && !(events & SOCKEV_READ))
    {
        error = SocketError(fd);
        state.closeReported = true;
        return events | SOCKEV_CLOSE;
    }
    if (state.wantWrite && (revents & POLLOUT))
    {
        // Cleared as it is reported, or an idle connection, which is nearly always writable, would
        // raise WRITE on every poll. The next short send arms it again.
        state.wantWrite = false;
        events |= SOCKEV_WRITE;
    }
    return events;
}
// A connection sends each frame as it is written: the turns of a lockstep game are small and wait
// on each other, so holding them back to fill a packet would only slow both players.
void SendWithoutDelay(int fd)
{
    const int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

// The state of a connection (not a listener), the lock held; null, with `result` saying the
// connection is over, for any other handle.
TSocketState* FindConnection(int32_t socket, TTcpTransfer& result)
{
    // The pointer returned leads into the map, so it holds only until the entry is erased; the
    // caller keeps the lock for as long as it uses it.
    auto found = g_sockets.find(socket);
    if (found != g_sockets.end() && !found->second.listener)
        return &found->second;
    result.closed = true;
    result.error = EBADF;
    return nullptr;
}
} // namespace

int32_t TcpConnect(const char* address, uint16_t port, std::string* error)
{
    sockaddr_in target;
    const int32_t fd = OpenSocket(address, port, target, error);
    if (fd < 0)
        return kNoSocket;
    SendWithoutDelay(fd);
    TSocketState state;
    state.connecting = true;
    // EINPROGRESS is the normal answer of a non-blocking connect. A connect that succeeds at once
    // also stays marked as connecting, so the caller learns of every outcome the same way, by a
    // CONNECT event.
    if (connect(fd, reinterpret_cast<const sockaddr*>(&target), sizeof target) != 0 && errno != EINPROGRESS)
        state.connectError = errno;
    std::lock_guard<std::mutex> hold(g_lock);
    g_sockets[fd] = state;
    return fd;
}

int32_t TcpListen(const char* address, uint16_t port, std::string* error)
{
    sockaddr_in local;
    const int32_t fd = OpenSocket(address, port, local, error);
    if (fd < 0)
        return kNoSocket;
    // Has to be set before bind. It lets the port be bound again while old connections on it
    // linger in TIME_WAIT.
    const int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0 || listen(fd, 16) != 0)
    {
        // The message is built before close, which may change errno.
        SetError(error,
                 std::string("cannot listen on ") + address + ":" + std::to_string(port) + ": " + std::strerror(errno));
        close(fd);
        return kNoSocket;
    }
    TSocketState state;
    state.listener = true;
    std::lock_guard<std::mutex> hold(g_lock);
    g_sockets[fd] = state;
    return fd;
}

int32_t TcpAccept(int32_t listener)
{
    {
        std::lock_guard<std::mutex> hold(g_lock);
        auto found = g_sockets.find(listener);
        if (found == g_sockets.end() || !found->second.listener)
            return kNoSocket;
    }
    // The lock is already released here. The accepted socket does not inherit the listener's
    // non-blocking mode on Linux, so the flags are given again.
    const int fd = accept4(listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0)
        return kNoSocket;
    SendWithoutDelay(fd);
    std::lock_guard<std::mutex> hold(g_lock);
    g_sockets[fd] = TSocketState{};
    return fd;
}

uint16_t TcpLocalPort(int32_t socket)
{
    {
        std::lock_guard<std::mutex> hold(g_lock);
        if (!g_sockets.count(socket))
            return 0;
    }
    // Asking the system, instead of remembering the argument, is what finds the port chosen for a
    // listener opened with port 0.
    sockaddr_in local;
    socklen_t size = sizeof local;
    if (getsockname(socket, reinterpret_cast<sockaddr*>(&local), &size) != 0)
        return 0;
    return ntohs(local.sin_port);
}

TTcpTransfer TcpSend(int32_t socket, const void* bytes, size_t count)
{
    TTcpTransfer result;
    // Held across the send because the state is written afterwards; MSG_DONTWAIT keeps that time
    // short.
    std::lock_guard<std::mutex> hold(g_lock);
    TSocketState* state = FindConnection(socket, result);
    if (!state || count == 0)
        return result;
    // Without MSG_NOSIGNAL, writing to a connection the peer has closed would raise SIGPIPE, which
    // ends the process by default; this way it fails with EPIPE.
    const ssize_t sent = send(socket, bytes, count, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (sent < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
    {
        result.closed = true;
        result.error = errno;
        return result;
    }
    result.bytes = sent < 0 ? 0 : static_cast<size_t>(sent);
    // If 1000 bytes are asked for and 400 go out, the caller keeps the other 600 and sends them
    // after the WRITE event. A full send buffer counts as 0 bytes sent, not as an error.
    if (result.bytes < count)
        state->wantWrite = true;
    return result;
}

TTcpTransfer TcpReceive(int32_t socket, void* bytes, size_t capacity)
{
    TTcpTransfer result;
    {
        std::lock_guard<std::mutex> hold(g_lock);
        // A zero capacity returns early because recv would answer 0 for it, which below means that
        // the peer has closed.
        if (!FindConnection(socket, result) || capacity == 0)
            return result;
    }
    const ssize_t got = recv(socket, bytes, capacity, MSG_DONTWAIT);
    if (got > 0)
        result.bytes = static_cast<size_t>(got);
    else if (got == 0)
        result.closed = true;
    else if (errno != EAGAIN && errno != EWOULDBLOCK)
    {
        result.closed = true;
        result.error = errno;
    }
    return result;
}

void TcpClose(int32_t socket)
{
    std::lock_guard<std::mutex> hold(g_lock);
    // Only a handle still in the table is closed, so kNoSocket or a forgotten handle never reaches
    // close().
    if (g_sockets.erase(socket) != 0)
        close(socket);
}

std::vector<uint16_t> TcpPoll(const std::vector<int32_t>& sockets, int32_t timeoutMs, std::vector<int32_t>* errors)
{
    std::vector<uint16_t> events(sockets.size(), 0);
    if (errors)
        errors->assign(sockets.size(), 0);
    std::vector<pollfd> wanted(sockets.size());
    bool anyPending = false;
    {
        std::lock_guard<std::mutex> hold(g_lock);
        for (size_t i = 0; i < sockets.size(); ++i)
        {
            auto found = g_sockets.find(sockets[i]);
            // A negative descriptor is skipped by poll(): unknown and finished sockets wait for nothing.
            wanted[i].fd = found == g_sockets.end() || found->second.closeReported ? -1 : sockets[i];
            if (wanted[i].fd < 0)
                continue;
            const TSocketState& state = found->second;
            // A connect that failed at once has its result already, so the poll must not sleep
            // before reporting it.
            anyPending = anyPending || (state.connecting && state.connectError != 0);
            wanted[i].events =
                state.connecting ? POLLOUT : static_cast<short>(POLLIN | (state.wantWrite ? POLLOUT : 0));
        }
    }
    // On failure, such as a signal interrupting the wait, no event is reported and no state has
    // changed, so the next poll finds the same readiness.
    if (poll(wanted.data(), wanted.size(), anyPending ? 0 : timeoutMs) < 0)
        return events;
    std::lock_guard<std::mutex> hold(g_lock);
    for (size_t i = 0; i < sockets.size(); ++i)
    {
        // Looked up again because another thread may have closed the socket while the lock was
        // free during the wait.
        auto found = g_sockets.find(sockets[i]);
        if (wanted[i].fd < 0 || found == g_sockets.end())
            continue;
        int32_t error = 0;
        events[i] = EventsOf(sockets[i], found->second, wanted[i].revents, error);
        if (errors)
            (*errors)[i] = error;
    }
    return events;
}

void WatchSocket(int32_t socket)
{
    std::lock_guard<std::mutex> hold(g_lock);
    auto found = g_sockets.find(socket);
    if (found != g_sockets.end())
        found->second.watched = true;
}

void UnwatchSocket(int32_t socket)
{
    std::lock_guard<std::mutex> hold(g_lock);
    auto found = g_sockets.find(socket);
    if (found != g_sockets.end())
        found->second.watched = false;
}

void PostSocketEvents()
{
    WaitSocketEvents(0);
}

void WaitSocketEvents(int32_t timeoutMs)
{
    // The handles are copied out first because TcpPoll takes the lock itself. With none watched,
    // poll() gets an empty list and simply sleeps for the timeout.
    std::vector<int32_t> watched;
    {
        std::lock_guard<std::mutex> hold(g_lock);
        for (const auto& [fd, state] : g_sockets)
            if (state.watched && !state.closeReported)
                watched.push_back(fd);
    }
    std::vector<int32_t> errors;
    const std::vector<uint16_t> events = TcpPoll(watched, timeoutMs, &errors);
    // CONNECT goes first and CLOSE last, so a reader of the queue sees a connection begin before
    // its data and end after it.
    constexpr uint16_t kOrder[] = {SOCKEV_CONNECT, SOCKEV_READ, SOCKEV_WRITE, SOCKEV_ACCEPT, SOCKEV_CLOSE};
    for (size_t i = 0; i < watched.size(); ++i)
        for (uint16_t bit : kOrder)
            if (events[i] & bit)
            {
                // For these two bits an error of 0 means a connect that succeeded or an orderly
                // close by the peer.
                const bool carriesError = bit == SOCKEV_CONNECT || bit == SOCKEV_CLOSE;
                PostSocketNotification(static_cast<uint32_t>(watched[i]), bit,
                                       carriesError ? static_cast<uint16_t>(errors[i]) : 0);
            }
}
} // namespace Platform
