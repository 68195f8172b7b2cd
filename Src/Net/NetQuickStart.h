// The way into an online game without the menus: the network events of a session that has just
// started connecting lead, step by step, to a running game. The creating player asks for a game
// named "Game" on its battle and starts it once the room holds the players it needs; the joining
// player asks for the games list (and to be told of new games) and joins the first game listed,
// taking that game's battle (into the set-up, when there is one); a battle name that is not a plain
// file name fails the start before any file is opened. The steps: 0 connecting, 1 create asked, 2 list
// asked, 3 join asked, 4 join asked for a new game, 5 game created, 6 in the room. A wrong version, a refused join, a
// server that cannot be reached or a lost connection fails the start with a line saying why.
#pragma once

#include <cstdint>
#include <string>

class CNetSession;

class CNetQuickStart
{
public:
    struct TOptions
    {
        bool create = true;
        std::string battle; // the creator's battle file
        uint32_t playersNeeded = 2;
        uint32_t battleCheck = 0; // the battle file's checksum, which a joiner's copy must match
    };

    explicit CNetQuickStart(TOptions options) : m_options(std::move(options)) {}

    // Acts on one network event (a node message kind and its data) of `session`.
    void OnNetEvent(CNetSession& session, int32_t kind, const void* data);

    int32_t Step() const { return m_step; }
    bool GameStarted() const { return m_started; }
    bool Failed() const { return !m_error.empty(); }
    const std::string& Error() const { return m_error; }
    // The battle of the game: the creator's own, or the joined game's.
    const std::string& Battle() const { return m_options.battle; }
    bool Creator() const { return m_options.create; }
    uint32_t PlayersNeeded() const { return m_options.playersNeeded; }

private:
    void Fail(const char* why);

    TOptions m_options;
    int32_t m_step = 0;
    bool m_started = false;
    std::string m_error;
};

// Whether a name from the network is a plain file name: not empty, no folder part, no "..".
bool IsPlainFileName(const std::string& name);
