// Fuzzes the effect-file reader and the stage sources it builds on arbitrary text.
#include "Platform/EffectSource.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Platform::TEffectSource source;
    std::string error;
    if (Platform::ParseEffectSource("fuzz.fx", std::string_view(reinterpret_cast<const char*>(data), size), source,
                                    error))
        for (const Platform::TEffectTechniqueDecl& t : source.techniques)
        {
            Platform::BuildEffectStageSource(source, t, true);
            Platform::BuildEffectStageSource(source, t, false);
        }
    return 0;
}
