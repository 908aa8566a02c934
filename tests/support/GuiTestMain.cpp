// Runs the GUI tests inside a real toolkit application without its main loop: tests pump
// events themselves.
#include "app/MyApp.h"
#include "device/DeviceSeams.h"
#include "support/FakeKeeper.h"
#include "support/GuiTest.h"
#ifdef __WXGTK__
#include "support/ToolkitMessages.h"
#endif

#include <wx/apptrait.h>
#include <wx/config.h>
#include <wx/dialog.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/memconf.h>
#include <wx/modalhook.h>
#include <wx/xrc/xmlres.h>

#include <cstdio>

namespace {

// Where no log target is set, the toolkit asks the traits for one: a log the tests read, never
// the GUI log, whose modal boxes would wait for a person.
class TestAppTraits : public wxGUIAppTraits {
public:
    wxLog* CreateLogTarget() override { return new CapturedLog; }
};

class TestApp : public wxApp {
public:
    wxAppTraits* CreateTraits() override { return new TestAppTraits; }

    bool OnInit() override {
        // Not wxApp::OnInit: it would parse the test runner's arguments.
        wxInitAllImageHandlers();
        wxXmlResource::Get()->InitAllHandlers();
        InitXmlResource();
        SetExitOnFrameDelete(false);
        return true;
    }
};

// A dialog that no test expected would wait for a person that never comes: it fails the test
// and is cancelled instead. Tests that expect one answer it first (wxTEST_DIALOG).
class UnexpectedDialogs : public wxModalDialogHook {
protected:
    int Enter(wxDialog* dialog) override {
        ADD_FAILURE() << "unexpected modal dialog: " << dialog->GetTitle().utf8_string();
        return wxID_CANCEL;
    }
    void Exit(wxDialog*) override {}
};

// What the program remembers for the user stays in memory, fresh for every test: no test reads
// or writes the configuration of the user who runs them.
class FreshConfiguration : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        delete wxConfigBase::Set(new wxMemoryConfig);
    }
    void OnTestEnd(const ::testing::TestInfo&) override { delete wxConfigBase::Set(nullptr); }
};

} // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (::testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();

#ifdef __WXGTK__
    RecordToolkitMessages();
#endif
    wxApp::SetInstance(new TestApp);
    int count = 1;
    char* arguments[] = {argv[0], nullptr};
    if (!wxEntryStart(count, arguments)) {
        std::fprintf(stderr, "gui_tests: the toolkit could not start (is DISPLAY set?)\n");
        return 1;
    }
    wxTheApp->CallOnInit();
    wxSetAssertHandler(FailTestOnToolkitAssert);
    // As the program does at its start.
    RouteDeviceLayerLogToErrorLog();
    TestLog();
    UnexpectedDialogs unexpectedDialogs;
    unexpectedDialogs.Register();
    wxConfigBase::DontCreateOnDemand();
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshConfiguration);

    const int result = RUN_ALL_TESTS();

    wxTheApp->OnExit();
    wxEntryCleanup();
    return result;
}
