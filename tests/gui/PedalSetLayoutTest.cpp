// The pedal set page's windows: its header and books, the set's details, the pedal tabs that
// share one frame (the brake with its load cell), and each value row's label, fields and
// validators.
#include "support/AccessibleName.h"
#include "support/AnswerQuestion.h"
#include "support/PageFonts.h"
#include "support/PedalPageFixture.h"
#include "ui/ResponseChart.h"

#include <wx/anybutton.h>
#include <wx/bmpbuttn.h>
#include <wx/notebook.h>
#include <wx/simplebook.h>
#include <wx/slider.h>
#include <wx/statbox.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/valnum.h>

#include <string>
#include <vector>

namespace {

using Page = PedalSetTemplatePanel;

// Returns the tab labels in page order, so one comparison with a list checks their number, order
// and wording together. It takes the base book class, which lets the outer book and the pedals'
// book share it.
std::vector<std::string> PageTexts(wxBookCtrlBase* book) {
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < book->GetPageCount(); ++i)
        texts.push_back(book->GetPageText(i).utf8_string());
    return texts;
}

// The windows of a sizer's items (nullptr for a spacer or a sizer), and their sizers.
wxWindow* WindowAt(wxSizer* sizer, std::size_t index) {
    // The index must exist: GetItem gives a null item past the end, and it is dereferenced here.
    // Callers assert the item count first or rely on a fixed layout.
    return sizer->GetItem(index)->GetWindow();
}
// The counterpart for nested sizers: nullptr when the item is a window or a spacer, so a result is
// passed on only where a sizer is expected.
wxSizer* SizerAt(wxSizer* sizer, std::size_t index) {
    return sizer->GetItem(index)->GetSizer();
}

// A value row starts with its label.
wxWindow* RowLabel(wxSizer* row) {
    // The label window stands for the whole row in the comparisons below. The result is nullptr
    // when the row's first item is itself a sizer.
    return WindowAt(row, 0);
}

// Checks the page as built, with no set selected, so nothing here relies on values loaded into the
// fields.
TEST_F(PedalPageTest, HeaderAndBooks) {
    AddPedalSet(L"PX7 Pedals");
    Page* page = OpenPage();

    EXPECT_EQ(page->GetName(), "panel");
    EXPECT_EQ(page->GetBackgroundColour(), wxColour(255, 255, 255, 255));
    EXPECT_EQ(page->DeviceNameText()->GetLabel(), "PX7 Pedals");
    // The size is compared relative to the system font, so the check does not depend on the
    // desktop's font settings.
    EXPECT_TRUE(IsSystemFontScaled(page->DeviceNameText()->GetFont(), kProminentText));
    EXPECT_EQ(page->InfoButton()->GetBitmapLabel().GetSize(), wxSize(16, 16));

    EXPECT_EQ(page->Pages()->GetName(), "pages");
    EXPECT_EQ(PageTexts(page->Pages()),
              (std::vector<std::string>{"Settings", "Calibration", "Games", "Trace"}));
    // The labels alone would not show which window stands behind each tab, so the pages are also
    // compared by address.
    EXPECT_EQ(page->Pages()->GetPage(0), page->SettingsPage());
    EXPECT_EQ(page->Pages()->GetPage(1), &page->Wizard());
    EXPECT_EQ(page->Pages()->GetPage(2), &page->Games());
    EXPECT_EQ(page->SettingsPages()->GetName(), "settings_pages");
    EXPECT_EQ(PageTexts(page->SettingsPages()),
              (std::vector<std::string>{"Throttle", "Brake", "Clutch"}));
    EXPECT_EQ(page->SettingsPages()->GetPage(1), &page->Tab(Brake()));
    EXPECT_EQ(page->Wizard().Book()->GetName(), "calibration_pages");
    // The wizard's book must be a child of the wizard's own panel, not of the page around it.
    EXPECT_EQ(page->Wizard().Book()->GetParent(), &page->Wizard());
}

// The info button shows the set's details, once its handler has returned; it changes nothing.
TEST_F(PedalPageTest, InfoButtonShowsTheSetsDetails) {
    AddPedalSet(L"PX7 A", {}, kVidPid22D0);
    Page* page = OpenSelectedPage();
    // Kept for the comparison at the end. The page is opened selected so that the field holds a
    // value loaded from the set, not the state before loading.
    const std::string min = Text(page->Tab(Throttle()).Min().text);
#ifdef __WXGTK__
    EXPECT_EQ(AccessibleNameOf(page->InfoButton()), "Pedal set details");
#endif

    // The press only queues the dialog. It opens when the pending events are processed, which has
    // to happen inside wxTEST_DIALOG: there the modal dialog is answered and its caption and text
    // are stored in asked, where otherwise it would wait for a user.
    Press(page->InfoButton());
    Asked asked;
    wxTEST_DIALOG(wxTheApp->ProcessPendingEvents(), AnswerDetails(asked, wxID_OK));

    EXPECT_EQ(asked.caption, "Brenvik Control Panel");
    EXPECT_TRUE(asked.message.StartsWith("Name: PX7 A\nVendor ID: 0x1DD2\nProduct ID: 0x22D0"))
        << asked.message;
    // The recorded calls are not cleared after opening, so these two checks also cover loading and
    // selecting the set: neither writes a calibration or a mode.
    EXPECT_TRUE(script->Calls(DiCall::SetCalibration).empty());
    EXPECT_TRUE(script->Calls(DiCall::SetCalibrationMode).empty());
    EXPECT_EQ(Text(page->Tab(Throttle()).Min().text), min);
    EXPECT_EQ(page->Pages()->GetSelection(), 0);
}

// Each pedal tab: Deadzones and Raw settings on the left, a third of the width; Axis on the right.
TEST_F(PedalPageTest, PedalTabsShareOneFrameAndTheBrakeHasItsLoadcell) {
    AddPedalSet(L"PX7");
    Page* page = OpenPage();
    // What one tab should hold, as pointers to live windows. The table can therefore be filled
    // only once the page is open, and it is valid only as long as the page is.
    struct Tab {
        wxPanel* panel;
        std::vector<wxWindow*> deadzones; // the row labels and other windows, in order
        std::vector<wxWindow*> raw;
        wxSlider* slider;
        wxCheckBox* rawCheck;
        wxButton* reset;
    };
    // The brake differs in its first group: it has no Top row, but a separator, the load cell's
    // label and the braking force after Bottom.
    const Tab tabs[] = {
        {&page->Tab(Throttle()),
         {page->Tab(Throttle()).Bottom().label, page->Tab(Throttle()).Top().label},
         {page->Tab(Throttle()).Min().label, page->Tab(Throttle()).Center().label,
          page->Tab(Throttle()).Max().label},
         page->Tab(Throttle()).AxisSlider(),
         page->Tab(Throttle()).RawCheck(),
         page->Tab(Throttle()).ResetButton()},
        {&page->Tab(Brake()),
         {page->Tab(Brake()).Bottom().label, page->Tab(Brake()).Separator(),
          page->Tab(Brake()).LoadcellLabel(), page->Tab(Brake()).Force().label},
         {page->Tab(Brake()).Min().label, page->Tab(Brake()).Center().label,
          page->Tab(Brake()).Max().label},
         page->Tab(Brake()).AxisSlider(),
         page->Tab(Brake()).RawCheck(),
         page->Tab(Brake()).ResetButton()},
        {&page->Tab(Clutch()),
         {page->Tab(Clutch()).Bottom().label, page->Tab(Clutch()).Top().label},
         {page->Tab(Clutch()).Min().label, page->Tab(Clutch()).Center().label,
          page->Tab(Clutch()).Max().label},
         page->Tab(Clutch()).AxisSlider(),
         page->Tab(Clutch()).RawCheck(),
         page->Tab(Clutch()).ResetButton()},
    };
    for (const Tab& tab : tabs) {
        SCOPED_TRACE(page->SettingsPages()->GetPageText(
            static_cast<std::size_t>(page->SettingsPages()->FindPage(tab.panel))));
        wxSizer* columns = tab.panel->GetSizer();
        // An assertion, since the lines below index both columns and would dereference a null item
        // if one were missing.
        ASSERT_EQ(columns->GetItemCount(), 2u);
        // The left column as wide as on the widest tab, the Axis group taking the rest.
        EXPECT_EQ(columns->GetItem(std::size_t{0})->GetProportion(), 0);
        EXPECT_EQ(columns->GetItem(std::size_t{1})->GetProportion(), 1);
        // The brake's left column is the yardstick. A change that widens its rows has to widen the
        // left columns of the throttle and the clutch as well.
        EXPECT_EQ(SizerAt(columns, 0)->GetMinSize().x,
                  SizerAt(page->Tab(Brake()).GetSizer(), 0)->GetMinSize().x);

        wxSizer* left = SizerAt(columns, 0);
        ASSERT_EQ(left->GetItemCount(), 2u);
        std::vector<std::string> groups;
        std::vector<std::vector<wxWindow*>> rows;
        // The order of this list fixes the indexes used below: rows[0] is the dead zones, rows[1]
        // the raw settings and rows[2] the axis group.
        for (wxSizer* group : {SizerAt(left, 0), SizerAt(left, 1), SizerAt(columns, 1)}) {
            auto* box = dynamic_cast<wxStaticBoxSizer*>(group);
            ASSERT_NE(box, nullptr);
            groups.push_back(box->GetStaticBox()->GetLabel().utf8_string());
            std::vector<wxWindow*> items;
            // A window stands for itself and a nested sizer for its first window. The fifth item
            // of the axis group starts with another sizer, so its entry is nullptr; it is counted
            // here and looked into separately below.
            for (std::size_t i = 0; i < group->GetItemCount(); ++i)
                items.push_back(group->GetItem(i)->IsWindow() ? WindowAt(group, i)
                                                              : RowLabel(SizerAt(group, i)));
            rows.push_back(items);
        }
        // With mnemonics that leave F, E, D and H to the menus.
        EXPECT_EQ(groups, (std::vector<std::string>{"Dead&zones", "Raw &settings", "A&xis"}));
        // Compared by address, so a missing, extra or swapped row fails even if its caption looks
        // right.
        EXPECT_EQ(rows[0], tab.deadzones);
        EXPECT_EQ(rows[1], tab.raw);
        // The slider, its position in words, the response chart taking the room left, the
        // response curve under it (its choice and box, Invert and the curve's choice, then Custom's
        // points), the actions.
        ASSERT_EQ(rows[2].size(), 6u);
        // The table keeps plain panels, while the chart, the position text and the curve controls
        // are reached through PedalTab. The panels come from the page's own Tab(), so the cast
        // holds.
        auto* pedalTab = dynamic_cast<PedalTab*>(tab.panel);
        EXPECT_EQ(rows[2][0], tab.slider);
        EXPECT_EQ(rows[2][1], pedalTab->PositionText());
        EXPECT_EQ(rows[2][2], pedalTab->Response().Chart());
        EXPECT_EQ(SizerAt(columns, 1)->GetItem(std::size_t{2})->GetProportion(), 1);
        wxSizer* curve = SizerAt(SizerAt(columns, 1), 3);
        // Sizer indexes count spacers too: a gap added before one of these controls shifts its
        // index here and in the rows below.
        EXPECT_EQ(WindowAt(curve, 0), pedalTab->Curves().InvertCheck());
        EXPECT_EQ(WindowAt(curve, 3), pedalTab->Curves().PresetChoice());
        wxSizer* points = SizerAt(SizerAt(columns, 1), 4);
        EXPECT_EQ(WindowAt(SizerAt(points, 0), 1), pedalTab->Curves().PointChoice());
        wxSizer* actions = SizerAt(SizerAt(columns, 1), 5);
        EXPECT_EQ(WindowAt(actions, 0), tab.rawCheck);
        EXPECT_EQ(WindowAt(actions, 2), tab.reset);

        // Live position before the first poll, the whole range of counts.
        EXPECT_EQ(tab.slider->GetValue(), 25957);
        EXPECT_EQ(tab.slider->GetMin(), 0);
        EXPECT_EQ(tab.slider->GetMax(), 65535);
        // Masked, so every one of these style bits must be set while other bits are left
        // unchecked.
        EXPECT_EQ(tab.slider->GetWindowStyleFlag() & 0x6284, 0x6284);
        // The letter after the ampersand is the keyboard mnemonic. Those on a tab must differ: z,
        // s and x belong to the groups, a to this box and r to the reset button.
        EXPECT_EQ(tab.rawCheck->GetLabel(), "R&aw");
        EXPECT_EQ(tab.rawCheck->GetLabelText(), "Raw");
        EXPECT_FALSE(tab.rawCheck->GetValue());
        EXPECT_EQ(tab.reset->GetLabel(), "&Reset calibration");
        EXPECT_EQ(tab.reset->GetLabelText(), "Reset calibration");
    }
    // The order of the choices matters beyond their text: the selected index also picks the entry
    // of calibration::kForceLimits that the brake's chart is expected to show. The page opens on
    // the last one.
    EXPECT_EQ(page->Tab(Brake()).LoadcellChoice()->GetCount(), 3u);
    EXPECT_EQ(page->Tab(Brake()).LoadcellChoice()->GetString(0), "100kg");
    EXPECT_EQ(page->Tab(Brake()).LoadcellChoice()->GetString(1), "150kg");
    EXPECT_EQ(page->Tab(Brake()).LoadcellChoice()->GetStringSelection(), "200kg");
}

TEST_F(PedalPageTest, ValueRowsHaveTheirLabelsFieldsAndValidators) {
    AddPedalSet(L"PX7");
    Page* page = OpenPage();
    // One row of a pedal tab and what it should show. The table takes a selection of rows from the
    // three pedals, with each kind of caption at least once.
    struct Row {
        wxStaticText* label;
        wxButton* minus;
        wxTextCtrl* field;
        wxButton* plus;
        const char* caption;
        const char* tooltip; // nullptr: a sentence of its own
        int maximum;         // of the validator's range, from 0
    };
    const Row rows[] = {
        {page->Tab(Throttle()).Bottom().label, page->Tab(Throttle()).Bottom().minus,
         page->Tab(Throttle()).Bottom().text, page->Tab(Throttle()).Bottom().plus, "Bottom (pt)",
         "points from bottom", 255},
        {page->Tab(Throttle()).Top().label, page->Tab(Throttle()).Top().minus,
         page->Tab(Throttle()).Top().text, page->Tab(Throttle()).Top().plus, "Top (pt)",
         "points from top", 255},
        {page->Tab(Throttle()).Min().label, page->Tab(Throttle()).Min().minus,
         page->Tab(Throttle()).Min().text, page->Tab(Throttle()).Min().plus, "Min", nullptr, 65535},
        {page->Tab(Throttle()).Center().label, page->Tab(Throttle()).Center().minus,
         page->Tab(Throttle()).Center().text, page->Tab(Throttle()).Center().plus, "Center",
         nullptr, 65535},
        {page->Tab(Throttle()).Max().label, page->Tab(Throttle()).Max().minus,
         page->Tab(Throttle()).Max().text, page->Tab(Throttle()).Max().plus, "Max", nullptr, 65535},
        {page->Tab(Brake()).Bottom().label, page->Tab(Brake()).Bottom().minus,
         page->Tab(Brake()).Bottom().text, page->Tab(Brake()).Bottom().plus, "Bottom (pt)",
         "points from bottom", 255},
        {page->Tab(Brake()).Force().label, page->Tab(Brake()).Force().minus,
         page->Tab(Brake()).Force().text, page->Tab(Brake()).Force().plus, "Braking force (kg)",
         nullptr, 136},
        {page->Tab(Brake()).Max().label, page->Tab(Brake()).Max().minus,
         page->Tab(Brake()).Max().text, page->Tab(Brake()).Max().plus, "Max", nullptr, 65535},
        {page->Tab(Clutch()).Top().label, page->Tab(Clutch()).Top().minus,
         page->Tab(Clutch()).Top().text, page->Tab(Clutch()).Top().plus, "Top (pt)",
         "points from top", 255},
        {page->Tab(Clutch()).Center().label, page->Tab(Clutch()).Center().minus,
         page->Tab(Clutch()).Center().text, page->Tab(Clutch()).Center().plus, "Center", nullptr,
         65535},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.field->GetName() + " " + row.caption);
        EXPECT_EQ(row.label->GetLabel(), row.caption);
        EXPECT_EQ(row.minus->GetLabel(), "-");
        EXPECT_EQ(row.plus->GetLabel(), "+");
        // The minimum size is what the row asks of its sizer, so the check does not depend on the
        // page having been laid out.
        EXPECT_EQ(row.minus->GetMinSize(), wxSize(25, 25));
        EXPECT_EQ(row.plus->GetMinSize(), wxSize(25, 25));
        EXPECT_EQ(row.field->GetMinSize(), wxSize(55, 23));
        EXPECT_NE(row.field->GetWindowStyleFlag() & wxTE_CENTRE, 0);
        if (row.tooltip != nullptr)
            EXPECT_EQ(row.field->GetToolTipText(), row.tooltip);
        else
            EXPECT_TRUE(row.field->GetToolTipText().EndsWith(".")) << row.field->GetToolTipText();
        // The row's label and field sit in one sizer, whose windows should share a parent.
        EXPECT_EQ(row.field->GetParent(), row.label->GetParent());

        long minimum = -1, maximum = -1;
        // The maximum also selects the validator's type: 65535 means unsigned short, anything else
        // unsigned char. For the braking force, 136 takes the second branch and the range read
        // back is 0 to 136. A row with a maximum between 256 and 65534 would need a branch of its
        // own, since unsigned char cannot hold it.
        if (row.maximum == 65535) {
            auto* validator =
                dynamic_cast<wxIntegerValidator<unsigned short>*>(row.field->GetValidator());
            ASSERT_NE(validator, nullptr);
            // Starting from 1 and 0 makes a range that was never filled in fail both checks at the
            // end.
            unsigned short low = 1, high = 0;
            validator->GetRange(low, high);
            minimum = low;
            maximum = high;
        } else {
            // The validator is a template on its value type, so the cast gives nullptr for a field
            // built with another type, even one with the same limits.
            auto* validator =
                dynamic_cast<wxIntegerValidator<unsigned char>*>(row.field->GetValidator());
            ASSERT_NE(validator, nullptr);
            unsigned char low = 1, high = 0;
            validator->GetRange(low, high);
            minimum = low;
            maximum = high;
        }
        // This range concerns what can be typed. A value loaded from the set may lie outside it,
        // such as -300 or 70000, and the field still shows it.
        EXPECT_EQ(minimum, 0);
        EXPECT_EQ(maximum, row.maximum);
    }
}

} // namespace
