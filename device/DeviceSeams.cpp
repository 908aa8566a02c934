/*
 * Holds an optional replacement for DirectInput's creation and one for starting a thread, both
 * guarded by one mutex, and uses the platform's own call while the replacement is empty. The
 * setters store under the lock. The callers copy under it and call once it is released.
 */
#include "device/DeviceSeams.h"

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
} // namespace

void SetDirectInputCreateFunction(DirectInputCreateFunction create) {
    std::lock_guard<std::mutex> guard(seamLock);
    createOverride = std::move(create);
}

HRESULT CreateDirectInput(HINSTANCE instance, DWORD version, REFIID riid, LPVOID* out,
                          LPUNKNOWN outer) {
    // Calling the copy without the lock lets a replacement use the setters itself, since
    // std::mutex is not recursive, and keeps its function alive if another thread swaps it
    // meanwhile.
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

void RouteDeviceLayerLogToErrorLog() {
#ifndef _WIN32
    // Our own DirectInput has no toolkit; Windows' reports nothing of the kind.
    SetDeviceLayerLog([](const std::string& message) { wxLogError("%s", message); });
#endif
}
