// The window as the desktop shows it: whole on the screen's work area, every control inside the
// room it is given (or reachable by scrolling) on every tab and wizard page, the pedal tabs lined
// up, the texts in the system's font and readable whatever the theme, and the keyboard's focus
// visible. CTest runs these again under a window manager at scale 1 and 2, with a large system
// font, on screens smaller than the layout, and in a dark theme (tests/CMakeLists.txt).
#include "support/FrameActions.h"
#include "support/FrameDependencies.h"
#include "support/GuiTest.h"
#include "support/PedalPageFixture.h"
#include "support/ScreenPixels.h"
#include "support/ToolkitMessages.h"
#include "ui/MainFrame.h"
#include "ui/NoDeviceTemplatePanel.h"
#include "ui/PedalSetTemplatePanel.h"

#include <gmock/gmock.h>

#include <wx/button.h>
#include <wx/display.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/scrolwin.h>
#include <wx/settings.h>
#include <wx/simplebook.h>
#include <wx/slider.h>
#include <wx/stattext.h>

#include <gtk/gtk.h>

#include <algorithm>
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
        // The page shows its set before its later tabs are built, and the window is fitted
        // again once they are: the layout is whole once every part is.
        ASSERT_TRUE(PumpUntil([this] { return Shown() != nullptr && frame->AllPagesBuilt(); }));
        Settle();
    }

    Page* Shown() const { return frame->GetShownPedalPage(); }

    // Where the pages scroll (a screen too small for them), scrolls `window` into view.
    void ScrollIntoView(wxWindow* window) {
        wxScrolledWindow* scroller = frame->GetPagesScroller();
        int stepX = 0;
        int stepY = 0;
        scroller->GetScrollPixelsPerUnit(&stepX, &stepY);
        const wxPoint at =
            scroller->CalcUnscrolledPosition(scroller->ScreenToClient(window->GetScreenPosition()));
        const wxSize view = scroller->GetClientSize();
        const wxSize size = window->GetSize();
        // Its end at the view's end, or its start at the view's start if it is larger.
        const auto first = [](int start, int length, int room, int step) {
            return step > 0 ? std::max(0, start + std::min(length, room) - room + step - 1) / step
                            : -1;
        };
        scroller->Scroll(first(at.x, size.x, view.x, stepX), first(at.y, size.y, view.y, stepY));
        Settle();
    }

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

// Where a window's children may lie, on the screen: a top-level window's client area, a scrolled
// window's whole scrolled area (what scrolling reaches), another window's whole rectangle.
// (Screen positions, since GTK places a notebook's pages relative to whichever ancestor has a
// window of its own.)
wxRect RoomOnScreen(wxWindow* window) {
    if (window->IsTopLevel())
        return {window->ClientToScreen(wxPoint(0, 0)), window->GetClientSize()};
    if (auto* scrolled = dynamic_cast<wxScrolledWindow*>(window))
        return {scrolled->ClientToScreen(scrolled->CalcScrolledPosition(wxPoint(0, 0))),
                scrolled->GetVirtualSize()};
    return window->GetScreenRect();
}

// The work area of the display the window is on.
wxRect WorkAreaOf(const wxWindow* window) {
    const int index = wxDisplay::GetFromWindow(window);
    return wxDisplay(index == wxNOT_FOUND ? 0U : static_cast<unsigned>(index)).GetClientArea();
}

// The window with the window manager's frame around it (title bar and borders), as the window
// system has it.
wxRect OuterRectOnScreen(wxWindow* window) {
    GdkRectangle outer{};
    gdk_window_get_frame_extents(gtk_widget_get_window(window->m_widget), &outer);
    return {outer.x, outer.y, outer.width, outer.height};
}

std::string Text(const wxRect& rect) {
    return std::to_string(rect.x) + "," + std::to_string(rect.y) + " " +
           std::to_string(rect.width) + "x" + std::to_string(rect.height);
}

// Shown windows under `window` that do not lie inside the room their parent gives them, as
// "class 'label' at rect in room".
void CollectOutside(wxWindow* window, std::vector<std::string>& outside) {
    const auto text = [](const wxRect& rect) { return Text(rect); };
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

// Where the work area has room for it, the client area holds the layout; where it has not, the
// window is as large as the work area lets it be and the pages scroll. Either way every control
// is inside its room or reachable by scrolling.
TEST_F(WindowLayoutTest, ClientAreaHoldsTheLayoutOnEveryTabAndStep) {
    OpenFrame();

    const wxSize client = frame->GetClientSize();
    wxSize needed = frame->GetBook()->GetBestSize();
    needed.IncTo(MainFrame::kDesignClientSize);
    const wxSize around = OuterRectOnScreen(frame).GetSize() - client;
    const wxSize room = WorkAreaOf(frame).GetSize() - around;
    SCOPED_TRACE("layout " + Text(wxRect(needed)) + ", room " + Text(wxRect(room)));
    if (needed.x <= room.x && needed.y <= room.y) {
        EXPECT_GE(client.x, MainFrame::kDesignClientSize.x);
        EXPECT_GE(client.y, MainFrame::kDesignClientSize.y);
        EXPECT_GE(client.x, needed.x);
        EXPECT_GE(client.y, needed.y);
    } else {
        EXPECT_LE(client.x, room.x);
        EXPECT_LE(client.y, room.y);
        // As much of the layout as there is room for.
        EXPECT_GE(client.x, std::min(needed.x, room.x));
        EXPECT_GE(client.y, std::min(needed.y, room.y));
        const wxSize reach = frame->GetPagesScroller()->GetVirtualSize();
        EXPECT_GE(reach.x, needed.x);
        EXPECT_GE(reach.y, needed.y);
    }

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

// The window, its title bar and its menus lie on the work area of the display it is on,
// however large the layout, the scale and the font.
TEST_F(WindowLayoutTest, WindowLiesWithinTheWorkArea) {
    OpenFrame();
    // The window manager may still be placing it.
    PumpUntil([this] { return WorkAreaOf(frame).Contains(OuterRectOnScreen(frame)); });
    const wxRect work = WorkAreaOf(frame);
    const wxRect outer = OuterRectOnScreen(frame);
    SCOPED_TRACE("work area " + Text(work) + ", window " + Text(outer));
    EXPECT_TRUE(work.Contains(outer));
    EXPECT_TRUE(work.Contains(frame->GetMenuBar()->GetScreenRect()));
    EXPECT_TRUE(
        work.Contains(wxRect(frame->ClientToScreen(wxPoint(0, 0)), frame->GetClientSize())));
}

using WindowLookTest = WindowLayoutTest;

// The page header and the wizard's texts stand on white whatever the theme; each reads with a
// contrast of at least 4.5:1.
TEST_F(WindowLookTest, TextsOnTheWhitePagesAreReadable) {
    OpenFrame();
    const auto check = [this](wxStaticText* text) {
        SCOPED_TRACE(text->GetLabel().utf8_string());
        ASSERT_FALSE(text->GetLabel().empty());
        ScrollIntoView(text);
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

// The set's name, the wizard's texts and the "None" page's texts are the system's font, never
// smaller than it, whatever size the user chose.
TEST_F(WindowLookTest, TextsFollowTheSystemFont) {
    OpenFrame();
    const wxFont system = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    std::vector<wxStaticText*> texts = {Shown()->DeviceNameText(), Shown()->Wizard().StartText()};
    for (const Pedal& pedal : Page::Pedals())
        for (const CalibrationWizard::Step* step :
             {&Shown()->Wizard().RestStep(pedal), &Shown()->Wizard().PushStep(pedal)})
            texts.push_back(step->text);
    for (const auto& [id, page] : frame->GetDevicePages())
        if (auto* none = dynamic_cast<NoDeviceTemplatePanel*>(page))
            for (wxStaticText* text : {none->m_titleText, none->m_messageText, none->m_plugInText,
                                       none->m_noAccessText, none->m_noneChosenText})
                texts.push_back(text);
    ASSERT_GT(texts.size(), 9U) << "the \"None\" page is among the pages";
    for (wxStaticText* text : texts) {
        SCOPED_TRACE(text->GetLabel().utf8_string());
        EXPECT_EQ(text->GetFont().GetFaceName(), system.GetFaceName());
        EXPECT_GE(text->GetFont().GetFractionalPointSize(), system.GetFractionalPointSize());
    }
}

// The keyboard's focus on a wizard button is plain to see on the white page in either theme:
// along more than the button's half perimeter, its focused look differs from its unfocused one
// at a contrast of 3:1 or more.
TEST_F(WindowLookTest, FocusOnTheWizardsButtonsShows) {
    OpenFrame();
    Shown()->Pages()->SetSelection(1);
    const CalibrationWizard::Step& step = Shown()->Wizard().RestStep(Page::Pedals().front());
    Shown()->Wizard().Book()->ChangeSelection(
        static_cast<std::size_t>(Shown()->Wizard().Book()->FindPage(step.page)));
    Settle();
    // As once the user has pressed a key: GTK draws the focus only for keyboard users.
    gtk_window_set_focus_visible(GTK_WINDOW(frame->m_widget), TRUE);
    for (wxButton* button : {step.next, step.cancel}) {
        SCOPED_TRACE(button->GetLabelText().utf8_string());
        wxButton* other = button == step.next ? step.cancel : step.next;
        other->SetFocus();
        ScrollIntoView(button);
        const wxRect rect = button->GetScreenRect();
        const std::vector<double> unfocused = LuminancesOnScreen(rect);
        button->SetFocus();
        Settle();
        ASSERT_TRUE(button->HasFocus());
        const std::vector<double> focused = LuminancesOnScreen(rect);
        ASSERT_EQ(focused.size(), unfocused.size());
        ASSERT_FALSE(focused.empty());
        int changed = 0;
        for (std::size_t i = 0; i < focused.size(); ++i)
            if (ContrastRatio(focused[i], unfocused[i]) >= 3.0)
                ++changed;
        EXPECT_GT(changed, rect.width + rect.height);
    }
}

} // namespace
