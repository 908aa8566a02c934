// The last minute of a pedal set's polls as the page saw them: each pedal's raw count and its
// output, by the time of the poll. The trace plot draws the last seconds of it; the export writes
// all of it as CSV. Plain code, no toolkit; times are the caller's milliseconds.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <ostream>

class PollTrace {
public:
    // One poll, the pedals in the page's order: throttle, brake, clutch.
    struct Row {
        std::int64_t timeMs = 0;
        std::array<int, 3> raw{};       // the sensor's counts
        std::array<double, 3> output{}; // what games read, in percent of travel
    };

    static constexpr std::int64_t kKeptMs = 60'000;

    explicit PollTrace(std::int64_t keptMs = kKeptMs) : m_keptMs(keptMs) {}

    // A poll; polls older than the kept time before it are dropped. A time before the newest
    // (a clock set back) starts the trace again.
    void Add(const Row& row);
    void Clear() { m_rows.clear(); }

    const std::deque<Row>& Rows() const { return m_rows; }
    // The rows of the last `spanMs` before the newest, oldest first: the index of the first.
    std::size_t FirstWithin(std::int64_t spanMs) const;

    // The header line, then one line per row: time_ms counted from the first row, each pedal's
    // raw count and its output in percent to two decimals. Whether the stream took it all.
    bool WriteCsv(std::ostream& out) const;
    static const char* CsvHeader();

private:
    std::int64_t m_keptMs;
    std::deque<Row> m_rows; // oldest first
};
