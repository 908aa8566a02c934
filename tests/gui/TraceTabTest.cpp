// The Trace tab: the plot holds the last 10 s and pauses while the trace goes on, the noise of a
// pedal left alone is told per pedal, and the export writes the rows of a known poll script or
// says why it could not.
#include "ui/TraceTab.h"
#include "ui/TracePlot.h"

#include "ui/ChartColours.h"

#include "support/GuiTest.h"

#include <wx/bitmap.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dcmemory.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/graphics.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/stattext.h>

#include <cerrno>
#include <memory>
#include <string>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

class TraceTabTest : public ::testing::Test {
public:
    TraceTabTest() {
        frame = new wxFrame(nullptr, wxID_ANY, "trace");
        tab = new TraceTab(frame);
        frame->Show();
    }
    ~TraceTabTest() override { frame->Destroy(); }
    TraceTabTest(const TraceTabTest&) = delete;
    TraceTabTest& operator=(const TraceTabTest&) = delete;

protected:
    // Polls every 10 ms from `start` for `ms`: the throttle's raw count swinging by `swing`
    // around `raw` at output `output`, the brake and clutch at rest at 0 %.
    std::int64_t Poll(std::int64_t start, std::int64_t ms, int raw, int swing, double output) {
        std::int64_t time = start;
        for (int i = 0; time < start + ms; ++i, time += 10) {
            const int throttle = raw + (i % 2 == 0 ? swing : -swing);
            tab->AddPoll(time, {throttle, 1000, 1200}, {output, 0.0, 0.0});
        }
        return time;
    }

    void Press(wxButton* button) {
        wxCommandEvent event(wxEVT_BUTTON, button->GetId());
        event.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(event);
    }

    wxFrame* frame = nullptr;
    TraceTab* tab = nullptr;
};

TEST_F(TraceTabTest, ThePlotShowsTheLastTenSecondsAndPauses) {
    std::int64_t time = Poll(0, 15'000, 30000, 0, 50.0);
    const TracePlot& plot = *tab->Plot();
    auto shown = plot.ShownRows();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back().timeMs, 14'990);
    EXPECT_EQ(shown.front().timeMs, 4'990);
    EXPECT_EQ(tab->Trace().Rows().front().timeMs, 0) << "the trace keeps the minute";

    Press(tab->PauseButton());
    EXPECT_TRUE(plot.IsPaused());
    EXPECT_EQ(tab->PauseButton()->GetLabel(), "&Resume");
    time = Poll(time, 3'000, 40000, 0, 60.0);
    EXPECT_EQ(plot.ShownEnd(), 14'990) << "paused: the plot stays where it was";
    EXPECT_EQ(plot.ShownRows().size(), shown.size());
    EXPECT_EQ(tab->Trace().Rows().back().timeMs, time - 10) << "while the trace goes on";

    Press(tab->PauseButton());
    EXPECT_FALSE(plot.IsPaused());
    EXPECT_EQ(tab->PauseButton()->GetLabel(), "&Pause");
    EXPECT_EQ(plot.ShownEnd(), time - 10);
    EXPECT_EQ(plot.ShownRows().front().timeMs, time - 10 - 10'000);
}

// What the plot draws into a bitmap: the outputs as lines, the raw counts only when asked.
TEST_F(TraceTabTest, DrawsTheOutputsAndTheRawCountsWhenAsked) {
    // The throttle held at 50 % with its raw count at 20 %, for 10 s.
    for (std::int64_t time = 0; time <= 10'000; time += 10)
        tab->AddPoll(time, {13107, 0, 0}, {50.0, 0.0, 0.0});
    const wxSize size(500, 260);
    const auto drawn = [&] {
        wxBitmap bitmap(size, 24);
        {
            wxMemoryDC dc(bitmap);
            std::unique_ptr<wxGraphicsContext> context(wxGraphicsContext::Create(dc));
            tab->Plot()->Draw(*context, size);
        }
        return bitmap.ConvertToImage();
    };
    const wxColour background = chart_colours::Current().background;
    const auto differsNear = [&](const wxImage& image, const wxPoint2DDouble& at) {
        for (int dy = -1; dy <= 1; ++dy) {
            const int x = static_cast<int>(at.m_x);
            const int y = static_cast<int>(at.m_y) + dy;
            if (wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)) !=
                background)
                return true;
        }
        return false;
    };
    // 3.3 s back: away from the grid's lines every 2 s.
    const TracePlot& plot = *tab->Plot();
    const wxImage outputs = drawn();
    EXPECT_TRUE(differsNear(outputs, plot.PointOf(3300, 50.0, size)));
    EXPECT_FALSE(differsNear(outputs, plot.PointOf(3300, 20.0, size)));
    tab->RawCheck()->SetValue(true);
    wxCommandEvent tick(wxEVT_CHECKBOX, tab->RawCheck()->GetId());
    tick.SetInt(1);
    tab->RawCheck()->GetEventHandler()->ProcessEvent(tick);
    ASSERT_TRUE(plot.IsShowingRaw());
    // Dashed: some of the points along its line are drawn.
    const wxImage withRaw = drawn();
    int drawnPoints = 0;
    for (std::int64_t back = 1000; back < 9000; back += 100)
        drawnPoints += differsNear(withRaw, plot.PointOf(back + 50, 20.0, size)) ? 1 : 0;
    EXPECT_GT(drawnPoints, 10);
}

TEST_F(TraceTabTest, TellsEachPedalsNoiseAtRestAndAtFullPress) {
    EXPECT_EQ(tab->RestNoise()[0]->GetLabel(), "Throttle at rest: not measured yet");
    EXPECT_EQ(tab->PressNoise()[2]->GetLabel(), "Clutch at full press: not measured yet");
    std::int64_t time = Poll(0, 2'100, 2300, 37, 0.0);
    EXPECT_EQ(tab->RestNoise()[0]->GetLabel(),
              wxString::FromUTF8("Throttle at rest: \u00b137 counts (\u03c3 37.0)"));
    EXPECT_EQ(tab->RestNoise()[1]->GetLabel(),
              wxString::FromUTF8("Brake at rest: \u00b10 counts (\u03c3 0.0)"));
    Poll(time, 2'100, 63000, 60, 100.0);
    EXPECT_EQ(tab->PressNoise()[0]->GetLabel(),
              wxString::FromUTF8("Throttle at full press: \u00b160 counts (\u03c3 60.0)"));
    tab->Clear();
    EXPECT_EQ(tab->RestNoise()[0]->GetLabel(), "Throttle at rest: not measured yet");
    EXPECT_TRUE(tab->Trace().Rows().empty());
}

TEST_F(TraceTabTest, ExportsTheRowsOfAPollScript) {
    tab->AddPoll(500, {0, 2314, 65535}, {0.0, 12.5, 100.0});
    tab->AddPoll(510, {120, 2320, 64000}, {0.25, 12.5, 97.66});
    const wxString path = wxFileName::CreateTempFileName("trace");
    wxString error;
    ASSERT_TRUE(tab->ExportCsv(path, error)) << error;
    wxFFile file(path, "rb");
    wxString text;
    ASSERT_TRUE(file.ReadAll(&text));
    file.Close();
    wxRemoveFile(path);
    EXPECT_EQ(text, "time_ms,throttle_raw,throttle,brake_raw,brake,clutch_raw,clutch\n"
                    "0,0,0.00,2314,12.50,65535,100.00\n"
                    "10,120,0.25,2320,12.50,64000,97.66\n");
}

TEST_F(TraceTabTest, AnExportThatCannotBeWrittenSaysWhy) {
    tab->AddPoll(0, {0, 0, 0}, {0.0, 0.0, 0.0});
    wxString error;
    const wxString folder = wxFileName::CreateTempFileName("trace");
    wxRemoveFile(folder);
    EXPECT_FALSE(tab->ExportCsv(folder + "/missing/trace.csv", error));
    // The system's own words for a folder that is not there.
#ifdef _WIN32
    EXPECT_EQ(error, wxSysErrorMsgStr(ERROR_PATH_NOT_FOUND));
#else
    EXPECT_EQ(error, wxSysErrorMsgStr(ENOENT));
#endif
    EXPECT_FALSE(wxFileExists(folder + "/missing/trace.csv"));
}

} // namespace
