// The patcher's dialogs on the platform: the main dialog (a "Velmarra Patcher" box with both
// versions and the buttons "Patch" and "Quit"), the progress window with its bar, and the boxes.
// Headless, the boxes and the question go to standard error and the progress to standard output,
// and the answer comes from --answer (Quit when it is not given). Also the program's options and
// its fatal end.
#pragma once

#include "Patcher/PatcherProgram.h"
#include "Platform/ProgressWindow.h"

#include <string>
#include <vector>

enum class EPatcherAnswer
{
    Ask,
    Patch,
    Quit,
};

struct TPatcherOptions
{
    bool headless = false;
    EPatcherAnswer answer = EPatcherAnswer::Ask;
};

// Parses "--headless" and "--answer patch|quit"; false with a reason on anything else.
bool ParsePatcherOptions(const std::vector<std::string>& args, TPatcherOptions& options, std::string& error);

class CPatcherDialogs final : public IPatcherUi
{
public:
    explicit CPatcherDialogs(const TPatcherOptions& options);

    bool AskToPatch(const std::string& installedVersion, const std::string& patchVersion) override;
    void OpenProgress(const std::string& title) override;
    void SetProgress(uint32_t percent) override;
    void CloseProgress() override;
    void ShowBox(bool stop, const std::string& caption, const std::string& text) override;

private:
    TPatcherOptions m_options;
    Platform::CProgressWindow m_window;
    int m_shownPercent = -1;
};

// Shows the formatted text (at most 507 characters) in a stop box without caption and ends the
// program with exit code 3.
[[noreturn]] void FatalError(const char* format, ...) __attribute__((format(printf, 1, 2)));
