// mkpack OUT.PACK ROOT [ROOT...]: packs folder trees that each stand for DATA/ into one
// DATA.PACK; a file in a later root replaces the file of the same path in an earlier one.
// A root that does not exist is skipped, so an empty generated-data folder is harmless.
#include "Base/PackWriter.h"

#include <cstdio>
#include <filesystem>
#include <string>

int main(int argc, char** argv)
{
    if (argc < 3)
    {
        std::fprintf(stderr, "usage: mkpack OUT.PACK ROOT [ROOT...]\n");
        return 2;
    }
    CPackWriter writer;
    for (int i = 2; i < argc; ++i)
    {
        if (!std::filesystem::exists(argv[i]))
            continue;
        std::string error;
        if (!writer.AddFolderTree(argv[i], &error))
        {
            std::fprintf(stderr, "mkpack: %s\n", error.c_str());
            return 1;
        }
    }
    std::string error;
    if (!writer.Write(argv[1], &error))
    {
        std::fprintf(stderr, "mkpack: %s\n", error.c_str());
        return 1;
    }
    std::printf("mkpack: %zu files into %s\n", writer.FileCount(), argv[1]);
    return 0;
}
