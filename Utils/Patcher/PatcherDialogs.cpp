/*
 * Puts the patcher's question, progress and boxes to the player, through platform windows or,
 * headless, as text on the standard streams. The parsed options go to the constructor, which sets
 * the platform's headless mode, and are then consulted by the question and progress methods. A
 * progress run opens, is told percentages and closes, sharing the last printed percentage.
 */
#include "Patcher/PatcherDialogs.h"

#include "Platform/ChoiceBox.h"
#include "Platform/MessageBox.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace
{
// The main dialog's button ids.
constexpr int kPatchButton = 1000;
constexpr int kQuitButton = 2;
// The progress window's size in pixels (the dialog's 351 x 50 units).
constexpr int kProgressWidth = 526;
constexpr int kProgressHeight = 81;
constexpr int kFatalExitCode = 3;
} // namespace

bool ParsePatcherOptions(const std::vector<std::string>& args, TPatcherOptions& options, std::string& error)
{
    for (size_t i = 0; i < args.size(); ++i)
    {
        // --answer takes the next argument too, hence the ++i; as the last argument, or before any
        // other word, it falls through to the usage error.
        if (args[i] == "--headless")
            options.headless = true;
        else if (args[i] == "--answer" && i + 1 < args.size() && (args[i + 1] == "patch" || args[i + 1] == "quit"))
            options.answer = args[++i] == "patch" ? EPatcherAnswer::Patch : EPatcherAnswer::Quit;
        else
        {
            error = "usage: Patcher [--headless] [--answer patch|quit]";
            return false;
        }
    }
    return true;
}

CPatcherDialogs::CPatcherDialogs(const TPatcherOptions& options) : m_options(options)
{
    Platform::SetHeadless(options.headless);
}

bool CPatcherDialogs::AskToPatch(const std::string& installedVersion, const std::string& patchVersion)
{
    const std::string text = "Installed version: " + installedVersion + "\nPatch version: " + patchVersion;
    // Without a given answer a headless run quits, so nothing is patched unless --answer patch
    // asks for it; a given answer skips the box even with windows.
    EPatcherAnswer answer = m_options.answer;
    if (answer == EPatcherAnswer::Ask && m_options.headless)
        answer = EPatcherAnswer::Quit;
    if (answer == EPatcherAnswer::Ask)
        return Platform::ShowChoiceBox("Velmarra Patcher", text, {{kPatchButton, "Patch"}, {kQuitButton, "Quit"}},
                                       kQuitButton) == kPatchButton;
    std::fprintf(stderr, "Velmarra Patcher: %s\nVelmarra Patcher: %s\n", text.c_str(),
                 answer == EPatcherAnswer::Patch ? "Patch" : "Quit");
    return answer == EPatcherAnswer::Patch;
}

void CPatcherDialogs::OpenProgress(const std::string& title)
{
    // -1 is no percentage, so even a first 0 is printed.
    m_shownPercent = -1;
    if (m_options.headless)
        std::printf("%s\n", title.c_str());
    else
        m_window.Open(title, kProgressWidth, kProgressHeight);
}

void CPatcherDialogs::SetProgress(uint32_t percent)
{
    if (!m_options.headless)
    {
        m_window.SetPercent(percent);
        return;
    }
    // Progress comes after each file, so values repeat: 41, 41, 42 prints two lines.
    if (static_cast<int>(percent) != m_shownPercent)
        std::printf("Progress: %u%%\n", percent);
    m_shownPercent = static_cast<int>(percent);
}

void CPatcherDialogs::CloseProgress()
{
    m_window.Close();
    std::fflush(stdout);
}

void CPatcherDialogs::ShowBox(bool stop, const std::string& caption, const std::string& text)
{
    Platform::ShowMessageBox(stop ? Platform::EBoxKind::Error : Platform::EBoxKind::Information, caption, text);
}

void FatalError(const char* format, ...)
{
    char text[508];
    va_list args;
    va_start(args, format);
    if (std::vsnprintf(text, sizeof text, format, args) < 0)
        text[0] = '\0';
    va_end(args);
    // Sends buffered progress lines out ahead of the box; std::exit then leaves without unwinding
    // the callers' locals.
    std::fflush(stdout);
    Platform::ShowMessageBox(Platform::EBoxKind::Error, "", text);
    std::exit(kFatalExitCode);
}
