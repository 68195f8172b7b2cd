/*
 * Reads the command line in one pass from left to right, filling the options and stopping at the
 * first argument it cannot accept, with the reason in the error text. Plain switches are taken
 * first. The remaining names pass one shared check for a known name and a non-empty value before
 * their own branch converts that value. Options set before a failure stay set, so after false the
 * result is only partly filled.
 */
#include "Base/ProgramOptions.h"

#include "Base/ModeNames.h"

#include <charconv>
#include <cmath>
#include <cstdint>

// Holds the struct's default values until the parsed options are put here; the set-up code reads
// its programVersion when it records the version.
TProgramOptions g_programOptions;

namespace
{
// The error text for --frames-per-second spells this limit out as 1000, so the two must change
// together.
constexpr uint32_t kMaxFramesPerSecond = 1000;

// "WxH": two whole numbers from 1, nothing else.
bool ParseWindowSize(const std::string& text, int32_t& width, int32_t& height)
{
    const char* end = text.data() + text.size();
    const auto [x, widthError] = std::from_chars(text.data(), end, width);
    // Testing for the end comes before looking at the separator, so "800" is refused here. For
    // "800x600" the first number stops at the x and the second must use up the rest.
    if (widthError != std::errc() || x == end || *x != 'x')
        return false;
    const auto [last, heightError] = std::from_chars(x + 1, end, height);
    // The signed parse accepts a minus, so "-800x600" gets this far and only the sign test refuses
    // it. The outputs may already be overwritten when false is returned.
    return heightError == std::errc() && last == end && width > 0 && height > 0;
}

// "X,Y,Z": three finite numbers, nothing else.
bool ParseCameraStart(const std::string& text, float (&xyz)[3])
{
    const char* at = text.data();
    const char* end = text.data() + text.size();
    for (int i = 0; i < 3; ++i)
    {
        const auto [next, ec] = std::from_chars(at, end, xyz[i]);
        // from_chars also understands "inf" and "nan", which is why a successful parse is not
        // enough.
        if (ec != std::errc() || !std::isfinite(xyz[i]))
            return false;
        if (i < 2 && (next == end || *next != ','))
            return false;
        // The comma is skipped after the first two numbers only. With "1,2,3,4" the position stays
        // on the third comma, so the final comparison refuses the text.
        at = i < 2 ? next + 1 : next;
    }
    return at == end;
}
} // namespace

bool ParseProgramOptions(const std::vector<std::string>& args, TProgramOptions& options, std::string& error)
{
    for (size_t i = 0; i < args.size(); ++i)
    {
        const std::string& arg = args[i];
        if (arg == "--headless")
        {
            options.headless = true;
            continue;
        }
        if (arg == "--log-input")
        {
            options.logInput = true;
            continue;
        }
        if (arg == "--log-orders")
        {
            options.logOrders = true;
            continue;
        }
        if (arg == "--log-units")
        {
            options.logUnits = true;
            continue;
        }
        if (arg != "--quit-after-frames" && arg != "--data-dir" && arg != "--screenshot" && arg != "--input-script" &&
            arg != "--window-size" && arg != "--start-mode" && arg != "--server-port" && arg != "--online" &&
            arg != "--camera-start" && arg != "--frames-per-second")
        {
            error = "unknown option " + arg;
            return false;
        }
        // Whatever follows is taken as the value, even a text that itself begins with two dashes.
        if (i + 1 >= args.size() || args[i + 1].empty())
        {
            error = arg + " needs a value";
            return false;
        }
        // Advancing the index here keeps the loop from reading the value as an option; arg still
        // refers to the option's own element.
        const std::string& value = args[++i];
        if (arg == "--data-dir")
        {
            options.dataDir = value;
            continue;
        }
        if (arg == "--screenshot")
        {
            options.screenshot = value;
            continue;
        }
        if (arg == "--input-script")
        {
            options.inputScript = value;
            continue;
        }
        if (arg == "--window-size")
        {
            if (!ParseWindowSize(value, options.windowWidth, options.windowHeight))
            {
                error = "--window-size needs a width and a height in pixels: WxH, not " + value;
                return false;
            }
            continue;
        }
        if (arg == "--camera-start")
        {
            if (!ParseCameraStart(value, options.cameraStart))
            {
                error = "--camera-start needs the camera's start position in world units: X,Y,Z, not " + value;
                return false;
            }
            options.cameraStartAsked = true;
            continue;
        }
        if (arg == "--start-mode")
        {
            options.startMode = FindModeName(value);
            if (options.startMode < 0)
            {
                error = "--start-mode needs the name of a screen (MODE_MAIN_MENU, MODE_GAME ...), not " + value;
                return false;
            }
            continue;
        }
        if (arg == "--online")
        {
            if (value != "create" && value != "join")
            {
                error = "--online needs create or join, not " + value;
                return false;
            }
            options.online = value == "create" ? ONLINE_CREATE : ONLINE_JOIN;
            continue;
        }
        if (arg == "--server-port")
        {
            // The port is parsed in 32 bits and checked before it is narrowed, so 70000 is refused
            // instead of wrapping to 4464.
            uint32_t port = 0;
            auto [portEnd, portEc] = std::from_chars(value.data(), value.data() + value.size(), port);
            if (portEc != std::errc() || portEnd != value.data() + value.size() || port == 0 || port > UINT16_MAX)
            {
                error = "--server-port needs a port number from 1 to 65535, not " + value;
                return false;
            }
            options.serverPort = static_cast<uint16_t>(port);
            continue;
        }
        if (arg == "--frames-per-second")
        {
            uint32_t rate = 0;
            auto [rateEnd, rateEc] = std::from_chars(value.data(), value.data() + value.size(), rate);
            if (rateEc != std::errc() || rateEnd != value.data() + value.size() || rate == 0 ||
                rate > kMaxFramesPerSecond)
            {
                error = "--frames-per-second needs a whole number of frames from 1 to 1000, not " + value;
                return false;
            }
            options.framesPerSecond = rate;
            continue;
        }
        // Only --quit-after-frames gets this far, because the other names in the check above have
        // returned to the loop. A name added there needs its own branch before this point. Zero is
        // refused since the field uses it for a run without a frame limit.
        uint32_t frames = 0;
        auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), frames);
        if (ec != std::errc() || end != value.data() + value.size() || frames == 0)
        {
            error = "--quit-after-frames needs a whole number of frames from 1, not " + value;
            return false;
        }
        options.quitAfterFrames = frames;
    }
    return true;
}
