// The pipes to and from a probe program the guest runs (SDL's, or the Windows one under Wine):
// requests written one per line, answers read one line at a time within a time limit.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

class ProbeChannel {
public:
    ProbeChannel() = default;
    ~ProbeChannel() { Close(); }
    ProbeChannel(const ProbeChannel&) = delete;
    ProbeChannel& operator=(const ProbeChannel&) = delete;

    // The parent's ends: `toProbe` its input, `fromProbe` its output.
    void Open(int toProbe, int fromProbe);
    // Ends both pipes: the probe reads the end of its input and ends.
    void Close();

    // The next line the probe wrote, without its line end; nothing when none came in `timeout`
    // or the probe ended.
    std::optional<std::string> ReadLine(std::chrono::milliseconds timeout);
    // Writes `request` as a line and answers the numbers after the first word of the probe's
    // answer ("values 1 2 3"); empty when it does not answer within `timeout`.
    std::vector<long> Ask(const std::string& request, std::chrono::milliseconds timeout);

private:
    int m_out = -1;
    int m_in = -1;
    std::string m_pending; // read, not yet a whole line
};
