// A game controller of the kernel's input devices behind the DirectInput device interface. The
// pedal axes Rx, Ry and Rz are read with EVIOCGABS, the latest value of each, and a calibration
// written to an axis becomes the kernel's limits for it, which every program reading the set
// sees. The centre, which the kernel cannot hold, is kept here.
//
// A node is used only while it belongs to the input device the set was last found at. Unplugged,
// the set fails Poll and Acquire answers DIERR_UNPLUGGED; the object looks for it again (at most
// once per rescan interval) and uses it once udev has finished with the new node (or udev does
// not run). Calibrations are written through the list of controllers, which gives every set it
// wrote to its calibration back after a replug, whether or not its object is in use; each call
// here gives the list its turn, as does the list's own thread over the real kernel.
//
// Every method takes the object's lock (the base's) and may then take the list's; the list never
// calls back.
#pragma once

#include "device/dinput/DirectInput.h"
#include "device/dinput/PedalSet.h"
#include "device/dinput/PedalSetDevice.h"
#include "device/dinput/linux/EvdevControllers.h"

#include <array>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

class EvdevDevice : public PedalSetDevice {
public:
    static constexpr int kAxisCount = pedal_set::kAxisCount;
    static constexpr std::chrono::seconds kUdevPatience = EvdevControllerList::kUdevPatience;

    // Holds the list's entry for the set while the object lives.
    EvdevDevice(std::shared_ptr<EvdevControllerList> controllers, int index);
    ~EvdevDevice() override;
    EvdevDevice(const EvdevDevice&) = delete;
    EvdevDevice& operator=(const EvdevDevice&) = delete;

    HRESULT STDMETHODCALLTYPE Acquire() override;
    HRESULT STDMETHODCALLTYPE Unacquire() override;
    HRESULT STDMETHODCALLTYPE Poll() override;

private:
    struct Axis {
        AbsInfo latest{};                 // the kernel's axis at the last read
        std::optional<DIPROPCAL> written; // the calibration this object wrote
        std::optional<DIPROPCAL> kept;    // kept on this computer, as udev applied it
    };

    DWORD vidPid() const override;
    HRESULT readCalibration(int axis, DIPROPCAL& calibration) override;
    HRESULT writeCalibration(int axis, const DIPROPCAL& given) override;
    HRESULT readSensors(Readings& readings) override;
    // DIPROP_GUIDANDPATH: the set's event node; DIPROP_EVDEV_WHERE: where the set is now.
    HRESULT getOtherProperty(REFGUID property, LPDIPROPHEADER header, bool wholeDevice) override;
    HRESULT getWhere(LPDIPROPHEADER header, bool wholeDevice);

    // Where the set is now: follows it to a new node, DIERR_UNPLUGGED while it is missing or
    // udev has not finished with its new node.
    HRESULT locate();
    // Opens the set's node and checks that it is still the set's device; a failing HRESULT
    // otherwise (a gone node marks the set missing).
    HRESULT openNode(bool readWrite, EvdevFile& file);
    HRESULT readAxes(const EvdevFile& file);
    // The set's node went away: drop it and let the list know.
    HRESULT lost();
    // The calibration in force: the kernel's limits and the centre held for them.
    DIPROPCAL calibrationOf(const Axis& axis) const;
    // Reads the calibration kept on this computer from udev's record of the node.
    void loadKept();
    void reportNoAccess();

    const std::shared_ptr<EvdevControllerList> m_controllers;
    const std::shared_ptr<EvdevSystem> m_system;
    const int m_index;

    // Guarded by m_lock.
    EvdevController m_controller; // the node in use, or last used
    EvdevFile m_file;             // open while acquired
    std::array<Axis, kAxisCount> m_axes{};
    bool m_acquired = false;
    bool m_missing = false;
    bool m_noAccessReported = false;
};

// A failing HRESULT for a system call's -errno.
HRESULT HResultFromErrno(int negativeErrno);
