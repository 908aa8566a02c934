// The last minute of polls and its CSV: the rows of a known poll script, the minute's edge and a
// stream that fails.
#include "ui/PollTrace.h"

#include <gtest/gtest.h>

#include <locale>
#include <sstream>
#include <string>

namespace {

// The rows differ in their counts, so a test can tell which poll a kept row came from.
PollTrace::Row RowAt(std::int64_t timeMs, int raw) {
    return {timeMs, {raw, raw + 1, raw + 2}, {raw / 655.35, 50.0, 100.0}};
}

TEST(PollTrace, WritesAHeaderAndOneLinePerPoll) {
    PollTrace trace;
    // Times are written relative to the first row: 1000, 1010 and 1021 come out as 0, 10 and 21. A
    // row holds its counts and then its outputs, while the CSV pairs them pedal by pedal.
    trace.Add({1000, {0, 2314, 65535}, {0.0, 12.345, 100.0}});
    trace.Add({1010, {100, 2315, 65000}, {0.15, 12.35, 99.18}});
    trace.Add({1021, {-3, 70000, 0}, {0.0, 100.0, 0.0}});
    std::ostringstream out;
    ASSERT_TRUE(trace.WriteCsv(out));
    EXPECT_EQ(out.str(), "time_ms,throttle_raw,throttle,brake_raw,brake,clutch_raw,clutch\n"
                         "0,0,0.00,2314,12.35,65535,100.00\n"
                         "10,100,0.15,2315,12.35,65000,99.18\n"
                         "21,-3,0.00,70000,100.00,0,0.00\n");
}

TEST(PollTrace, AnEmptyTraceWritesItsHeader) {
    std::ostringstream out;
    ASSERT_TRUE(PollTrace().WriteCsv(out));
    EXPECT_EQ(out.str(), std::string(PollTrace::CsvHeader()) + "\n");
}

TEST(PollTrace, KeepsTheLastMinuteAndFindsTheLastSeconds) {
    PollTrace trace;
    // 7001 polls go in. At 70000 a row of exactly 60000 ms of age still stays, so 10000 to 70000
    // remain, both ends included: 60000 / 10 + 1 = 6001 rows.
    for (std::int64_t time = 0; time <= 70'000; time += 10)
        trace.Add(RowAt(time, static_cast<int>(time / 10)));
    ASSERT_FALSE(trace.Rows().empty());
    EXPECT_EQ(trace.Rows().front().timeMs, 10'000);
    EXPECT_EQ(trace.Rows().back().timeMs, 70'000);
    EXPECT_EQ(trace.Rows().size(), 6001U);
    // The span counts back from the newest row: 70000 - 10000 = 60000, which is index 5000 and
    // leaves 1001 rows. A span longer than the trace gives index 0.
    const std::size_t first = trace.FirstWithin(10'000);
    EXPECT_EQ(trace.Rows()[first].timeMs, 60'000);
    EXPECT_EQ(trace.Rows().size() - first, 1001U);
    EXPECT_EQ(trace.FirstWithin(100'000), 0U);
}

TEST(PollTrace, AClockSetBackStartsAgain) {
    PollTrace trace;
    trace.Add(RowAt(5000, 1));
    // A time before the newest row empties the trace first, so only the second row is left.
    trace.Add(RowAt(10, 2));
    ASSERT_EQ(trace.Rows().size(), 1U);
    EXPECT_EQ(trace.Rows().front().raw[0], 2);
}

// A stream that writes numbers the German way: the file still has decimal points and no
// thousands' separators, so that other programs read it.
TEST(PollTrace, ADecimalPointWhateverTheStreamsLocale) {
    struct Comma : std::numpunct<char> {
        char do_decimal_point() const override { return ','; }
        char do_thousands_sep() const override { return '.'; }
        std::string do_grouping() const override { return "\3"; }
    };
    PollTrace trace;
    trace.Add({0, {3277, 65535, 12000}, {5.0, 50.5, 100.0}});
    std::ostringstream out;
    // The locale owns the facet and deletes it with its last copy, so the new needs no delete.
    out.imbue(std::locale(std::locale::classic(), new Comma));
    ASSERT_TRUE(trace.WriteCsv(out));
    EXPECT_EQ(out.str().substr(out.str().find('\n') + 1), "0,3277,5.00,65535,50.50,12000,100.00\n");
}

TEST(PollTrace, TellsWhenTheStreamDidNotTakeIt) {
    PollTrace trace;
    trace.Add(RowAt(0, 1));
    std::ostringstream out;
    // With badbit set every write fails, and the result has to report that.
    out.setstate(std::ios::badbit);
    EXPECT_FALSE(trace.WriteCsv(out));
}

} // namespace
