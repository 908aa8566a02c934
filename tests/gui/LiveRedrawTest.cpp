// A new pedal position redraws the slider that shows it and, on a pedal tab, the position in
// words under it and the dot of the response chart, not the notebooks around them nor the rest
// of the chart: the page is drawn 33 times a second while the pedals move. A count that does not
// move the dot draws nothing of the chart.
#include "support/PedalPageFixture.h"
#include "ui/ResponseChart.h"
#include "ui/ResponseMath.h"

#include <wx/notebook.h>
#include <wx/simplebook.h>
#include <wx/slider.h>

#include <gtk/gtk.h>

#include <cmath>
#include <cstdint>
#include <string>

namespace {

// The area each drawing of the window covered, in the window's coordinates.
class DrawnAreas {
public:
    // The handler is connected to the window's own widget, so the clip it sees is the region that
    // GTK asks the whole window to redraw, child controls included.
    explicit DrawnAreas(wxWindow* window) : m_widget(window->GetHandle()) {
        m_handler = g_signal_connect(m_widget, "draw", G_CALLBACK(&DrawnAreas::OnDraw), this);
    }
    // GTK holds `this` as the handler's data, and in the test below the frame outlives each
    // recorder. Without the disconnect, the next drawing would write into a destroyed object.
    ~DrawnAreas() { g_signal_handler_disconnect(m_widget, m_handler); }
    DrawnAreas(const DrawnAreas&) = delete;
    DrawnAreas& operator=(const DrawnAreas&) = delete;

    const std::vector<wxRect>& Areas() const { return m_areas; }

private:
    static gboolean OnDraw(GtkWidget*, cairo_t* cairo, gpointer self) {
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        cairo_clip_extents(cairo, &x1, &y1, &x2, &y2);
        // A wxRect made from two points includes both corners, while the clip's far edge lies just
        // past the last pixel. A clip from 10 to 30 gives the corners 10 and 29, so a width of 20.
        static_cast<DrawnAreas*>(self)->m_areas.emplace_back(
            wxPoint(static_cast<int>(x1), static_cast<int>(y1)),
            wxPoint(static_cast<int>(x2) - 1, static_cast<int>(y2) - 1));
        // FALSE lets the signal go on to GTK's own drawing; TRUE would end it here and leave the
        // window unpainted.
        return FALSE;
    }

    GtkWidget* m_widget;
    gulong m_handler = 0;
    std::vector<wxRect> m_areas;
};

// Where `control` lies in its top-level window's coordinates.
wxRect AreaInWindow(wxWindow* control) {
    GtkWidget* widget = control->GetHandle();
    GtkAllocation allocation;
    gtk_widget_get_allocation(widget, &allocation);
    int x = 0, y = 0;
    // An allocation's x and y count from the parent's GDK window, so only its size is used. The
    // origin is translated to the top-level widget, which puts it in the same coordinates as the
    // recorded areas.
    gtk_widget_translate_coordinates(widget, wxGetTopLevelParent(control)->GetHandle(), 0, 0, &x,
                                     &y);
    return {x, y, allocation.width, allocation.height};
}

// Where the chart's dot is drawn now, in its top-level window's coordinates, with room for its
// ring.
wxRect DotInWindow(const ResponseChart* chart) {
    const auto output = chart->Output();
    if (!output)
        return {};
    const wxPoint2DDouble at = chart->PointOf(chart->Position(), *output, chart->GetClientSize());
    const int reach = chart->FromDIP(6) + 1;
    wxRect dot(static_cast<int>(at.m_x) - reach, static_cast<int>(at.m_y) - reach, 2 * reach + 1,
               2 * reach + 1);
    dot.Offset(AreaInWindow(const_cast<ResponseChart*>(chart)).GetPosition());
    return dot;
}

std::string Described(const wxRect& area) {
    return std::to_string(area.x) + "," + std::to_string(area.y) + " " +
           std::to_string(area.width) + "x" + std::to_string(area.height);
}

class LiveRedrawTest : public PedalPageTest {};

TEST_F(LiveRedrawTest, NewPositionsRedrawOnlyTheShownSlider) {
    struct Case {
        const char* what;
        int tab;
        int pedalTab;
        int wizardPage;
        std::function<wxSlider*(const Page*)> shown;
        std::function<wxWindow*(const Page*)> words; // nullptr: none beside the slider
        const Pedal* chartOf;                        // nullptr: no chart beside the slider
    };
    const Case cases[] = {
        {"throttle tab", 0, 0, 0,
         [](const Page* page) { return page->Tab(Throttle()).AxisSlider(); },
         [](const Page* page) { return page->Tab(Throttle()).PositionText(); }, &Throttle()},
        {"clutch tab", 0, 2, 0, [](const Page* page) { return page->Tab(Clutch()).AxisSlider(); },
         [](const Page* page) { return page->Tab(Clutch()).PositionText(); }, &Clutch()},
        {"wizard, brake push page", 1, 0, 4,
         [](const Page* page) { return page->Wizard().PushStep(Brake()).slider; }, nullptr,
         nullptr},
    };
    const int controller = AddPedalSet(L"PX7");
    Page* page = OpenSelectedPage();
    LONG position = 1000;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        page->Pages()->ChangeSelection(static_cast<std::size_t>(test.tab));
        page->SettingsPages()->ChangeSelection(static_cast<std::size_t>(test.pedalTab));
        page->Wizard().Book()->ChangeSelection(static_cast<std::size_t>(test.wizardPage));
        PumpFor(150);
        wxSlider* slider = test.shown(page);
        ASSERT_TRUE(slider->IsShownOnScreen());

        const ResponseChart* chart =
            test.chartOf != nullptr ? page->Tab(*test.chartOf).Response().Chart() : nullptr;
        const wxRect dotBefore = chart != nullptr ? DotInWindow(chart) : wxRect();

        DrawnAreas drawn(frame);
        position += 9000;
        script->SetState(controller, position, position, position);
        ASSERT_TRUE(thread.pollOnce());
        ASSERT_TRUE(PumpUntil([&] { return slider->GetValue() == position; }));
        ASSERT_TRUE(PumpUntil([&] { return !drawn.Areas().empty(); }));
        PumpFor(100);

        // The slider's own area, with room for its focus ring and shadows, its words' and the
        // chart's dot where it was and where it is now. (The window system draws the bounding
        // box of what was asked in one frame.)
        wxRect allowed = AreaInWindow(slider);
        allowed.Inflate(4);
        if (test.words)
            allowed.Union(AreaInWindow(test.words(page)));
        if (chart != nullptr) {
            ASSERT_TRUE(chart->IsShownOnScreen());
            const wxRect dotAfter = DotInWindow(chart);
            ASSERT_NE(dotAfter, dotBefore) << "the dot moved";
            allowed.Union(dotBefore).Union(dotAfter);
        }
        for (const wxRect& area : drawn.Areas())
            EXPECT_TRUE(allowed.Contains(area))
                << "drew " << Described(area) << " beyond the slider at " << Described(allowed);
    }
}

TEST_F(LiveRedrawTest, ACountThatLeavesTheDotWhereItWasDrawsNothingOfTheChart) {
    const int controller = AddPedalSet(L"PX7");
    Page* page = OpenSelectedPage();
    page->Pages()->ChangeSelection(0);
    page->SettingsPages()->ChangeSelection(0);
    const ResponseChart* chart = page->Tab(Throttle()).Response().Chart();
    script->SetState(controller, 0, 0, 30000);
    ASSERT_TRUE(thread.pollOnce());
    ASSERT_TRUE(PumpUntil([&] { return chart->Position() != 0; }));
    PumpFor(150);
    ASSERT_TRUE(chart->IsShownOnScreen());
    const int before = chart->Position();
    const wxRect dot = DotInWindow(chart);
    // The next position whose count differs but whose dot stands on the same pixels.
    const auto calibration = chart->Calibration();
    ASSERT_TRUE(calibration);
    const auto dotOf = [&](std::int64_t raw) {
        return chart->PointOf(static_cast<double>(raw),
                              response::DirectInputOutput(raw, *calibration),
                              chart->GetClientSize());
    };
    LONG next = 30001;
    while (next < 30100) {
        const std::int64_t raw = response::ReadingOf(next, false, *calibration).raw;
        const wxPoint2DDouble at = dotOf(raw);
        const wxPoint2DDouble was = dotOf(before);
        if (raw != before && std::floor(at.m_x) == std::floor(was.m_x) &&
            std::floor(at.m_y) == std::floor(was.m_y))
            break;
        ++next;
    }
    ASSERT_LT(next, 30100);

    DrawnAreas drawn(frame);
    // The words change, the dot stays on its pixels.
    script->SetState(controller, 0, 0, next);
    ASSERT_TRUE(thread.pollOnce());
    ASSERT_TRUE(PumpUntil([&] { return chart->Position() != before; }));
    PumpFor(100);
    ASSERT_EQ(DotInWindow(chart), dot);
    const wxRect chartArea = AreaInWindow(const_cast<ResponseChart*>(chart));
    for (const wxRect& area : drawn.Areas())
        EXPECT_FALSE(chartArea.Intersects(area))
            << "drew " << Described(area) << " over the chart at " << Described(chartArea);
}

} // namespace
