#include "ui/CalibrationWizard.h"

#include "ui/Accessibility.h"
#include "ui/CalibrationMath.h"
#include "ui/CalibrationSummary.h"
#include "ui/OneQuestion.h"
#include "ui/PageStyle.h"
#include "ui/platform/WindowPlatform.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/simplebook.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/toplevel.h>
#include <wx/xrc/xmlres.h>

#include <cstddef>
#include <string>
#include <utility>

namespace {

// The pictures are 225 pixels high; a missing one must not let the page collapse.
const wxSize kPictureSize(-1, 225);

// Positions in the book: the start page, then each pedal's rest and push pages in the pedals'
// order, then the summary.
constexpr std::size_t kStartPage = 0;
constexpr std::size_t kStepCount = 6;
constexpr std::size_t kSummaryPage = kStepCount + 1;
std::size_t RestPageOf(std::size_t pedalIndex) {
    return 1 + 2 * pedalIndex;
}
bool IsStepPage(std::size_t page) {
    return page >= 1 && page <= kStepCount;
}

// A text in the page font. GTK applies a font to a label only once the label is showing, and the
// wizard's tab is usually hidden when the window is first laid out: measured then, in the
// default font, the text would be cut off. So it is measured again once GTK has applied the font.
wxStaticText* NewPageText(wxWindow* parent, const wxString& text) {
    auto* label = new wxStaticText(parent, wxID_ANY, text, wxDefaultPosition, wxDefaultSize, 0);
    label->SetFont(PageFont(kProminentText));
    label->SetForegroundColour(kTextOnWhitePage);
    platform::RemeasureWhenStyled(label);
    return label;
}

wxPanel* NewWizardPage(wxWindow* book) {
    auto* page = new wxPanel(book, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    page->SetBackgroundColour(kWhitePageBackground);
    return page;
}

} // namespace

// A rest page and a full-press page for each pedal, in the pedals' order, and the summary. Both
// of a pedal's pages show its picture, decoded once: a bitmap shares its pixels with its copies.
CalibrationWizard::CalibrationWizard(wxWindow* parent, Host& host)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL), m_host(host) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(sizer);
    m_book = new wxSimplebook(this, wxID_ANY);
    m_book->SetName("calibration_pages");
    sizer->Add(m_book, 1, wxEXPAND | wxALL, PageBorder());

    BuildStartPage();
    for (const Pedal& pedal : Pedal::All()) {
        const wxBitmap picture = wxXmlResource::Get()->LoadBitmap(pedal.picture);
        PedalSteps& steps = m_steps.at(pedal.Index());
        const auto rest = static_cast<int>(RestPageOf(pedal.Index()));
        BuildStepPage(pedal, steps.rest, "rest", pedal.restInstruction, picture, rest);
        BuildStepPage(pedal, steps.push, "push", pedal.pushInstruction, picture, rest + 1);
    }
    m_summary = new CalibrationSummary(
        m_book, [this](bool usable) { m_host.EnableControl(m_summary->Finish(), usable); });
    m_book->AddPage(m_summary, "Page", false);
    BindHandlers();
}

// The text and the button centred in the middle of the page.
void CalibrationWizard::BuildStartPage() {
    const int border = PageBorder();
    m_startPage = NewWizardPage(m_book);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    m_startPage->SetSizer(sizer);
    AddStretch(sizer, border);

    auto* middle = new wxBoxSizer(wxVERTICAL);
    sizer->Add(middle, 0, wxEXPAND | wxALL, border);
    m_startText = NewPageText(m_startPage, "To continue with calibration click the button below");
    middle->Add(m_startText, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, border);
    m_startButton = new wxButton(m_startPage, wxID_ANY, "&Start calibration", wxDefaultPosition,
                                 wxDefaultSize, 0);
    m_startButton->SetToolTip("Switches the pedals to their raw readings and leads you through "
                              "each pedal at rest and fully pressed.");
    platform::ShowFocusClearly(m_startButton);
    middle->Add(m_startButton, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, border);

    AddStretch(sizer, border);
    m_book->AddPage(m_startPage, "Page", false);
}

// The picture takes the free height, centred; below it the pedal's live position across the
// page, the step's number, what to do and what is measured, and the buttons at the bottom right:
// "Back" where there is a page before, "Next" and "Cancel".
void CalibrationWizard::BuildStepPage(const Pedal& pedal, Step& step, const char* stepName,
                                      const char* instruction, const wxBitmap& picture,
                                      int number) {
    const bool first = number == 1;
    const int border = PageBorder();
    wxPanel* page = step.page = NewWizardPage(m_book);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    page->SetSizer(sizer);

    auto* pictureBox = new wxBoxSizer(wxVERTICAL);
    sizer->Add(pictureBox, 1, wxEXPAND | wxALL, border);
    AddStretch(pictureBox, border);
    step.image = new wxStaticBitmap(page, wxID_ANY, picture, wxDefaultPosition, kPictureSize, 0);
    pictureBox->Add(step.image, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 0);
    AddStretch(pictureBox, border);

    auto* sliderBox = new wxBoxSizer(wxVERTICAL);
    sizer->Add(sliderBox, 0, wxEXPAND | wxALL, border);
    // The pedal's live position over the whole range of counts, as on its Settings tab.
    step.slider = new wxSlider(page, wxID_ANY, kSliderBeforeFirstPoll, 0, calibration::kFullScale,
                               wxDefaultPosition, wxDefaultSize, kPositionSliderStyle);
    // Each poll moves it: only the slider is drawn again, not the notebooks around it.
    platform::LayOutOnItsOwn(step.slider);
    // Its value and range labels stand on the white page too.
    step.slider->SetForegroundColour(kTextOnWhitePage);
    sliderBox->Add(step.slider, 0, wxEXPAND | wxALL, border);

    auto* textBox = new wxBoxSizer(wxVERTICAL);
    sizer->Add(textBox, 0, wxEXPAND | wxALL, border);
    step.number = NewPageText(page, wxString::Format("Step %d of %zu", number, kStepCount));
    textBox->Add(step.number, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, border);
    step.text = NewPageText(page, instruction);
    textBox->Add(step.text, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, border);
    step.status = NewPageText(page, "");
    textBox->Add(step.status, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, border);

    auto* buttonRow = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(buttonRow, 0, wxALIGN_RIGHT | wxALL, border);
    // Mnemonics that the menus (File, Edit, Devices, Help) leave free.
    const bool push = std::string(stepName) == "push";
    struct ButtonText {
        wxButton** button;
        const char* label;
        const char* tooltip;
    };
    const ButtonText buttons[] = {
        {first ? nullptr : &step.back, "&Back",
         "Goes back to the step before; its position is taken again on its Next."},
        {&step.next, "&Next",
         push ? "Takes this pedal's full press, the middle of the top of its presses, and goes "
                "on."
              : "Takes this pedal's position at rest once it has been still for a second, and "
                "goes on to pressing it fully."},
        {&step.cancel, "&Cancel", "Ends the calibration without writing anything to the set."},
    };
    for (const ButtonText& text : buttons) {
        if (text.button == nullptr)
            continue;
        wxButton* button = *text.button =
            new wxButton(page, wxID_ANY, text.label, wxDefaultPosition, wxDefaultSize, 0);
        button->SetToolTip(text.tooltip);
        platform::ShowFocusClearly(button);
        buttonRow->Add(button, 0, wxALL, border);
    }

    // "Throttle rest", "Throttle push", ...: the slider is the pedal's position at that step.
    accessibility::SetName(step.slider, accessibility::PedalControlName(pedal.name, stepName));

    m_book->AddPage(page, "Page", false);
}

void CalibrationWizard::BindHandlers() {
    // The tabs the wizard is one of; the binding goes when the wizard does.
    if (auto* tabs = dynamic_cast<wxNotebook*>(GetParent()))
        tabs->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, &CalibrationWizard::OnTabChanged, this);
    Bind(wxEVT_BUTTON, &CalibrationWizard::OnStart, this, m_startButton->GetId());
    for (const Pedal& pedal : Pedal::All()) {
        const PedalSteps& steps = m_steps.at(pedal.Index());
        Bind(
            wxEVT_BUTTON, [this, &pedal](wxCommandEvent&) { CaptureRest(pedal); },
            steps.rest.next->GetId());
        Bind(
            wxEVT_BUTTON, [this, &pedal](wxCommandEvent&) { CapturePush(pedal); },
            steps.push.next->GetId());
        for (const Step* step : {&steps.rest, &steps.push}) {
            if (step->back != nullptr)
                Bind(wxEVT_BUTTON, &CalibrationWizard::OnBack, this, step->back->GetId());
            Bind(wxEVT_BUTTON, &CalibrationWizard::OnCancel, this, step->cancel->GetId());
        }
    }
    Bind(wxEVT_BUTTON, &CalibrationWizard::OnBack, this, m_summary->Back()->GetId());
    Bind(wxEVT_BUTTON, &CalibrationWizard::OnFinish, this, m_summary->Finish()->GetId());
    Bind(wxEVT_BUTTON, &CalibrationWizard::OnCancel, this, m_summary->Cancel()->GetId());
}

wxButton* CalibrationWizard::FinishButton() const {
    return m_summary->Finish();
}

void CalibrationWizard::ShowPositions(const std::int32_t (&positions)[3], std::int64_t timeMs) {
    for (const Pedal& pedal : Pedal::All()) {
        const PedalSteps& steps = m_steps.at(pedal.Index());
        for (wxSlider* slider : {steps.rest.slider, steps.push.slider})
            slider->SetValue(positions[pedal.axis]);
    }
    // Only a raw position measures a pedal.
    const int page = m_book->GetSelection();
    if (page == wxNOT_FOUND || !IsStepPage(static_cast<std::size_t>(page)) || !HasRawPosition())
        return;
    const Pedal& pedal = Pedal::All().at(static_cast<std::size_t>(page - 1) / 2);
    Measure(pedal, (page - 1) % 2 == 0, positions[pedal.axis], timeMs);
}

void CalibrationWizard::Measure(const Pedal& pedal, bool rest, int count, std::int64_t timeMs) {
    Measures& measures = m_measures.at(pedal.Index());
    if (!rest) {
        measures.press.Add(count);
        PushStep(pedal).status->SetLabel(
            wxString::Format("Full press held: %d", *measures.press.Press()));
        return;
    }
    measures.rest.Add(timeMs, count);
    ShowRestStatus(pedal);
    // An armed step goes on once the pedal is still, unless a question waits for an answer.
    if (m_restArmed && measures.rest.IsStill() && !question::Pending()) {
        m_goingOnByItself = true;
        TakeRest(pedal);
        m_goingOnByItself = false;
    }
}

// Until the pedal has been still for a second the step asks for that; then it shows the rest it
// takes.
void CalibrationWizard::ShowRestStatus(const Pedal& pedal) {
    const std::optional<int> rest = m_measures.at(pedal.Index()).rest.Rest();
    RestStep(pedal).status->SetLabel(rest ? wxString::Format("At rest: %d", *rest)
                                          : wxString::Format("Keep the %s still", pedal.lowerName));
}

std::vector<wxWindow*> CalibrationWizard::SetControls() const {
    std::vector<wxWindow*> controls = {m_startButton};
    for (const PedalSteps& steps : m_steps) {
        for (const Step* step : {&steps.rest, &steps.push}) {
            controls.push_back(step->slider);
            for (wxButton* button : {step->back, step->next, step->cancel})
                if (button != nullptr)
                    controls.push_back(button);
        }
    }
    for (wxWindow* control :
         std::initializer_list<wxWindow*>{m_summary->UseSuggested(), m_summary->Back(),
                                          m_summary->Finish(), m_summary->Cancel()})
        controls.push_back(control);
    return controls;
}

wxButton* CalibrationWizard::ForwardButtonOf(std::size_t page) const {
    if (page == kSummaryPage)
        return m_summary->Finish();
    const PedalSteps& steps = m_steps.at((page - 1) / 2);
    return (page - 1) % 2 == 0 ? steps.rest.next : steps.push.next;
}

// A step's forward button takes the focus and is the window's default, so that Enter or Space
// goes on from where the last press left the keyboard. Back on the start page, no button of the
// wizard stays the default: Enter in a field of another tab must not start a calibration.
void CalibrationWizard::ShowPage(std::size_t page) {
    StartMeasuring(page);
    // ChangeSelection: the wizard's own moves are no page change anyone listens for.
    m_book->ChangeSelection(page);
    FocusForward();
}

// A step shown measures anew, from the polls that come after; the summary shows what the steps
// took.
void CalibrationWizard::StartMeasuring(std::size_t page) {
    m_restArmed = false;
    if (page == kSummaryPage) {
        std::array<std::optional<pedal_set::AxisCalibration>, 3> held;
        for (const Pedal& pedal : Pedal::All())
            held.at(pedal.Index()) = m_host.WrittenCalibration(pedal);
        m_summary->ShowMeasures(m_measured, held);
        return;
    }
    if (!IsStepPage(page))
        return;
    const Pedal& pedal = Pedal::All().at((page - 1) / 2);
    Measures& measures = m_measures.at(pedal.Index());
    if ((page - 1) % 2 == 0) {
        measures.rest.Clear();
        ShowRestStatus(pedal);
    } else {
        measures.press.Clear();
        PushStep(pedal).status->SetLabel("Press the pedal fully, once or several times");
    }
}

void CalibrationWizard::FocusForward() {
    const int page = m_book->GetSelection();
    if (page == wxNOT_FOUND || page == static_cast<int>(kStartPage)) {
        platform::ClearDefaultButton(wxDynamicCast(wxGetTopLevelParent(this), wxTopLevelWindow));
        return;
    }
    wxButton* forward = ForwardButtonOf(static_cast<std::size_t>(page));
    forward->SetDefault();
    // A step that went on by itself leaves a focus outside the wizard where the user put it.
    wxWindow* focus = wxWindow::FindFocus();
    if (forward->IsShownOnScreen() &&
        (!m_goingOnByItself || focus == nullptr || IsDescendant(focus)))
        forward->SetFocus();
}

// While the user is on another tab of the page, Enter there must not take a step nobody sees;
// back on the Calibration tab, the step shown goes on from the keyboard again.
void CalibrationWizard::OnTabChanged(wxBookCtrlEvent& event) {
    event.Skip();
    auto* tabs = dynamic_cast<wxBookCtrlBase*>(event.GetEventObject());
    if (tabs == nullptr || tabs != GetParent())
        return;
    if (tabs->GetCurrentPage() == this)
        FocusForward();
    else
        platform::ClearDefaultButton(wxDynamicCast(wxGetTopLevelParent(this), wxTopLevelWindow));
}

bool CalibrationWizard::IsCalibrating() const {
    return m_book->GetSelection() != static_cast<int>(kStartPage);
}

// The pedals are sampled as the sensors see them, not through the calibration being replaced.
// A set that refuses raw mode on an axis gives no raw positions: the wizard does not start, and
// the log says why.
void CalibrationWizard::OnStart(wxCommandEvent&) {
    if (question::Pending() || IsCalibrating() || !m_host.SwitchAxesToRaw())
        return;
    // Every poll event queued from now on carries raw positions; those already queued do not.
    m_pollsBeforeRaw = m_host.PollsQueued();
    m_host.LockSettings();
    ShowPage(RestPageOf(0));
}

bool CalibrationWizard::HasRawPosition() const {
    return m_pollsBeforeRaw != UINT64_MAX && m_host.PollsHandled() > m_pollsBeforeRaw;
}

// Without a raw position (the set does not answer, or another program holds it) a capture would
// be the slider's old value: nothing is recorded and the user is told.
void CalibrationWizard::TellNoPositionsYet() {
    question::AskAfter(*this, [this] {
        wxMessageDialog message(
            wxGetTopLevelParent(this),
            wxString::Format("No pedal positions have been received from %s yet.",
                             m_host.DeviceName()),
            "Brenvik Control Panel", wxOK);
        question::Show(message);
    });
}

// Every button is ignored while a question waits or shows: its answer decides. A pedal not yet
// still arms the step: it goes on by itself once the pedal has been still for a second.
void CalibrationWizard::CaptureRest(const Pedal& pedal) {
    if (question::Pending())
        return;
    if (!HasRawPosition()) {
        TellNoPositionsYet();
        return;
    }
    if (m_measures.at(pedal.Index()).rest.IsStill())
        TakeRest(pedal);
    else
        m_restArmed = true;
}

// The median of the last second, and how far the counts spread there.
void CalibrationWizard::TakeRest(const Pedal& pedal) {
    const RestMeasure& rest = m_measures.at(pedal.Index()).rest;
    calibration::Measured& measured = m_measured.at(pedal.Index());
    measured.rest = rest.Rest().value_or(0);
    measured.restSpread = rest.Spread() ? rest.Spread()->peakToPeak : 0;
    ShowPage(RestPageOf(pedal.Index()) + 1);
}

// The median of the top of the press over the step, and how far the top spread; a step that saw
// no raw position has nothing to take.
void CalibrationWizard::CapturePush(const Pedal& pedal) {
    if (question::Pending())
        return;
    const PressMeasure& press = m_measures.at(pedal.Index()).press;
    if (!HasRawPosition() || !press.Press()) {
        TellNoPositionsYet();
        return;
    }
    calibration::Measured& measured = m_measured.at(pedal.Index());
    measured.press = *press.Press();
    measured.topSpread = press.TopSpread().value_or(0);
    ShowPage(RestPageOf(pedal.Index()) + 2);
}

// Nothing is forgotten: the page shown again records its pedal anew on its "Next".
void CalibrationWizard::OnBack(wxCommandEvent&) {
    if (question::Pending())
        return;
    const int page = m_book->GetSelection();
    if (page > 0)
        ShowPage(static_cast<std::size_t>(page - 1));
}

// The run ends, however it ends: the modes go back, the Settings controls come back as they
// were and the start page shows.
void CalibrationWizard::End() {
    m_host.RestoreModes();
    m_host.UnlockSettings();
    // As it was before the run, for the next one.
    m_host.EnableControl(m_summary->Finish(), true);
    m_pollsBeforeRaw = UINT64_MAX;
    ShowPage(kStartPage);
}

// The captures of an unfinished run are left as they are: the next run records them all again
// before they can be written. The question opens once this handler has returned, so that the
// accessibility layer that pressed the button can reach the dialog.
void CalibrationWizard::OnCancel(wxCommandEvent&) {
    if (question::Pending())
        return;
    question::AskAfter(*this, [this] {
        wxMessageDialog confirm(m_host.QuestionParent(), "Are you sure?", "Caption",
                                wxOK | wxCANCEL);
        if (question::Show(confirm) == wxID_OK)
            End();
    });
}

// The summary's calibration, as it shows it; a pedal that cannot give a usable one leaves
// nothing to write (the button is disabled then, but a set plugged back in enables it again).
void CalibrationWizard::OnFinish(wxCommandEvent&) {
    if (question::Pending())
        return;
    if (m_summary->Captures())
        Finish();
}

// The captures go out before the modes go back; keeping is offered only for a calibration the
// set took whole.
void CalibrationWizard::Finish() {
    const Host::Written written = m_host.WriteCaptures(*m_summary->Captures());
    End();
    if (written != Host::Written::Not)
        m_host.ShowWritten(written == Host::Written::Taken);
}
