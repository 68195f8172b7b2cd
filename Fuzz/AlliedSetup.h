// The set-up the brain and entity fuzz targets run under: the name tables read and a set-up of
// the process whose local player plays the Allies, made once.
#pragma once

#include "Base/NameTables.h"
#include "Base/Setup.h"

inline void UseAlliedSetup()
{
    static CSetup setup;
    static const bool ready = []
    {
        InitNameTables();
        setup.profile.localSide = SIDE_ALLIES;
        g_pSetup = &setup;
        return true;
    }();
    (void)ready;
}
