// Stand-in for the set-up object until it lands: the values start-up, the window and the mode
// manager read of it, at their defaults (a 1280 x 720 window, the splash screen first, every
// checksummed switch off). Created and deleted by the set-up step of start-up; read-only after.
#pragma once

#include "Base/ModeNames.h"

#include <cstdint>
#include <string>

struct TSetupPlaceholder
{
    int32_t windowWidth = 1280;
    int32_t windowHeight = 720;
    uint8_t fullScreen = 0;
    int32_t startMode = MODE_SPLASH;

    // The rule switches that two players must share, in the order the data checksum adds them.
    uint8_t timeOutsSwitch = 0;
    uint8_t enemyFog = 0;
    uint8_t canControlEnemies = 0;
    uint8_t startPaused = 0;
    uint8_t factionFrontier = 0;
    uint8_t defaultSupplies = 0;
    uint8_t limitTimeZoom = 0;
    uint8_t canAddBridgeGuardians = 0;
    uint8_t createTerrainAttrFile = 0;
    uint32_t createTerrainAttrBitmap = 0;
    uint8_t createTerrainTexGroups = 0;
    uint8_t createFinalTerrainFiles = 0;
    uint8_t createForestsFile = 0;
    uint8_t createGrTerrainVertsFile = 0;
    uint8_t createRoadsExFile = 0;
    uint32_t checkSync = 2; // "NO"
};

// The set-up values of the running program; null until start-up creates them.
extern TSetupPlaceholder* g_pSetupPlaceholder;

// Start-up step: creates the default values; fails, naming the file, when the data holds no
// DATA/SETUP/Setup.DTB.
int StartSetupPlaceholder(std::string& reason);
void StopSetupPlaceholder();
