// The log outputs opened at start-up when the set-up asks for them: a log file under OUTPUT/
// (the folder is made when missing) and the external log viewer LOGS/Quillrun, started only
// when that program exists and handed the read end of a pipe. Nothing writes to either yet;
// they are closed at shutdown (the file earlier in local games when logs are for multiplayer
// only). A log file that cannot be created ends the program with a critical-error box.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

inline constexpr const char* kLogViewerPath = "LOGS/Quillrun";

// The start-up step: reads LOGS_EN_FILE, LOGFILE and LOGS_EXTERNAL from the program's set-up.
void StartLogOutputs();
// The same with the values given.
void StartLogOutputs(bool toFile, std::string_view fileName, bool external);
// Closes the log file when open.
void CloseLogFile();
// Closes the log file and the viewer's pipe (shutdown).
void CloseLogOutputs();

FILE* LogFile();
const std::string& LogFilePath();
bool LogViewerRunning();
