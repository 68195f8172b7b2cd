// Input scripts of whole-program runs: any bytes as a script. The reader either refuses them
// naming a line, or gives commands whose frames never go back and whose values keep their limits.
#include "Input/InputScript.h"
#include "Input/KeyNames.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<TInputCommand> commands;
    std::string error;
    const bool read = ReadInputScript(std::string_view(reinterpret_cast<const char*>(data), size), commands, error);
    if (!read && (commands.size() != 0 || error.rfind("line ", 0) != 0))
        std::abort();
    uint32_t frame = 1;
    for (const TInputCommand& command : commands)
    {
        const bool keyed = command.kind == INPUTCMD_DOWN || command.kind == INPUTCMD_UP || command.kind == INPUTCMD_KEY;
        if (command.frame < frame || command.line == 0 || (keyed && (command.key <= 0 || command.key >= kKeyCount)) ||
            command.x < 0 || command.x > kInputScriptMaxPixel || command.y < 0 || command.y > kInputScriptMaxPixel ||
            command.notches < -kInputScriptMaxNotches || command.notches > kInputScriptMaxNotches)
            std::abort();
        frame = command.frame;
    }
    return 0;
}
