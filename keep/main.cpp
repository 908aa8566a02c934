// brenvik-keep-calibration VENDOR PRODUCT MIN:CENTER:MAX MIN:CENTER:MAX MIN:CENTER:MAX
//
// Keeps a Brenvik pedal set's calibration in udev's hardware database, so that the kernel's
// axis limits are set at every plug. Run as root through pkexec by Brenvik Control Panel; it
// takes no paths and no options, and its environment is not used. Every program it runs has a
// time limit, so it always ends. Exit status: 0 kept and applied to the sets plugged in now,
// 5 kept but applied only at their next plug, 2 refused, 3 not written, 4 not kept (the database
// could not be updated; the previous file is back).
#include "keep/KeptCalibration.h"

#include <cstdio>
#include <sys/stat.h>

int main(int argc, char** argv) {
    // Before anything is written: a Ctrl-C, Ctrl-Z or hang-up of the terminal pkexec keeps waits
    // until the program exits, and is then dropped with it.
    keep::HoldInterrupts();
    ::umask(022);
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.emplace_back(argv[i]);
    std::string messages;
    const int status =
        keep::Keep(keep::KeepPaths::Installed(), keep::RunCommand, arguments, messages);
    if (!messages.empty())
        std::fputs(messages.c_str(), stderr);
    return status;
}
