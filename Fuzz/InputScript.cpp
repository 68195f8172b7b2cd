// Input scripts of whole-program runs: any bytes as a script. The reader either refuses them
// naming a line, or gives commands whose frames never go back, whose values keep their limits and
// whose repeats each close with a later until. Its commands then run for a few frames against a
// target whose screens change every frame and whose battle's tick jumps back and forth: waits,
// ticks and repeats must never spin within a frame.
#include "Input/InputScript.h"
#include "Base/ModeNames.h"
#include "Input/InputScriptRunner.h"
#include "Input/KeyNames.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace
{
// Accepts every command; the screen shown is a function of the frame and the command count.
class CFuzzTarget final : public IInputScriptTarget
{
public:
    bool MovePointer(int32_t, int32_t) override { return Count(); }
    bool SetKey(int, bool) override { return Count(); }
    bool TurnWheel(int32_t) override { return Count(); }
    bool TypeText(const std::string&) override { return Count(); }
    bool LocateElem(const std::string&, int32_t& x, int32_t& y, std::string&) override
    {
        x = y = 0;
        return Count();
    }
    bool SaveShot(const std::string&) override { return Count(); }
    void ReportUnits() override { Count(); }
    void ReportBuffers() override { Count(); }
    void ReportTexts() override { Count(); }
    bool ShownMode(int32_t& mode, std::string&) override
    {
        mode = static_cast<int32_t>((frame * 7 + calls) % (kModeCount + 1)) - 1;
        return Count();
    }
    // Rises a tick a frame, and goes back every 16 frames as a load would.
    bool GameTick(uint32_t& tick, std::string&) override
    {
        tick = frame % 16 + frame / 16 * 3 + static_cast<uint32_t>(calls % 2);
        return Count();
    }
    bool BreakUnit(const std::string&, std::string&) override { return Count(); }

    bool Count()
    {
        // Each command runs at most once a frame, so no frame sees more calls than a few per command.
        if (++calls > limit)
            std::abort();
        return true;
    }

    uint32_t frame = 0;
    uint64_t calls = 0;
    uint64_t limit = 0;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<TInputCommand> commands;
    std::string error;
    const bool read = ReadInputScript(std::string_view(reinterpret_cast<const char*>(data), size), commands, error);
    if (!read && (commands.size() != 0 || error.rfind("line ", 0) != 0))
        std::abort();
    uint32_t frame = 1;
    uint32_t repeatFrame = 0;
    bool repeatOpen = false;
    for (const TInputCommand& command : commands)
    {
        const bool keyed = command.kind == INPUTCMD_DOWN || command.kind == INPUTCMD_UP || command.kind == INPUTCMD_KEY;
        const bool waits = command.kind == INPUTCMD_WAIT || command.kind == INPUTCMD_UNTIL;
        const bool ticks = command.kind == INPUTCMD_TICK;
        if (command.frame < frame || command.line == 0 || (keyed && (command.key <= 0 || command.key >= kKeyCount)) ||
            command.x < 0 || command.x > kInputScriptMaxPixel || command.y < 0 || command.y > kInputScriptMaxPixel ||
            command.notches < -kInputScriptMaxNotches || command.notches > kInputScriptMaxNotches ||
            (waits && (command.mode < 0 || command.mode >= kModeCount || command.limit < 1 ||
                       command.limit > kInputScriptMaxWaitFrames)) ||
            (ticks && (command.tick < 1 || command.limit < 1 || command.limit > kInputScriptMaxWaitFrames)))
            std::abort();
        if ((command.kind == INPUTCMD_REPEAT && repeatOpen) ||
            (command.kind == INPUTCMD_UNTIL && (!repeatOpen || command.frame <= repeatFrame)) ||
            (command.kind == INPUTCMD_QUIT && repeatOpen))
            std::abort();
        if (command.kind == INPUTCMD_REPEAT || command.kind == INPUTCMD_UNTIL)
        {
            repeatOpen = command.kind == INPUTCMD_REPEAT;
            repeatFrame = command.frame;
        }
        frame = command.frame;
    }
    if (repeatOpen)
        std::abort();

    CFuzzTarget target;
    CInputScriptRunner runner(commands, target);
    for (uint32_t f = 1; f <= 64 && !runner.QuitAsked(); ++f)
    {
        target.frame = f;
        target.limit = target.calls + 4 * commands.size() + 4;
        if (!runner.SendInput(f) || !runner.FinishFrame())
        {
            if (runner.Error().rfind("input script line ", 0) != 0)
                std::abort();
            break;
        }
        (void)runner.PicturesFrame(f + 1, true);
    }
    return 0;
}
