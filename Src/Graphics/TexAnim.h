// Texture animations: the frames of a sprite, interface image or click area picked out of a
// texture block by name ("NAME_<number>"), played at a frame rate from a start time on the
// frame clock's real time, straight or back and forth. An animation holds one use of its texture block
// until Release. The current frame is worked out at most once per rendered frame.
#pragma once

#include "Base/NameKey.h"

#include <cstdint>
#include <vector>

class CTexBlockMgr;
struct TTexBlock;
struct TTexEntry;

// How an animation is described.
struct TTexAnimDesc
{
    TNameKey texture;       // the block's name and, unless a name is given, the frames' prefix
    uint8_t allFrames = 0;  // every numbered frame, whatever its number
    int32_t firstFrame = 0; // otherwise the numbers first..last, both included
    int32_t lastFrame = 0;
    int32_t framesPerSecond = 0;
    uint8_t pingPong = 0;      // plays forward then back (0 1 2 3 2 1 ...)
    uint8_t singleTexture = 0; // one picture of that name, no frames
};

struct TTexAnimFrame
{
    TTexEntry* entry = nullptr;
    int32_t number = 0;
};

struct TTexAnim
{
    TTexBlock* block = nullptr;
    int32_t framesPerSecond = 0;
    float secondsPerFrame = 0.0f;
    float startTime = 0.0f;
    std::vector<TTexAnimFrame> frames; // the whole sequence, the way back included
    uint32_t lastFrameCounter = UINT32_MAX;
    int32_t current = 0;
    int32_t sequenceLength = 0;
    int32_t distinctFrames = 0;
    uint8_t pingPong = 0;

    // Finds the frames; 0 when some were found, 1 when none. `name` (optional) replaces the
    // description's texture name as the frames' prefix.
    int Init(CTexBlockMgr& blocks, const TTexAnimDesc& desc, const char* name = nullptr);
    // The picture to show now (null when the sequence is empty).
    TTexEntry* GetCurrentFrame();
    // Frees the frames and drops the use of the texture block.
    void Release(CTexBlockMgr& blocks);
};
