/*
 * Reads the command line into a StartOptions and holds one copy for the whole process.
 */
#include "app/StartOptions.h"

#include <cstring>

namespace {
// Until KeepStartOptions runs, this holds the defaults, with both flags false.
StartOptions kept;
} // namespace

StartOptions StartOptions::FromArguments(int count, const char* const* arguments) {
    StartOptions options;
    options.programStart = true;
    // arguments[0] is the program's name.
    for (int i = 1; i < count && arguments[i] != nullptr; ++i)
        if (std::strcmp(arguments[i], "--background") == 0)
            options.background = true;
    return options;
}

void KeepStartOptions(const StartOptions& options) {
    kept = options;
}

const StartOptions& KeptStartOptions() {
    return kept;
}
