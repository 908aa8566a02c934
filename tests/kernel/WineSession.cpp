/*
 * Runs the probe under Wine inside the host's root and talks to it in lines over two pipes. The
 * constructor blocks until the probe reports the named controller as found or missing, or time
 * runs out; after that, each read is a question and its answer. Destruction goes in the reverse
 * direction: the probe's input is closed, its process is awaited, and then the Wine server is told
 * to end.
 */
#include "WineSession.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
// A path inside the host's root: the child opens it as it stands after its chroot, while `Log` has
// to put the mount point in front.
const char* const kLog = "/tmp/wine/wine.log";

// Runs `program` with `arguments` as a child rooted at the host's root, under the Wine
// session's environment, with its input and output on the given descriptors (-1: none).
pid_t startInHost(const char* program, const std::vector<std::string>& arguments, int input,
                  int output) {
    // The parent gets the child's pid, or -1 if the fork failed; the child never returns from this
    // function.
    const pid_t child = fork();
    if (child != 0)
        return child;
    // The chroot alone leaves the working directory outside the new root, hence the change to "/".
    if (chroot(WineSession::kHostRoot) != 0 || chdir("/") != 0)
        _exit(126);
    // Opened after the chroot, so both paths are the host's. These descriptors close at exec,
    // while the copies made by dup2 stay open.
    const int null = open("/dev/null", O_RDWR | O_CLOEXEC);
    const int log = open(kLog, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    dup2(input >= 0 ? input : null, STDIN_FILENO);
    dup2(output >= 0 ? output : null, STDOUT_FILENO);
    dup2(log >= 0 ? log : null, STDERR_FILENO);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program));
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    // No display: Wine runs the console program alone. No Mono or Gecko for the prefix, and no
    // menu entries made for the session.
    static const char* const environment[] = {"PATH=/usr/bin:/bin",
                                              "HOME=/tmp/wine",
                                              "WINEPREFIX=/tmp/wine/prefix",
                                              "WINEDEBUG=-all",
                                              "WINEDLLOVERRIDES=mscoree,mshtml=",
                                              nullptr};
    execve(program, argv.data(), const_cast<char* const*>(environment));
    _exit(127);
}

} // namespace

WineSession::WineSession(const std::string& product, std::chrono::milliseconds timeout) {
    int toProbe[2];
    int fromProbe[2];
    // Close-on-exec keeps the parent's ends out of Wine. A probe that inherited the write end of
    // its own input would never see that input end.
    if (pipe2(toProbe, O_CLOEXEC) != 0 || pipe2(fromProbe, O_CLOEXEC) != 0)
        return;
    m_pid = startInHost("/usr/bin/wine", {kProbe, product}, toProbe[0], fromProbe[1]);
    close(toProbe[0]);
    close(fromProbe[1]);
    m_probe.Open(toProbe[1], fromProbe[0]);
    // One deadline for the whole list: each line gets what is left of it, not the full timeout
    // again.
    const auto end = Clock::now() + timeout;
    for (std::optional<std::string> line;
         (line = m_probe.ReadLine(
              std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now())));) {
        std::istringstream words(*line);
        std::string word;
        words >> word;
        if (word == "controller") {
            std::string name;
            // Takes the rest of the line after the space, so a product name of several words stays
            // whole.
            std::getline(words >> std::ws, name);
            controllers.push_back(name);
        } else if (word == "found") {
            found = true;
            std::string label;
            words >> label >> axes >> label >> buttons;
            break;
        } else if (word == "missing") {
            break;
        }
    }
}

WineSession::~WineSession() {
    // Must come before the wait, since the probe runs until its input ends.
    m_probe.Close();
    if (m_pid > 0)
        waitpid(m_pid, nullptr, 0);
    const pid_t ender = startInHost("/usr/bin/wineserver", {"-k"}, -1, -1);
    if (ender > 0)
        waitpid(ender, nullptr, 0);
}

std::vector<long> WineSession::Read() {
    return found ? m_probe.Ask("read", std::chrono::milliseconds(5000)) : std::vector<long>();
}

// Compares the leading values only, so three expected ones match an answer of four. It reads at
// least once and looks at the deadline after a read, so a slow answer can carry it past `timeout`.
std::vector<long> WineSession::ReadUntil(const std::vector<long>& expected,
                                         std::chrono::milliseconds timeout) {
    const auto end = Clock::now() + timeout;
    std::vector<long> values;
    for (;;) {
        values = Read();
        if (values.size() >= expected.size() &&
            std::equal(expected.begin(), expected.end(), values.begin()))
            return values;
        if (Clock::now() >= end)
            return values;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// The log is opened for appending, so it also holds what earlier sessions wrote; it comes back
// empty if the file cannot be opened.
std::string WineSession::Log() {
    std::ifstream log(std::string(kHostRoot) + kLog);
    std::ostringstream text;
    text << log.rdbuf();
    return text.str();
}
