/*
 * Runs an airfield's air groups and the player's view of them. Attaching makes the groups through
 * the world, and their ids in airGroupIds are the only link kept to them. Each update works out
 * whether flight is possible, announces the change to flyable, blinks the panel's stop sign from
 * the same answer and then writes due losses to the message log. Panel requests are answered from
 * the airfield's game entity. Loading restores the ids first; AfterLoad then lets each group find
 * its number again.
 */
#include "Game/Ent/Brain/BR_Airfield.h"

#include "Base/FrameClock.h"
#include "Base/Log.h"
#include "Base/NameKey.h"
#include "Base/NameTables.h"
#include "Base/Node.h"
#include "Base/Setup.h"
#include "Base/StringTables.h"
#include "Game/Ent/Brain/BR_AirGroup.h"
#include "Game/Ent/Ent.h"
#include "Game/Ent/GE_Airfield.h"
#include "Game/GameWorld.h"
#include "Game/Itf/EIC_Airfield.h"
#include "Game/Itf/MultiSelection.h"
#include "Game/MessageHistory.h"
#include "Game/SaveStream.h"
#include "Game/TimeEventMgr.h"
#include "Game/WeatherMgr.h"
#include "Interface/ItfElem.h"
#include "Interface/ItfEvent.h"
#include "Interface/ItfNames.h"
#include "Interface/ItfScreen.h"
#include "Sound/SoundMgr.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <iterator>

namespace
{
// The saved node id of no node.
constexpr uint32_t kNoNode = 0xFFFFFFFFu;
// The first and last game hours in which planes may fly.
constexpr uint32_t kFirstFlightHour = 5;
// The last hour counts in full: with 5 and 15 as bounds, planes may fly from 5:00 until 15:59.
constexpr uint32_t kLastFlightHour = 15;

// The loss texts of one plane type: for one plane, and for several (behind "%d ").
struct TLossTexts
{
    int32_t counter; // the index into the shot-down counters
    const char* single;
    const char* several;
};
// In report order: fighters, transporters, bombers.
constexpr TLossTexts kLossTexts[] = {
    {CBR_AirGroup::PLANE_FIGHTER, "FIGHTER_SHOT_DOWN", "FIGHTERS_SHOT_DOWN"},
    {CBR_AirGroup::PLANE_TRANSPORTER, "TRANSPORTER_SHOT_DOWN", "TRANSPORTERS_SHOT_DOWN"},
    {CBR_AirGroup::PLANE_BOMBER, "BOMBER_SHOT_DOWN", "BOMBERS_SHOT_DOWN"},
};

// The translation of `key`; the key itself when no table holds it.
FILE* LogOut()
{
    // Without an open log file the messages go to stderr, so callers can print without a null
    // test.
    return LogFile() ? LogFile() : stderr;
}
} // namespace

// A side other than the two fighting ones gives null, on which Attach logs a line and makes no
// groups.
const char* AirGroupScript(int32_t side)
{
    if (side == SIDE_ALLIES)
        return "AirGroup_USA";
    if (side == SIDE_AXIS)
        return "AirGroup_GER";
    return nullptr;
}

// Without a world there is no flight, which CanFlyNow relies on. With a world but no weather
// manager, flight is possible only while weather effects are off.
bool CBR_Airfield::WeatherAllowsFlight()
{
    if (!g_pGameWorld)
        return false;
    const bool effectsOn = WeatherEffectsOn();
    if (!g_pGameWorld->weather)
        return !effectsOn;
    return g_pGameWorld->weather->GetCurrentWeather(effectsOn) == WEATHER_CLEAR;
}

// A missing world or weather manager counts as started, since there is then no first answer to
// wait for.
bool CBR_Airfield::WeatherScheduleStarted()
{
    return !g_pGameWorld || !g_pGameWorld->weather || g_pGameWorld->weather->Started();
}

bool CBR_Airfield::CanFlyNow()
{
    if (!WeatherAllowsFlight())
        return false;
    // The world needs no test of its own here: WeatherAllowsFlight has already returned false
    // without one.
    const uint32_t hour = g_pGameWorld->date.hour;
    return hour >= kFirstFlightHour && hour <= kLastFlightHour;
}

CBR_Airfield::CBR_Airfield()
{
    typeCode = BRAIN_AIRFIELD;
}

bool CBR_Airfield::Attach(CEnt* ownerEnt, int32_t flag)
{
    const bool attached = CBrain::Attach(ownerEnt, flag);
    if (!owner || !owner->gameEntity || !g_pGameWorld)
        return attached;
    const int32_t side = owner->gameEntity->side;
    const char* script = AirGroupScript(side);
    if (!script)
        std::fprintf(LogOut(), "%s: an airfield of side %d has no air groups\n", owner->scriptName.c_str(), side);
    // A group that could not be made leaves its number unfilled and the loop goes on, so the later
    // groups keep their own numbers.
    for (int32_t number = 0; script && number < kAirGroupCount; ++number)
    {
        CEnt* group = g_pGameWorld->CreateEntity(script, 0.0f, side, owner->gameEntity->country,
                                                 {owner->position.x, owner->position.y});
        if (group)
            AdoptAirGroup(*group, number);
        else
            std::fprintf(LogOut(), "%s: air group %d (%s) could not be made\n", owner->scriptName.c_str(), number,
                         script);
    }
    nextReportTime = g_pGameWorld->gameTime + kReportSeconds;
    return attached;
}

// The new answer is compared with flyingPossible before overwriting it, so the notice and sound
// come once per change to flyable. Setting started after that comparison keeps the first real
// answer silent: if the schedule starts and the sky is clear in one update, started is still 0
// there, and only a later change from 0 to 1 is announced.
void CBR_Airfield::Update()
{
    const bool canFly = CanFlyNow();
    if (started && canFly && !flyingPossible)
    {
        if (g_pGameWorld)
            g_pGameWorld->ShowNotice(NOTICE_AIRGROUP_AVAILABLE, nullptr);
        if (g_pSoundMgr)
            g_pSoundMgr->PlayGlobalSound(g_pSoundMgr->FindGlobalSound(MakeNameKey(kFlightSound)), TSoundVec{});
    }
    flyingPossible = canFly ? 1 : 0;
    // The weather answers fog until its schedule has run once; flight becoming possible at that
    // first real answer is the battle's opening sky, not a change to announce.
    if (WeatherScheduleStarted())
        started = 1;
    UpdateStopSign();
    ReportLosses();
}

// Works only while this airfield is the single selected entity, and must follow the update of
// flyingPossible, which it reads.
void CBR_Airfield::UpdateStopSign()
{
    if (!owner || !g_pMultiSelection || g_pMultiSelection->GetSingleEntity() != owner)
        return;
    CItfElem* sign = StopSign();
    // The panel makes its screen when it is first opened: the sign is looked up then.
    if (!sign && BindStopSign())
        sign = StopSign();
    if (!sign)
        return;
    const auto clock = static_cast<uint32_t>(g_frameClock.totalMilliseconds);
    // While flight is impossible the sign shows for the first kStopSignOnMs of every 1000 ms of
    // the frame clock, and is hidden for the rest.
    sign->SetVisible(!flyingPossible && clock % 1000 < kStopSignOnMs);
}

// Types without losses give no line. One fighter and three bombers lost give the single fighter
// text, then "3 " and the text for several bombers.
std::vector<std::string> CBR_Airfield::LossLines() const
{
    std::vector<std::string> lines;
    for (const TLossTexts& texts : kLossTexts)
    {
        const int32_t count = shotDown[texts.counter];
        if (count <= 0)
            continue;
        char line[kMaxLossLine + 1];
        if (count == 1)
            std::snprintf(line, sizeof line, "%s", TranslateOrKey(texts.single));
        else
            std::snprintf(line, sizeof line, "%d %s", count, TranslateOrKey(texts.several));
        lines.emplace_back(line);
    }
    return lines;
}

void CBR_Airfield::ReportLosses()
{
    if (!g_pGameWorld || !owner || !owner->gameEntity || owner->gameEntity->side != LocalSide() ||
        nextReportTime > g_pGameWorld->gameTime)
        return;
    if (CMessageHistory* log = g_pGameWorld->MessageLog())
        for (const std::string& line : LossLines())
            log->Add(line.c_str(), g_pGameWorld->date, static_cast<uint32_t>(g_frameClock.totalMilliseconds));
    for (int32_t& count : shotDown)
        count = 0;
    // Counting on from the due time, not from the current time, keeps the reports evenly spaced
    // even when an update comes late.
    nextReportTime += kReportSeconds;
}

// An interface message that carries data ends here, answered or not; the base class gets the
// others. A data id that matches no entry leaves the request's answered flag untouched.
void CBR_Airfield::ReceiveNodeMessage(TNodeMsg& msg)
{
    if (msg.kind != MSG_INTERFACE || !msg.data)
    {
        CBrain::ReceiveNodeMessage(msg);
        return;
    }
    if (msg.scope != MSGSC_REQUEST_ITFDATA)
        return;
    TItfMsgData& data = *static_cast<TItfMsgData*>(msg.data);
    const CGE_Airfield* airfield = Airfield();
    if (data.command != ITFCMD_REQUEST_DATA || !airfield)
        return;
    const struct
    {
        const char* dataId;
        int32_t value;
    } answers[] = {
        {"FACTION", airfield->side},
        {"NUMFIGHTERS", airfield->fighters},
        {"NUMFIGHTERS_REMAINING", airfield->fightersRemaining},
        {"NUMBOMBERS", airfield->bombers},
        {"NUMBOMBERS_REMAINING", airfield->bombersRemaining},
        {"NUMTRANSPORTERS", airfield->transporters},
        {"NUMTRANSPORTERS_REMAINING", airfield->transportersRemaining},
        {"TOTALBOMBS", airfield->bombsCapacity},
        {"TOTALSUPPLIES", airfield->suppliesCapacity},
        {"TOTALPARATROOPERS", airfield->paratroopers},
    };
    for (const auto& answer : answers)
        if (data.data.dataId == FindDataId(answer.dataId))
        {
            data.data.value.i = answer.value;
            data.data.answered = 1;
            return;
        }
}

// Gives null for a number out of range, an empty slot (-1) or an id whose entity is not an air
// group.
CEnt* CBR_Airfield::AirGroup(int32_t number) const
{
    if (number < 0 || number >= AirGroupCount() || airGroupIds[static_cast<size_t>(number)] < 0)
        return nullptr;
    CEnt* group = FindEntityById(static_cast<uint32_t>(airGroupIds[static_cast<size_t>(number)]));
    return group && group->kind == ENT_AIRGROUP ? group : nullptr;
}

int32_t CBR_Airfield::IndexOf(const CEnt& group) const
{
    for (int32_t number = 0; number < AirGroupCount(); ++number)
        if (airGroupIds[static_cast<size_t>(number)] == group.Id() && AirGroup(number))
            return number;
    return -1;
}

// The list grows as needed, with -1 in the gaps: number 2 on an empty list gives -1, -1, id. The
// slot is filled before the group's brain is told, so IndexOf already finds the group during
// AttachToAirfield.
void CBR_Airfield::AdoptAirGroup(CEnt& group, int32_t number)
{
    if (number < 0)
        return;
    if (number >= AirGroupCount())
        airGroupIds.resize(static_cast<size_t>(number) + 1, -1);
    airGroupIds[static_cast<size_t>(number)] = group.Id();
    if (owner)
        if (auto* brain = dynamic_cast<CBR_AirGroup*>(group.brain.get()))
            brain->AttachToAirfield(*owner, number);
}

bool CBR_Airfield::BindStopSign()
{
    const auto* panel = owner ? dynamic_cast<const CEIC_Airfield*>(owner->itfCtr.get()) : nullptr;
    CItfBlock* main = panel && panel->Screen() ? panel->Screen()->MainBlock() : nullptr;
    CItfElem* sign = main ? main->FindElem(MakeNameKey(kStopSignName)) : nullptr;
    // A failed lookup stores -1, so StopSign gives null and UpdateStopSign tries again at its next
    // call.
    stopSignId = sign ? sign->Id() : -1;
    return sign != nullptr;
}

CItfElem* CBR_Airfield::StopSign() const
{
    if (stopSignId < 0 || !g_pNodeRegistry)
        return nullptr;
    return dynamic_cast<CItfElem*>(g_pNodeRegistry->GetNode(stopSignId));
}

CGE_Airfield* CBR_Airfield::Airfield() const
{
    return owner ? dynamic_cast<CGE_Airfield*>(owner->gameEntity.get()) : nullptr;
}

void CBR_Airfield::Save(CSaveStream& stream)
{
    CBrain::Save(stream);
    stream.WriteMarker();
    stream.WriteU32(0);
    stream.WriteF32(nextReportTime);
    // Load reads the counters in this same order, by type name and not by index; change both
    // together.
    for (int32_t type : {CBR_AirGroup::PLANE_FIGHTER, CBR_AirGroup::PLANE_BOMBER, CBR_AirGroup::PLANE_TRANSPORTER})
        stream.WriteU32(static_cast<uint32_t>(shotDown[type]));
    stream.WriteU32(static_cast<uint32_t>(kAirGroupCount));
    // Always writes kAirGroupCount slots, padding a shorter list with -1, because Load refuses
    // another count.
    for (int32_t number = 0; number < kAirGroupCount; ++number)
        stream.WriteNodeRef(number < AirGroupCount() ? airGroupIds[static_cast<size_t>(number)] : -1);
    stream.WriteMarker();
}

// LinkHome takes the group's number from IndexOf, so it can run only once Load has restored the
// ids.
void CBR_Airfield::AfterLoad()
{
    for (int32_t number = 0; number < AirGroupCount(); ++number)
        if (CEnt* group = AirGroup(number))
            if (auto* brain = dynamic_cast<CBR_AirGroup*>(group->brain.get()))
                brain->LinkHome();
}

// Everything is read into locals and copied to the members only when the whole section holds, so
// damaged data leaves this class's own fields as they were.
void CBR_Airfield::Load(CSaveStream& stream)
{
    CBrain::Load(stream);
    stream.ReadMarker();
    const uint32_t savedSpare = stream.ReadU32();
    const float savedReportTime = stream.ReadF32();
    int32_t savedShotDown[3] = {};
    for (int32_t type : {CBR_AirGroup::PLANE_FIGHTER, CBR_AirGroup::PLANE_BOMBER, CBR_AirGroup::PLANE_TRANSPORTER})
        savedShotDown[type] = static_cast<int32_t>(stream.ReadU32());
    if (stream.ReadU32() != static_cast<uint32_t>(kAirGroupCount))
    {
        // With another count the ids that follow cannot be matched to the slots, so reading stops
        // at once.
        stream.error = 1;
        return;
    }
    // A node id is a non-negative int32, or all ones for a group that is gone.
    int32_t savedIds[kAirGroupCount] = {};
    bool sound = std::isfinite(savedReportTime);
    for (int32_t& id : savedIds)
    {
        const uint32_t raw = stream.ReadU32();
        sound = sound && (raw == kNoNode || raw <= static_cast<uint32_t>(INT32_MAX));
        id = raw == kNoNode ? -1 : static_cast<int32_t>(raw);
    }
    stream.ReadMarker();
    // A saved count above INT32_MAX turns negative in the cast and is refused here.
    for (int32_t count : savedShotDown)
        sound = sound && count >= 0;
    if (!sound)
        stream.error = 1;
    if (stream.Failed())
        return;
    spare = savedSpare;
    nextReportTime = savedReportTime;
    for (int32_t type = 0; type < 3; ++type)
        shotDown[type] = savedShotDown[type];
    airGroupIds.assign(std::begin(savedIds), std::end(savedIds));
}
