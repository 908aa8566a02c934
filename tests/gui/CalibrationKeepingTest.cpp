// Keeping a pedal set's calibration on this computer through the main frame: the header's
// status, File > Save's keeping and what the user is told, with a keeper that runs nothing.
#include "device/DIHandlerThread.h"
#include "support/AnswerQuestion.h"
#include "support/FakeKeeper.h"
#include "support/FrameActions.h"
#include "support/FrameDependencies.h"
#include "support/GuiTest.h"
#include "support/PageControls.h"
#include "ui/MainFrame.h"
#include "ui/MainMenuBar.h"
#include "ui/PedalSetTemplatePanel.h"

#include "keep/KeptCalibration.h"

#include <wx/log.h>
#include <wx/simplebook.h>
#include <wx/stattext.h>
#include <wx/testing.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const wxString kKept = "Kept on this computer";
const wxString kNotKept = wxString::FromUTF8("Not kept on this computer \u2013 File > Save");

// The calibration every scripted set starts with, in the device's axis order.
const pedal_set::SetCalibration kScriptedStart{
    {{0, 32767, 65535}, {0, 32767, 65535}, {0, 32767, 65535}}};

// Every message logged while it lives, notes included: the shared test log keeps only warnings
// and errors, and the keeping program's words are a note beside the message the user is shown.
class NoteLog : public wxLog {
public:
    NoteLog() : m_previous(wxLog::SetActiveTarget(this)) {}
    ~NoteLog() override { wxLog::SetActiveTarget(m_previous); }
    NoteLog(const NoteLog&) = delete;
    NoteLog& operator=(const NoteLog&) = delete;

    bool Contains(const std::string& message) {
        wxLog::FlushActive();
        return std::find(m_messages.begin(), m_messages.end(), message) != m_messages.end();
    }

protected:
    void DoLogRecord(wxLogLevel, const wxString& message, const wxLogRecordInfo&) override {
        m_messages.push_back(message.utf8_string());
    }

private:
    wxLog* m_previous;
    std::vector<std::string> m_messages;
};

class KeepingTest : public ScriptedDirectInputTest {
public:
    ~KeepingTest() override {
        DestroyFrame(frame);
        SetKeepingWaitLimit(std::chrono::milliseconds(0));
    }
    KeepingTest(const KeepingTest&) = delete;
    KeepingTest& operator=(const KeepingTest&) = delete;

protected:
    KeepingTest() = default;

    // A pedal set the kernel reports: it has an event node.
    int AddKernelSet(const std::wstring& name, DWORD vidPid = kVidPid22D0,
                     const std::wstring& node = L"/dev/input/event5") {
        return ::AddKernelSet(*script, name, vidPid, node);
    }

    void OpenFrame() {
        frame = new MainFrame(TestFrameDependencies(makeKeeper));
        frame->Show();
        ASSERT_TRUE(PumpUntil([this] { return !frame->GetDevicePages().empty(); }));
        // Every set's page, built a part per turn.
        ASSERT_TRUE(PumpUntil(
            [this] { return frame->GetShownPedalPage() != nullptr && frame->AllPagesBuilt(); }));
    }

    PedalSetTemplatePanel* Page(std::size_t position = 1) const {
        return static_cast<PedalSetTemplatePanel*>(frame->GetDevicePages().at(position).second);
    }

    // File > Save, then what its handler left to run.
    void Save() {
        auto* bar = static_cast<MainMenuBar*>(frame->GetMenuBar());
        bar->GetMenu(0)->SendEvent(bar->GetSaveItem()->GetId());
    }

    // Ends the keeping that runs and answers the message it leads to.
    Asked EndKeeping(CalibrationKeeper::Outcome outcome, int status,
                     const std::string& said = std::string()) {
        Asked asked;
        wxTEST_DIALOG(
            {
                keeper->End(outcome, status, said);
                wxTheApp->ProcessPendingEvents();
            },
            AnswerQuestion(asked, wxID_OK));
        return asked;
    }

    std::shared_ptr<FakeKeeper::Record> keeper = std::make_shared<FakeKeeper::Record>();
    // The keeper of each frame OpenFrame opens.
    KeeperMaker makeKeeper = FakeKeepers(keeper);
    MainFrame* frame = nullptr;
};

TEST_F(KeepingTest, TheHeaderSaysWhetherTheSetsCalibrationIsKept) {
    AddKernelSet(L"PX7 kept", kVidPid22D0, L"/dev/input/event5");
    AddKernelSet(L"PX7 other", kVidPid22D2, L"/dev/input/event6");
    script->AddController(L"PX7 simulated", kVidPid22D0); // no event node
    keeper->kept[0x22D0] = kScriptedStart;
    keeper->kept[0x22D2] = {{{0, 32767, 65535}, {0, 30000, 65535}, {0, 32767, 65535}}};
    OpenFrame();

    EXPECT_TRUE(Page(1)->KeptStatusText()->IsShown());
    EXPECT_EQ(Page(1)->KeptStatusText()->GetLabel(), kKept);
    EXPECT_TRUE(Page(2)->KeptStatusText()->IsShown());
    EXPECT_EQ(Page(2)->KeptStatusText()->GetLabel(), kNotKept) << "the brake's centre differs";
    EXPECT_FALSE(Page(3)->KeptStatusText()->IsShown()) << "a simulated set has nothing to keep";
    EXPECT_FALSE(Page(3)->CanKeepCalibration());

    // At the header's right.
    const wxRect header = Page(1)->HeaderPanel()->GetClientRect();
    const wxRect status = Page(1)->KeptStatusText()->GetRect();
    EXPECT_NEAR(status.GetRight(), header.GetRight(), 10);
    EXPECT_GT(status.GetLeft(), Page(1)->DeviceNameText()->GetRect().GetRight());

    // A write changes what the set holds: no longer what is kept.
    Page(1)->Tab(Throttle()).Min().text->SetValue("100");
    Page(1)->WriteCalibration();
    EXPECT_EQ(Page(1)->KeptStatusText()->GetLabel(), kNotKept);
    EXPECT_TRUE(keeper->requests.empty()) << "a write alone keeps nothing";
}

TEST_F(KeepingTest, WithoutAKeeperTheStatusIsNotShown) {
    makeKeeper = {}; // as on Windows, where the system keeps the calibration
    AddKernelSet(L"PX7");
    OpenFrame();

    EXPECT_FALSE(Page()->KeptStatusText()->IsShown());
    Save();
    wxTheApp->ProcessPendingEvents();
    EXPECT_EQ(script->Count(DiCall::SetCalibration), 3) << "Save still writes the page";
}

TEST_F(KeepingTest, SaveKeepsWhatTheSetHoldsAndSaysSoOnceKept) {
    AddKernelSet(L"PX7 Pedals");
    OpenFrame();
    PedalSetTemplatePanel* page = Page();
    EXPECT_EQ(page->KeptStatusText()->GetLabel(), kNotKept);
    page->Tab(Throttle()).Min().text->SetValue("1234");
    page->Tab(Clutch()).Center().text->SetValue("-5");

    Save();

    ASSERT_EQ(keeper->requests.size(), 1u);
    const FakeKeeper::Request& request = keeper->requests[0];
    EXPECT_EQ(request.vendor, 0x1DD2);
    EXPECT_EQ(request.product, 0x22D0);
    const pedal_set::SetCalibration expected{
        {{0, -5, 65535}, {0, 32767, 65535}, {1234, 32767, 65535}}};
    EXPECT_EQ(request.axes, expected) << "clutch, brake, throttle: what was just written";
    EXPECT_EQ(script->Calls(DiCall::SetCalibration).size(), 3u) << "written before it is kept";
    // The window stays live while the keeping runs, and a second Save starts no second one.
    PumpFor(20);
    Save();
    EXPECT_EQ(keeper->requests.size(), 1u);

    const Asked told = EndKeeping(CalibrationKeeper::Outcome::Kept, 0);
    EXPECT_EQ(told.message, "The calibration of PX7 Pedals is kept on this computer. Games "
                            "started from now on use it; a running game must reopen its "
                            "controllers.");
    EXPECT_EQ(told.caption, "Brenvik Control Panel");
    EXPECT_EQ(page->KeptStatusText()->GetLabel(), kKept);

    // Saving what is already kept asks nothing: no keeping, no message.
    Save();
    wxTheApp->ProcessPendingEvents();
    EXPECT_EQ(keeper->requests.size(), 1u);
    EXPECT_TRUE(keeper->running.empty());
}

TEST_F(KeepingTest, WhatTheUserIsToldWhenItIsNotKept) {
    struct Case {
        CalibrationKeeper::Outcome outcome;
        int status;
        const char* message;
        std::string said;
    } cases[] = {
        {CalibrationKeeper::Outcome::Dismissed, 126,
         "The calibration was not kept on this computer: it holds until PX7 Pedals is "
         "unplugged.",
         ""},
        {CalibrationKeeper::Outcome::NoPermission, 127,
         "The calibration could not be kept on this computer (no permission). It holds until "
         "PX7 Pedals is unplugged.",
         ""},
        {CalibrationKeeper::Outcome::Failed, 3,
         "The calibration could not be kept on this computer: the keeping program ended with "
         "status 3. It holds until PX7 Pedals is unplugged.",
         ""},
        // What failed and how, as the keeping program said it.
        {CalibrationKeeper::Outcome::Failed, 4,
         "The calibration could not be kept on this computer: the keeping program ended with "
         "status 4. It holds until PX7 Pedals is unplugged.\n\n"
         "/usr/bin/systemd-hwdb --usr update: exit status 1\n"
         "Failed to write database /usr/lib/udev/hwdb.bin: Read-only file system",
         "/usr/bin/systemd-hwdb --usr update: exit status 1\n"
         "Failed to write database /usr/lib/udev/hwdb.bin: Read-only file system"},
    };
    AddKernelSet(L"PX7 Pedals");
    OpenFrame();
    for (const Case& test : cases) {
        SCOPED_TRACE(test.status);
        NoteLog log;
        Save();
        ASSERT_EQ(keeper->running.size(), 1u);
        const Asked told = EndKeeping(test.outcome, test.status, test.said);
        EXPECT_EQ(told.message, test.message);
        EXPECT_EQ(told.caption, "Brenvik Control Panel");
        EXPECT_EQ(Page()->KeptStatusText()->GetLabel(), kNotKept);
        EXPECT_TRUE(keeper->kept.empty());
        // The program's log has the keeping program's own words.
        if (!test.said.empty()) {
            EXPECT_TRUE(log.Contains("The keeping program said: " + test.said));
        }
    }
    EXPECT_EQ(keeper->requests.size(), 4u) << "each Save after a failure tries again";
}

TEST_F(KeepingTest, KeptWhereUdevDoesNotAnswerAppliesAtTheNextPlug) {
    AddKernelSet(L"PX7 Pedals");
    OpenFrame();
    NoteLog log;
    Save();
    const std::string said = "/usr/bin/udevadm control --ping --timeout=3: exit status 1\n"
                             "udev does not answer: the calibration applies at the next plug";
    const Asked told = EndKeeping(CalibrationKeeper::Outcome::KeptNotApplied, 5, said);
    EXPECT_EQ(told.message, "The calibration is kept on this computer. It applies to PX7 Pedals "
                            "when it is next plugged in.");
    EXPECT_EQ(told.style & wxICON_MASK, wxICON_INFORMATION);
    EXPECT_EQ(Page()->KeptStatusText()->GetLabel(), kKept);
    EXPECT_TRUE(log.Contains("The keeping program said: " + said));
}

// A keeping that never ends (pkexec waiting on a prompt nobody answers, a hung program): the
// page stops waiting, says so, and File > Save keeps again. An end that comes after that only
// brings the header up to date.
TEST_F(KeepingTest, APageStopsWaitingForAKeepingThatDoesNotEnd) {
    SetKeepingWaitLimit(std::chrono::milliseconds(200));
    AddKernelSet(L"PX7 Pedals");
    OpenFrame();
    Save();
    ASSERT_EQ(keeper->running.size(), 1u);
    Save();
    EXPECT_EQ(keeper->requests.size(), 1u) << "still waiting: no second keeping";

    Asked asked;
    wxTEST_DIALOG(PumpUntil([&asked] { return !asked.message.empty(); }),
                  AnswerQuestion(asked, wxID_OK));
    EXPECT_EQ(asked.message, "The keeping did not finish in time: the program no longer waits "
                             "for it. The calibration holds until PX7 Pedals is unplugged; "
                             "File > Save tries to keep it again.");
    EXPECT_EQ(asked.style & wxICON_MASK, wxICON_WARNING);
    EXPECT_EQ(Page()->KeptStatusText()->GetLabel(), kNotKept);

    Save();
    ASSERT_EQ(keeper->requests.size(), 2u) << "File > Save keeps again";
    // The first keeping ends late, having kept: no message, the header says kept.
    keeper->End(CalibrationKeeper::Outcome::Kept, 0);
    wxTheApp->ProcessPendingEvents();
    EXPECT_EQ(Page()->KeptStatusText()->GetLabel(), kKept);
    // The second is still waited for, and told as usual.
    const Asked told = EndKeeping(CalibrationKeeper::Outcome::Kept, 0);
    EXPECT_EQ(told.message, "The calibration of PX7 Pedals is kept on this computer. Games "
                            "started from now on use it; a running game must reopen its "
                            "controllers.");
}

TEST_F(KeepingTest, SetsOfOneModelShareTheKeptCalibrationAndTheMessageSaysSo) {
    AddKernelSet(L"PX7 A", kVidPid22D0, L"/dev/input/event5");
    AddKernelSet(L"PX7 B", kVidPid22D0, L"/dev/input/event6");
    OpenFrame();

    Save();
    const Asked told = EndKeeping(CalibrationKeeper::Outcome::Kept, 0);
    EXPECT_EQ(told.message, "The calibration of PX7 A is kept on this computer. Games started "
                            "from now on use it; a running game must reopen its controllers. "
                            "Pedal sets of the same model share one kept calibration: all 2 "
                            "attached now use it.");
    // The other set holds the same calibration: its page shows it kept as well.
    EXPECT_EQ(Page(1)->KeptStatusText()->GetLabel(), kKept);
    EXPECT_EQ(Page(2)->KeptStatusText()->GetLabel(), kKept);
}

// A folder with a hardware database of its own, compiled by udev's own systemd-hwdb.
class ScratchDatabase {
public:
    ScratchDatabase() {
        std::string templ = (fs::temp_directory_path() / "kept-database-XXXXXX").string();
        m_root = ::mkdtemp(templ.data());
        fs::create_directories(Files());
        // The package's static entry is in every database: the kept one must win over it.
        fs::copy_file(BRENVIK_PEDALS_HWDB, Files() / "70-brenvik-pedals.hwdb");
    }
    ~ScratchDatabase() {
        std::error_code ignored;
        fs::remove_all(m_root, ignored);
    }
    ScratchDatabase(const ScratchDatabase&) = delete;
    ScratchDatabase& operator=(const ScratchDatabase&) = delete;

    fs::path Files() const { return m_root / "etc/udev/hwdb.d"; }
    std::string Compiled() const { return (m_root / "etc/udev/hwdb.bin").string(); }

    void Keep(std::uint16_t product, const pedal_set::SetCalibration& axes) const {
        std::ofstream(Files() / keep::KeptFileName(product))
            << keep::KeptFileText(keep::KeepRequest{product, axes});
    }
    bool Compile() const {
        const std::string command =
            "systemd-hwdb --root='" + m_root.string() + "' update --strict 2>&1";
        return std::system(command.c_str()) == 0 && fs::exists(Compiled());
    }

private:
    fs::path m_root;
};

// What the header says comes from the compiled database, where udev finds it at the next plug:
// a kept file that no database holds yet is not kept.
TEST_F(KeepingTest, TheStatusIsWhatTheCompiledDatabaseHolds) {
    const pedal_set::SetCalibration start{
        {{0, 32767, 65535}, {0, 32767, 65535}, {0, 32767, 65535}}};
    const pedal_set::SetCalibration other{
        {{0, 32767, 65535}, {0, 30000, 65535}, {0, 32767, 65535}}};
    struct Case {
        const char* what;
        bool compiledAfterTheFiles;
        const wxString status22D0;
        const wxString status22D2;
    } cases[] = {
        {"compiled", true, kKept, kNotKept},
        {"files written after the database was compiled", false, kNotKept, kNotKept},
    };
    AddKernelSet(L"PX7 kept", kVidPid22D0, L"/dev/input/event5");
    AddKernelSet(L"PX7 other", kVidPid22D2, L"/dev/input/event6");
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        ScratchDatabase database;
        if (!test.compiledAfterTheFiles) {
            ASSERT_TRUE(database.Compile());
        }
        database.Keep(0x22D0, start);
        database.Keep(0x22D2, other); // the brake's centre differs from what the set holds
        if (test.compiledAfterTheFiles) {
            ASSERT_TRUE(database.Compile());
        }
        const std::string path = database.Compiled();
        makeKeeper = [path] { return CreateSystemCalibrationKeeper(path); };
        OpenFrame();
        EXPECT_EQ(Page(1)->KeptStatusText()->GetLabel(), test.status22D0);
        EXPECT_EQ(Page(2)->KeptStatusText()->GetLabel(), test.status22D2);
        DestroyFrame(frame);
        frame = nullptr;
    }
}

// The page asks what is kept after every write, for each page of the product and for its Games
// tab: the compiled database is read once, and again only once it is compiled anew.
TEST_F(KeepingTest, TheCompiledDatabaseIsReadAgainOnlyOnceCompiledAnew) {
    ScratchDatabase database;
    database.Keep(0x22D0, kScriptedStart);
    ASSERT_TRUE(database.Compile());
    const std::string path = database.Compiled();
    makeKeeper = [path] { return CreateSystemCalibrationKeeper(path); };
    AddKernelSet(L"PX7 A", kVidPid22D0, L"/dev/input/event5");
    AddKernelSet(L"PX7 B", kVidPid22D0, L"/dev/input/event6");
    OpenFrame();
    EXPECT_EQ(Page(1)->KeptStatusText()->GetLabel(), kKept);

    const std::uint64_t before = KeptDatabaseReads();
    for (const char* min : {"100", "200", "300"}) {
        Page(1)->Tab(Throttle()).Min().text->SetValue(min);
        Page(1)->WriteCalibration();
    }
    PumpFor(300); // polls
    EXPECT_EQ(KeptDatabaseReads(), before) << "nothing new to read: writes and polls read none";
    EXPECT_EQ(Page(1)->KeptStatusText()->GetLabel(), kNotKept);
    EXPECT_EQ(Page(2)->KeptStatusText()->GetLabel(), kKept);

    // Compiled anew, holding what the first set holds now: the next write reads it once.
    const pedal_set::SetCalibration now{
        {{0, 32767, 65535}, {0, 32767, 65535}, {300, 32767, 65535}}};
    database.Keep(0x22D0, now);
    ASSERT_TRUE(database.Compile());
    Page(1)->WriteCalibration();
    EXPECT_EQ(KeptDatabaseReads(), before + 1);
    EXPECT_EQ(Page(1)->KeptStatusText()->GetLabel(), kKept);
    EXPECT_EQ(Page(2)->KeptStatusText()->GetLabel(), kNotKept);
}

TEST_F(KeepingTest, QuittingAndSwitchingSetsNeverKeep) {
    AddKernelSet(L"PX7 A", kVidPid22D0, L"/dev/input/event5");
    AddKernelSet(L"PX7 B", kVidPid22D2, L"/dev/input/event6");
    OpenFrame();
    Page(1)->Tab(Throttle()).Min().text->SetValue("77");
    Page(1)->WriteCalibration();

    ChooseDeviceItem(*frame, frame->GetDevicePages().at(2).first);
    ASSERT_TRUE(PumpUntil([this] { return frame->GetShownPedalPage() == Page(2); }));
    frame->Close();
    PumpUntil([] { return wxTopLevelWindows.empty(); });
    frame = nullptr;

    EXPECT_TRUE(keeper->requests.empty());
}

} // namespace
