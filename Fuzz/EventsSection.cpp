// Fuzzes the timed events' saved-game section: any bytes as the saved game (its header, then the
// section) read into a timeline of three reports and a reinforcement whose first report has
// fired. A refused section changes nothing and sets the stream's error; an accepted one names an
// event of the timeline, and the events after it still fire once each, every history line
// staying terminated within its entry.
#include "Game/SaveStream.h"
#include "Game/TimeEventMgr.h"
#include "SavedGameInput.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace
{
constexpr const char* kEvents = R"([
    .E { .TIME "1944/12/15 - 05:30" .TEXT "Opening fire" }
    .E { .TIME "1944/12/16 - 12:00" .TEXT "Noon report" }
    .E { .TIME "1944/12/17 - 12:00" .TEXT "Late report" }
])";
constexpr const char* kBattle = R"([ .REINFORCEMENTS ( { .REINFORCEMENT_TIME "1944/12/16 - 12:00" } ) ])";

TDate At(const char* text)
{
    TDate date;
    date.Parse(text);
    return date;
}

bool LinesTerminated(CMessageHistory& history)
{
    const char* const* ordered = history.GetOrdered();
    for (int32_t i = 0; i < CMessageHistory::kEntries; ++i)
        if (std::strlen(ordered[i]) > CMessageHistory::kCapacity)
            return false;
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CSaveStream in;
    if (!OpenSavedGameInput("events", data, size, in))
        return 0;
    CTimeEventMgr events;
    if (events.InitFromText(kEvents, kBattle) != 0 || events.Update(At("1944/12/16 - 06:00"), 0, {}) != 1)
        __builtin_trap();
    const std::string before = events.History().GetOrdered()[0];
    if (events.Load(in) != 0)
    {
        if (!in.Failed() || events.LastFired() != 0 || before != events.History().GetOrdered()[0])
            __builtin_trap();
        return 0;
    }
    const int32_t lastFired = events.LastFired();
    if (lastFired < -1 || lastFired >= events.EventCount() || !LinesTerminated(events.History()))
        __builtin_trap();
    int32_t arrivals = 0;
    const int32_t fired = events.Update(At("1945/01/31 - 00:00"), 0, [&](const TTimeEvent&) { ++arrivals; });
    if (fired != events.EventCount() - 1 - lastFired || events.LastFired() != events.EventCount() - 1 ||
        arrivals != (lastFired < 2 ? 1 : 0) || !LinesTerminated(events.History()))
        __builtin_trap();
    return 0;
}
