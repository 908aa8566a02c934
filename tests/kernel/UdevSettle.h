// Waiting for the guest's udev: until it has handled every event queued so far (at most 10 s).
#pragma once

#include <sys/wait.h>
#include <unistd.h>

inline bool SettleUdev() {
    const pid_t child = fork();
    if (child == 0) {
        execl("/usr/bin/udevadm", "udevadm", "settle", "--timeout=10", static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}
