// The battle view: the named battle started by the game's own start, headless or drawn, then
// ticked back to back at the game's highest speed for a number of game hours. On entry it prints
// the entity counts by kind and the garrisons, bridge guardians and paratroopers made, then one
// line a game hour: the tick, the date, the synchronisation checksum of every
// entity in list order and the count of entities (then battles, cells, shots, supplies, the depots
// each side holds, the temporary bridges standing and laid in the hour, each side's battalions
// that moved in the hour, and each side's men lost and battalions surrendered in the hour),
// and one line when the battle ends (how, the winner, the result and the balance). Scripted orders
// (see BattleOrders.h) are submitted through the game when their tick comes, each with a line
// saying so; with the tick trace every tick prints its number and checksum. The lines depend only
// on the battle, the orders and the hours, never on the window or the particles, so two runs
// print the same. Each unit sent on a road march by the orders is a column: each hour line is
// followed by a line a column saying where it stands, how far it still has to its march's end,
// and of the game minutes it was seen on the move since it first reached a road, how many found
// it away from every road. With --look-at the camera then looks down at a map point and prints
// its place. 1 when the battle does not start or the
// orders do not read. With --show-unit it prints where a named unit stands on the map and on
// the screen. With --load the battle is the saved game's and the hours go on from where it
// was saved; with --save-at the game is saved after the asked hour (a failed save is 1). With
// --hover the cursor stands at a screen pixel and, once the map has been drawn, the interface's
// overlay lines about the top click area there are printed (its type and its owner's name).
// When the view ends with units selected (clicks and box selections of --input-script), it prints
// how many, how many markers stand under them and their names. With --play the battle goes on a
// tick a drawn frame, so the orders the script's clicks give are carried out. With --hud the battle
// is shown with the game's HUD: header, minimap, compass, scale gauge, markers, and the camera
// flown by the keys and the mouse; the camera's place is printed once the battle stands and again
// when the view ends. With the program's --online create|join the battle is an online game of two
// through the game server (--server-port): the view creates the game on its battle, or joins the
// first game listed and plays that game's battle, with the synchronisation checksum sent every
// tick; between ticks it waits for the server's turns. With --record NAME the online game's turns
// are recorded as OUTPUT/NAME; with --replay NAME a recording is played back (its battle and side).
// With --side the player plays that side and the computer the other (with --side none the player
// looks on and the computer plays both); with --passive-computer the computer's units decide nothing. Each hour line
// ends with the orders the computer gave in the hour and the places each side holds. With --log-air the air groups'
// state changes, each side's planes lost in the hour and the crates and parachutists still falling are printed too (see
// BattleAir.h). After each hour line come the message log's new lines and the reinforcements that arrived (see
// BattleHistory.h). With --probe-saves the hours are followed by the save probe (see SaveProbe.h).
#pragma once

#include "BattleAir.h"
#include "BattleHistory.h"
#include "BattleOrders.h"
#include "Modes/Mode.h"
#include "SaveProbe.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class CEnt;
class CGame;
class CNetClient;
class CNetQuickStart;

namespace BattleView
{
struct TBattleAsked;
// Reads an --overlay value into `asked`; false for anything but supplies, domination, both, none.
bool ParseOverlay(const std::string& value, TBattleAsked& asked);

// What the command line asks of the view.
struct TBattleAsked
{
    std::string battle;
    float gameHours = 0.0f;
    bool particles = true;
    // --look-at X Y or --look-at PLACE (an entity's name, any case): after the hours, the camera
    // stands 1500 above that map point, set back so that it looks down at it at 50 degrees, and
    // says where it stands.
    bool lookAt = false;
    float lookAtX = 0.0f, lookAtY = 0.0f;
    std::string lookAtPlace;
    // --overlay supplies|domination|both|none: the supply layer and domination view switches set
    // before the first frame (the supply texture rebuilt with them); left as they are without.
    bool overlayAsked = false;
    bool overlaySupplies = false, overlayDomination = false;
    std::string orders; // the scripted orders' file; none when empty
    bool tickTrace = false;
    // --show-unit NAME, given once for each entity: after the hours and the look, where the named
    // entity stands on the map and on the screen.
    std::vector<std::string> showUnits;
    // --start-supplies P: every battalion begins with P percent of its supplies, so that a short
    // run shows units asking for supplies and running dry; below 0 they keep what they start with.
    float startSupplies = -1.0f;
    // --save-at H FILE: the game is saved as SAVED_GAMES/FILE once its game time reaches H hours
    // (at once when a loaded game is already past it); none when the file is empty.
    float saveAtHours = 0.0f;
    std::string saveFile;
    // --load FILE: the battle comes from SAVED_GAMES/FILE instead of its start; the hours then
    // count from the battle's start, so a loaded game prints the hours its save had not reached.
    std::string loadFile;
    // --hover X Y: the cursor stands at that pixel; the second frame prints the interface
    // overlay's lines about the top click area under it, and every frame draws the overlay.
    bool hover = false;
    int32_t hoverX = 0, hoverY = 0;
    // --play: every drawn frame runs the game's frame with one tick in it, so orders given by
    // --input-script are carried out; at the end the ticks played are printed, and where the
    // --show-unit entity then stands.
    bool play = false;
    // --hud: the battle gets the game's eight HUD controllers (camera, minimap, header, keys,
    // scale gauge, compass, screen markers, chat), as the game mode's battles do.
    bool hud = false;
    // --record NAME: the online game's turns are recorded in OUTPUT/NAME.
    std::string record;
    // --replay NAME: the battle is OUTPUT/NAME's recording, played back.
    std::string replay;
    // --side allies|axis|none: the side the player plays (the other is the computer's); none is
    // SIDE_NEUTRAL, the onlooker of a set-up naming no side, whose computer plays both sides; -1
    // leaves the set-up's side.
    int32_t side = -1;
    // --passive-computer: the computer's units decide nothing (they only answer fire).
    bool passiveComputer = false;
    // --log-air: the air groups' state changes as they happen and the planes lost each hour.
    bool logAir = false;
    // --setup-speed: the game runs at the speed the set-up asks for (by default the automatic
    // one, slowing at contact); without it a new battle runs at a fixed x8, 0.4 game seconds a
    // tick, the speed the scripted order files count their ticks at.
    bool setupSpeed = false;
    // --probe-saves LIST AHEAD: after the hours, the save probe (see SaveProbe.h).
    bool probeAsked = false;
    TProbeAsked probe;
};
// Reads a --side value into `asked`; false for anything but allies, axis or none (an onlooker).
bool ParseSide(const std::string& value, TBattleAsked& asked);
} // namespace BattleView

class CBattleView final : public CMode
{
public:
    explicit CBattleView(BattleView::TBattleAsked asked);
    ~CBattleView() override;
    // Starts the battle, prints the counts and runs the hours.
    int Init() override;
    // The game's own frame: with --play its tick is due at once (one tick a frame), otherwise it
    // runs as a frame before the next tick, so the looks follow the camera as a paused game's do.
    void Update() override;
    // The graphic world follows the camera (terrain, add-ons, visuals) before it is drawn.
    void PreRender() override;
    // Draws the battle's graphic world as the last tick left it.
    void Render() override;
    // The HUD's controllers that follow the view (the screen markers) hear of each camera move.
    void OnCameraUpdate() override;
    // The network events of an online start.
    void ProcessMessage(TNodeMsg& msg) override;
    void Exit() override;

private:
    // Ticks until the game time has gone `hours` game hours further, one line an hour.
    void RunHours(float hours);
    void PrintHour();
    // Men each side's battalions have lost in the battle so far (their maximum less their men),
    // and how many of its battalions gave themselves up under fire.
    static void CountMenLost(int64_t (&lost)[2], int64_t (&surrendered)[2]);
    // How many of each side's battalions in play stand elsewhere than at the last count (those
    // first seen now are not counted); every battalion's place is kept for the next count.
    std::array<uint32_t, 2> CountMoved();
    // The battalions of each side that the world's last contact check found in an enemy's reach
    // (the check a loaded game makes again, so a loaded game counts as the unbroken one).
    std::array<uint32_t, 2> CountContacts();
    // The hour line's men lost and battalions surrendered by each side since the last hour line
    // (or since the run began).
    void PrintMenLost();
    // --overlay: the two view switches set and the supply texture and road icons rebuilt with them.
    void ApplyOverlayAsked();
    // The hour line's supplies per side; the network's hand-out counters start again.
    static void PrintSupplies();
    // " depots held allies A axis B": the supply depots each side holds; then the depots along the
    // long roads, their stock and their hand-outs of the last hour.
    static void PrintDepots();
    // "road depots N outside the area M at X Y ...": the depots along the long roads at the start.
    static void PrintRoadDepots();
    // The hour line's bridges and bunkers blown and repaired and mine hits in the hour, and the
    // bridges down at its end.
    static void PrintStructures();
    // The hour line's computer: the orders it gave since the last hour line by command name (its
    // counters start again), how many places each side holds and each side's mood (1 defensive
    // .. 9 offensive).
    static void PrintComputer();
    // --passive-computer on the running world's strategic brain.
    void ApplyPassiveComputer() const;
    // The hour line's count of temporary bridges standing, and of those laid in the hour.
    static void PrintTempBridges();
    // " explorers out N" and where each explorer in play stands.
    static void PrintExplorers();
    // Stands the camera over the asked point or place and prints where it stands; 1 when no
    // entity has the asked place's name.
    int LookAtAsked() const;
    // Prints where the entity asked by --show-unit stands and the pixel it shows at ("screen
    // none" behind the camera); 1 when no entity has its name.
    int ShowUnitsAsked() const;
    void ApplyStartSupplies();
    int ShowUnit(const std::string& name) const;
    // The entity of a name (any case), or null.
    const CEnt* Named(const std::string& name) const;
    // Starts the asked battle, or loads the asked saved game; 0, or 1 with a line saying why.
    int StartOrLoad();
    // Starts the session the battle runs in: local, a replay, or an online game reached through
    // the game server; 0, or 1 with a line saying why.
    int StartSession();
    // Connects, creates or joins, and waits until the server starts the game; 0 or 1.
    int StartOnlineGame();
    // Online: waits until the server's turn for the next tick has come; false (with a line) when
    // the connection ended or the other player left first.
    bool WaitForTurn();
    bool Online() const;
    // Saves the game once its time has reached the asked hour; false when the save failed.
    bool SaveWhenDue();
    // Submits the scripted orders whose tick the game has reached.
    void SubmitDueOrders();
    // One tick of an hours run or a save probe, then the looks as the frame after it shows them.
    void TickWithLooks(float now);
    // The probe's hold on the view: a new start of the battle, its ticks and its orders.
    BattleView::TProbeDriver ProbeDriver();
    // A new game of the battle from its start, as Init made the first; false when it does not start.
    bool RestartBattle();
    // The line of the battle's end, once, in the tick it ends.
    void PrintResultOnce();
    // Once a game minute: each column that moved since the last look is found on a road or not.
    void LookAtColumns();
    void PrintColumns() const;
    // Keeps the cursor at the asked pixel; prints the overlay's lines once the map was drawn.
    void HoverAsked();
    // "selected N markers M: name, name ..." when units are selected.
    void PrintSelection() const;
    // With the HUD: "camera jumps to X Y at frame N" when the camera moved farther in one frame
    // than its keys, drags and wheel take it (the minimap's click, a group recalled).
    void PrintCameraJump();
    // With --hud: "camera WHEN X Y Z yaw DEG" (where the camera stands and faces), so that a
    // script's moves of the camera can be seen.
    static void PrintCamera(const char* when);

    // A unit on a road march: where the march ends and how it has kept to the roads so far.
    struct TColumn
    {
        uint32_t id = 0;
        std::string name;
        float endX = 0.0f, endY = 0.0f;
        float lastX = 0.0f, lastY = 0.0f;
        bool reachedRoad = false;
        uint32_t moving = 0, offRoad = 0;
    };

    BattleView::TBattleAsked m_asked;
    std::vector<BattleView::TScriptedOrder> m_orders;
    size_t m_nextOrder = 0;
    // The session's client: the view's own for a local battle, the program's otherwise (its
    // socket notifications and frames reach the program's client).
    std::unique_ptr<CNetClient> m_ownLink;
    CNetClient* m_link = nullptr;
    CNetQuickStart* m_quick = nullptr;
    std::unique_ptr<CGame> m_game;
    bool m_resultPrinted = false;
    bool m_saved = false;
    bool m_saveFailed = false;
    bool m_hoverPrinted = false;
    uint32_t m_ticksPlayed = 0;
    std::vector<TColumn> m_columns;
    // The groups the orders moved, for the hour line.
    std::vector<int32_t> m_groups;
    BattleView::CAirLog m_air;
    std::unique_ptr<BattleView::CSaveProbe> m_probe;
    // The probe's runs give the scripted orders without a line each, and count their own time.
    bool m_quietOrders = false;
    float m_probeNow = 0.0f;
    BattleView::CHistoryLog m_history;
    bool m_cameraSeen = false;
    float m_cameraX = 0.0f, m_cameraY = 0.0f;
    int64_t m_menLostBefore[2] = {0, 0};
    // Where each battalion stood at the last count of those that moved, by entity id.
    std::unordered_map<uint32_t, std::pair<float, float>> m_battalionPlaces;
    int64_t m_surrenderedBefore[2] = {0, 0};
};
