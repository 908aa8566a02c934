// A new pedal position redraws the slider that shows it and, on a pedal tab, the position in
// words under it, not the notebooks around them: the page is drawn 33 times a second while the
// pedals move.
#include "support/PedalPageFixture.h"

#include <wx/notebook.h>
#include <wx/simplebook.h>
#include <wx/slider.h>

#include <gtk/gtk.h>

namespace {

// The area each drawing of the window covered, in the window's coordinates.
class DrawnAreas {
public:
    explicit DrawnAreas(wxWindow* window) : m_widget(window->GetHandle()) {
        m_handler = g_signal_connect(m_widget, "draw", G_CALLBACK(&DrawnAreas::OnDraw), this);
    }
    ~DrawnAreas() { g_signal_handler_disconnect(m_widget, m_handler); }
    DrawnAreas(const DrawnAreas&) = delete;
    DrawnAreas& operator=(const DrawnAreas&) = delete;

    const std::vector<wxRect>& Areas() const { return m_areas; }

private:
    static gboolean OnDraw(GtkWidget*, cairo_t* cairo, gpointer self) {
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        cairo_clip_extents(cairo, &x1, &y1, &x2, &y2);
        static_cast<DrawnAreas*>(self)->m_areas.emplace_back(
            wxPoint(static_cast<int>(x1), static_cast<int>(y1)),
            wxPoint(static_cast<int>(x2) - 1, static_cast<int>(y2) - 1));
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
    gtk_widget_translate_coordinates(widget, wxGetTopLevelParent(control)->GetHandle(), 0, 0, &x,
                                     &y);
    return {x, y, allocation.width, allocation.height};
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
    };
    const Case cases[] = {
        {"throttle tab", 0, 0, 0,
         [](const Page* page) { return page->Tab(Throttle()).AxisSlider(); },
         [](const Page* page) { return page->Tab(Throttle()).PositionText(); }},
        {"clutch tab", 0, 2, 0, [](const Page* page) { return page->Tab(Clutch()).AxisSlider(); },
         [](const Page* page) { return page->Tab(Clutch()).PositionText(); }},
        {"wizard, brake push page", 1, 0, 4,
         [](const Page* page) { return page->Wizard().PushStep(Brake()).slider; }, nullptr},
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

        DrawnAreas drawn(frame);
        position += 9000;
        script->SetState(controller, position, position, position);
        ASSERT_TRUE(thread.pollOnce());
        ASSERT_TRUE(PumpUntil([&] { return slider->GetValue() == position; }));
        ASSERT_TRUE(PumpUntil([&] { return !drawn.Areas().empty(); }));
        PumpFor(100);

        // The slider's own area, with room for its focus ring and shadows, and its words'.
        wxRect allowed = AreaInWindow(slider);
        allowed.Inflate(4);
        if (test.words)
            allowed.Union(AreaInWindow(test.words(page)));
        for (const wxRect& area : drawn.Areas())
            EXPECT_TRUE(allowed.Contains(area))
                << "drew " << area.x << "," << area.y << " " << area.width << "x" << area.height
                << " beyond the slider at " << allowed.x << "," << allowed.y << " " << allowed.width
                << "x" << allowed.height;
    }
}

} // namespace
