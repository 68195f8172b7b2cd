// The battle view's save probe (--probe-saves LIST AHEAD): does a loaded game go on exactly as the
// game that was never saved? In the view's own run of the hours the probe notes when each asked
// event first happens. Then the battle is started again, keeps every tick's world checksum and is
// saved at every tick of a window around each event (from two ticks before it to right after it),
// and once more AHEAD ticks after each of those. Each window save is loaded and played AHEAD ticks
// with the same scripted orders: every tick's checksum must equal the second run's, and the game it
// reaches, saved, must equal the second run's save of that tick byte for byte. (The second run is
// the reference, not the first: a battle started again gets new entity ids, which the checksum
// holds.) A save is taken where the player's would be: after the frame's orders were given, before
// the next tick. One line a save says how it went; the last line counts the saves that went on
// identically.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

class CGame;
class CGameWorld;

namespace BattleView
{
// What a window is centred on: a tick, or the first tick at or after it in which an order was
// carried out, a supply request served, a supply delivery arrived, the domination grid updated, an
// air group took off, or a bridge or bunker was blown or repaired or a mine hit a unit.
enum EProbeEvent : int32_t
{
    PROBE_TICK,
    PROBE_ORDER,
    PROBE_REQUEST,
    PROBE_DELIVERY,
    PROBE_DOMINATION,
    PROBE_LAUNCH,
    PROBE_STRUCTURE,
    PROBE_EVENT_COUNT
};

struct TProbeWindow
{
    EProbeEvent event = PROBE_TICK;
    uint32_t from = 0;
    // The tick the event happened in, once the reference run met it.
    uint32_t eventTick = 0;
    bool found = false;
};

struct TProbeAsked
{
    std::vector<TProbeWindow> windows;
    uint32_t ahead = 0;
};

// Reads LIST (comma-separated EVENT[@TICK] or TICK; events: order, request, delivery, domination,
// launch, structure) and AHEAD (ticks, 1 to 100000) into `asked`; false with `error` saying what is wrong.
bool ParseProbe(const std::string& list, const std::string& ahead, TProbeAsked& asked, std::string& error);

// The view's part in the probe: its game, a new start of the battle, the orders of the script.
struct TProbeDriver
{
    // Starts the battle again from its beginning as the view started it; false when it does not.
    std::function<bool()> restart;
    // Gives the scripted orders whose tick has come (quietly).
    std::function<void()> submitOrders;
    // Runs one tick.
    std::function<void()> tick;
    // After a load at tick T: the script's orders of ticks up to T were given before the save.
    std::function<void(uint32_t)> ordersGivenThrough;
    std::function<CGame*()> game;
};

class CSaveProbe
{
public:
    CSaveProbe(TProbeAsked asked, TProbeDriver driver);
    // After each tick of the view's run of the hours.
    void AfterFirstRunTick(const CGame& game);
    // Everything after the reference run; 0 when every loaded game went on identically.
    int Finish();

private:
    // Notes the asked events that happened in the tick.
    void FindEvents(const CGameWorld& world, uint32_t tick);
    // The second run, saving at the window ticks and at those ticks + ahead; false (with a line)
    // when it does not follow the reference.
    bool SaveWindows();
    // Loads the save of tick `at`, plays it on and prints its line; true when identical.
    bool ProbeSave(uint32_t at);
    static std::string SaveName(const char* kind, uint32_t tick);

    TProbeAsked m_asked;
    TProbeDriver m_driver;
    // The last tick of the view's run.
    uint32_t m_reached = 0;
    // The second run's checksum after each tick, by tick.
    std::vector<uint32_t> m_sums;
    std::set<uint32_t> m_saveTicks;
    // What the events were last seen as.
    uint32_t m_orders = 0;
    uint32_t m_served = 0;
    uint32_t m_dominationUpdates = 0;
    uint32_t m_structureEvents = 0;
    std::map<int32_t, int32_t> m_seen;
};
} // namespace BattleView
