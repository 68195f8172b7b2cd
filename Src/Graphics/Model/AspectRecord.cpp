/*
 * Empties an aspect's nested lists, with shrink_to_fit requesting their memory back, which clear
 * alone keeps.
 */
#include "Graphics/Model/AspectRecord.h"

void TAnimAspect::Release()
{
    effects.clear();
    effects.shrink_to_fit();
    meshControls.clear();
    meshControls.shrink_to_fit();
}

void TAspect::Release()
{
    for (TAnimAspect& anim : animations)
        anim.Release();
    animations.clear();
    animations.shrink_to_fit();
}
