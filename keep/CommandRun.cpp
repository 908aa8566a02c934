/*
 * Runs a tool as a child process under a deadline and turns the outcome into text. RunCommand
 * forks, then alternates between asking whether the child has ended and draining the one pipe that
 * carries both its output streams. DescribeRun words the RunResult it fills.
 */
#include "keep/CommandRun.h"

#include "keep/Descriptor.h"

#include <algorithm>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <thread>

namespace keep {

RunResult RunCommand(const std::string& program, const std::vector<std::string>& arguments,
                     std::chrono::milliseconds limit) {
    RunResult result;
    result.limit = limit;
    std::vector<std::string> owned{program};
    owned.insert(owned.end(), arguments.begin(), arguments.end());
    // These pointers lead into owned, which must not change from here on. They are built before
    // the fork, since allocating is not async-signal-safe.
    std::vector<char*> argv;
    argv.reserve(owned.size() + 1);
    for (std::string& argument : owned)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    // The tools get a fixed, minimal environment, never the caller's.
    char path[] = "PATH=/usr/sbin:/usr/bin:/sbin:/bin";
    char* environment[] = {path, nullptr};

    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0) {
        result.error = ErrnoText("cannot make a pipe");
        return result;
    }
    Descriptor reading(pipeEnds[0]);
    Descriptor writing(pipeEnds[1]);
    Descriptor nothing(::open("/dev/null", O_RDONLY | O_CLOEXEC));
    if (nothing.Get() < 0) {
        result.error = ErrnoText("cannot open /dev/null");
        return result;
    }
    // A signal mask survives execve, so the child sets this empty one; otherwise the tool would
    // inherit the caller's blocked signals.
    sigset_t none;
    sigemptyset(&none);

    const pid_t child = ::fork();
    if (child < 0) {
        result.error = ErrnoText("cannot start " + program);
        return result;
    }
    // The dup2 copies lack close-on-exec and so outlive execve, while the original descriptors
    // close there. A failed execve shows as exit status 127, not as an error.
    if (child == 0) {
        // Only async-signal-safe calls from here on.
        ::setpgid(0, 0);
        ::dup2(nothing.Get(), STDIN_FILENO);
        ::dup2(writing.Get(), STDOUT_FILENO);
        ::dup2(writing.Get(), STDERR_FILENO);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        ::execve(program.c_str(), argv.data(), environment);
        ::_exit(127);
    }
    ::setpgid(child, child); // as the child does: whichever runs first
    // Reading meets end of file only once every write end is closed, this one included.
    writing.Close();

    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + limit;
    constexpr std::size_t kOutputBound = 16384;
    bool open = true;
    int status = 0;
    for (;;) {
        // Asked on each pass, not inferred from the pipe: a tool may close its output early, or
        // leave it open in a process it started.
        const pid_t ended = ::waitpid(child, &status, WNOHANG);
        if (ended == child)
            break;
        if (ended < 0 && errno != EINTR) {
            result.error = ErrnoText("cannot wait for " + program);
            return result;
        }
        const auto now = Clock::now();
        if (now >= deadline) {
            ::kill(-child, SIGKILL);
            ::kill(child, SIGKILL);
            while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
            }
            result.timedOut = true;
            break;
        }
        // With 500 ms left the wait is 20 ms, with 7 ms left it is 7, so an ended child is noticed
        // soon and the deadline is kept closely.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now);
        const int wait =
            static_cast<int>(std::min<std::chrono::milliseconds::rep>(left.count(), 20));
        if (!open) {
            std::this_thread::sleep_for(std::chrono::milliseconds(wait));
            continue;
        }
        pollfd ready{reading.Get(), POLLIN, 0};
        if (::poll(&ready, 1, wait) > 0) {
            char buffer[1024];
            const ssize_t count = ::read(reading.Get(), buffer, sizeof buffer);
            // Past the bound, bytes are still read but dropped, so that the tool does not block on
            // a full pipe. The size is tested before appending: 16383 held plus 1024 read gives
            // 17407 at most.
            if (count > 0 && result.output.size() < kOutputBound)
                result.output.append(buffer, static_cast<std::size_t>(count));
            else if (count == 0 || (count < 0 && errno != EINTR && errno != EAGAIN))
                open = false;
        }
    }
    // What it wrote last, once it has ended.
    ::fcntl(reading.Get(), F_SETFL, O_NONBLOCK);
    // The pipe no longer blocks, because a process the tool started may still hold the write end
    // and a plain read would wait for it.
    char buffer[1024];
    ssize_t count = 0;
    while (open && result.output.size() < kOutputBound &&
           (count = ::read(reading.Get(), buffer, sizeof buffer)) > 0)
        result.output.append(buffer, static_cast<std::size_t>(count));
    if (!result.timedOut && WIFEXITED(status))
        result.status = WEXITSTATUS(status);
    return result;
}

std::string DescribeRun(const std::string& program, const std::vector<std::string>& arguments,
                        const RunResult& result) {
    std::string text = program;
    for (const std::string& argument : arguments)
        text += " " + argument;
    // An error or a timeout also leaves status at -1, so both are tested before -1 is taken to
    // mean a signal.
    if (!result.error.empty())
        text += ": " + result.error;
    else if (result.timedOut)
        text += ": no answer within " + std::to_string(result.limit.count()) + " ms: ended";
    else if (result.status < 0)
        text += ": ended by a signal";
    else
        text += ": exit status " + std::to_string(result.status);
    std::string output = result.output;
    while (!output.empty() && (output.back() == '\n' || output.back() == ' '))
        output.pop_back();
    if (!output.empty())
        text += "\n" + output;
    return text;
}

} // namespace keep
