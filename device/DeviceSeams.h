// Process-wide seams of the device code: where DirectInput comes from and how the device
// thread is started. The program uses the defaults; tests replace them before the main frame
// is built.
#pragma once

#include "device/dinput/DirectInput.h"

#include <wx/thread.h>

#include <functional>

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
