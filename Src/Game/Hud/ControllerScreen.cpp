/*
 * Acquires a named screen and shows it under its owner's id, or logs the failure and returns 1.
 */
#include "Game/Hud/ControllerScreen.h"

#include "Base/Node.h"

#include <cstdio>

int32_t OpenControllerScreen(CItfScreenRef& screen, const char* name, const CNode& owner)
{
    if (screen.Acquire(name) != 0)
    {
        std::fprintf(stderr, "The %s screen is not shown: %s\n", name, screen.LastError().c_str());
        return 1;
    }
    screen.Show(owner.Id());
    return 0;
}
