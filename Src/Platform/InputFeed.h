// The door between the window's message pump and the input devices, inside the platform layer
// only: every SDL event the pump takes goes through here before it becomes window messages.
#pragma once

union SDL_Event;

namespace Platform
{
// Turns a keyboard, mouse or focus event into items of the acquired devices; other events are
// ignored.
void FeedInputDevices(const SDL_Event& event);
} // namespace Platform
