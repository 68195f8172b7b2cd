// The camera overlay's keyboard: hands the camera (a graphics object, below the input layer) the
// input manager's pressed letter keys, held-modifier mask and text-entry state through its hooks.
// The input manager must outlive the connection; DisconnectCameraKeys ends it.
#pragma once

class CCamera;
class CInputManager;

// Makes the camera's overlay keys read `input`.
void ConnectCameraKeys(CCamera& camera, CInputManager& input);
// Empties those hooks again: the overlay then reads no keys.
void DisconnectCameraKeys(CCamera& camera);
