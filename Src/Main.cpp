// The game program's entry on Linux: reads the automation options, moves to the data folder
// when one is given, then runs the program's start-up, loop and shutdown.
#include "ProgramSteps.h"

#include <string>
#include <vector>

int main(int argc, char** argv)
{
    return RunProgram(std::vector<std::string>(argv + 1, argv + argc), "velmarra");
}
