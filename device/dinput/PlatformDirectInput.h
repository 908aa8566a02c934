// DirectInput as this platform provides it, with the simulated pedal sets that the layer's
// BRENVIK_SIM_PEDALS setting asks for listed after the real controllers.
#pragma once

#include "device/dinput/DirectInput.h"

HRESULT CreatePlatformDirectInput(HINSTANCE instance, DWORD version, REFIID riid, LPVOID* out,
                                  LPUNKNOWN outer);
