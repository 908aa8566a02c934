// The Games tab's "Shaped pedal set for games" over a set the kernel reports, with a shaper that
// does as the contract says: off until ticked; ticked, the set is shaped with what it holds and
// the pedals' curves, and again after every write, curve change and replug; unticked or gone,
// the shaping stops; a refusal leaves the box unticked and says why.
#include "support/FakePedalShaper.h"
#include "support/KernelSetPageFixture.h"
#include "ui/CurveControls.h"
#include "ui/SettingsTab.h"
#include "ui/ShapedSetControls.h"

#include <wx/stattext.h>

#include <string>

namespace {

wxCheckBox* CombinedOf(const PedalSetTemplatePanel* page) {
    auto* settings = dynamic_cast<SettingsTab*>(page->SettingsPage());
    return settings != nullptr ? settings->CombinedCheck() : nullptr;
}

using Page = PedalSetTemplatePanel;
using response_curve::Preset;

constexpr std::size_t kThrottleAxis = 2;
constexpr pedal_set::AxisCalibration kWhole{0, 32767, 65535};
constexpr int kProgressive = 1;

class ShapedSetTest : public KernelSetPageTest {
public:
    // The pages stop their shaping as they go: before the shaper does.
    ~ShapedSetTest() override { DestroyFrame(frame); }
    ShapedSetTest(const ShapedSetTest&) = delete;
    ShapedSetTest& operator=(const ShapedSetTest&) = delete;

protected:
    ShapedSetTest() = default;

    // The set's page built, with the shaper.
    Page* OpenShapedPage() {
        Page* page = OpenSelectedPage();
        page->UseShaper(&shaper);
        return page;
    }
    static std::string Label(const wxStaticText* text) { return text->GetLabel().utf8_string(); }

    FakePedalShaper shaper;
};

TEST_F(ShapedSetTest, TickedTheSetIsShapedWithWhatItHoldsAndItsCurves) {
    Page* page = OpenShapedPage();
    ShapedSetControls* shaped = page->ShapedSet();
    ASSERT_NE(shaped, nullptr);
    EXPECT_FALSE(shaped->ShapedCheck()->GetValue());
    EXPECT_TRUE(shaped->ShapedCheck()->IsEnabled());
    EXPECT_FALSE(shaped->ShapedCheck()->GetToolTipText().empty());
    EXPECT_TRUE(shaper.shapes.empty());

    Choose(page->Tab(Throttle()).Curves().PresetChoice(), kProgressive);
    EXPECT_TRUE(shaper.shapes.empty()); // not ticked: nothing is shaped
    Tick(shaped->ShapedCheck(), true);
    ASSERT_EQ(shaper.shapes.size(), 1u);
    const FakePedalShaper::ShapeCall& first = shaper.shapes.back();
    EXPECT_FALSE(first.update);
    EXPECT_EQ(first.target.node, "/dev/input/event5");
    EXPECT_EQ(first.target.name, "PX7");
    EXPECT_EQ(first.target.vendor, 0x1DD2);
    EXPECT_EQ(first.target.product, 0x22D0);
    EXPECT_NE(first.target.key.find("PX7"), std::string::npos) << first.target.key;
    EXPECT_EQ(first.calibration, (pedal_set::SetCalibration{kWhole, kWhole, kWhole}));
    EXPECT_EQ(first.settings.curves[kThrottleAxis].preset, Preset::Progressive);
    EXPECT_EQ(first.settings.curves[0].preset, Preset::Linear);
    EXPECT_FALSE(first.settings.combined);
    EXPECT_TRUE(shaped->IsShaping());
    EXPECT_NE(Label(shaped->CurvesText()).find("Throttle Progressive"), std::string::npos)
        << Label(shaped->CurvesText());
    EXPECT_TRUE(Label(shaped->ProblemText()).empty());
    // The Games tab's row of what games read names the curve.
    EXPECT_NE(wxWindow::FindWindowByLabel("Games (shaped: Progressive)", &page->Games()), nullptr);
    EXPECT_EQ(wxWindow::FindWindowByLabel("Games (SDL)", &page->Games()), nullptr);
    Tick(shaped->ShapedCheck(), false);
    EXPECT_EQ(wxWindow::FindWindowByLabel("Games (shaped: Progressive)", &page->Games()), nullptr);
    EXPECT_NE(wxWindow::FindWindowByLabel("Games (SDL)", &page->Games()), nullptr);
}

// Each change reaches the running shaping as an update: the virtual set stays.
TEST_F(ShapedSetTest, WritesCurveChangesAndReplugsUpdateTheShapedSet) {
    Page* page = OpenShapedPage();
    Tick(page->ShapedSet()->ShapedCheck(), true);
    ASSERT_EQ(shaper.shapes.size(), 1u);

    // A write the set took: the calibration as written.
    Press(page->Tab(Throttle()).Max().minus);
    ASSERT_GE(shaper.shapes.size(), 2u);
    EXPECT_TRUE(shaper.shapes.back().update);
    EXPECT_EQ(shaper.shapes.back().calibration[kThrottleAxis],
              (pedal_set::AxisCalibration{0, 32767, 65534}));
    EXPECT_EQ(shaper.shapes.back().calibration[kThrottleAxis],
              page->Tab(Throttle()).WrittenCalibration());

    // A curve changed, inverted, and the combined axis.
    std::size_t before = shaper.shapes.size();
    Choose(page->Tab(Brake()).Curves().PresetChoice(), kProgressive);
    ASSERT_EQ(shaper.shapes.size(), before + 1);
    EXPECT_EQ(shaper.shapes.back().settings.curves[1].preset, Preset::Progressive);
    Tick(page->Tab(Brake()).Curves().InvertCheck(), true);
    EXPECT_TRUE(shaper.shapes.back().settings.curves[1].invert);
    Tick(CombinedOf(page), true);
    EXPECT_TRUE(shaper.shapes.back().settings.combined);
    EXPECT_TRUE(shaper.shapes.back().update);

    // Out and back: the shaping follows the node.
    page->SetUnplugged(true);
    EXPECT_EQ(shaper.shapes.back().target.node, "");
    page->SetUnplugged(false);
    EXPECT_EQ(shaper.shapes.back().target.node, "/dev/input/event5");
    EXPECT_TRUE(shaper.shapes.back().update);
    EXPECT_TRUE(shaper.stops.empty());
}

TEST_F(ShapedSetTest, UntickedOrGoneTheShapingStops) {
    Page* page = OpenShapedPage();
    Tick(page->ShapedSet()->ShapedCheck(), true);
    const std::string key = shaper.shapes.back().target.key;
    Tick(page->ShapedSet()->ShapedCheck(), false);
    EXPECT_EQ(shaper.stops, std::vector<std::string>{key});
    EXPECT_FALSE(shaper.IsShaping(key));
    EXPECT_TRUE(Label(page->ShapedSet()->CurvesText()).empty());
    // Unticked, changes shape nothing.
    const std::size_t shapes = shaper.shapes.size();
    Press(page->Tab(Throttle()).Max().minus);
    Choose(page->Tab(Brake()).Curves().PresetChoice(), kProgressive);
    EXPECT_EQ(shaper.shapes.size(), shapes);

    Tick(page->ShapedSet()->ShapedCheck(), true);
    EXPECT_TRUE(shaper.IsShaping(key));
    DestroyFrame(frame);
    EXPECT_FALSE(shaper.IsShaping(key));
    EXPECT_EQ(shaper.stops.size(), 2u);
}

TEST_F(ShapedSetTest, ARefusalLeavesTheBoxUntickedAndSaysWhyAndWhatToDo) {
    struct Case {
        const char* what;
        bool unavailable; // Unavailable's reason, else Shape's
        const char* reason;
        const char* advice;
    };
    const Case cases[] = {
        {"no access", true, "/dev/uinput: Permission denied", "group that owns /dev/uinput"},
        {"refused", false, "Cannot open /dev/uinput: Permission denied",
         "group that owns /dev/uinput"},
        {"other", false, "Too many shaped sets", "tick the box again"},
    };
    Page* page = OpenShapedPage();
    ShapedSetControls* shaped = page->ShapedSet();
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        (test.unavailable ? shaper.unavailable : shaper.refusal) = test.reason;
        Tick(shaped->ShapedCheck(), true);
        EXPECT_FALSE(shaped->ShapedCheck()->GetValue());
        EXPECT_FALSE(shaped->IsShaping());
        EXPECT_TRUE(shaper.running.empty());
        const std::string problem = Label(shaped->ProblemText());
        EXPECT_NE(problem.find(test.reason), std::string::npos) << problem;
        EXPECT_NE(problem.find(test.advice), std::string::npos) << problem;
        EXPECT_TRUE(shaped->ProblemText()->IsShown());
        // Nothing else breaks: the page still writes and draws.
        const std::size_t writes = Writes().size();
        Press(page->Tab(Throttle()).Max().minus);
        EXPECT_GT(Writes().size(), writes);
        shaper.unavailable.reset();
        shaper.refusal.reset();
    }
    // Put right, the problem goes.
    Tick(shaped->ShapedCheck(), true);
    EXPECT_TRUE(shaped->IsShaping());
    EXPECT_TRUE(Label(shaped->ProblemText()).empty());
    EXPECT_FALSE(shaped->ProblemText()->IsShown());
}

// A running shaping refused on an update stops, and the box says so.
TEST_F(ShapedSetTest, AnUpdateRefusedStopsTheShaping) {
    Page* page = OpenShapedPage();
    Tick(page->ShapedSet()->ShapedCheck(), true);
    shaper.refusal = "The shaped set went away";
    Choose(page->Tab(Brake()).Curves().PresetChoice(), kProgressive);
    EXPECT_FALSE(page->ShapedSet()->ShapedCheck()->GetValue());
    EXPECT_TRUE(shaper.running.empty());
    EXPECT_EQ(shaper.stops.size(), 1u);
}

TEST_F(ShapedSetTest, TheChoiceIsRememberedForTheSet) {
    Page* page = OpenShapedPage();
    Tick(page->ShapedSet()->ShapedCheck(), true);
    DestroyFrame(frame);
    shaper.shapes.clear();

    // Built again, in parts as the frame builds it, the shaper given at once: the set is shaped
    // once its calibration is read.
    page = OpenPage(1, Page::Building::InParts);
    page->UseShaper(&shaper);
    EXPECT_TRUE(shaper.shapes.empty());
    while (page->BuildNextPart()) {
    }
    EXPECT_TRUE(page->ShapedSet()->ShapedCheck()->GetValue());
    ASSERT_FALSE(shaper.shapes.empty());
    EXPECT_EQ(shaper.shapes.front().calibration,
              (pedal_set::SetCalibration{kWhole, kWhole, kWhole}));

    Tick(page->ShapedSet()->ShapedCheck(), false);
    DestroyFrame(frame);
    page = OpenShapedPage();
    EXPECT_FALSE(page->ShapedSet()->ShapedCheck()->GetValue());
}

// Without a shaper (none on this platform) the box is there but cannot be ticked.
TEST_F(ShapedSetTest, WithoutAShaperTheBoxIsDisabled) {
    Page* page = OpenSelectedPage();
    ASSERT_NE(page->ShapedSet(), nullptr);
    EXPECT_FALSE(page->ShapedSet()->ShapedCheck()->IsEnabled());
}

} // namespace
