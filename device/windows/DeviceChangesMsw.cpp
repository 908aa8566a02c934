// Windows' word on devices coming and going: a message-only window on a thread of its own,
// registered for the device-change notification of HID interfaces. An arrival or a removal is
// reported; who listens enumerates again.
#include "device/DeviceChanges.h"

#include <windows.h>

#include <dbt.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

namespace {

// The HID device interface class ({4D1E55B2-F16F-11CF-88CB-001111000030}).
const GUID kHidInterface = {
    0x4D1E55B2, 0xF16F, 0x11CF, {0x88, 0xCB, 0x00, 0x11, 0x11, 0x00, 0x00, 0x30}};
constexpr wchar_t kWindowClass[] = L"BrenvikDeviceChanges";

// Turns the calling thread's last error into "what: reason". It has to run before another call can
// replace that error.
std::string lastErrorText(const std::string& what) {
    const DWORD code = GetLastError();
    char* text = nullptr;
    FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                       FORMAT_MESSAGE_IGNORE_INSERTS,
                   nullptr, code, 0, reinterpret_cast<LPSTR>(&text), 0, nullptr);
    // A code without a system text still gives something to report: 5 would read "error 5".
    std::string said = text != nullptr ? text : "error " + std::to_string(code);
    if (text != nullptr)
        LocalFree(text);
    // System messages end in a line break, which would split the caller's one-line error.
    while (!said.empty() && (said.back() == '\n' || said.back() == '\r' || said.back() == ' '))
        said.pop_back();
    return what + ": " + said;
}

// One thread does all the window work in run(), because a window's messages reach only the thread
// that created it. The changed callback therefore runs on that thread, not on the one that called
// Start().
class NotificationSource : public DeviceChangeWatch::SystemSource {
public:
    // WM_QUIT makes GetMessageW return 0 and ends the loop; after the join no callback can run any
    // more. Destroying the source from inside the callback would have the thread join itself.
    ~NotificationSource() override {
        if (m_thread.joinable()) {
            PostThreadMessageW(m_threadId, WM_QUIT, 0, 0);
            m_thread.join();
        }
    }

    std::string Name() const override { return "device notification"; }

    bool Start(std::function<void()> changed, std::string& error) {
        m_changed = std::move(changed);
        // m_changed is set before the thread starts, so the thread reads it without the lock. The
        // wait releases the lock, which ready() needs to hand over its result.
        std::unique_lock<std::mutex> guard(m_lock);
        m_thread = std::thread([this] { run(); });
        m_started.wait(guard, [this] { return m_ready; });
        if (!m_failure.empty()) {
            // After reporting a failure run() returns, so this join is short and leaves the
            // destructor nothing to stop.
            guard.unlock();
            m_thread.join();
            error = m_failure;
            return false;
        }
        return true;
    }

private:
    static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam) {
        if (message == WM_DEVICECHANGE &&
            (wParam == DBT_DEVICEARRIVAL || wParam == DBT_DEVICEREMOVECOMPLETE)) {
            auto* self =
                reinterpret_cast<NotificationSource*>(GetWindowLongPtrW(window, GWLP_USERDATA));
            // Messages that arrive while the window is being created find no pointer yet and are
            // dropped.
            if (self != nullptr)
                self->m_changed();
            return TRUE;
        }
        return DefWindowProcW(window, message, wParam, lParam);
    }

    // Reports the outcome of the setup to the waiting Start(); an empty failure means success.
    // Each path through run() has to call it once, or Start() would wait forever.
    void ready(std::string failure) {
        std::lock_guard<std::mutex> guard(m_lock);
        m_failure = std::move(failure);
        m_ready = true;
        m_started.notify_all();
    }

    void run() {
        m_threadId = GetCurrentThreadId();
        const HINSTANCE instance = GetModuleHandleW(nullptr);
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.lpfnWndProc = &NotificationSource::windowProcedure;
        windowClass.hInstance = instance;
        windowClass.lpszClassName = kWindowClass;
        // A second watch finds the class registered already.
        if (RegisterClassExW(&windowClass) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
            ready(lastErrorText("Couldn't watch for pedal sets"));
            return;
        }
        HWND window = CreateWindowExW(0, kWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                      instance, nullptr);
        if (window == nullptr) {
            ready(lastErrorText("Couldn't watch for pedal sets"));
            return;
        }
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        DEV_BROADCAST_DEVICEINTERFACE_W filter{};
        filter.dbcc_size = sizeof(filter);
        filter.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
        filter.dbcc_classguid = kHidInterface;
        HDEVNOTIFY notification =
            RegisterDeviceNotificationW(window, &filter, DEVICE_NOTIFY_WINDOW_HANDLE);
        if (notification == nullptr) {
            // The text is taken before DestroyWindow, which may set a last error of its own.
            const std::string failure = lastErrorText("Couldn't watch for pedal sets");
            DestroyWindow(window);
            ready(failure);
            return;
        }
        // The thread's message queue exists now: a quit posted to it from here on arrives.
        MSG message;
        PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);
        ready({});
        // GetMessageW gives 0 for the quit and -1 for an error; both end the loop.
        while (GetMessageW(&message, nullptr, 0, 0) > 0) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        // The registration names the window, so it goes first.
        UnregisterDeviceNotification(notification);
        DestroyWindow(window);
    }

    std::function<void()> m_changed;
    std::thread m_thread;
    DWORD m_threadId = 0;
    std::mutex m_lock;
    std::condition_variable m_started;
    bool m_ready = false;
    std::string m_failure;
};

} // namespace

std::unique_ptr<DeviceChangeWatch::SystemSource>
StartSystemDeviceWatch(const std::function<void()>& changed, std::string& error) {
    auto source = std::make_unique<NotificationSource>();
    // On failure the source is destroyed here and error holds the reason; otherwise the watch
    // lasts as long as the returned object.
    if (!source->Start(changed, error))
        return nullptr;
    return source;
}
