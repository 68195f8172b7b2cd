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
    Close();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return false;
    m_videoStarted = true;
    SDL_Window* window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                          SDL_WINDOW_SHOWN);
    if (!window)
    {
        Close();
        return false;
    }
    m_window = window;
    m_renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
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
    auto* renderer = static_cast<SDL_Renderer*>(m_renderer);
    if (!renderer)
        return;
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(renderer, &width, &height);
    SDL_SetRenderDrawColor(renderer, 236, 233, 216, 255);
    SDL_RenderClear(renderer);
    const int margin = height / 4;
    const SDL_Rect frame{margin, margin, width - 2 * margin, height - 2 * margin};
    SDL_SetRenderDrawColor(renderer, 255, 255, 255, 255);
    SDL_RenderFillRect(renderer, &frame);
    const SDL_Rect bar{frame.x + 2, frame.y + 2, (frame.w - 4) * static_cast<int>(m_percent) / 100, frame.h - 4};
    SDL_SetRenderDrawColor(renderer, 49, 106, 197, 255);
    SDL_RenderFillRect(renderer, &bar);
    SDL_SetRenderDrawColor(renderer, 128, 128, 128, 255);
    SDL_RenderDrawRect(renderer, &frame);
    SDL_RenderPresent(renderer);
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
    if (m_renderer)
        SDL_DestroyRenderer(static_cast<SDL_Renderer*>(m_renderer));
    if (m_window)
        SDL_DestroyWindow(static_cast<SDL_Window*>(m_window));
    m_renderer = nullptr;
    m_window = nullptr;
    if (m_videoStarted)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    m_videoStarted = false;
}
} // namespace Platform
