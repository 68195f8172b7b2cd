/*
 * Tests whether loading a save changes how the battle goes on, by comparing a loaded game with one
 * that kept running. ParseProbe turns the request into windows, AfterFirstRunTick fills in the
 * tick of each window's event, and Finish, called once that run is over, does the rest. It
 * collects the ticks to save in m_saveTicks, has SaveWindows replay the battle to fill m_sums and
 * write the files, then has ProbeSave load each save and check it against both. Each step reads
 * what the one before left in those members, so their order is fixed.
 */
#include "SaveProbe.h"

#include "Game/Ent/Brain/BR_AirGroup.h"
#include "Game/Ent/Brain/BR_Structure.h"
#include "Game/Ent/Ent.h"
#include "Game/Ent/GE_Battalion.h"
#include "Game/Game.h"
#include "Game/GameWorld.h"
#include "Game/Logistics/SupplyNetwork.h"
#include "Game/Order.h"
#include "Platform/LooseFiles.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace BattleView
{
namespace
{
// A window's saves: from this many ticks before its event to the save right after it.
constexpr uint32_t kWindowBefore = 2;
constexpr uint32_t kMaxAhead = 100000;

struct TEventName
{
    const char* name;
    EProbeEvent event;
};
constexpr TEventName kEventNames[] = {{"order", PROBE_ORDER},       {"request", PROBE_REQUEST},
                                      {"delivery", PROBE_DELIVERY}, {"domination", PROBE_DOMINATION},
                                      {"launch", PROBE_LAUNCH},     {"structure", PROBE_STRUCTURE}};

const char* EventName(EProbeEvent event)
{
    for (const TEventName& named : kEventNames)
        if (named.event == event)
            return named.name;
    return "tick";
}

bool ParseTicks(std::string_view text, uint32_t& out, uint32_t most)
{
    // The number must fill the whole text: "12a" stops at the a and is refused, as are an empty
    // text, a sign and a value past 32 bits. When the answer is false, out may already hold a
    // number above the limit.
    const char* end = text.data() + text.size();
    const auto [rest, error] = std::from_chars(text.data(), end, out);
    return error == std::errc() && rest == end && !text.empty() && out <= most;
}

std::string ReadWhole(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string SavedPath(const std::string& name)
{
    return Platform::ResolveLoosePath("SAVED_GAMES/" + name);
}

constexpr size_t kSame = SIZE_MAX;

// The first byte at which two files differ (the shorter one's length when one is the start of the
// other); kSame when they are alike.
size_t FirstDifference(const std::string& a, const std::string& b)
{
    const std::string mine = ReadWhole(a);
    const std::string theirs = ReadWhole(b);
    // The four-iterator form stops at the end of the shorter file: "abc" against "abcd" leaves x
    // at its end but not y, which gives 3, the shorter length.
    const auto [x, y] = std::mismatch(mine.begin(), mine.end(), theirs.begin(), theirs.end());
    return x == mine.end() && y == theirs.end() ? kSame : static_cast<size_t>(x - mine.begin());
}
} // namespace

bool ParseProbe(const std::string& list, const std::string& ahead, TProbeAsked& asked, std::string& error)
{
    asked = TProbeAsked{};
    if (!ParseTicks(ahead, asked.ahead, kMaxAhead) || asked.ahead == 0)
    {
        error = "the ticks each loaded game plays must be a number from 1 to 100000";
        return false;
    }
    std::stringstream items(list);
    std::string item;
    while (std::getline(items, item, ','))
    {
        TProbeWindow window;
        // Without an @ the name is the whole item, because substr takes npos as up to the end. So
        // order@500 gives the order event from tick 500, order alone gives it from tick 0, and 500
        // matches no name and is read as a tick.
        const size_t at = item.find('@');
        const std::string name = item.substr(0, at);
        const auto named = std::find_if(std::begin(kEventNames), std::end(kEventNames),
                                        [&](const TEventName& known) { return name == known.name; });
        if (named != std::end(kEventNames))
        {
            window.event = named->event;
            if (at != std::string::npos && !ParseTicks(std::string_view(item).substr(at + 1), window.from, UINT32_MAX))
            {
                error = "\"" + item + "\" gives no tick after its @";
                return false;
            }
        }
        else if (at != std::string::npos || !ParseTicks(item, window.from, UINT32_MAX))
        {
            error = "\"" + item + "\" is neither a tick nor order, request, delivery, domination, launch or structure";
            return false;
        }
        asked.windows.push_back(window);
    }
    if (asked.windows.empty())
    {
        error = "no window was asked";
        return false;
    }
    return true;
}

CSaveProbe::CSaveProbe(TProbeAsked asked, TProbeDriver driver) : m_asked(std::move(asked)), m_driver(std::move(driver))
{
    for (TProbeWindow& window : m_asked.windows)
        if (window.event == PROBE_TICK)
        {
            window.eventTick = window.from;
            window.found = true;
        }
}

void CSaveProbe::AfterFirstRunTick(const CGame& game)
{
    m_reached = game.TickCount();
    if (const CGameWorld* world = game.GameWorld())
        FindEvents(*world, m_reached);
}

void CSaveProbe::FindEvents(const CGameWorld& world, uint32_t tick)
{
    // Each counter is compared with its value after the tick before; a change means the event
    // happened in this tick. The values are taken over on every call, also when no window waits,
    // or an old change would be counted later.
    const uint32_t served = world.supplies ? world.supplies->ServedRequests() : 0;
    const TStructureTally& tally = StructureTally();
    const uint32_t structureEvents =
        tally.bridgesBlown + tally.bridgesRepaired + tally.bunkersBlown + tally.bunkersRepaired + tally.mineHits;
    bool happened[PROBE_EVENT_COUNT] = {};
    happened[PROBE_ORDER] = g_orderSequence != m_orders;
    happened[PROBE_REQUEST] = served != m_served;
    happened[PROBE_DOMINATION] = world.dominationUpdates != m_dominationUpdates;
    happened[PROBE_STRUCTURE] = structureEvents != m_structureEvents;
    m_orders = g_orderSequence;
    m_served = served;
    m_dominationUpdates = world.dominationUpdates;
    m_structureEvents = structureEvents;
    for (const std::unique_ptr<CEnt>& entity : world.entities)
    {
        // State kept per entity id from one tick to the next. The map gives 0 for an entity not
        // met before, so a battalion first seen with nothing pending is no delivery; one going
        // from 1 to 0 is.
        int32_t now = 0;
        if (const auto* unit =
                entity->kind == ENT_BATTALION ? dynamic_cast<const CGE_Battalion*>(entity->gameEntity.get()) : nullptr)
        {
            now = unit->deliveryPending;
            happened[PROBE_DELIVERY] = happened[PROBE_DELIVERY] || (m_seen[entity->Id()] != 0 && now == 0);
        }
        else if (const auto* group =
                     entity->kind == ENT_AIRGROUP ? dynamic_cast<const CBR_AirGroup*>(entity->brain.get()) : nullptr)
        {
            now = group->state;
            happened[PROBE_LAUNCH] =
                happened[PROBE_LAUNCH] ||
                (m_seen[entity->Id()] != CBR_AirGroup::ST_GOING_TO_TARGET && now == CBR_AirGroup::ST_GOING_TO_TARGET);
        }
        else
            continue;
        m_seen[entity->Id()] = now;
    }
    for (TProbeWindow& window : m_asked.windows)
        if (!window.found && tick >= window.from && happened[window.event])
        {
            window.found = true;
            window.eventTick = tick;
        }
}

std::string CSaveProbe::SaveName(const char* kind, uint32_t tick)
{
    // The kind keeps the files of one probe apart: an empty kind at tick 50 gives PROBE_50.DAT,
    // REF_ at 150 gives PROBE_REF_150.DAT.
    return "PROBE_" + std::string(kind) + std::to_string(tick) + ".DAT";
}

int CSaveProbe::Finish()
{
    const uint32_t reached = m_reached;
    for (const TProbeWindow& window : m_asked.windows)
    {
        if (!window.found)
        {
            std::printf("probe: no %s from tick %u in the hours run\n", EventName(window.event), window.from);
            return 1;
        }
        // An event at tick 50 is saved at 48, 49 and 50; one at tick 1 starts at 0, as the
        // unsigned subtraction would wrap below zero.
        const uint32_t first = window.eventTick > kWindowBefore ? window.eventTick - kWindowBefore : 0;
        const uint32_t last = window.eventTick;
        if (last + m_asked.ahead > reached)
        {
            std::printf("probe: the %s window at tick %u ends after the hours run (tick %u)\n", EventName(window.event),
                        window.eventTick, reached);
            return 1;
        }
        std::printf("probe window %s at tick %u: saves %u-%u\n", EventName(window.event), window.eventTick, first,
                    last);
        // A set, so windows that overlap share their saves: 48-50 and 50-52 make five ticks, not
        // six.
        for (uint32_t tick = first; tick <= last; ++tick)
            m_saveTicks.insert(tick);
    }
    std::fflush(stdout);
    if (!SaveWindows())
        return 1;
    uint32_t identical = 0;
    for (uint32_t at : m_saveTicks)
        identical += ProbeSave(at) ? 1 : 0;
    std::printf("probe done: %zu saves, %u identical for %u ticks\n", m_saveTicks.size(), identical, m_asked.ahead);
    std::fflush(stdout);
    if (identical != m_saveTicks.size())
        return 1;
    // All went on alike: the second run's saves are no longer needed. A failed probe keeps every
    // file it compared.
    for (uint32_t at : m_saveTicks)
        std::filesystem::remove(SavedPath(SaveName("REF_", at + m_asked.ahead)));
    return 0;
}

bool CSaveProbe::SaveWindows()
{
    if (!m_driver.restart())
    {
        std::printf("probe: the battle does not start again\n");
        return false;
    }
    // The set is ordered, so its last member is the latest save, and the run must go on past it by
    // the ticks ahead. ParseProbe refuses an empty list and each window adds at least one tick, so
    // there is a last member.
    const uint32_t end = *m_saveTicks.rbegin() + m_asked.ahead;
    m_sums.assign(end + 1, 0);
    for (CGame* game = m_driver.game(); game->TickCount() <= end;)
    {
        const uint32_t tick = game->TickCount();
        m_driver.submitOrders();
        // One tick can be both: with saves at 48 to 50 and 2 ticks ahead, tick 50 is a window save
        // and the reference for 48, and is written under both names. The test against ahead keeps
        // the unsigned subtraction from wrapping.
        const bool window = m_saveTicks.count(tick) != 0;
        const bool reference = tick >= m_asked.ahead && m_saveTicks.count(tick - m_asked.ahead) != 0;
        if ((window && game->Save(SaveName("", tick).c_str()) != 0) ||
            (reference && game->Save(SaveName("REF_", tick).c_str()) != 0))
        {
            std::printf("probe: the game cannot be saved at tick %u\n", tick);
            return false;
        }
        if (tick == end)
            break;
        m_driver.tick();
        // Stored under the tick count reached, so entry 0 is not used and ProbeSave looks up tick
        // + 1 after the same tick.
        m_sums[tick + 1] = game->WorldChecksum();
    }
    return true;
}

bool CSaveProbe::ProbeSave(uint32_t at)
{
    CGame* game = m_driver.game();
    const std::string name = SaveName("", at);
    if (game->Load(name.c_str()) != 0 || game->TickCount() != at)
    {
        std::printf("probe save %u: does not load: %s\n", at, game->LoadError().c_str());
        return false;
    }
    // Must come before the loop below, whose first submitOrders would otherwise give orders again
    // that the save already holds.
    m_driver.ordersGivenThrough(at);
    const uint32_t end = at + m_asked.ahead;
    // The loaded game plays on to the end even after a divergence, so that the saves at the end
    // say where the two games differ.
    uint32_t diverged = 0;
    for (uint32_t tick = at;; ++tick)
    {
        // The same steps in the same order as in SaveWindows, including the orders of the last
        // tick, because the reference file was saved after those were given.
        m_driver.submitOrders();
        if (tick == end)
            break;
        m_driver.tick();
        if (const uint32_t sum = game->WorldChecksum(); sum != m_sums[tick + 1] && diverged == 0)
        {
            diverged = tick + 1;
            std::printf("probe save %u: diverges at tick %u (checksum %08x, unsaved %08x)\n", at, diverged, sum,
                        m_sums[diverged]);
        }
    }
    const std::string reached = SaveName("END_", end);
    const std::string reference = SaveName("REF_", end);
    if (game->Save(reached.c_str()) != 0)
    {
        std::printf("probe save %u: the game it reached cannot be saved\n", at);
        return false;
    }
    if (const size_t differs = FirstDifference(SavedPath(reached), SavedPath(reference)); differs != kSame)
    {
        std::printf("probe save %u: the game at tick %u differs from the unsaved one's from byte %zu\n", at, end,
                    differs);
        return false;
    }
    // Files alike at the end do not excuse a checksum that differed on the way.
    if (diverged != 0)
        return false;
    std::printf("probe save %u: %u ticks identical, the game at tick %u identical\n", at, m_asked.ahead, end);
    std::fflush(stdout);
    for (const std::string& file : {name, reached})
        std::filesystem::remove(SavedPath(file));
    return true;
}
} // namespace BattleView
