// Each pedal tab's response chart on the page: its dot and its words follow the pedal's raw count
// at every poll in either reporting mode, its line what the set holds after every load and every
// write the set took, the brake's kilograms the chosen load cell, and where games read the
// kernel's limits the line they read is drawn beside DirectInput's.
#include "support/AccessibleName.h"
#include "support/PedalPageFixture.h"
#include "ui/CalibrationMath.h"
#include "ui/ChartColours.h"
#include "ui/ResponseChart.h"
#include "ui/ResponseMath.h"
#include "ui/TraceTab.h"
#include "ui/platform/WindowPlatform.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/graphics.h>
#include <wx/image.h>

#ifdef __WXGTK__
#include <gtk/gtk.h>
#endif

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace {

#ifdef __WXGTK__
// GTK gives the accessibility layer the chart's description.
constexpr bool kDescribedToAssistiveTools = true;
#else
constexpr bool kDescribedToAssistiveTools = false;
#endif
#ifdef __linux__
// Games on Linux read the kernel's limits and ignore the centre.
constexpr bool kGamesReadTheKernelsLine = true;
#else
constexpr bool kGamesReadTheKernelsLine = false;
#endif

using Chart = ResponseChart;

class PedalResponseTest : public PedalPageTest {
protected:
    static const Chart& ChartOf(const Page* page, const Pedal& pedal) {
        return *page->Tab(pedal).Response().Chart();
    }

    // The set reports the clutch, the brake and the throttle at these positions; the page has
    // handled the poll.
    void Poll(int controller, LONG clutch, LONG brake, LONG throttle) {
        script->SetState(controller, clutch, brake, throttle);
        // The page keeps a row of its trace for every poll it handles.
        const auto& rows = m_page->Trace().Trace().Rows();
        const std::size_t before = rows.size();
        ASSERT_TRUE(thread.pollOnce());
        ASSERT_TRUE(PumpUntil([&] { return rows.size() > before; }));
    }

    Page* Open() {
        m_page = OpenSelectedPage();
        return m_page;
    }

    // What the chart draws, as its paint handler does, at its size on the page.
    static wxImage Drawn(const Chart& chart) {
        const wxSize size = chart.GetClientSize();
        wxBitmap bitmap(size, 24);
        {
            wxMemoryDC dc(bitmap);
            std::unique_ptr<wxGraphicsContext> context(wxGraphicsContext::Create(dc));
            chart.Draw(*context, size);
        }
        return bitmap.ConvertToImage();
    }

    // Whether any pixel within `reach` of `point` differs from `colour`.
    static bool AnyOtherNear(const wxImage& image, const wxPoint2DDouble& point,
                             const wxColour& colour, int reach) {
        for (int dx = -reach; dx <= reach; ++dx)
            for (int dy = -reach; dy <= reach; ++dy) {
                const int x = static_cast<int>(std::lround(point.m_x)) + dx;
                const int y = static_cast<int>(std::lround(point.m_y)) + dy;
                if (wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)) !=
                    colour)
                    return true;
            }
        return false;
    }

private:
    Page* m_page = nullptr;
};

// kCalibratedSet: throttle 2570 / 34052 / 65535, brake 0 / 24050 / 48100, clutch 0 / 33000 /
// 64764. Cooked, the set reports the output and the chart shows the count that cooks to it;
// raw, the sensor's count and what the calibration makes of it.
TEST_F(PedalResponseTest, TheDotAndItsWordsFollowEachPedalsRawCount) {
    struct Case {
        const char* what;
        bool raw; // every pedal's "Raw" ticked
        LONG clutch, brake, throttle;
        const char* throttleWords;
        const char* brakeWords;
        const char* clutchWords;
    };
    const Case cases[] = {
        {"cooked: the ends and the middle", false, 0, 65535, 32767, "raw 34052, output 50.0 %",
         "raw 48100, output 100.0 %", "raw 0, output 0.0 %"},
        {"raw: a dead zone, a quarter, the top", true, 64764, 12025, 1000, "raw 1000, output 0.0 %",
         "raw 12025, output 25.0 %", "raw 64764, output 100.0 %"},
        {"raw: three quarters and a quarter", true, 16500, 36075, 49794, "raw 49794, output 75.0 %",
         "raw 36075, output 75.0 %", "raw 16500, output 25.0 %"},
        {"cooked again", false, 65535, 0, 65535, "raw 65535, output 100.0 %", "raw 0, output 0.0 %",
         "raw 64764, output 100.0 %"},
    };
    const int controller = AddPedalSet(L"PX7");
    const Page* page = Open();
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        for (const Pedal& pedal : Pedal::All())
            Tick(page->Tab(pedal).RawCheck(), test.raw);
        Poll(controller, test.clutch, test.brake, test.throttle);
        const std::pair<const Pedal*, const char*> expected[] = {{&Throttle(), test.throttleWords},
                                                                 {&Brake(), test.brakeWords},
                                                                 {&Clutch(), test.clutchWords}};
        for (const auto& [pedal, words] : expected) {
            SCOPED_TRACE(pedal->name);
            const Chart& chart = ChartOf(page, *pedal);
            EXPECT_EQ(chart.Description(), words);
            // The dot stands on DirectInput's line at that count.
            const auto calibration = chart.Calibration();
            ASSERT_TRUE(calibration);
            ASSERT_TRUE(chart.Output());
            EXPECT_DOUBLE_EQ(*chart.Output(),
                             response::DirectInputOutput(chart.Position(), *calibration));
            EXPECT_EQ(wxString::Format("raw %d", chart.Position()),
                      wxString(words).BeforeFirst(','));
            EXPECT_EQ(platform::GetAccessibleDescription(const_cast<Chart*>(&chart)),
                      kDescribedToAssistiveTools ? wxString(words) : wxString());
        }
    }
}

TEST_F(PedalResponseTest, TheChartIsNamedAfterItsPedal) {
    AddPedalSet(L"PX7");
    const Page* page = Open();
    for (const Pedal& pedal : Pedal::All()) {
        Chart* chart = page->Tab(pedal).Response().Chart();
        EXPECT_EQ(AccessibleNameOf(chart),
                  kDescribedToAssistiveTools ? std::string(pedal.name) + " response" : "");
        EXPECT_TRUE(page->Tab(pedal).IsDescendant(chart)) << "on its own pedal's tab";
    }
}

// The line is what the set holds: after the first load, each write it took, a refused write (the
// fields hold what it refused, the set what it had), a read of the set and an undo.
TEST_F(PedalResponseTest, TheLineFollowsWhatTheSetHolds) {
    using Values = std::array<std::int32_t, 3>;
    struct Step {
        const char* what;
        std::function<void(Page*)> act;
        Values throttle;
    };
    int controller = 0;
    const Step steps[] = {
        {"loaded", [](Page*) {}, {2570, 34052, 65535}},
        {"Min +, written",
         [](Page* page) { Press(page->Tab(Throttle()).Min().plus); },
         {2571, 34052, 65535}},
        {"Max -, written",
         [](Page* page) { Press(page->Tab(Throttle()).Max().minus); },
         {2571, 34052, 65534}},
        {"Center +, refused",
         [this](Page* page) {
             script->Script(DiCall::SetCalibration, {E_FAIL, E_FAIL, E_FAIL});
             Press(page->Tab(Throttle()).Center().plus);
             TestLog().Clear();
         },
         {2571, 34052, 65534}},
        {"read again after the system set it",
         [this, &controller](Page* page) {
             script->SetCalibration(controller, kThrottleObject, 3000, 30000, 60000);
             page->ShowSetValues();
         },
         {3000, 30000, 60000}},
        {"undo of Max -", [](Page* page) { ASSERT_TRUE(page->Undo()); }, {2571, 34052, 65535}},
    };
    controller = AddPedalSet(L"PX7");
    Page* page = Open();
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act(page);
        const auto shown = ChartOf(page, Throttle()).Calibration();
        ASSERT_TRUE(shown);
        EXPECT_EQ((Values{shown->min, shown->center, shown->max}), step.throttle);
        EXPECT_EQ(shown, page->Tab(Throttle()).WrittenCalibration());
    }
    // The other pedals' lines are theirs.
    EXPECT_EQ(ChartOf(page, Brake()).Calibration(),
              (pedal_set::AxisCalibration{0, 24050, 100 * 481}));
    EXPECT_EQ(ChartOf(page, Clutch()).Calibration(),
              (pedal_set::AxisCalibration{0, 33000, 65535 - 3 * 257}));
}

TEST_F(PedalResponseTest, TheBrakesKilogramsFollowTheChosenLoadCell) {
    AddPedalSet(L"PX7");
    const Page* page = Open();
    wxChoice* choice = page->Tab(Brake()).LoadcellChoice();
    EXPECT_EQ(ChartOf(page, Brake()).ForceLimit(),
              calibration::kForceLimits[choice->GetSelection()])
        << "the cell the page opened on";
    for (const int type : {0, 2, 1}) {
        SCOPED_TRACE(type);
        Choose(choice, type);
        EXPECT_EQ(ChartOf(page, Brake()).ForceLimit(), calibration::kForceLimits[type]);
    }
    for (const Pedal* pedal : {&Throttle(), &Clutch()})
        EXPECT_FALSE(ChartOf(page, *pedal).ForceLimit()) << pedal->name << " has no load cell";
}

// A centre far off the middle: DirectInput's line bends at the centre, the kernel's runs straight
// from Min to Max.
TEST_F(PedalResponseTest, TheLineGamesReadFromTheKernelIsDrawnWhereTheyReadIt) {
    AddPedalSet(L"PX7", {{kThrottleObject, {5000, 9000, 61000}}});
    const Page* page = Open();
    const Chart& chart = ChartOf(page, Throttle());
    ASSERT_TRUE(PumpUntil([&] { return chart.IsShownOnScreen(); }));
    const wxSize size = chart.GetClientSize();
    const wxImage image = Drawn(chart);
    const wxColour background = chart_colours::Current().background;
    // 30 % of the way from Min to Max: only the kernel's line passes at 30 %; DirectInput's
    // stands at 62.3 % there.
    const double raw = 5000 + 0.3 * 56000;
    EXPECT_EQ(AnyOtherNear(image, chart.PointOf(raw, 30.0, size), background, 2),
              kGamesReadTheKernelsLine);
    EXPECT_TRUE(AnyOtherNear(
        image, chart.PointOf(raw, response::DirectInputOutput(21800, {5000, 9000, 61000}), size),
        background, 2))
        << "DirectInput's line is drawn everywhere";
}

#ifdef __WXGTK__
// The accessibility layer tells its listeners of every new description: it is set only when the
// words change, not at every poll.
TEST_F(PedalResponseTest, TheDescriptionIsSetOnlyWhenItsWordsChange) {
    const int controller = AddPedalSet(L"PX7");
    const Page* page = Open();
    Chart* chart = page->Tab(Throttle()).Response().Chart();
    AtkObject* accessible = gtk_widget_get_accessible(chart->GetHandle());
    int changes = 0;
    const gulong handler =
        g_signal_connect_swapped(accessible, "property-change::accessible-description",
                                 G_CALLBACK(+[](int* count) { ++*count; }), &changes);
    struct Reported {
        LONG throttle;
        int changesAfter;
    };
    const Reported polls[] = {{40000, 1}, {40000, 1}, {40000, 1}, {50000, 2}, {50000, 2}, {0, 3}};
    for (const Reported& poll : polls) {
        SCOPED_TRACE(poll.throttle);
        Poll(controller, 0, 0, poll.throttle);
        EXPECT_EQ(changes, poll.changesAfter);
    }
    g_signal_handler_disconnect(accessible, handler);
}
#endif

} // namespace
