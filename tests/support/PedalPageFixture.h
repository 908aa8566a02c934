// A pedal set page in a plain frame, over a device thread whose steps the test drives (the
// thread never runs), with a scripted DirectInput behind it.
#pragma once

#include "device/DIHandlerThread.h"
#include "support/EventRecorder.h"
#include "support/FrameActions.h"
#include "support/GuiTest.h"
#include "support/PageControls.h"
#include "support/SteppedThread.h"
#include "ui/PedalSetTemplatePanel.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <array>
#include <string>
#include <vector>

// DirectInput object ids of the pedal axes.
constexpr DWORD kClutchObject = 0x302;
constexpr DWORD kBrakeObject = 0x402;
constexpr DWORD kThrottleObject = 0x502;

using Calibration = std::array<LONG, 3>; // min, center, max

struct AxisCalibration {
    DWORD object;
    Calibration values;
};

// Calibrated pedals whose derived fields are easy to follow: throttle Bottom 10 and Top 0,
// brake Bottom 0 and a force of 100 kg, clutch Bottom 0 and Top 3.
const std::vector<AxisCalibration> kCalibratedSet = {
    {kThrottleObject, {10 * 257, 34052, 65535}},
    {kBrakeObject, {0, 24050, 100 * 481}},
    {kClutchObject, {0, 33000, 65535 - 3 * 257}},
};

class PedalPageTest : public ScriptedDirectInputTest {
public:
    ~PedalPageTest() override {
        // The pages leave the thread's receivers, so they go first.
        DestroyFrame(frame);
    }

    PedalPageTest(const PedalPageTest&) = delete;
    PedalPageTest& operator=(const PedalPageTest&) = delete;

protected:
    using Page = PedalSetTemplatePanel;

    PedalPageTest() = default;

    // A pedal set holding `calibration` (over kCalibratedSet); returns its controller index.
    int AddPedalSet(const std::wstring& name, const std::vector<AxisCalibration>& calibration = {},
                    DWORD vidPid = kVidPid22D2) {
        const int controller = script->AddController(name, vidPid);
        SetCalibration(controller, kCalibratedSet);
        SetCalibration(controller, calibration);
        return controller;
    }

    void SetCalibration(int controller, const std::vector<AxisCalibration>& calibration) {
        for (const AxisCalibration& axis : calibration)
            script->SetCalibration(controller, axis.object, axis.values[0], axis.values[1],
                                   axis.values[2]);
    }

    // Builds the page of the pedal set at `position` of the device list in the frame, as the
    // main frame does: before the set is selected. InParts: only the page's shell.
    Page* OpenPage(std::size_t position = 1, Page::Building building = Page::Building::Whole) {
        if (thread.GetDevices().empty())
            thread.Discover();
        auto* page = new Page(Frame(), &thread, thread.IdAt(position), building);
        frame->GetSizer()->Add(page, 1, wxEXPAND);
        frame->Layout();
        frame->Show();
        return page;
    }

    // The window the pages are built in; shown once it holds a page laid out.
    wxFrame* Frame() {
        if (frame == nullptr) {
            frame = new wxFrame(nullptr, wxID_ANY, "Pedal set page", wxDefaultPosition,
                                wxSize(700, 500));
            frame->SetSizer(new wxBoxSizer(wxVERTICAL));
        }
        return frame;
    }

    // The page of the first pedal set, selected, with the calls so far forgotten.
    Page* OpenSelectedPage() {
        Page* page = OpenPage(1);
        thread.SelectDevice(thread.IdAt(1));
        script->ClearCalls();
        TestLog().Clear();
        return page;
    }

    // What a click does: the button sends its command event.
    static void Press(wxButton* button) {
        wxCommandEvent event(wxEVT_BUTTON, button->GetId());
        event.SetEventObject(button);
        button->ProcessWindowEvent(event);
    }

    // A press, then what its handler left to run once it returned: the questions it asks.
    static void PressAndHandle(wxButton* button) {
        Press(button);
        wxTheApp->ProcessPendingEvents();
    }

    static void Choose(wxChoice* choice, int selection) {
        choice->SetSelection(selection);
        wxCommandEvent event(wxEVT_CHOICE, choice->GetId());
        event.SetEventObject(choice);
        event.SetInt(selection);
        event.SetString(choice->GetString(static_cast<unsigned>(selection)));
        choice->ProcessWindowEvent(event);
    }

    static void Tick(wxCheckBox* box, bool ticked) {
        box->SetValue(ticked);
        wxCommandEvent event(wxEVT_CHECKBOX, box->GetId());
        event.SetEventObject(box);
        event.SetInt(ticked ? 1 : 0);
        box->ProcessWindowEvent(event);
    }

    static std::string Text(const wxTextCtrl* field) { return field->GetValue().utf8_string(); }

    // The calibrations written, in order.
    std::vector<DiCallRecord> Writes() const { return script->Calls(DiCall::SetCalibration); }

    EventRecorder main;
    SteppedThread thread{&main, nullptr};
    wxFrame* frame = nullptr;
};
