// Process-wide seams of the device code: where DirectInput comes from and how the device
// thread is started. The program uses the defaults; tests replace them before the main frame
// is built.
#pragma once

#include "device/dinput/DirectInput.h"

#include <wx/thread.h>

#include <functional>
#include <memory>

class DIHandlerThread;
class wxEvtHandler;

using DirectInputCreateFunction = std::function<HRESULT(HINSTANCE instance, DWORD version,
                                                        REFIID riid, LPVOID* out, LPUNKNOWN outer)>;

// An empty function restores the platform's DirectInput8Create.
void SetDirectInputCreateFunction(DirectInputCreateFunction create);
HRESULT CreateDirectInput(HINSTANCE instance, DWORD version, REFIID riid, LPVOID* out,
                          LPUNKNOWN outer);

// Stands in for wxThread::Run when set, so that a failed start can be tested. An empty
// function restores Run.
using ThreadStartFunction = std::function<wxThreadError(wxThread& thread)>;
void SetThreadStartFunction(ThreadStartFunction start);
wxThreadError StartThread(wxThread& thread);

// Makes the main frame's device thread when set (tests hand in one whose steps they drive). An
// empty function restores the plain DIHandlerThread.
using DeviceThreadFactory =
    std::function<std::unique_ptr<DIHandlerThread>(wxEvtHandler* handler, HWND window)>;
void SetDeviceThreadFactory(DeviceThreadFactory factory);
std::unique_ptr<DIHandlerThread> CreateDeviceThread(wxEvtHandler* handler, HWND window);
