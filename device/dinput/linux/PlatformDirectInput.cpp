#include "device/dinput/PlatformDirectInput.h"

// Here DirectInput itself is ours, and its controllers are the simulated pedal sets.
HRESULT CreatePlatformDirectInput(HINSTANCE instance, DWORD version, REFIID riid, LPVOID* out,
                                  LPUNKNOWN outer) {
    return DirectInput8Create(instance, version, riid, out, outer);
}
