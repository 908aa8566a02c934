#include "ui/platform/NodeHoldersLinux.h"

#include <cctype>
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

} // namespace

NodeHolders::NodeHolders(std::shared_ptr<EvdevSystem> system, int ownPid)
    : m_system(std::move(system)), m_ownPid(ownPid) {}

std::vector<int> NodeHolders::Find(const std::string& path) {
    std::vector<int> holders;
    const auto target = m_system->ResolvePath(path);
    if (!target) {
        follow({});
        return holders;
    }
    follow(*target);
    // Asked before /proc is read: an open while it is read is noted for the next look.
    const bool readAll = opensSinceLastLook();
    const std::optional<unsigned> user = m_system->UserId();

    std::map<int, Process> seen;
    ++m_looks;
    for (const std::string& entry : m_system->ListDirectory("/proc")) {
        const auto pid = ProcessId(entry);
        if (!pid || *pid == m_ownPid)
            continue;
        const std::string folder = "/proc/" + entry + "/fd";
        const auto known = m_processes.find(*pid);
        // A process seen before that holds nothing of the file is looked at in turns: it could
        // only have come by a descriptor without an open (handed over, or its number passed to
        // a new process), which shows in its /proc/<pid>/fd.
        if (known != m_processes.end() && !readAll && known->second.holding.empty() &&
            (static_cast<unsigned>(*pid) + m_looks) % kLooksPerCheck != 0) {
            seen.insert(*known);
            continue;
        }
        Process now;
        now.descriptors = m_system->Status(folder);
        const bool unchanged = known != m_processes.end() &&
                               SameDescriptors(known->second.descriptors, now.descriptors);
        // Another user's descriptors are not this user's games, and /proc keeps them from other
        // users anyway.
        now.otherUser = user && now.descriptors && now.descriptors->owner != *user;
        if (!now.otherUser) {
            if (unchanged && !readAll && stillHolds(known->second, *target))
                now.holding = known->second.holding;
            else
                now.holding = descriptorsOn(folder, *target);
        }
        if (!now.holding.empty())
            holders.push_back(*pid);
        seen.emplace(*pid, std::move(now));
    }
    // Processes that ended are forgotten; a number used again is a new process.
    m_processes = std::move(seen);
    return holders;
}

void NodeHolders::follow(const std::string& target) {
    const auto file = target.empty() ? std::nullopt : m_system->Status(target);
    const bool sameFile = target == m_target && file.has_value() == m_file.has_value() &&
                          (!file || file->SameFile(*m_file));
    if (sameFile)
        return;
    // Another file, or the same name made anew: nothing seen of the old one holds.
    m_target = target;
    m_file = file;
    m_watch.Reset();
    m_processes.clear();
}

bool NodeHolders::opensSinceLastLook() {
    if (m_target.empty())
        return true;
    if (m_watch.IsOpen()) {
        const int opens = m_system->TakeOpens(m_watch.Get());
        if (opens == 0)
            return false;
        if (opens > 0)
            return true;
        // No longer watched: watched again below, and what happened meanwhile is not known.
        m_watch.Reset();
    }
    const int watch = m_system->WatchOpens(m_target);
    if (watch >= 0)
        m_watch = EvdevFile(m_system, watch);
    // Opened just now (or not at all): the opens before it were not noted.
    return true;
}

bool NodeHolders::stillHolds(const Process& process, const std::string& target) {
    for (const std::string& descriptor : process.holding)
        if (m_system->ReadLink(descriptor) != target)
            return false;
    return true;
}

std::vector<std::string> NodeHolders::descriptorsOn(const std::string& folder,
                                                    const std::string& target) {
    std::vector<std::string> holding;
    for (const std::string& fd : m_system->ListDirectory(folder)) {
        std::string descriptor = folder;
        descriptor += '/';
        descriptor += fd;
        if (m_system->ReadLink(descriptor) == target)
            holding.push_back(std::move(descriptor));
    }
    return holding;
}
