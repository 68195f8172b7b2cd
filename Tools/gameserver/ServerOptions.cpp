/*
 * Turns the argument list into options by reading it as name and value pairs, starting from the
 * defaults. The first bad argument ends the parse with a reason and no options, and a repeated
 * option keeps its last value.
 */
#include "ServerOptions.h"

#include "Base/ProgramVersion.h"

#include <charconv>

namespace
{
bool ParseNumber(const std::string& text, uint32_t max, uint32_t& out)
{
    uint32_t value = 0;
    const auto [end, fault] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end check refuses trailing text, so "80x" fails although 80 was read; an empty text or a
    // sign fails too. With a maximum of 65535, "70000" is refused and `out` stays unchanged.
    if (fault != std::errc() || end != text.data() + text.size() || value > max)
        return false;
    out = value;
    return true;
}
} // namespace

std::optional<TServerOptions> ParseServerOptions(const std::vector<std::string>& args, std::string* error)
{
    TServerOptions options;
    options.version = kProgramVersionText;
    auto fail = [&](std::string why) -> std::optional<TServerOptions>
    {
        if (error)
            *error = std::move(why);
        return std::nullopt;
    };
    for (size_t i = 0; i < args.size(); ++i)
    {
        const std::string& name = args[i];
        if (name != "--port" && name != "--version" && name != "--exit-after-games")
            return fail("unknown option " + name);
        if (i + 1 >= args.size())
            return fail(name + " needs a value");
        // The next argument is taken as the value even if it looks like an option.
        const std::string& value = args[++i];
        uint32_t number = 0;
        if (name == "--version")
            options.version = value;
        else if (name == "--port")
        {
            if (!ParseNumber(value, UINT16_MAX, number))
                return fail("--port needs a port number, not " + value);
            options.port = static_cast<uint16_t>(number);
        }
        else
        {
            if (!ParseNumber(value, UINT32_MAX, number))
                return fail("--exit-after-games needs a count, not " + value);
            options.exitAfterGames = number;
        }
    }
    return options;
}
