// Running the tools the keeping program needs (the database compiler, udevadm): without a shell,
// within a time limit, with what they wrote collected for the messages.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace keep {

// How a program the keeping program ran ended.
struct RunResult {
    int status = -1;       // its exit status; -1 when it could not run or did not exit
    bool timedOut = false; // it was ended at its time limit
    std::chrono::milliseconds limit{0};
    std::string output; // what it wrote on its standard output and error, within a bound
    std::string error;  // why it could not run, in the system's words
};
// Runs a program with its arguments, without a shell, for at most `limit`: past it, the program
// and anything it started are ended. Its input is /dev/null, its output is collected, and it
// runs in a process group of its own, so that the terminal's signals never reach it.
using CommandRunner =
    std::function<RunResult(const std::string& program, const std::vector<std::string>& arguments,
                            std::chrono::milliseconds limit)>;
RunResult RunCommand(const std::string& program, const std::vector<std::string>& arguments,
                     std::chrono::milliseconds limit);
// "<program> <arguments>: <how it ended>", for the messages.
std::string DescribeRun(const std::string& program, const std::vector<std::string>& arguments,
                        const RunResult& result);

} // namespace keep
