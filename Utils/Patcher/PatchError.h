// The patcher's failures: every check that stops a patch throws a CPatchError carrying the exact
// text the player is shown; the program turns it into its fatal box and exit code. The bounded
// text helpers of the patcher live here too: formatting and appending never write past their
// buffer, and a text that does not fit is cut, never overrun.
#pragma once

#include <cstddef>
#include <cstdio>
#include <stdexcept>
#include <string>

class CPatchError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The texts of the patcher's refusals.
namespace PatchTexts
{
inline constexpr const char* kCorrupted = "Patch file corrupted, or is not a patch file";
inline constexpr const char* kWrongArchiveVersion = "Incorrect patcher version";
inline constexpr const char* kCannotOpenPatch = "Could not open the patch file: '%s'";
inline constexpr const char* kNotInstalled = "Velmarra seems to be not installed";
inline constexpr const char* kVersionsMatch = "The patch and game versions match.";
inline constexpr const char* kAlreadyInstalledCaption = "Patch already installed";
inline constexpr const char* kPatched = "Velmarra successfully patched";
inline constexpr const char* kDiscFull = "Error writing into file. Probably disc full";
inline constexpr const char* kCannotOpenPack = "ERR: Could not open the packfile: '%s'";
inline constexpr const char* kPackWrongId = "ERR: Packfile. Wrong ID, probably is not a packfile.";
inline constexpr const char* kPackWrongVersion = "ERR: Packfile. Incorrect version (%d). Should be: %d";
inline constexpr const char* kPackUnreadable = "Could not find DATA.PACK file";
inline constexpr const char* kMissingFolder = "ERROR, no se ha encontrado el directorio: %s en el directorio: %s";
inline constexpr const char* kCannotPatchFile = "Could not patch the file: '%s'";
inline constexpr const char* kCannotCreateFile = "Could not create the file: '%s'";
inline constexpr const char* kCannotRename =
    "could not rename temp file: '%s' into '%s'. Probably will need to reinstall the game and repatch.";
inline constexpr const char* kPackTooLarge = "The patched DATA.PACK would pass 4 GB: its data offsets do not fit";
inline constexpr const char* kCannotRecordVersion = "Could not record the new version in the install key";
} // namespace PatchTexts

// The patcher's own bounded text helpers, apart from the game's SprintfSafe (Base/TextFormat.h),
// which refuses a text that does not fit where this one cuts it.
namespace PatchFormat
{
// Formats into `dest` of `size` bytes, cutting what does not fit and always terminating; the
// length the whole text would have had.
int SprintfSafe(char* dest, size_t size, const char* format, ...) __attribute__((format(printf, 3, 4)));
// Appends `src` to the text in `dest`, never writing past `size` bytes, always terminating.
void StrAppendSafe(char* dest, const char* src, size_t size);
} // namespace PatchFormat
// A formatted text of at most 507 characters (the fatal box's buffer), as a std::string.
std::string FormatPatchText(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Writes `size` bytes; a short write throws the disc-full text.
void WriteChecked(FILE* file, size_t size, const void* data);
