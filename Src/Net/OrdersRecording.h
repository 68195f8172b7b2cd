// The orders recording of an online game and its replay. A recording is "OUTPUT/" + a name: a u8
// head (the client's single-player flag when it opened), the battle's head record (battle text,
// local side, bridge guardians, time-zoom mode), then one record per bundle that entered the turn
// queue: u32 n and n bytes holding one whole order-bundle frame. A replay reads the head back and
// hands out the records' bundles one a tick; a missing, short or damaged record finishes it, and
// from then on every turn is empty. Nothing read from the file is trusted: sizes are checked
// against the frame's limits and the bytes the file holds before anything is allocated.
#pragma once

#include "Game/TurnLink.h"
#include "Net/NetMsg.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

class CSetup;

class COrdersRecording
{
public:
    COrdersRecording() = default;
    ~COrdersRecording();
    COrdersRecording(const COrdersRecording&) = delete;
    COrdersRecording& operator=(const COrdersRecording&) = delete;

    // Opens `path` for writing (its folder made when missing) and writes the one-byte head; a file
    // that cannot be made leaves the recording failed and silent.
    void OpenForWriting(const std::string& path, uint8_t singlePlayer);
    // Writes the battle's head record; called at the game's start, before its first bundle.
    void WriteBattleInfo(const CSetup& setup);
    // Appends one bundle's frame as a record; nothing once writing failed.
    void Record(const TNM_GameOrders& bundle);

    // Opens `path` for a replay and reads the one-byte head into `singlePlayer`, then the battle's
    // head record into `setup` (when given); a missing or short head finishes the replay at once.
    void OpenForReplay(const std::string& path, uint8_t& singlePlayer, CSetup* setup);
    // The next record's orders; once the file gives no whole, valid record, an empty turn
    // numbered `turn` and the replay is finished.
    std::unique_ptr<TTurnOrders> ReadNext(uint32_t turn);
    bool Finished() const { return m_finished; }

    // Closes the file; the recording or replay is over.
    void Close();

private:
    std::FILE* m_file = nullptr;
    bool m_failed = false;
    bool m_finished = false;
};
