// Which of this user's processes hold a file open (or each of several files, in one pass over
// the processes), found without reading every process's every descriptor at each look: what was
// seen is remembered, and a process is read again only where something may have changed.
//
// A process gains a descriptor on a file by opening it (the kernel tells of every open through
// a watch on the file, and every process is read again), by being new (a child inherits its
// parent's descriptors; a new process is read at once) or by being handed one over a socket; the
// last shows only where the kernel counts a process's descriptors (Linux 6.2 on, the size of
// /proc/<pid>/fd), which is looked at for each process in turns. A process that holds a file is
// checked at every look through the descriptors it held it by. /proc is listed only when a
// process may have come: the kernel numbers every new process and thread, and while the newest
// number it gave (/proc/loadavg's last field) stays the same, the processes seen before are all
// there are. A file made anew (a set plugged in again), or another list of files, is watched
// afresh and every process read again; so is everything when a watch cannot be kept.
//
// Called from one thread at a time.
#pragma once

#include "device/dinput/linux/EvdevSystem.h"

#include <cstddef>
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
    // The same for each of `paths`, in their order, from one pass over the processes: each
    // process's descriptors are read once for all of them. A path that does not exist has none.
    std::vector<std::vector<int>> FindEach(const std::vector<std::string>& paths);

    // A process that neither is new nor holds a file is looked at once in this many looks.
    static constexpr unsigned kLooksPerCheck = 4;

private:
    // One file looked for.
    struct Target {
        std::string path;               // its real path; empty: it does not exist
        std::optional<FileStatus> file; // which file it was
        EvdevFile watch;                // notes its opens
    };
    // A descriptor of a process that leads to one of the files.
    struct Held {
        std::size_t target;     // in m_targets
        std::string descriptor; // /proc/<pid>/fd/<n>
    };
    struct Process {
        std::optional<FileStatus> descriptors; // of its /proc/<pid>/fd, as last read
        bool otherUser = false;
        std::vector<Held> holding;
    };

    void follow(const std::vector<std::string>& targets);
    bool opensSinceLastLook();
    std::optional<long> newestProcessNumber();
    // `known` as seen at the last look (null: new); nothing when it has ended.
    std::optional<Process> lookAt(int pid, Process* known, bool readAll, bool listed,
                                  const std::optional<unsigned>& user);
    bool stillHolds(const Process& process);
    std::vector<Held> descriptorsOn(const std::string& folder);

    const std::shared_ptr<EvdevSystem> m_system;
    const int m_ownPid;
    std::vector<Target> m_targets;
    std::map<int, Process> m_processes; // by process id, as last seen
    unsigned m_looks = 0;
    bool m_listed = false;      // /proc was listed since the files were last followed anew
    bool m_statusKnown = false; // the system told of a /proc/<pid>/fd since then
    long m_newestProcess = -1;  // the kernel's newest process number at the last listing
};
