#include "ui/GamesTab.h"

#include "device/DIHandlerThread.h"
#include "device/dinput/AxisRange.h"
#include "device/dinput/PedalSet.h"
#include "device/dinput/SimulatedPedalSet.h"
#include "ui/Accessibility.h"
#include "ui/LiveText.h"
#include "ui/PageStyle.h"

#include <wx/dcbuffer.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <utility>

namespace {

// Carries a SystemFacts payload from the watch's thread to the tab.
wxDEFINE_EVENT(EVT_GAMES_FACTS, wxThreadEvent);

constexpr auto kFactsInterval = std::chrono::milliseconds(500);
constexpr int kHiddenCheckMs = 500;
constexpr int kFullScale = axis_range::kMax; // of an axis's counts, raw or cooked

} // namespace

// Reads the kernel's axes every poll interval and the system's facts twice a second, on a
// thread of its own, while started. `m_lock` guards `m_set`, `m_latest`, `m_stop` and
// `m_lastFacts` and
// is held only briefly, so the GUI thread's read of the latest axes never waits for a scan of
// /proc. `m_systemLock` serialises the calls of the system: the GUI thread's own call
// (SecondsSinceBoot, once per calibration written) waits at most for one read of the watch.
class GamesWatch {
public:
    GamesWatch(std::unique_ptr<GamesSystem> system, SetNode set, wxEvtHandler* target)
        : m_system(std::move(system)), m_target(target), m_set(std::move(set)) {}
    ~GamesWatch() { Stop(); }

    GamesWatch(const GamesWatch&) = delete;
    GamesWatch& operator=(const GamesWatch&) = delete;

    void Start() {
        // m_thread has no lock of its own: Start, Stop and Running belong to one thread, the
        // GUI's.
        if (m_thread.joinable())
            return;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_stop = false;
            // Forgetting the last facts makes the first scan after a restart send an event even if
            // nothing changed.
            m_lastFacts.reset();
        }
        m_thread = std::thread([this] { run(); });
    }

    // Returns once the thread has ended: nothing is queued afterwards.
    void Stop() {
        if (!m_thread.joinable())
            return;
        {
            // The flag is set under the lock that the wait uses; otherwise the wake-up could fall
            // between the thread's test of the flag and its sleep, and be lost until the interval
            // ends.
            std::lock_guard<std::mutex> guard(m_lock);
            m_stop = true;
        }
        m_wake.notify_all();
        // Joined with m_lock released, because the thread needs that lock to leave its wait. This
        // can last as long as the read in progress.
        m_thread.join();
    }

    bool Running() const { return m_thread.joinable(); }

    // Returns a copy, which stays consistent while the thread goes on. After a restart it holds
    // the former run's values until the first read is done.
    std::array<std::optional<games::KernelAxis>, 3> Latest() {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_latest;
    }

    // The shaped set started, stopped or was made again (empty: none runs). True when it
    // changed.
    bool FollowShaped(const std::string& node) {
        std::lock_guard<std::mutex> guard(m_lock);
        if (node == m_shapedNode)
            return false;
        m_shapedNode = node;
        m_lastFacts.reset();
        m_factsSent = false;
        return true;
    }

    // The set was found elsewhere, or is out (no node): nothing read for where it was is shown
    // from now on. True when it changed.
    bool Follow(const SetNode& set) {
        std::lock_guard<std::mutex> guard(m_lock);
        if (set == m_set)
            return false;
        m_set = set;
        m_latest = {};
        m_lastFacts.reset();
        m_factsSent = false;
        return true;
    }

    std::optional<double> SecondsSinceBoot() {
        std::lock_guard<std::mutex> guard(m_systemLock);
        return m_system->SecondsSinceBoot();
    }

private:
    void run() {
        auto nextFacts = std::chrono::steady_clock::now();
        for (;;) {
            SetNode set;
            std::string shapedNode;
            {
                std::lock_guard<std::mutex> guard(m_lock);
                set = m_set;
                shapedNode = m_shapedNode;
            }
            std::array<std::optional<games::KernelAxis>, 3> axes;
            std::optional<games::SystemFacts> facts;
            bool factsRead = false;
            if (!set.node.empty()) {
                std::lock_guard<std::mutex> system(m_systemLock);
                axes = m_system->ReadSetAxes(set);
            }
            const auto now = std::chrono::steady_clock::now();
            if (now >= nextFacts) {
                nextFacts = now + kFactsInterval;
                factsRead = true;
                if (!set.node.empty()) {
                    std::lock_guard<std::mutex> system(m_systemLock);
                    facts = m_system->ReadSetFacts(set, shapedNode);
                }
            }
            std::unique_lock<std::mutex> guard(m_lock);
            // Read for where the set or the shaped set was: dropped.
            if (set != m_set || shapedNode != m_shapedNode)
                continue;
            m_latest = axes;
            if (factsRead && (!m_factsSent || m_lastFacts != facts)) {
                m_lastFacts = facts;
                m_factsSent = true;
                auto* event = new wxThreadEvent(EVT_GAMES_FACTS);
                event->SetPayload(facts);
                wxQueueEvent(m_target, event);
            }
            if (m_wake.wait_for(guard, std::chrono::milliseconds(DIHandlerThread::kPollIntervalMs),
                                [this] { return m_stop; }))
                return;
        }
    }

    const std::unique_ptr<GamesSystem> m_system;
    wxEvtHandler* const m_target;
    std::thread m_thread;
    std::mutex m_systemLock;
    std::mutex m_lock;
    std::condition_variable m_wake;
    bool m_stop = false;
    SetNode m_set;
    std::string m_shapedNode; // empty while no shaped set runs
    std::array<std::optional<games::KernelAxis>, 3> m_latest;
    std::optional<games::SystemFacts> m_lastFacts; // nothing: the node was not the set's
    bool m_factsSent = false;
};

// A value's place between two ends as a filled bar, with the dead zones at its ends shaded.
class LevelBar : public wxWindow {
public:
    explicit LevelBar(wxWindow* parent)
        : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxFULL_REPAINT_ON_RESIZE) {
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        SetMinSize(FromDIP(wxSize(240, 14)));
        Bind(wxEVT_PAINT, &LevelBar::OnPaint, this);
    }
    // `fraction` and the dead zones in 0..1 of the bar's length.
    void Show(double fraction, double bottomDeadZone = 0, double topDeadZone = 0) {
        fraction = std::clamp(fraction, 0.0, 1.0);
        bottomDeadZone = std::clamp(bottomDeadZone, 0.0, 1.0);
        topDeadZone = std::clamp(topDeadZone, 0.0, 1.0);
        if (fraction == m_fraction && bottomDeadZone == m_bottom && topDeadZone == m_top)
            return;
        const bool zonesMoved = bottomDeadZone != m_bottom || topDeadZone != m_top;
        const int before = filledWidth();
        m_fraction = fraction;
        m_bottom = bottomDeadZone;
        m_top = topDeadZone;
        const int after = filledWidth();
        // A new value redraws the pixels between the old and the new end of the fill only.
        if (zonesMoved || before < 0)
            Refresh(false);
        else if (before != after)
            RefreshRect(
                wxRect(1 + std::min(before, after), 0, std::abs(after - before), GetClientSize().y),
                false);
    }
    bool AcceptsFocus() const override { return false; }

private:
    int filledWidth() const {
        if (m_fraction < 0)
            return -1;
        return static_cast<int>(std::max(0, GetClientSize().x - 2) * m_fraction);
    }

    void OnPaint(wxPaintEvent&) {
        wxAutoBufferedPaintDC dc(this);
        const wxSize size = GetClientSize();
        dc.SetPen(wxPen(wxColour(160, 160, 160)));
        dc.SetBrush(wxBrush(wxColour(238, 238, 238)));
        dc.DrawRectangle(0, 0, size.x, size.y);
        dc.SetPen(*wxTRANSPARENT_PEN);
        const int inner = std::max(0, size.x - 2);
        dc.SetBrush(wxBrush(wxColour(0, 120, 215)));
        dc.DrawRectangle(1, 1, filledWidth(), size.y - 2);
        // The dead zones: counts the set reports as an end of travel.
        dc.SetBrush(wxBrush(wxColour(90, 90, 90), wxBRUSHSTYLE_BDIAGONAL_HATCH));
        const int bottom = static_cast<int>(inner * m_bottom);
        const int top = static_cast<int>(inner * m_top);
        dc.DrawRectangle(1, 1, bottom, size.y - 2);
        dc.DrawRectangle(1 + inner - top, 1, top, size.y - 2);
    }

    // Outside 0..1, so that the first call of Show differs from it and is taken over.
    double m_fraction = -1;
    double m_bottom = 0;
    double m_top = 0;
};

namespace {

void SetText(LiveText* text, const wxString& value) {
    if (text != nullptr)
        text->SetText(value);
}

wxString PercentText(int percent) {
    return wxString::Format("%d %%", percent);
}

// The tab stands on the theme's own background (it is no white page): its texts take the
// theme's colours, and the marks a shade that reads on that background, light or dark.
wxColour MarkColour(games::Mark mark) {
    static const wxColour onLight[] = {{0, 115, 0}, {136, 80, 0}, {192, 0, 0}};
    static const wxColour onDark[] = {{110, 220, 110}, {240, 180, 70}, {255, 120, 120}};
    const std::size_t index = mark == games::Mark::Good ? 0 : mark == games::Mark::Warning ? 1 : 2;
    const bool dark = wxSystemSettings::GetAppearance().IsUsingDarkBackground();
    return (dark ? onDark : onLight)[index];
}

// Spoken by assistive technology in place of the symbol, which says nothing by itself.
const char* MarkName(games::Mark mark) {
    return mark == games::Mark::Good      ? "Passed"
           : mark == games::Mark::Warning ? "Warning"
                                          : "Problem";
}

// The escapes stand in narrow literals, so FromUTF8 reads them correctly only if the compiler
// encodes such literals as UTF-8.
wxString MarkSymbol(games::Mark mark) {
    return wxString::FromUTF8(mark == games::Mark::Good      ? "\u2714"
                              : mark == games::Mark::Warning ? "\u26a0"
                                                             : "\u2716");
}

} // namespace

GamesTab::GamesTab(wxWindow* parent, std::unique_ptr<GamesSystem> system, const Source& source)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL),
      m_source(source), m_sdlRow(system != nullptr) {
    SetName("games_page");
    const int border = PageBorder();
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(sizer);
    // The page's tabs are in the order throttle, brake, clutch, the axes' order reversed.
    for (int axis = pedal_set::kAxisCount - 1; axis >= 0; --axis)
        BuildPedal(sizer, pedal_set::kAxes[static_cast<std::size_t>(axis)].name, axis);

    if (m_sdlRow) {
        auto* box = new wxStaticBox(this, wxID_ANY, "What decides whether games see the set");
        auto* group = new wxStaticBoxSizer(box, wxVERTICAL);
        sizer->Add(group, 0, wxEXPAND | wxALL, border);
        m_checksPanel = new wxPanel(this, wxID_ANY);
        m_checksPanel->SetSizer(new wxBoxSizer(wxVERTICAL));
        group->Add(m_checksPanel, 0, wxEXPAND | wxALL, border);
        m_watch = std::make_unique<GamesWatch>(std::move(system), m_source.WhereIsSet(), this);
        Bind(EVT_GAMES_FACTS, &GamesTab::OnFacts, this);
        m_hiddenCheck.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { UpdateShowing(); });
    } else {
        const wxString said = NoGamesSystemNote();
        auto* note = new wxStaticText(this, wxID_ANY, said);
        sizer->Add(note, 0, wxALL, border);
    }
}

GamesTab::~GamesTab() {
    // Joined before the window goes: the watch queues to it.
    m_hiddenCheck.Stop();
    m_watch.reset();
}

void GamesTab::BuildPedal(wxSizer* sizer, const char* name, int axis) {
    const int border = PageBorder();
    auto* box = new wxStaticBox(this, wxID_ANY, name);
    auto* group = new wxStaticBoxSizer(box, wxVERTICAL);
    sizer->Add(group, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, border);
    // Four columns: caption, bar, number and percentage. Only the bar's column takes up extra
    // width.
    auto* grid = new wxFlexGridSizer(4, 0, border);
    grid->AddGrowableCol(1, 1);
    group->Add(grid, 0, wxEXPAND | wxALL, border);

    // Stored by device axis although the groups are built in tab order, so ShowPoll can use the
    // axis as the index.
    PedalRows& rows = m_rows[static_cast<std::size_t>(axis)];
    PedalTexts& texts = m_texts[static_cast<std::size_t>(axis)];
    const wxString pedal(name);
    rows.raw = BuildRow(box, grid, "Raw count", pedal + " raw");
    rows.program =
        BuildRow(box, grid, "This program (DirectInput)", pedal + " as this program reads it");
    // Further pointers to the same labels, which the window owns.
    texts.raw = rows.raw.number;
    texts.program = rows.program.number;
    if (m_sdlRow) {
        rows.games = BuildRow(box, grid, "Games (SDL)", pedal + " as games read it");
        texts.games = rows.games.number;
    }
}

GamesTab::Row GamesTab::BuildRow(wxWindow* parent, wxFlexGridSizer* grid, const wxString& label,
                                 const wxString& accessibleName) {
    Row row;
    auto* caption = new wxStaticText(parent, wxID_ANY, label);
    grid->Add(caption, 0, wxALIGN_CENTER_VERTICAL);
    row.caption = caption;
    row.bar = new LevelBar(parent);
    grid->Add(row.bar, 1, wxEXPAND | wxALIGN_CENTER_VERTICAL);
    // As wide as the widest number, so that the bars do not move as the numbers change; at the
    // right, so that the numbers of a column line up.
    row.number = new LiveText(parent, "-32768", "-", wxALIGN_RIGHT);
    grid->Add(row.number, 0, wxALIGN_CENTER_VERTICAL);
    row.percent = new LiveText(parent, "100 %", "", wxALIGN_RIGHT);
    grid->Add(row.percent, 0, wxALIGN_CENTER_VERTICAL);
    accessibility::SetName(row.number, accessibleName);
    accessibility::SetName(row.percent, accessibleName + " in percent of travel");
    return row;
}

void GamesTab::ShowShapedCurve(int axis, const wxString& curve) {
    if (!m_sdlRow || axis < 0 || axis >= pedal_set::kAxisCount)
        return;
    wxStaticText* caption = m_rows[static_cast<std::size_t>(axis)].games.caption;
    const wxString text = curve.empty() ? wxString("Games (SDL)") : "Games (shaped: " + curve + ")";
    if (caption->GetLabel() != text)
        caption->SetLabel(text);
}

bool GamesTab::IsWatching() const {
    return m_watch && m_watch->Running();
}

// Brings the watch in line with the tab's visibility. Both ShowPoll and the timer call it, and
// repeating it without a change has no effect.
void GamesTab::UpdateShowing() {
    if (!m_watch)
        return;
    // Also false when a parent is hidden or another page of the notebook is in front.
    if (IsShownOnScreen())
        StartWatch();
    else
        StopWatch();
}

void GamesTab::StartWatch() {
    if (m_watch->Running())
        return;
    m_watch->Start();
    // Runs only along with the watch; once the tab is hidden and both have stopped, the next poll
    // on a visible tab starts them again.
    m_hiddenCheck.Start(kHiddenCheckMs);
}

void GamesTab::StopWatch() {
    m_hiddenCheck.Stop();
    // Waits for the thread, so the GUI may pause here for the length of one read.
    m_watch->Stop();
}

// Fills the rows from one poll. poll.raw tells, per axis, whether the reported value is a raw
// count or already cooked, and the other form is derived through the calibration.
void GamesTab::ShowPoll(const Poll& poll) {
    UpdateShowing();
    if (!IsShownOnScreen())
        return;
    std::array<std::optional<games::KernelAxis>, 3> kernel;
    if (m_watch)
        kernel = m_watch->Latest();
    for (std::size_t axis = 0; axis < m_rows.size(); ++axis) {
        const auto& calibration = poll.calibration[axis];
        const std::int32_t reported = poll.reported[axis];
        // Both stay empty when their sources are missing, for instance the raw count of a cooked
        // value without a calibration; the row then keeps what it showed last.
        std::optional<std::int64_t> raw;
        std::optional<std::int64_t> cooked;
        // The kernel's count where there is one; else what the set reported, or the count its
        // cooked value came from.
        if (kernel[axis])
            raw = kernel[axis]->value;
        else if (poll.raw[axis])
            raw = reported;
        else if (calibration)
            raw = games::RawFromCooked(reported, calibration->min, calibration->center,
                                       calibration->max);
        // A cooked report is shown as it came. Otherwise the raw count chosen above is cooked
        // here, so both rows describe the same moment.
        if (!poll.raw[axis])
            cooked = reported;
        else if (raw && calibration)
            cooked = CookAxisValue(
                static_cast<LONG>(*raw),
                DIPROPCAL{{}, calibration->min, calibration->center, calibration->max});

        PedalRows& rows = m_rows[axis];
        if (raw) {
            double bottom = 0;
            double top = 0;
            // Dead zones are shaded for ascending limits only. A min of 13107 shades 13107 / 65535
            // = 0.2 at the bottom, and a max of 52428 shades the same at the top.
            if (calibration && calibration->min <= calibration->max) {
                bottom =
                    static_cast<double>(std::clamp(calibration->min, 0, kFullScale)) / kFullScale;
                top =
                    static_cast<double>(kFullScale - std::clamp(calibration->max, 0, kFullScale)) /
                    kFullScale;
            }
            // The bar spans the whole raw range, not the calibrated one; a count outside it is
            // clamped by the bar.
            rows.raw.bar->Show(static_cast<double>(*raw) / kFullScale, bottom, top);
            SetText(rows.raw.number, wxString::Format("%lld", static_cast<long long>(*raw)));
            SetText(rows.raw.percent, PercentText(games::PercentOfTravel(*raw, 0, kFullScale)));
        }
        if (cooked) {
            rows.program.bar->Show(static_cast<double>(*cooked) / kFullScale);
            SetText(rows.program.number, wxString::Format("%lld", static_cast<long long>(*cooked)));
            SetText(rows.program.percent,
                    PercentText(games::PercentOfTravel(*cooked, 0, kFullScale)));
        }
        if (m_sdlRow) {
            std::optional<int> sdl;
            // Uses the limits the kernel reports now, so it shows what a game opening the set at
            // this moment would read.
            if (kernel[axis])
                sdl = games::SdlAxisValue(kernel[axis]->value, kernel[axis]->minimum,
                                          kernel[axis]->maximum);
            if (sdl) {
                // Shifts SDL's range to start at 0: a value of 0 gives 32768 / 65535, about the
                // middle of the bar.
                rows.games.bar->Show(static_cast<double>(*sdl - games::kSdlAxisMin) /
                                     (games::kSdlAxisMax - games::kSdlAxisMin));
                SetText(rows.games.number, wxString::Format("%d", *sdl));
                SetText(rows.games.percent, PercentText(games::PercentOfTravel(
                                                *sdl, games::kSdlAxisMin, games::kSdlAxisMax)));
            } else {
                SetText(rows.games.number, "-");
                SetText(rows.games.percent, "");
            }
        }
    }
}

void GamesTab::SetKept(games::Kept kept) {
    if (kept == m_kept)
        return;
    m_kept = kept;
    ShowChecks();
}

// To be called right after a calibration is written, because the time of the write is taken here.
void GamesTab::CalibrationWritten() {
    if (!m_watch)
        return;
    // Works while the watch is stopped as well. If the clock cannot be read, the time of the
    // previous write stays in use.
    if (const auto now = m_watch->SecondsSinceBoot()) {
        m_lastWrite = now;
        ShowChecks();
    }
}

void GamesTab::Follow(const SetNode& set) {
    if (!m_watch || !m_watch->Follow(set))
        return;
    // What was shown came from where the set was.
    m_haveFacts = false;
    ShowChecks();
    for (PedalRows& rows : m_rows) {
        SetText(rows.games.number, "-");
        SetText(rows.games.percent, "");
    }
}

void GamesTab::FollowShaped(const std::string& node) {
    if (!m_watch || !m_watch->FollowShaped(node))
        return;
    // What was shown told of the shaped set as it was.
    m_haveFacts = false;
    ShowChecks();
}

void GamesTab::ShowPositions(const std::int32_t (&positions)[3]) {
    // Gathering the held calibration reads text fields: only for a tab that shows.
    UpdateShowing();
    if (!IsShownOnScreen())
        return;
    // The set may have been found at another node since (it was replugged): the tab reads there.
    FollowSet();
    Poll poll;
    for (std::size_t axis = 0; axis < poll.reported.size(); ++axis) {
        const int index = static_cast<int>(axis);
        poll.reported[axis] = positions[axis];
        poll.raw[axis] = m_source.IsRaw(index) || m_source.IsCalibrating();
        poll.calibration[axis] = m_source.Held(index);
    }
    ShowPoll(poll);
}

void GamesTab::FollowSet() {
    if (!m_sdlRow)
        return;
    Follow(m_source.WhereIsSet());
    FollowShaped(m_source.ShapedNode());
}

void GamesTab::HeldChanged() {
    // A calibration other than the one last seen was written, by this page or another: the
    // programs that opened the set before read the old limits.
    pedal_set::SetCalibration held{};
    bool complete = true;
    for (std::size_t axis = 0; axis < held.size(); ++axis) {
        const auto written = m_source.Held(static_cast<int>(axis));
        complete = complete && written.has_value();
        if (written)
            held[axis] = *written;
    }
    if (complete) {
        if (m_held && *m_held != held)
            CalibrationWritten();
        m_held = held;
    }
    SetKept(m_source.Kept());
}

void GamesTab::OnFacts(wxThreadEvent& event) {
    const auto facts = event.GetPayload<std::optional<games::SystemFacts>>();
    m_haveFacts = facts.has_value();
    if (facts)
        m_facts = *facts;
    ShowChecks();
}

void GamesTab::ShowChecks() {
    if (m_checksPanel == nullptr)
        return;
    std::vector<games::Check> checks;
    if (m_haveFacts)
        checks = games::EvaluateChecks(m_facts, m_kept, m_lastWrite);
    if (checks == m_checks)
        return;
    m_checks = std::move(checks);
    // The number of lines changes with the programs that have the set open: built afresh.
    m_checksPanel->DestroyChildren();
    m_checkTexts.clear();
    wxSizer* sizer = m_checksPanel->GetSizer();
    sizer->Clear();
    const int border = PageBorder();
    for (const games::Check& check : m_checks) {
        auto* line = new wxBoxSizer(wxHORIZONTAL);
        sizer->Add(line, 0, wxEXPAND | wxBOTTOM, border);
        auto* mark = new wxStaticText(m_checksPanel, wxID_ANY, MarkSymbol(check.mark));
        mark->SetForegroundColour(MarkColour(check.mark));
        accessibility::SetName(mark, MarkName(check.mark));
        line->Add(mark, 0, wxRIGHT, border);
        auto* text = new wxStaticText(m_checksPanel, wxID_ANY, wxString::FromUTF8(check.text));
        accessibility::SetName(text, wxString::FromUTF8(check.text));
        line->Add(text, 1, wxEXPAND);
        m_checkTexts.push_back(text);
    }
    Layout();
}
