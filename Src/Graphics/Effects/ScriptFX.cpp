/*
 * Fills a TScriptFX from the tree nodes of its FX block. Load looks up four optional child blocks
 * and hands each one it finds to small helpers that turn its text into name keys or a global sound
 * index. Sound names are resolved during the load, so the sound manager must exist by then or the
 * indexes stay -1.
 */
#include "Graphics/Effects/ScriptFX.h"

#include "Base/Dtb.h"
#include "Sound/SoundMgr.h"

namespace
{
TNameKey KeyOf(const char* text)
{
    return text ? MakeNameKey(text) : TNameKey{};
}

// The value text of a phase's second entry, whatever its keyword; empty when it has none.
TNameKey SecondName(const TDtbNode* phase, const TDtbReadCtx& ctx)
{
    // The entry is picked by its position, so the order of entries in the block matters: with PSYS
    // first and another value second, the other one's text is taken.
    if (phase->kind != DTB_BLOCK || phase->childCount < 2 || phase->Child(1)->kind != DTB_VALUE)
        return {};
    return KeyOf(GetDtbString(phase->Child(1), &ctx));
}

// The global sound a phase names under SOUND; -1 when it names none or the sound is unknown.
int32_t PhaseSound(const TDtbNode* phase, const TDtbReadCtx& ctx)
{
    const char* name = FindDtbStringOpt(phase, "SOUND", &ctx, nullptr);
    if (!name || !g_pSoundMgr)
        return -1;
    return g_pSoundMgr->FindGlobalSound(MakeNameKey(name));
}
} // namespace

int TScriptFX::Load(const TDtbNode* block)
{
    *this = TScriptFX{};
    int32_t error = 0;
    const TDtbReadCtx ctx{"ScriptFX", "TScriptFX::Load", "", &error, 0, 0};
    auto particles = [&ctx](const TDtbNode* phase) { return KeyOf(FindDtbStringOpt(phase, "PSYS", &ctx, "")); };
    if (const TDtbNode* start = FindDtbChild(block, "START", &ctx, false))
    {
        startParticles = particles(start);
        startSecond = SecondName(start, ctx);
    }
    if (const TDtbNode* travel = FindDtbChild(block, "WHILE", &ctx, false))
    {
        travelParticles = particles(travel);
        travelModel = KeyOf(FindDtbStringOpt(travel, "MODEL3D", &ctx, ""));
        travelSound = PhaseSound(travel, ctx);
    }
    if (const TDtbNode* end = FindDtbChild(block, "END", &ctx, false))
    {
        endParticles = particles(end);
        endSecond = SecondName(end, ctx);
        endSound = PhaseSound(end, ctx);
    }
    if (const TDtbNode* post = FindDtbChild(block, "POST", &ctx, false))
    {
        postParticles = particles(post);
        postSecond = SecondName(post, ctx);
    }
    return 0;
}
