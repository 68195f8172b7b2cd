// The stage the looks' benchmarks stand on: the game's three aspect files written into a folder
// of their own (the working folder while the stage lives), an Allied player's set-up, the running
// game that reads the aspects, and a recording graphic world under a camera 30 km over the middle
// of a 400 km map. Started() says whether all of it started; the folder goes with the stage.
#pragma once

#include "../Tests/Game/IdleLink.h"
#include "Base/Setup.h"
#include "CommandListDevice.h"
#include "Game/Game.h"
#include "Graphics/Camera.h"
#include "Graphics/World/GRWorld.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

struct TLooksStage
{
    static constexpr float kMapSide = 400000.0f;

    // The three aspect files' texts; `name` names the folder.
    TLooksStage(const char* name, const char* generic, const char* units, const char* groups)
    {
        folder = std::filesystem::temp_directory_path() / (std::string(name) + "-" + std::to_string(getpid()));
        WriteFile(folder / "DATA/SCRIPTS/ASPECTS/ASP_Generic.dtb", generic);
        WriteFile(folder / "DATA/SCRIPTS/ASPECTS/ASP_Units.dtb", units);
        WriteFile(folder / "DATA/SCRIPTS/ASPECTS/ASP_Units_Groups.dtb", groups);
        previousFolder = std::filesystem::current_path();
        std::filesystem::current_path(folder);
        g_pSetup = &setup;
        setup.profile.localSide = SIDE_ALLIES;
        game = std::make_unique<CGame>(setup, link);
        TCameraHooks hooks;
        hooks.mapRect = [](TRectF& rect)
        {
            rect = {0.0f, 0.0f, kMapSide, kMapSide};
            return true;
        };
        camera.Init(setup.camera, std::move(hooks));
        camera.SetFromVectors({kMapSide / 2, kMapSide / 2, 30000.0f}, {0.0f, 0.0f, -1.0f}, {1.0f, 0.0f, 0.0f},
                              {0.0f, 1.0f, 0.0f});
        graphics = std::make_unique<CGRWorld>(device, camera, setup);
        started = game->StartAspects() == 0 && graphics->Init() == 0;
    }
    ~TLooksStage()
    {
        graphics.reset();
        game.reset();
        g_pSetup = nullptr;
        std::filesystem::current_path(previousFolder);
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    TLooksStage(const TLooksStage&) = delete;
    TLooksStage& operator=(const TLooksStage&) = delete;

    bool Started() const { return started; }

    static void WriteFile(const std::filesystem::path& path, const char* text)
    {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }

    std::filesystem::path folder, previousFolder;
    CSetup setup;
    TestSupport::CIdleLink link;
    std::unique_ptr<CGame> game;
    CCommandListDevice device;
    CCamera camera;
    std::unique_ptr<CGRWorld> graphics;
    bool started = false;
};
