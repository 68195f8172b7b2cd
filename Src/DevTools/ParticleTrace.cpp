/*
 * Queues each text the particle manager reports as a debug line, at heights 120, 134, 148 and so
 * on.
 */
#include "DevTools/ParticleTrace.h"

#include "DevTools/DebugDrawMgr.h"
#include "Graphics/Particles/ParticleMgr.h"

void ShowParticleTrace(CDebugDrawMgr& debug, CParticleMgr& particles, const std::function<bool(char key)>& keyPressed)
{
    int32_t line = 0;
    particles.ShowTrace(
        [&debug, &line](const char* text)
        {
            // Passed through "%s" so a percent sign prints as itself.
            debug.DebugText(kParticleTraceX, kParticleTraceTop + kParticleTraceLineHeight * line++,
                            kParticleTraceColour, "%s", text);
        },
        keyPressed);
}
