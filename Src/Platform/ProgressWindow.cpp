/*
 * Draws a progress bar with plain SDL surface fills, so it needs no renderer or GL context. Open
 * makes the window and paints it at zero; each SetPercent stores the value, repaints and drains
 * the event queue. A null m_window marks the closed state, in which SetPercent returns at once.
 */
#include "Platform/ProgressWindow.h"

#include <SDL.h>

#include <algorithm>

namespace Platform
{
CProgressWindow::~CProgressWindow()
{
    Close();
}

bool CProgressWindow::Open(const std::string& title, int width, int height)
{
    // Closing first lets Open be called again without leaking the earlier window.
    Close();
    // The video system, once started, lives until the process ends, as the game window's does.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return false;
    SDL_Window* window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                          SDL_WINDOW_SHOWN);
    if (!window)
    {
        Close();
        return false;
    }
    m_window = window;
    m_percent = 0;
    Draw();
    return true;
}

void CProgressWindow::SetPercent(uint32_t percent)
{
    if (!m_window)
        return;
    m_percent = std::min<uint32_t>(percent, 100);
    Draw();
    PumpEvents();
}

void CProgressWindow::Draw()
{
    auto* window = static_cast<SDL_Window*>(m_window);
    // The surface is fetched anew for each drawing because SDL makes the old one invalid when the
    // window is resized.
    SDL_Surface* surface = window ? SDL_GetWindowSurface(window) : nullptr;
    if (!surface)
        return;
    const auto colour = [surface](Uint8 r, Uint8 g, Uint8 b) { return SDL_MapRGB(surface->format, r, g, b); };
    SDL_FillRect(surface, nullptr, colour(236, 233, 216));
    const int margin = surface->h / 4;
    const SDL_Rect frame{margin, margin, surface->w - 2 * margin, surface->h - 2 * margin};
    SDL_FillRect(surface, &frame, colour(128, 128, 128));
    const SDL_Rect inside{frame.x + 1, frame.y + 1, frame.w - 2, frame.h - 2};
    SDL_FillRect(surface, &inside, colour(255, 255, 255));
    // Multiplying before dividing keeps the precision. A 400 x 80 window has a margin of 20, a
    // frame 360 wide and an inside of 358, so 50 percent fills 356 * 50 / 100 = 178 pixels.
    const SDL_Rect bar{inside.x + 1, inside.y + 1, (inside.w - 2) * static_cast<int>(m_percent) / 100, inside.h - 2};
    SDL_FillRect(surface, &bar, colour(49, 106, 197));
    SDL_UpdateWindowSurface(window);
}

void CProgressWindow::PumpEvents()
{
    SDL_Event event;
    while (SDL_PollEvent(&event))
    {
    }
}

void CProgressWindow::Close()
{
    if (m_window)
        SDL_DestroyWindow(static_cast<SDL_Window*>(m_window));
    m_window = nullptr;
}
} // namespace Platform
