// A game controller of the kernel's input devices behind the DirectInput device interface. The
// pedal axes Rx, Ry and Rz are read with EVIOCGABS, the latest value of each, and a calibration
// written to an axis becomes the kernel's limits for it, which every program reading the set
// sees. The centre, which the kernel cannot hold, is kept here.
//
// Unplugged, the set fails Poll and Acquire answers DIERR_UNPLUGGED; Acquire looks for it again
// (at most once per rescan interval), opens it once udev has finished with the new node (or
// udev does not run), writes the calibration this object wrote before, and reading resumes.
//
// Every method takes the object's lock; the list of controllers has its own.
#pragma once

#include "device/dinput/DirectInput.h"
#include "device/dinput/DirectInputBases.h"
#include "device/dinput/linux/EvdevControllers.h"

#include <array>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

class EvdevDevice : public DirectInputDeviceBase {
public:
    static constexpr int kAxisCount = 3;
    // How long a set found again waits for udev before it is opened all the same: udev is done
    // within a second, and a runtime that shows udev's socket without its database would
    // otherwise keep the set shut for good.
    static constexpr std::chrono::seconds kUdevPatience{5};

    EvdevDevice(std::shared_ptr<EvdevControllerList> controllers, int index);

    HRESULT STDMETHODCALLTYPE GetProperty(REFGUID property, LPDIPROPHEADER header) override;
    HRESULT STDMETHODCALLTYPE SetProperty(REFGUID property, LPCDIPROPHEADER header) override;
    HRESULT STDMETHODCALLTYPE Acquire() override;
    HRESULT STDMETHODCALLTYPE Unacquire() override;
    HRESULT STDMETHODCALLTYPE GetDeviceState(DWORD size, LPVOID data) override;
    HRESULT STDMETHODCALLTYPE SetDataFormat(LPCDIDATAFORMAT format) override;
    HRESULT STDMETHODCALLTYPE SetCooperativeLevel(HWND window, DWORD flags) override;
    HRESULT STDMETHODCALLTYPE Poll() override;

private:
    struct Axis {
        AbsInfo latest{};                 // the kernel's axis at the last read
        std::optional<DIPROPCAL> written; // the calibration this object wrote
        DWORD mode = DIPROPCALIBRATIONMODE_COOKED;
        std::optional<DIPROPCAL> kept; // kept on this computer, as udev applied it
    };

    // Opens the set's node and checks that it is still the set's device; a failing HRESULT
    // otherwise (a gone node marks the set missing).
    HRESULT openNode(bool readWrite, EvdevFile& file);
    HRESULT readAxes(const EvdevFile& file);
    // The set's node went away: drop it and let the list know.
    HRESULT lost();
    // Writes the calibration this object holds after the set came back.
    void restoreCalibration();
    HRESULT writeLimits(const EvdevFile& file, int axis, const DIPROPCAL& calibration);
    // The calibration in force: the kernel's limits and the centre held for them.
    DIPROPCAL calibrationOf(const Axis& axis) const;
    // Reads the calibration kept on this computer from udev's record of the node.
    void loadKept();
    void reportNoAccess();

    const std::shared_ptr<EvdevControllerList> m_controllers;
    const std::shared_ptr<EvdevSystem> m_system;
    const int m_index;

    std::mutex m_lock;
    EvdevController m_controller; // the node in use, or last used
    EvdevFile m_file;             // open while acquired
    std::array<Axis, kAxisCount> m_axes{};
    bool m_formatSet = false;
    bool m_acquired = false;
    bool m_missing = false;
    bool m_restorePending = false;
    // Found again after an unplug; udev may not have finished with the new node.
    std::optional<std::chrono::steady_clock::time_point> m_foundAgainAt;
    bool m_noAccessReported = false;
};

// A failing HRESULT for a system call's -errno.
HRESULT HResultFromErrno(int negativeErrno);
