#include "Modes/ModeVictory.h"
