// The game program's start-up table: the start and stop functions of every step, in the order
// the base layer fixes. A step whose subsystem has not landed yet is a placeholder that succeeds;
// the issue that builds that subsystem replaces its entry here and nowhere else.
#pragma once

#include "Base/Application.h"
#include "Base/ProgramVersion.h"
#include "Input/InputScript.h"
#include "Modes/ModeManager.h"

#include <cstdint>
#include <string>
#include <vector>

// The steps of the game program.
const TAppSteps& ProgramSteps();

// Makes the mode manager build its modes with `factory` instead of the mode table's own screens
// (a developer program shows its own screen this way); call before the program starts.
void UseModeFactory(CModeManager::TModeFactory factory);

// Switches these debug options on as soon as the debug-draw manager is made (a developer
// program's views show their traces this way); call before the program starts.
void UseDebugOptions(std::vector<int32_t> ids);

// Scripted input of a developer program's own options, run as the commands of an input script
// are (merged with --input-script's by frame); call before the program starts.
void UseInputCommands(std::vector<TInputCommand> commands);

// The whole program after its name's arguments: reads the automation options and the input
// script (a bad one is reported as `programName: reason` with exit code 2), moves to the data folder when one is
// given, then runs start-up, the loop and shutdown; the exit code. The program records and shows
// `programVersion`; a developer program passes "" and goes by the version the installation
// records.
int RunProgram(const std::vector<std::string>& args, const char* programName,
               const char* programVersion = kProgramVersionText);
