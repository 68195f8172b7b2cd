// The effect kinds an animation entry starts (`CFX` subclasses, made by `CFX::Create`) and the
// graphic world's starter of an entry. A bone particle drives a particle-system visual at a bone
// of the model visual; a particle effect drives a particle-system visual where it stands; a
// sound plays once and a texture switches the model's colour variant, both finished at birth;
// an ambient sound fades in, plays, and fades out on the mode manager's real-time clock when its
// animation stops. The effect list owns every effect; effects hold visuals only by weak handles
// and sounds only by handles that stay inert once a sound ended. Main thread only.
#pragma once

#include "Base/Maths.h"
#include "Base/NameKey.h"
#include "Graphics/Model/FX.h"
#include "Graphics/Visual/Pointed.h"
#include "Sound/SoundEngine.h"

#include <cstdint>

struct TFXAspect;
struct TModel3D;
struct TModelHost;

// Starts an animation entry's effect on a model by its type, in `list`: a bone particle system,
// a one-shot sound, a texture switch or an ambient sound; a particle entry (or an unknown type)
// starts nothing and gives null.
CFX* StartFX(const TFXAspect& entry, TModelHost& owner, TFXList& list);

// A particle system fixed to a bone of a model visual, following it every frame and shown while
// the model is. It emits while the play that started it lasts: once the animation moves on (or
// loops back to start it again), its particles live out their time and it ends.
class CBoneParticleFX final : public CFX
{
public:
    // Kills the particle-system visual.
    ~CBoneParticleFX() override;

    // Finds the entry's bone on the model and makes the particle system attached to the model
    // visual, always emitting when the model is in view now; 0, or 1 without the bone (no
    // system then: the effect finishes on its first update).
    int Start(const TFXAspect& entry, TModelHost& owner);
    // Places the system at the bone and runs its frame; finished once it is gone or has ended.
    // Without the model, or once the model's animation controller started another play (or the
    // next loop of this one, for an entry that starts each loop), it emits no more; a hidden
    // model hides it.
    void Update() override;
    // Puts the system at the bone as the model shows it now, facing the direction as the bone
    // turns it.
    void PlaceAtBone();

    CGPointer_Visual model;
    TVec3 direction; // unit vector in the bone's space
    TNameKey boneName;
    const TModel3D* boneModel = nullptr; // the model whose skeleton `bone` indexes
    int32_t bone = -1;
    CGPointer_Visual particles;
    // The play of the model's animation controller that started it, and its loop then (only
    // when the model had a controller at the start).
    uint8_t watchesPlay = 0;
    uint8_t onlyOnce = 0;
    uint32_t play = 0;
    int32_t loop = 0;

private:
    // Whether the play that started it has ended: another play, or another loop of an entry
    // that starts each loop.
    bool PlayEnded(const CVisual& host) const;
};

// A particle system where it stands, for as long as it has something to show.
class CParticleFX final : public CFX
{
public:
    // Kills the particle-system visual.
    ~CParticleFX() override;

    // Runs the system's frame; finished once it is gone or has ended (no emitter active and no
    // particle alive).
    void Update() override;

    CGPointer_Visual particles;
};

// A global sound played once at the owner's place; finished at birth.
class CSoundFX final : public CFX
{
public:
    // Plays the entry's sound.
    void Start(const TFXAspect& entry, const TModelHost& owner);
};

// A switch of the model visual's colour texture variant; finished at birth.
class CTextureFX final : public CFX
{
public:
    // Switches the owner's visual to the entry's variant.
    void Start(const TFXAspect& entry, const TModelHost& owner);
};

// A sound that plays while its animation runs: it fades in, holds, and fades out once the
// animation stops, all on the mode manager's clock (real time, not game time).
class CAmbientSoundFX final : public CFX
{
public:
    static constexpr int32_t kFadingIn = 0;
    static constexpr int32_t kFadingOut = 1;
    static constexpr int32_t kSteady = 2;

    // Stops the sound.
    ~CAmbientSoundFX() override;

    // Plays the entry's sound at the owner's place, silent at first when it fades in.
    void Start(const TFXAspect& entry, const TModelHost& owner);
    // Steps the fade of a playing sound; finished at the end of the fade-out.
    void Update() override;
    // Starts the fade-out; a fade-out time of 0 (or no sound to fade) finishes at once.
    void FadeOut() override;
    bool FadesOutOnStop() const override { return true; }

    float fadeStart = 0.0f; // seconds on the mode manager's clock
    float fadeOutTime = 0.0f;
    float fadeInTime = 0.0f;
    int32_t state = kSteady;
    uint32_t ownerNode = 0;
    TSoundHandle sound;
    float volume = 1.0f; // the play's own volume as last set

private:
    void SetVolume(float value);
};
