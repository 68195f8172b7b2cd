// velmarra-server: the game server program. Serves players on one thread until SIGTERM or SIGINT
// (or, with --exit-after-games N, until N games have ended), one log line per event on stdout.
#include "ServerLoop.h"
#include "ServerOptions.h"

#include <chrono>
#include <csignal>
#include <cstdio>

namespace
{
volatile std::sig_atomic_t g_stop = 0;

void OnStopSignal(int)
{
    g_stop = 1;
}

void PrintLine(const std::string& line)
{
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// Milliseconds one step waits for a socket: short, so that lag states and time-outs stay timely.
constexpr int32_t kStepMs = 5;
} // namespace

int main(int argc, char** argv)
{
    std::string error;
    const std::optional<TServerOptions> options =
        ParseServerOptions(std::vector<std::string>(argv + 1, argv + argc), &error);
    if (!options)
    {
        std::fprintf(stderr,
                     "velmarra-server: %s\n"
                     "usage: velmarra-server [--port N] [--version TEXT] [--exit-after-games N]\n",
                     error.c_str());
        return 2;
    }
    std::signal(SIGTERM, OnStopSignal);
    std::signal(SIGINT, OnStopSignal);

    CServerLoop loop(options->version, PrintLine);
    if (!loop.Listen(options->port, &error))
    {
        std::fprintf(stderr, "velmarra-server: cannot listen on port %u: %s\n", options->port, error.c_str());
        return 1;
    }
    PrintLine("velmarra-server listening on port " + std::to_string(loop.Port()));

    const auto start = std::chrono::steady_clock::now();
    while (!g_stop && (options->exitAfterGames == 0 || loop.Server().GamesEnded() < options->exitAfterGames))
        loop.Step(kStepMs, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    PrintLine("velmarra-server stopped");
    return 0;
}
