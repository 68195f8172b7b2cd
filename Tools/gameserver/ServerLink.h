// What the game server's logic needs from its transport: bytes to one client, and the end of a
// client's connection. The logic never touches a socket; the program's loop and the tests each
// provide a link. Both calls are made on the server's one thread and must not call back into it.
#pragma once

#include <cstddef>
#include <cstdint>

class CServerLink
{
public:
    virtual ~CServerLink() = default;

    // Queues bytes for the client, to go out in order after those queued before.
    virtual void Send(uint32_t client, const uint8_t* bytes, size_t n) = 0;
    // Ends the client's connection once what was queued for it has gone out. The server has
    // forgotten the client by then and sends it nothing more.
    virtual void Close(uint32_t client) = 0;
};
