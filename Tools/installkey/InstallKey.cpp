// The install step of the game: records the run folder in the install key, as an installer
// would, so that the game finds itself installed. Usage: installkey <install folder>
// Writes "Install Path", "Version" ("1.1") and "Installer Language" ("1033", English).
#include "Platform/InstallKey.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: installkey <install folder>\n");
        return 2;
    }
    Platform::CInstallKey key;
    const bool written = key.Create("SOFTWARE\\Quenvar\\Velmarra") && key.Set("Install Path", argv[1]) &&
                         key.Set("Version", "1.1") && key.Set("Installer Language", "1033");
    if (!written)
    {
        std::fprintf(stderr, "installkey: cannot write %s\n", Platform::CInstallKey::StorePath().c_str());
        return 1;
    }
    return 0;
}
