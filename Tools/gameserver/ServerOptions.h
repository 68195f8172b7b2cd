// The game server program's command line: --port N (0: a port the system picks; 6840 when not
// given), --version TEXT (the program version it accepts; the game's own when not given) and
// --exit-after-games N (end once N games have ended; 0: never). Anything else is an error.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct TServerOptions
{
    static constexpr uint16_t kDefaultPort = 6840;

    uint16_t port = kDefaultPort;
    std::string version;
    uint32_t exitAfterGames = 0;
};

// The options of the arguments (without the program's name); empty with the reason in `error`.
std::optional<TServerOptions> ParseServerOptions(const std::vector<std::string>& args, std::string* error);
