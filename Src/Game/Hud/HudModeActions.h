// What the battle's HUD asks of the game mode that runs the battle: whether keys act now, whether
// this is a network game, and the save, load, quit and score windows the keys and the header
// open. The game mode publishes itself as g_pHudModeActions while it lives; without one (the
// developer viewer, tests) the keys and buttons that need the mode do nothing.
#pragma once

class IHudModeActions
{
public:
    virtual ~IHudModeActions() = default;
    // Whether the in-game keys act: no question window or pop-up screen is open.
    virtual bool KeysEnabled() const = 0;
    // Whether the battle is a network game (game type 1 or 2).
    virtual bool NetworkGame() const = 0;
    // Whether the mode may quick-save now (no pop-up screen is shown).
    virtual bool MayQuickSaveNow() = 0;
    // Asks the quit question (the interface command QUIT to the mode).
    virtual void AskQuit() = 0;
    // Opens the save/load screen (refused online, under a window or another pop-up).
    virtual void OpenSaveLoadWindow() = 0;
    // Opens the score detail screen.
    virtual void OpenScoreDetail() = 0;
    // Schedules the load of the quick save.
    virtual void QuickLoad() = 0;
    // Schedules a quick save for the end of this frame; false when refused.
    virtual bool RequestQuickSave() = 0;
    // Whether a save is already scheduled for the end of this frame.
    virtual bool SavePending() const = 0;
    // Whether the save/load screen is open.
    virtual bool InSaveLoadWindow() const = 0;
};

// The game mode running the battle, or null.
extern IHudModeActions* g_pHudModeActions;
