// The frames of a headless run. Nobody watches them, so each one takes a fixed time on the frame
// clock instead of the real time it took: a run gives the same frames on any machine and under
// any load, and input is stamped by that clock, so double-clicks and drags are timed as the
// frames are (a run that plays online also waits for real time to catch up with its clock). Only
// the frames that are pictured (an input script's screenshot, the last frame when --screenshot
// asks for it) are drawn into the back buffer; the others run every update and every
// render-to-texture but draw nothing on the screen.
#pragma once

#include "Base/HiResClock.h"

#include <cstdint>

class CInputScriptRunner;

// Frames per second of a headless run's clock: each frame takes 1/16 s, more than a world tick's
// 50 ms, so a running battle ticks once in every frame.
inline constexpr uint64_t kHeadlessFramesPerSecond = 16;

// Sets the frames per second of the headless clock in place of kHeadlessFramesPerSecond (above
// 20 a running battle leaves some frames without a tick); only before HeadlessFrameClock is first
// read, and 0 keeps the usual rate.
void SetHeadlessFramesPerSecond(uint64_t perSecond);
// The clock a headless run's mode manager reads: it counts the frames begun.
const THiResClock& HeadlessFrameClock();
// Counts one more frame on that clock; called before each frame. While the run plays with
// others over the network (`online`), whose server and peers keep real time, it first waits
// until the last frame has taken 1/16 s of real time, so its clock does not run ahead of theirs.
void BeginHeadlessFrame(bool online);

// Whether frame `frame` is pictured: the script takes a screenshot at its end, or it is the last
// frame (the frame count reached `quitAfterFrames`, a quit was asked) and `lastFramePictured`.
bool HeadlessFramePictured(uint32_t frame, bool quitAsked, uint32_t quitAfterFrames, bool lastFramePictured,
                           const CInputScriptRunner* script);
