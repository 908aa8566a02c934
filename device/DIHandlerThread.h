// The device thread: owns DirectInput, finds the pedal sets, polls the selected one and reads
// and writes axis calibration. It reaches the GUI only through the queued events of
// device/DeviceEvents.h.
//
// Thread contract:
// - The device thread runs Entry: DirectInput set-up, a watch on devices coming and going,
//   enumeration, then one poll cycle every kPollIntervalMs until Stop; when the watch says that
//   a device came or went, it enumerates again.
// - Every public operation runs on the GUI thread, and asserts so.
// - `lock` guards `selected`, the device objects, `eventHandlers`, `stopRequested`,
//   `changeNoticed`, `reconfigurationNoticed` and every change to `devices`: a poll cycle, a
//   whole SelectDevice and each calibration operation hold it, so they never overlap.
// - Records are only ever added to `devices`, on the device thread, and never taken away: a set
//   that goes keeps its record (not attached) and its id, and takes them again when it comes
//   back. The device thread may read `devices` without `lock`; the GUI reads a copy (GetDevices).
// - `directInput` and `joyConfig` are set once, in initDirectInput, before EVT_DI_INITIALIZED
//   is queued. `devicesWithIds`, `otherInstances`, `nextRescan` and `rescanUntil` are the
//   device thread's own.
// - Events are queued while `lock` is held and never after Stop has set `stopRequested`.
#pragma once

#include "device/DeviceEvents.h"
#include "device/DeviceRecord.h"
#include "device/dinput/DeviceNodeChanges.h"
#include "device/dinput/DirectInput.h"
#include "device/dinput/PedalSet.h"

#include <wx/event.h>
#include <wx/thread.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class DIHandlerThread : public wxThread {
public:
    // The thread's names for the records it hands out.
    using device = DeviceRecord;
    using DIDevicePolledPayload = PolledPositions;

    // Records beyond this many (the placeholder included) get no id and are left out.
    static constexpr int kMaxDevices = 64;
    // Acquire() calls one poll cycle makes while the device reports lost input.
    static constexpr int kMaxAcquireTries = 10;
    static constexpr int kPollIntervalMs = 30;
    // After word that a device came or went, enumeration runs again every kRescanStepMs for
    // kRescanSettleMs: the kernel takes a node away before sysfs lets go of its device.
    static constexpr int kRescanStepMs = 250;
    static constexpr int kRescanSettleMs = 1000;

    // Called on the GUI thread. `handler` receives every event except the poll events.
    DIHandlerThread(wxEvtHandler* handler, HWND window);
    ~DIHandlerThread() override;

    DIHandlerThread(const DIHandlerThread&) = delete;
    DIHandlerThread& operator=(const DIHandlerThread&) = delete;

    // Runs the thread (through the start seam); remembers whether it started.
    wxThreadError Start();
    // Asks the thread to stop and waits for it; no event is queued after this returns.
    // Safe to call when the thread never ran.
    void Stop();

    // Poll events of the record `deviceId` go to `handler` from now on.
    void AddEventHandler(wxEvtHandler* handler, int deviceId);
    // Called by a handler before it is destroyed; nothing is queued to it afterwards.
    void RemoveEventHandler(wxEvtHandler* handler);

    // The device records as they are now: complete as at start-up once EVT_DI_DEVICES_ENUMERATED
    // has arrived; later records come with EVT_DI_DEVICE_ADDED.
    std::vector<device> GetDevices() const;
    std::string GetDeviceName(int id) const;
    void SelectDevice(int id);

    // Calibration of one axis (0 clutch, 1 brake, 2 throttle) of the record `deviceId`; nothing
    // when the device could not be read.
    std::optional<pedal_set::AxisCalibration> GetCalibrationData(int deviceId, int axis);
    // Writes go to the record `deviceId`, whichever record is selected: a page writes to its own
    // set even while another one is being selected. mode: 0 cooked, 1 raw.
    // Each returns whether the set took it; a refusal leaves the axis as the set had it and is
    // logged with the system's reason ("Failed calibrating the brake axis: DIERR_UNPLUGGED").
    // One axis a call: a caller writing three axes learns of each on its own.
    [[nodiscard]] bool SetCalibrationMode(int deviceId, int axis, int mode);
    [[nodiscard]] bool SetCalibrationData(int deviceId, int axis, LONG lMin, LONG lCenter,
                                          LONG lMax);
    // The system's reason for the last calibration write a set refused ("DIERR_UNPLUGGED"), as
    // the log gives it; empty before any refusal.
    std::string LastCalibrationRefusal() const;

    // Reads one property of the record `deviceId`'s device, with the device to itself (the set's
    // details); false when the record has no device or the read failed.
    bool ReadDeviceProperty(int deviceId, REFGUID property, DIPROPHEADER& header);

    // Poll events queued to `handler` so far. A page that reads this right after a mode change
    // knows that every later poll event reports the new mode.
    std::uint64_t PollEventsQueuedTo(const wxEvtHandler* handler) const;

protected:
    ExitCode Entry() override;

    // The steps of Entry, one at a time (tests drive them without running the thread).
    void initDirectInput();
    void enumDevices();
    // One poll cycle without its sleep; true when it queued a poll event.
    bool pollOnce();
    // Enumerates again: records sets that came, and queues EVT_DI_DEVICE_ADDED for a new one,
    // EVT_DI_DEVICE_UNPLUGGED for one that went and EVT_DI_DEVICE_REPLUGGED for one that is back.
    // A failed enumeration changes nothing.
    void rescanDevices();
    // What the device watch calls (any thread): enumeration is due.
    void noticeDeviceChange();
    // Queues EVT_DI_DEVICE_RECONFIGURED once when the system set a device's properties again
    // since the last call (udev's word of a "change", heard on any thread).
    void reportReconfiguration();

private:
    struct Receiver {
        wxEvtHandler* handler = nullptr;
        int deviceId = wxID_NONE; // wxID_NONE for the first handler
        std::uint64_t polls = 0;  // poll events queued to it
    };

    static BOOL CALLBACK enumDevicesCallback(LPCDIDEVICEINSTANCEW instance, LPVOID context);
    BOOL onDeviceEnumerated(LPCDIDEVICEINSTANCEW instance);
    // A device object for a pedal set's instance, or null (not a pedal set, or not made).
    IDirectInputDevice8W* createPedalSet(const DIDEVICEINSTANCEW& instance, DWORD& vidPid);
    // Whether enumeration is due now; arranges the next one while the devices settle.
    bool rescanDue();
    DWORD GetVidPid(IDirectInputDevice8W* controller);
    void setupDevice();
    void closeDevice();

    // One property write on the set of record `deviceId`, with the device to itself: the set's
    // answer, or DIERR_DEVICENOTREG when no pedal set has that id. Takes `lock`.
    HRESULT setDeviceProperty(int deviceId, REFGUID property, const DIPROPHEADER& header);

    // Callers hold `lock`.
    void queueToMain(wxThreadEvent* event);
    Receiver* receiverFor(int deviceId);
    const device* recordById(int id) const;
    // The record at `selected`; null before enumeration.
    const device* selectedRecord() const;

    // Sleeps one poll interval, or less when a device came or went; false when a stop was asked
    // for meanwhile.
    bool waitForNextCycle();

    std::vector<device> devices;
    IDirectInput8W* directInput = nullptr;
    IDirectInputJoyConfig8* joyConfig = nullptr;
    int selected = 0;
    std::vector<Receiver> eventHandlers;
    HWND hwnd;

    // Ids are reserved here, on the GUI thread, since the toolkit's id allocator takes no lock;
    // enumeration hands them out.
    int firstDeviceId;
    int devicesWithIds = 0;

    // What it guards and who holds it: the thread contract at the top of this file.
    mutable std::mutex lock;
    std::condition_variable stopSignal;
    bool stopRequested = false;
    bool changeNoticed = false;
    bool reconfigurationNoticed = false;
    // When the next enumeration runs, and until when they are repeated.
    std::optional<std::chrono::steady_clock::time_point> nextRescan;
    std::chrono::steady_clock::time_point rescanUntil{};
    // Instances enumerated that are no pedal set, so not made again at every enumeration.
    std::vector<GUID> otherInstances;
    bool started = false;
    // The GUI thread's own: why the last refused calibration write was refused.
    std::string calibrationRefusal;
    // Made with DirectInput; last, so that it stops calling before the rest goes.
    std::optional<DeviceNodeChangeListener> nodeChanges;
};
