// The effect factory, the starter of an animation entry's effect, and the sound and texture
// kinds.
#include "Graphics/Effects/FXKinds.h"

#include "Base/FrameClock.h"
#include "Graphics/Model/AnimAspect.h"
#include "Graphics/Model/ModelInstance.h"
#include "Graphics/Visual/VI_Obj3D.h"
#include "Sound/SoundMgr.h"

namespace
{
TSoundVec SoundPosition(const TModelHost& owner)
{
    return {owner.position.x, owner.position.y, owner.position.z};
}

// Plays a global sound by name at the owner's place; none without a sound manager or a sound of
// that name.
TSoundHandle PlayAtOwner(const TNameKey& sound, const TModelHost& owner)
{
    if (!g_pSoundMgr)
        return {};
    return g_pSoundMgr->PlayGlobalSound(g_pSoundMgr->FindGlobalSound(sound), SoundPosition(owner));
}

// Makes the kind of the entry's type in the list and starts it.
template <typename TKind> CFX* StartKind(const TFXAspect& entry, TModelHost& owner, TFXList& list)
{
    auto* fx = static_cast<TKind*>(CFX::Create(entry.type, list));
    fx->Start(entry, owner);
    return fx;
}
} // namespace

CFX* CFX::Create(int32_t type, TFXList& list)
{
    CFX* fx = nullptr;
    switch (type)
    {
    case FX_BONEPARTICLE:
        fx = new CBoneParticleFX();
        break;
    case FX_PARTICLE:
        fx = new CParticleFX();
        break;
    case FX_SOUND:
        fx = new CSoundFX();
        break;
    case FX_TEXTURE:
        fx = new CTextureFX();
        break;
    case FX_AMBIENT_SOUND:
        fx = new CAmbientSoundFX();
        break;
    default:
        return nullptr;
    }
    fx->type = type;
    fx->ownerList = &list;
    fx->finished = 0;
    list.items.push_back(fx);
    return fx;
}

CFX* StartFX(const TFXAspect& entry, TModelHost& owner, TFXList& list)
{
    switch (entry.type)
    {
    case FX_BONEPARTICLE:
        return StartKind<CBoneParticleFX>(entry, owner, list);
    case FX_SOUND:
        return StartKind<CSoundFX>(entry, owner, list);
    case FX_TEXTURE:
        return StartKind<CTextureFX>(entry, owner, list);
    case FX_AMBIENT_SOUND:
        return StartKind<CAmbientSoundFX>(entry, owner, list);
    default:
        // A particle entry has no place of its own to start at: it starts nothing.
        return nullptr;
    }
}

void CSoundFX::Start(const TFXAspect& entry, const TModelHost& owner)
{
    PlayAtOwner(entry.sound, owner);
    finished = 1;
}

void CTextureFX::Start(const TFXAspect& entry, const TModelHost& owner)
{
    if (auto* visual = dynamic_cast<CVI_Obj3D*>(owner.visual))
        visual->SetTextureVariant(entry.texture.c_str());
    finished = 1;
}

CAmbientSoundFX::~CAmbientSoundFX()
{
    if (g_pSoundMgr)
        g_pSoundMgr->StopSound(sound);
}

void CAmbientSoundFX::Start(const TFXAspect& entry, const TModelHost& owner)
{
    ownerNode = owner.nodeId;
    sound = PlayAtOwner(entry.sound, owner);
    fadeInTime = entry.fadeInTime;
    fadeOutTime = entry.fadeOutTime;
    if (fadeInTime > 0.0f)
    {
        state = kFadingIn;
        fadeStart = g_frameClock.totalSeconds;
        SetVolume(0.0f);
    }
    else
        state = kSteady;
}

void CAmbientSoundFX::Update()
{
    if (!sound)
        return;
    const float t = g_frameClock.totalSeconds - fadeStart;
    if (state == kFadingIn)
    {
        if (t < fadeInTime)
            SetVolume(t / fadeInTime);
        else
        {
            state = kSteady;
            SetVolume(1.0f);
        }
    }
    else if (state == kFadingOut)
    {
        if (t < fadeOutTime)
            SetVolume(1.0f - t / fadeOutTime);
        else
        {
            finished = 1;
            state = kSteady;
            SetVolume(0.0f);
        }
    }
}

void CAmbientSoundFX::FadeOut()
{
    // Without a sound there is nothing to fade: waiting would keep the effect in the list for
    // as long as the world lives.
    if (fadeOutTime <= 0.0f || !sound)
    {
        finished = 1;
        return;
    }
    state = kFadingOut;
    fadeStart = g_frameClock.totalSeconds;
}

void CAmbientSoundFX::SetVolume(float value)
{
    volume = value;
    if (g_pSoundMgr)
        g_pSoundMgr->SetPlayingVolume(sound, value);
}
