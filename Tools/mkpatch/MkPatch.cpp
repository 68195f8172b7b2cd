// mkpatch MANIFEST OUTPUT [--onto PROGRAM] [--sources FOLDER]...: builds a patch file from a
// patch manifest. With --onto the archive is appended to a copy of PROGRAM (the patcher), which
// makes the self-contained patch program; without it the archive stands alone, as the file the
// patcher reads in test mode. Each entry's bytes come from its path in the manifest's folder,
// else in the first --sources folder that holds it (the run folder, for the built game program).
#include "PatchFileWriter.h"
#include "PatchManifest.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
int Usage()
{
    std::fprintf(stderr, "usage: mkpatch MANIFEST OUTPUT [--onto PROGRAM] [--sources FOLDER]...\n");
    return 2;
}

int Fail(const std::string& why)
{
    std::fprintf(stderr, "mkpatch: %s\n", why.c_str());
    return 1;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return Usage();
    const std::string manifestPath = argv[1];
    const std::string outPath = argv[2];
    std::string program;
    std::vector<std::string> sources{std::filesystem::path(manifestPath).parent_path().string()};
    if (sources.front().empty())
        sources.front() = ".";
    for (int i = 3; i < argc; i += 2)
    {
        const std::string option = argv[i];
        if (i + 1 >= argc || (option != "--onto" && option != "--sources"))
            return Usage();
        if (option == "--onto")
            program = argv[i + 1];
        else
            sources.push_back(argv[i + 1]);
    }

    std::ifstream file(manifestPath, std::ios::binary);
    if (!file.is_open())
        return Fail("cannot read " + manifestPath);
    std::ostringstream text;
    text << file.rdbuf();
    TPatchManifest manifest;
    std::string error;
    if (!ReadPatchManifest(text.str(), manifestPath, manifest, error) ||
        !WritePatchFile(manifest, sources, program, outPath, error))
        return Fail(error);
    std::printf("mkpatch: %s, version %s: %zu loose and %zu pack files\n", outPath.c_str(), manifest.version.c_str(),
                manifest.LooseCount(), manifest.entries.size() - manifest.LooseCount());
    return 0;
}
