// The program itself, measured: the main frame with one pedal set behind a scripted DirectInput,
// polled by the real device thread, shown on the real pedal set page.
//   bench_panel moving             pedals that never stop, the throttle's tab showing with its
//                                  response chart; runs until ended
//   bench_panel rest               pedals left alone; runs until ended
//   bench_panel games <node>       pedals that never stop, with the page's Games tab showing
//                                  and reading the set at <node>, a file named event<N> that
//                                  the Games tab reads as the set's event node; runs until
//                                  ended
//   bench_panel trace              pedals that never stop, with the page's Trace tab showing;
//                                  runs until ended
//   bench_panel latency <changes>  every pedal moves at known instants, one change every 70 to
//                                  130 ms; prints how long each change took to reach the
//                                  throttle's slider (GetValue returns it), the slider's next
//                                  paint and the paint of the throttle's response chart with
//                                  the change's dot, then quits
//   bench_panel sets <count>       <count> pedal sets at start, pedals at rest; prints the
//                                  longest handler the GUI thread ran from the start until every
//                                  set's page was built, and how long that took, then quits
// Prints "first-paint <ns>" when the pedal set page first shows.
#include "app/MyApp.h"
#include "bench/BenchProgram.h"
#include "bench/BenchSetNode.h"
#include "device/DeviceSeams.h"
#include "device/dinput/PedalAxes.h"
#include "device/dinput/testing/ScriptedDirectInput.h"
#include "ui/MainFrame.h"
#include "ui/PedalSetTemplatePanel.h"
#include "ui/ResponseChart.h"
#include "ui/ResponseMath.h"
#include "ui/StartupTimes.h"
#include "ui/platform/GamesSystemLinux.h"

#include <wx/log.h>
#include <wx/notebook.h>
#include <wx/simplebook.h>
#include <wx/slider.h>
#include <wx/timer.h>

#include <gtk/gtk.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

using bench::Clock;
using namespace std::chrono_literals;

// A calibrated set, so that the page opens on its Settings tab.
constexpr DWORD kPedalSetVidPid = 0x22D21DD2;
constexpr pedal_set::AxisCalibration kBenchCalibration{1000, 32000, 64000};
// The notebook's tabs the bench shows.
constexpr std::size_t kGamesTab = 2;
constexpr std::size_t kTraceTab = 3;

// When each change happens, counted from the start of the run, and the position it moves to.
class ChangeSchedule {
public:
    explicit ChangeSchedule(std::size_t changes) {
        std::mt19937 random(12);
        std::uniform_int_distribution<int> gap(70, 130);
        Clock::duration at{};
        for (std::size_t i = 0; i < changes; ++i) {
            at += std::chrono::milliseconds(gap(random));
            m_offsets.push_back(at);
            // 7919 is prime, so no two changes share a position.
            const auto position = static_cast<LONG>(1000 + (i * 7919) % 63000);
            m_positions.push_back(position);
            m_indexOf[static_cast<int>(position)] = i;
        }
    }

    std::size_t Size() const { return m_offsets.size(); }
    Clock::duration Offset(std::size_t i) const { return m_offsets[i]; }
    Clock::duration End() const { return m_offsets.back(); }
    // The position at `sinceStart`; before the first change, one no change uses.
    LONG PositionAt(Clock::duration sinceStart) const {
        const auto next = std::upper_bound(m_offsets.begin(), m_offsets.end(), sinceStart);
        if (next == m_offsets.begin())
            return kBeforeFirst;
        return m_positions[static_cast<std::size_t>(next - m_offsets.begin()) - 1];
    }
    // Which change moved to `position`; Size() for none.
    std::size_t IndexOf(int position) const {
        const auto found = m_indexOf.find(position);
        return found != m_indexOf.end() ? found->second : Size();
    }

    static constexpr LONG kBeforeFirst = 500;

private:
    std::vector<Clock::duration> m_offsets;
    std::vector<LONG> m_positions;
    std::unordered_map<int, std::size_t> m_indexOf;
};

double Percentile(std::vector<double> values, double fraction) {
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const auto rank =
        static_cast<std::size_t>(std::lround(fraction * static_cast<double>(values.size() - 1)));
    return values[std::min(rank, values.size() - 1)];
}

class BenchApp : public MyApp {
public:
    BenchApp(std::string mode, std::size_t count, std::string node)
        : m_mode(std::move(mode)), m_node(std::move(node)),
          m_schedule(m_mode == "latency" ? count : 0), m_held(count), m_painted(count),
          m_chartPainted(count), m_sets(m_mode == "sets" ? count : 1) {}

    bool OnInit() override {
        if ((m_mode != "moving" && m_mode != "rest" && m_mode != "games" && m_mode != "trace" &&
             m_mode != "latency" && m_mode != "sets") ||
            (m_mode == "games" && m_node.empty())) {
            std::fprintf(stderr, "bench_panel: moving, rest, games <node>, trace, latency "
                                 "<changes> or sets <count>\n");
            return false;
        }
        // No error boxes: a bench must not stop on a modal dialog.
        wxLog::SetActiveTarget(new wxLogStderr);
        m_started = Clock::now();
        int controller = 0;
        for (std::size_t set = 0; set < m_sets; ++set) {
            controller =
                m_script->AddController(set == 0 ? std::wstring(L"Bench pedal set")
                                                 : L"Bench pedal set " + std::to_wstring(set),
                                        kPedalSetVidPid);
            for (DWORD object : kPedalAxisObjects)
                m_script->SetCalibration(controller, object, kBenchCalibration.min,
                                         kBenchCalibration.center, kBenchCalibration.max);
            m_script->SetAxesFunction(controller, AxesFunction());
        }
        // The Games tab reads the system about the set's node while it shows: the node is the
        // bench's file, everything else (the programs that hold it open in /proc first of all)
        // is the real system.
        if (m_mode == "games") {
            m_script->SetPath(controller, std::wstring(m_node.begin(), m_node.end()));
            m_script->SetSysPath(controller, bench::kSetSysPath);
            SetGamesSystemFactory([node = m_node] {
                return CreateEvdevGamesSystem(bench::SetNodeSystem(node),
                                              static_cast<int>(::getpid()), ::sysconf(_SC_CLK_TCK));
            });
        }
        SetDirectInputCreateFunction(
            [script = m_script](HINSTANCE i, DWORD v, REFIID r, LPVOID* o, LPUNKNOWN u) {
                return script->Create(i, v, r, o, u);
            });
        if (!MyApp::OnInit())
            return false;

        auto* frame = dynamic_cast<MainFrame*>(GetTopWindow());
        if (frame == nullptr)
            return false;
        // The page's first paint showing its set: its header and the tab it opens on, with the
        // set's calibration loaded (the tabs it does not open on may still be on their way).
        bench::ReportFirstPaint(frame, [this, frame] {
            const auto* page =
                dynamic_cast<const PedalSetTemplatePanel*>(frame->GetBook()->GetCurrentPage());
            m_pageDrawn = page != nullptr && page->IsShowingSet() && page->IsShownOnScreen();
            // The figures of pedals moving are those of the page with a chart showing.
            if (m_pageDrawn && m_mode == "moving")
                return ThrottleChart(*page).IsShownOnScreen();
            return m_pageDrawn;
        });
        if (m_mode == "games" || m_mode == "trace") {
            const std::size_t tab = m_mode == "games" ? kGamesTab : kTraceTab;
            m_timer.Bind(wxEVT_TIMER, [this, frame, tab](wxTimerEvent&) { ShowTab(frame, tab); });
            m_timer.Start(10);
        }
        if (m_mode == "latency") {
            m_timer.Bind(wxEVT_TIMER, [this, frame](wxTimerEvent&) { WatchLatency(frame); });
            m_timer.Start(10);
        }
        if (m_mode == "sets") {
            m_timer.Bind(wxEVT_TIMER, [this, frame](wxTimerEvent&) { WatchPagesBuilt(frame); });
            m_timer.Start(10);
        }
        return true;
    }

    // Every handler the toolkit calls passes here: the longest is noted while pages are built.
    void CallEventHandler(wxEvtHandler* handler, wxEventFunctor& functor,
                          wxEvent& event) const override {
        if (m_mode != "sets" || m_pagesBuilt) {
            MyApp::CallEventHandler(handler, functor, event);
            return;
        }
        const Clock::time_point start = Clock::now();
        MyApp::CallEventHandler(handler, functor, event);
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        m_longestHandlerMs = std::max(m_longestHandlerMs, ms);
        m_handlersOver100Ms += ms > 100.0 ? 1 : 0;
    }

private:
    // Once every page is built and the page has been painted (the bench waits for its first
    // paint), reports and quits.
    void WatchPagesBuilt(MainFrame* frame) {
        if (!m_pageDrawn || !frame->AllPagesBuilt())
            return;
        m_pagesBuilt = true;
        m_timer.Stop();
        bench::ReportFigure("pages", static_cast<double>(frame->GetDevicePages().size()));
        bench::ReportFigure(
            "built_ms",
            std::chrono::duration<double, std::milli>(Clock::now() - m_started).count());
        bench::ReportFigure("longest_handler_ms", m_longestHandlerMs);
        bench::ReportFigure("handlers_over_100ms", static_cast<double>(m_handlersOver100Ms));
        frame->Close(true);
    }

    void ShowTab(MainFrame* frame, std::size_t tab) {
        PedalSetTemplatePanel* page = frame->GetShownPedalPage();
        if (page == nullptr || !page->IsShownOnScreen())
            return;
        m_timer.Stop();
        page->Pages()->SetSelection(tab);
    }

    static ResponseChart& ThrottleChart(const PedalSetTemplatePanel& page) {
        return *page.Tab(Pedal::All()[0]).Response().Chart();
    }

    DirectInputScript::AxesFunction AxesFunction() {
        if (m_mode == "moving" || m_mode == "games" || m_mode == "trace")
            return [] {
                const bench::Positions positions = bench::MovingPositions(Clock::now());
                return std::array<LONG, 3>{positions[0], positions[1], positions[2]};
            };
        if (m_mode == "rest")
            return [] {
                return std::array<LONG, 3>{bench::kRestPositions[0], bench::kRestPositions[1],
                                           bench::kRestPositions[2]};
            };
        return [this] {
            const long long start = m_startNs.load();
            LONG position = ChangeSchedule::kBeforeFirst;
            if (start != 0)
                position = m_schedule.PositionAt(Clock::now().time_since_epoch() -
                                                 std::chrono::nanoseconds(start));
            return std::array<LONG, 3>{position, position, position};
        };
    }

    // Waits for the page, starts the changes a second after it shows, and reports once the last
    // one has had time to arrive.
    void WatchLatency(MainFrame* frame) {
        if (m_slider == nullptr) {
            PedalSetTemplatePanel* page = frame->GetShownPedalPage();
            if (page == nullptr || !page->IsShownOnScreen())
                return;
            m_slider = page->Tab(Pedal::All()[0]).AxisSlider();
            g_signal_connect_after(m_slider->m_scale, "value-changed", G_CALLBACK(OnValueChanged),
                                   this);
            g_signal_connect_after(m_slider->m_scale, "draw", G_CALLBACK(OnDraw), this);
            m_chart = &ThrottleChart(*page);
            g_signal_connect_after(m_chart->GetHandle(), "draw", G_CALLBACK(OnChartDraw), this);
            m_start = Clock::now() + 1s;
            m_startNs = bench::Nanoseconds(m_start);
            return;
        }
        if (Clock::now() < m_start + m_schedule.End() + 500ms)
            return;
        m_timer.Stop();
        Report();
        frame->Close(true);
    }

    static void OnValueChanged(GtkRange*, gpointer data) {
        auto* self = static_cast<BenchApp*>(data);
        const std::size_t index = self->m_schedule.IndexOf(self->m_slider->GetValue());
        if (index < self->m_schedule.Size() && self->m_held[index] == Clock::time_point{}) {
            self->m_held[index] = Clock::now();
            self->m_unpainted = index;
        }
    }

    static gboolean OnDraw(GtkWidget*, cairo_t*, gpointer data) {
        auto* self = static_cast<BenchApp*>(data);
        if (self->m_unpainted < self->m_schedule.Size()) {
            self->m_painted[self->m_unpainted] = Clock::now();
            self->m_unpainted = self->m_schedule.Size();
        }
        return FALSE;
    }

    // The chart shows the raw count that cooks to the slider's position: a drawing of the chart
    // that has the dot of the change the slider holds is that change's paint.
    static gboolean OnChartDraw(GtkWidget*, cairo_t*, gpointer data) {
        auto* self = static_cast<BenchApp*>(data);
        const std::size_t index = self->m_schedule.IndexOf(self->m_slider->GetValue());
        if (index >= self->m_schedule.Size() || self->m_chartPainted[index] != Clock::time_point{})
            return FALSE;
        const response::Reading reading =
            response::ReadingOf(self->m_slider->GetValue(), false, kBenchCalibration);
        if (self->m_chart->Position() == reading.raw)
            self->m_chartPainted[index] = Clock::now();
        return FALSE;
    }

    void Report() const {
        std::vector<double> held, painted, chartPainted;
        for (std::size_t i = 0; i < m_schedule.Size(); ++i) {
            const Clock::time_point changed = m_start + m_schedule.Offset(i);
            const auto ms = [changed](Clock::time_point at) {
                return std::chrono::duration<double, std::milli>(at - changed).count();
            };
            if (m_held[i] != Clock::time_point{})
                held.push_back(ms(m_held[i]));
            if (m_painted[i] != Clock::time_point{})
                painted.push_back(ms(m_painted[i]));
            if (m_chartPainted[i] != Clock::time_point{})
                chartPainted.push_back(ms(m_chartPainted[i]));
        }
        bench::ReportFigure("changes", static_cast<double>(m_schedule.Size()));
        bench::ReportFigure("changes_held", static_cast<double>(held.size()));
        bench::ReportFigure("changes_painted", static_cast<double>(painted.size()));
        bench::ReportFigure("changes_chart_painted", static_cast<double>(chartPainted.size()));
        for (const auto& [name, values] : {std::pair{"held", &held}, std::pair{"painted", &painted},
                                           std::pair{"chart_painted", &chartPainted}}) {
            bench::ReportFigure((std::string(name) + "_p50").c_str(), Percentile(*values, 0.50));
            bench::ReportFigure((std::string(name) + "_p99").c_str(), Percentile(*values, 0.99));
            bench::ReportFigure((std::string(name) + "_max").c_str(), Percentile(*values, 1.0));
        }
    }

    const std::string m_mode;
    const std::string m_node; // the set's event node, for the Games tab
    const ChangeSchedule m_schedule;
    std::shared_ptr<DirectInputScript> m_script = std::make_shared<DirectInputScript>();
    wxTimer m_timer;
    wxSlider* m_slider = nullptr;
    const ResponseChart* m_chart = nullptr; // the throttle's
    Clock::time_point m_start;
    std::atomic<long long> m_startNs{0};
    std::vector<Clock::time_point> m_held;
    std::vector<Clock::time_point> m_painted;
    std::vector<Clock::time_point> m_chartPainted;
    std::size_t m_unpainted = static_cast<std::size_t>(-1);
    const std::size_t m_sets;
    Clock::time_point m_started;
    bool m_pagesBuilt = false;
    bool m_pageDrawn = false; // the page has had its first paint
    // Written by CallEventHandler, which the toolkit declares const; GUI thread only.
    mutable double m_longestHandlerMs = 0.0;
    mutable std::size_t m_handlersOver100Ms = 0;
};

} // namespace

int main(int argc, char** argv) {
    startup_times::Reached("entry");
    wxSetAssertHandler(nullptr);
    const std::string mode = argc > 1 ? argv[1] : "";
    const std::string argument = argc > 2 ? argv[2] : "";
    const std::size_t number = mode == "games" ? 1 : std::strtoul(argument.c_str(), nullptr, 10);
    wxApp::SetInstance(new BenchApp(mode, std::max<std::size_t>(argc > 2 ? number : 300, 1),
                                    mode == "games" ? argument : std::string()));
    int count = 1;
    char* arguments[] = {argv[0], nullptr};
    return wxEntry(count, arguments);
}
