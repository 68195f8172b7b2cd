/*
 * Runs a patch from finding the archive to recording the new version in the install key. The
 * header is read first because the question shows its version, and the files change only after the
 * player agrees and the versions differ. The install key is read before the patch and opened anew
 * for writing once ApplyPatch has returned.
 */
#include "Patcher/PatcherProgram.h"

#include "Patcher/PackRewrite.h"
#include "Patcher/PatchArchive.h"
#include "Patcher/PatchError.h"
#include "Platform/InstallKey.h"

#include <strings.h>

namespace
{
constexpr const char* kInstallKey = "SOFTWARE\\Quenvar\\Velmarra";
constexpr size_t kInstallPathChars = 259;
constexpr size_t kVersionChars = 63;
constexpr size_t kTitleBytes = 256;
} // namespace

TPatchFileLocation FindPatchFile(const std::string& programPath)
{
    // "/opt/Patcher" gives "/opt/PatchFileInTest", keeping the slash; a bare "Patcher" gives a
    // bare "PatchFileInTest".
    const size_t slash = programPath.find_last_of("/\\");
    const std::string name = slash == std::string::npos ? programPath : programPath.substr(slash + 1);
    if (::strcasecmp(name.c_str(), "Patcher") != 0)
        return {programPath, false};
    return {programPath.substr(0, slash == std::string::npos ? 0 : slash + 1) + "PatchFileInTest", true};
}

TInstallation ReadInstallation()
{
    Platform::CInstallKey key;
    if (!key.Open(kInstallKey))
        throw CPatchError(PatchTexts::kNotInstalled);
    const auto path = key.Get("Install Path");
    const auto version = key.Get("Version");
    // The empty-path test also makes back() below valid. An empty version passes and matches no
    // patch, whose version text is never empty.
    if (!path || !version || path->empty() || path->size() > kInstallPathChars || version->size() > kVersionChars)
        throw CPatchError(PatchTexts::kNotInstalled);
    TInstallation installation{*path, *version};
    if (installation.folder.back() != '/' && installation.folder.back() != '\\')
        installation.folder += '/';
    return installation;
}

EPatcherOutcome RunPatcher(const std::string& programPath, IPatcherUi& ui, const TWriteFaultHook& fault)
{
    const TPatchFileLocation location = FindPatchFile(programPath);
    CPatchArchive archive;
    archive.ReadPatchHeader(location.path);
    const TInstallation installation = ReadInstallation();
    const std::string& patchVersion = archive.Header().version;

    if (!ui.AskToPatch(installation.version, patchVersion))
        return EPatcherOutcome::Quit;
    if (::strcasecmp(installation.version.c_str(), patchVersion.c_str()) == 0)
    {
        ui.ShowBox(true, PatchTexts::kAlreadyInstalledCaption, PatchTexts::kVersionsMatch);
        return EPatcherOutcome::AlreadyInstalled;
    }

    char title[kTitleBytes];
    // Both versions have at most 63 characters, so the title needs at most 175 and is not cut.
    PatchFormat::SprintfSafe(title, sizeof title, "Patching Velmarra from version: %s to version: %s ...",
                             installation.version.c_str(), patchVersion.c_str());
    ui.OpenProgress(title);
    TApplyHooks hooks{[&ui](uint32_t percent) { ui.SetProgress(percent); }, fault};
    ApplyPatch(installation.folder, archive, hooks);
    ui.CloseProgress();

    Platform::CInstallKey key;
    // Reached only when ApplyPatch has not thrown, so a failed patch leaves the old version
    // recorded. The hook is asked first: if it reports a fault, the key is not opened.
    if ((fault && fault(EWriteStep::RecordVersion, kInstallKey)) || !key.Open(kInstallKey) ||
        !key.Set("Version", archive.Header().version))
        throw CPatchError(PatchTexts::kCannotRecordVersion);
    ui.ShowBox(false, " ", PatchTexts::kPatched);
    return EPatcherOutcome::Patched;
}
