// The install step of the game: records the run folder in the install key, as an installer
// would, so that the game finds itself installed. Usage: installkey <install folder> [version]
// Writes "Install Path", "Version" (the version given, "1.1" by default: the version the game
// records) and "Installer Language" ("1033", English): an installation that the demo patch
// brings up to 1.2.
#include "Platform/InstallKey.h"
#include "Base/TextHelpers.h"

#include <cstdio>
#include <string_view>

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 3)
    {
        std::fprintf(stderr, "usage: installkey <install folder> [version]\n");
        return 2;
    }
    const std::string_view version = argc == 3 ? argv[2] : "1.1";
    if (version.empty() || version.size() > 63 || !IsPrintableAscii(version))
    {
        std::fprintf(stderr, "installkey: a version is 1 to 63 printable ASCII characters\n");
        return 2;
    }
    Platform::CInstallKey key;
    const bool written = key.Create("SOFTWARE\\Quenvar\\Velmarra") && key.Set("Install Path", argv[1]) &&
                         key.Set("Version", version) && key.Set("Installer Language", "1033");
    if (!written)
    {
        std::fprintf(stderr, "installkey: cannot write %s\n", Platform::CInstallKey::StorePath().c_str());
        return 1;
    }
    return 0;
}
