/*
 * Writes a text description of every entity each tick into a series of numbered files, keeping
 * disk use bounded. Start opens a file and clears out the others; WriteTick appends and calls
 * OpenNext when the file has grown too large. m_open guards the writing, so after a failed open
 * the ticks are skipped until a later open succeeds.
 */
#include "Game/DetailedLog.h"

#include "Game/Ent/Ent.h"
#include "Platform/LooseFiles.h"

#include <cstdio>

std::string CDetailedLog::FileName(uint32_t number)
{
    char name[32];
    // The number is padded with a space, not a zero: 3 gives "detailedlog 3.txt".
    std::snprintf(name, sizeof name, "detailedlog%2u.txt", static_cast<unsigned>(number));
    return name;
}

int32_t CDetailedLog::Start()
{
    const int32_t result = OpenNext();
    // OpenNext has just stored the new file's name here, so the sweep below spares it.
    const std::string kept = m_newest[1];
    for (const Platform::TFolderEntry& entry : Platform::ListLooseFolder(kDetailedLogPattern))
        if (!entry.isFolder && entry.name != kept)
            Platform::RemoveLooseFile(JoinDataPath(kDetailedLogFolder, entry.name));
    return result;
}

int32_t CDetailedLog::OpenNext()
{
    Close();
    const std::string name = FileName(m_number);
    const int opened = OpenDataFileForWriteInDir(kDetailedLogFolder, m_file, name);
    // The file two numbers back goes: the newer one and this one are the two kept.
    if (!m_newest[0].empty())
        Platform::RemoveLooseFile(JoinDataPath(kDetailedLogFolder, m_newest[0]));
    // With files 3 and 4 remembered, opening 5 deletes 3 and leaves 4 and 5. Names and number
    // advance even when the open failed, so the next attempt uses a fresh name.
    m_newest[0] = m_newest[1];
    m_newest[1] = name;
    ++m_number;
    if (opened != 0)
    {
        CloseDataFile(m_file);
        return 1;
    }
    m_open = 1;
    return 0;
}

void CDetailedLog::Close()
{
    if (!m_open)
        return;
    CloseDataFile(m_file);
    m_open = 0;
}

void CDetailedLog::WriteTick(uint32_t tick, const std::list<std::unique_ptr<CEnt>>& entities)
{
    if (!m_open)
        return;
    const unsigned t = static_cast<unsigned>(tick);
    WriteDataFormat(m_file, "###################### GAMETICK: %u ##############\r\n", t);
    char text[CEnt::kDebugTextSize];
    for (const std::unique_ptr<CEnt>& entity : entities)
    {
        WriteDataFormat(m_file, "-----TICK: %u ENT ID: %d  NAME: %s \r\n", t, static_cast<int>(entity->Id()),
                        entity->name.empty() ? "<NULL>" : entity->name.c_str());
        // Emptied for each entity, so one that writes nothing does not repeat the previous text.
        text[0] = '\0';
        entity->GetDebugText(text, sizeof text);
        WriteDataText(m_file, text);
        WriteDataText(m_file, "\r\n\r\n");
    }
    WriteDataText(m_file, "\r\n\r\n\r\n");
    // Checked only after a whole tick, so no tick is split between files and a file may exceed the
    // limit by part of its last tick.
    if (TellDataFile(m_file) > m_maxFileBytes)
        OpenNext();
}
