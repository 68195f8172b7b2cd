// The timed events of a battle (`CTimeEventMgr`): dated reports read from DATA/WORLD/Events.DTB
// and the reinforcements of the battle file's REINFORCEMENTS list, kept in date order (equal
// dates keep reports before reinforcements, each in file order), fired once each when the game's
// date reaches them. Owns its events, their texts, the open battle file whose unit blocks the
// reinforcements point into, and the message history that is the world's one message log
// (reports, reinforcements, weather, conquests, losses). Reading is strict: a missing file or
// key or a date that does not parse fails Init, naming the file and the entry in LastError();
// the events read until then stay.
#pragma once

#include "Base/Date.h"
#include "Game/MessageHistory.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CDtbReader;
class CSaveStream;
struct TDtbNode;

enum ETimeEventKind : int32_t
{
    TIME_EVENT_TEXT = 0,
    TIME_EVENT_REINFORCEMENT = 1,
};

inline constexpr const char* kEventsPath = "DATA/WORLD/Events.DTB";
inline constexpr const char* kBattleFolder = "DATA/WORLD/";

// One event of the timeline.
struct TTimeEvent
{
    int32_t kind = TIME_EVENT_TEXT;
    TDate date;
    std::string text;                    // empty: none (a reinforcement without REINFORCEMENT_TEXT)
    const TDtbNode* unitBlock = nullptr; // a reinforcement's unit block inside the kept battle file
};

// What the world does when a reinforcement fires: makes its unit from the event's block.
using TReinforcementArrival = std::function<void(const TTimeEvent&)>;

class CTimeEventMgr
{
public:
    CTimeEventMgr();
    ~CTimeEventMgr();
    CTimeEventMgr(const CTimeEventMgr&) = delete;
    CTimeEventMgr& operator=(const CTimeEventMgr&) = delete;

    // Reads Events.DTB, then the reinforcements of the battle file `battleName` under
    // DATA/WORLD/, sorts the timeline and empties the message history; 0, or 1 with LastError().
    int Init(const char* battleName);
    // The same from DTB texts standing for Events.DTB and the battle file (tests, fuzzing).
    int InitFromText(std::string_view events, std::string_view battle);

    // Fires, in date order, every event after the last fired whose date `now` has reached (an
    // equal date counts): its text goes into the message history stamped with the event's date
    // (`nowMs`, the mode manager's clock, as its time of adding), then a reinforcement goes to
    // `arrive` (may be empty). The number of events fired.
    int32_t Update(const TDate& now, uint32_t nowMs, const TReinforcementArrival& arrive);

    // The timeline's section of a saved game: marker, the last event fired, the message history,
    // marker. The events themselves come again from the files.
    void Save(CSaveStream& stream) const;
    // Reads what Save wrote into the timeline Init read, so the events up to the last fired do
    // not fire again; 0, or 1 (nothing changed, the stream's error set) when the stream fails or
    // names an event the timeline lacks.
    int Load(CSaveStream& stream);

    int32_t EventCount() const { return static_cast<int32_t>(m_events.size()); }
    const TTimeEvent& Event(int32_t index) const { return m_events[static_cast<size_t>(index)]; }
    // The last event fired; -1 after Init.
    int32_t LastFired() const { return m_lastFired; }
    CMessageHistory& History() { return m_history; }
    const std::string& LastError() const { return m_error; }

private:
    int Read(const char* battlePath, std::string_view events, std::string_view battle, bool fromText);
    int ReadEvents(const TDtbNode* root);
    int InitReinforcements(const TDtbNode* root, const std::string& battlePath);

    std::vector<TTimeEvent> m_events;
    int32_t m_lastFired = -1;
    CMessageHistory m_history;
    std::unique_ptr<CDtbReader> m_battle;
    std::string m_error;
};
