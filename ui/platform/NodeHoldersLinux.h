// Which of this user's processes hold a file open, found without reading every process's every
// descriptor at each look: what was seen is remembered, and a process is read again only where
// something may have changed.
//
// A process gains a descriptor on the file by opening it (the kernel tells of every open through
// a watch on the file, and every process is read again), by being new (a child inherits its
// parent's descriptors; a new process is read at once) or by being handed one over a socket; the
// last shows only where the kernel counts a process's descriptors (Linux 6.2 on, the size of
// /proc/<pid>/fd), which is looked at for each process in turns. A process that holds the file is
// checked at every look through the descriptors it held it by. The file made anew (a set plugged in
// again) is watched afresh and every process read again; so is everything when the watch cannot be
// kept.
//
// Called from one thread at a time.
#pragma once

#include "device/dinput/linux/EvdevSystem.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class NodeHolders {
public:
    // Over `system`, leaving out the process `ownPid`.
    NodeHolders(std::shared_ptr<EvdevSystem> system, int ownPid);

    // The processes of this user that hold `path` open now, by process id, lowest first.
    std::vector<int> Find(const std::string& path);

    // A process that neither is new nor holds the file is looked at once in this many looks.
    static constexpr unsigned kLooksPerCheck = 4;

private:
    struct Process {
        std::optional<FileStatus> descriptors; // of its /proc/<pid>/fd, as last read
        bool otherUser = false;
        std::vector<std::string> holding; // its descriptors that lead to the file
    };

    void follow(const std::string& target);
    bool opensSinceLastLook();
    bool stillHolds(const Process& process, const std::string& target);
    std::vector<std::string> descriptorsOn(const std::string& folder, const std::string& target);

    const std::shared_ptr<EvdevSystem> m_system;
    const int m_ownPid;
    std::string m_target;               // the file's real path
    std::optional<FileStatus> m_file;   // which file it was
    EvdevFile m_watch;                  // notes its opens
    std::map<int, Process> m_processes; // by process id, as last seen
    unsigned m_looks = 0;
};
