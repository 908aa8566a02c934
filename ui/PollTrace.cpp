/*
 * Holds a sliding window of polls and turns it into CSV text. Add keeps times from falling along
 * the queue; its trimming from the front and the binary search in FirstWithin both rest on that
 * order. WriteCsv leaves the rows as they are.
 */
#include "ui/PollTrace.h"

#include <algorithm>
#include <charconv>
#include <string>

void PollTrace::Add(const Row& row) {
    if (!m_rows.empty() && row.timeMs < m_rows.back().timeMs)
        m_rows.clear();
    m_rows.push_back(row);
    // A row exactly m_keptMs old stays: with 60000, time 0 survives a poll at 60000 and goes at
    // 60001.
    while (row.timeMs - m_rows.front().timeMs > m_keptMs)
        m_rows.pop_front();
}

std::size_t PollTrace::FirstWithin(std::int64_t spanMs) const {
    if (m_rows.empty())
        return 0;
    // Newest at 5000, span 2000: a row at 3000 is still included.
    const std::int64_t from = m_rows.back().timeMs - spanMs;
    const auto first = std::lower_bound(m_rows.begin(), m_rows.end(), from,
                                        [](const Row& r, std::int64_t t) { return r.timeMs < t; });
    return static_cast<std::size_t>(first - m_rows.begin());
}

const char* PollTrace::CsvHeader() {
    return "time_ms,throttle_raw,throttle,brake_raw,brake,clutch_raw,clutch";
}

namespace {

// A decimal point whatever the program's locale: the file is read by other programs.
void AppendFixed(std::string& line, double value) {
    char digits[32];
    const auto result =
        std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, 2);
    line.append(digits, result.ptr);
}

} // namespace

bool PollTrace::WriteCsv(std::ostream& out) const {
    out << CsvHeader() << '\n';
    const std::int64_t start = m_rows.empty() ? 0 : m_rows.front().timeMs;
    std::string line;
    for (const Row& row : m_rows) {
        line = std::to_string(row.timeMs - start);
        for (std::size_t pedal = 0; pedal < row.raw.size(); ++pedal) {
            line += ',' + std::to_string(row.raw[pedal]) + ',';
            AppendFixed(line, row.output[pedal]);
        }
        line += '\n';
        out << line;
    }
    // Flushed before the check, so that a failure to write buffered text shows in the result.
    out.flush();
    return static_cast<bool>(out);
}
