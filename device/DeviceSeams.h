// Process-wide seams of the device code: where DirectInput comes from and how the device
// thread is started. The program uses the defaults; tests replace them before the main frame
// is built. The frame's own dependencies (the device thread among them) are handed to it.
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

// Makes a device thread that queues its events to `handler` (tests hand in one whose steps they
// drive).
using DeviceThreadFactory =
    std::function<std::unique_ptr<DIHandlerThread>(wxEvtHandler* handler, HWND window)>;
// The plain DIHandlerThread (DIHandlerThread.cpp).
std::unique_ptr<DIHandlerThread> MakeDeviceThread(wxEvtHandler* handler, HWND window);

// Sends what the DirectInput layer reports without an HRESULT (a set the user may not open) to
// the program's error log, like the thread's own messages. The program sets this up once at
// its start; without it the layer writes to standard error.
void RouteDeviceLayerLogToErrorLog();
