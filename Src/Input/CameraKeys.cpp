/*
 * Fills the camera's hooks with lambdas that ask the input manager anew at each call, so no key
 * state is copied.
 */
#include "Input/CameraKeys.h"

#include "Graphics/Camera.h"
#include "Input/InputManager.h"

void ConnectCameraKeys(CCamera& camera, CInputManager& input)
{
    TCameraHooks& hooks = camera.Hooks();
    hooks.keyPressed = [&input](char letter)
    {
        const char name[2] = {letter, '\0'};
        // Plus and minus have key names of their own; another letter, such as 'A', becomes the
        // one-character name "A".
        const char* key = letter == '+' ? "ADD" : letter == '-' ? "SUBTRACT" : name;
        return input.WasKeyPressed(CInputManager::FindKeyByName(key));
    };
    hooks.modifierMask = [&input] { return input.ModifierMask(); };
    hooks.debugTextEntry = [&input] { return input.TextEntryOn(); };
}

void DisconnectCameraKeys(CCamera& camera)
{
    TCameraHooks& hooks = camera.Hooks();
    hooks.keyPressed = {};
    hooks.modifierMask = {};
    hooks.debugTextEntry = {};
}

static_assert(kCameraKeyLeftAlt == MODIFIER_LALT, "the camera's alt bit is the input manager's");
