// A game's view of a controller through SDL, as Debian's libSDL2 gives it: run by the kernel
// test's guest, it lists the joysticks, opens the one with the vendor and product ids given
// (hexadecimal), reads its axes once as a game does right after opening, and prints
//   joysticks <count>
//   found axes <n> buttons <n> controller <0|1> values <axis 0> <axis 1> <axis 2>
// (the second line only when the controller is listed). With a third word, `hold`, it keeps the
// controller open after that and answers each line "read" on its input with
//   values <axis 0> ... <axis n-1>
// every axis as SDL holds it once it has read what came since, as a game reads a held
// controller; it closes at the end of its input.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    const bool hold = argc == 4 && std::strcmp(argv[3], "hold") == 0;
    if (argc != 3 && !hold) {
        std::fprintf(stderr, "usage: sdl_probe <vendor> <product> [hold]\n");
        return 2;
    }
    const auto vendor = static_cast<Uint16>(std::strtoul(argv[1], nullptr, 16));
    const auto product = static_cast<Uint16>(std::strtoul(argv[2], nullptr, 16));
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_Init(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER) != 0) {
        std::printf("init failed: %s\n", SDL_GetError());
        return 2;
    }
    const int count = SDL_NumJoysticks();
    std::printf("joysticks %d\n", count);
    for (int index = 0; index < count; ++index) {
        if (SDL_JoystickGetDeviceVendor(index) != vendor ||
            SDL_JoystickGetDeviceProduct(index) != product)
            continue;
        SDL_Joystick* joystick = SDL_JoystickOpen(index);
        if (joystick == nullptr) {
            std::printf("open failed: %s\n", SDL_GetError());
            break;
        }
        SDL_JoystickUpdate();
        std::printf("found axes %d buttons %d controller %d values", SDL_JoystickNumAxes(joystick),
                    SDL_JoystickNumButtons(joystick), SDL_IsGameController(index) ? 1 : 0);
        for (int axis = 0; axis < SDL_JoystickNumAxes(joystick) && axis < 3; ++axis)
            std::printf(" %d", SDL_JoystickGetAxis(joystick, axis));
        std::printf("\n");
        std::fflush(stdout);
        for (char line[64]; hold && std::fgets(line, sizeof line, stdin);) {
            if (std::strcmp(line, "read\n") != 0)
                continue;
            SDL_JoystickUpdate();
            std::printf("values");
            for (int axis = 0; axis < SDL_JoystickNumAxes(joystick); ++axis)
                std::printf(" %d", SDL_JoystickGetAxis(joystick, axis));
            std::printf("\n");
            std::fflush(stdout);
        }
        SDL_JoystickClose(joystick);
        break;
    }
    SDL_Quit();
    return 0;
}
