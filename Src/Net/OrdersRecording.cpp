#include "Net/OrdersRecording.h"

#include "Base/ByteBuffer.h"
#include "Base/Setup.h"
#include "Base/TextFormat.h"
#include "Net/BattleSettings.h"
#include "Net/TurnSenders.h"

#include <utility>
#include <vector>

namespace
{
// A bundle's frame is built in a buffer of this size first; a larger bundle grows it.
constexpr int32_t kFrameBufferBytes = 2048;
// The bytes of one deployment change in the head: unit, kind, country, x, y.
constexpr uint64_t kDeployChangeBytes = 20;

void WriteBattleSettings(TDataFile& file, const TBattleSettings& settings)
{
    const uint8_t options[] = {settings.option1, settings.option2, settings.option3};
    WriteDataFile(file, sizeof options, options);
    WriteDataU32(file, settings.setting4);
    WriteDataU32(file, settings.setting5);
    WriteDataF32(file, settings.setting6);
    WriteDataU32(file, settings.setting7);
}

bool ReadBattleSettings(TDataFile& file, TBattleSettings& settings)
{
    uint8_t options[3] = {};
    if (ReadDataFile(file, sizeof options, options) != 0 || ReadDataU32(file, settings.setting4) != 0 ||
        ReadDataU32(file, settings.setting5) != 0 || ReadDataF32(file, settings.setting6) != 0 ||
        ReadDataU32(file, settings.setting7) != 0)
        return false;
    settings.option1 = options[0];
    settings.option2 = options[1];
    settings.option3 = options[2];
    return true;
}

void WriteDeployChanges(TDataFile& file, const std::vector<TDeployChange>& changes)
{
    WriteDataU32(file, static_cast<uint32_t>(changes.size()));
    for (const TDeployChange& change : changes)
    {
        WriteDataU32(file, static_cast<uint32_t>(change.unitIndex));
        WriteDataU32(file, change.kind);
        WriteDataU32(file, change.value);
        WriteDataU32(file, static_cast<uint32_t>(change.x));
        WriteDataU32(file, static_cast<uint32_t>(change.y));
    }
}

// The count comes from the file: it is held to the bytes the file still holds before anything is
// allocated for it.
bool ReadDeployChanges(TDataFile& file, std::vector<TDeployChange>& changes)
{
    uint32_t count = 0;
    if (ReadDataU32(file, count) != 0 || count > DataFileBytesLeft(file) / kDeployChangeBytes)
        return false;
    changes.assign(count, TDeployChange{});
    for (TDeployChange& change : changes)
    {
        uint32_t unit = 0, x = 0, y = 0;
        if (ReadDataU32(file, unit) != 0 || ReadDataU32(file, change.kind) != 0 ||
            ReadDataU32(file, change.value) != 0 || ReadDataU32(file, x) != 0 || ReadDataU32(file, y) != 0)
            return false;
        change.unitIndex = static_cast<int32_t>(unit);
        change.x = static_cast<int32_t>(x);
        change.y = static_cast<int32_t>(y);
    }
    return true;
}
} // namespace

uint8_t TRecordingHead::Byte() const
{
    return static_cast<uint8_t>((singlePlayer ? kSinglePlayerBit : 0) | (networkGame ? kNetworkGameBit : 0));
}

TRecordingHead TRecordingHead::FromByte(uint8_t byte)
{
    TRecordingHead head;
    head.singlePlayer = (byte & kSinglePlayerBit) != 0 ? 1 : 0;
    head.networkGame = (byte & kNetworkGameBit) != 0 ? 1 : 0;
    return head;
}

std::string OrdersRecordingPath(const char* name)
{
    if (name && *name)
        return JoinDataPath(kOrdersFolder, name);
    char stamped[kTimestampedNameSize];
    MakeTimestampedName(stamped, kDefaultOrdersFile);
    return JoinDataPath(kOrdersFolder, stamped);
}

COrdersRecording::~COrdersRecording()
{
    Close();
}

void COrdersRecording::OpenForWriting(const std::string& path, const TRecordingHead& head)
{
    Close();
    m_writing = true;
    // A failed open or write sets the file's sticky error flag: nothing more is written.
    const uint8_t byte = head.Byte();
    if (OpenDataFileForWrite(path.c_str(), m_file) == 0)
        WriteDataFile(m_file, 1, &byte);
}

void COrdersRecording::WriteBattleInfo(const CSetup& setup)
{
    if (!m_writing || m_headWritten || !m_file.loose || m_file.error)
        return;
    setup.SaveBattleInfo(m_file);
    WriteBattleSettings(m_file, BattleSettingsOf(setup));
    WriteDeployChanges(m_file, setup.battle.deployments);
    m_headWritten = true;
    for (const CByteBuffer& frame : m_held)
        frame.SaveToFile(m_file);
    m_held.clear();
}

void COrdersRecording::Record(const TNM_GameOrders& bundle)
{
    if (!m_writing || !m_file.loose || m_file.error)
        return;
    CByteBuffer frame(kFrameBufferBytes);
    if (!WriteNetFrame(bundle, frame))
        return;
    if (m_headWritten)
        frame.SaveToFile(m_file);
    else
        m_held.push_back(std::move(frame));
}

void COrdersRecording::OpenForReplay(const std::string& path, TRecordingHead& head, CSetup* setup)
{
    Close();
    // Recordings are written as loose files: the pack never holds one.
    m_file.usePack = 0;
    uint8_t byte = 0;
    if (OpenDataFile(path.c_str(), m_file) != 0 || ReadDataFile(m_file, 1, &byte) != 0)
    {
        Finish();
        return;
    }
    // Without a set-up the battle's head record is still read whole, so the records start where
    // they should.
    CSetup scratch;
    CSetup& battle = setup ? *setup : scratch;
    TBattleSettings settings;
    std::vector<TDeployChange> deployments;
    if (battle.LoadBattleInfo(m_file) != 0 || !ReadBattleSettings(m_file, settings) ||
        !ReadDeployChanges(m_file, deployments))
    {
        Finish();
        return;
    }
    // The recorded game's options and deployment are the ones replayed.
    ApplyBattleSettings(settings, battle);
    battle.battle.deployments = std::move(deployments);
    head = TRecordingHead::FromByte(byte);
}

void COrdersRecording::SkipPlayedTurns(uint32_t tick)
{
    if (tick == 0 || m_finished)
        return;
    // The records stand in turn order: the first of a later turn ends the skip and is kept.
    for (;;)
    {
        auto orders = std::make_unique<TTurnOrders>();
        if (!ReadRecord(*orders))
        {
            Finish();
            return;
        }
        if (orders->turn > tick)
        {
            m_next = std::move(orders);
            return;
        }
    }
}

std::unique_ptr<TTurnOrders> COrdersRecording::ReadNext(uint32_t turn)
{
    if (m_next)
        return std::move(m_next);
    auto orders = std::make_unique<TTurnOrders>();
    if (!m_finished && ReadRecord(*orders))
        return orders;
    Finish();
    auto empty = std::make_unique<TTurnOrders>();
    empty->turn = turn;
    return empty;
}

bool COrdersRecording::ReadRecord(TTurnOrders& out)
{
    if (!m_file.loose || m_file.error)
        return false;
    uint32_t n = 0;
    if (ReadDataU32(m_file, n) != 0)
        return false;
    // The count comes from the file: it is held to one frame and to what the file still holds
    // before any byte is allocated for it.
    if (n < kMinRecordBytes || n > kMaxRecordBytes || n > DataFileBytesLeft(m_file))
        return false;
    std::vector<uint8_t> bytes(n);
    if (ReadDataFile(m_file, n, bytes.data()) != 0)
        return false;
    CByteBuffer record = CByteBuffer::View(bytes.data(), static_cast<int32_t>(n));
    const uint16_t length = record.ReadU16();
    const uint32_t id = record.ReadU32();
    // Only a bundle whose frame fills the record exactly is played: any other message would be
    // run as orders.
    if (length != n - 2 || id != NETMSG_GAME_ORDERS)
        return false;
    TNM_GameOrders bundle;
    if (!bundle.Read(record) || record.Failed() || record.BytesLeft() != 0)
        return false;
    out.turn = bundle.turn;
    // A bundle the server named the senders of is checked as it was when played; an older
    // recording names none and replays as it always did.
    out.senders = UnpackTurnSenders(bundle.ping, bundle.bundle.count);
    out.checked = out.senders.has_value();
    return DecodeOrderBundle(bundle.bundle, out.orders);
}

void COrdersRecording::Finish()
{
    m_finished = true;
    CloseDataFile(m_file);
}

void COrdersRecording::Close()
{
    CloseDataFile(m_file);
    m_next.reset();
    m_held.clear();
    m_file.error = 0;
    m_file.usePack = 1;
    m_writing = false;
    m_headWritten = false;
    m_finished = false;
}
