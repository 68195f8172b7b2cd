// The running battle: its clocks and calendar date, the orders submitted since the last tick, and
// the fixed tick of 0.05 s of real time that advances the world in lockstep with the session
// behind its turn link. At most one tick runs per frame and a late tick is never caught up.
// Where the program draws (a graphics manager with its camera), the battle also has its graphic
// world, on a world device and over the battle's terrain map, which the game loads at the start
// (a height file that does not load stops the start, naming the file) and hands to the camera
// and to the screen-to-ground pick. Every battle has
// its visualisation manager (view switches read from ./VisFlags.DAT and written back at the stop)
// and its aspects, read from the three aspect files at the start (a file that is missing or holds
// a bad aspect stops the start, naming the file, line and key).
// Orders are the only input: each tick executes the oldest turn's orders (the session has read
// them and refused damaged bundles), handing each command to the brain of the battle world's
// entity it names, and sends the pending orders for a later turn. Owns its orders and its world;
// the game mode owns the game, and the turn link (the network client) outlives it.
#pragma once

#include "Base/Date.h"
#include "Base/Maths.h"
#include "Game/Order.h"
#include "Game/SaveStream.h"
#include "Game/TimeZoomCtrl.h"
#include "Game/TurnLink.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CCamera;
class CAspectMgr;
class CGRWorld;
class CGRWorldDevice;
class CGRWorldDevice3D;
class CLoadingScreen;
class CSaveRecordStream;
class CSaveStream;
class CSetup;
class CGameWorld;
class CTerrainMap;
class CVisualizationMgr;

// The mode manager's clock as one frame of the game sees it.
struct TGameFrameTime
{
    float now = 0.0f;     // real seconds since the program started
    uint32_t frameMs = 0; // real milliseconds of this frame
};

class CGame
{
public:
    // The real seconds between two ticks.
    static constexpr float kTickSeconds = 0.05f;

    // Copies the set-up's start-paused switch; the date starts at its default. The graphic
    // world's build reports to the loading screen when one is given. The view switches write
    // the user's unit-look settings into the set-up.
    CGame(CSetup& setup, CTurnLink& link, CLoadingScreen* loadingScreen = nullptr);
    ~CGame();
    CGame(const CGame&) = delete;
    CGame& operator=(const CGame&) = delete;

    // Builds the battle; 0, or the code the first failing step returned (the date's parse code when
    // the battle's start time does not parse). Started and due for a tick at once, whatever the result.
    int32_t Start();
    // Why the last start failed, for the player; empty when it did not fail or failed on the date.
    const std::string& StartError() const { return m_startError; }
    // Writes the running battle as SAVED_GAMES/<name> (the quick save is "QUICKSAVEGAME.DAT"):
    // the header, the speed control, the view switches, the camera, the clocks, the date, the node
    // registry and the world, between two markers. The file is replaced only when every byte was
    // written; 0, or 1 (an earlier saved game of that name kept) when the battle is not prepared
    // or a write failed. Call it between frames, never inside a tick.
    int32_t Save(const char* name);
    // Rebuilds the battle from SAVED_GAMES/<name>. The header and the battle file it names are
    // checked first: when either cannot be read the running battle stays as it was and 1 is
    // returned. Otherwise the battle is torn down and read back section by section; a damaged
    // section stops the load, leaves no battle and gives 1. LoadError() says why.
    int32_t Load(const char* name);
    // Why the last load failed; empty when it did not.
    const std::string& LoadError() const { return m_loadError; }
    // Tears the battle down and deletes the orders still pending; harmless twice.
    void Stop();
    // The per-frame operation, the one place that orders the battle's frame: the view criteria
    // from the camera, the graphic world's timed visuals, clocks, one tick when it is due, the
    // game is not paused and the session holds a turn bundle, then (tick or not) the panels,
    // every entity's looks, the division labels and supplier icons, the overlays anchored over the
    // map and the cursor's shape. The developer viewer's battle runs its frames through it too.
    void Frame(const TGameFrameTime& clock);
    // Hands a new order to the game, which owns it from then on; it goes out with the next tick.
    void SubmitOrder(std::unique_ptr<TOrder> order);

    // Steps of Frame and Tick.
    void UpdateClocks(uint32_t frameMs);
    void Tick(float now);
    // Hands the game's clocks to the graphic world's visuals (particles, decals, markers).
    void PublishWorldClock() const;
    // Every entity's looks show what the last tick left as the camera and the view's switches
    // now show it (visibility, fades, zoom scale, places, frame hooks, the radius circles), a
    // corpse's as well (but for circles). Changes nothing the simulation reads.
    void UpdateLooks() const;
    void ExecuteOrders();
    void SendSyncCheck();
    // The short synchronisation sum over the battle world's entities, in list order.
    uint32_t WorldChecksum() const;
    // Writes the hour line to the game's log (standard error when no log file is open):
    // "CGame: hour N at tick T (HH:MM) checksum XXXXXXXX", N the whole game hours since the
    // battle's start. The tick that completes an hour writes it, so every peer of an online game
    // and every replay of its recording write the same lines.
    void LogHour() const;

    // Draws the battle's graphic world on `device` (kept by the caller for the game's life) in
    // place of a device of the game's own: the benchmarks measure the frame on a device that
    // records its draws. Set before Start or Load.
    void UseWorldDevice(CGRWorldDevice* device) { m_givenDevice = device; }
    // Whether a start or load makes the battle's HUD controllers (the game mode's battles do; the
    // developer viewer's only when asked). Set before Start or Load.
    void SetHud(bool on) { m_hud = on ? 1 : 0; }
    bool Hud() const { return m_hud != 0; }
    void SetPaused(bool on) { m_paused = on ? 1 : 0; }
    bool Paused() const { return m_paused != 0; }
    uint32_t TickCount() const { return m_tick; }
    // Writes the units' report (where the units stand, the selection, the camera) on standard
    // output while a battle runs; nothing otherwise.
    void ReportUnits() const;
    // A developer's shortcut for scripted runs of a local game: the living battalion named `name`
    // gives itself up as if its will broke under fire; false when the battle has none of that
    // name, or runs online, where the peers would part ways.
    bool BreakUnit(std::string_view name) const;
    // A game against the computer (or its replay): the other side's units are the computer's.
    bool LocalGame() const { return m_link.IsLocalGame(); }
    // Online, or the replay of an online game: the world computes as the network game did.
    bool NetworkGame() const { return m_link.NetworkGame(); }
    // The session's single-player flag (local games and replays): the chat stays closed.
    bool SinglePlayer() const { return m_link.SinglePlayer(); }
    float GameTime() const { return m_gameTime; }
    float LastStep() const { return m_lastStep; }
    float NextTickTime() const { return m_nextTickTime; }
    const TDate& Date() const { return m_date; }
    TDate& Date() { return m_date; }
    bool Started() const { return m_started != 0; }
    size_t PendingOrders() const { return m_pendingOrders.size(); }
    // The orders submitted since the last tick, oldest first.
    const TOrderList& PendingOrderList() const { return m_pendingOrders; }
    // The game speed control; null before the start and after the stop.
    CTimeZoomCtrl* Speed() const { return m_speed.get(); }
    // The local player's session slot in a network game (breaks it orders carry it); -1 in a
    // local game.
    int32_t LocalPlayerSlot() const { return m_link.IsLocalGame() ? -1 : m_link.LocalPlayerSlot(); }
    // The battle's terrain map; null before the start and after the stop.
    CTerrainMap* TerrainMap() const;
    CGameWorld* GameWorld() const { return m_gameWorld.get(); }
    // The battle's graphic world; null where the program does not draw.
    CGRWorld* GRWorld() const { return m_grWorld.get(); }
    // The battle's view switches and order visuals; null before the start and after the stop.
    CVisualizationMgr* Visualization() const { return m_vis.get(); }
    // The battle's aspects, looked up by name by whoever makes visuals; null before the start
    // and after the stop.
    const CAspectMgr* Aspects() const { return m_aspects.get(); }
    // The start's aspects: the three files in order; 1 naming the first failure (tools and
    // tests that show looks without a battle read them alone).
    int32_t StartAspects();
    uint32_t FrameRealMs() const { return m_frameRealMs; }
    uint32_t TotalRealMs() const { return m_totalRealMs; }
    float TotalRealS() const { return m_totalRealS; }
    float LastTickRealS() const { return m_lastTickRealS; }
    uint32_t FrameGameMs() const { return m_frameGameMs; }
    uint32_t TotalGameMs() const { return m_totalGameMs; }
    float TotalGameS() const { return m_totalGameS; }

private:
    void Execute(TOrder& order);
    // Opens a saved game and checks its header and its battle file; 0 when it can be loaded.
    int32_t CheckSavedGame(const char* name, CSaveStream& stream);
    // The load's twelve clock values and the date; the local session restarts at the loaded tick.
    int32_t LoadClocks(CSaveStream& stream, CSaveRecordStream& record);
    // The HUD controllers of the interface manager, when the game has a HUD; 0 or the first
    // controller's failure.
    int32_t CreateHud() const;
    void DestroyHud() const;
    // The load's node registry and world sections.
    int32_t LoadWorld(CSaveStream& stream, CSaveRecordStream& record);
    // The section a saved game ends with: what the game carries from one tick to the next that
    // the sections before leave out (the orders on their way, the order counter, the domination
    // counts, the last tick's score), closed by the tag that says which version of the game
    // wrote the file.
    void SaveCarryOver(CSaveStream& stream) const;
    // Reads it back and hands the orders to the session and the next tick; 0, or 1 when damaged.
    int32_t LoadCarryOver(CSaveStream& stream);
    // Takes down the graphic world and gives the camera and the pick back their former map.
    void ReleaseGraphicWorld();
    // The start's terrain map: every tile read from its height file; 1 naming the first file that
    // is missing or short.
    int32_t StartGameWorld();
    // The start's population of the world: its entities from the battle and the map; a failure
    // the world names (a map object without its script ...) becomes the start's error, said on
    // the error stream.
    int32_t PopulateGameWorld();
    // A new visualisation manager for the battle, its unit-looks hook set to refresh every
    // entity's representations.
    void MakeVisualization();
    // The start's graphic world: the map handed to the camera and the pick, the world built on the
    // given device or one of the game's own; 0 where nothing is drawn, else Init's result.
    int32_t StartGraphicWorld();
    // The camera and the pick get back the map hooks they had before the start.
    void RestoreCameraMap();
    // The start view opens on the local side's battalions (unless the set-up places the camera).
    void FrameStartViewOnPlayer();

    CSetup& m_setup;
    CTurnLink& m_link;
    uint8_t m_paused = 0;
    uint32_t m_tick = 0;
    float m_gameTime = 0.0f;
    float m_nextTickTime = 0.0f;
    TDate m_date;
    float m_lastStep = 0.0f;
    TOrderList m_pendingOrders;
    std::unique_ptr<CVisualizationMgr> m_vis;
    std::unique_ptr<CAspectMgr> m_aspects;
    std::unique_ptr<CTimeZoomCtrl> m_speed;
    CLoadingScreen* m_loadingScreen = nullptr;
    std::unique_ptr<CGameWorld> m_gameWorld;
    std::string m_startError;
    std::string m_loadError;
    CCamera* m_camera = nullptr; // whose map hooks the start replaced
    std::function<bool(TRectF&)> m_previousMapRect;
    std::function<float(float, float)> m_previousGroundHeight;
    std::function<bool(const TVec3&, const TVec3&, TVec3&)> m_previousRayTest;
    std::unique_ptr<CGRWorldDevice3D> m_grDevice;
    CGRWorldDevice* m_givenDevice = nullptr; // the caller's device for the graphic world, if any
    std::unique_ptr<CGRWorld> m_grWorld;
    uint32_t m_frameRealMs = 0;
    float m_frameRealS = 0.0f;
    uint32_t m_totalRealMs = 0;
    float m_totalRealS = 0.0f;
    float m_lastTickRealS = 0.0f;
    uint32_t m_frameGameMs = 0;
    float m_frameGameS = 0.0f;
    uint32_t m_totalGameMs = 0;
    float m_totalGameS = 0.0f;
    uint8_t m_started = 0;
    uint8_t m_hud = 0;
};

// One row of the saved-games list: the file's last-write time, the battle and side of its header
// and the save's name.
struct TSavedGameRow
{
    int32_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    std::string battle; // the battle file's name without its extension
    std::string side;   // the side's translated name, "<INVALID>" for none
    std::string name;   // the file's name without its extension
};

// "%4d-%2d-%2d  %2d:%2d:%2d  (%s %s)  %s": the date and time padded with blanks, then the battle
// and side in parentheses and the save's name.
std::string FormatSavedGameRow(const TSavedGameRow& row);
// The rows of every SAVED_GAMES/*.DAT, the game written last first (games written in the same
// second by their file names); a file whose header cannot be read still gets a row, with no
// battle and the side "<INVALID>". With `files`, each row's file name (".DAT" included) goes
// there at the same index. The load screens show this order and the quick start loads its first.
void ListSavedGames(std::vector<std::string>& rows, std::vector<std::string>* files = nullptr);

// The tag and version that end a saved game of this version of the game, "VMCO" and the save
// layout; a file that does not end with the tag and a layout from the oldest that still loads on
// was written by an earlier one, whose saves miss what the game carries from one tick to the next.
inline constexpr uint32_t kCarryOverTag = 0x4F434D56u;
inline constexpr uint32_t kCarryOverVersion = kSaveLayoutVersion;

// Opens SAVED_GAMES/<name> for reading and checks its header, that this version of the game wrote
// it, and the battle file it names (in "DATA/WORLD/", packed or loose); 0 when it can be loaded,
// else 1 with `error` saying why.
int32_t CheckSavedGameFile(const char* name, CSaveStream& stream, std::string& error);

// The running game; null outside a battle.
extern CGame* g_pGame;

// Submits an order to the running game; without one the order is dropped.
void SubmitOrder(std::unique_ptr<TOrder> order);
// The running game's tick counter; 0 outside a battle.
uint32_t CurrentGameTick();
