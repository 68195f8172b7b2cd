// The screen of a HUD controller: taken from the interface manager's screen list (loaded when
// absent) and shown with the controller as its owner, so that its widgets send their commands and
// data requests to it. A screen whose file does not load is reported on the error output and the
// controller goes on without one: the battle still starts.
#pragma once

#include "Interface/ItfScreenRef.h"

#include <cstdint>

class CNode;

// Takes the screen `name` into `screen` and shows it for `owner`; 0 when shown, 1 when it did not
// load (already reported).
int32_t OpenControllerScreen(CItfScreenRef& screen, const char* name, const CNode& owner);
