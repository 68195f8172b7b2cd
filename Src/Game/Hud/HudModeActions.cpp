/*
 * Defines the HUD's pointer to the game mode, initially null.
 */
#include "Game/Hud/HudModeActions.h"

IHudModeActions* g_pHudModeActions = nullptr;
