// Games on Windows read DirectInput, which the page shows already: there is no system of its own
// for the Games tab to read.
#include "ui/GamesSystem.h"

std::unique_ptr<GamesSystem> CreateSystemGamesSystem() {
    return nullptr;
}

const char* NoGamesSystemNote() {
    return "Games read the pedal set through DirectInput, as this program does.";
}

bool GamesReadKernelLimits() {
    return false;
}
