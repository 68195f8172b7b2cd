#include "WidgetSamples.h"

#include "Game/Ent/EntKinds.h"
#include "Interface/ItfEvent.h"
#include "Interface/ItfNames.h"
#include "Interface/ValueText.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

namespace
{
// Answers for the ids without a sample of their own, one per value kind.
constexpr float kSampleReal = 0.5f;
constexpr int32_t kSampleInt = 42;
constexpr const char* kSampleText = "Sample";

struct TNumberSample
{
    const char* dataId;
    int32_t i;
    float f;
};

// Numbers a widget gallery shows sensibly: the slider mid-way, the sound on, the middle range of
// every range widget, the last of the three time speeds on.
constexpr TNumberSample kNumberSamples[] = {
    {"MUSIC_VOLUME", 0, 0.5f},  {"SOUND", 1, 0.0f},        {"TIME_AUTO_25", 0, 0.0f},       {"TIME_AUTO_50", 0, 0.0f},
    {"TIME_AUTO_100", 1, 0.0f}, {"HEALTH_PERC", 0, 0.75f}, {"NUM_UNITS", 12, 0.0f},         {"DENSITY", 0, 0.6f},
    {"MONTH", 6, 0.0f},         {"WEATHER", 3, 0.0f},      {"BREAKTIME_USESLEFT", 2, 0.0f}, {"PLAYERFACTION", 1, 0.0f},
    {"FACTION", 0, 0.0f},       {"ARM", 1, 0.0f},          {"LASTLOGENTRYTIME", 0, 0.0f},
};

// Data ids of which exactly one is on: the radio buttons of one group.
constexpr const char* kExclusiveGroup[] = {"TIME_AUTO_25", "TIME_AUTO_50", "TIME_AUTO_100"};

struct TTextSample
{
    const char* dataId;
    const char* text;
};

constexpr TTextSample kTextSamples[] = {
    {"DISPLAY_NAME", "3rd Grenadier Regiment"},
    {"BATTLEMESSAGE", "The bridge at Varennois is taken"},
};

// The history, newest first: a date of six characters, a time of six, then the message.
constexpr const char* kHistory[kHistoryMaxLines] = {
    "12 Jun06:40 The bridge at Varennois is taken",
    "12 Jun06:15 2nd Battalion reaches the river",
    "12 Jun05:50 Artillery opens fire on the ridge",
    "12 Jun05:20 Reconnaissance reports armour east",
    "12 Jun05:00 The attack begins",
};

// The deploy graph shown: a regiment of three battalions in the offensive formation.
constexpr int32_t kDeployMembers = 3;

bool IsNumberKind(int32_t kind)
{
    return kind == DATAKIND_FLAG || kind == DATAKIND_ENUM || kind == DATAKIND_INT || kind == DATAKIND_REAL;
}

bool InExclusiveGroup(int32_t dataId)
{
    for (const char* name : kExclusiveGroup)
        if (FindDataId(name) == dataId)
            return true;
    return false;
}

// A widget's value message: MakeItfValue marks it answered, with a data id of a number kind.
bool CarriesNumber(const TItfMsgData& data)
{
    return data.data.answered == 1 && IsNumberKind(DataIdKind(data.data.dataId));
}
} // namespace

CWidgetSamples::CWidgetSamples()
{
    for (const TNumberSample& sample : kNumberSamples)
        m_numbers[FindDataId(sample.dataId)] = {sample.i, sample.f};
    FillDeployGraph(FORMATION_OFFENSE, kDeployMembers, m_deployGraph);
}

bool CWidgetSamples::Answer(TItfMsgData& data) const
{
    const int32_t id = data.data.dataId;
    const int32_t kind = DataIdKind(id);
    const auto kept = m_numbers.find(id);
    switch (kind)
    {
    case DATAKIND_FLAG:
    case DATAKIND_ENUM:
    case DATAKIND_INT:
        data.data.value.i = kept != m_numbers.end() ? kept->second.i : kind == DATAKIND_INT ? kSampleInt : 1;
        break;
    case DATAKIND_REAL:
        data.data.value.f = kept != m_numbers.end() ? kept->second.f : kSampleReal;
        break;
    case DATAKIND_TEXT:
        data.data.value.text = kSampleText;
        for (const TTextSample& sample : kTextSamples)
            if (FindDataId(sample.dataId) == id)
                data.data.value.text = sample.text;
        break;
    case DATAKIND_HISTORY:
        // The parameter word is the number of lines read from the answer: never more than held.
        if (data.param < 0 || data.param > kHistoryMaxLines)
            return false;
        data.data.value.texts = kHistory;
        break;
    case DATAKIND_DEPLOY_GRAPH:
        data.data.value.deployGraph = &m_deployGraph;
        break;
    default:
        return false;
    }
    data.data.answered = 1;
    return true;
}

bool CWidgetSamples::Keep(const TItfMsgData& data)
{
    if (!CarriesNumber(data))
        return false;
    const int32_t id = data.data.dataId;
    TNumber& number = m_numbers[id];
    if (DataIdKind(id) == DATAKIND_REAL)
        number.f = data.data.value.f;
    else
        number.i = data.data.value.i;
    if (number.i != 0 && InExclusiveGroup(id))
        for (const char* name : kExclusiveGroup)
            if (FindDataId(name) != id)
                m_numbers[FindDataId(name)].i = 0;
    return true;
}

std::string CWidgetSamples::Describe(const TItfMsgData& data)
{
    char words[160];
    if (data.command == ITFCMD_LISTITEM_CLICK || data.command == ITFCMD_LISTITEM_DOUBLECLICK)
        std::snprintf(words, sizeof(words), "row %d id %" PRIu32 " list %d", data.value, data.rowId, data.listId);
    else if (data.text)
        std::snprintf(words, sizeof(words), "text \"%.120s\"", data.text);
    else if (CarriesNumber(data) && DataIdKind(data.data.dataId) == DATAKIND_REAL)
        std::snprintf(words, sizeof(words), "%s %.2f", DataIdName(data.data.dataId), data.data.value.f);
    else if (CarriesNumber(data))
        std::snprintf(words, sizeof(words), "%s %d", DataIdName(data.data.dataId), data.data.value.i);
    else
        std::snprintf(words, sizeof(words), "%.31s value %d", data.name.text, data.value);
    return words;
}
