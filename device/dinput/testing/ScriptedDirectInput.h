// A DirectInput whose every answer a test can script and whose every call is recorded. It stands
// in for the platform's DirectInput through the device code's creation seam.
#pragma once

#include "device/dinput/DirectInput.h"

#include <array>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

enum class DiCall {
    Create,         // DirectInput8Create
    QueryJoyConfig, // QueryInterface for the joystick configuration
    EnumDevices,
    CreateDevice,
    GetVidPid, // GetProperty(DIPROP_VIDPID)
    SetDataFormat,
    SetCooperativeLevel,
    Unacquire,
    Poll,
    Acquire,
    GetDeviceState,
    GetCalibration,     // GetProperty(DIPROP_CALIBRATION)
    SetCalibration,     // SetProperty(DIPROP_CALIBRATION)
    SetCalibrationMode, // SetProperty(DIPROP_CALIBRATIONMODE)
    SendNotify,
};

struct DiCallRecord {
    DiCall call;
    int controller;             // index of the controller, -1 for calls on DirectInput itself
    DWORD object;               // the property's dwObj
    DWORD how;                  // the property's dwHow
    DWORD size;                 // the property's dwSize, or GetDeviceState's size
    std::array<LONG, 3> values; // calibration written
    DWORD data;                 // mode written, or the cooperative-level flags
    HWND window;                // SetCooperativeLevel's window
    HRESULT result;             // what the call answered
};

class DirectInputScript : public std::enable_shared_from_this<DirectInputScript> {
public:
    static constexpr int kAnyController = -1;

    // Appends a game controller to what EnumDevices reports; returns its index.
    int AddController(const std::wstring& productName, DWORD vidPid);

    // The next calls of `call` (on `controller`, or on any) answer these results in turn; once
    // they are used up, calls succeed again.
    void Script(DiCall call, std::vector<HRESULT> results, int controller = kAnyController);

    // Drops the results scripted and not yet used.
    void ClearScripts();

    // Pulls a controller out (enumeration leaves it out) or plugs it back. While it is out, its
    // calibration reads and writes, polls and state reads answer DIERR_UNPLUGGED, as a set's
    // device object does.
    void SetAttached(int controller, bool attached);
    // The device's path (DIPROP_GUIDANDPATH), as our DirectInput gives a kernel set's event node;
    // a controller without one does not answer the property.
    void SetPath(int controller, const std::wstring& path);
    std::wstring Path(int controller) const;
    // Where the node stands in sysfs, as our DirectInput tells where a kernel set is now
    // (DIPROP_EVDEV_WHERE, with the path): a controller with both answers it, DIERR_UNPLUGGED
    // while it is out.
    void SetSysPath(int controller, const std::string& sysPath);
    std::string SysPath(int controller) const;

    void SetState(int controller, LONG lRx, LONG lRy, LONG lRz);
    // Axes that move on their own: every read of the state asks `axes` for Rx, Ry and Rz at
    // that moment, in place of the values SetState stored. Called on the reading thread, with
    // no lock held. An empty function goes back to the stored values.
    using AxesFunction = std::function<std::array<LONG, 3>()>;
    void SetAxesFunction(int controller, AxesFunction axes);
    void SetCalibration(int controller, DWORD object, LONG lMin, LONG lCenter, LONG lMax);
    std::array<LONG, 3> Calibration(int controller, DWORD object) const;
    DWORD Mode(int controller, DWORD object) const;

    std::vector<DiCallRecord> Calls() const;
    std::vector<DiCallRecord> Calls(DiCall call, int controller = kAnyController) const;
    int Count(DiCall call, int controller = kAnyController) const;
    void ClearCalls();
    // Device objects created and not yet released.
    int LiveDevices() const;

    // Has the shape of DirectInput8Create; hand it to the creation seam.
    HRESULT Create(HINSTANCE instance, DWORD version, REFIID riid, LPVOID* out, LPUNKNOWN outer);

    // Used by the scripted objects.
    HRESULT Record(DiCallRecord record);
    std::size_t ControllerCount() const;
    DIDEVICEINSTANCEW Instance(int controller) const;
    bool Attached(int controller) const;
    int ControllerOf(REFGUID instance) const;
    DWORD VidPid(int controller) const;
    DIJOYSTATE State(int controller) const;
    void StoreCalibration(int controller, DWORD object, const std::array<LONG, 3>& values);
    void StoreMode(int controller, DWORD object, DWORD mode);
    void DeviceCreated();
    void DeviceReleased();

private:
    struct Controller {
        std::wstring name;
        DWORD vidPid;
        DIJOYSTATE state;
        std::map<DWORD, std::array<LONG, 3>> calibration;
        std::map<DWORD, DWORD> mode;
        std::wstring path;
        std::string sysPath;
        AxesFunction axes;
        bool attached = true;
    };

    mutable std::mutex m_lock;
    std::vector<Controller> m_controllers;
    std::map<std::pair<DiCall, int>, std::deque<HRESULT>> m_results;
    std::vector<DiCallRecord> m_calls;
    int m_liveDevices = 0;
};
