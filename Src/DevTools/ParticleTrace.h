// The particle manager's developer trace page on the screen (the drawer of the "PARTICLES" page,
// called while the page is on): the page's lines go to the debug-draw manager's text, one under
// another, and its keys (show sources, show particles, reload the templates) are read from
// `keyPressed`, which answers nothing while a text field has the keyboard. Main thread only.
#pragma once

#include <cstdint>
#include <functional>

class CDebugDrawMgr;
class CParticleMgr;

inline constexpr int32_t kParticleTraceX = 10;
inline constexpr int32_t kParticleTraceTop = 120;
inline constexpr int32_t kParticleTraceLineHeight = 14;
inline constexpr uint32_t kParticleTraceColour = 0xFFFFFFFFu;

// Shows the page for this frame.
void ShowParticleTrace(CDebugDrawMgr& debug, CParticleMgr& particles, const std::function<bool(char key)>& keyPressed);
