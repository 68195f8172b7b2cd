/*
 * Keeps the open log file, its path and the viewer process in one file-local state that the start
 * functions fill, the close functions empty and the getters report. The set-up overload only
 * unpacks its three values and forwards them; without a set-up it opens nothing.
 */
#include "Base/Log.h"

#include "Base/DataFile.h"
#include "Base/ErrorBox.h"
#include "Base/Setup.h"
#include "Platform/LooseFiles.h"
#include "Platform/Process.h"

namespace
{
struct TLogState
{
    FILE* file = nullptr;
    std::string path;
    bool viewerRunning = false;
    Platform::TPipedProcess viewer;
};

TLogState g_log;
} // namespace

void StartLogOutputs()
{
    if (g_pSetup)
        StartLogOutputs(g_pSetup->logs.toFile != 0, g_pSetup->logs.fileName, g_pSetup->logs.external != 0);
}

void StartLogOutputs(bool toFile, std::string_view fileName, bool external)
{
    // The path is worked out even when no file is wanted, so LogFilePath answers either way.
    g_log.path = JoinDataPath("OUTPUT/", fileName);
    if (toFile && !fileName.empty())
    {
        // A repeated start would otherwise overwrite the handle and leave the earlier file open.
        CloseLogFile();
        // The folder may be missing in a fresh install; a log is no reason to stop the game.
        const size_t slash = g_log.path.find_last_of('/');
        Platform::MakeFolders(g_log.path.substr(0, slash));
        g_log.file = Platform::OpenLooseFile(g_log.path, "wb");
        if (!g_log.file)
            ShowCriticalErrorBox(FormatAssertText("could not creathe the file: %.255s", g_log.path.c_str()));
    }
    if (external && !g_log.viewerRunning)
        g_log.viewerRunning =
            Platform::IsExecutableFile(kLogViewerPath) && Platform::StartProcessWithPipe(kLogViewerPath, g_log.viewer);
}

void CloseLogFile()
{
    if (g_log.file)
        std::fclose(g_log.file);
    // Null marks the file as closed, so CloseLogOutputs may follow an earlier CloseLogFile.
    g_log.file = nullptr;
}

void CloseLogOutputs()
{
    CloseLogFile();
    Platform::ClosePipedProcess(g_log.viewer);
    g_log.viewerRunning = false;
}

FILE* LogFile()
{
    return g_log.file;
}

const std::string& LogFilePath()
{
    return g_log.path;
}

bool LogViewerRunning()
{
    return g_log.viewerRunning;
}
