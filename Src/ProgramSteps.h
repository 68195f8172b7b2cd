// The game program's start-up table: the start and stop functions of every step, in the order
// the base layer fixes. A step whose subsystem has not landed yet is a placeholder that succeeds;
// the issue that builds that subsystem replaces its entry here and nowhere else.
#pragma once

#include "Base/Application.h"

// The steps of the game program.
const TAppSteps& ProgramSteps();
