#include "Platform/RenderWindow.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>

namespace Platform
{
void* CreateRenderTestWindow(int width, int height, std::string* error)
{
    ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    {
        if (error)
            *error = std::string("SDL video: ") + SDL_GetError();
        return nullptr;
    }
    // The GL library stays loaded for the whole run: windows come and go in tests, and a
    // driver unloaded and loaded again each time only costs time.
    static bool glLoaded = SDL_GL_LoadLibrary(nullptr) == 0;
    (void)glLoaded;
    // The off-screen driver shows nothing, so its window stays "shown" and can be hidden later
    // (which loses the device); on a real display the window is hidden from the start.
    const char* driver = SDL_GetCurrentVideoDriver();
    Uint32 flags = SDL_WINDOW_OPENGL;
    if (!driver || std::strcmp(driver, "offscreen") != 0)
        flags |= SDL_WINDOW_HIDDEN;
    SDL_Window* window =
        SDL_CreateWindow("Velmarra", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height, flags);
    if (!window && error)
        *error = std::string("SDL window: ") + SDL_GetError();
    return window;
}

void DestroyRenderTestWindow(void* window)
{
    if (window)
        SDL_DestroyWindow(static_cast<SDL_Window*>(window));
}

void SetRenderTestWindowShown(void* window, bool shown)
{
    if (shown)
        SDL_ShowWindow(static_cast<SDL_Window*>(window));
    else
        SDL_HideWindow(static_cast<SDL_Window*>(window));
    SDL_PumpEvents();
}

void SetRenderTestWindowFullScreen(void* window, bool fullScreen)
{
    SDL_SetWindowFullscreen(static_cast<SDL_Window*>(window), fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    SDL_PumpEvents();
}
} // namespace Platform
