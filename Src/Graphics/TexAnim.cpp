/*
 * Turns a description into a list of pictures and chooses one of them by elapsed time. Init takes
 * a use of the block, gathers the frames and stamps the start time; GetCurrentFrame turns the
 * seconds since then into an index; Release gives the use back. The frames point into the block's
 * entries and do not own them.
 */
#include "Graphics/TexAnim.h"

#include "Base/FrameClock.h"
#include "Graphics/TexBlockMgr.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

int TTexAnim::Init(CTexBlockMgr& blocks, const TTexAnimDesc& desc, const char* name)
{
    frames.clear();
    block = blocks.FindBlock(desc.texture);
    if (!block)
        block = blocks.DefaultBlock();
    // The use goes to whichever block was found, the default one included. Release gives back just
    // one, so it must come before another Init.
    if (block)
        blocks.AddUse(*block);
    framesPerSecond = desc.framesPerSecond;
    secondsPerFrame = framesPerSecond > 0 ? 1.0f / static_cast<float>(framesPerSecond) : 0.0f;
    pingPong = desc.pingPong;
    current = 0;
    lastFrameCounter = UINT32_MAX; // the first call works the frame out

    TNameKey key = desc.texture;
    if (name)
        MakeNameKey(key, name);
    const int32_t language = blocks.Options().language;
    if (desc.singleTexture)
    {
        TTexEntry* entry = block ? block->FindEntry(key, language) : nullptr;
        TTexBlock* fallback = blocks.DefaultBlock();
        if (!entry && fallback && !fallback->entries.empty())
            entry = &fallback->entries[0];
        frames.push_back({entry, 0});
    }
    else if (block)
    {
        // The underscore is part of the prefix, so FIRE takes FIRE_12 (number 12) but not
        // FIREBALL_1. Frames keep the block's entry order; they are not sorted by number.
        const std::string prefix = std::string(key.text) + "_";
        for (TTexEntry& entry : block->entries)
        {
            if (key.text[0] == '\0')
            {
                frames.push_back({&entry, 0});
                continue;
            }
            if (std::strncmp(entry.name.text, prefix.c_str(), prefix.size()) != 0)
                continue;
            const int32_t number = std::atoi(entry.name.text + prefix.size());
            if (desc.allFrames || (number >= desc.firstFrame && number <= desc.lastFrame))
                frames.push_back({&entry, number});
        }
    }
    distinctFrames = static_cast<int32_t>(frames.size());
    // The way back leaves out both ends so that neither shows twice in a row: 0 1 2 3 gains 2 1,
    // six steps in all. Two frames gain nothing.
    if (pingPong && distinctFrames >= 2)
        for (int32_t i = distinctFrames - 2; i >= 1; --i)
            frames.push_back(frames[static_cast<size_t>(i)]);
    sequenceLength = static_cast<int32_t>(frames.size());
    startTime = g_frameClock.totalSeconds;
    return sequenceLength == 0 ? 1 : 0;
}

TTexEntry* TTexAnim::GetCurrentFrame()
{
    if (sequenceLength >= 2 && secondsPerFrame > 0.0f && g_frameClock.frameNumber != lastFrameCounter)
    {
        // At 10 frames per second, 0.75 s gives step 7, and in a sequence of six that is index 1.
        const double steps = std::floor(static_cast<double>(g_frameClock.totalSeconds - startTime) / secondsPerFrame);
        double index = std::fmod(steps, static_cast<double>(sequenceLength));
        if (index < 0 || !(index == index))
            index = 0;
        current = static_cast<int32_t>(index);
        lastFrameCounter = g_frameClock.frameNumber;
    }
    return current < sequenceLength ? frames[static_cast<size_t>(current)].entry : nullptr;
}

void TTexAnim::Release(CTexBlockMgr& blocks)
{
    frames.clear();
    sequenceLength = distinctFrames = 0;
    if (block)
        blocks.DropUse(*block);
    block = nullptr;
}
