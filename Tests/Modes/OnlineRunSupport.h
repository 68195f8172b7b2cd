// What the whole-program online runs share: the run folder's game server, started on a port the
// system picks and read as it logs, and two players' run folders whose programs run at once.
#pragma once

#include "TestSupport.h"

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <sys/types.h>

namespace OnlineRunSupport
{
// The run folder's game server on a port the system picks, ending once its one game has ended.
// A thread reads its output as it comes: a line a turn would fill the pipe and stop the server.
// Once the players have ended, the server gets a grace time to end too; past it, the test stops
// it, so that a game that never ended fails the test with the server's log instead of hanging it
// (the ten-minute limit is only a backstop for a test that never asks).
class CServerRun
{
public:
    // `stoppable`: the server runs without the time limit's wrapper, so that Signal reaches the
    // server itself and can stop and continue it.
    explicit CServerRun(bool stoppable = false)
    {
        // The shell's first line is its process id, which `exec` hands to `timeout` (a stop sent
        // there reaches the server) or, when stoppable, to the server itself.
        const std::string command = "cd '" + TestSupport::RunDir() + "' && echo $$ && exec " +
                                    (stoppable ? "" : "timeout 600 ") +
                                    "./velmarra-server --port 0 --exit-after-games 1 2>&1";
        m_pipe = popen(command.c_str(), "r");
        if (m_pipe)
            m_reader = std::thread([this] { ReadAll(); });
    }
    ~CServerRun() { Finish(); }

    // The port from the server's first line; 0 when it did not start.
    int Port()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [this] { return m_ended || m_log.find('\n') != std::string::npos; });
        const std::string prefix = "velmarra-server listening on port ";
        return m_log.rfind(prefix, 0) == 0 ? std::atoi(m_log.c_str() + prefix.size()) : 0;
    }
    // Sends a signal to the process the shell handed on: SIGSTOP and SIGCONT stop and continue a
    // stoppable server without closing any of its connections.
    void Signal(int signal)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_pid > 0)
            kill(m_pid, signal);
    }
    // Everything the server printed, once it has ended or been stopped after the grace time.
    const std::string& Finish()
    {
        Signal(SIGCONT);
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            if (!m_changed.wait_for(lock, std::chrono::seconds(kGraceSeconds), [this] { return m_ended; }) && m_pid > 0)
            {
                m_log += "(the server had not ended " + std::to_string(kGraceSeconds) +
                         " s after the players: the test stopped it)\n";
                kill(m_pid, SIGTERM);
            }
        }
        if (m_reader.joinable())
            m_reader.join();
        if (m_pipe)
            pclose(m_pipe);
        m_pipe = nullptr;
        return m_log;
    }

private:
    static constexpr int kGraceSeconds = 120;

    void ReadAll()
    {
        char line[1024];
        bool first = true;
        while (std::fgets(line, sizeof line, m_pipe))
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (first)
                m_pid = static_cast<pid_t>(std::atoi(line));
            else
                m_log += line;
            first = false;
            m_changed.notify_all();
        }
        std::lock_guard<std::mutex> lock(m_mutex);
        m_ended = true;
        m_changed.notify_all();
    }

    FILE* m_pipe = nullptr;
    std::thread m_reader;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    pid_t m_pid = 0;
    bool m_ended = false;
    std::string m_log;
};

// The highest turn the server's log says it compared in room 1, and whether it compared every
// turn from the first up to it.
struct TCompared
{
    long last = 0;
    bool everyTurn = true;
};

inline TCompared ComparedTurns(const std::string& log)
{
    TCompared compared;
    const std::regex line("room 1 turn ([0-9]+) compared");
    for (auto it = std::sregex_iterator(log.begin(), log.end(), line); it != std::sregex_iterator(); ++it)
    {
        const long turn = std::atol((*it)[1].str().c_str());
        if (turn != compared.last + 1)
            compared.everyTurn = false;
        compared.last = turn;
    }
    return compared;
}

inline std::string Joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

// The two players' run folders, and their programs run at the same time.
struct TTwoPlayers
{
    TTwoPlayers()
    {
        for (const TestSupport::CTempFolder* folder : {&creatorFolder, &joinerFolder})
        {
            TestSupport::LinkRunFolderData(folder->Path());
            std::filesystem::create_directories(folder->Path() + "/OUTPUT");
        }
    }
    void Run(const std::string& program, const std::string& creatorArguments, const std::string& joinerArguments)
    {
        std::thread creatorThread(
            [&] { creator = TestSupport::RunInstalledProgram(program, creatorFolder.Path(), creatorArguments); });
        std::thread joinerThread(
            [&] { joiner = TestSupport::RunInstalledProgram(program, joinerFolder.Path(), joinerArguments); });
        creatorThread.join();
        joinerThread.join();
    }

    TestSupport::CTempFolder creatorFolder, joinerFolder;
    TestSupport::TProgramRun creator, joiner;
};
} // namespace OnlineRunSupport
