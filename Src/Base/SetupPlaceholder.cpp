#include "Base/SetupPlaceholder.h"

#include "Base/DataFile.h"

TSetupPlaceholder* g_pSetupPlaceholder = nullptr;

int StartSetupPlaceholder(std::string& reason)
{
    g_pSetupPlaceholder = new TSetupPlaceholder;
    // A loose copy of the file stands in for the pack's, so either one will do.
    if (!DataFileExists("DATA/SETUP/", "Setup.DTB", true) && !DataFileExists("DATA/SETUP/", "Setup.DTB", false))
    {
        reason = "DATA/SETUP/Setup.DTB is missing from the game data";
        return 1;
    }
    return 0;
}

void StopSetupPlaceholder()
{
    delete g_pSetupPlaceholder;
    g_pSetupPlaceholder = nullptr;
}
