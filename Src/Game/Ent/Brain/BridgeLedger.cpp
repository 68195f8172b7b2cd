/*
 * Keeps one record for each bridge and moves sides through it as events arrive. A charge or a
 * repair is first noted as pending; when the bridge falls or stands again, the pending side
 * becomes the one credited and the pending field returns to -1. The events create a record on
 * first use, while Record only looks and adds nothing. Load fills a separate map and swaps it in
 * only when every record was good.
 */
#include "Game/Ent/Brain/BridgeLedger.h"

#include "Game/Ent/Brain/StrategicSaveFields.h"

namespace
{
using StrategicSave::ReadFinite;
using StrategicSave::ReadSide;
using StrategicSave::WriteSide;

// The bytes of a saved bridge: its id, four sides and two times.
constexpr uint32_t kBridgeBytes = 28;
} // namespace

void CBridgeLedger::ChargeLaid(int32_t bridge, int32_t side)
{
    m_bridges[bridge].chargedBy = side;
}

void CBridgeLedger::Fell(int32_t bridge, float now)
{
    TBridgeRecord& record = m_bridges[bridge];
    // The charge is copied before it is cleared. With side 1 charged and a fall at 90, blownBy
    // becomes 1, blownAt 90 and chargedBy -1; with no charge laid, blownBy becomes -1. A repair
    // under way ends too, as the bridge is down again.
    record.blownBy = record.chargedBy;
    record.blownAt = now;
    record.chargedBy = -1;
    record.repairingBy = -1;
}

void CBridgeLedger::RepairBegun(int32_t bridge, int32_t side)
{
    m_bridges[bridge].repairingBy = side;
}

void CBridgeLedger::Repaired(int32_t bridge, float now)
{
    TBridgeRecord& record = m_bridges[bridge];
    record.repairedBy = record.repairingBy;
    record.repairedAt = now;
    record.repairingBy = -1;
}

TBridgeRecord CBridgeLedger::Record(int32_t bridge) const
{
    const auto found = m_bridges.find(bridge);
    return found == m_bridges.end() ? TBridgeRecord{} : found->second;
}

void CBridgeLedger::Forget(const std::function<bool(int32_t)>& exists)
{
    std::erase_if(m_bridges, [&](const auto& entry) { return !exists(entry.first); });
}

void CBridgeLedger::Save(CSaveStream& stream) const
{
    stream.WriteU32(static_cast<uint32_t>(m_bridges.size()));
    for (const auto& [id, record] : m_bridges)
    {
        stream.WriteU32(static_cast<uint32_t>(id));
        WriteSide(stream, record.chargedBy);
        WriteSide(stream, record.blownBy);
        stream.WriteF32(record.blownAt);
        WriteSide(stream, record.repairingBy);
        WriteSide(stream, record.repairedBy);
        stream.WriteF32(record.repairedAt);
    }
}

void CBridgeLedger::Load(CSaveStream& stream)
{
    std::map<int32_t, TBridgeRecord> read;
    // The size passed here must follow the fields Save writes.
    const uint32_t count = stream.ReadCount(kBridgeBytes);
    bool sound = true;
    for (uint32_t i = 0; i < count && sound && !stream.Failed(); ++i)
    {
        const uint32_t id = stream.ReadU32();
        TBridgeRecord record;
        // The reads run in the order Save wrote them and stop at the first bad one. An id above
        // INT32_MAX is refused, and so is a repeated id, for which emplace reports false.
        sound = id <= static_cast<uint32_t>(INT32_MAX) && ReadSide(stream, record.chargedBy) &&
                ReadSide(stream, record.blownBy) && ReadFinite(stream, record.blownAt) &&
                ReadSide(stream, record.repairingBy) && ReadSide(stream, record.repairedBy) &&
                ReadFinite(stream, record.repairedAt) && read.emplace(static_cast<int32_t>(id), record).second;
    }
    if (!sound || stream.Failed())
    {
        // Set here because a bad value can be found while the stream itself has not failed.
        stream.error = 1;
        return;
    }
    m_bridges = std::move(read);
}
