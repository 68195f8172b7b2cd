// The name a player types for a saved game: the rule that turns it into a file of SAVED_GAMES/.
// The typed text gets ".DAT" appended; it is refused when empty, when it is longer than the name
// buffer holds with that ending, or when it has any folder part, so a save never lands outside
// SAVED_GAMES/ and never replaces a file it was not meant for. Pure: no files are touched.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// What the rule says of a typed name.
enum ESaveNameCheck : int32_t
{
    SAVENAME_OK = 0,
    SAVENAME_EMPTY = 1,    // nothing typed: nothing to save, nothing to tell
    SAVENAME_TOO_LONG = 2, // more than kMaxSaveNameChars characters
    SAVENAME_FOLDER = 3,   // a '/', a '\\' or a ".."
};

// The ending every saved game's file has.
inline constexpr const char* kSavedGameEnding = ".DAT";
// The longest typed name: with ".DAT" it fills the 255 characters of the name buffer.
inline constexpr size_t kMaxSaveNameChars = 251;

// Checks a typed name (null reads as empty); when it is sound, `fileName` becomes the name with
// ".DAT" appended, else it is left empty.
ESaveNameCheck MakeSaveGameName(const char* typed, std::string& fileName);
// The message-window key that tells the player why a name was refused; null for SAVENAME_OK and
// SAVENAME_EMPTY, which need no telling.
const char* SaveNameRefusalKey(ESaveNameCheck check);
