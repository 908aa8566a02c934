// A Windows game's view of a controller through DirectInput 8, run under Wine by the kernel
// test's guest (cross-built with mingw-w64 against its own dinput.h). It lists the game
// controllers, opens the one whose product name is its argument, and prints
//   controllers <count>
//   controller <product name>        (one line for each)
//   found axes <n> buttons <n>       or   missing
// Then it answers each line "read" on its input with
//   values <lX> <lY> <lZ> <lRx>
// the state DirectInput holds once it has polled the device, as a game reads a held controller;
// it closes at the end of its input.
#include <windows.h>

#include <dinput.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Found {
    std::vector<DIDEVICEINSTANCEA> instances;
    static BOOL CALLBACK Add(LPCDIDEVICEINSTANCEA instance, LPVOID self) {
        static_cast<Found*>(self)->instances.push_back(*instance);
        return DIENUM_CONTINUE;
    }
};

template <class Interface> struct Released {
    Interface* object = nullptr;
    Released() = default;
    Released(const Released&) = delete;
    Released& operator=(const Released&) = delete;
    ~Released() {
        if (object != nullptr)
            object->Release();
    }
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: wine_probe <product name>\n");
        return 2;
    }
    Released<IDirectInput8A> input;
    if (FAILED(DirectInput8Create(GetModuleHandleA(nullptr), DIRECTINPUT_VERSION,
                                  IID_IDirectInput8A, reinterpret_cast<void**>(&input.object),
                                  nullptr))) {
        std::printf("DirectInput8Create failed\n");
        return 2;
    }
    Found found;
    input.object->EnumDevices(DI8DEVCLASS_GAMECTRL, Found::Add, &found, DIEDFL_ATTACHEDONLY);
    std::printf("controllers %u\n", static_cast<unsigned>(found.instances.size()));
    const DIDEVICEINSTANCEA* wanted = nullptr;
    for (const DIDEVICEINSTANCEA& instance : found.instances) {
        std::printf("controller %s\n", instance.tszProductName);
        if (std::strcmp(instance.tszProductName, argv[1]) == 0)
            wanted = &instance;
    }
    Released<IDirectInputDevice8A> device;
    if (wanted == nullptr ||
        FAILED(input.object->CreateDevice(wanted->guidInstance, &device.object, nullptr)) ||
        FAILED(device.object->SetDataFormat(&c_dfDIJoystick))) {
        std::printf("missing\n");
        std::fflush(stdout);
        return 1;
    }
    DIDEVCAPS caps{};
    caps.dwSize = sizeof caps;
    device.object->GetCapabilities(&caps);
    device.object->Acquire();
    std::printf("found axes %lu buttons %lu\n", static_cast<unsigned long>(caps.dwAxes),
                static_cast<unsigned long>(caps.dwButtons));
    std::fflush(stdout);
    for (char line[64]; std::fgets(line, sizeof line, stdin) != nullptr;) {
        if (std::strcmp(line, "read\n") != 0)
            continue;
        device.object->Poll();
        DIJOYSTATE state{};
        if (FAILED(device.object->GetDeviceState(sizeof state, &state))) {
            device.object->Acquire();
            std::printf("values\n");
        } else {
            std::printf("values %ld %ld %ld %ld\n", state.lX, state.lY, state.lZ, state.lRx);
        }
        std::fflush(stdout);
    }
    device.object->Unacquire();
    return 0;
}
