#include "Input/CameraKeys.h"

#include "Graphics/Camera.h"
#include "Input/InputManager.h"

void ConnectCameraKeys(CCamera& camera, CInputManager& input)
{
    TCameraHooks& hooks = camera.Hooks();
    hooks.keyPressed = [&input](char letter)
    {
        const char name[2] = {letter, '\0'};
        return input.WasKeyPressed(CInputManager::FindKeyByName(name));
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
