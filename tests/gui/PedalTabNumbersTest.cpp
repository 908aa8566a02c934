// The pedal tab's numbers agree with what the set holds: the dead zones and the braking force
// after loads and writes, the load-cell type and what it is remembered by, the shares beside the
// fields and the live position in words.
#include "support/PedalPageFixture.h"
#include "ui/CalibrationMath.h"

#include <wx/config.h>
#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/notebook.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/valnum.h>

#ifdef __WXGTK__
#include <gtk/gtk.h>
#endif

#include <gmock/gmock.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

using Field = ControlOf<wxTextCtrl>;
using Button = ControlOf<wxButton>;

constexpr int k100kg = 0;
constexpr int k150kg = 1;
constexpr int k200kg = 2;

// One thing the user does: type into a field, press a button, or choose a load cell.
struct Action {
    Field typeInto;   // with `text`
    const char* text; // typed
    Button press;
    int choose = -1; // a load-cell position
};

Action Type(Field field, const char* text) {
    return {std::move(field), text, nullptr};
}
Action PressOf(Button button) {
    return {nullptr, nullptr, std::move(button)};
}
Action ChooseCell(int type) {
    return {nullptr, nullptr, nullptr, type};
}

struct Shown {
    Field field;
    const char* text;
};

struct SequenceCase {
    const char* what;
    std::vector<AxisCalibration> device; // over kCalibratedSet
    std::vector<Action> actions;
    std::vector<Shown> shows;
};

void PrintTo(const SequenceCase& test, std::ostream* out) {
    *out << test.what;
}

class PedalTabNumbersTest : public PedalPageTest {
protected:
    void Do(Page* page, const Action& action) {
        if (action.typeInto)
            action.typeInto(page)->SetValue(action.text); // as typing does, with its event
        if (action.press)
            Press(action.press(page));
        if (action.choose >= 0)
            Choose(page->Tab(Brake()).LoadcellChoice(), action.choose);
    }

    // The set takes `calibration` over kCalibratedSet through the page's raw fields.
    static void Hold(Page* page, const std::vector<AxisCalibration>& calibration = {}) {
        std::vector<AxisCalibration> axes = kCalibratedSet;
        axes.insert(axes.end(), calibration.begin(), calibration.end());
        for (const AxisCalibration& axis : axes) {
            const Pedal& pedal = axis.object == kThrottleObject ? Throttle()
                                 : axis.object == kBrakeObject  ? Brake()
                                                                : Clutch();
            PedalTab& tab = page->Tab(pedal);
            tab.Min().text->ChangeValue(std::to_string(axis.values[0]));
            tab.Center().text->ChangeValue(std::to_string(axis.values[1]));
            tab.Max().text->ChangeValue(std::to_string(axis.values[2]));
        }
        ASSERT_EQ(page->WriteCalibration(), Page::WriteOutcome::Taken);
    }
};

// After each write the set took, the dead zones and the force show what the raw fields hold;
// steps start from there.
const SequenceCase kSequenceCases[] = {
    {"TypedMinWrittenThenOneMoreDeadZone",
     {},
     {Type(FieldOf(Throttle(), &PedalTab::Min), "5000"),
      PressOf(PlusOf(Throttle(), &PedalTab::Min)), PressOf(PlusOf(Throttle(), &PedalTab::Bottom))},
     {{FieldOf(Throttle(), &PedalTab::Bottom), "20"},
      {FieldOf(Throttle(), &PedalTab::Min), "5140"}}},
    {"RawMaxStepShowsTheTopDeadZone",
     {{kClutchObject, {0, 33000, 65535 - 3 * 257}}},
     {PressOf(MinusOf(Clutch(), &PedalTab::Max))},
     {{FieldOf(Clutch(), &PedalTab::Top), "4"}, {FieldOf(Clutch(), &PedalTab::Max), "64763"}}},
    {"ForceOn100kgThenAStepDown",
     {{kBrakeObject, {0, 24050, 63888}}},
     {ChooseCell(k100kg), PressOf(MinusOf(Brake(), &PedalTab::Force))},
     {{FieldOf(Brake(), &PedalTab::Force), "65"}, {FieldOf(Brake(), &PedalTab::Max), "62595"}}},
    {"AnotherPedalsWriteShowsThisTypedMaxAsForce",
     {},
     {Type(FieldOf(Brake(), &PedalTab::Max), "24050"),
      PressOf(PlusOf(Throttle(), &PedalTab::Center))},
     {{FieldOf(Brake(), &PedalTab::Force), "50"}}},
    {"TypedMaxNotWrittenLeavesTheForce",
     {},
     {Type(FieldOf(Brake(), &PedalTab::Max), "24050")},
     {{FieldOf(Brake(), &PedalTab::Force), "100"}}},
    {"ResetOn150kgShowsTheCellsWholeForce",
     {{kBrakeObject, {700, 20000, 30000}}},
     {ChooseCell(k150kg), PressOf(ResetOf(Brake()))},
     {{FieldOf(Brake(), &PedalTab::Force), "102"}, {FieldOf(Brake(), &PedalTab::Bottom), "0"}}},
};

class DerivedFields : public PedalTabNumbersTest,
                      public ::testing::WithParamInterface<SequenceCase> {};

TEST_P(DerivedFields, ShowWhatTheSetTook) {
    const SequenceCase& test = GetParam();
    AddPedalSet(L"PX7", test.device);
    Page* page = OpenSelectedPage();
    for (const Action& action : test.actions)
        Do(page, action);
    for (const Shown& shown : test.shows)
        EXPECT_EQ(Text(shown.field(page)), shown.text);
}

INSTANTIATE_TEST_SUITE_P(PedalTab, DerivedFields, ::testing::ValuesIn(kSequenceCases),
                         [](const ::testing::TestParamInfo<SequenceCase>& sequence) {
                             return std::string(sequence.param.what);
                         });

// Choosing a cell shows the force the set's Max stands for under it, at most the cell's limit,
// limits what can be typed to that limit, and writes nothing.
TEST_F(PedalTabNumbersTest, ChoosingALoadcellShowsTheForceMaxStandsFor) {
    struct Case {
        LONG max;
        int type;
        const char* force;
        unsigned char limit;
    };
    const Case cases[] = {
        {48581, k200kg, "101", 136}, {48581, k100kg, "50", 68},   {48581, k150kg, "75", 102},
        {65535, k100kg, "68", 68},   {65535, k150kg, "102", 102}, {70000, k200kg, "136", 136},
        {962, k100kg, "0", 68},      {963, k100kg, "1", 68},      {-481, k200kg, "-1", 136},
    };
    AddPedalSet(L"PX7");
    Page* page = OpenSelectedPage();
    PedalTab& brake = page->Tab(Brake());
    for (const Case& test : cases) {
        SCOPED_TRACE(testing::Message() << test.max << " on " << test.type);
        Hold(page, {{kBrakeObject, {0, 24050, test.max}}});
        script->ClearCalls();
        // Typed, not written: the choice reads what the set holds.
        brake.Max().text->ChangeValue("100");
        Choose(brake.LoadcellChoice(), test.type);
        EXPECT_EQ(Text(brake.Force().text), test.force);
        EXPECT_EQ(Text(brake.Max().text), "100");
        auto* validator =
            dynamic_cast<wxIntegerValidator<unsigned char>*>(brake.Force().text->GetValidator());
        ASSERT_NE(validator, nullptr);
        unsigned char low = 1, high = 0;
        validator->GetRange(low, high);
        EXPECT_EQ(low, 0);
        EXPECT_EQ(high, test.limit);
        EXPECT_TRUE(Writes().empty());
    }
}

// Each set's page opens on the load-cell type chosen for it last, kept in the user's
// configuration file.
class LoadcellMemoryTest : public PedalTabNumbersTest {
public:
    LoadcellMemoryTest() : m_file(wxFileName::CreateTempFileName("brenvik-config")) {
        UseConfigFile();
    }
    ~LoadcellMemoryTest() override {
        DestroyFrame(frame);
        delete wxConfigBase::Set(nullptr);
        wxRemoveFile(m_file);
    }
    LoadcellMemoryTest(const LoadcellMemoryTest&) = delete;
    LoadcellMemoryTest& operator=(const LoadcellMemoryTest&) = delete;

protected:
    // A configuration object made afresh over the file, as the program's next run makes it.
    void UseConfigFile() {
        delete wxConfigBase::Set(new wxFileConfig(wxEmptyString, wxEmptyString, m_file,
                                                  wxEmptyString, wxCONFIG_USE_LOCAL_FILE));
    }

    // The window closed, the configuration read again from its file and the pages built anew.
    std::vector<Page*> ReopenPages(std::size_t count) {
        DestroyFrame(frame);
        UseConfigFile();
        std::vector<Page*> pages;
        for (std::size_t position = 1; position <= count; ++position)
            pages.push_back(OpenPage(position));
        return pages;
    }

    wxString m_file;
};

TEST_F(LoadcellMemoryTest, ASetOpensOnTheTypeChosenLast) {
    AddPedalSet(L"PX7");
    Page* page = OpenSelectedPage();
    EXPECT_EQ(page->Tab(Brake()).LoadcellChoice()->GetStringSelection(), "200kg");
    Choose(page->Tab(Brake()).LoadcellChoice(), k100kg);

    page = ReopenPages(1).front();
    EXPECT_EQ(page->Tab(Brake()).LoadcellChoice()->GetStringSelection(), "100kg");
    // The force is counted in the remembered cell's steps: 100 x 481 counts on 100kg.
    EXPECT_EQ(Text(page->Tab(Brake()).Force().text), "49");
    std::ifstream file(m_file.utf8_string());
    const std::string kept((std::istreambuf_iterator<char>(file)),
                           std::istreambuf_iterator<char>());
    EXPECT_NE(kept.find("100kg"), std::string::npos) << kept;
}

TEST_F(LoadcellMemoryTest, SetsOfOtherProductsKeepTheirOwnTypes) {
    AddPedalSet(L"PX7");
    AddPedalSet(L"PX9", {}, kVidPid22D0);
    std::vector<Page*> pages = {OpenPage(1), OpenPage(2)};
    Choose(pages[0]->Tab(Brake()).LoadcellChoice(), k150kg);
    Choose(pages[1]->Tab(Brake()).LoadcellChoice(), k100kg);

    pages = ReopenPages(2);
    EXPECT_EQ(pages[0]->Tab(Brake()).LoadcellChoice()->GetStringSelection(), "150kg");
    EXPECT_EQ(pages[1]->Tab(Brake()).LoadcellChoice()->GetStringSelection(), "100kg");
}

#ifdef __WXGTK__
// Two sets of one product, known apart by their serial numbers as the kernel reports them; a
// third of the product without one is known by the product alone.
TEST_F(LoadcellMemoryTest, SetsOfOneProductWithTheirOwnSerialsKeepTheirOwnTypes) {
    const wxString root = wxFileName::CreateTempFileName("brenvik-sys");
    wxRemoveFile(root);
    struct Set {
        const char* serial; // nullptr: the set reports none
        int chosen;
    };
    const Set sets[] = {{"A1B2", k100kg}, {"C3D4", k150kg}, {nullptr, k200kg}};
    std::vector<std::string> folders;
    for (std::size_t i = 0; i < std::size(sets); ++i) {
        const int controller = AddPedalSet(L"PX7");
        if (sets[i].serial == nullptr)
            continue;
        const std::string folder = root.utf8_string() + "/event" + std::to_string(i);
        ASSERT_TRUE(wxFileName::Mkdir(folder + "/device", wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
        std::ofstream(folder + "/device/uniq") << sets[i].serial << "\n";
        script->SetPath(controller, L"/dev/input/event" + std::to_wstring(i));
        script->SetSysPath(controller, folder);
        folders.push_back(folder);
    }
    std::vector<Page*> pages;
    for (std::size_t i = 0; i < std::size(sets); ++i)
        pages.push_back(OpenPage(i + 1));
    // The set without a serial number first: it is known by the product, which the others are
    // not.
    for (std::size_t i : {std::size_t{2}, std::size_t{0}, std::size_t{1}})
        Choose(pages[i]->Tab(Brake()).LoadcellChoice(), sets[i].chosen);

    pages = ReopenPages(std::size(sets));
    for (std::size_t i = 0; i < std::size(sets); ++i)
        EXPECT_EQ(pages[i]->Tab(Brake()).LoadcellChoice()->GetSelection(), sets[i].chosen) << i;
    wxFileName::Rmdir(root, wxPATH_RMDIR_RECURSIVE);
}
#endif

// Each point field's share of travel beside it, the force's share of its cell's limit; typed
// values show theirs as they are typed.
TEST_F(PedalTabNumbersTest, FieldsShowTheirShares) {
    struct Case {
        const char* what;
        std::vector<Action> actions;
        const Pedal& pedal;
        RowOf row;
        const char* share;
    };
    const Case cases[] = {
        {"throttle Bottom 10 of 255", {}, Throttle(), &PedalTab::Bottom, "= 3.9 %"},
        {"throttle Top 0", {}, Throttle(), &PedalTab::Top, "= 0.0 %"},
        {"clutch Top 3", {}, Clutch(), &PedalTab::Top, "= 1.2 %"},
        {"brake force 100 of 136 kg", {}, Brake(), &PedalTab::Force, "= 73.5 %"},
        {"brake force 49 of 68 kg", {ChooseCell(k100kg)}, Brake(), &PedalTab::Force, "= 72.1 %"},
        {"typed Bottom 51",
         {Type(FieldOf(Throttle(), &PedalTab::Bottom), "51")},
         Throttle(),
         &PedalTab::Bottom,
         "= 20.0 %"},
        // Last: it writes the set.
        {"a step up from 10",
         {PressOf(PlusOf(Throttle(), &PedalTab::Bottom))},
         Throttle(),
         &PedalTab::Bottom,
         "= 4.3 %"},
    };
    AddPedalSet(L"PX7");
    Page* page = OpenSelectedPage();
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        Hold(page);
        Choose(page->Tab(Brake()).LoadcellChoice(), k200kg);
        for (const Action& action : test.actions)
            Do(page, action);
        const PedalTab::Row& row = (page->Tab(test.pedal).*test.row)();
        ASSERT_NE(row.share, nullptr);
        EXPECT_EQ(row.share->GetLabel(), test.share);
    }
}

// A read of the set keeps what was typed on a pedal with unwritten raw values: the shares beside
// the fields follow the typed texts, not what the read showed for a moment.
TEST_F(PedalTabNumbersTest, TypedValuesKeptThroughAReadKeepTheirShares) {
    AddPedalSet(L"PX7");
    Page* page = OpenSelectedPage();
    Do(page, Type(FieldOf(Throttle(), &PedalTab::Min), "3000"));
    Do(page, Type(FieldOf(Throttle(), &PedalTab::Bottom), "51"));
    page->ReadSetAgain();
    EXPECT_EQ(Text(page->Tab(Throttle()).Bottom().text), "51");
    EXPECT_EQ(page->Tab(Throttle()).Bottom().share->GetLabel(), "= 20.0 %");
}

// The live position as a share of travel with its count; on the brake with the force it stands
// for under the chosen cell.
TEST_F(PedalTabNumbersTest, PositionShowsItsShareCountAndForce) {
    struct Case {
        LONG position;
        int type;
        const char* throttle;
        const char* brake;
    };
    const Case cases[] = {
        {0, k200kg, "0.0 % (0)", "0.0 % (0) \u2013 0 kg"},
        {32768, k200kg, "50.0 % (32768)", "50.0 % (32768) \u2013 68 kg"},
        {32768, k100kg, "50.0 % (32768)", "50.0 % (32768) \u2013 34 kg"},
        {65535, k150kg, "100.0 % (65535)", "100.0 % (65535) \u2013 102 kg"},
        {6553, k200kg, "10.0 % (6553)", "10.0 % (6553) \u2013 13 kg"},
    };
    const int controller = AddPedalSet(L"PX7");
    Page* page = OpenSelectedPage();
    for (const Case& test : cases) {
        SCOPED_TRACE(test.position);
        Choose(page->Tab(Brake()).LoadcellChoice(), test.type);
        // The brake's axis (Ry) and the throttle's (Rz).
        script->SetState(controller, 0, test.position, test.position);
        ASSERT_TRUE(thread.pollOnce());
        ASSERT_TRUE(PumpUntil(
            [&] { return page->Tab(Throttle()).AxisSlider()->GetValue() == test.position; }));
        EXPECT_EQ(page->Tab(Throttle()).PositionText()->Text(), test.throttle);
        EXPECT_EQ(page->Tab(Brake()).PositionText()->Text(), wxString::FromUTF8(test.brake));
    }
}

// Every setting and button of a pedal tab says what it does; the dead zones keep their own
// words. The live slider takes no Tab stop.
TEST_F(PedalTabNumbersTest, EverySettingSaysWhatItDoesAndTheSliderTakesNoTabStop) {
    AddPedalSet(L"PX7");
    Page* page = OpenSelectedPage();
    for (const Pedal& pedal : Pedal::All()) {
        SCOPED_TRACE(pedal.name);
        PedalTab& tab = page->Tab(pedal);
        std::vector<wxWindow*> controls = tab.SetControls();
        for (wxTextCtrl* field : FieldsOf(tab))
            controls.push_back(field);
        for (wxWindow* control : controls) {
            const wxString tip = control->GetToolTipText();
            SCOPED_TRACE(control->GetName() + " " + control->GetLabel());
            if (control == tab.Bottom().text)
                EXPECT_EQ(tip, "points from bottom");
            else if (control == tab.Top().text && pedal.topEnd == calibration::PointEnd::Top)
                EXPECT_EQ(tip, "points from top");
            else
                EXPECT_TRUE(tip.EndsWith(".") && tip.Find(' ') != wxNOT_FOUND) << tip;
        }
        EXPECT_FALSE(tab.AxisSlider()->AcceptsFocusFromKeyboard());
        EXPECT_FALSE(tab.PositionText()->AcceptsFocusFromKeyboard());
    }
}

#ifdef __WXGTK__
// What GTK's Tab and Alt keys reach on a pedal tab: the slider is not in the focus chain, and
// each group's mnemonic leads to its first control, the load cell's to its choice.
TEST_F(PedalTabNumbersTest, TabAndMnemonicsReachTheControlsOnGtk) {
    AddPedalSet(L"PX7");
    Page* page = OpenSelectedPage();
    for (const Pedal& pedal : Pedal::All()) {
        SCOPED_TRACE(pedal.name);
        PedalTab& tab = page->Tab(pedal);
        page->SettingsPages()->ChangeSelection(pedal.Index());
        PumpFor(100);

        // The chain GTK's Tab follows, as the toolkit sets it (through the same call, which
        // GTK 3 marks as going away in GTK 4).
        GList* chain = nullptr;
        G_GNUC_BEGIN_IGNORE_DEPRECATIONS
        ASSERT_TRUE(gtk_container_get_focus_chain(GTK_CONTAINER(tab.GetHandle()), &chain));
        G_GNUC_END_IGNORE_DEPRECATIONS
        std::vector<GtkWidget*> stops;
        for (GList* item = chain; item != nullptr; item = item->next)
            stops.push_back(static_cast<GtkWidget*>(item->data));
        g_list_free(chain);
        EXPECT_THAT(stops, ::testing::Not(::testing::Contains(tab.AxisSlider()->GetHandle())));
        EXPECT_THAT(stops, ::testing::Not(::testing::Contains(tab.PositionText()->GetHandle())));
        EXPECT_THAT(stops, ::testing::Contains(tab.RawCheck()->GetHandle()));
        EXPECT_THAT(stops, ::testing::Contains(tab.Bottom().minus->GetHandle()));

        struct Mnemonic {
            GtkWidget* label;
            guint key;
            wxWindow* reaches;
        };
        std::vector<Mnemonic> mnemonics;
        for (wxWindow* child : tab.GetChildren())
            if (auto* box = dynamic_cast<wxStaticBox*>(child))
                mnemonics.push_back({gtk_frame_get_label_widget(GTK_FRAME(box->GetHandle())),
                                     box->GetLabel() == "Raw &settings" ? guint{GDK_KEY_s}
                                     : box->GetLabel() == "A&xis"       ? guint{GDK_KEY_x}
                                                                        : guint{GDK_KEY_z},
                                     box->GetLabel() == "Raw &settings"
                                         ? static_cast<wxWindow*>(tab.Min().minus)
                                     : box->GetLabel() == "A&xis"
                                         ? static_cast<wxWindow*>(tab.Curves().InvertCheck())
                                         : static_cast<wxWindow*>(tab.Bottom().minus)});
        ASSERT_EQ(mnemonics.size(), 3u);
        // The curve's label reaches its choice.
        for (wxWindow* child : tab.GetChildren())
            if (child->GetLabel() == "Response &curve")
                mnemonics.push_back({child->GetHandle(), GDK_KEY_c, tab.Curves().PresetChoice()});
        ASSERT_EQ(mnemonics.size(), 4u);
        if (tab.LoadcellLabel() != nullptr)
            mnemonics.push_back(
                {tab.LoadcellLabel()->GetHandle(), GDK_KEY_l, tab.LoadcellChoice()});
        for (const Mnemonic& mnemonic : mnemonics) {
            ASSERT_TRUE(GTK_IS_LABEL(mnemonic.label));
            EXPECT_EQ(gtk_label_get_mnemonic_keyval(GTK_LABEL(mnemonic.label)), mnemonic.key);
            EXPECT_EQ(gtk_label_get_mnemonic_widget(GTK_LABEL(mnemonic.label)),
                      mnemonic.reaches->GetHandle())
                << gtk_label_get_text(GTK_LABEL(mnemonic.label));
        }
    }
}
#endif

} // namespace
