// The patcher program's entry: `Patcher [--headless] [--answer patch|quit]`. It updates the
// installation named by the install key from the archive appended to its own file; any failure
// ends it through FatalError with exit code 3, success and Quit with 0.
#include "Patcher/PatchError.h"
#include "Patcher/PatcherDialogs.h"
#include "Platform/ProgramFile.h"

#include <string>
#include <vector>

int main(int argc, char** argv)
{
    TPatcherOptions options;
    std::string error;
    if (!ParsePatcherOptions(std::vector<std::string>(argv + 1, argv + argc), options, error))
        FatalError("%s", error.c_str());
    CPatcherDialogs dialogs(options);
    try
    {
        RunPatcher(Platform::ProgramFilePath(), dialogs);
    }
    catch (const CPatchError& failure)
    {
        FatalError("%s", failure.what());
    }
    return 0;
}
