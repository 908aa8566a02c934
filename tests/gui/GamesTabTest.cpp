// The Games tab over a scripted pedal set and, on Linux, a model of the kernel: the numbers as
// this program and as games read them, the checks under them, and that the tab reads the system
// only while it shows.
#include "ui/GamesTab.h"
#include "support/AccessibleName.h"
#include "support/PedalPageFixture.h"
#include "ui/LiveText.h"

#ifndef _WIN32
#include "support/KernelSetPageFixture.h"
#endif

#include <wx/notebook.h>
#include <wx/stattext.h>

#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace {

using Page = PedalSetTemplatePanel;

constexpr std::size_t kClutch = 0, kBrake = 1, kThrottle = 2;

std::string Label(const wxWindow* text) {
    return text == nullptr ? std::string("(none)") : text->GetLabel().utf8_string();
}

void ShowGamesTab(Page* page) {
    page->Pages()->SetSelection(2);
    wxTheApp->ProcessPendingEvents();
}

// Accessible names are the window system's: GTK's here.
#ifndef _WIN32
TEST_F(PedalPageTest, TheGamesTabNamesEveryNumberForAssistiveTools) {
    AddPedalSet(L"PX7");
    Page* page = OpenSelectedPage();
    const char* const pedals[] = {"Clutch", "Brake", "Throttle"};
    for (std::size_t axis = 0; axis < 3; ++axis) {
        const GamesTab::PedalTexts& texts = page->Games().m_texts[axis];
        const std::string pedal = pedals[axis];
        EXPECT_EQ(AccessibleNameOf(texts.raw), pedal + " raw");
        EXPECT_EQ(AccessibleNameOf(texts.program), pedal + " as this program reads it");
    }
}
#endif

// A set without a device of the kernel's (the simulated set, and every set on Windows, where
// games read DirectInput): no SDL row, no checks, and nothing read from the system.
TEST_F(PedalPageTest, WithoutAKernelDeviceTheTabShowsThisProgramsViewOnly) {
    const int controller = AddPedalSet(L"PX7");
    script->SetCalibration(controller, kThrottleObject, 1000, 2000, 5000);
    Page* page = OpenSelectedPage();
    ShowGamesTab(page);
    GamesTab* tab = &page->Games();
    EXPECT_FALSE(tab->HasSdlRow());
    EXPECT_EQ(tab->m_texts[kThrottle].games, nullptr);
    EXPECT_FALSE(tab->IsWatching());

    // Cooked, the raw count is the one the cooked value came from: 16384 under 1000/2000/5000
    // is 1500. Raw, the calibrated value is this program's cooking of the count.
    script->SetState(controller, 0, 0, 16384);
    thread.pollOnce();
    wxTheApp->ProcessPendingEvents();
    EXPECT_EQ(Label(tab->m_texts[kThrottle].raw), "1500");
    EXPECT_EQ(Label(tab->m_texts[kThrottle].program), "16384");

    Tick(page->Tab(Throttle()).RawCheck(), true);
    script->SetState(controller, 0, 0, 4000);
    thread.pollOnce();
    thread.pollOnce();
    wxTheApp->ProcessPendingEvents();
    EXPECT_EQ(Label(tab->m_texts[kThrottle].raw), "4000");
    // 32767 + (2000 * 32768 + 1500) / 3000 = 32767 + 21845.
    EXPECT_EQ(Label(tab->m_texts[kThrottle].program), "54612");
}

TEST_F(PedalPageTest, TheTabShowsNothingNewWhileAnotherTabShows) {
    const int controller = AddPedalSet(L"PX7");
    Page* page = OpenSelectedPage();
    GamesTab* tab = &page->Games();
    script->SetState(controller, 100, 200, 300);
    thread.pollOnce();
    wxTheApp->ProcessPendingEvents();
    EXPECT_EQ(Label(tab->m_texts[kBrake].program), "-") << "the Settings tab shows";
    ShowGamesTab(page);
    thread.pollOnce();
    wxTheApp->ProcessPendingEvents();
    EXPECT_EQ(Label(tab->m_texts[kBrake].program), "200");
    page->Pages()->SetSelection(0);
    script->SetState(controller, 100, 999, 300);
    thread.pollOnce();
    wxTheApp->ProcessPendingEvents();
    EXPECT_EQ(Label(tab->m_texts[kBrake].program), "200");
}

#ifndef _WIN32

// A pedal set at event5 of the model kernel, which udev has marked a game controller.
class GamesTabTest : public KernelSetPageTest {
protected:
    // Polls until `text` reads `expected` (the watch reads the kernel on its own thread).
    bool PollUntil(const std::function<std::string()>& text, const std::string& expected) {
        return PumpUntil([&] {
            thread.pollOnce();
            return text() == expected;
        });
    }

    std::vector<std::string> CheckTexts(GamesTab* tab) {
        std::vector<std::string> texts;
        for (const wxStaticText* text : tab->m_checkTexts)
            texts.push_back(Label(text));
        return texts;
    }

    bool ChecksInclude(GamesTab* tab, const std::string& text) {
        return PumpUntil([&] {
            const auto texts = CheckTexts(tab);
            return std::find(texts.begin(), texts.end(), text) != texts.end();
        });
    }
};

TEST_F(GamesTabTest, EachPedalAsTheKernelHasItThisProgramAndSdlGames) {
    Page* page = OpenSelectedPage();
    GamesTab* tab = &page->Games();
    ASSERT_TRUE(tab->HasSdlRow());
    EXPECT_EQ(AccessibleNameOf(tab->m_texts[kThrottle].games), "Throttle as games read it");
    EXPECT_EQ(AccessibleNameOf(tab->m_texts[kClutch].games), "Clutch as games read it");
    ShowGamesTab(page);
    ASSERT_TRUE(tab->IsWatching());

    // The throttle at 40000 between the kernel's limits 2570..65535: SDL reads 6190; the
    // brake beyond its maximum reads as the maximum; the clutch's centre does not matter to SDL.
    SetAxis(0x05, AbsInfo{40000, 2570, 65535, 0, 0, 0});
    SetAxis(0x04, AbsInfo{50000, 0, 48100, 0, 0, 0});
    SetAxis(0x03, AbsInfo{32768, 0, 65535, 0, 0, 0});
    script->SetState(controller, 111, 222, 333);
    // This program's view is what the set reported, the page's cooked value. Every label is
    // waited for together: a poll that reached some of them has not always reached the rest.
    const auto shown = [&] {
        std::string labels;
        for (const auto& [axis, kind] : {std::pair{kThrottle, &GamesTab::PedalTexts::raw},
                                         {kThrottle, &GamesTab::PedalTexts::games},
                                         {kBrake, &GamesTab::PedalTexts::raw},
                                         {kBrake, &GamesTab::PedalTexts::games},
                                         {kClutch, &GamesTab::PedalTexts::games},
                                         {kThrottle, &GamesTab::PedalTexts::program},
                                         {kBrake, &GamesTab::PedalTexts::program}})
            labels += Label(tab->m_texts[axis].*kind) + " ";
        return labels;
    };
    EXPECT_TRUE(PollUntil(shown, "40000 6190 50000 32767 0 333 222 ")) << shown();

    // Hidden, it stops reading the system; shown again, it reads it again.
    page->Pages()->SetSelection(0);
    EXPECT_FALSE(tab->IsWatching());
    SetAxis(0x05, AbsInfo{41000, 2570, 65535, 0, 0, 0});
    thread.pollOnce();
    wxTheApp->ProcessPendingEvents();
    EXPECT_EQ(Label(tab->m_texts[kThrottle].raw), "40000");
    ShowGamesTab(page);
    ASSERT_TRUE(PollUntil([&] { return Label(tab->m_texts[kThrottle].raw); }, "41000"));
}

TEST_F(GamesTabTest, ChecksFollowTheSystem) {
    kernel->Change([](FakeEvdevSystem& k) {
        k.NodeOf("event5").axes[0x05] = AbsInfo{0, 0, 65535, 255, 4095, 0};
    });
    Page* page = OpenSelectedPage();
    GamesTab* tab = &page->Games();
    ShowGamesTab(page);
    ASSERT_TRUE(PumpUntil([&] { return tab->m_checkTexts.size() == 6; }));
    const std::string filtered = "The kernel filters the throttle (fuzz or flat above 0): it "
                                 "holds back small moves before games see them.";
    // Rx, Ry and Rz without a button: a sensor to SDL's own guess.
    const std::string guessed = "Without udev (in Flatpak, and with SDL 2.28 or older in any "
                                "container), SDL takes the pedal set for an accelerometer and "
                                "does not list it.";
    const std::string notKept = "The calibration is not kept on this computer; the pedal set "
                                "loses it when it is plugged in again.";
    EXPECT_EQ(
        CheckTexts(tab),
        (std::vector<std::string>{"udev marks the pedal set as a game controller, so SDL lists it.",
                                  guessed, "You can read and calibrate the pedal set.", filtered,
                                  notKept, "No other program has the pedal set open."}));
    EXPECT_EQ(AccessibleNameOf(tab->m_checkTexts[2]), "You can read and calibrate the pedal set.");

    SetAxis(0x05, AbsInfo{0, 0, 65535, 0, 0, 0});
    EXPECT_TRUE(ChecksInclude(tab, "The kernel does not filter the pedals."));
    kernel->Change([](FakeEvdevSystem& k) { k.NodeOf("event5").writable = false; });
    EXPECT_TRUE(ChecksInclude(tab, "You can read the pedal set but not calibrate it."));
    kernel->Change([](FakeEvdevSystem& k) {
        k.SetUdevRecord("event5", "E:ID_INPUT=1\nE:ID_INPUT_ACCELEROMETER=1");
    });
    EXPECT_TRUE(ChecksInclude(tab, "udev marks the pedal set as an accelerometer, so SDL does not "
                                   "list it as a game controller."));
    kernel->Change([](FakeEvdevSystem& k) { k.SetUdevRunning(false); });
    EXPECT_TRUE(ChecksInclude(tab, "udev does not run, so SDL does not list the pedal set: games "
                                   "that read it through SDL do not see it."));
    EXPECT_EQ(tab->Checks()[0].mark, games::Mark::Problem);
}

// Processes that have the node open, this program left out; those that started before the page
// last wrote a calibration read the old limits.
TEST_F(GamesTabTest, ProgramsWithTheSetOpenAndWhetherTheyReadTheOldLimits) {
    kernel->Change([](FakeEvdevSystem& k) {
        k.AddProcess(4242, "supertuxkart", 10000, {"/dev/input/event5"}); // 100 s after boot
        k.AddProcess(kOwnPid, "brenvik", 9000, {"/dev/input/event5"});
        k.AddProcess(5000, "bash", 9500, {"/dev/null"});
    });
    Page* page = OpenSelectedPage();
    GamesTab* tab = &page->Games();
    ShowGamesTab(page);
    EXPECT_TRUE(ChecksInclude(tab, "supertuxkart (process 4242) has the pedal set open."));

    // The page writes a new calibration 150 s after boot; a program started since then reads it.
    PressAndHandle(page->Tab(Throttle()).Min().plus);
    kernel->Change(
        [](FakeEvdevSystem& k) { k.AddProcess(4343, "etr", 16000, {"/dev/input/event5"}); });
    EXPECT_TRUE(ChecksInclude(tab, "supertuxkart (process 4242) read the old limits when it opened "
                                   "the pedal set; it uses the new calibration once it opens the "
                                   "set again."));
    EXPECT_TRUE(ChecksInclude(tab, "etr (process 4343) has the pedal set open."));
    const auto texts = CheckTexts(tab);
    EXPECT_EQ(texts.size(), 7u) << "this program and programs without the node are left out";

    kernel->Change([](FakeEvdevSystem& k) {
        k.EndProcess(4242);
        k.EndProcess(4343);
    });
    EXPECT_TRUE(ChecksInclude(tab, "No other program has the pedal set open."));
}

#endif

} // namespace
