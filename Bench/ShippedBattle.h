// A shipped battle started by the game for a benchmark: the build's run folder linked into a
// temporary folder (its pack the process's), the player on the Allies' side and the battle file
// named in the developer set-up, optionally with the weather switched off. `ready` tells whether
// the battle started; `error` says why not.
#pragma once

#include "Base/NameTables.h"
#include "Base/Setup.h"
#include "Game/Game.h"
#include "IdleLink.h"
#include "ScopedRegistry.h"
#include "ShippedPack.h"
#include "TestSupport.h"

#include <cstdio>
#include <string>

class CShippedBattle
{
public:
    explicit CShippedBattle(const char* battle, bool weather = true)
    {
        TestSupport::LinkRunFolderData(folder.Path());
        std::string why;
        if (pack.Open(why) != 0)
        {
            error = why;
            return;
        }
        InitNameTables();
        g_pSetup = &setup;
        setup.profile.localSide = SIDE_ALLIES;
        if (!weather)
            setup.dev.useWeather = 0;
        std::snprintf(setup.dev.battleFile, sizeof setup.dev.battleFile, "%s", battle);
        std::snprintf(setup.battleText, sizeof setup.battleText, "%s", battle);
        ready = game.Start() == 0;
        if (!ready)
            error = "the battle did not start: " + game.StartError();
    }

    TestSupport::CTempFolder folder;
    TestSupport::CScopedWorkingFolder working{folder.Path()};
    TestSupport::CScopedRegistry ids;
    TestSupport::CShippedPack pack;
    CSetup setup;
    TestSupport::CIdleLink link;
    CGame game{setup, link};
    bool ready = false;
    std::string error;
};
