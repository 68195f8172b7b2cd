// Fuzz target of the WAV reader: any bytes either decode to whole PCM frames or fail cleanly.
#include "Sound/Wav.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TWavData wav;
    if (ParseWav(data, size, wav))
    {
        const size_t frame = wav.format.channels * wav.format.bitsPerSample / 8u;
        if (wav.pcm.empty() || wav.pcm.size() % frame != 0 || wav.pcm.size() > size)
            std::abort();
    }
    return 0;
}
