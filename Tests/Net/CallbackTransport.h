// A session's transport for tests that look at what a session sends: every message goes to a
// callback as it is sent, and the connection never breaks.
#pragma once

#include "Net/NetSession.h"

#include <functional>
#include <utility>

class CCallbackTransport final : public CNetTransport
{
public:
    using TOnSend = std::function<void(const TNetMsg&)>;

    explicit CCallbackTransport(TOnSend onSend) : m_onSend(std::move(onSend)) {}
    void Send(const TNetMsg& msg) override { m_onSend(msg); }
    bool Broken() const override { return false; }

private:
    TOnSend m_onSend;
};
