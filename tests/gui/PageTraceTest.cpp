// The Trace tab of a pedal set's page over a running device thread: it holds what the set
// reported, as raw counts and outputs, and File > Export trace… writes it, or says why not.
#include "device/DIHandlerThread.h"
#include "support/AnswerQuestion.h"
#include "support/FrameActions.h"
#include "support/FrameDependencies.h"
#include "support/GuiTest.h"
#include "support/PageControls.h"
#include "ui/MainFrame.h"
#include "ui/MainMenuBar.h"
#include "ui/PedalSetTemplatePanel.h"
#include "ui/ResponseMath.h"
#include "ui/TraceTab.h"

#include <wx/checkbox.h>
#include <wx/ffile.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/notebook.h>
#include <wx/testing.h>
#include <wx/tokenzr.h>

#include <string>

namespace {

class PageTraceTest : public ScriptedDirectInputTest {
public:
    ~PageTraceTest() override { DestroyFrame(frame); }
    PageTraceTest(const PageTraceTest&) = delete;
    PageTraceTest& operator=(const PageTraceTest&) = delete;

protected:
    PageTraceTest() = default;

    // One set holding `throttle` as its throttle's calibration, the others over the full range.
    void OpenFrame(const std::array<LONG, 3>& throttle) {
        controller = script->AddController(L"PX7 Pedals", kVidPid22D0);
        for (const DWORD object : {DWORD{0x302}, DWORD{0x402}}) // clutch, brake
            script->SetCalibration(controller, object, 0, 32767, 65535);
        script->SetCalibration(controller, 0x502, throttle[0], throttle[1], throttle[2]);
        frame = new MainFrame(TestFrameDependencies());
        frame->Show();
        ASSERT_TRUE(PumpUntil(
            [this] { return frame->GetShownPedalPage() != nullptr && frame->AllPagesBuilt(); }));
        page = frame->GetShownPedalPage();
    }

    // The trace's rows since now, once it has at least `rows` more.
    void PollRows(std::size_t rows) {
        page->Trace().Clear();
        ASSERT_TRUE(PumpUntil([&] { return page->Trace().Trace().Rows().size() >= rows; }));
    }

    // File > Export trace…, the save dialog answered with `path`; what the frame said after.
    Asked Export(const wxString& path, bool expectFailure) {
        Asked asked;
        auto* bar = static_cast<MainMenuBar*>(frame->GetMenuBar());
        if (expectFailure) {
            wxTEST_DIALOG(
                {
                    bar->GetMenu(0)->SendEvent(bar->GetExportTraceItem()->GetId());
                    wxTheApp->ProcessPendingEvents();
                },
                wxExpectModal<wxFileDialog>(path), AnswerQuestion(asked, wxID_OK));
        } else {
            wxTEST_DIALOG(
                {
                    bar->GetMenu(0)->SendEvent(bar->GetExportTraceItem()->GetId());
                    wxTheApp->ProcessPendingEvents();
                },
                wxExpectModal<wxFileDialog>(path));
        }
        return asked;
    }

    int controller = 0;
    MainFrame* frame = nullptr;
    PedalSetTemplatePanel* page = nullptr;
};

TEST_F(PageTraceTest, HoldsEachPedalsRawCountAndOutputAsTheSetReportsThem) {
    const pedal_set::AxisCalibration throttle{2570, 34052, 65535};
    OpenFrame({throttle.min, throttle.center, throttle.max});
    EXPECT_EQ(page->Pages()->GetPageText(3), "Trace");

    // Cooked: the position is the output; the raw count is the one that cooks to it.
    script->SetState(controller, 0, 65535, 32767); // clutch, brake, throttle
    PollRows(3);
    const PollTrace::Row cooked = page->Trace().Trace().Rows().back();
    EXPECT_EQ(cooked.raw[0], 34052) << "the throttle's centre cooks to the middle";
    EXPECT_NEAR(cooked.output[0], 100.0 * 32767 / 65535, 1e-9);
    EXPECT_EQ(cooked.raw[1], 65535);
    EXPECT_DOUBLE_EQ(cooked.output[1], 100.0);
    EXPECT_EQ(cooked.raw[2], 0);
    EXPECT_DOUBLE_EQ(cooked.output[2], 0.0);

    // With the throttle's "Raw" ticked the set reports its sensor's count: the output is what
    // the calibration makes of it.
    wxCheckBox* raw = page->Tab(Throttle()).RawCheck();
    raw->SetValue(true);
    wxCommandEvent tick(wxEVT_CHECKBOX, raw->GetId());
    tick.SetInt(1);
    raw->ProcessWindowEvent(tick);
    script->SetState(controller, 0, 65535, 20000);
    PollRows(3);
    const PollTrace::Row sensor = page->Trace().Trace().Rows().back();
    EXPECT_EQ(sensor.raw[0], 20000);
    EXPECT_DOUBLE_EQ(sensor.output[0], response::DirectInputOutput(20000, throttle));

    // The polls' times are the device thread's, rising.
    const auto& rows = page->Trace().Trace().Rows();
    for (std::size_t i = 1; i < rows.size(); ++i)
        EXPECT_GE(rows[i].timeMs, rows[i - 1].timeMs);
}

TEST_F(PageTraceTest, ExportWritesTheRowsThePageHolds) {
    OpenFrame({0, 32767, 65535});
    script->SetState(controller, 65535, 0, 32767);
    PollRows(5);
    const wxString path = wxFileName::CreateTempFileName("trace");
    Export(path, false);

    wxFFile file(path, "rb");
    wxString text;
    ASSERT_TRUE(file.ReadAll(&text));
    file.Close();
    wxRemoveFile(path);
    const wxArrayString lines = wxStringTokenize(text, "\n");
    ASSERT_GE(lines.size(), 6U);
    EXPECT_EQ(lines[0], "time_ms,throttle_raw,throttle,brake_raw,brake,clutch_raw,clutch");
    EXPECT_TRUE(lines[1].StartsWith("0,")) << "times count from the first row";
    for (std::size_t i = 1; i < lines.size(); ++i)
        EXPECT_TRUE(lines[i].AfterFirst(',') == "32767,50.00,0,0.00,65535,100.00") << lines[i];
}

TEST_F(PageTraceTest, AnExportThatCannotBeWrittenSaysWhy) {
    OpenFrame({0, 32767, 65535});
    PollRows(1);
    const wxString folder = wxFileName::CreateTempFileName("trace");
    wxRemoveFile(folder);
    const wxString path = folder + "/missing/trace.csv";
    const Asked told = Export(path, true);
    EXPECT_TRUE(told.message.StartsWith("The trace could not be written to " + path + ": "))
        << told.message;
    EXPECT_EQ(told.caption, "Brenvik Control Panel");
    EXPECT_FALSE(wxFileExists(path));
}

} // namespace
