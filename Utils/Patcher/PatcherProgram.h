// The patcher program's steps, apart from its window system: find the patch file (the program's
// own file, or "PatchFileInTest" beside a program named "Patcher"), read the installation from
// the install key, ask whether to patch, compare the versions without regard to case, apply the
// patch and record the new version. The dialogs are behind IPatcherUi, so the tests drive the
// whole program in-process; failures are CPatchError with the player's text.
#pragma once

#include "Patcher/ReplaceSet.h"

#include <cstdint>
#include <string>

// Where the archive is read from, and whether the program runs under the test name.
struct TPatchFileLocation
{
    std::string path;
    bool testMode = false;
};
TPatchFileLocation FindPatchFile(const std::string& programPath);

// The installation named by the install key: its folder, always ending in "/" or "\", and the
// installed version text.
struct TInstallation
{
    std::string folder;
    std::string version;
};
// Reads "Install Path" and "Version" of the install key; the not-installed text when the key or
// a value is missing or a value is longer than its field (259 and 63 characters).
TInstallation ReadInstallation();

// The patcher's dialogs: the question (Patch or Quit), the progress window and the boxes.
class IPatcherUi
{
public:
    virtual ~IPatcherUi() = default;
    // The main dialog with both versions; true for "Patch", false for "Quit" or closing it.
    virtual bool AskToPatch(const std::string& installedVersion, const std::string& patchVersion) = 0;
    virtual void OpenProgress(const std::string& title) = 0;
    // The bar's position 0..100, redrawn at once.
    virtual void SetProgress(uint32_t percent) = 0;
    virtual void CloseProgress() = 0;
    // An information box (the closing box) or a stop box (already installed).
    virtual void ShowBox(bool stop, const std::string& caption, const std::string& text) = 0;
};

enum class EPatcherOutcome
{
    Quit,
    AlreadyInstalled,
    Patched,
};

// Runs the program's steps as the program `programPath`; the outcome, or CPatchError.
EPatcherOutcome RunPatcher(const std::string& programPath, IPatcherUi& ui, const TWriteFaultHook& fault = {});
