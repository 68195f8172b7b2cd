// Particle-system files of any bytes: tokenised from memory and read as a template, never a
// crash, a hang or a read past the text. An accepted template keeps only what its emitters and
// sprites can use: at least one type and one source, every sprite type with a frame, every
// source with a shape and one probability per type; a refused one keeps no emitter. The frames
// come from a small block set built once in a folder of its own, whose uses come back when the
// template goes.
#include "Base/Dtb.h"
#include "FuzzTexBlocks.h"
#include "Graphics/Particles/ParticleSys.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace
{
// PINKY and a PARTICLES block of pictures with the frame names of the shipped templates.
CTexBlockMgr* MakeBlocks()
{
    const struct
    {
        const char* base;
        int count;
    } frames[] = {{"SMOKE", 8}, {"FIRE", 8},   {"FLASH", 4},  {"SPARK", 4}, {"DUST", 6},
                  {"SNOW", 4},  {"DEBRIS", 4}, {"CRATER", 3}, {"TRACK", 1}, {"FOOTPRINT", 1}};
    std::vector<std::string> pictures;
    std::string list;
    for (const auto& frame : frames)
        for (int n = 0; n < frame.count; ++n)
        {
            const std::string name = std::string(frame.base) + "_0" + std::to_string(n);
            pictures.push_back("DATA/GRAPHICS/PARTICLES/" + name + ".bmp");
            list += ".TEX { .FILE \"" + name + ".bmp\" .NAME \"" + name + "\" .HOTSPOT ( 1 1 ) } ";
        }
    return MakeFuzzTexBlocks("velmarra-fuzz-particles", pictures,
                             ".BLOCK { .NAME \"PARTICLES\" .TEXDIR DIR_PARTICLES .BLOCKDIR DIR_PARTICLES "
                             ".FORMAT A8R8G8B8 .TEXLIST { " +
                                 list + "} }");
}

// What an accepted template promises its runtime.
bool Sound(const CParticleSys& system)
{
    if (system.types.empty() || system.sources.empty())
        return false;
    for (const TPSysType& type : system.types)
        if (!type.usable || (type.vis.type == PVIS_SPRITE2D && type.vis.frames.empty()))
            return false;
    for (const TPSysSourceInfo& source : system.sources)
        if (!source.shape || source.probabilities.size() != system.types.size() || source.varFreq > source.freq)
            return false;
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static CTexBlockMgr* blocks = MakeBlocks();
    {
        CDtbTokenizer tokenizer;
        CDtbTokenizer::TokenizeMemory(tokenizer, reinterpret_cast<const char*>(data), size);
        CDtbReader reader;
        if (reader.Parse(std::move(tokenizer)) == 0)
        {
            int32_t error = 0;
            TDtbReadCtx ctx;
            ctx.error = &error;
            CParticleSys system;
            const int result = system.Load(reader.Root(), &ctx, blocks, true);
            if (result == 0 ? !Sound(system) : !system.sources.empty())
                __builtin_trap();
            system.AcquireTexBlock();
        }
    }
    for (const auto& block : blocks->Blocks())
        if (block->useCount != 0)
            __builtin_trap();
    return 0;
}
