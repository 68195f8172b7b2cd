// One program for every fuzz target: each target's entry is compiled under a name of its own
// (FuzzTarget_<name>), and the program runs the one named by the file it was started as,
// "fuzz_<name>" (each a link to this program). Linking the sanitized libraries once instead of
// once a target keeps the build short; a target still fuzzes alone, with its own corpus.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#define VELMARRA_FUZZ_TARGET(name) extern "C" int FuzzTarget_##name(const uint8_t* data, size_t size);
#include "FuzzTargets.inc"
#undef VELMARRA_FUZZ_TARGET

namespace
{
using TFuzzEntry = int (*)(const uint8_t* data, size_t size);

struct TFuzzTarget
{
    const char* name;
    TFuzzEntry entry;
};

#define VELMARRA_FUZZ_TARGET(name) {#name, &FuzzTarget_##name},
constexpr TFuzzTarget kTargets[] = {
#include "FuzzTargets.inc"
};
#undef VELMARRA_FUZZ_TARGET

TFuzzEntry g_entry = nullptr;

// The target a program path names: its file name less "fuzz_"; null when it names none.
TFuzzEntry FindTarget(std::string_view path)
{
    const size_t slash = path.find_last_of('/');
    std::string_view file = slash == std::string_view::npos ? path : path.substr(slash + 1);
    constexpr std::string_view kPrefix = "fuzz_";
    if (file.substr(0, kPrefix.size()) != kPrefix)
        return nullptr;
    file.remove_prefix(kPrefix.size());
    for (const TFuzzTarget& target : kTargets)
        if (file == target.name)
            return target.entry;
    return nullptr;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    const char* program = *argc > 0 ? (*argv)[0] : "";
    g_entry = FindTarget(program);
    if (g_entry == nullptr)
    {
        std::fprintf(stderr, "%s: not a fuzz target; start it as one of its links fuzz_<target>:\n", program);
        for (const TFuzzTarget& target : kTargets)
            std::fprintf(stderr, "  fuzz_%s\n", target.name);
        std::exit(2);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return g_entry(data, size);
}
