// The window as the desktop shows it: every control inside the room it is given on every tab and
// wizard page, the pedal tabs lined up, and the texts on the white pages readable whatever the
// theme. CTest runs these again under a window manager at scale 1 and 2, with a large system
// font, and in a dark theme (tests/CMakeLists.txt).
#include "support/FrameActions.h"
#include "support/FrameDependencies.h"
#include "support/GuiTest.h"
#include "support/PedalPageFixture.h"
#include "support/ToolkitMessages.h"
#include "ui/MainFrame.h"
#include "ui/PedalSetTemplatePanel.h"

#include <gmock/gmock.h>

#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/simplebook.h>
#include <wx/slider.h>
#include <wx/stattext.h>

#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using Page = PedalSetTemplatePanel;

class WindowLayoutTest : public ScriptedDirectInputTest {
public:
    ~WindowLayoutTest() override { DestroyFrame(frame); }

protected:
    void OpenFrame() {
        script->AddController(L"PX7 Pedals", kVidPid22D2);
        ClearToolkitMessages();
        frame = new MainFrame(TestFrameDependencies());
        frame->Show();
        ASSERT_TRUE(PumpUntil([this] { return Shown() != nullptr; }));
        Settle();
    }

    Page* Shown() const { return frame->GetShownPedalPage(); }

    // Lets the window manager and the toolkit place, lay out and draw what changed.
    static void Settle() { PumpFor(150); }

    // Each view of the page a user can reach: every pedal's Settings tab and every wizard page.
    std::map<std::string, std::function<void()>> Views() {
        std::map<std::string, std::function<void()>> views;
        for (std::size_t tab = 0; tab < Page::Pedals().size(); ++tab)
            views[std::string("Settings ") + Page::Pedals()[tab].name] = [this, tab] {
                Shown()->Pages()->SetSelection(0);
                Shown()->SettingsPages()->SetSelection(tab);
            };
        for (std::size_t step = 0; step < Shown()->Wizard().Book()->GetPageCount(); ++step)
            views["Calibration step " + std::to_string(step)] = [this, step] {
                Shown()->Pages()->SetSelection(1);
                Shown()->Wizard().Book()->ChangeSelection(step);
            };
        return views;
    }

    MainFrame* frame = nullptr;
};

// Where a window's children may lie, on the screen: a top-level window's client area, another
// window's whole rectangle. (Screen positions, since GTK places a notebook's pages relative to
// whichever ancestor has a window of its own.)
wxRect RoomOnScreen(wxWindow* window) {
    if (window->IsTopLevel())
        return {window->ClientToScreen(wxPoint(0, 0)), window->GetClientSize()};
    return window->GetScreenRect();
}

// Shown windows under `window` that do not lie inside the room their parent gives them, as
// "class 'label' at rect in room".
void CollectOutside(wxWindow* window, std::vector<std::string>& outside) {
    const auto text = [](const wxRect& rect) {
        return std::to_string(rect.x) + "," + std::to_string(rect.y) + " " +
               std::to_string(rect.width) + "x" + std::to_string(rect.height);
    };
    const wxRect room = RoomOnScreen(window);
    for (wxWindow* child : window->GetChildren()) {
        if (!child->IsShownOnScreen() || child->IsTopLevel() ||
            dynamic_cast<wxMenuBar*>(child) != nullptr)
            continue;
        const wxRect rect = child->GetScreenRect();
        if (!room.Contains(rect))
            outside.push_back(wxString(child->GetClassInfo()->GetClassName()).utf8_string() + " '" +
                              child->GetLabel().utf8_string() + "' at " + text(rect) + " in " +
                              text(room));
        CollectOutside(child, outside);
    }
}

TEST_F(WindowLayoutTest, ClientAreaHoldsTheLayoutOnEveryTabAndStep) {
    OpenFrame();

    const wxSize client = frame->GetClientSize();
    EXPECT_GE(client.x, MainFrame::kDesignClientSize.x);
    EXPECT_GE(client.y, MainFrame::kDesignClientSize.y);
    const wxSize needed = frame->GetSizer()->GetMinSize();
    EXPECT_GE(client.x, needed.x);
    EXPECT_GE(client.y, needed.y);

    for (const auto& [name, show] : Views()) {
        SCOPED_TRACE(name);
        show();
        Settle();
        std::vector<std::string> outside;
        CollectOutside(frame, outside);
        EXPECT_THAT(outside, ::testing::IsEmpty());
    }
    EXPECT_THAT(ToolkitWarnings(), ::testing::IsEmpty());
}

// The Axis group stands in one place on the three pedal tabs, the brake's longer labels
// included, and every value row's field column lines up within a tab.
TEST_F(WindowLayoutTest, PedalTabsLineUp) {
    OpenFrame();
    std::vector<wxRect> sliders;
    for (std::size_t tab = 0; tab < Page::Pedals().size(); ++tab) {
        Shown()->SettingsPages()->SetSelection(tab);
        Settle();
        const Pedal& pedal = Page::Pedals()[tab];
        const PedalTab& pedalTab = Shown()->Tab(pedal);
        sliders.push_back(pedalTab.AxisSlider()->GetRect());
        std::vector<int> fieldColumns;
        for (const wxTextCtrl* field : FieldsOf(pedalTab))
            fieldColumns.push_back(field->GetPosition().x);
        EXPECT_THAT(fieldColumns, ::testing::Each(fieldColumns.front())) << pedal.name;
    }
    EXPECT_THAT(sliders, ::testing::Each(sliders.front()));
}

// A five-digit value shows whole in its field at any font size.
TEST_F(WindowLayoutTest, ValueFieldsHoldFiveDigits) {
    OpenFrame();
    for (const Pedal& pedal : Page::Pedals()) {
        wxTextCtrl* field = Shown()->Tab(pedal).Max().text;
        const wxSize text = field->GetTextExtent("65535");
        EXPECT_GT(field->GetSize().x, text.x) << pedal.name;
        EXPECT_GT(field->GetSize().y, text.y) << pedal.name;
    }
}

// WCAG's relative luminance of an sRGB colour.
double Luminance(const guchar* pixel) {
    double sum = 0;
    const double weights[] = {0.2126, 0.7152, 0.0722};
    for (int channel = 0; channel < 3; ++channel) {
        const double value = pixel[channel] / 255.0;
        const double linear =
            value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
        sum += weights[channel] * linear;
    }
    return sum;
}

// The contrast between a text and what it stands on, from the screen's pixels: the background
// is the commonest colour of the text's rectangle, the text the pixel furthest from it.
double ContrastOnScreen(wxWindow* text) {
    const wxRect rect(text->GetScreenPosition(), text->GetSize());
    GdkPixbuf* pixels = gdk_pixbuf_get_from_window(gdk_get_default_root_window(), rect.x, rect.y,
                                                   rect.width, rect.height);
    if (pixels == nullptr)
        return 0;
    const int channels = gdk_pixbuf_get_n_channels(pixels);
    const int stride = gdk_pixbuf_get_rowstride(pixels);
    const guchar* data = gdk_pixbuf_read_pixels(pixels);
    std::map<double, int> counts;
    for (int y = 0; y < rect.height; ++y)
        for (int x = 0; x < rect.width; ++x)
            ++counts[Luminance(data + static_cast<std::ptrdiff_t>(y) * stride +
                               static_cast<std::ptrdiff_t>(x) * channels)];
    g_object_unref(pixels);
    const double background =
        std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
            return a.second < b.second;
        })->first;
    double furthest = background;
    for (const auto& entry : counts)
        if (std::abs(entry.first - background) > std::abs(furthest - background))
            furthest = entry.first;
    const double lighter = std::max(background, furthest);
    const double darker = std::min(background, furthest);
    return (lighter + 0.05) / (darker + 0.05);
}

using WindowLookTest = WindowLayoutTest;

// The page header and the wizard's texts stand on white whatever the theme; each reads with a
// contrast of at least 4.5:1.
TEST_F(WindowLookTest, TextsOnTheWhitePagesAreReadable) {
    OpenFrame();
    const auto check = [](wxStaticText* text) {
        SCOPED_TRACE(text->GetLabel().utf8_string());
        ASSERT_FALSE(text->GetLabel().empty());
        EXPECT_GE(ContrastOnScreen(text), 4.5);
    };
    check(Shown()->DeviceNameText());

    Shown()->Pages()->SetSelection(1);
    Shown()->Wizard().Book()->ChangeSelection(0);
    Settle();
    check(Shown()->Wizard().StartText());
    const CalibrationWizard& wizard = Shown()->Wizard();
    for (const Pedal& pedal : Page::Pedals())
        for (const CalibrationWizard::Step* step :
             {&wizard.RestStep(pedal), &wizard.PushStep(pedal)}) {
            const int index = wizard.Book()->FindPage(step->page);
            ASSERT_NE(index, wxNOT_FOUND);
            wizard.Book()->ChangeSelection(static_cast<std::size_t>(index));
            Settle();
            check(step->text);
        }
}

} // namespace
