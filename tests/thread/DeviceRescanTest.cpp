// The device thread enumerating again after word that a device came or went, step by step over a
// scripted DirectInput: a new set gets a new record, one that went keeps its record, and the same
// set back takes it again; a failed enumeration changes nothing. Word that the system set a
// device's properties again reaches the frame once.
#include "support/GuiTest.h"
#include "support/SteppedThread.h"

#include "device/dinput/DeviceNodeChanges.h"

#include <wx/app.h>
#include <wx/event.h>

#include <vector>

namespace {

struct PlugEvent {
    wxEventType type;
    int id;
    DIHandlerThread::device added; // EVT_DI_DEVICE_ADDED
};

class PlugEvents : public wxEvtHandler {
public:
    PlugEvents() {
        for (const auto& type : {EVT_DI_DEVICE_ADDED, EVT_DI_DEVICE_UNPLUGGED,
                                 EVT_DI_DEVICE_REPLUGGED, EVT_DI_DEVICE_RECONFIGURED})
            Bind(type, &PlugEvents::OnEvent, this);
    }
    // What arrived since the last call.
    std::vector<PlugEvent> Take() {
        wxAppConsole::GetInstance()->ProcessPendingEvents();
        std::vector<PlugEvent> taken;
        taken.swap(m_events);
        return taken;
    }

private:
    void OnEvent(wxThreadEvent& event) {
        PlugEvent recorded{event.GetEventType(), 0, {}};
        if (event.GetEventType() == EVT_DI_DEVICE_ADDED) {
            recorded.added = event.GetPayload<DIHandlerThread::device>();
            recorded.id = recorded.added.id;
        } else if (event.GetEventType() != EVT_DI_DEVICE_RECONFIGURED) {
            recorded.id = event.GetPayload<int>();
        }
        m_events.push_back(recorded);
    }
    std::vector<PlugEvent> m_events;
};

class RescanTest : public ScriptedDirectInputTest {
protected:
    PlugEvents events;
    SteppedThread thread{&events, nullptr};
};

TEST_F(RescanTest, SetsThatComeGoAndComeBack) {
    const int first = script->AddController(L"PX7 A", kVidPid22D2);
    thread.Discover();
    ASSERT_EQ(thread.GetDevices().size(), 2u);
    const int firstId = thread.IdAt(1);
    events.Take();

    // Nothing changed: nothing is said.
    thread.rescanDevices();
    EXPECT_TRUE(events.Take().empty());

    // A set and another controller plugged in: only the set gets a record, with the next id.
    const int second = script->AddController(L"PX7 B", kVidPid22D0);
    script->AddController(L"Wheel", 0x12345678);
    thread.rescanDevices();
    std::vector<PlugEvent> said = events.Take();
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0].type, EVT_DI_DEVICE_ADDED);
    EXPECT_EQ(said[0].added.name, "PX7 B");
    EXPECT_EQ(said[0].added.vidPid, kVidPid22D0);
    EXPECT_TRUE(said[0].added.attached);
    EXPECT_NE(said[0].added.diDevice, nullptr);
    EXPECT_EQ(said[0].id, firstId + 1);
    ASSERT_EQ(thread.GetDevices().size(), 3u);
    EXPECT_EQ(thread.IdAt(2), said[0].id);

    // The other controller is not made again at every enumeration.
    const int created = script->Count(DiCall::CreateDevice);
    thread.rescanDevices();
    EXPECT_EQ(script->Count(DiCall::CreateDevice), created);
    EXPECT_TRUE(events.Take().empty());

    // The first set pulled out: said once, its record kept.
    script->SetAttached(first, false);
    thread.rescanDevices();
    thread.rescanDevices();
    said = events.Take();
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0].type, EVT_DI_DEVICE_UNPLUGGED);
    EXPECT_EQ(said[0].id, firstId);
    ASSERT_EQ(thread.GetDevices().size(), 3u);
    EXPECT_FALSE(thread.GetDevices()[1].attached);
    EXPECT_TRUE(thread.GetDevices()[2].attached);

    // Back, it is the same record and device object: nothing new is made.
    IDirectInputDevice8W* object = thread.GetDevices()[1].diDevice;
    script->SetAttached(first, true);
    thread.rescanDevices();
    said = events.Take();
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0].type, EVT_DI_DEVICE_REPLUGGED);
    EXPECT_EQ(said[0].id, firstId);
    EXPECT_TRUE(thread.GetDevices()[1].attached);
    EXPECT_EQ(thread.GetDevices()[1].diDevice, object);
    EXPECT_EQ(script->Count(DiCall::CreateDevice), created);

    // Both out at once, then both back.
    script->SetAttached(first, false);
    script->SetAttached(second, false);
    thread.rescanDevices();
    EXPECT_EQ(events.Take().size(), 2u);
    script->SetAttached(first, true);
    script->SetAttached(second, true);
    thread.rescanDevices();
    said = events.Take();
    ASSERT_EQ(said.size(), 2u);
    for (const PlugEvent& event : said)
        EXPECT_EQ(event.type, EVT_DI_DEVICE_REPLUGGED);
    EXPECT_TRUE(TestLog().Messages().empty());
}

// An enumeration that fails says why and changes nothing: a set it did not get to is not taken
// for unplugged, and one it did report is not added.
TEST_F(RescanTest, FailedEnumerationChangesNothing) {
    script->AddController(L"PX7 A", kVidPid22D2);
    thread.Discover();
    events.Take();
    const int first = 0;
    script->SetAttached(first, false);
    script->AddController(L"PX7 B", kVidPid22D0);
    script->Script(DiCall::EnumDevices, {E_FAIL});
    thread.rescanDevices();
    EXPECT_TRUE(events.Take().empty());
    EXPECT_EQ(thread.GetDevices().size(), 2u);
    EXPECT_TRUE(thread.GetDevices()[1].attached);
    EXPECT_TRUE(TestLog().Contains("Couldn't look for pedal sets: E_FAIL"));

    // The next one, taken, says both.
    thread.rescanDevices();
    EXPECT_EQ(events.Take().size(), 2u);
}

// A set whose VID/PID could not be read when it was listed (pulled between the listing and the
// read) is not taken for another controller: the next enumeration asks again and adds it.
TEST_F(RescanTest, SetWhoseIdsWereNotReadIsAskedAgain) {
    const int set = script->AddController(L"PX7 A", kVidPid22D2);
    script->Script(DiCall::GetVidPid, {static_cast<HRESULT>(DIERR_UNPLUGGED)}, set);
    thread.Discover();
    EXPECT_EQ(thread.GetDevices().size(), 1u) << "only the placeholder";
    EXPECT_EQ(script->LiveDevices(), 0) << "the object made for the read is released";
    EXPECT_TRUE(TestLog().Contains(
        "Critical error: Couldn't retrieve device VID and PID: DIERR_UNPLUGGED"));
    events.Take();

    thread.rescanDevices();

    const std::vector<PlugEvent> said = events.Take();
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0].type, EVT_DI_DEVICE_ADDED);
    EXPECT_EQ(said[0].added.name, "PX7 A");
    EXPECT_EQ(said[0].added.vidPid, kVidPid22D2);
    ASSERT_EQ(thread.GetDevices().size(), 2u);
    EXPECT_EQ(script->Count(DiCall::GetVidPid, set), 2);
    EXPECT_EQ(script->LiveDevices(), 1);
}

} // namespace

TEST_F(RescanTest, ReconfigurationBySystemIsToldOnceAfterItHappened) {
    script->AddController(L"PX7 A", kVidPid22D2);
    thread.Discover();
    events.Take();

    thread.reportReconfiguration();
    EXPECT_TRUE(events.Take().empty());

    // Two changes in a burst before the thread's next cycle: one word to the frame.
    AnnounceDeviceNodeChanged("/sys/devices/virtual/input/input7/event3");
    AnnounceDeviceNodeChanged("/sys/devices/virtual/input/input8/event4");
    thread.reportReconfiguration();
    const std::vector<PlugEvent> said = events.Take();
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0].type, EVT_DI_DEVICE_RECONFIGURED);

    thread.reportReconfiguration();
    EXPECT_TRUE(events.Take().empty());
}
