// brenvik-keep-calibration VENDOR PRODUCT MIN:CENTER:MAX MIN:CENTER:MAX MIN:CENTER:MAX
//
// Keeps a Brenvik pedal set's calibration in udev's hardware database, so that the kernel's
// axis limits are set at every plug. Run as root through pkexec by Brenvik Control Panel; it
// takes no paths and no options, and its environment is not used.
#include "keep/KeptCalibration.h"

#include <cstdio>
#include <sys/stat.h>

int main(int argc, char** argv) {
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
