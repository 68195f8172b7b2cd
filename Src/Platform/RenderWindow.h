// A window of its own for tools and tests that draw without the game's window: an OpenGL-ready
// SDL window, invisible on a display (SDL's off-screen driver when no driver is chosen, else a
// hidden window). Handed around as an opaque pointer, as the game's window is.
#pragma once

#include <string>

namespace Platform
{
// Starts SDL's video part when needed and makes the window; null with the reason on failure.
void* CreateRenderTestWindow(int width, int height, std::string* error);
void DestroyRenderTestWindow(void* window);
// Test hooks: what a player does to the window (hide or show it, toggle full screen).
void SetRenderTestWindowShown(void* window, bool shown);
void SetRenderTestWindowFullScreen(void* window, bool fullScreen);
} // namespace Platform
