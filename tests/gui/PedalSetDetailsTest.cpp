// The pedal set details behind the page header's info button, and on Linux the device thread
// over the kernel's controllers (a model of the kernel behind the evdev device source).
#include "ui/PedalSetDetails.h"
#include "device/DeviceSeams.h"
#include "support/AnswerQuestion.h"
#include "support/EventRecorder.h"
#include "support/GuiTest.h"
#include "support/SteppedThread.h"

#ifndef _WIN32
#include "device/dinput/ChainedDirectInput.h"
#include "device/dinput/SimulatedPedalSet.h"
#include "device/dinput/linux/EvdevDirectInput.h"
#include "unit/FakeEvdevSystem.h"
#endif

#include <wx/frame.h>
#include <wx/msgdlg.h>
#include <wx/testing.h>

#include <memory>
#include <string>

namespace {

// The combined id has the product in its high half and the vendor in its low half: 0x22D21DD2
// gives vendor 0x1DD2 and product 0x22D2. An empty node drops the node line and both access lines,
// so false flags are not shown as missing access for a set without a node.
TEST(PedalSetDetails, TextNamesTheSetItsIdsAndItsNodesAccess) {
    struct Case {
        const char* what = nullptr;
        PedalSetDetails details;
        const char* text = nullptr;
    };
    const Case cases[] = {
        {"simulated set",
         {"Brenvik PX7 Pedals", 0x22D21DD2, "", false, false},
         "Name: Brenvik PX7 Pedals\nVendor ID: 0x1DD2\nProduct ID: 0x22D2"},
        {"kernel set, full access",
         {"PX7", 0x22D01DD2, "/dev/input/event5", true, true},
         "Name: PX7\nVendor ID: 0x1DD2\nProduct ID: 0x22D0\nDevice node: /dev/input/event5\n"
         "Read access: yes\nWrite access: yes"},
        {"kernel set, read only",
         {"PX7", 0x22D01DD2, "/dev/input/event12", true, false},
         "Name: PX7\nVendor ID: 0x1DD2\nProduct ID: 0x22D0\nDevice node: /dev/input/event12\n"
         "Read access: yes\nWrite access: no"},
        {"kernel set, no access",
         {"PX7", 0x22D01DD2, "/dev/input/event5", false, false},
         "Name: PX7\nVendor ID: 0x1DD2\nProduct ID: 0x22D0\nDevice node: /dev/input/event5\n"
         "Read access: no\nWrite access: no"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PedalSetDetailsText(c.details), c.text) << c.what;
}

// The caption is shown whole: the dialog is wider than its caption needs in a title bar, though
// its text alone is narrower (a message box, sized by its text, cut it).
TEST(PedalSetDetails, ShowsThemInAModalDialogWithTheProgramsCaptionWhole) {
    // A modal dialog takes a shown window as its parent.
    const std::unique_ptr<wxFrame, void (*)(wxFrame*)> frame(
        new wxFrame(nullptr, wxID_ANY, "Frame"), [](wxFrame* shown) { shown->Destroy(); });
    frame->Show();
    const PedalSetDetails details{"PX7", 0x22D01DD2, "", false, false};
    // Filled by AnswerDetails while the dialog is open. The checks use this record because the
    // dialog has been closed by the time the macro returns.
    Asked shown;

    wxTEST_DIALOG(ShowPedalSetDetails(frame.get(), details), AnswerDetails(shown, wxID_OK));

    EXPECT_EQ(shown.caption, "Brenvik Control Panel");
    EXPECT_EQ(shown.message, PedalSetDetailsText(details));
    EXPECT_EQ(shown.parent, frame.get());
    // Checks the premise first: if the text were as wide as the caption, the width check after it
    // would pass without showing anything.
    ASSERT_LT(frame->GetTextExtent("Product ID: 0x22D0").x, shown.captionWidth)
        << "the text alone would make a narrower dialog";
    EXPECT_GE(shown.size.x, shown.captionWidth);
}

class ScriptedDetailsTest : public ScriptedDirectInputTest {
protected:
    // Declared before the thread that gets a pointer to it, so it is destroyed after the thread.
    EventRecorder main;
    SteppedThread thread{&main, nullptr};
};

TEST_F(ScriptedDetailsTest, ASetWithoutANodeHasNameAndIdsOnly) {
    script->AddController(L"PX7 A", kVidPid22D2);
    thread.Discover();
    bool asked = false;

    // The callback gets a node path and whether write access is meant. The flag records that it
    // was called, which the returned details alone would not show.
    const PedalSetDetails details =
        GatherPedalSetDetails(thread, thread.IdAt(1), [&](const std::string&, bool) {
            asked = true;
            return true;
        });

    EXPECT_EQ(details.name, "PX7 A");
    EXPECT_EQ(details.vidPid, kVidPid22D2);
    EXPECT_EQ(details.node, "");
    EXPECT_FALSE(asked) << "no node, nothing to ask about";
}

#ifndef _WIN32

// The device thread with the kernel's controllers as the platform's DirectInput lists them.
class EvdevThreadTest : public ::testing::Test {
public:
    EvdevThreadTest() {
        // The requested version and interface are ignored: a call builds a new chain around the
        // one fake system, so the nodes a test changes are the ones the thread sees.
        SetDirectInputCreateFunction([this](HINSTANCE, DWORD, REFIID, LPVOID* out, LPUNKNOWN) {
            std::vector<ComPtr<IDirectInput8W>> parts;
            parts.emplace_back(new EvdevDirectInput(system));
            *out = static_cast<IDirectInput8W*>(new ChainedDirectInput(std::move(parts)));
            return DI_OK;
        });
        TestLog().Clear();
        FakeController set;
        set.usbProduct = "Brenvik PX7 Pedals";
        set.name = "Brenvik Brenvik PX7 Pedals";
        system->Plug(set);
        FakeController wheel;
        // The wheel gets an event name and a minor number of its own, so that it is a separate
        // node beside the pedal set's event5.
        wheel.event = "event6";
        wheel.minor = 70;
        wheel.vendor = 0x046D;
        wheel.product = 0xC24F;
        wheel.name = "Racing Wheel";
        system->Plug(wheel);
    }
    // Uninstalls the function while the members it reaches through this are still alive.
    ~EvdevThreadTest() override { SetDirectInputCreateFunction({}); }

protected:
    int Start() {
        thread.Discover();
        const int id = thread.IdAt(1);
        // The page's recorder is registered before the device is selected, so it misses no event
        // that the selection causes.
        thread.AddEventHandler(&page, id);
        thread.SelectDevice(id);
        return id;
    }

    std::shared_ptr<FakeEvdevSystem> system = std::make_shared<FakeEvdevSystem>();
    EventRecorder main;
    EventRecorder page;
    SteppedThread thread{&main, nullptr};
};

TEST_F(EvdevThreadTest, KeepsTheKernelsPedalSetAndLetsTheOtherControllerGo) {
    thread.Discover();

    const auto& devices = thread.GetDevices();
    ASSERT_EQ(devices.size(), 2u);
    EXPECT_EQ(devices[1].name, "Brenvik PX7 Pedals") << "the USB product string";
    EXPECT_EQ(devices[1].vidPid, kVidPid22D0);
    // Discovery may leave no descriptor open, neither for the wheel it drops nor for the set it
    // keeps.
    EXPECT_EQ(system->OpenDescriptors(), 0);
    EXPECT_TRUE(TestLog().Messages().empty());
}

TEST_F(EvdevThreadTest, PollsCalibratesAndSurvivesAReplug) {
    const int id = Start();
    FakeEvdevSystem::Node& node = system->NodeOf("event5");
    // The node's axes 0x03, 0x04 and 0x05 arrive as lRx, lRy and lRz. Three different values, both
    // ends and the middle, would reveal swapped axes.
    node.axes[0x03].value = 0;
    node.axes[0x04].value = 65535;
    node.axes[0x05].value = 32767;

    ASSERT_TRUE(thread.pollOnce());
    PumpUntil([&] { return page.Count(EVT_DI_DEVICE_POLLED) == 1; }, 2000);
    const auto polled = page.Of(EVT_DI_DEVICE_POLLED).at(0).polled;
    EXPECT_EQ(polled.id, id);
    EXPECT_EQ(polled.lRx, 0);
    EXPECT_EQ(polled.lRy, 65535);
    EXPECT_EQ(polled.lRz, 32767);

    // The brake calibrated on the set's device object, as the thread's calibration writes do
    // (the stepped thread never runs, so nothing else uses the device meanwhile).
    DIPROPCAL brake{};
    // With DIPH_BYID the third field names the object by its id. Here it is the brake, so the
    // write shows up at the node's axis 0x04.
    brake.diph = {sizeof(DIPROPCAL), sizeof(DIPROPHEADER), 0x402, DIPH_BYID};
    brake.lMin = 950;
    brake.lCenter = 30000;
    brake.lMax = 64400;
    ASSERT_EQ(DI_OK, thread.GetDevices()[1].diDevice->SetProperty(DIPROP_CALIBRATION, &brake.diph));
    EXPECT_EQ(node.axes[0x04].minimum, 950);
    EXPECT_EQ(node.axes[0x04].fuzz, 0);

    system->Unplug("event5");
    // The fake clock moves on by 40 times 30 ms, 1.2 seconds in all, without real waiting.
    for (int cycle = 0; cycle < 40; ++cycle) {
        EXPECT_FALSE(thread.pollOnce());
        system->Advance(std::chrono::milliseconds(30));
    }
    // The set comes back as a new node, event7. A path remembered from before no longer leads to
    // it, and the brake's limits have to be written to it again.
    FakeController back;
    back.usbProduct = "Brenvik PX7 Pedals";
    back.event = "event7";
    back.minor = 71;
    system->Plug(back);
    system->Advance(std::chrono::seconds(1));
    // This raw value is the calibrated centre. Scaled by the limits 950 and 64400 alone it would
    // come out near 30005; the 32767 expected below shows that the centre counts too.
    system->NodeOf("event7").axes[0x04].value = 30000;

    EXPECT_TRUE(thread.pollOnce()) << "polling resumes by itself";
    PumpUntil([&] { return page.Count(EVT_DI_DEVICE_POLLED) == 2; }, 2000);
    ASSERT_EQ(page.Count(EVT_DI_DEVICE_POLLED), 2u);
    EXPECT_EQ(page.Of(EVT_DI_DEVICE_POLLED).at(1).polled.lRy, 32767) << "at its centre";
    EXPECT_EQ(system->NodeOf("event7").axes[0x04].minimum, 950);
    DIPROPCAL read{};
    read.diph = {sizeof(DIPROPCAL), sizeof(DIPROPHEADER), 0x402, DIPH_BYID};
    // A kernel axis has limits but no field for a centre, so the centre has to outlast the replug
    // outside the node.
    ASSERT_TRUE(thread.ReadDeviceProperty(id, DIPROP_CALIBRATION, read.diph));
    EXPECT_EQ(read.lCenter, 30000) << "the centre it holds for those limits";
    EXPECT_TRUE(TestLog().Messages().empty()) << "no line per cycle while it was away";
}

TEST_F(EvdevThreadTest, ASetTheUserCannotOpenIsShownAndReportedOnce) {
    // Access is taken away before discovery, so listing the set must not depend on opening its
    // node.
    system->NodeOf("event5").readable = false;
    system->NodeOf("event5").writable = false;
    const int id = Start();

    for (int cycle = 0; cycle < 50; ++cycle)
        EXPECT_FALSE(thread.pollOnce());
    // Makes wxLog pass on what it may still hold back, so that a repeated report would show up in
    // the comparison.
    wxLog::FlushActive();

    EXPECT_EQ(TestLog().Messages(),
              std::vector<std::string>{"No access to /dev/input/event5: the pedal set cannot be "
                                       "read. Install the package's device rule or add yourself "
                                       "to the input group."});
    const PedalSetDetails details =
        GatherPedalSetDetails(thread, id, [this](const std::string& node, bool write) {
            return system->MayAccess(node, write);
        });
    EXPECT_EQ(details.name, "Brenvik PX7 Pedals");
    EXPECT_EQ(details.vidPid, kVidPid22D0);
    EXPECT_EQ(details.node, "/dev/input/event5");
    EXPECT_FALSE(details.readable);
    EXPECT_FALSE(details.writable);

    // Access changes after discovery, and the next gathering reports it without another Discover
    // call: the answer is asked for anew, not remembered.
    system->NodeOf("event5").readable = true;
    const PedalSetDetails readable =
        GatherPedalSetDetails(thread, id, [this](const std::string& node, bool write) {
            return system->MayAccess(node, write);
        });
    EXPECT_TRUE(readable.readable);
    EXPECT_FALSE(readable.writable);
}

#endif

} // namespace
