// The program's side of the trace pages: the frame's key snapshot the pages read, the facts the
// own pages print (game ticks, network client, entity count), and each subsystem page's drawer
// (camera, interface input, graphic world, particles, visualisation, supplies, sound, models),
// installed on the debug-draw manager when start-up makes it. Main thread only.
#pragma once

#include "DevTools/Trace.h"

class CDebugDrawMgr;

// This frame's keys, modifiers and pointer from the input devices; nothing pressed while a text
// field has the keyboard.
TTraceKeys ReadTraceKeys();
// Gives the manager its facts source and the subsystem pages their drawers.
void InstallTraceDrawers(CDebugDrawMgr& debug);
