/*
 * Builds SDL's button list from the caller's buttons, shows the box and turns failure or a
 * negative result into the escape id.
 */
#include "Platform/ChoiceBox.h"

#include <SDL.h>

namespace Platform
{
int ShowChoiceBox(const std::string& title, const std::string& text, const std::vector<TChoiceButton>& buttons,
                  int escapeId)
{
    std::vector<SDL_MessageBoxButtonData> data;
    for (const TChoiceButton& button : buttons)
    {
        Uint32 flags = 0;
        if (button.id == escapeId)
            flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
        // The first button answers Return, so the caller's order decides the default.
        if (data.empty())
            flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
        // SDL gets a pointer into the caller's label, which outlives the call.
        data.push_back({flags, button.id, button.label.c_str()});
    }
    const SDL_MessageBoxData box{SDL_MESSAGEBOX_INFORMATION,    nullptr,     title.c_str(), text.c_str(),
                                 static_cast<int>(data.size()), data.data(), nullptr};
    int pressed = escapeId;
    if (SDL_ShowMessageBox(&box, &pressed) != 0 || pressed < 0)
        return escapeId;
    return pressed;
}
} // namespace Platform
