// What the stand-in DirectInput presents and how it answers: the game controllers, their axes,
// and the calls it refuses, read from the file that BRENVIK_DINPUT_SCRIPT names. The file is
// read again whenever it changes while the program runs, so a check can move the axes and
// refuse a call later on; the controllers are those of the first reading. Every call is written
// with its arguments and its answer to the file that BRENVIK_DINPUT_LOG names.
//
// The script's lines (# starts a comment):
//   controller <VID/PID, hex> <product name>     e.g. controller 0x22D21DD2 PX7 Pedals
//   calibration <controller> <axis> <min> <center> <max>
//                                                what the device keeps at the start; axis 0 Rx,
//                                                1 Ry, 2 Rz
//   axes <controller> <Rx> <Ry> <Rz>             the sensor's raw counts
//   refuse <controller|*> <call> <HRESULT> [once]
// Controllers are numbered from 0 in the order they are listed. A call is named as the log
// names it: "GetProperty(DIPROP_VIDPID)", "SetProperty(DIPROP_CALIBRATION)", "Poll",
// "QueryInterface(IID_IDirectInputJoyConfig8)" and so on; calls on DirectInput itself take "*".
#pragma once

#include <windows.h>

#include <dinput.h>

#include <array>
#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

class StandInScript {
public:
    static constexpr int kDirectInput = -1; // calls not made on a controller
    static constexpr int kAxes = 3;         // Rx, Ry, Rz

    struct Controller {
        std::wstring name;
        DWORD vidPid = 0;
        std::array<LONG, kAxes> raw{{0, 0, 0}};
        // What the device keeps per axis, for every object made for it.
        std::array<DIPROPCAL, kAxes> calibration{};
        std::array<DWORD, kAxes> mode{{DIPROPCALIBRATIONMODE_COOKED, DIPROPCALIBRATIONMODE_COOKED,
                                       DIPROPCALIBRATIONMODE_COOKED}};
    };

    // The one script of the process, read at first use.
    static StandInScript& Get();

    // The answer scripted for the next `call` on `controller`, or DI_OK. A refusal marked
    // "once" is used up by it.
    HRESULT Refusal(const std::string& call, int controller);
    // Writes one line to the log: "<controller|*> <call and arguments> = <answer>".
    void Log(int controller, const std::string& call, HRESULT result);

    std::size_t ControllerCount();
    // A copy of what the controller is now (axes as the script says at this moment).
    Controller ControllerAt(int controller);
    void StoreCalibration(int controller, int axis, const DIPROPCAL& calibration);
    void StoreMode(int controller, int axis, DWORD mode);

    static std::string ResultName(HRESULT result);

private:
    struct ScriptedRefusal {
        int controller;
        std::string call;
        HRESULT result;
        bool once;
    };

    StandInScript();
    // Reads the script again when it changed; callers hold m_lock.
    void refresh();
    void read(bool first);

    std::mutex m_lock;
    std::string m_scriptPath;
    std::string m_logPath;
    FILETIME m_readAt{};
    ULONGLONG m_readSize = ~0ull;
    std::vector<Controller> m_controllers;
    std::vector<ScriptedRefusal> m_refusals;
};
