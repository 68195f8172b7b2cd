// The game program's entry on Linux: reads the automation options, moves to the data folder
// when one is given, then runs the program's start-up, loop and shutdown. The game program the
// demo patch brings is this entry built with VELMARRA_PATCHED_PROGRAM: it records the patch's
// version.
#include "Base/ProgramVersion.h"
#include "ProgramSteps.h"

#include <string>
#include <vector>

int main(int argc, char** argv)
{
#ifdef VELMARRA_PATCHED_PROGRAM
    const char* version = kPatchedProgramVersionText;
#else
    const char* version = kProgramVersionText;
#endif
    return RunProgram(std::vector<std::string>(argv + 1, argv + argc), "velmarra", version);
}
