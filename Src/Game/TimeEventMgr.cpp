/*
 * Builds one dated timeline from two DTB sources and plays it forward with a cursor. Both Init
 * methods go through Read, which gathers the reports, then the reinforcements, and sorts them;
 * Update then walks on from m_lastFired, filling the history and calling the arrival handler. Save
 * and Load carry only that cursor and the history, so Init must have read the same events before
 * Load, or the saved index would point at another event.
 */
#include "Game/TimeEventMgr.h"

#include "Base/Dtb.h"
#include "Game/SaveStream.h"
#include "Game/WorldDtb.h"

#include <algorithm>

namespace
{
// The text of a keyword: true with `out` empty when the keyword is absent, false when it is
// present but no quoted text.
bool ReadOptionalText(const TDtbNode* block, const char* keyword, std::string& out)
{
    // An empty text means different things to the callers: ReadEvents refuses it, while
    // InitReinforcements takes it as a reinforcement that arrives without a message.
    out.clear();
    const TDtbNode* node = FindDtbChild(block, keyword, nullptr, false);
    if (!node)
        return true;
    int32_t failed = 0;
    const TDtbReadCtx ctx{"TimeEventMgr.cpp", "CTimeEventMgr::Init", keyword, &failed};
    const char* text = GetDtbString(node, &ctx);
    if (failed || !text)
        return false;
    out = text;
    return true;
}
} // namespace

CTimeEventMgr::CTimeEventMgr() = default;
CTimeEventMgr::~CTimeEventMgr() = default;

int CTimeEventMgr::Init(const char* battleName)
{
    // No name would open the folder itself: it reads as a battle file that is not there.
    const std::string path = std::string(kBattleFolder) + (battleName && *battleName ? battleName : "<none>");
    return Read(path.c_str(), {}, {}, false);
}

int CTimeEventMgr::InitFromText(std::string_view events, std::string_view battle)
{
    return Read("DATA/WORLD/<battle>", events, battle, true);
}

int CTimeEventMgr::Read(const char* battlePath, std::string_view events, std::string_view battle, bool fromText)
{
    // The events go together with the battle reader, because their unitBlock pointers lead into
    // its tree.
    m_events.clear();
    m_lastFired = -1;
    m_history.Clear();
    m_battle.reset();
    m_error.clear();

    // This reader can be local: the report texts are copied into strings and no event keeps a node
    // of it.
    CDtbReader reader;
    int result = LoadWorldDtb(reader, kEventsPath, fromText ? &events : nullptr, false, m_error) != 0 ? 1 : 0;
    if (result == 0)
        result = ReadEvents(reader.Root());
    CloseDtbFile(reader);
    if (result == 0)
    {
        m_battle = std::make_unique<CDtbReader>();
        // Battle files may lie loose beside the pack (the editor writes them there).
        if (LoadWorldDtb(*m_battle, battlePath, fromText ? &battle : nullptr, true, m_error) != 0)
            result = 1;
        else
            result = InitReinforcements(m_battle->Root(), battlePath);
    }
    // Update stops at the first event not yet due, so the list must be in date order. The sort
    // runs after a failed read too, on the events gathered so far.
    std::stable_sort(m_events.begin(), m_events.end(),
                     [](const TTimeEvent& a, const TTimeEvent& b) { return TDate::IsBefore(a.date, b.date); });
    return result;
}

int CTimeEventMgr::ReadEvents(const TDtbNode* root)
{
    if (root->kind != DTB_BLOCK)
        return WorldDtbFault(m_error, kEventsPath, root, "the events must stand in a block [ ]");
    for (uint32_t i = 0; i < root->childCount; ++i)
    {
        const TDtbNode* block = root->Child(i);
        TTimeEvent event;
        if (!ReadWorldDtbEntryDate(block, "TIME", "each event must be a block { .TIME .TEXT }", kEventsPath, event.date,
                                   m_error))
            return 1;
        if (!ReadOptionalText(block, "TEXT", event.text) || event.text.empty())
            return WorldDtbFault(m_error, kEventsPath, block, "an event without a quoted TEXT");
        m_events.push_back(std::move(event));
    }
    return 0;
}

int CTimeEventMgr::InitReinforcements(const TDtbNode* root, const std::string& battlePath)
{
    if (root->kind != DTB_BLOCK)
        return WorldDtbFault(m_error, battlePath, root, "the battle file must be a block [ ]");
    // A battle without the list is valid and adds nothing.
    const TDtbNode* list = FindDtbChild(root, "REINFORCEMENTS", nullptr, false);
    if (!list)
        return 0;
    if (list->kind == DTB_VALUE)
        return WorldDtbFault(m_error, battlePath, list, "REINFORCEMENTS must list unit blocks ( { } ... )");
    for (uint32_t i = 0; i < list->childCount; ++i)
    {
        const TDtbNode* unit = list->Child(i);
        TTimeEvent event;
        event.kind = TIME_EVENT_REINFORCEMENT;
        event.unitBlock = unit;
        if (!ReadWorldDtbEntryDate(unit, "REINFORCEMENT_TIME", "each reinforcement must be a unit block { }",
                                   battlePath, event.date, m_error))
            return 1;
        if (!ReadOptionalText(unit, "REINFORCEMENT_TEXT", event.text))
            return WorldDtbFault(m_error, battlePath, unit, "REINFORCEMENT_TEXT must be a quoted text");
        m_events.push_back(std::move(event));
    }
    return 0;
}

int32_t CTimeEventMgr::Update(const TDate& now, uint32_t nowMs, const TReinforcementArrival& arrive)
{
    int32_t fired = 0;
    // With three events the cursor runs from -1 to 2, and an empty timeline ends the loop at once,
    // since -1 is not below -1.
    while (m_lastFired < EventCount() - 1)
    {
        const TTimeEvent& event = m_events[static_cast<size_t>(m_lastFired + 1)];
        if (TDate::IsBefore(now, event.date))
            break;
        // Counted fired first: an arrival that reaches back into the timeline sees it done.
        ++m_lastFired;
        ++fired;
        if (!event.text.empty())
            m_history.Add(event.text.c_str(), event.date, nowMs);
        // The handler gets a reference into m_events, so it must not run Init on this timeline.
        // Without a handler the reinforcement still counts as fired.
        if (event.kind == TIME_EVENT_REINFORCEMENT && arrive)
            arrive(event);
    }
    return fired;
}

void CTimeEventMgr::Save(CSaveStream& stream) const
{
    stream.WriteMarker();
    stream.WriteU32(static_cast<uint32_t>(m_lastFired));
    m_history.Save(stream);
    stream.WriteMarker();
}

int CTimeEventMgr::Load(CSaveStream& stream)
{
    stream.ReadMarker();
    const auto lastFired = static_cast<int32_t>(stream.ReadU32());
    // The index is checked against the events read now: with three of them, -1 to 2 pass. The -1
    // was saved as 0xFFFFFFFF and the cast above brings it back.
    if (lastFired < -1 || lastFired >= EventCount())
        stream.error = 1;
    if (stream.Failed())
        return 1;
    // Read aside: a section cut after its history must leave the timeline's own history as it was.
    CMessageHistory history;
    if (history.Load(stream) != 0)
    {
        stream.error = 1;
        return 1;
    }
    stream.ReadMarker();
    if (stream.Failed())
        return 1;
    // The members change only from here on, after the closing marker was read, so a failed load
    // leaves the timeline as it was.
    m_lastFired = lastFired;
    m_history = history;
    // The copy's newest-first view still points into the history read aside.
    m_history.GetOrdered();
    return 0;
}
