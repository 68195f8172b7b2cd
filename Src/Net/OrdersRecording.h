// The orders recording of an online game and its replay. A recording is "OUTPUT/" + a name: a u8
// head (bit 0: the client's single-player flag when it opened; bit 1: the game's kind, set for a
// network game), the battle's head record (battle text, local side, bridge guardians, time-zoom
// mode, the seven battle options a game start carries, and the deployment changes: u32 count,
// then unit, kind, country, x, y as 32-bit words each), then one record per bundle that entered
// the turn queue: u32 n and n bytes holding one whole order-bundle frame. The head is written once
// the battle runs, when its deployment is known: the bundles queued before it wait in memory and
// follow it. A replay reads the head back and
// hands out the records' bundles one a tick; a missing, short or damaged record finishes it, and
// from then on every turn is empty. A replay restarted for a loaded game first passes over the
// records of the turns that game already played. Nothing read from the file is trusted: sizes are checked
// against the frame's limits and the bytes the file holds before anything is allocated. Files go
// through the program's file layer (loose files only); main thread only.
#pragma once

#include "Base/ByteBuffer.h"
#include "Base/DataFile.h"
#include "Game/TurnLink.h"
#include "Net/NetFrame.h"
#include "Net/NetMsg.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CSetup;

// The folder every recording lives in, and the name of an unnamed one before its time stamp.
inline constexpr const char* kOrdersFolder = "OUTPUT/";
inline constexpr const char* kDefaultOrdersFile = "OrdersRecorded.DAT";

// The recording's one-byte head. A network game's world keeps no strategic factor, and its replay
// must compute as it did: the head says which kind of game was recorded. Recordings made before
// the kind was kept never set its bit; they were played with the factor computed, and replay so.
struct TRecordingHead
{
    static constexpr uint8_t kSinglePlayerBit = 0x01;
    static constexpr uint8_t kNetworkGameBit = 0x02;

    uint8_t singlePlayer = 0;
    uint8_t networkGame = 0;

    uint8_t Byte() const;
    // Bits other than these two are ignored.
    static TRecordingHead FromByte(uint8_t byte);
};

// The path of a recording named `name` (the set-up's orders file); an empty name gives the default
// name stamped with the current time, so unnamed recordings never overwrite each other.
std::string OrdersRecordingPath(const char* name);

class COrdersRecording
{
public:
    // The smallest record: a frame of an empty bundle (length, id, the bundle's header).
    static constexpr size_t kMinRecordBytes = 2 + kFrameIdBytes + TNM_GameOrders::kHeaderBytes;
    // The largest record: one whole frame.
    static constexpr size_t kMaxRecordBytes = 2 + kMaxFrameLength;

    COrdersRecording() = default;
    ~COrdersRecording();
    COrdersRecording(const COrdersRecording&) = delete;
    COrdersRecording& operator=(const COrdersRecording&) = delete;

    // Opens `path` for writing (its folder made when missing) and writes the one-byte head; a file
    // that cannot be made leaves the recording failed and silent.
    void OpenForWriting(const std::string& path, const TRecordingHead& head);
    // Writes the battle's head record from the set-up of the running battle (its battle, options
    // and deployment), then the records held until now. Only the first call writes.
    void WriteBattleInfo(const CSetup& setup);
    // Appends one bundle's frame as a record, or holds it until the head is written; nothing once
    // writing failed.
    void Record(const TNM_GameOrders& bundle);
    // The recording is open, its head written and no write has failed.
    bool Recording() const { return m_writing && m_headWritten && m_file.loose && !m_file.error; }

    // Opens `path` for a replay and reads the one-byte head into `head`, then the battle's head
    // record into `setup` (when given: its battle text, side, options and deployment); a missing,
    // short or damaged head finishes the replay at once and leaves `head` unchanged.
    void OpenForReplay(const std::string& path, TRecordingHead& head, CSetup* setup);
    // Passes over the records of the turns a game loaded at `tick` already played (turn <= tick),
    // so that the next ReadNext hands out the first record of a later turn; a replay from the
    // battle's start (tick 0) passes over nothing. Running out of records, or meeting a damaged
    // one, finishes the replay.
    void SkipPlayedTurns(uint32_t tick);
    // The next record's orders; once the file gives no whole, valid record, an empty turn
    // numbered `turn` and the replay is finished.
    std::unique_ptr<TTurnOrders> ReadNext(uint32_t turn);
    bool Finished() const { return m_finished; }

    // Closes the file; the recording or replay is over and every flag is clear.
    void Close();

private:
    // Reads one record into `out`; false when the file gives no whole record of a bundle whose
    // orders read back.
    bool ReadRecord(TTurnOrders& out);
    // The replay is over: the file is closed and every later turn is empty.
    void Finish();

    TDataFile m_file;
    // The frames recorded before the head, in order.
    std::vector<CByteBuffer> m_held;
    // The first record after the skipped turns, read ahead and handed out by the next ReadNext.
    std::unique_ptr<TTurnOrders> m_next;
    bool m_writing = false;
    bool m_headWritten = false;
    bool m_finished = false;
};
