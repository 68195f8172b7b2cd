#include "Modes/SaveGameName.h"

#include <cstring>

ESaveNameCheck MakeSaveGameName(const char* typed, std::string& fileName)
{
    fileName.clear();
    const char* text = typed ? typed : "";
    const size_t length = std::strlen(text);
    if (length == 0)
        return SAVENAME_EMPTY;
    if (length > kMaxSaveNameChars)
        return SAVENAME_TOO_LONG;
    // The saved games' folder is joined in front of the name: any separator or parent step
    // would lead the file elsewhere.
    if (std::strpbrk(text, "/\\") != nullptr || std::strstr(text, "..") != nullptr)
        return SAVENAME_FOLDER;
    fileName.assign(text, length);
    fileName += kSavedGameEnding;
    return SAVENAME_OK;
}

const char* SaveNameRefusalKey(ESaveNameCheck check)
{
    switch (check)
    {
    case SAVENAME_TOO_LONG:
        return "MSGWIN_SAVEGAME_NAME_TOO_LONG";
    case SAVENAME_FOLDER:
        return "MSGWIN_SAVEGAME_NAME_FOLDER";
    default:
        return nullptr;
    }
}
