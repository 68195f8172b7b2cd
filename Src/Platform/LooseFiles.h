// Loose files on disk, as the data layer sees them: the game's data names mix upper and lower
// case freely, so every path is resolved without regard to case, one component at a time,
// the way the file system of the system's original platform did. Nothing here keeps state.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace Platform
{
// The path of an existing file or folder whose name equals `path` without regard to case, or
// `path` unchanged when no such entry exists. "/" and "\" both separate components.
std::string ResolveLoosePath(std::string_view path);

// Opens a loose file; mode as fopen. Reading resolves the whole path without regard to case;
// writing resolves the folders and reuses an existing file whose name differs only in case.
FILE* OpenLooseFile(std::string_view path, const char* mode);

// True when a regular file exists at the path (resolved without regard to case).
bool LooseFileExists(std::string_view path);

// Pushes a file's buffered bytes through to the disk; false when any write to it failed.
bool FlushLooseFile(FILE* file);
// Puts the file `from` in the place of `to` in one step, so that a reader finds either the old
// file or the whole new one; both resolve as for writing. False (nothing changed) on failure.
bool ReplaceLooseFile(std::string_view from, std::string_view to);
// Deletes a loose file; true when it existed and is gone.
bool RemoveLooseFile(std::string_view path);

// Creates the folder and every missing parent; true when it exists afterwards.
bool MakeFolders(std::string_view path);

// One entry of a folder listing.
struct TFolderEntry
{
    std::string name;
    bool isFolder = false;
};

// Entries of the folder of `pattern` whose names match its last component, where "*" stands
// for any run of characters and letters match without regard to case ("DATA/WORLD/*.BAT").
// "." and ".." are never listed. A missing folder lists nothing.
std::vector<TFolderEntry> ListLooseFolder(std::string_view pattern);

// Whether `name` matches `pattern` ("*" any run, letters without regard to case).
bool MatchesWildcard(std::string_view pattern, std::string_view name);
} // namespace Platform
