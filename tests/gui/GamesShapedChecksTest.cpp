// The Games tab's checks while a shaped set runs beside the set: both sets' listings by SDL,
// with udev and by SDL's own guess, and which program has which set open, Wine's device host
// among them.
#include "support/AccessibleName.h"
#include "support/FakePedalShaper.h"
#include "support/KernelSetPageFixture.h"
#include "ui/GamesTab.h"
#include "ui/ShapedSetControls.h"

#include <wx/notebook.h>
#include <wx/stattext.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Page = PedalSetTemplatePanel;

constexpr const char* kShapedNode = "/dev/input/event6";
constexpr const char* kWithoutUdev =
    "Without udev (in Flatpak, and with SDL 2.28 or older in any container), SDL ";

// The model kernel holds the shaped set at event6, as uinput makes it: X, Y and Z and two
// joystick buttons, marked a game controller by udev. The shaper hands out its node.
class GamesShapedChecksTest : public KernelSetPageTest {
public:
    // The pages stop their shaping as they go: before the shaper does.
    ~GamesShapedChecksTest() override { DestroyFrame(frame); }
    GamesShapedChecksTest(const GamesShapedChecksTest&) = delete;
    GamesShapedChecksTest& operator=(const GamesShapedChecksTest&) = delete;

protected:
    GamesShapedChecksTest() {
        kernel->Change([](FakeEvdevSystem& k) {
            FakeController shaped;
            shaped.event = "event6";
            shaped.product = 0x22DF;
            shaped.name = "PX7 (shaped)";
            shaped.abs = {0x00, 0x01, 0x02};
            shaped.keys = {0x120, 0x121};
            k.Plug(shaped);
            k.UdevDone("event6");
        });
        shaper.shapedNode = kShapedNode;
    }

    // The set's page with the shaper, its Games tab showing.
    GamesTab* OpenGamesTab() {
        page = OpenSelectedPage();
        page->UseShaper(&shaper);
        page->Pages()->SetSelection(2);
        wxTheApp->ProcessPendingEvents();
        return &page->Games();
    }
    void Shape(bool on) { Tick(page->ShapedSet()->ShapedCheck(), on); }

    static std::vector<std::string> CheckTexts(const GamesTab* tab) {
        std::vector<std::string> texts;
        for (const wxStaticText* text : tab->m_checkTexts)
            texts.push_back(text->GetLabel().utf8_string());
        return texts;
    }
    // Polls (the tab follows the shaped set as it shows a poll) until the checks hold `text`;
    // its mark then.
    std::optional<games::Mark> WaitForCheck(const GamesTab* tab, const std::string& text) {
        std::optional<games::Mark> mark;
        PumpUntil([&] {
            thread.pollOnce();
            const auto texts = CheckTexts(tab);
            const auto found = std::find(texts.begin(), texts.end(), text);
            if (found == texts.end() || tab->Checks().size() != texts.size())
                return false;
            mark = tab->Checks()[static_cast<std::size_t>(found - texts.begin())].mark;
            return true;
        });
        return mark;
    }

    FakePedalShaper shaper;
    Page* page = nullptr;
};

TEST_F(GamesShapedChecksTest, WhileTheShapedSetRunsTheChecksCoverBothSets) {
    GamesTab* tab = OpenGamesTab();
    const std::string accelerometer =
        kWithoutUdev +
        std::string("takes the pedal set for an accelerometer and does not list it.");
    ASSERT_EQ(WaitForCheck(tab, accelerometer), games::Mark::Warning);
    EXPECT_EQ(CheckTexts(tab).size(), 6u) << "no shaped set yet";

    Shape(true);
    const std::string silent = "udev marks the pedal set as a game controller, so SDL lists it, "
                               "but it sends games nothing while the shaped set runs.";
    ASSERT_EQ(WaitForCheck(tab, silent), games::Mark::Good);
    const std::string notKept = "The calibration is not kept on this computer; the pedal set "
                                "loses it when it is plugged in again.";
    const std::vector<std::string> expected = {
        silent,
        accelerometer,
        "udev marks the shaped set as a game controller, so SDL lists it.",
        kWithoutUdev + std::string("takes the shaped set for a game controller and lists it."),
        "You can read and calibrate the pedal set.",
        "The kernel does not filter the pedals.",
        notKept,
        "No other program has the pedal set or the shaped set open."};
    EXPECT_EQ(CheckTexts(tab), expected);
    // The pedal set's guess matters no more while games read the shaped set.
    EXPECT_EQ(tab->Checks()[1].mark, games::Mark::Good);
    // Each check's one text is what a screen reader reads.
    for (wxStaticText* text : tab->m_checkTexts)
        EXPECT_EQ(AccessibleNameOf(text), text->GetLabel().utf8_string());

    // udev has not handled a shaped set made again yet.
    kernel->Change([](FakeEvdevSystem& k) { k.SetUdevRecord("event6", "E:ID_INPUT=1"); });
    EXPECT_EQ(WaitForCheck(tab, "udev does not mark the shaped set as a game controller, so SDL "
                                "does not list it."),
              games::Mark::Problem);
    // Opening the shaped set is an open every program's holders are looked for again after:
    // its capabilities, which never change, are read once.
    int opens = 0;
    kernel->Change([&](FakeEvdevSystem& k) { opens = k.OpensOf("event6"); });
    EXPECT_EQ(opens, 1);

    Shape(false);
    EXPECT_EQ(WaitForCheck(tab, "No other program has the pedal set open."), games::Mark::Good);
    EXPECT_EQ(CheckTexts(tab).size(), 6u);
    EXPECT_EQ(WaitForCheck(tab, accelerometer), games::Mark::Warning);
}

TEST_F(GamesShapedChecksTest, EachProgramIsToldWithTheSetsItHasOpen) {
    kernel->Change([](FakeEvdevSystem& k) {
        k.AddProcess(4343, "etr", 9000, {"/dev/input/event5", kShapedNode});
        k.AddProcess(4444, "supertuxkart", 9000, {kShapedNode});
        k.AddProcess(4545, "evtest", 9000, {"/dev/input/event5"});
    });
    GamesTab* tab = OpenGamesTab();
    Shape(true);
    EXPECT_EQ(WaitForCheck(tab, "etr (process 4343) has both the pedal set and the shaped set "
                                "open: it may read the pedal set, which sends nothing while the "
                                "shaped set runs."),
              games::Mark::Warning);
    EXPECT_EQ(WaitForCheck(tab, "supertuxkart (process 4444) has the shaped set open."),
              games::Mark::Good);
    EXPECT_EQ(WaitForCheck(tab, "evtest (process 4545) has the pedal set open, not the shaped "
                                "set: it reads nothing while the shaped set runs."),
              games::Mark::Warning);
    EXPECT_EQ(CheckTexts(tab).size(), 10u) << "one line for each program";

    // etr closes the silent set.
    kernel->Change([](FakeEvdevSystem& k) { k.CloseIn(4343, "/dev/input/event5"); });
    EXPECT_EQ(WaitForCheck(tab, "etr (process 4343) has the shaped set open."), games::Mark::Good);
}

// Wine's device host keeps the set it opened until every Wine program has ended: a calibration
// of the set reaches Wine games only after that, while the shaped set's values reach them live.
TEST_F(GamesShapedChecksTest, WineHoldingTheSetOrTheShapedSet) {
    kernel->Change([](FakeEvdevSystem& k) {
        k.AddProcess(5151, "winedevice.exe", 10000, {"/dev/input/event5"}); // 100 s after boot
    });
    GamesTab* tab = OpenGamesTab();
    EXPECT_EQ(WaitForCheck(tab, "Wine (winedevice.exe, process 5151) has the pedal set open for "
                                "its whole session: a new calibration reaches Wine and Proton "
                                "games only once every Wine program has ended (wineserver -k)."),
              games::Mark::Good);
    // A calibration written 150 s after boot: once said, for the Wine session.
    PressAndHandle(page->Tab(Throttle()).Min().plus);
    const std::string oldLimits = "Wine (winedevice.exe, process 5151) read the old limits when "
                                  "it opened the pedal set; Wine and Proton games get the new "
                                  "calibration once every Wine program has ended (wineserver -k).";
    EXPECT_EQ(WaitForCheck(tab, oldLimits), games::Mark::Warning);
    const auto texts = CheckTexts(tab);
    EXPECT_EQ(std::count_if(texts.begin(), texts.end(),
                            [](const std::string& text) {
                                return text.find("wineserver -k") != std::string::npos;
                            }),
              1);

    // The Wine session ends; one started after the shaped set holds the shaped set only.
    Shape(true);
    kernel->Change([](FakeEvdevSystem& k) {
        k.EndProcess(5151);
        k.AddProcess(5252, "winedevice.exe", 16000, {kShapedNode});
    });
    EXPECT_EQ(WaitForCheck(tab, "Wine (winedevice.exe, process 5252) has the shaped set open: it "
                                "reads the shaped values live, so nothing needs restarting after "
                                "a calibration."),
              games::Mark::Good);
    // A write after that Wine session started asks for no restart: the shaped set's limits
    // stay, its values follow the calibration.
    kernel->Change([](FakeEvdevSystem& k) { k.SetUptime(200.0); });
    PressAndHandle(page->Tab(Throttle()).Min().plus);
    thread.pollOnce();
    wxTheApp->ProcessPendingEvents();
    for (const std::string& text : CheckTexts(tab))
        EXPECT_EQ(text.find("wineserver -k"), std::string::npos) << text;
}

} // namespace
