// The game program's entry on Linux: reads the automation options, moves to the data folder
// when one is given, then runs the program's start-up, loop and shutdown.
#include "Base/Application.h"
#include "Base/ProgramOptions.h"
#include "Platform/MessageBox.h"
#include "ProgramSteps.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    std::string error;
    if (!ParseProgramOptions(std::vector<std::string>(argv + 1, argv + argc), g_programOptions, error))
    {
        std::fprintf(stderr,
                     "velmarra: %s\nOptions: --headless, --quit-after-frames N, --data-dir DIR, --screenshot FILE.png, "
                     "--log-input\n",
                     error.c_str());
        return 2;
    }
    Platform::SetHeadless(g_programOptions.headless);
    if (!g_programOptions.dataDir.empty())
    {
        std::error_code ec;
        std::filesystem::current_path(g_programOptions.dataDir, ec);
        if (ec)
        {
            std::fprintf(stderr, "velmarra: cannot run in %s: %s\n", g_programOptions.dataDir.c_str(),
                         ec.message().c_str());
            return 2;
        }
    }
    return RunApplication(ProgramSteps());
}
