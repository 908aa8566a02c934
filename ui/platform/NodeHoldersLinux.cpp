#include "ui/platform/NodeHoldersLinux.h"

#include <cctype>
#include <sstream>
#include <utility>

namespace {

std::optional<int> ProcessId(const std::string& entry) {
    if (entry.empty() || entry.size() > 9)
        return std::nullopt;
    for (const char c : entry)
        if (std::isdigit(static_cast<unsigned char>(c)) == 0)
            return std::nullopt;
    return std::stoi(entry);
}

bool SameDescriptors(const std::optional<FileStatus>& before,
                     const std::optional<FileStatus>& now) {
    // Unknown is taken as changed: a system that does not tell is read every time.
    return before && now && before->SameFile(*now) && before->size == now->size;
}

bool SameFile(const std::optional<FileStatus>& before, const std::optional<FileStatus>& now) {
    return before.has_value() == now.has_value() && (!now || now->SameFile(*before));
}

} // namespace

NodeHolders::NodeHolders(std::shared_ptr<EvdevSystem> system, int ownPid)
    : m_system(std::move(system)), m_ownPid(ownPid) {}

std::vector<int> NodeHolders::Find(const std::string& path) {
    return FindEach({path}).front();
}

std::vector<std::vector<int>> NodeHolders::FindEach(const std::vector<std::string>& paths) {
    std::vector<std::vector<int>> holders(paths.size());
    std::vector<std::string> targets;
    bool anyFile = false;
    for (const std::string& path : paths) {
        targets.push_back(m_system->ResolvePath(path).value_or(std::string()));
        anyFile = anyFile || !targets.back().empty();
    }
    follow(targets);
    if (!anyFile)
        return holders;
    // Both asked before /proc is read: an open or a new process while it is read is noted at
    // the next look.
    const bool readAll = opensSinceLastLook();
    const std::optional<long> newest = newestProcessNumber();
    const bool list =
        readAll || !m_listed || !m_statusKnown || !newest || *newest != m_newestProcess;
    const std::optional<unsigned> user = m_system->UserId();

    std::map<int, Process> seen;
    ++m_looks;
    if (list) {
        for (const std::string& entry : m_system->ListDirectory("/proc")) {
            const auto pid = ProcessId(entry);
            if (!pid || *pid == m_ownPid)
                continue;
            const auto known = m_processes.find(*pid);
            auto now = lookAt(*pid, known != m_processes.end() ? &known->second : nullptr, readAll,
                              true, user);
            if (now)
                seen.emplace(*pid, std::move(*now));
        }
        // Processes that ended are forgotten; a number used again is a new process.
        m_listed = true;
        m_newestProcess = newest.value_or(-1);
    } else {
        // No process came since: those seen are looked at, and those that ended go.
        for (auto& [pid, process] : m_processes)
            if (auto now = lookAt(pid, &process, false, false, user))
                seen.emplace(pid, std::move(*now));
    }
    for (const auto& [pid, process] : seen)
        for (const Held& held : process.holding) {
            std::vector<int>& of = holders[held.target];
            // A process may hold a file by several descriptors.
            if (of.empty() || of.back() != pid)
                of.push_back(pid);
        }
    m_processes = std::move(seen);
    return holders;
}

std::optional<NodeHolders::Process> NodeHolders::lookAt(int pid, Process* known, bool readAll,
                                                        bool listed,
                                                        const std::optional<unsigned>& user) {
    // A process seen before that holds none of the files is looked at in turns: it could only
    // have come by a descriptor without an open (handed over, or its number passed to a new
    // process), which shows in its /proc/<pid>/fd.
    if (known != nullptr && !readAll && known->holding.empty() &&
        (static_cast<unsigned>(pid) + m_looks) % kLooksPerCheck != 0)
        return std::move(*known);
    const std::string folder = "/proc/" + std::to_string(pid) + "/fd";
    Process now;
    now.descriptors = m_system->Status(folder);
    if (now.descriptors)
        m_statusKnown = true;
    else if (!listed)
        return std::nullopt; // ended since it was listed
    const bool unchanged = known != nullptr && SameDescriptors(known->descriptors, now.descriptors);
    // Another user's descriptors are not this user's games, and /proc keeps them from other
    // users anyway.
    now.otherUser = user && now.descriptors && now.descriptors->owner != *user;
    if (!now.otherUser) {
        if (unchanged && !readAll && stillHolds(*known))
            now.holding = std::move(known->holding);
        else
            now.holding = descriptorsOn(folder);
    }
    return now;
}

void NodeHolders::follow(const std::vector<std::string>& targets) {
    std::vector<std::optional<FileStatus>> files;
    bool same = targets.size() == m_targets.size();
    for (std::size_t i = 0; i < targets.size(); ++i) {
        files.push_back(targets[i].empty() ? std::nullopt : m_system->Status(targets[i]));
        same = same && targets[i] == m_targets[i].path && SameFile(m_targets[i].file, files[i]);
    }
    if (same)
        return;
    // Other files, or one made anew: nothing seen of the old ones holds.
    m_targets.clear();
    for (std::size_t i = 0; i < targets.size(); ++i)
        m_targets.push_back(Target{targets[i], files[i], EvdevFile()});
    m_processes.clear();
    m_listed = false;
    m_statusKnown = false;
}

bool NodeHolders::opensSinceLastLook() {
    bool opened = false;
    for (Target& target : m_targets) {
        if (target.path.empty())
            continue;
        if (target.watch.IsOpen()) {
            const int opens = m_system->TakeOpens(target.watch.Get());
            if (opens >= 0) {
                opened = opened || opens > 0;
                continue;
            }
            // No longer watched: watched again below, and what happened meanwhile is not known.
            target.watch.Reset();
        }
        const int watch = m_system->WatchOpens(target.path);
        if (watch >= 0)
            target.watch = EvdevFile(m_system, watch);
        // Watched just now (or not at all): the opens before it were not noted.
        opened = true;
    }
    return opened;
}

// The last field of /proc/loadavg: the number the kernel gave the newest process or thread.
std::optional<long> NodeHolders::newestProcessNumber() {
    const auto loadavg = m_system->ReadTextFile("/proc/loadavg");
    if (!loadavg)
        return std::nullopt;
    std::istringstream fields(*loadavg);
    std::string field;
    long newest = -1;
    for (int number = 1; fields >> field; ++number)
        if (number == 5 && ProcessId(field))
            newest = *ProcessId(field);
    return newest >= 0 ? std::optional<long>(newest) : std::nullopt;
}

bool NodeHolders::stillHolds(const Process& process) {
    for (const Held& held : process.holding)
        if (m_system->ReadLink(held.descriptor) != m_targets[held.target].path)
            return false;
    return true;
}

std::vector<NodeHolders::Held> NodeHolders::descriptorsOn(const std::string& folder) {
    std::vector<Held> holding;
    for (const std::string& fd : m_system->ListDirectory(folder)) {
        std::string descriptor = folder;
        descriptor += '/';
        descriptor += fd;
        const auto target = m_system->ReadLink(descriptor);
        if (!target)
            continue;
        for (std::size_t i = 0; i < m_targets.size(); ++i)
            if (!m_targets[i].path.empty() && *target == m_targets[i].path)
                holding.push_back(Held{i, descriptor});
    }
    return holding;
}
