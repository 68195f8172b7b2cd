// A shipped battle started as the battle view starts it, for the benchmarks that play or draw a
// whole battle: the build's run folder linked into a temporary folder, the string and unit tables
// read as the program reads them, the player on the Allies' side, and the game's own local
// session as its turn link, so that the computer's orders come back and execute as in a played
// game. `ready` tells whether the battle started; `error` says why not.
#pragma once

#include "Base/NameTables.h"
#include "Base/Setup.h"
#include "Base/StringTables.h"
#include "Game/DataTables.h"
#include "Game/Game.h"
#include "Game/TimeZoomCtrl.h"
#include "Net/NetClient.h"
#include "ScopedRegistry.h"
#include "ShippedPack.h"
#include "TestSupport.h"

#include <cstdio>
#include <memory>
#include <string>

class CGRWorldDevice;

class CLocalBattle
{
public:
    // `speed` above 0 fixes the game speed at it; `device`, when given, is the device the battle's
    // graphic world draws on.
    explicit CLocalBattle(const char* battle, float speed = 0.0f, CGRWorldDevice* device = nullptr)
    {
        TestSupport::LinkRunFolderData(folder.Path());
        if (pack.Open(error) != 0)
            return;
        InitNameTables();
        g_pSetup = &setup;
        if (strings.LoadTranslatedStrings() != 0 || strings.LoadStringsDtb() != 0)
        {
            error = "the string tables do not read";
            return;
        }
        g_pStringTables = &strings;
        if (CDataTables::Init() != 0)
        {
            error = "the unit tables do not read";
            return;
        }
        tablesRead = true;
        setup.profile.localSide = SIDE_ALLIES;
        if (speed > 0.0f)
        {
            setup.profile.timeZoomMode = SPEED_FIXED;
            setup.profile.fixedTimeZoom = speed;
        }
        std::snprintf(setup.dev.battleFile, sizeof setup.dev.battleFile, "%s", battle);
        std::snprintf(setup.battleText, sizeof setup.battleText, "%s", battle);
        if (link.StartLocal() != 0)
        {
            error = "the local session does not start";
            return;
        }
        game = std::make_unique<CGame>(setup, link);
        if (device)
            game->UseWorldDevice(device);
        ready = game->Start() == 0 && (!device || game->GRWorld());
        if (!ready)
            error = "the battle did not start: " + game->StartError();
    }

    ~CLocalBattle()
    {
        game.reset();
        g_pStringTables = nullptr;
        if (tablesRead)
            CDataTables::Release();
    }

    TestSupport::CTempFolder folder;
    TestSupport::CScopedWorkingFolder working{folder.Path()};
    TestSupport::CScopedRegistry ids;
    TestSupport::CShippedPack pack;
    CSetup setup;
    CStringTables strings;
    CNetClient link;
    std::unique_ptr<CGame> game;
    bool ready = false;
    bool tablesRead = false;
    std::string error;
};
