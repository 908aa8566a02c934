/*
 * Carries a line protocol over two pipe ends that it owns and closes: Ask writes a request and
 * takes the answer through ReadLine, which keeps bytes past the first line in m_pending for the
 * next call.
 */
#include "ProbeChannel.h"

#include <poll.h>
#include <unistd.h>

#include <sstream>

void ProbeChannel::Open(int toProbe, int fromProbe) {
    Close();
    m_out = toProbe;
    m_in = fromProbe;
}

void ProbeChannel::Close() {
    for (int* fd : {&m_out, &m_in}) {
        if (*fd >= 0)
            ::close(*fd);
        *fd = -1;
    }
    // Half a line left from one probe must not run into the first answer of the next.
    m_pending.clear();
}

std::optional<std::string> ProbeChannel::ReadLine(std::chrono::milliseconds timeout) {
    using Clock = std::chrono::steady_clock;
    const auto end = Clock::now() + timeout;
    // The buffer is searched before the clock is looked at, so a line already read is returned
    // even with a timeout of zero. Each poll gets only the time left, so an answer coming in
    // pieces cannot stretch the limit.
    for (;;) {
        const auto newline = m_pending.find('\n');
        if (newline != std::string::npos) {
            std::string line = m_pending.substr(0, newline);
            m_pending.erase(0, newline + 1);
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            return line;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
        pollfd wait{m_in, POLLIN, 0};
        if (m_in < 0 || left.count() <= 0 || ::poll(&wait, 1, static_cast<int>(left.count())) <= 0)
            return std::nullopt;
        char buffer[256];
        const ssize_t got = ::read(m_in, buffer, sizeof buffer);
        if (got <= 0)
            return std::nullopt;
        m_pending.append(buffer, static_cast<std::size_t>(got));
    }
}

std::vector<long> ProbeChannel::Ask(const std::string& request, std::chrono::milliseconds timeout) {
    std::vector<long> numbers;
    const std::string line = request + "\n";
    if (m_out < 0 || ::write(m_out, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
        return numbers;
    const auto answer = ReadLine(timeout);
    if (!answer)
        return numbers;
    std::istringstream words(*answer);
    std::string word;
    words >> word;
    // Stops at the first word that is not a number; "values 1 2 3" gives 1, 2 and 3.
    for (long number = 0; words >> number;)
        numbers.push_back(number);
    return numbers;
}
