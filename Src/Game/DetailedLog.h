// The world's detailed log: at the end of every tick, every entity's own description, in list
// order, written to "OUTPUT/detailedlog%2d.txt". A file that grows past its limit (25,000,000
// bytes) is closed and the next number opened; only the two newest files stay on disk, older
// ones are deleted as the next opens, and a new battle deletes every earlier detailed log. A
// file that cannot be made leaves the log closed: the game plays on without it. The world owns
// it; it holds no entity.
#pragma once

#include "Base/DataFile.h"

#include <cstdint>
#include <list>
#include <memory>
#include <string>

class CEnt;

inline constexpr const char* kDetailedLogFolder = "OUTPUT/";
inline constexpr const char* kDetailedLogPattern = "OUTPUT/detailedlog*";

class CDetailedLog
{
public:
    static constexpr uint64_t kMaxFileBytes = 25000000;

    // `maxFileBytes`: the size past which a file is closed and the next one opened.
    explicit CDetailedLog(uint64_t maxFileBytes = kMaxFileBytes) : m_maxFileBytes(maxFileBytes) {}
    ~CDetailedLog() { Close(); }
    CDetailedLog(const CDetailedLog&) = delete;
    CDetailedLog& operator=(const CDetailedLog&) = delete;

    // A battle's first file: the next file opened, then every other OUTPUT/detailedlog* deleted.
    // 0, or 1 when the file cannot be made.
    int32_t Start();
    // Closes the file open and opens the next number's; the file two numbers back is deleted,
    // so the two newest stay. 0, or 1 (the log closed) when the file cannot be made.
    int32_t OpenNext();
    // One tick: its heading, then each entity's heading line and description; the next file is
    // opened once this one is past its limit. Nothing while the log is closed.
    void WriteTick(uint32_t tick, const std::list<std::unique_ptr<CEnt>>& entities);
    // Closes the file; harmless when none is open.
    void Close();

    bool IsOpen() const { return m_open != 0; }
    // The number the next file opened takes.
    uint32_t FileNumber() const { return m_number; }
    // "detailedlog%2d.txt" of a file number.
    static std::string FileName(uint32_t number);

private:
    TDataFile m_file;
    uint8_t m_open = 0;
    // The names of the two newest files, the older first; empty until opened.
    std::string m_newest[2];
    uint32_t m_number = 0;
    uint64_t m_maxFileBytes = kMaxFileBytes;
};
