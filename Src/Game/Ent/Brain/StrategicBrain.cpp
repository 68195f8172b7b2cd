#include "Game/Ent/Brain/StrategicBrain.h"

#include "Base/Dtb.h"
#include "Base/NameTables.h"
#include "Game/SaveStream.h"
#include "Game/WorldDtb.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace
{
constexpr const char* kFunction = "CStrategicBrain::Init";
constexpr uint32_t kOrderColumn = 9; // 0-based: the tenth value names the order
// The threat line: a sample every kThreatStep / (length + kThreatLengthPad) of it, each summing
// the four domination cells at the sample + (dx, dy), dx and dy in {-kThreatCellOffset, 0}.
constexpr float kThreatStep = 3375.0f;
constexpr float kThreatLengthPad = 500.0f;
constexpr float kThreatCellOffset = 2250.0f;
// Lines longer than this (or no number) are no line on any map: sampling them would not end.
constexpr float kMaxThreatLine = 1.0e7f;

// Where each numeric column of a row goes and by what it is scaled.
struct TNumericColumn
{
    int32_t column;
    float TStrategicRow::*field;
    float scale;
};

constexpr TNumericColumn kNumericColumns[] = {
    {0, &TStrategicRow::preferredFactor, 1.0f},     {1, &TStrategicRow::column2, 1.0f},
    {2, &TStrategicRow::distanceWeight, 1.0f},      {3, &TStrategicRow::column4, 1.0f},
    {4, &TStrategicRow::enemyPresenceWeight, 1.0f}, {5, &TStrategicRow::ownPresenceWeight, 1.0f},
    {6, &TStrategicRow::distanceScale, 1.0f},       {7, &TStrategicRow::conditionThreshold, 0.1f},
    {8, &TStrategicRow::categoryWeight, 0.1f},      {10, &TStrategicRow::baseDelay, 60.0f},
};

// A plain decimal number token that fits a float; false for anything else (a word, trailing
// letters, hexadecimal, infinities).
bool ParseNumber(const char* text, float& out)
{
    if (!text || !*text || std::strspn(text, "0123456789+-.eE") != std::strlen(text))
        return false;
    char* end = nullptr;
    const float value = std::strtof(text, &end);
    if (*end != '\0' || !std::isfinite(value))
        return false;
    out = value;
    return true;
}
} // namespace

int CStrategicBrain::Init(float gameTime)
{
    return Read(nullptr, gameTime);
}

int CStrategicBrain::InitFromText(std::string_view text, float gameTime)
{
    return Read(&text, gameTime);
}

void CStrategicBrain::UpdateStrategicFactor()
{
}

float CStrategicBrain::ThreatAt(const TVec3& from, const TVec3& to, int32_t side) const
{
    const float dx = to.x - from.x, dy = to.y - from.y;
    const float length = std::sqrt(dx * dx + dy * dy) + kThreatLengthPad;
    if (!(length <= kMaxThreatLine))
        return 0.5f;
    const float step = kThreatStep / length;
    int64_t totals[2] = {0, 0};
    for (float t = 0.0f; t <= 1.0f; t += step)
    {
        // The last sample is `to` itself.
        if (t >= 1.0f - step)
            t = 1.0f;
        const float x = from.x + dx * t, y = from.y + dy * t;
        for (const float ox : {-kThreatCellOffset, 0.0f})
            for (const float oy : {-kThreatCellOffset, 0.0f})
            {
                int32_t allies = 0, axis = 0;
                if (domination)
                    domination->StrengthsAt(x + ox, y + oy, allies, axis);
                totals[0] += allies;
                totals[1] += axis;
            }
    }
    const int64_t total = totals[0] + totals[1];
    if (total <= 0)
        return 0.5f;
    return static_cast<float>(totals[side == SIDE_ALLIES ? 0 : 1]) / static_cast<float>(total);
}

int CStrategicBrain::Read(const std::string_view* text, float gameTime)
{
    m_holdingSide = SIDE_NEUTRAL;
    m_error.clear();
    CDtbReader reader;
    const int opened = LoadWorldDtb(reader, kStrategicBrainPath, text, false, m_error);
    if (opened != 0)
        return opened;
    int32_t error = 0;
    if (reader.Root()->kind != DTB_BLOCK)
    {
        error = 1;
        NoteFault(reader.Root(), "the tables must stand in a block [ ]");
    }
    else
    {
        ReadTable(reader.Root(), "BRAIN_ALLIES", m_tables[SIDE_ALLIES], error);
        // The second table is read only when the first came through whole.
        if (error == 0)
            ReadTable(reader.Root(), "BRAIN_AXIS", m_tables[SIDE_AXIS], error);
    }
    CloseDtbFile(reader);
    // The first world update re-values the towns.
    m_nextRevaluation = gameTime;
    return error != 0 ? 1 : 0;
}

void CStrategicBrain::ReadTable(const TDtbNode* root, const char* name, TStrategicTable& table, int32_t& error)
{
    const TDtbNode* block = FindDtbChild(root, name, nullptr, false);
    if (!block)
        return;
    if (block->kind == DTB_VALUE || block->childCount != kStrategicRows)
    {
        error = 1;
        NoteFault(block, std::string(name) + " must hold exactly 6 rows");
        return;
    }
    for (int32_t r = 0; r < kStrategicRows; ++r)
        ReadRow(block->Child(static_cast<uint32_t>(r)), table.rows[r], error);
}

void CStrategicBrain::ReadRow(const TDtbNode* row, TStrategicRow& out, int32_t& error)
{
    int32_t failed = 0;
    const TDtbReadCtx ctx{"StrategicBrain.cpp", kFunction, "", &failed};
    if (row->kind != DTB_LIST || row->childCount < static_cast<uint32_t>(kStrategicColumns))
    {
        failed = 1;
        NoteFault(row, "a row must list 11 values ( ... )");
    }
    for (const TNumericColumn& c : kNumericColumns)
    {
        const TDtbNode* item = row->kind == DTB_LIST && static_cast<uint32_t>(c.column) < row->childCount
                                   ? row->Child(static_cast<uint32_t>(c.column))
                                   : nullptr;
        const char* text = item ? GetDtbString(item, &ctx) : nullptr;
        float value = 0.0f;
        if (!text || !ParseNumber(text, value))
        {
            value = 0.0f;
            failed = 1;
            if (item)
                NoteFault(item, "value " + std::to_string(c.column + 1) + " is not a number");
        }
        out.*c.field = value * c.scale;
    }
    const char* order = row->kind == DTB_LIST ? GetDtbListItemString(kOrderColumn, row, &ctx) : nullptr;
    if (!order && row->kind == DTB_LIST && kOrderColumn < row->childCount)
        NoteFault(row->Child(kOrderColumn), "value 10 must name an order");
    out.order = CommandFromName(order ? order : "");
    if (failed)
        error = 1;
}

void CStrategicBrain::NoteFault(const TDtbNode* node, const std::string& what)
{
    if (m_error.empty())
        WorldDtbFault(m_error, kStrategicBrainPath, node, what);
}

void CStrategicBrain::Save(CSaveStream& stream) const
{
    stream.WriteMarker();
    for (float factor : m_factor)
        stream.WriteF32(factor);
    stream.WriteF32(m_nextRevaluation);
    stream.WriteMarker();
}

int CStrategicBrain::Load(CSaveStream& stream)
{
    stream.ReadMarker();
    float values[4];
    for (float& value : values)
    {
        value = stream.ReadF32();
        if (!std::isfinite(value))
            stream.error = 1;
    }
    stream.ReadMarker();
    if (stream.Failed())
        return 1;
    for (int side = 0; side < 3; ++side)
        m_factor[side] = values[side];
    m_nextRevaluation = values[3];
    return 0;
}
