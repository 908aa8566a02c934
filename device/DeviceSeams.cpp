#include "device/DeviceSeams.h"

#include "device/DIHandlerThread.h"
#include "device/dinput/PlatformDirectInput.h"
#ifndef _WIN32
#include "device/dinput/linux/DeviceLayerLog.h"

#include <wx/log.h>
#endif

#include <mutex>
#include <utility>

namespace {
std::mutex seamLock;
DirectInputCreateFunction createOverride;
ThreadStartFunction startOverride;
DeviceThreadFactory threadFactory;
} // namespace

void SetDirectInputCreateFunction(DirectInputCreateFunction create) {
    std::lock_guard<std::mutex> guard(seamLock);
    createOverride = std::move(create);
}

HRESULT CreateDirectInput(HINSTANCE instance, DWORD version, REFIID riid, LPVOID* out,
                          LPUNKNOWN outer) {
#ifndef _WIN32
    // Our own DirectInput reports what no HRESULT carries (a set the user may not open)
    // through its log, which goes to the program's error log like the thread's own messages.
    SetDeviceLayerLog([](const std::string& message) { wxLogError("%s", message); });
#endif
    DirectInputCreateFunction create;
    {
        std::lock_guard<std::mutex> guard(seamLock);
        create = createOverride;
    }
    if (create)
        return create(instance, version, riid, out, outer);
    return CreatePlatformDirectInput(instance, version, riid, out, outer);
}

void SetThreadStartFunction(ThreadStartFunction start) {
    std::lock_guard<std::mutex> guard(seamLock);
    startOverride = std::move(start);
}

wxThreadError StartThread(wxThread& thread) {
    ThreadStartFunction start;
    {
        std::lock_guard<std::mutex> guard(seamLock);
        start = startOverride;
    }
    return start ? start(thread) : thread.Run();
}

void SetDeviceThreadFactory(DeviceThreadFactory factory) {
    std::lock_guard<std::mutex> guard(seamLock);
    threadFactory = std::move(factory);
}

std::unique_ptr<DIHandlerThread> CreateDeviceThread(wxEvtHandler* handler, HWND window) {
    DeviceThreadFactory factory;
    {
        std::lock_guard<std::mutex> guard(seamLock);
        factory = threadFactory;
    }
    return factory ? factory(handler, window) : std::make_unique<DIHandlerThread>(handler, window);
}
