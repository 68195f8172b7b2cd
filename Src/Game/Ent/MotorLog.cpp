/*
 * Keeps one text file open between Open and Close and writes formatted lines to it, with m_open
 * deciding whether there is a file to touch.
 */
#include "Game/Ent/MotorLog.h"

int32_t CMotorLog::Open(const char* fileName)
{
    Close();
    if (OpenDataFileForWriteInDir(kMotorLogFolder, m_file, fileName) != 0)
    {
        // Close() would skip this file, because m_open is still 0 here.
        CloseDataFile(m_file);
        return 1;
    }
    m_open = 1;
    return 0;
}

void CMotorLog::Close()
{
    if (!m_open)
        return;
    CloseDataFile(m_file);
    m_open = 0;
}

void CMotorLog::Write(float gameTime, int32_t entityId, const char* entityName, const char* text)
{
    if (m_open)
        WriteDataFormat(m_file, "%.2f %d %s %s\n", static_cast<double>(gameTime), entityId,
                        entityName ? entityName : "", text ? text : "");
}
