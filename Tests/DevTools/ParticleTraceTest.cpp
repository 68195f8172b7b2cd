/*
 * Runs the particle page once with a key reader that reports only R as pressed, then checks the
 * reload callback and the queued text.
 */
#include "DevTools/ParticleTrace.h"
#include "DevTools/DebugDrawMgr.h"
#include "Graphics/Particles/ParticleMgr.h"

#include <gtest/gtest.h>

namespace
{
TEST(ParticleTrace, ThePageShowsItsLinesAndReadsItsKeys)
{
    CDebugDrawMgr debug;
    CParticleMgr particles(nullptr, true);
    int reloads = 0;
    particles.reloadVisuals = [&reloads] { ++reloads; };
    auto pressR = [](char key) { return key == 'R'; };

    ShowParticleTrace(debug, particles, pressR);
    EXPECT_EQ(reloads, 1);
    // The reload message comes last, as the eighth line, and appears in the same call that handles
    // the key.
    ASSERT_EQ(debug.Texts().size(), 8u);
    EXPECT_EQ(debug.Texts()[0].text, "O -> show Sources ON/OFF");
    EXPECT_EQ(debug.Texts()[3].text, "Sistemas Cargados: 0");
    EXPECT_EQ(debug.Texts()[7].text, "Particle systems reloaded (only for new ones)");
    for (size_t i = 0; i < debug.Texts().size(); ++i)
    {
        EXPECT_EQ(debug.Texts()[i].x, kParticleTraceX);
        // Lines stack downwards from the top by one line height each, with no gaps.
        EXPECT_EQ(debug.Texts()[i].y, kParticleTraceTop + kParticleTraceLineHeight * static_cast<int32_t>(i));
    }
}
} // namespace
