// Events.DTB and battle files of any text: the input is read once as the events beside a small
// battle and once as the battle beside a small events file. Read or refused with a message
// naming a file; an accepted timeline is in date order, its reports have texts and its
// reinforcements unit blocks.
#include "Game/TimeEventMgr.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace
{
constexpr std::string_view kEventsSeed = R"([ .E { .TIME "1944/12/15 - 05:30" .TEXT "Opening fire" } ])";
constexpr std::string_view kBattleSeed =
    R"([ .REINFORCEMENTS ( { .NAME "A" .REINFORCEMENT_TIME "1944/12/16 - 12:00" } ) ])";

void Check(std::string_view events, std::string_view battle)
{
    CTimeEventMgr mgr;
    if (mgr.InitFromText(events, battle) != 0)
    {
        if (mgr.LastError().rfind("DATA/WORLD/", 0) != 0)
            __builtin_trap();
        return;
    }
    for (int32_t i = 0; i < mgr.EventCount(); ++i)
    {
        const TTimeEvent& e = mgr.Event(i);
        if (e.kind == TIME_EVENT_TEXT && (e.text.empty() || e.unitBlock))
            __builtin_trap();
        if (e.kind == TIME_EVENT_REINFORCEMENT && !e.unitBlock)
            __builtin_trap();
        if (i > 0 && TDate::IsBefore(e.date, mgr.Event(i - 1).date))
            __builtin_trap();
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    Check(input, kBattleSeed);
    Check(kEventsSeed, input);
    return 0;
}
