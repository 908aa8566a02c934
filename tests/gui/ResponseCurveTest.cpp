// A pedal's response curve on its tab: the presets and Custom bend the chart's line over the
// live travel and carry the dot; typed points that are no curve are refused with the reason;
// Invert turns the output over; the curves and the set's combined axis are kept for the set and
// come back on a page built anew.
#include "device/PedalShaper.h"
#include "support/AccessibleName.h"
#include "support/PedalPageFixture.h"
#include "ui/CurveControls.h"
#include "ui/PedalResponse.h"
#include "ui/ResponseChart.h"
#include "ui/SettingsTab.h"

#include <wx/stattext.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

wxCheckBox* CombinedOf(const PedalSetTemplatePanel* page) {
    auto* settings = dynamic_cast<SettingsTab*>(page->SettingsPage());
    return settings != nullptr ? settings->CombinedCheck() : nullptr;
}

using response_curve::Point;
using response_curve::Preset;

// Positions in the chooser, as the page lists them.
constexpr int kLinear = 0, kProgressive = 1, kStrongProgressive = 2, kSCurve = 3, kRegressive = 4,
              kCustom = 5;

// kCalibratedSet's throttle: Min 2570, Center 34052, Max 65535.
constexpr int kThrottleMin = 10 * 257;
constexpr int kThrottleCenter = 34052;
constexpr int kThrottleMax = 65535;

class ResponseCurveTest : public PedalPageTest {
protected:
    // The chart's output with the pedal at `raw`.
    static double OutputAt(PedalTab& tab, int raw) {
        tab.Response().ShowRaw(raw);
        return tab.Response().Chart()->Output().value_or(-1.0);
    }

    static void Type(wxTextCtrl* field, const char* text) { field->SetValue(text); }

    // Custom from the linear curve, then its points typed: each (in %, out %) onto the point
    // of its place, adding points as needed.
    static void TypeCustom(CurveControls& curve, const std::vector<Point>& percents) {
        Choose(curve.PresetChoice(), kCustom);
        while (curve.TypedPoints().size() < percents.size())
            Press(curve.AddButton());
        for (std::size_t i = 0; i < percents.size(); ++i) {
            Choose(curve.PointChoice(), static_cast<int>(i));
            Type(curve.InField(), std::to_string(percents[i].in).c_str());
            Type(curve.OutField(), std::to_string(percents[i].out).c_str());
        }
    }
};

TEST_F(ResponseCurveTest, EachPresetBendsTheLineOverTheLiveTravelAndCarriesTheDot) {
    struct Case {
        int choice;
        Preset preset;
        double atCenter; // the output at Center, which cooks to half travel
    };
    const Case cases[] = {{kLinear, Preset::Linear, 50.0},
                          {kProgressive, Preset::Progressive, 25.0},
                          {kStrongProgressive, Preset::StrongProgressive, 12.5},
                          {kSCurve, Preset::SCurve, 50.0},
                          {kRegressive, Preset::Regressive, 100.0 * std::sqrt(0.5)}};
    AddPedalSet(L"PX7");
    Page* page = OpenSelectedPage();
    PedalTab& tab = page->Tab(Throttle());
    const ResponseChart* chart = tab.Response().Chart();
    EXPECT_EQ(tab.Curves().PresetChoice()->GetStringSelection(), "Linear");
    for (const Case& test : cases) {
        SCOPED_TRACE(response_curve::NameOf(test.preset));
        Choose(tab.Curves().PresetChoice(), test.choice);
        EXPECT_EQ(chart->Curve().preset, test.preset);
        EXPECT_EQ(tab.Curves().Curve().preset, test.preset);
        // The nine points of a sampled preset hold its value at half travel within a tenth of
        // a percent; the dot sits on the line.
        EXPECT_NEAR(OutputAt(tab, kThrottleCenter), test.atCenter, 0.2);
        // The dead zones stay flat at the ends: the curve fills the travel between them.
        EXPECT_NEAR(OutputAt(tab, kThrottleMin / 2), 0.0, 1e-9);
        EXPECT_NEAR(OutputAt(tab, kThrottleMin), 0.0, 1e-9);
        EXPECT_NEAR(OutputAt(tab, kThrottleMax), 100.0, 1e-9);
        // The line drawn goes through the dot's place.
        bool throughCenter = false;
        for (const response::LinePoint& point : chart->Line())
            if (point.raw == kThrottleCenter)
                throughCenter = std::abs(point.output - test.atCenter) < 0.2;
        EXPECT_TRUE(throughCenter);
        EXPECT_EQ(chart->Line().front().output, 0.0);
        EXPECT_EQ(chart->Line().back().output, 100.0);
    }
    // The other pedals keep their own.
    EXPECT_EQ(page->Tab(Brake()).Response().Chart()->Curve().preset, Preset::Linear);
}

TEST_F(ResponseCurveTest, InvertTurnsTheOutputOver) {
    AddPedalSet(L"PX7");
    Page* page = OpenSelectedPage();
    PedalTab& tab = page->Tab(Throttle());
    Choose(tab.Curves().PresetChoice(), kProgressive);
    Tick(tab.Curves().InvertCheck(), true);
    EXPECT_TRUE(tab.Response().Chart()->Curve().invert);
    EXPECT_NEAR(OutputAt(tab, kThrottleMin), 100.0, 1e-9);
    EXPECT_NEAR(OutputAt(tab, kThrottleCenter), 75.0, 0.2);
    EXPECT_NEAR(OutputAt(tab, kThrottleMax), 0.0, 1e-9);
    // Another preset stays inverted.
    Choose(tab.Curves().PresetChoice(), kLinear);
    EXPECT_NEAR(OutputAt(tab, kThrottleCenter), 50.0, 0.01);
    EXPECT_NEAR(OutputAt(tab, kThrottleMin), 100.0, 1e-9);
    Tick(tab.Curves().InvertCheck(), false);
    EXPECT_NEAR(OutputAt(tab, kThrottleMin), 0.0, 1e-9);
}

TEST_F(ResponseCurveTest, TypedCustomPointsBecomeTheCurve) {
    AddPedalSet(L"PX7");
    Page* page = OpenSelectedPage();
    PedalTab& tab = page->Tab(Throttle());
    CurveControls& curve = tab.Curves();
    // Custom starts from the curve shown: the linear curve's two points.
    Choose(curve.PresetChoice(), kCustom);
    EXPECT_EQ(curve.PointChoice()->GetCount(), 2u);
    EXPECT_FALSE(curve.RemoveButton()->IsEnabled());
    EXPECT_TRUE(curve.InField()->IsShown());

    // A point added halfway, then moved down: the output at half travel follows it.
    Press(curve.AddButton());
    ASSERT_EQ(curve.TypedPoints().size(), 3u);
    EXPECT_EQ(curve.TypedPoints()[1], (Point{0.5, 0.5}));
    EXPECT_EQ(curve.InField()->GetValue(), "50");
    Type(curve.OutField(), "20");
    EXPECT_EQ(tab.Response().Chart()->Curve().points,
              (std::vector<Point>{{0, 0}, {0.5, 0.2}, {1, 1}}));
    EXPECT_NEAR(OutputAt(tab, kThrottleCenter), 20.0, 0.01);
    EXPECT_TRUE(curve.ReasonText()->GetLabel().empty());

    // Up to nine points, then no more; down to two, then no fewer.
    while (curve.AddButton()->IsEnabled())
        Press(curve.AddButton());
    EXPECT_EQ(curve.Curve().points.size(), response_curve::kMaxPoints);
    EXPECT_EQ(response_curve::Invalid(curve.Curve().points), std::nullopt);
    // The ends stay: only a point between them can go.
    Choose(curve.PointChoice(), 0);
    EXPECT_FALSE(curve.RemoveButton()->IsEnabled());
    Choose(curve.PointChoice(), static_cast<int>(response_curve::kMaxPoints - 1));
    EXPECT_FALSE(curve.RemoveButton()->IsEnabled());
    while (curve.TypedPoints().size() > response_curve::kMinPoints) {
        Choose(curve.PointChoice(), 1);
        ASSERT_TRUE(curve.RemoveButton()->IsEnabled());
        Press(curve.RemoveButton());
    }
    EXPECT_EQ(curve.Curve().points, (std::vector<Point>{{0, 0}, {1, 1}}));
    EXPECT_FALSE(curve.RemoveButton()->IsEnabled());
}

// What the mouse does over the chart, at `at`.
void Mouse(ResponseChart* chart, wxEventType type, const wxPoint2DDouble& at, bool leftDown) {
    wxMouseEvent event(type);
    event.SetEventObject(chart);
    event.SetPosition(
        wxPoint(static_cast<int>(std::lround(at.m_x)), static_cast<int>(std::lround(at.m_y))));
    event.SetLeftDown(leftDown);
    chart->ProcessWindowEvent(event);
}

TEST_F(ResponseCurveTest, CustomPointsAreDraggedOnTheChart) {
    AddPedalSet(L"PX7");
    Page* page = OpenSelectedPage();
    PedalTab& tab = page->Tab(Throttle());
    CurveControls& curve = tab.Curves();
    ResponseChart* chart = tab.Response().Chart();
    // Room enough for the chart to show its whole shape.
    frame->SetClientSize(frame->FromDIP(wxSize(1000, 1000)));
    frame->Layout();
    PumpFor(200); // GTK sizes the notebooks' pages as it lays them out
    // A preset has no handles.
    EXPECT_FALSE(chart->HandleAt(0, chart->GetClientSize()).has_value());
    TypeCustom(curve, {{0, 0}, {50, 50}, {100, 100}});
    // Measured with Custom's row shown under the chart.
    const wxSize size = chart->GetClientSize();
    ASSERT_GE(size.y, chart->GetBestSize().y);
    const auto handle = chart->HandleAt(1, size);
    ASSERT_TRUE(handle.has_value());
    // Half travel stands at Center.
    EXPECT_NEAR(handle->m_x, chart->PointOf(kThrottleCenter, 0, size).m_x, 1.0);

    // Held and moved straight up to 80 %: the point follows, the fields show it.
    Mouse(chart, wxEVT_LEFT_DOWN, *handle, true);
    const wxPoint2DDouble up(handle->m_x, chart->PointOf(0, 80, size).m_y);
    Mouse(chart, wxEVT_MOTION, up, true);
    ASSERT_EQ(curve.Curve().points.size(), 3u);
    EXPECT_NEAR(curve.Curve().points[1].in, 0.5, 0.01);
    EXPECT_NEAR(curve.Curve().points[1].out, 0.8, 0.01);
    EXPECT_EQ(curve.PointChoice()->GetSelection(), 1);
    EXPECT_NEAR(std::stod(curve.OutField()->GetValue().utf8_string()), 80.0, 1.0);
    EXPECT_EQ(chart->Curve().points, curve.Curve().points);
    // Let go, the mouse moves nothing.
    Mouse(chart, wxEVT_LEFT_UP, up, false);
    const std::vector<Point> dropped = curve.Curve().points;
    Mouse(chart, wxEVT_MOTION, chart->PointOf(kThrottleCenter, 20, size), true);
    EXPECT_EQ(curve.Curve().points, dropped);

    // The first point stays at the start of travel, only its output moves; dragged past its
    // neighbour, a point is refused with the reason.
    Mouse(chart, wxEVT_LEFT_DOWN, *chart->HandleAt(0, size), true);
    Mouse(chart, wxEVT_MOTION, chart->PointOf(kThrottleCenter, 30, size), true);
    Mouse(chart, wxEVT_LEFT_UP, chart->PointOf(kThrottleCenter, 30, size), false);
    EXPECT_EQ(curve.Curve().points[0].in, 0.0);
    EXPECT_NEAR(curve.Curve().points[0].out, 0.3, 0.01);
    Mouse(chart, wxEVT_LEFT_DOWN, *chart->HandleAt(1, size), true);
    Mouse(chart, wxEVT_MOTION, chart->PointOf(kThrottleMax, 90, size), true);
    Mouse(chart, wxEVT_LEFT_UP, chart->PointOf(kThrottleMax, 90, size), false);
    EXPECT_NEAR(curve.Curve().points[1].in, 0.5, 0.01);
    EXPECT_FALSE(curve.ReasonText()->GetLabel().empty());
}

TEST_F(ResponseCurveTest, TypedPointsThatAreNoCurveAreRefusedWithTheReason) {
    struct Case {
        std::size_t point; // of the points 0 %/0 %, 50 %/50 %, 100 %/100 %
        const char* in;
        const char* out;
        const char* reason;
    };
    const Case cases[] = {
        {1, "120", "50", "every point lies within 0 to 100 %"},
        {1, "50", "-5", "every point lies within 0 to 100 %"},
        {0, "10", "0", "the first point is at the start of travel and the last at its end"},
        {2, "90", "100", "the first point is at the start of travel and the last at its end"},
        {1, "0", "50", "each point lies further along the travel than the one before"},
        {2, "100", "40", "more travel never gives less output"},
        {1, "half", "50", "take numbers from 0 to 100"},
    };
    AddPedalSet(L"PX7");
    Page* page = OpenSelectedPage();
    PedalTab& tab = page->Tab(Brake());
    CurveControls& curve = tab.Curves();
    const std::vector<Point> shown = {{0, 0}, {0.5, 0.5}, {1, 1}};
    for (const Case& test : cases) {
        SCOPED_TRACE(std::string(test.in) + " / " + test.out);
        Choose(curve.PresetChoice(), kLinear);
        TypeCustom(curve, {{0, 0}, {50, 50}, {100, 100}});
        ASSERT_EQ(curve.Curve().points, shown);
        Choose(curve.PointChoice(), static_cast<int>(test.point));
        Type(curve.InField(), test.in);
        Type(curve.OutField(), test.out);
        EXPECT_NE(curve.ReasonText()->GetLabel().utf8_string().find(test.reason), std::string::npos)
            << curve.ReasonText()->GetLabel();
        EXPECT_TRUE(curve.ReasonText()->IsShown());
        // Nothing applied: the chart keeps the curve it had.
        EXPECT_EQ(curve.Curve().points, shown);
        EXPECT_EQ(tab.Response().Chart()->Curve().points, shown);
    }
    // Put right, the reason goes and the points apply.
    Type(curve.InField(), "40");
    Type(curve.OutField(), "45");
    EXPECT_EQ(curve.Curve().points, (std::vector<Point>{{0, 0}, {0.4, 0.45}, {1, 1}}));
    EXPECT_TRUE(curve.ReasonText()->GetLabel().empty());
    EXPECT_FALSE(curve.ReasonText()->IsShown());
}

// The window closed and the pages built anew over the same configuration.
class RememberedCurvesTest : public ResponseCurveTest {
protected:
    std::vector<Page*> ReopenPages(std::size_t count) {
        DestroyFrame(frame);
        std::vector<Page*> pages;
        for (std::size_t position = 1; position <= count; ++position)
            pages.push_back(OpenPage(position));
        return pages;
    }
};

TEST_F(RememberedCurvesTest, EachSetOpensOnItsOwnCurvesAndCombinedAxis) {
    AddPedalSet(L"PX7");
    AddPedalSet(L"PX9", {}, kVidPid22D0);
    std::vector<Page*> pages = {OpenPage(1), OpenPage(2)};
    EXPECT_FALSE(CombinedOf(pages[0])->GetValue());
    Choose(pages[0]->Tab(Clutch()).Curves().PresetChoice(), kSCurve);
    TypeCustom(pages[0]->Tab(Brake()).Curves(), {{0, 0}, {30, 60}, {100, 100}});
    Tick(pages[0]->Tab(Brake()).Curves().InvertCheck(), true);
    Tick(CombinedOf(pages[0]), true);
    Choose(pages[1]->Tab(Throttle()).Curves().PresetChoice(), kRegressive);

    pages = ReopenPages(2);
    const CurveControls& clutch = pages[0]->Tab(Clutch()).Curves();
    EXPECT_EQ(clutch.Curve().preset, Preset::SCurve);
    EXPECT_EQ(clutch.PresetChoice()->GetStringSelection(), "S-curve");
    const CurveControls& brake = pages[0]->Tab(Brake()).Curves();
    EXPECT_EQ(brake.Curve().preset, Preset::Custom);
    EXPECT_EQ(brake.Curve().points, (std::vector<Point>{{0, 0}, {0.3, 0.6}, {1, 1}}));
    EXPECT_TRUE(brake.Curve().invert);
    EXPECT_TRUE(brake.InvertCheck()->GetValue());
    EXPECT_EQ(pages[0]->Tab(Brake()).Response().Chart()->Curve().points, brake.Curve().points);
    EXPECT_EQ(pages[0]->Tab(Throttle()).Curves().Curve().preset, Preset::Linear);
    EXPECT_TRUE(CombinedOf(pages[0])->GetValue());
    // The other set: its own.
    EXPECT_EQ(pages[1]->Tab(Throttle()).Curves().Curve().preset, Preset::Regressive);
    EXPECT_EQ(pages[1]->Tab(Clutch()).Curves().Curve().preset, Preset::Linear);
    EXPECT_FALSE(CombinedOf(pages[1])->GetValue());
}

TEST(ShapingMemoryText, CurvesAreKeptAndReadBackAndNothingElseIsRead) {
    const response_curve::Curve curves[] = {
        response_curve::Of(Preset::Linear),
        response_curve::Of(Preset::StrongProgressive, true),
        {Preset::Custom, {{0, 0.1}, {0.25, 0.5}, {1, 0.9}}, false},
    };
    for (const response_curve::Curve& curve : curves) {
        const std::string text = ShapingMemory::Written(curve);
        const auto read = ShapingMemory::Read(text);
        ASSERT_TRUE(read.has_value()) << text;
        EXPECT_EQ(read->preset, curve.preset) << text;
        EXPECT_EQ(read->points, curve.points) << text;
        EXPECT_EQ(read->invert, curve.invert) << text;
    }
    for (const char* text : {"", "Wobbly plain", "Linear sideways", "Custom plain 0 0 0.5",
                             "Custom plain 0 0 0.7 0.5 0.6 0.6 1 1", "Custom plain 0 0 1 x"})
        EXPECT_EQ(ShapingMemory::Read(text), std::nullopt) << text;
}

// Every new control says what it does, and is named for assistive tools after its pedal.
// Windows makes no shaped set, so a curve there would shape nothing games read: the controls
// show the straight line and cannot be changed, and the Settings tab says why.
TEST_F(ResponseCurveTest, CurvesCanBeChangedOnlyWhereShapedSetsAreMade) {
#ifdef _WIN32
    const bool made = false;
#else
    const bool made = true;
#endif
    EXPECT_EQ(platform::MakesShapedSets(), made);
    AddPedalSet(L"PX7");
    Page* page = OpenSelectedPage();
    for (const Pedal& pedal : Pedal::All()) {
        SCOPED_TRACE(pedal.name);
        CurveControls& curve = page->Tab(pedal).Curves();
        EXPECT_EQ(curve.PresetChoice()->IsEnabled(), made);
        EXPECT_EQ(curve.InvertCheck()->IsEnabled(), made);
        EXPECT_EQ(curve.Curve().preset, Preset::Linear);
    }
    EXPECT_EQ(CombinedOf(page)->IsEnabled(), made);
    const wxStaticText* note = dynamic_cast<SettingsTab*>(page->SettingsPage())->ShapingNote();
    ASSERT_EQ(note == nullptr, made);
    if (note != nullptr) {
        EXPECT_TRUE(note->IsShown());
        EXPECT_NE(note->GetLabel().Find("made on Linux only"), wxNOT_FOUND);
    }
}

TEST_F(ResponseCurveTest, EveryCurveControlHasATooltipAndAName) {
    AddPedalSet(L"PX7");
    Page* page = OpenSelectedPage();
    CurveControls& curve = page->Tab(Clutch()).Curves();
    Choose(curve.PresetChoice(), kCustom);
    const std::vector<std::pair<wxWindow*, std::string>> controls = {
        {curve.PresetChoice(), "Clutch Response curve"},
        {curve.InvertCheck(), "Clutch Invert"},
        {curve.PointChoice(), "Clutch Curve point"},
        {curve.InField(), "Clutch Curve point in %"},
        {curve.OutField(), "Clutch Curve point out %"},
        {curve.AddButton(), "Clutch Add point"},
        {curve.RemoveButton(), "Clutch Remove point"},
        {CombinedOf(page), "Combined throttle and brake on one axis"},
    };
    for (const auto& [control, name] : controls) {
        SCOPED_TRACE(name);
        ASSERT_NE(control->GetToolTip(), nullptr);
        EXPECT_FALSE(control->GetToolTipText().empty());
#ifndef _WIN32
        EXPECT_EQ(AccessibleNameOf(control), name);
#endif
    }
}

} // namespace
