// The motors' developer log (`MotorLog.txt` under OUTPUT/): the world opens it at the start of a
// battle when the set-up's MOTOR_FILELOG asks for it and closes it with the battle; the motors
// write one line per straight walk they start. Writing to a log that is not open does nothing,
// and a log that cannot be opened stays closed: the game plays on without it.
#pragma once

#include "Base/DataFile.h"

#include <cstdint>

inline constexpr const char* kMotorLogFolder = "OUTPUT/";
inline constexpr const char* kMotorLogName = "MotorLog.txt";

class CMotorLog
{
public:
    CMotorLog() = default;
    ~CMotorLog() { Close(); }
    CMotorLog(const CMotorLog&) = delete;
    CMotorLog& operator=(const CMotorLog&) = delete;

    // Opens OUTPUT/<fileName> (the motors' log by default) for writing, replacing the one already
    // open; 0, or 1 when the file cannot be made.
    int32_t Open(const char* fileName = kMotorLogName);
    // Closes the file; harmless when it is not open.
    void Close();
    bool IsOpen() const { return m_open != 0; }
    // Writes one line: the game time, the entity's node id and name, and the text.
    void Write(float gameTime, int32_t entityId, const char* entityName, const char* text);

private:
    TDataFile m_file;
    uint8_t m_open = 0;
};
