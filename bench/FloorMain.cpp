// The floors the program's figures are measured against: small windows made of the same toolkit
// and fed the same stream of positions, but with none of the program's logic.
//   bench_floor frame             a bare 700 x 500 frame (an empty panel in it)
//   bench_floor sliders [--rest]  nine sliders of the page's style, three of them visible
//   bench_floor tree [--rest]     the pedal set page's widget tree: header, the two notebooks,
//                                 the three pedal tabs with their groups and rows, and the
//                                 wizard's book with its seven pages
// With --rest the positions never change. Prints "first-paint <ns>" when the window first shows.
#include "bench/BenchProgram.h"
#include "ui/CalibrationMath.h"
#include "ui/PageStyle.h"
#include "ui/StartupTimes.h"
#include "ui/platform/WindowPlatform.h"

#include <wx/app.h>
#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/simplebook.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kBorder = 5;

// Carries a bench::Positions payload from the stream's thread to FloorApp::OnPositions.
wxDEFINE_EVENT(EVT_POSITIONS, wxThreadEvent);

wxSlider* NewSlider(wxWindow* parent) {
    return new wxSlider(parent, wxID_ANY, kSliderBeforeFirstPoll, 0, calibration::kFullScale,
                        wxDefaultPosition, wxDefaultSize, kPositionSliderStyle);
}

// Queues the positions to `target` every poll period from its own thread, as the device thread
// does, until destroyed.
class PositionStream {
public:
    // The thread starts inside the initialiser list, so Run may be under way before the
    // constructor returns.
    PositionStream(wxEvtHandler* target, bool moving)
        : m_target(target), m_moving(moving), m_thread([this] { Run(); }) {}
    // Blocks until the thread has ended, so nothing more is queued to the target once this
    // returns. Events queued earlier may still be waiting.
    ~PositionStream() {
        {
            // Set under the lock so that the change cannot fall between the thread's check of
            // m_stop and its going to sleep, which would lose the wake-up and delay the join by a
            // poll period.
            std::lock_guard<std::mutex> guard(m_lock);
            m_stop = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }
    PositionStream(const PositionStream&) = delete;
    PositionStream& operator=(const PositionStream&) = delete;

private:
    void Run() {
        std::unique_lock<std::mutex> guard(m_lock);
        // Doubles as the timer: a timeout with m_stop still false gives false and runs the body,
        // while a stop gives true and ends the loop at once. The predicate also absorbs spurious
        // wake-ups. The lock is released only while waiting.
        while (!m_wake.wait_for(guard, bench::kPollPeriod, [this] { return m_stop; })) {
            auto* event = new wxThreadEvent(EVT_POSITIONS);
            event->SetPayload(m_moving ? bench::MovingPositions(bench::Clock::now())
                                       : bench::kRestPositions);
            // Hands the event over to wxWidgets, which deletes it after dispatch, and is allowed
            // from a thread other than the GUI's.
            wxQueueEvent(m_target, event);
        }
    }

    // Not owned; it must outlive this object, as the thread uses it until joined.
    wxEvtHandler* const m_target;
    const bool m_moving;
    std::mutex m_lock;
    std::condition_variable m_wake;
    bool m_stop = false;
    // Must stay the last member: members are built in declaration order, and Run uses the lock,
    // the condition and m_stop as soon as the thread starts.
    std::thread m_thread;
};

// Sliders grouped by pedal: Rx, Ry, Rz.
using SliderSets = std::array<std::vector<wxSlider*>, 3>;

// Makes three passes over the three pedals, so each pedal's list ends up with three sliders in the
// one panel.
void BuildSliders(wxFrame* frame, SliderSets& sliders) {
    auto* panel = new wxPanel(frame);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    panel->SetSizer(sizer);
    for (int copy = 0; copy < 3; ++copy) {
        for (std::vector<wxSlider*>& pedal : sliders) {
            wxSlider* slider = NewSlider(panel);
            sizer->Add(slider, 0, wxEXPAND | wxALL, kBorder);
            // Only the first pass is shown, one slider for each pedal. The six hidden ones stay in
            // the lists and still have their values set.
            slider->Show(copy == 0);
            pedal.push_back(slider);
        }
    }
}

// Builds a label at the left and a stepper pushed to the right by the stretch between them. The
// controls are children of `parent`, while `group` only lays them out.
void AddRow(wxWindow* parent, wxSizer* group, const char* label) {
    auto* line = new wxBoxSizer(wxHORIZONTAL);
    group->Add(line, 0, wxEXPAND, 0);
    line->Add(new wxStaticText(parent, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL | wxALL,
              kBorder);
    AddStretch(line, kBorder);
    auto* stepper = new wxBoxSizer(wxHORIZONTAL);
    line->Add(stepper, 0, wxALL, kBorder);
    const std::initializer_list<wxWindow*> items = {
        new wxButton(parent, wxID_ANY, "-", wxDefaultPosition, wxSize(25, 25)),
        new wxTextCtrl(parent, wxID_ANY, "0", wxDefaultPosition, wxSize(55, 23), wxTE_CENTRE),
        new wxButton(parent, wxID_ANY, "+", wxDefaultPosition, wxSize(25, 25))};
    for (wxWindow* item : items)
        stepper->Add(item, 0, wxALIGN_CENTER_VERTICAL, 0);
    // The page's own padding for these small controls.
    platform::FitStepper(items);
}

// The proportion is the group's share of spare room along `column`: 0 keeps it at its own size, as
// in the left column, and 8 is set against that column's 4.
wxStaticBoxSizer* AddGroup(wxWindow* parent, wxSizer* column, const char* label, int proportion) {
    auto* group = new wxStaticBoxSizer(new wxStaticBox(parent, wxID_ANY, label), wxVERTICAL);
    column->Add(group, proportion, wxEXPAND | wxALL, kBorder);
    return group;
}

// Builds one pedal's tab and appends its slider to that pedal's list, so that the stream moves it.
// The caller adds the returned panel to the book.
wxPanel* BuildPedalTab(wxNotebook* book, std::vector<wxSlider*>& sliders, bool brake) {
    auto* page = new wxPanel(book);
    auto* columns = new wxBoxSizer(wxHORIZONTAL);
    page->SetSizer(columns);
    auto* left = new wxBoxSizer(wxVERTICAL);
    // With 4 here and 8 for the axis group, the left column gets a third of the width, as far as
    // minimum sizes allow.
    columns->Add(left, 4, wxEXPAND, 0);
    wxStaticBoxSizer* deadzones = AddGroup(page, left, "Deadzones", 0);
    AddRow(page, deadzones, "Bottom (pt)");
    // The brake's tab has one row more than the others, placed between the two deadzone rows, and
    // its second row is labelled by force.
    if (brake) {
        auto* line = new wxBoxSizer(wxHORIZONTAL);
        deadzones->Add(line, 0, wxEXPAND, 0);
        line->Add(new wxStaticText(page, wxID_ANY, "Loadcell type"), 0,
                  wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
        AddStretch(line, kBorder);
        const wxString types[] = {"100kg", "150kg", "200kg"};
        auto* choice = new wxChoice(page, wxID_ANY, wxDefaultPosition, wxDefaultSize, 3, types);
        // Index 2 is the last entry, "200kg".
        choice->SetSelection(2);
        line->Add(choice, 0, wxALL, kBorder);
    }
    AddRow(page, deadzones, brake ? "Braking force (kg)" : "Top (pt)");
    wxStaticBoxSizer* raw = AddGroup(page, left, "Raw settings", 0);
    for (const char* label : {"Min", "Center", "Max"})
        AddRow(page, raw, label);
    wxStaticBoxSizer* axis = AddGroup(page, columns, "Axis", 8);
    wxSlider* slider = NewSlider(page);
    axis->Add(slider, 0, wxEXPAND | wxALL, kBorder);
    sliders.push_back(slider);
    auto* actions = new wxBoxSizer(wxHORIZONTAL);
    axis->Add(actions, 0, wxEXPAND | wxALL, kBorder);
    actions->Add(new wxCheckBox(page, wxID_ANY, "Raw"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT,
                 kBorder);
    AddStretch(actions, kBorder);
    actions->Add(new wxButton(page, wxID_ANY, "Reset calibration"), 0,
                 wxALIGN_CENTER_VERTICAL | wxLEFT, kBorder);
    return page;
}

// Builds one wizard step and appends its slider to the given pedal's list. The caller adds the
// page to the book.
wxPanel* BuildStepPage(wxSimplebook* book, std::vector<wxSlider*>& sliders) {
    auto* page = new wxPanel(book);
    page->SetBackgroundColour(*wxWHITE);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    page->SetSizer(sizer);
    auto* picture = new wxBoxSizer(wxVERTICAL);
    // The one item with a proportion, so the picture's area takes the spare height, and the
    // stretches on both sides keep the bitmap in the middle of it.
    sizer->Add(picture, 1, wxEXPAND | wxALL, kBorder);
    AddStretch(picture, kBorder);
    picture->Add(
        new wxStaticBitmap(page, wxID_ANY, wxBitmap(226, 225), wxDefaultPosition, wxSize(-1, 225)),
        0, wxALIGN_CENTER_HORIZONTAL, 0);
    AddStretch(picture, kBorder);
    wxSlider* slider = NewSlider(page);
    sizer->Add(slider, 0, wxEXPAND | wxALL, kBorder * 2);
    sliders.push_back(slider);
    sizer->Add(new wxStaticText(page, wxID_ANY, "Make sure the pedal is in rest position"), 0,
               wxALIGN_CENTER_HORIZONTAL | wxALL, kBorder * 2);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(buttons, 0, wxALIGN_RIGHT | wxALL, kBorder);
    for (const char* label : {"Back", "Next", "Cancel"})
        buttons->Add(new wxButton(page, wxID_ANY, label), 0, wxALL, kBorder);
    return page;
}

// Nests the books from the outside in: the device book holds one page, that page's notebook holds
// Settings and Calibration, and these hold the pedal tabs and the wizard. Each pedal's list gets
// three sliders, one from its tab and two from its wizard steps, which makes nine as in
// BuildSliders.
void BuildTree(wxFrame* frame, SliderSets& sliders) {
    auto* menus = new wxMenuBar;
    for (const char* title : {"File", "Devices", "Help"}) {
        auto* menu = new wxMenu;
        menu->Append(wxID_ANY, "Item");
        menus->Append(menu, title);
    }
    frame->SetMenuBar(menus);
    auto* frameSizer = new wxBoxSizer(wxHORIZONTAL);
    frame->SetSizer(frameSizer);
    auto* deviceBook = new wxSimplebook(frame, wxID_ANY);
    frameSizer->Add(deviceBook, 1, wxEXPAND, 0);

    auto* page = new wxPanel(deviceBook);
    page->SetBackgroundColour(*wxWHITE);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    page->SetSizer(sizer);
    auto* header = new wxPanel(page);
    sizer->Add(header, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, kBorder);
    auto* headerSizer = new wxBoxSizer(wxHORIZONTAL);
    header->SetSizer(headerSizer);
    headerSizer->Add(new wxBitmapButton(header, wxID_ANY, wxBitmap(16, 16)), 0,
                     wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
    headerSizer->Add(new wxStaticText(header, wxID_ANY, "Pedal set"), 0,
                     wxALIGN_CENTER_VERTICAL | wxTOP | wxBOTTOM | wxRIGHT, kBorder);
    AddStretch(headerSizer, 0);

    auto* pages = new wxNotebook(page, wxID_ANY);
    sizer->Add(pages, 1, wxEXPAND | wxALL, kBorder);
    auto* settings = new wxPanel(pages);
    auto* settingsSizer = new wxBoxSizer(wxVERTICAL);
    settings->SetSizer(settingsSizer);
    auto* pedals = new wxNotebook(settings, wxID_ANY);
    settingsSizer->Add(pedals, 1, wxEXPAND | wxALL, kBorder);
    // Throttle (Rz), brake (Ry), clutch (Rx).
    pedals->AddPage(BuildPedalTab(pedals, sliders[2], false), "Throttle", false);
    // The lists are indexed in the order of the positions, Rx, Ry, Rz, so the tabs take them from
    // last to first.
    pedals->AddPage(BuildPedalTab(pedals, sliders[1], true), "Brake", false);
    pedals->AddPage(BuildPedalTab(pedals, sliders[0], false), "Clutch", false);
    // Measured with its tabs, as the page does, so that GTK never gets it too narrow.
    pedals->SetInitialSize();
    pages->AddPage(settings, "Settings", false);

    auto* calibration = new wxPanel(pages);
    auto* calibrationSizer = new wxBoxSizer(wxVERTICAL);
    calibration->SetSizer(calibrationSizer);
    auto* wizard = new wxSimplebook(calibration, wxID_ANY);
    calibrationSizer->Add(wizard, 1, wxEXPAND | wxALL, kBorder);
    auto* start = new wxPanel(wizard);
    start->SetBackgroundColour(*wxWHITE);
    auto* startSizer = new wxBoxSizer(wxVERTICAL);
    start->SetSizer(startSizer);
    AddStretch(startSizer, kBorder);
    startSizer->Add(new wxStaticText(start, wxID_ANY, "Click the button below"), 0,
                    wxALIGN_CENTER_HORIZONTAL | wxALL, kBorder);
    startSizer->Add(new wxButton(start, wxID_ANY, "Start calibration"), 0,
                    wxALIGN_CENTER_HORIZONTAL | wxALL, kBorder);
    AddStretch(startSizer, kBorder);
    wizard->AddPage(start, "Page", false);
    // Two steps for each pedal in the order of the tabs: throttle (2), brake (1), clutch (0). With
    // the start page that makes seven pages.
    for (const std::size_t pedal : {2U, 2U, 1U, 1U, 0U, 0U})
        wizard->AddPage(BuildStepPage(wizard, sliders[pedal]), "Page", false);
    pages->AddPage(calibration, "Calibration", false);

    deviceBook->AddPage(page, "Page", false);
}

// Owns the stream and holds the frame and sliders as plain pointers, since wxWidgets destroys
// those windows itself. The stream has to stop before the frame goes, because its thread queues
// events to it.
class FloorApp : public wxApp {
public:
    FloorApp(std::string shape, bool moving) : m_shape(std::move(shape)), m_moving(moving) {}

    bool OnInit() override {
        startup_times::Reached("toolkit-ready");
        // Checked before any window is made. Returning false makes wxEntry leave without running
        // the event loop.
        if (m_shape != "frame" && m_shape != "sliders" && m_shape != "tree") {
            std::fprintf(stderr, "bench_floor: frame, sliders or tree [--rest]\n");
            return false;
        }
        m_frame = new wxFrame(nullptr, wxID_ANY, "Floor", wxDefaultPosition, wxSize(700, 500));
        // An empty panel, as every real window has content.
        if (m_shape == "frame")
            new wxPanel(m_frame);
        else if (m_shape == "sliders")
            BuildSliders(m_frame, m_sliders);
        else if (m_shape == "tree")
            BuildTree(m_frame, m_sliders);
        m_frame->Bind(EVT_POSITIONS, &FloorApp::OnPositions, this);
        m_frame->Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) {
            // Joins the thread while the frame still exists; Skip then lets the default handler
            // destroy the frame.
            m_stream.reset();
            event.Skip();
        });
        // Set up before Show, so that it is in place when the first paint comes.
        bench::ReportFirstPaint(m_frame, [] { return true; });
        m_frame->Show();
        startup_times::Reached("frame-shown");
        // A bare frame has no sliders to move, so it gets no stream and m_stream stays empty.
        if (m_shape != "frame")
            m_stream = std::make_unique<PositionStream>(m_frame, m_moving);
        return true;
    }

    int OnExit() override {
        // Does nothing if the close handler has already emptied the pointer; otherwise the thread
        // is joined here, before the toolkit is cleaned up.
        m_stream.reset();
        return wxApp::OnExit();
    }

private:
    // Runs on the GUI thread, where the event loop dispatches what the stream queued, so the
    // sliders may be touched without a lock. Position 0 goes to every slider in list 0, and so on,
    // hidden ones and those on unselected pages included.
    void OnPositions(wxThreadEvent& event) {
        const auto positions = event.GetPayload<bench::Positions>();
        for (std::size_t axis = 0; axis < positions.size(); ++axis)
            for (wxSlider* slider : m_sliders[axis])
                slider->SetValue(positions[axis]);
    }

    const std::string m_shape;
    const bool m_moving;
    wxFrame* m_frame = nullptr;
    SliderSets m_sliders;
    std::unique_ptr<PositionStream> m_stream;
};

} // namespace

int main(int argc, char** argv) {
    // Marked first, so that the later marks can be set against the very start of main.
    startup_times::Reached("entry");
    const std::string shape = argc > 1 ? argv[1] : "";
    // Looked for only as the second argument. Without a shape, or with --rest in its place, OnInit
    // prints the usage line and gives up.
    const bool moving = !(argc > 2 && std::strcmp(argv[2], "--rest") == 0);
    // wxEntry uses the instance set here, which is how the app can take constructor arguments.
    // wxWidgets then owns it and deletes it.
    wxApp::SetInstance(new FloorApp(shape, moving));
    int count = 1;
    // Passes on the program's name alone, so the toolkit never sees the bench's own arguments. The
    // array ends in a null pointer as argv does, and count is a variable because wxEntry takes it
    // by reference.
    char* arguments[] = {argv[0], nullptr};
    return wxEntry(count, arguments);
}
