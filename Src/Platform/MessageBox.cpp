/*
 * Writes each message to standard error first, then shows it in a blocking SDL box unless the
 * headless flag is set.
 */
#include "Platform/MessageBox.h"

#include <SDL.h>

#include <cstdio>
#include <string>

namespace Platform
{
namespace
{
bool g_headless = false;
}

void SetHeadless(bool headless)
{
    g_headless = headless;
}

bool IsHeadless()
{
    return g_headless;
}

void ShowMessageBox(EBoxKind kind, std::string_view title, std::string_view text)
{
    // The copies add the terminating zero that a string_view need not have and that fprintf and
    // SDL rely on.
    const std::string t(title), m(text);
    std::fprintf(stderr, "%s: %s\n", t.c_str(), m.c_str());
    if (g_headless)
        return;
    Uint32 flags = kind == EBoxKind::Error     ? SDL_MESSAGEBOX_ERROR
                   : kind == EBoxKind::Warning ? SDL_MESSAGEBOX_WARNING
                                               : SDL_MESSAGEBOX_INFORMATION;
    SDL_ShowSimpleMessageBox(flags, t.c_str(), m.c_str(), SDL_GL_GetCurrentWindow());
}
} // namespace Platform
