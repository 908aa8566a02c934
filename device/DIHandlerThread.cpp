/*
 * Runs DirectInput on a thread of its own, sends the axis positions of the selected pedal set to
 * the GUI and carries out the calibration calls the GUI makes. The loop in Entry enumerates again
 * when that is due, polls once and sleeps; GUI calls reach the same records and device objects in
 * between by taking `lock`. Results travel as queued events: state changes go to the first
 * handler, positions to the handler registered for the polled record. The mutex is not recursive,
 * so the helpers either expect `lock` to be held or take it themselves, and the two kinds must not
 * be mixed up.
 */
#include "device/DIHandlerThread.h"
#include "device/dinput/PedalSet.h"

#include "device/DeviceChanges.h"
#include "device/DeviceSeams.h"
#include "device/HResultName.h"
#include "device/dinput/PedalAxes.h"

#include <wx/log.h>
#include <wx/thread.h>
#include <wx/window.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>

namespace {

// The operations the GUI calls directly; the device thread never does.
void assertGuiThread() {
    wxASSERT_MSG(wxIsMainThread(), "a device thread operation called off the GUI thread");
}

// The range check for the two table lookups below, which index without checking: a caller with an
// axis from outside must pass it through here first.
bool validAxis(int axis) {
    return axis >= 0 && axis < kPedalAxisCount;
}

// The pedal on each axis, in running text.
const char* pedalOfAxis(int axis) {
    return pedal_set::kAxes[static_cast<std::size_t>(axis)].lowerName;
}

DWORD axisObject(int axis) {
    return kPedalAxisObjects[static_cast<std::size_t>(axis)];
}

// A property block addressed to one object (or, with DIPH_DEVICE and object 0, the device).
template <class Property> Property propertyOf(DWORD object, DWORD how) {
    // Value-initialised, so the fields a caller does not fill in are zero rather than stack
    // garbage.
    Property property{};
    property.diph.dwSize = sizeof(Property);
    property.diph.dwHeaderSize = sizeof(DIPROPHEADER);
    property.diph.dwObj = object;
    property.diph.dwHow = how;
    return property;
}

// Only the header is filled in: a read passes this as it is, a write sets the three limits first.
DIPROPCAL calibrationProperty(int axis) {
    return propertyOf<DIPROPCAL>(axisObject(axis), DIPH_BYID);
}

bool isPedalSet(DWORD vidPid) {
    return pedal_set::IsPedalSetVidPid(vidPid);
}

// `wide` in the narrow code page, or nothing when the conversion fails.
std::optional<std::string> toCodePage(const WCHAR* wide, LPCSTR substitute) {
    char buffer[260];
    // The length -1 makes the call convert up to and including the terminating null, so the buffer
    // is a complete C string on success. It returns 0 both for a name too long for the buffer and
    // for a refused conversion; the sizing call below tells the two apart.
    if (WideCharToMultiByte(CP_ACP, 0, wide, -1, buffer, sizeof(buffer), substitute, nullptr) > 0)
        return std::string(buffer);
    // Longer than the usual buffer: keep the whole name rather than a cut one.
    const int needed = WideCharToMultiByte(CP_ACP, 0, wide, -1, nullptr, 0, substitute, nullptr);
    if (needed <= 0)
        return std::nullopt;
    // `needed` counts the terminating null: a name of 3 single-byte characters gives 4, and the
    // string is cut back to 3 once it is filled.
    std::string name(static_cast<std::size_t>(needed), '\0');
    if (WideCharToMultiByte(CP_ACP, 0, wide, -1, &name[0], needed, substitute, nullptr) <= 0)
        return std::nullopt;
    name.resize(name.find('\0'));
    return name;
}

// The product name in the narrow code page; characters it cannot hold become spaces. A code page
// that takes no replacement character (UTF-8, which holds every character anyway) refuses the
// conversion with one, so it is tried again without.
std::string narrowProductName(const WCHAR* wide) {
    if (std::optional<std::string> name = toCodePage(wide, " "))
        return *name;
    return toCodePage(wide, nullptr).value_or(std::string());
}

} // namespace

// The handler given here takes the first place in `eventHandlers` and keeps it for the life of the
// object. The id range is reserved in one go, so that enumeration can later hand out ids by simple
// addition.
DIHandlerThread::DIHandlerThread(wxEvtHandler* handler, HWND window)
    : wxThread(wxTHREAD_JOINABLE), hwnd(window),
      firstDeviceId(wxWindow::NewControlId(kMaxDevices)) {
    eventHandlers.push_back({handler, wxID_NONE});
}

// The seam's default factory lives with the class, so that the seams need not know it.
std::unique_ptr<DIHandlerThread> MakeDeviceThread(wxEvtHandler* handler, HWND window) {
    return std::make_unique<DIHandlerThread>(handler, window);
}

DIHandlerThread::~DIHandlerThread() {
    // Must come first: until the thread has ended it may still be polling one of the objects
    // released below.
    Stop();
    // The thread has ended: nothing else holds these objects any more.
    for (device& record : devices)
        if (record.diDevice != nullptr)
            record.diDevice->Release();
    if (joyConfig != nullptr)
        joyConfig->Release();
    if (directInput != nullptr)
        directInput->Release();
}

wxThreadError DIHandlerThread::Start() {
    assertGuiThread();
    const wxThreadError result = StartThread(*this);
    // Remembered because Stop may only wait for a thread that really started.
    started = result == wxTHREAD_NO_ERROR;
    return result;
}

// Can be called more than once: the first call that waits clears `started`, so a later one, such
// as the destructor's, sets the flag again and returns.
void DIHandlerThread::Stop() {
    assertGuiThread();
    {
        // Set under `lock` so that the wake-up cannot fall between the loop's check of the flag
        // and its sleep. The lock is let go before Wait, since the thread needs it to finish its
        // cycle.
        std::lock_guard<std::mutex> guard(lock);
        stopRequested = true;
    }
    stopSignal.notify_all();
    if (started) {
        Wait();
        started = false;
    }
}

void DIHandlerThread::AddEventHandler(wxEvtHandler* handler, int deviceId) {
    assertGuiThread();
    std::lock_guard<std::mutex> guard(lock);
    eventHandlers.push_back({handler, deviceId});
}

void DIHandlerThread::RemoveEventHandler(wxEvtHandler* handler) {
    assertGuiThread();
    std::lock_guard<std::mutex> guard(lock);
    // The search starts at the second entry, so the first handler stays even if it is the one
    // passed in; the other code relies on that entry being there. A handler registered for several
    // records loses all of those registrations at once.
    eventHandlers.erase(
        std::remove_if(eventHandlers.begin() + 1, eventHandlers.end(),
                       [handler](const Receiver& receiver) { return receiver.handler == handler; }),
        eventHandlers.end());
}

std::vector<DIHandlerThread::device> DIHandlerThread::GetDevices() const {
    std::lock_guard<std::mutex> guard(lock);
    return devices;
}

std::string DIHandlerThread::GetDeviceName(int id) const {
    assertGuiThread();
    std::lock_guard<std::mutex> guard(lock);
    const device* record = recordById(id);
    return record != nullptr ? record->name : std::string();
}

// The order of the set-up matters: enumeration needs DirectInput, and polling needs the records.
// Without DirectInput the loop still runs, with the placeholder as the only record, so that the
// GUI gets its start-up events.
wxThread::ExitCode DIHandlerThread::Entry() {
    if (TestDestroy())
        return nullptr;
    initDirectInput();
    // Watched before the first enumeration, so that no set coming in between is missed.
    std::unique_ptr<DeviceChangeWatch> watch;
    if (directInput != nullptr) {
        watch = std::make_unique<DeviceChangeWatch>([this] { noticeDeviceChange(); });
        if (watch->Source().empty())
            wxLogError("%s", watch->Error());
    }
    enumDevices();
    do {
        // Before the poll, so that a set that came or went is recorded and announced first in the
        // cycle.
        if (rescanDue())
            rescanDevices();
        reportReconfiguration();
        pollOnce();
    } while (waitForNextCycle());
    // Ends the watch's thread; `lock` is not held, which its last call may still be waiting for.
    watch.reset();
    return nullptr;
}

bool DIHandlerThread::waitForNextCycle() {
    std::unique_lock<std::mutex> guard(lock);
    // The predicate covers a flag set before the wait began as well as spurious wake-ups.
    // `changeNoticed` is left set here; rescanDue clears it in the next cycle, without which each
    // later wait would return at once.
    stopSignal.wait_for(guard, std::chrono::milliseconds(kPollIntervalMs),
                        [this] { return stopRequested || changeNoticed; });
    return !stopRequested && !TestDestroy();
}

void DIHandlerThread::noticeDeviceChange() {
    {
        std::lock_guard<std::mutex> guard(lock);
        changeNoticed = true;
    }
    stopSignal.notify_all();
}

// Several changes between two cycles become one event, because the listener only sets a flag and
// this clears it.
void DIHandlerThread::reportReconfiguration() {
    std::lock_guard<std::mutex> guard(lock);
    if (!reconfigurationNoticed)
        return;
    reconfigurationNoticed = false;
    queueToMain(new wxThreadEvent(EVT_DI_DEVICE_RECONFIGURED));
}

// A notice makes enumeration due at once and opens the settling period. With cycles of exactly 30
// ms and a notice at 0, it runs at 0, 270, 540, 810 and 1080 ms: each next run is due 250 ms after
// the last and happens in the first cycle from then on. A new notice starts the period again.
bool DIHandlerThread::rescanDue() {
    const auto now = std::chrono::steady_clock::now();
    {
        std::lock_guard<std::mutex> guard(lock);
        if (changeNoticed) {
            changeNoticed = false;
            nextRescan = now;
            rescanUntil = now + std::chrono::milliseconds(kRescanSettleMs);
        }
    }
    if (!nextRescan || now < *nextRescan)
        return false;
    // The run that falls at or after `rescanUntil` arranges no further one, so the last look at
    // the devices comes after the whole settling time.
    if (now < rescanUntil)
        nextRescan = now + std::chrono::milliseconds(kRescanStepMs);
    else
        nextRescan.reset();
    return true;
}

// A failure is logged and leaves the pointer null, which the later steps check for;
// EVT_DI_INITIALIZED is queued either way. Without `joyConfig` only the notice to other programs
// is lost.
void DIHandlerThread::initDirectInput() {
    void* created = nullptr;
    if (FAILED(CreateDirectInput(GetModuleHandleW(nullptr), DIRECTINPUT_VERSION, IID_IDirectInput8W,
                                 &created, nullptr)) ||
        created == nullptr) {
        wxLogError("Critical error: Unable to create the main DirectInput8 COM object!");
    } else {
        directInput = static_cast<IDirectInput8W*>(created);
        void* config = nullptr;
        if (FAILED(directInput->QueryInterface(IID_IDirectInputJoyConfig8, &config)) ||
            config == nullptr)
            wxLogError("Critical error: Unable to create IDirectInputJoyConfig object!");
        else
            joyConfig = static_cast<IDirectInputJoyConfig8*>(config);
    }
    // After DirectInput, so that its own listeners (which give a set what the program wrote to it
    // again) have run when this one hears of the change.
    nodeChanges.emplace([this](const std::string&) {
        // This may run on a foreign thread, so it just leaves a flag for reportReconfiguration. It
        // does not wake the loop: the event goes out with the next cycle.
        std::lock_guard<std::mutex> guard(lock);
        reconfigurationNoticed = true;
    });
    std::lock_guard<std::mutex> guard(lock);
    queueToMain(new wxThreadEvent(EVT_DI_INITIALIZED));
}

void DIHandlerThread::enumDevices() {
    {
        std::lock_guard<std::mutex> guard(lock);
        // The placeholder lands at index 0, where `selected` starts, so nothing is polled until a
        // set is selected.
        devices.push_back({firstDeviceId, "None", nullptr, 0, DEVICE_KIND_NONE});
    }
    // The placeholder has used up the first id, so the first set gets `firstDeviceId` + 1.
    devicesWithIds = 1;
    // Called without `lock`, because the callback takes it for each set it records.
    if (directInput != nullptr &&
        FAILED(directInput->EnumDevices(DI8DEVCLASS_GAMECTRL, enumDevicesCallback, this,
                                        DIEDFL_ATTACHEDONLY)))
        wxLogError("Critical error: Enuming devices failed!");

    std::lock_guard<std::mutex> guard(lock);
    auto* event = new wxThreadEvent(EVT_DI_DEVICES_ENUMERATED);
    event->SetPayload(devices); // `devices` is this thread's to read
    queueToMain(event);
}

BOOL CALLBACK DIHandlerThread::enumDevicesCallback(LPCDIDEVICEINSTANCEW instance, LPVOID context) {
    return static_cast<DIHandlerThread*>(context)->onDeviceEnumerated(instance);
}

// Continues the enumeration in each case, so a device that is refused does not hide those listed
// after it.
BOOL DIHandlerThread::onDeviceEnumerated(LPCDIDEVICEINSTANCEW instance) {
    DWORD vidPid = 0;
    IDirectInputDevice8W* created = createPedalSet(*instance, vidPid);
    if (created == nullptr)
        return DIENUM_CONTINUE;
    // The placeholder counts too: with a limit of 64 there is room for 63 pedal sets.
    if (devicesWithIds >= kMaxDevices) {
        wxLogError("Too many pedal sets: %s was left out",
                   narrowProductName(instance->tszProductName));
        created->Release();
        return DIENUM_CONTINUE;
    }
    std::lock_guard<std::mutex> guard(lock);
    // The record takes over the reference to the device object; the destructor releases it.
    devices.push_back({firstDeviceId + devicesWithIds, narrowProductName(instance->tszProductName),
                       created, vidPid, DEVICE_KIND_PEDAL_SET, instance->guidInstance, true});
    ++devicesWithIds;
    return DIENUM_CONTINUE;
}

// On success the caller owns the returned object and must release it or put it in a record.
// Whether an instance is a pedal set can only be asked of a made object, so each candidate is
// created first and released again if it is not one.
IDirectInputDevice8W* DIHandlerThread::createPedalSet(const DIDEVICEINSTANCEW& instance,
                                                      DWORD& vidPid) {
    // Spares a known other controller from being opened again at each rescan.
    if (std::find(otherInstances.begin(), otherInstances.end(), instance.guidInstance) !=
        otherInstances.end())
        return nullptr;
    IDirectInputDevice8W* created = nullptr;
    if (FAILED(directInput->CreateDevice(instance.guidInstance, &created, nullptr)) ||
        created == nullptr)
        return nullptr;
    vidPid = GetVidPid(created);
    if (vidPid == 0) {
        // Not read (the set may have been pulled since it was listed): not taken for another
        // controller, so the next enumeration asks again.
        created->Release();
        return nullptr;
    }
    if (!isPedalSet(vidPid)) {
        otherInstances.push_back(instance.guidInstance);
        created->Release();
        return nullptr;
    }
    return created;
}

namespace {
// Copies the entry, so that rescanDevices can work through the list after the enumeration has
// ended.
BOOL CALLBACK collectInstance(LPCDIDEVICEINSTANCEW instance, LPVOID found) {
    static_cast<std::vector<DIDEVICEINSTANCEW>*>(found)->push_back(*instance);
    return DIENUM_CONTINUE;
}
} // namespace

// Works in two steps: listing and making device objects run without `lock`, so that GUI calls need
// not wait for them, and then the differences are applied and announced under one hold of it.
void DIHandlerThread::rescanDevices() {
    if (directInput == nullptr)
        return;
    std::vector<DIDEVICEINSTANCEW> found;
    const HRESULT listed = directInput->EnumDevices(DI8DEVCLASS_GAMECTRL, collectInstance, &found,
                                                    DIEDFL_ATTACHEDONLY);
    // An empty list from a failed call would otherwise look as if all the sets had been unplugged.
    if (FAILED(listed)) {
        wxLogError("Couldn't look for pedal sets: %s", HResultName(listed));
        return;
    }

    // `devices` is written on this thread only: it is read here without the lock.
    auto recordOf = [this](const GUID& instance) -> const device* {
        for (const device& record : devices)
            if (record.kind == DEVICE_KIND_PEDAL_SET && record.instance == instance)
                return &record;
        return nullptr;
    };
    // A set that comes back is the same record with the same device object, which DirectInput
    // reconnects: its data format, cooperative level and axis modes stay as they were.
    std::vector<device> added;
    for (const DIDEVICEINSTANCEW& instance : found) {
        if (recordOf(instance.guidInstance) != nullptr)
            continue;
        DWORD vidPid = 0;
        IDirectInputDevice8W* created = createPedalSet(instance, vidPid);
        if (created == nullptr)
            continue;
        // `devicesWithIds` grows only when the new records are stored below, so the ones waiting
        // in `added` are counted in.
        if (devicesWithIds + static_cast<int>(added.size()) >= kMaxDevices) {
            wxLogError("Too many pedal sets: %s was left out",
                       narrowProductName(instance.tszProductName));
            otherInstances.push_back(instance.guidInstance); // said once
            created->Release();
            continue;
        }
        // With `firstDeviceId` 100, `devicesWithIds` 3 and one set already waiting, this one gets
        // 104.
        added.push_back({firstDeviceId + devicesWithIds + static_cast<int>(added.size()),
                         narrowProductName(instance.tszProductName), created, vidPid,
                         DEVICE_KIND_PEDAL_SET, instance.guidInstance, true});
    }

    std::lock_guard<std::mutex> guard(lock);
    for (device& record : devices) {
        if (record.kind != DEVICE_KIND_PEDAL_SET)
            continue;
        const bool present =
            std::any_of(found.begin(), found.end(), [&record](const DIDEVICEINSTANCEW& instance) {
                return instance.guidInstance == record.instance;
            });
        // Events go out on a change only; the repeated enumerations of the settling period say
        // nothing about a set whose state stayed the same.
        if (present == record.attached)
            continue;
        record.attached = present;
        auto* event =
            new wxThreadEvent(present ? EVT_DI_DEVICE_REPLUGGED : EVT_DI_DEVICE_UNPLUGGED);
        event->SetPayload(record.id);
        queueToMain(event);
    }
    // Adding may move the records in memory, which is why it happens under `lock`: the GUI side
    // holds pointers to records only while it has the lock.
    for (const device& record : added) {
        devices.push_back(record);
        ++devicesWithIds;
        auto* event = new wxThreadEvent(EVT_DI_DEVICE_ADDED);
        event->SetPayload(record);
        queueToMain(event);
    }
}

// Returns 0 when the read fails, which createPedalSet takes as "not known yet" rather than as
// another controller.
DWORD DIHandlerThread::GetVidPid(IDirectInputDevice8W* controller) {
    DIPROPDWORD property = propertyOf<DIPROPDWORD>(0, DIPH_DEVICE);
    const HRESULT result = controller->GetProperty(DIPROP_VIDPID, &property.diph);
    if (FAILED(result)) {
        wxLogError("Critical error: Couldn't retrieve device VID and PID: %s", HResultName(result));
        return 0;
    }
    return property.dwData;
}

// Holds `lock` from closing the old set to setting up the new one, so no poll sees a half-made
// switch. Going from one set to another queues closed, set up and selected in that order; choosing
// the placeholder skips the set-up.
void DIHandlerThread::SelectDevice(int id) {
    assertGuiThread();
    std::lock_guard<std::mutex> guard(lock);
    // Closed even when the same set is selected again: DirectInput refuses a new data format or
    // cooperative level while the device is acquired.
    const device* current = selectedRecord();
    if (current != nullptr && current->kind != DEVICE_KIND_NONE)
        closeDevice();
    for (std::size_t i = 0; i < devices.size(); ++i) {
        if (devices[i].id != id)
            continue;
        selected = static_cast<int>(i);
        if (devices[i].kind != DEVICE_KIND_NONE)
            setupDevice();
    }
    auto* event = new wxThreadEvent(EVT_DI_DEVICE_SELECTED);
    event->SetPayload(id);
    queueToMain(event);
}

// Expects `lock` held and `selected` already on a real set, whose device object is used unchecked.
// The device is not acquired here; the first poll does that.
void DIHandlerThread::setupDevice() {
    IDirectInputDevice8W* input = selectedRecord()->diDevice;
    if (FAILED(input->SetDataFormat(&c_dfDIJoystick)))
        wxLogError("Critical error: Failed setting data format!");
    // Background and non-exclusive, so that positions keep coming while another window has the
    // focus and other programs can use the set too.
    if (FAILED(input->SetCooperativeLevel(hwnd, DISCL_NONEXCLUSIVE | DISCL_BACKGROUND)))
        wxLogError("Critical error: Failed setting cooperative level!");
    queueToMain(new wxThreadEvent(EVT_DI_DEVICE_SETUP));
}

// Must run while `selected` still points to the old set, and with `lock` held.
void DIHandlerThread::closeDevice() {
    IDirectInputDevice8W* input = selectedRecord()->diDevice;
    if (FAILED(input->Unacquire()))
        wxLogError("Critical error: Failed unacquiring device!");
    queueToMain(new wxThreadEvent(EVT_DI_DEVICE_CLOSED));
}

// Holds `lock` through the whole cycle, so a calibration write falls entirely before or after the
// reading and its event.
bool DIHandlerThread::pollOnce() {
    std::lock_guard<std::mutex> guard(lock);
    const device* current = selectedRecord();
    if (stopRequested || current == nullptr || current->kind == DEVICE_KIND_NONE)
        return false;
    const device& record = *current;

    IDirectInputDevice8W* input = record.diDevice;
    // Fails while the device is not acquired, as after setupDevice or a lost connection, so this
    // is also the path by which input starts and resumes.
    if (FAILED(input->Poll())) {
        HRESULT result = input->Acquire();
        // The call above is the first try. If input stays lost, the loop makes 9 more and gives up
        // when `tries` reaches 10, which adds up to kMaxAcquireTries; the next cycle begins anew.
        for (int tries = 1; result == DIERR_INPUTLOST; ++tries) {
            if (tries == kMaxAcquireTries)
                return false;
            result = input->Acquire();
        }
        // Other failures go on to GetDeviceState, whose own check ends the cycle if the device
        // cannot be read.
        if (result == DIERR_INVALIDPARAM || result == DIERR_NOTINITIALIZED ||
            result == DIERR_OTHERAPPHASPRIO)
            return false;
    }

    DIJOYSTATE state{};
    if (FAILED(input->GetDeviceState(sizeof(DIJOYSTATE), &state)))
        return false;

    // A set may be selected before a handler is registered for it; its reading is then dropped.
    Receiver* receiver = receiverFor(record.id);
    if (receiver == nullptr)
        return false;
    // The steady clock keeps the time stamps in order when the system time is changed; they are
    // good for differences, not for a time of day.
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    auto* event = new DevicePolledEvent(
        PolledPositions{record.id, state.lRx, state.lRy, state.lRz,
                        std::chrono::duration_cast<std::chrono::milliseconds>(now).count()});
    // Counted under the same hold of `lock` that queues the event, so PollEventsQueuedTo cannot
    // see one without the other.
    ++receiver->polls;
    wxQueueEvent(receiver->handler, event);
    return true;
}

std::optional<pedal_set::AxisCalibration> DIHandlerThread::GetCalibrationData(int deviceId,
                                                                              int axis) {
    assertGuiThread();
    if (!validAxis(axis)) {
        wxLogError("Invalid axis index");
        return std::nullopt;
    }
    DIPROPCAL property = calibrationProperty(axis);
    // The answer when there is no such record or it has no device object, so that case shares the
    // failure path of a refused read.
    HRESULT result = DIERR_DEVICENOTREG;
    {
        std::lock_guard<std::mutex> guard(lock);
        const device* record = recordById(deviceId);
        if (record != nullptr && record->diDevice != nullptr)
            result = record->diDevice->GetProperty(DIPROP_CALIBRATION, &property.diph);
    }
    if (FAILED(result)) {
        wxLogError("Failed getting calibration data for the %s axis: %s", pedalOfAxis(axis),
                   HResultName(result));
        return std::nullopt;
    }
    return pedal_set::AxisCalibration{property.lMin, property.lCenter, property.lMax};
}

bool DIHandlerThread::SetCalibrationMode(int deviceId, int axis, int mode) {
    assertGuiThread();
    if (!validAxis(axis)) {
        wxLogError("Invalid axis index");
        return false;
    }
    if (mode != CALIBRATION_MODE_COOKED && mode != CALIBRATION_MODE_RAW) {
        wxLogError("Invalid calibration mode");
        return false;
    }
    DIPROPDWORD property = propertyOf<DIPROPDWORD>(axisObject(axis), DIPH_BYID);
    property.dwData =
        mode == CALIBRATION_MODE_RAW ? DIPROPCALIBRATIONMODE_RAW : DIPROPCALIBRATIONMODE_COOKED;

    const HRESULT result = setDeviceProperty(deviceId, DIPROP_CALIBRATIONMODE, property.diph);
    if (FAILED(result)) {
        wxLogError("Failed setting the calibration mode of the %s axis: %s", pedalOfAxis(axis),
                   HResultName(result));
        return false;
    }
    return true;
}

// A refusal does not end the call early: the notice and EVT_DI_AXIS_CALIBRATED go out for a failed
// write as well, so a caller must go by the return value, not by the event. An invalid axis
// returns before either.
bool DIHandlerThread::SetCalibrationData(int deviceId, int axis, LONG lMin, LONG lCenter,
                                         LONG lMax) {
    assertGuiThread();
    if (!validAxis(axis)) {
        calibrationRefusal = "invalid axis index";
        wxLogError("Invalid axis index");
        return false;
    }
    DIPROPCAL property = calibrationProperty(axis);
    property.lMin = lMin;
    property.lCenter = lCenter;
    property.lMax = lMax;

    const HRESULT result = setDeviceProperty(deviceId, DIPROP_CALIBRATION, property.diph);
    if (FAILED(result)) {
        // Kept until the next refusal; a successful write does not clear it.
        calibrationRefusal = HResultName(result);
        wxLogError("Failed calibrating the %s axis: %s", pedalOfAxis(axis), calibrationRefusal);
    }
    // Other programs re-read the configuration, whether or not the write took.
    if (joyConfig != nullptr)
        joyConfig->SendNotify();
    // Taken only now, since setDeviceProperty locks for itself and has let go again by the time it
    // returns.
    std::lock_guard<std::mutex> guard(lock);
    queueToMain(new wxThreadEvent(EVT_DI_AXIS_CALIBRATED));
    return SUCCEEDED(result);
}

std::string DIHandlerThread::LastCalibrationRefusal() const {
    assertGuiThread();
    return calibrationRefusal;
}

HRESULT DIHandlerThread::setDeviceProperty(int deviceId, REFGUID property,
                                           const DIPROPHEADER& header) {
    std::lock_guard<std::mutex> guard(lock);
    const device* record = recordById(deviceId);
    // The placeholder has an id but no device object, so it is answered like an unknown id.
    if (record == nullptr || record->diDevice == nullptr)
        return DIERR_DEVICENOTREG;
    return record->diDevice->SetProperty(property, &header);
}

// The count belongs to the handler's first registration and goes with it: a handler that is
// removed and added again starts from 0, and one that is not registered gets 0.
std::uint64_t DIHandlerThread::PollEventsQueuedTo(const wxEvtHandler* handler) const {
    assertGuiThread();
    std::lock_guard<std::mutex> guard(lock);
    for (auto it = eventHandlers.begin() + 1; it != eventHandlers.end(); ++it)
        if (it->handler == handler)
            return it->polls;
    return 0;
}

// Takes ownership of the event, so one that comes after a stop was requested is deleted here
// instead of leaking.
void DIHandlerThread::queueToMain(wxThreadEvent* event) {
    if (stopRequested) {
        delete event;
        return;
    }
    wxQueueEvent(eventHandlers.front().handler, event);
}

// The first registration for a record wins; a second handler for the same id gets no positions.
// The pointer is into `eventHandlers` and holds only as long as `lock` does, since adding or
// removing a handler may move the entries.
DIHandlerThread::Receiver* DIHandlerThread::receiverFor(int deviceId) {
    for (auto it = eventHandlers.begin() + 1; it != eventHandlers.end(); ++it)
        if (it->deviceId == deviceId)
            return &*it;
    return nullptr;
}

const DIHandlerThread::device* DIHandlerThread::selectedRecord() const {
    const auto position = static_cast<std::size_t>(selected);
    // `devices` is empty before enumeration, so even index 0 is out of range then and the result
    // is null.
    return position < devices.size() ? &devices[position] : nullptr;
}

// The pointer is good only while `lock` is held, as a record added later may move the others.
const DIHandlerThread::device* DIHandlerThread::recordById(int id) const {
    for (const device& record : devices)
        if (record.id == id)
            return &record;
    return nullptr;
}

// The caller fills in the header (sizes, object and how it is addressed) and the result is written
// into the block behind it. A failure is not logged here, only returned.
bool DIHandlerThread::ReadDeviceProperty(int deviceId, REFGUID property, DIPROPHEADER& header) {
    assertGuiThread();
    std::lock_guard<std::mutex> guard(lock);
    const device* record = recordById(deviceId);
    return record != nullptr && record->diDevice != nullptr &&
           SUCCEEDED(record->diDevice->GetProperty(property, &header));
}
