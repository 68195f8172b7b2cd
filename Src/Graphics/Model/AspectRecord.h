// The aspect records as far as models, sprites and their animations use them: `TAspect` with its
// model names, scale, shadow, sort and size switches, the 2D picture source of sprites
// (`TAnim2D`), the visual description the world's factories hand a new visual, and animation
// entries (`TAnimAspect`), each with its effect entries (`TFXAspect`). Plain values with the
// documented defaults; the aspect file reader and the remaining aspect fields arrive with the
// game world, which will replace this small form.
#pragma once

#include "Base/Maths.h"
#include "Base/NameKey.h"

#include <cstdint>
#include <string>
#include <vector>

enum EAnimFXType : int32_t
{
    FX_BONEPARTICLE = 0,
    FX_PARTICLE = 1,
    FX_SOUND = 2,
    FX_TEXTURE = 3,
    FX_AMBIENT_SOUND = 4
};

// One effect of an animation entry.
struct TFXAspect
{
    int32_t type = -1;
    int32_t frameStart = -1, frameFinal = -1; // absolute frames; -1 final = the slot's last frame
    std::string particleSystem;
    TNameKey bone;
    float dirAng[2] = {0.0f, 0.0f};
    float probability = 1.0f;
    TNameKey sound;
    float fadeInTime = 0.0f, fadeOutTime = 0.0f;
    std::string texture;
    uint8_t onlyOnce = 0;
};

// A mesh shown or hidden from a frame on.
struct TAnimMeshControl
{
    TNameKey mesh;
    int32_t frame = 0;
};

// One animation entry of an aspect.
struct TAnimAspect
{
    TNameKey name;
    TNameKey file;
    int32_t frameStart = 0;
    int32_t frameFinal = -1; // -1: the animation's last frame
    int32_t frameLoopStart = 0;
    int32_t keyframes = 25; // frames per second
    std::vector<TFXAspect> effects;
    std::vector<TAnimMeshControl> meshControls;
    float blendTime = 0.0f;
    int32_t rootLockMode = -1; // -1 none, 0 position, 1 turn, 2 both
    uint8_t useInterpolation = 1;
    uint8_t loop = 0;
    uint8_t inverted = 0;

    // Frees the effect entries and mesh controls.
    void Release();
};

// A 2D picture animation of an aspect: a texture block and a picture (or numbered frames of it).
struct TAnim2D
{
    TNameKey texBlock;
    TNameKey bitmap;
    uint8_t allBitmapNumbers = 0;
    int32_t firstBitmap = 0, lastBitmap = 0;
    int32_t fps = 25;
    uint8_t pingPong = 0;
    uint8_t singleBitmap = 1;
    uint8_t randomStart = 0;
};

// Shadow modes of an aspect.
enum EAspectShadow : int32_t
{
    ASPECT_SHADOW_NONE = 0,
    ASPECT_SHADOW_ON = 2,
};

struct TAspect
{
    TNameKey name;
    TNameKey model, modelLowDetail, modelSimple;
    std::vector<TAnimAspect> animations;
    int32_t shader = 0;
    float scale = 1.0f;
    float shadowSize = 150.0f;
    uint8_t orientable = 1;
    uint8_t allowAlphaVarCamToAltImage = 1;
    int32_t skeletonCtrl = -1; // none
    TVec3 posRel, posRelMax, angRel;
    uint8_t alphaSort = 0;             // drawn in depth order with the alpha-blended visuals
    int32_t shadow = 0;                // EAspectShadow
    int32_t shadowTexSize = 0;         // index into the shadow texture sizes 32, 64, 128, 256, 512
    float sizeWorld[2] = {0.0f, 0.0f}; // sprite width and height in world units
    uint8_t hasSizeWorld = 0;          // the height was given (else it follows the picture)
    TNameKey texBlock;
    std::vector<TAnim2D> anim2D; // at most one: the sprite's picture animation
    // What a factory hands the visual base: its bounding radius, grid mode and pass.
    float visualRadius = 0.0f;
    uint32_t gridMode = 0;
    int32_t pass = 4;

    // Frees the animation entries with their effects.
    void Release();
};
